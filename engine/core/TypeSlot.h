#pragma once
// A small number for each type that asks, handed out on first use: where that type sits in
// per-type tables (remembered casts, the engine's services), so finding it there is an index
// instead of hashing a type name.
namespace engine {

int NextTypeSlot();

template <class T>
int TypeSlot() {
    static const int slot = NextTypeSlot();
    return slot;
}

}  // namespace engine
