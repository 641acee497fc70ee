/*
 * Answers conditions from the blackboard. Activate turns the entry's name into an index once, and
 * the Check methods read the value through that index; without a database they answer false
 * whatever the comparison.
 */
#include "game/bt/BTPrecondition.h"

#include "game/bt/Database.h"

namespace brisko::BT {

BTResult BTPrecondition::Tick() { return Check() ? BTResult::Ended : BTResult::Running; }

BTPreconditionUseDB::BTPreconditionUseDB(std::string dataToCheck) : _dataToCheck(std::move(dataToCheck)) {}

void BTPreconditionUseDB::Activate(std::shared_ptr<Database> db) {
    if (activated) return;
    // Has to come first: it stores the database that the lookup below uses.
    BTPrecondition::Activate(db);
    if (database) _dataIdToCheck = database->GetDataId(_dataToCheck);
}

BTPreconditionBool::BTPreconditionBool(std::string dataToCheck, bool rhs)
    : BTPreconditionUseDB(std::move(dataToCheck)), rhs(rhs) {}

bool BTPreconditionBool::Check() { return database && database->GetData<bool>(_dataIdToCheck) == rhs; }

BTPreconditionFloat::BTPreconditionFloat(std::string dataToCheck, float rhs, FloatFunction func)
    : BTPreconditionUseDB(std::move(dataToCheck)), rhs(rhs), func(func) {}

bool BTPreconditionFloat::Check() {
    if (!database) return false;
    const float lhs = database->GetData<float>(_dataIdToCheck);
    switch (func) {
        case FloatFunction::LessThan: return lhs < rhs;
        case FloatFunction::GreaterThan: return lhs > rhs;
        // Exact equality, with no tolerance: a stored 0.999 does not meet an rhs of 1.
        case FloatFunction::EqualTo: return lhs == rhs;
    }
    return false;
}

BTPreconditionNull::BTPreconditionNull(std::string dataToCheck, NullFunction func)
    : BTPreconditionUseDB(std::move(dataToCheck)), func(func) {}

bool BTPreconditionNull::Check() {
    if (!database) return false;
    const bool present = database->HasValue(_dataIdToCheck);
    // An empty entry gives present = false, so Null passes and NotNull fails. A func outside the
    // enum passes neither way.
    return func == NullFunction::NotNull ? present : func == NullFunction::Null && !present;
}

}  // namespace brisko::BT
