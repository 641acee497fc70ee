#pragma once
// Conditions a node must meet to run, and the ones that read them from the blackboard.
#include <string>

#include "game/bt/BTNode.h"

namespace brisko::BT {

class BTPrecondition : public BTNode {
public:
    BTPrecondition() = default;

    virtual bool Check() = 0;
    // Used as a node, a condition ends once it holds.
    BTResult Tick() override;
};

// A condition over one blackboard entry, resolved to its index when activated (an entry
// nobody has written yet is created empty then).
class BTPreconditionUseDB : public BTPrecondition {
public:
    explicit BTPreconditionUseDB(std::string dataToCheck);
    void Activate(std::shared_ptr<Database> db) override;

protected:
    std::string _dataToCheck;
    int _dataIdToCheck = -1;
};

// The entry equals rhs; an entry with no value reads as false, so it meets rhs == false.
class BTPreconditionBool : public BTPreconditionUseDB {
public:
    BTPreconditionBool(std::string dataToCheck, bool rhs);
    bool Check() override;

    bool rhs;
};

enum class FloatFunction { LessThan = 1, GreaterThan = 2, EqualTo = 3 };

// The entry compared with rhs; an entry with no value reads as 0.
class BTPreconditionFloat : public BTPreconditionUseDB {
public:
    BTPreconditionFloat(std::string dataToCheck, float rhs, FloatFunction func);
    bool Check() override;

    float rhs;
    FloatFunction func;
};

enum class NullFunction { NotNull = 1, Null = 2 };

// Whether the entry holds a value at all, of whatever type.
class BTPreconditionNull : public BTPreconditionUseDB {
public:
    BTPreconditionNull(std::string dataToCheck, NullFunction func);
    bool Check() override;

    NullFunction func;
};

}  // namespace brisko::BT
