#pragma once
// Save records declare their fields once:
//   struct GoldCell {
//       int64_t armyID = 0;
//       int32_t count = 0;
//       static void DeclareSaveFields(SaveFields<GoldCell>& f) {
//           f.Field("armyID", &GoldCell::armyID).Field("count", &GoldCell::count);
//       }
//   };
// and are then written as nlohmann::json maps keyed by those names (nested in lists and maps
// too) and read back with ReadSaveValue.
//
// Reading is tolerant so that saves survive the game's own updates and a damaged entry costs
// only what is damaged: a field the stored map lacks keeps the record's current value (its
// default), a field the record does not declare is ignored, and a value that cannot be taken
// as stored (wrong kind, an integer too wide for its field, a list element that is no record)
// falls back on its own and is noted in the report; everything beside it still reads.
#include <array>
#include <concepts>
#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "nlohmann/json.hpp"

// Optional record fields: absent (null in the file) or a value.
namespace nlohmann {
template <class T>
struct adl_serializer<std::optional<T>> {
    static void to_json(json& j, const std::optional<T>& v) {
        if (v) j = *v;
        else j = nullptr;
    }
    static void from_json(const json& j, std::optional<T>& v) {
        if (j.is_null()) v.reset();
        else v = j.get<T>();
    }
};
}  // namespace nlohmann

namespace engine {

// What reading one stored value could not take as stored, each with the place it was found
// ("campCells[1]: expected a map of fields, found an integer").
class SaveReadReport {
public:
    void Problem(std::string_view what);
    bool clean() const { return mProblems.empty(); }
    const std::vector<std::string>& problems() const { return mProblems; }
    // Every problem, joined with "; ".
    std::string Text() const;

    // Names the field or list element being read while it lives.
    class Place {
    public:
        Place(SaveReadReport& report, std::string_view field);
        Place(SaveReadReport& report, size_t index);
        ~Place();
        Place(const Place&) = delete;
        Place& operator=(const Place&) = delete;

    private:
        SaveReadReport& mReport;
        size_t mOuterLength;
    };

private:
    std::string mPlace;
    std::vector<std::string> mProblems;
};

// "a map", "a list", "an integer", ... for messages about a stored value.
const char* SaveKindName(const nlohmann::json& value);
// `matches`, or false with "expected <expected>, found <kind of value>" noted.
bool SaveKindIs(bool matches, const char* expected, const nlohmann::json& value, SaveReadReport& report);

template <class T>
class SaveFields;

template <class T>
concept HasSaveFields = requires(SaveFields<T>& f) { T::DeclareSaveFields(f); };

// Reads `in` over `out`. False, with the cause noted, when the value as a whole could not be
// taken; `out` is then unchanged. Problems inside a value that still read (a bad field of a
// record, a dropped list element) are noted too but leave the answer true.
template <class V>
bool ReadSaveValue(const nlohmann::json& in, V& out, SaveReadReport& report);

template <class T>
class SaveFields {
public:
    template <class M>
    SaveFields& Field(const char* name, M T::*member) {
        Add(name, member, [member](const nlohmann::json& j, T& r, SaveReadReport& report) {
            ReadSaveValue(j, r.*member, report);
        });
        return *this;
    }

    // A field that never reads below `min`: a lower stored value reads as `min`, noted.
    template <class M>
    SaveFields& FieldAtLeast(const char* name, M T::*member, M min) {
        Add(name, member, [member, min](const nlohmann::json& j, T& r, SaveReadReport& report) {
            if (ReadSaveValue(j, r.*member, report) && r.*member < min) {
                report.Problem(std::to_string(r.*member) + " is below " + std::to_string(min) + ", read as " +
                               std::to_string(min));
                r.*member = min;
            }
        });
        return *this;
    }

