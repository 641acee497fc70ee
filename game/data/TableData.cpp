#include "game/data/TableData.h"

#include "fmt/format.h"

namespace brisko {

void TableLogSink::Error(const std::string& line) const {
    for (const Target& target : mTargets) target(engine::LogLevel::Error, line);
}

void TableData::Clear() {
    ForEachRecordType([this](auto r) {
        using R = decltype(r);
        List<R>().clear();
        Index<R>().clear();
    });
}

namespace {

template <class E>
E ReadElement(TableReader& reader) {
    if constexpr (std::is_same_v<E, int32_t>)
        return reader.ReadInt32();
    else if constexpr (std::is_same_v<E, int64_t>)
        return reader.ReadInt64();
    else if constexpr (std::is_same_v<E, float>)
        return reader.ReadFloat();
    else
        return reader.ReadString();
}

// Reads field entries up to the end of the row's scope. A tag that names no field of the
// record (unknown index, or a kind other than the field's) is skipped by its 4 bytes alone.
template <class R>
R ReadRecord(TableReader& reader) {
    const auto& fields = RecordSchema<R>::Fields();
    R record;
    for (int32_t tag = reader.ReadTag(); tag != -1; tag = reader.ReadTag()) {
        if (tag < 0) continue;
        size_t index = static_cast<size_t>(tag & 0xFFFF);
        if (index >= fields.size() || static_cast<int32_t>(fields[index].kind()) != (tag >> 16))
            continue;
        std::visit(
            [&](auto member) {
                using E = typename FieldElement<
                    typename FieldDesc<R>::template MemberType<decltype(member)>>::type;
                StoreField(record, member, ReadElement<E>(reader));
            },
            fields[index].member);
    }
    return record;
}

}  // namespace

void TableData::Deserialize(TableReader& reader) {
    for (int32_t tag = reader.ReadTag(); tag != -1; tag = reader.ReadTag()) {
        // In 64 bits: a tag near the lowest int must not overflow on its way to "not a table".
        int64_t table = static_cast<int64_t>(tag) - MakeTag(kRowKindCode, 0);
        if (table < 0 || table >= static_cast<int64_t>(std::tuple_size_v<TableRecordTypes>)) continue;
        WithRecordType(static_cast<int>(table), [&](auto r) {
            using R = decltype(r);
            int32_t size = reader.ReadInt32();
            size_t rowStart = reader.position();
            size_t outer = reader.PushScope(size);
            List<R>().push_back(ReadRecord<R>(reader));
            reader.PopScope(outer);
            // Continue at the declared end of the row, so spare bytes a writer left inside a row
            // cannot shift every entry after it.
            reader.Seek(rowStart + static_cast<size_t>(size));
        });
    }
    BuildIndexes();
}

void TableData::BuildIndexes() {
    ForEachRecordType([this](auto r) {
        using R = decltype(r);
        auto& index = Index<R>();
        index.clear();
        const auto& list = List<R>();
        for (size_t i = 0; i < list.size(); ++i) {
            if (!index.emplace(list[i].ID, i).second)
                throw TableFormatError(
                    fmt::format("{} has the ID {} twice", RecordSchema<R>::name, list[i].ID));
        }
    });
}

template <class R>
const R* TableData::Lookup(decltype(R::ID) id, const R* fallback, const char* operation) const {
    if (const R* found = Find<R>(id)) return found;
    if (fallback) return fallback;
    TableLogger.Error(fmt::format("{} failed, ID: {}", operation, id));
    return nullptr;
}

#define BRISKO_LOOKUP(Type, Name, Key)                                           \
    const Type* TableData::Get##Name##ByID(Key id, const Type* fallback) const { \
        return Lookup<Type>(id, fallback, "Get" #Name "ByID");                   \
    }
BRISKO_FOR_EACH_TABLE(BRISKO_LOOKUP)
#undef BRISKO_LOOKUP

}  // namespace brisko
