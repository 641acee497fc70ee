#pragma once
// A fingerprint of everything live: objects, transforms and every declared field, so that two
// runs can be compared (deterministic replays, regression checks).
#include <cstdint>
#include <string>

namespace engine {

class Engine;

// Canonical text of the live scenes (for diffs when two hashes differ).
std::string DumpState(Engine& engine);
// FNV-1a of DumpState.
uint64_t HashState(Engine& engine);

}  // namespace engine