    // A list that always holds `count` elements. An element that cannot be read, and each
    // one the stored list lacks, stands in as E{}; elements past `count` are dropped; each of
    // these is noted. `settle` (may be null) then sees the whole list, with the stand-ins
    // marked in `filledIn`, to give them values that depend on the rest of the record: the
    // list is read after the record's other fields.
    template <class E>
    using Settle = std::function<void(const T& record, std::vector<E>& elements, const std::vector<bool>& filledIn)>;
    template <class E>
    SaveFields& FixedList(const char* name, std::vector<E> T::*member, size_t count, Settle<E> settle) {
        Add(name, member,
            [member, count, settle](const nlohmann::json& j, T& r, SaveReadReport& report) {
                std::vector<E> elements(count);
                std::vector<bool> filledIn(count, true);
                size_t stored = SaveKindIs(j.is_array(), "a list", j, report) ? j.size() : 0;
                for (size_t i = 0; i < count && i < stored; ++i) {
                    SaveReadReport::Place at(report, i);
                    filledIn[i] = !ReadSaveValue(j[i], elements[i], report);
                }
                if (j.is_array() && stored != count)
                    report.Problem("holds " + std::to_string(stored) + " elements where " + std::to_string(count) +
                                   (stored < count ? " belong; the missing ones take their defaults"
                                                   : " belong; the extra ones are dropped"));
                if (settle) settle(r, elements, filledIn);
                r.*member = std::move(elements);
            },
            /*late=*/true);
        return *this;
    }

    void Write(const T& record, nlohmann::json& out) const {
        out = nlohmann::json::object();
        for (const auto& f : mFields) f.write(record, out[f.name]);
    }

    // False, with the cause noted, when `in` is no map of fields; `record` is then unchanged.
    bool Read(const nlohmann::json& in, T& record, SaveReadReport& report) const {
        if (!SaveKindIs(in.is_object(), "a map of fields", in, report)) return false;
        for (bool late : {false, true}) {
            for (const auto& f : mFields) {
                if (f.late != late) continue;
                auto it = in.find(f.name);
                if (it == in.end()) continue;
                SaveReadReport::Place at(report, f.name);
                f.read(*it, record, report);
            }
        }
        return true;
    }

    // The table of T, built once.
    static const SaveFields& Of();

private:
    struct Entry {
        std::string name;
        std::function<void(const T&, nlohmann::json&)> write;
        std::function<void(const nlohmann::json&, T&, SaveReadReport&)> read;
        bool late = false;
    };
    template <class M, class Reader>
    void Add(const char* name, M T::*member, Reader read, bool late = false) {
        mFields.push_back({name, [member](const T& r, nlohmann::json& j) { j = r.*member; }, std::move(read), late});
    }
    std::vector<Entry> mFields;
};

template <class T>
const SaveFields<T>& SaveFields<T>::Of() {
    static const SaveFields table = [] {
        SaveFields t;
        T::DeclareSaveFields(t);
        return t;
    }();
    return table;
}

namespace save_detail {

template <class V>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {};
template <class V>
struct IsArray : std::false_type {};
template <class U, size_t N>
struct IsArray<std::array<U, N>> : std::true_type {};
template <class V>
struct IsMap : std::false_type {};
template <class K, class U, class C, class A>
struct IsMap<std::map<K, U, C, A>> : std::true_type {};
template <class V>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};

// Whole numbers only, and only those the field can hold: a wider value is refused rather
// than wrapped into some other number.
template <std::integral V>
bool ReadInteger(const nlohmann::json& in, V& out, SaveReadReport& report) {
    bool fits = false;
    if (in.is_number_unsigned()) fits = std::in_range<V>(in.get<uint64_t>());
    else if (in.is_number_integer()) fits = std::in_range<V>(in.get<int64_t>());
    else return SaveKindIs(false, "an integer", in, report);
    if (!fits) {
        report.Problem(in.dump() + " does not fit a " + (std::is_signed_v<V> ? "" : "non-negative ") +
                       std::to_string(sizeof(V) * 8) + "-bit field");
        return false;
    }
    out = in.is_number_unsigned() ? static_cast<V>(in.get<uint64_t>()) : static_cast<V>(in.get<int64_t>());
    return true;
}

template <class K, class U, class C, class A>
bool ReadMap(const nlohmann::json& in, std::map<K, U, C, A>& out, SaveReadReport& report) {
    std::map<K, U, C, A> read;
    if constexpr (std::is_convertible_v<K, std::string>) {
        // String keys are stored as a map.
        if (!SaveKindIs(in.is_object(), "a map", in, report)) return false;
        for (auto it = in.begin(); it != in.end(); ++it) {
            SaveReadReport::Place at(report, it.key());
            U value{};
            if (ReadSaveValue(it.value(), value, report)) read.emplace(K(it.key()), std::move(value));
        }
    } else {
        // Other keys are stored as a list of [key, value] pairs; a bad pair is dropped alone.
        if (!SaveKindIs(in.is_array(), "a list of [key, value] pairs", in, report)) return false;
        for (size_t i = 0; i < in.size(); ++i) {
            SaveReadReport::Place at(report, i);
            const nlohmann::json& pair = in[i];
            if (!SaveKindIs(pair.is_array() && pair.size() == 2, "a [key, value] pair", pair, report)) continue;
            K key{};
            U value{};
            if (ReadSaveValue(pair[0], key, report) && ReadSaveValue(pair[1], value, report))
                read.insert_or_assign(std::move(key), std::move(value));
        }
    }
    out = std::move(read);
    return true;
}

}  // namespace save_detail

