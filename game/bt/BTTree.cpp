/*
 * Runs its tree one step per Update; Start must come first, since it resolves the reset entry and
 * activates the root.
 */
#include "game/bt/BTTree.h"

#include "engine/core/Log.h"

namespace brisko::BT {

BTTree::BTTree(std::shared_ptr<Database> database) : database(std::move(database)) {}

BTTree::~BTTree() = default;

void BTTree::Init() {
    _resetId = database->GetDataId(RESET);
    database->SetData(_resetId, false);
}

void BTTree::Start() {
    if (!database) {
        engine::Log::Error("BTTree started without a database; the tree stays idle");
        return;
    }
    Init();
    // A tree type sets _root in Init, so activation can only follow it.
    if (_root) _root->Activate(database);
}

void BTTree::Update() {
    if (!isRunning || !_root || !database) return;
    if (database->GetData<bool>(_resetId)) {
        _root->Clear();
        // Without this, every later update would clear the tree again.
        database->SetData(_resetId, false);
    }
    if (_root->Evaluate()) _root->Tick();
}

void BTTree::Reset() {
    if (_root) _root->Clear();
}

void BTTree::OnDestroy() { Reset(); }

}  // namespace brisko::BT
