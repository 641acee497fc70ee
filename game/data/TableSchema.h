#pragma once
// One field table per record: the single description of names, kinds and field indexes that
// the table reader, the table writer and the CSV compiler all walk, so they cannot drift.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "game/data/TableRecords.h"

namespace brisko {

// Value kinds of the table file; the code is the high half of a tag.
enum class FieldKind : int32_t {
    Int32 = 1,
    Int64 = 2,
    UInt32 = 3,
    UInt64 = 4,
    Float = 5,
    String = 6,
    Bool = 7,
    Enum = 8
};

// Kind code of a row entry; its tag is 0xA0000 + table index.
constexpr int32_t kRowKindCode = 10;
// Tag of a field or row entry.
constexpr int32_t MakeTag(int32_t kindCode, int32_t index) {
    return kindCode * 65536 + index;
}

// Element type of a field: the type itself for a scalar, the element for a list.
template <class T>
struct FieldElement {
    using type = T;
    static constexpr bool list = false;
};
template <class T>
struct FieldElement<std::vector<T>> {
    using type = T;
    static constexpr bool list = true;
};

// File kind of an element type.
template <class E>
constexpr FieldKind KindOf() {
    if constexpr (std::is_same_v<E, int32_t>)
        return FieldKind::Int32;
    else if constexpr (std::is_same_v<E, int64_t>)
        return FieldKind::Int64;
    else if constexpr (std::is_same_v<E, float>)
        return FieldKind::Float;
    else {
        static_assert(std::is_same_v<E, std::string>, "unsupported table field type");
        return FieldKind::String;
    }
}

// One field of record R: its name and the member it fills.
template <class R>
struct FieldDesc {
    using Member = std::variant<int32_t R::*, int64_t R::*, float R::*, std::string R::*,
                                std::vector<int32_t> R::*, std::vector<int64_t> R::*,
                                std::vector<float> R::*, std::vector<std::string> R::*>;
    template <class P>
    using MemberType = std::remove_cvref_t<decltype(std::declval<R&>().*std::declval<P>())>;

    std::string_view name;
    Member member;

    FieldKind kind() const {
        return std::visit(
            [](auto m) { return KindOf<typename FieldElement<MemberType<decltype(m)>>::type>(); },
            member);
    }
    bool isList() const {
        return std::visit([](auto m) { return FieldElement<MemberType<decltype(m)>>::list; },
                          member);
    }
};

template <class R, class T>
constexpr FieldDesc<R> Field(std::string_view name, T R::*member) {
    return {name, member};
}

// Every table as X(record type, list name, ID type), in table-index order.
#define BRISKO_FOR_EACH_TABLE(X)               \
    X(ArmySkillDefine, ArmySkill, int64_t)     \
    X(BattleStageDefine, BattleStage, int64_t) \
    X(BuffDefine, Buff, int64_t)               \
    X(BulletDefine, Bullet, int64_t)           \
    X(CallMonsterDefine, CallMonster, int64_t) \
    X(EnemyArmyDefine, EnemyArmy, int64_t)     \
    X(GoldOutputDefine, GoldOutput, int32_t)   \
    X(KnightArmyDefine, KnightArmy, int64_t)   \
    X(RandomStageDefine, RandomStage, int64_t) \
    X(RewardBoxDefine, RewardBox, int32_t)     \
    X(ShopParamDefine, ShopParam, int64_t)     \
    X(StrikeJumpDefine, StrikeJump, int64_t)   \
    X(TrapDefine, Trap, int64_t)

// Record types in table-index order; the position in this list is the table index.
using TableRecordTypes =
    std::tuple<ArmySkillDefine, BattleStageDefine, BuffDefine, BulletDefine, CallMonsterDefine,
               EnemyArmyDefine, GoldOutputDefine, KnightArmyDefine, RandomStageDefine,
               RewardBoxDefine, ShopParamDefine, StrikeJumpDefine, TrapDefine>;
constexpr int kTableCount = static_cast<int>(std::tuple_size_v<TableRecordTypes>);

template <class R, class Tuple = TableRecordTypes>
struct TableIndexOf;
template <class R, class... Rs>
struct TableIndexOf<R, std::tuple<Rs...>> {
    static constexpr int value = [] {
        constexpr bool same[] = {std::is_same_v<R, Rs>...};
        for (int i = 0; i < static_cast<int>(sizeof...(Rs)); ++i)
            if (same[i]) return i;
        return -1;
    }();
};

// Calls f(record) with a default-made record of each type, in table-index order.
template <class F>
void ForEachRecordType(F&& f) {
    std::apply([&](auto... r) { (f(r), ...); }, TableRecordTypes{});
}

// Calls f(record) with a default-made record of table `index`; false for an unknown index.
template <class F>
bool WithRecordType(int index, F&& f) {
    bool hit = false;
    int i = 0;
    ForEachRecordType([&](auto r) {
        if (i++ == index) {
            hit = true;
            f(r);
        }
    });
    return hit;
}

// Name and field table of a record type.
template <class R>
struct RecordSchema;

#define BRISKO_RECORD_SCHEMA(Type, Name, Key)                        \
    template <>                                                      \
    struct RecordSchema<Type> {                                      \
        static constexpr std::string_view name = #Type;              \
        static constexpr int tableIndex = TableIndexOf<Type>::value; \
        static const std::vector<FieldDesc<Type>>& Fields();         \
    };
BRISKO_FOR_EACH_TABLE(BRISKO_RECORD_SCHEMA)
#undef BRISKO_RECORD_SCHEMA

// Assigns a scalar field, or appends to a list field.
template <class R, class M, class E>
void StoreField(R& record, M member, E value) {
    auto& slot = record.*member;
    if constexpr (FieldElement<std::remove_cvref_t<decltype(slot)>>::list)
        slot.push_back(std::move(value));
    else
        slot = std::move(value);
}

}  // namespace brisko