template <class V>
bool ReadSaveValue(const nlohmann::json& in, V& out, SaveReadReport& report) {
    using namespace save_detail;
    if constexpr (HasSaveFields<V>) {
        return SaveFields<V>::Of().Read(in, out, report);
    } else if constexpr (std::is_same_v<V, bool>) {
        if (!SaveKindIs(in.is_boolean(), "true or false", in, report)) return false;
        out = in.get<bool>();
        return true;
    } else if constexpr (std::is_integral_v<V>) {
        return ReadInteger(in, out, report);
    } else if constexpr (std::is_floating_point_v<V>) {
        if (!SaveKindIs(in.is_number(), "a number", in, report)) return false;
        out = in.get<V>();
        return true;
    } else if constexpr (std::is_same_v<V, std::string>) {
        if (!SaveKindIs(in.is_string(), "a text", in, report)) return false;
        out = in.get<std::string>();
        return true;
    } else if constexpr (IsOptional<V>::value) {
        if (in.is_null()) {
            out.reset();
            return true;
        }
        typename V::value_type value = out ? *out : typename V::value_type{};
        if (!ReadSaveValue(in, value, report)) return false;
        out = std::move(value);
        return true;
    } else if constexpr (IsVector<V>::value) {
        // A list of any length: an element that cannot be read is dropped alone.
        if (!SaveKindIs(in.is_array(), "a list", in, report)) return false;
        V read;
        read.reserve(in.size());
        for (size_t i = 0; i < in.size(); ++i) {
            SaveReadReport::Place at(report, i);
            typename V::value_type item{};
            if (ReadSaveValue(in[i], item, report)) read.push_back(std::move(item));
        }
        out = std::move(read);
        return true;
    } else if constexpr (IsArray<V>::value) {
        // Fixed slots: a slot that cannot be read, or that the stored list lacks, keeps its value.
        if (!SaveKindIs(in.is_array(), "a list", in, report)) return false;
        for (size_t i = 0; i < out.size() && i < in.size(); ++i) {
            SaveReadReport::Place at(report, i);
            ReadSaveValue(in[i], out[i], report);
        }
        if (in.size() != out.size())
            report.Problem("holds " + std::to_string(in.size()) + " elements where " + std::to_string(out.size()) +
                           " belong");
        return true;
    } else if constexpr (IsMap<V>::value) {
        return ReadMap(in, out, report);
    } else {
        // Anything else goes by its own conversion, which may throw whatever it likes.
        try {
            V value = in.template get<V>();
            out = std::move(value);
            return true;
        } catch (const std::exception& e) {
            report.Problem(e.what());
            return false;
        }
    }
}

}  // namespace engine

namespace nlohmann {
template <class T>
struct adl_serializer<T, std::enable_if_t<engine::HasSaveFields<T>>> {
    static void to_json(json& j, const T& record) { engine::SaveFields<T>::Of().Write(record, j); }
};
}  // namespace nlohmann
