#pragma once
// Actions that put a blackboard entry back: to a fixed default, or to the current value of
// another entry.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "game/bt/BTAction.h"
#include "game/bt/Database.h"

namespace brisko::BT {

// Names the entry whose value a reset copies, in place of a fixed default.
struct CopyFrom {
    std::string name;
};

// What both reset actions share: the entries they touch and the write itself.
template <class T>
class ResetDataAction : public BTAction {
public:
    void Activate(std::shared_ptr<Database> db) override {
        if (activated) return;
        BTAction::Activate(db);
        if (!database) return;
        _dataIdToReset = database->GetDataId(_dataToReset);
        _targetDataId = _targetData ? database->GetDataId(*_targetData) : -1;
    }

protected:
    ResetDataAction(std::string dataToReset, T defaultData, std::shared_ptr<BTPrecondition> precondition)
        : BTAction(std::move(precondition)), _dataToReset(std::move(dataToReset)), _defaultData(std::move(defaultData)) {}
    ResetDataAction(std::string dataToReset, CopyFrom target, std::shared_ptr<BTPrecondition> precondition)
        : BTAction(std::move(precondition)), _dataToReset(std::move(dataToReset)), _defaultData(),
          _targetData(std::move(target.name)) {}

    // Before activation there is no blackboard to write to.
    void ResetEntry() {
        if (!database) return;
        if (_targetData) database->SetData<T>(_dataToReset, database->GetData<T>(_targetDataId));
        else database->SetData<T>(_dataIdToReset, _defaultData);
    }

    std::string _dataToReset;
    int _dataIdToReset = -1;
    T _defaultData;
    std::optional<std::string> _targetData;
    int _targetDataId = -1;  // -1 without a target
};

// Resets on every tick and ends at once; with shouldClear also when its branch is cleared.
template <class T>
class ResetData : public ResetDataAction<T> {
public:
    ResetData(std::string dataToReset, T defaultData, bool shouldClear,
              std::shared_ptr<BTPrecondition> precondition = nullptr)
        : ResetDataAction<T>(std::move(dataToReset), std::move(defaultData), std::move(precondition)),
          _shouldClear(shouldClear) {}
    ResetData(std::string dataToReset, CopyFrom target, bool shouldClear,
              std::shared_ptr<BTPrecondition> precondition = nullptr)
        : ResetDataAction<T>(std::move(dataToReset), std::move(target), std::move(precondition)),
          _shouldClear(shouldClear) {}

    void Clear() override {
        BTAction::Clear();
        if (_shouldClear) this->ResetEntry();
    }

protected:
    BTResult Execute() override {
        this->ResetEntry();
        return BTResult::Ended;
    }

private:
    bool _shouldClear;
};

// Resets only when it is cleared. Its tick ends at once and writes nothing, so a sequence moves
// on past it and a parallel can finish; the sequence's clearing of the step it has finished
// counts as a clear, as does its branch being dropped or the tree being reset.
template <class T>
class ResetDataWhenClear : public ResetDataAction<T> {
public:
    ResetDataWhenClear(std::string dataToReset, T defaultData, std::shared_ptr<BTPrecondition> precondition = nullptr)
        : ResetDataAction<T>(std::move(dataToReset), std::move(defaultData), std::move(precondition)) {}
    ResetDataWhenClear(std::string dataToReset, CopyFrom target, std::shared_ptr<BTPrecondition> precondition = nullptr)
        : ResetDataAction<T>(std::move(dataToReset), std::move(target), std::move(precondition)) {}

    void Clear() override {
        BTAction::Clear();
        this->ResetEntry();
    }

protected:
    BTResult Execute() override { return BTResult::Ended; }
};

}  // namespace brisko::BT
