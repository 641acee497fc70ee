#pragma once
// Base of everything the engine can destroy, and weak references that read null afterwards.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

// Shared between an object and every Ref to it; cleared when the object dies.
struct ObjectAnchor {
    Object* object = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Process-unique, never reused.
    int GetInstanceID() const { return mInstanceId; }
    const std::string& name() const { return mName; }
    void set_name(std::string n) { mName = std::move(n); }

    // Destroy at the end of this frame (or after `delay` seconds of game time).
    static void Destroy(Object* obj, float delay = 0.0f);
    static void DontDestroyOnLoad(Object* obj);

    // True once Destroy was asked for and the object is about to go.
    bool isDestroying() const { return mDestroying; }

    const std::shared_ptr<ObjectAnchor>& anchor() const { return mAnchor; }

protected:
    friend class Engine;
    friend class GameObject;
    bool mDestroying = false;

private:
    int mInstanceId;
    std::string mName;
    std::shared_ptr<ObjectAnchor> mAnchor;
};

// A weak reference: reads as null once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) { Reset(o.get()); }

    T* get() const { return mAnchor && mAnchor->object ? mPtr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    void Reset(T* p = nullptr) {
        mPtr = p;
        mAnchor = p ? static_cast<const Object*>(p)->anchor() : nullptr;
    }
    Ref& operator=(T* p) { Reset(p); return *this; }
    // Friends taking the exact pointer type, so comparing with a raw pointer never has to
    // choose between converting either side.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, T* p) { return a.get() == p; }
    friend bool operator==(const Ref& a, const T* p) { return a.get() == p; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* mPtr = nullptr;
    std::shared_ptr<ObjectAnchor> mAnchor;
};

}  // namespace engine
