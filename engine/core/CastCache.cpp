#include "engine/core/CastCache.h"

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace engine {

CastCache& CastCache::For(const std::type_info& concrete) {
    // Never freed: components torn down while the process exits may still look each other up.
    static auto* tables = new std::unordered_map<std::type_index, std::unique_ptr<CastCache>>();
    auto& table = (*tables)[std::type_index(concrete)];
    if (!table) table = std::make_unique<CastCache>();
    return *table;
}

void CastCache::Set(int slot, bool yes) {
    if (static_cast<size_t>(slot) >= mAnswers.size()) mAnswers.resize(slot + 1, Answer::Unknown);
    mAnswers[slot] = yes ? Answer::Yes : Answer::No;
}

}  // namespace engine
