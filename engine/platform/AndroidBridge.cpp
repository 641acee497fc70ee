/*
 * Runs calls made by Java class and member name against C++ classes kept in one locked registry.
 * Handles box their arguments and pass them to the static calls here, which look the class up by
 * name, find the function or field in it and use it; a call on an object goes through the class
 * the object was built from instead of the registry. Values travel as JavaValue and are unboxed by
 * TryAs. The registry, each class's static fields, each object and each proxy have their own
 * mutex, and registered functions run outside the registry lock, so they may call back into the
 * bridge.
 */
#include "engine/platform/AndroidBridge.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using ClassMap = std::map<std::string, std::shared_ptr<const JavaClass>>;

struct Registry {
    std::mutex mutex;
    ClassMap classes;
    // The player class's static field holds the activity object, which holds the player object,
    // which holds the player class again. Emptying the static fields breaks that ring of shared
    // pointers; destroying the map alone would leave it alive.
    ~Registry() {
        for (auto& [name, cls] : classes) cls->ReleaseStaticFields();
    }
};

ClassMap MakeStandIns();

Registry& TheRegistry() {
    static Registry registry;
    static std::once_flag once;
    std::call_once(once, [] {
        registry.classes = MakeStandIns();
        Engine::AddResetHook([] { AndroidBridge::ResetToDefaults(); });
    });
    return registry;
}

// Returns the class non-const so that AddPlayer can still work with it; once in a ClassMap it is
// reachable as const. An empty `define` gives a class with no members.
std::shared_ptr<JavaClass> Define(const std::string& name, const std::function<void(JavaClass&)>& define) {
    auto cls = std::make_shared<JavaClass>(name);
    if (define) define(*cls);
    return cls;
}

// Runs a stand-in's code; what it throws reaches the caller as a Java exception would.
template <class F>
JavaValue RunStandIn(const std::string& className, const std::string& member, F&& fn) {
    try {
        return fn();
    } catch (const AndroidJavaException&) {
        throw;
    } catch (const std::exception& e) {
        throw AndroidJavaException(className + "." + member + ": " + e.what());
    }
}

// A wrong argument list is logged and gives null, as an unknown method does; it does not throw.
JavaValue NoSuchOverload(const std::string& className, const std::string& method, const JavaArgs& args) {
    Log::Error("Android bridge: {}.{} does not take {}", className, method, args.Signature());
    return {};
}

// Java's equals for the stand-in map: strings by their text, numbers by value, objects by identity.
bool JavaEquals(const JavaValue& a, const JavaValue& b) {
    std::string sa, sb;
    // Null has to be excluded first, because TryAs reads it as an empty string and a null key
    // would then equal "". A java.lang.String object does count as text, so it finds an entry
    // stored under a plain string.
    bool aText = !a.isNull() && a.TryAs(sa), bText = !b.isNull() && b.TryAs(sb);
    if (aText || bText) return aText && bText && sa == sb;
    // The variants must hold the same type as well as the same value: int 1 and long 1 are
    // different keys. Two nulls are equal, and object pointers compare by address.
    return a.storage() == b.storage();
}

// Fields exist from their declaration on; reading or writing another name fails.
using FieldMap = std::map<std::string, JavaValue>;
// Copies the value out under the lock, so the caller keeps its own copy whatever is written later.
// `out` stays untouched when the name is missing, and callers rely on that to return null.
bool ReadField(std::mutex& mutex, const FieldMap& fields, const std::string& name, JavaValue& out) {
    std::lock_guard lock(mutex);
    auto it = fields.find(name);
    if (it == fields.end()) return false;
    out = it->second;
    return true;
}
bool WriteField(std::mutex& mutex, FieldMap& fields, const std::string& name, JavaValue value) {
    std::lock_guard lock(mutex);
    auto it = fields.find(name);
    // A write never creates a field; the name must have been declared through Field or
    // StaticField.
    if (it == fields.end()) return false;
    it->second = std::move(value);
    return true;
}

using EntryList = std::vector<std::pair<JavaValue, JavaValue>>;

void AddHashMap(ClassMap& map) {
    map["java.util.HashMap"] = Define("java.util.HashMap", [](JavaClass& c) {
        // A single int is accepted as the initial capacity but otherwise ignored, since the list
        // grows by itself.
        c.Constructor([](JavaObject&, const JavaArgs& a) {
            int32_t capacity;
            return a.size() == 0 || (a.size() == 1 && a[0].TryAs(capacity));
        });
        c.Method("put", [](JavaObject& self, const JavaArgs& a) -> JavaValue {
            if (a.size() != 2) return NoSuchOverload("java.util.HashMap", "put", a);
            return self.WithNative<EntryList>([&](EntryList& entries) -> JavaValue {
                // Linear search, with new pairs appended: MapEntries depends on this list staying
                // in insertion order. As in Java, put returns the previous value, or null for a
                // new key; replacing a value keeps the entry's place.
                for (auto& [k, v] : entries)
                    if (JavaEquals(k, a[0])) return std::exchange(v, a[1]);
                entries.emplace_back(a[0], a[1]);
                return {};
            });
        });
        c.Method("get", [](JavaObject& self, const JavaArgs& a) -> JavaValue {
            if (a.size() != 1) return NoSuchOverload("java.util.HashMap", "get", a);
            return self.WithNative<EntryList>([&](EntryList& entries) -> JavaValue {
                for (auto& [k, v] : entries)
                    if (JavaEquals(k, a[0])) return v;
                // A missing key and a key stored with a null value both come back as null.
                return {};
            });
        });
        c.Method("size", [](JavaObject& self, const JavaArgs& a) -> JavaValue {
            if (a.size() != 0) return NoSuchOverload("java.util.HashMap", "size", a);
            return self.WithNative<EntryList>([](EntryList& e) { return JavaValue(static_cast<int32_t>(e.size())); });
        });
    });
}

void AddString(ClassMap& map) {
    map["java.lang.String"] = Define("java.lang.String", [](JavaClass& c) {
        c.Constructor([](JavaObject& self, const JavaArgs& a) {
            std::string text;
            // An explicit null is refused here, because TryAs would otherwise accept it as an
            // empty string. No argument at all gives the empty string.
            if (a.size() > 1 || (a.size() == 1 && (a[0].isNull() || !a[0].TryAs(text)))) return false;
            self.WithNative<std::string>([&](std::string& s) { s = text; });
            return true;
        });
        c.Method("toString", [](JavaObject& self, const JavaArgs&) {
            return JavaValue(self.WithNative<std::string>([](std::string& s) { return s; }));
        });
        c.Method("equals", [](JavaObject& self, const JavaArgs& a) {
            // Boxing itself makes both sides go through JavaEquals, so a plain string and a String
            // object with the same text are equal. A missing argument reads as null and gives
            // false.
            return JavaValue(JavaEquals(JavaValue(self.shared_from_this()), a[0]));
        });
    });
}

// The player and its activity: one of each, as in a running app.
void AddPlayer(ClassMap& map) {
    auto player = Define(AndroidBridge::kPlayerClass, [](JavaClass& c) {
        // Declared as null first, because SetStaticField below fails for an undeclared name and
        // the activity object does not exist yet.
        c.StaticField(AndroidBridge::kCurrentActivityField, nullptr);
    });
    auto activity = Define(AndroidBridge::kActivityClass, [](JavaClass& c) {
        c.Field(AndroidBridge::kActivityPlayerField, nullptr);
    });
    // The object copies its field defaults when built, so the activity class must have declared
    // its player field by now.
    auto activityObject = std::make_shared<JavaObject>(activity);
    activityObject->SetField(AndroidBridge::kActivityPlayerField, std::make_shared<JavaObject>(player));
    player->SetStaticField(AndroidBridge::kCurrentActivityField, activityObject);
    map[player->name()] = player;
    map[activity->name()] = activity;
}

ClassMap MakeStandIns() {
    ClassMap map;
    map["android.os.Build"] = Define("android.os.Build", [](JavaClass& c) {
        c.StaticField("DEVICE", AndroidBridge::kDesktopDevice);
    });
    AddHashMap(map);
    AddString(map);
    AddPlayer(map);
    map["com.pelora.toolkit.Reflection"] = Define("com.pelora.toolkit.Reflection", [](JavaClass& c) {
        c.StaticMethod("getFieldValue", [](const JavaArgs& a) -> JavaValue {
            std::shared_ptr<JavaObject> target;
            std::string field;
            // A null target passes this test, since TryAs reads null as an empty pointer; it gets
            // its own message below instead of a complaint about the argument types.
            if (a.size() != 2 || !a[0].TryAs(target) || !a[1].TryAs(field))
                return NoSuchOverload("com.pelora.toolkit.Reflection", "getFieldValue", a);
            if (!target) {
                Log::Error("Android bridge: getFieldValue('{}') on a null object", field);
                return {};
            }
            JavaValue value;
            if (!target->GetField(field, value))
                Log::Error("Android bridge: {} has no field '{}'", target->className(), field);
            return value;
        });
    });
    return map;
}

}  // namespace

// ---------------------------------------------------------------- values

JavaValue::JavaValue(std::shared_ptr<JavaObject> v) {
    // A null pointer leaves the value as plain null. TypeName and TryAs dereference stored object
    // pointers without a check and depend on this.
    if (v) mValue = std::move(v);
}

JavaValue::JavaValue(const AndroidJavaObject& v) : JavaValue(v.GetRawObject()) {}

bool JavaValue::isNull() const { return std::holds_alternative<std::monostate>(mValue); }

std::string JavaValue::TypeName() const {
    struct Namer {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool) const { return "boolean"; }
        std::string operator()(int32_t) const { return "int"; }
        std::string operator()(int64_t) const { return "long"; }
        std::string operator()(float) const { return "float"; }
        std::string operator()(double) const { return "double"; }
        std::string operator()(const std::string&) const { return "java.lang.String"; }
        std::string operator()(const std::vector<int32_t>&) const { return "int[]"; }
        std::string operator()(const std::shared_ptr<JavaObject>& o) const { return o->className(); }
        std::string operator()(const std::shared_ptr<AndroidJavaProxy>& p) const {
            return "proxy of " + p->javaInterface();
        }
    };
    return std::visit(Namer{}, mValue);
}

// Each kind of T lists the boxes it may be read from, and the first one that matches is copied
// into `out`. Supporting another T takes a branch here, an instantiation below and the matching
// extern declaration in the header.
template <class T>
bool JavaValue::TryAs(T& out) const {
    auto take = [&](auto* p) {
        if (p) out = static_cast<T>(*p);
        return p != nullptr;
    };
    bool null = isNull();
    // Exact match: a long is refused as int even when its number would fit, and null is refused as
    // well, since a primitive has no null.
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int32_t>) {
        return take(std::get_if<T>(&mValue));
    } else if constexpr (std::is_same_v<T, int64_t>) {
        return take(std::get_if<int32_t>(&mValue)) || take(std::get_if<int64_t>(&mValue));
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        // Any of the four number boxes will do, so an int 7 reads as 7.0; a boolean does not count
        // as a number.
        return take(std::get_if<int32_t>(&mValue)) || take(std::get_if<int64_t>(&mValue)) ||
               take(std::get_if<float>(&mValue)) || take(std::get_if<double>(&mValue));
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (null) return out.clear(), true;
        if (take(std::get_if<std::string>(&mValue))) return true;
        auto* obj = std::get_if<std::shared_ptr<JavaObject>>(&mValue);
        if (!obj || (*obj)->className() != "java.lang.String") return false;
        // Takes the text from the object's native state under that object's lock, so this must not
        // run inside a WithNative call on the same String object.
        out = (*obj)->WithNative<std::string>([](std::string& s) { return s; });
        return true;
    } else if constexpr (std::is_same_v<T, std::vector<int32_t>>) {
        if (null) return out.clear(), true;
        return take(std::get_if<std::vector<int32_t>>(&mValue));
    } else if constexpr (std::is_same_v<T, std::shared_ptr<JavaObject>> ||
                         std::is_same_v<T, std::shared_ptr<AndroidJavaProxy>>) {
        if (null) return out = nullptr, true;
        return take(std::get_if<T>(&mValue));
    } else {
        // Stops the build for a T with no branch above, instead of failing at run time.
        static_assert(std::is_same_v<T, AndroidJavaObject>);
        std::shared_ptr<JavaObject> obj;
        if (!TryAs(obj)) return false;
        out = obj ? AndroidJavaObject(obj) : AndroidJavaObject();
        return true;
    }
}

// The template body is in this source file, so other sources can link against just the types
// instantiated here.
template bool JavaValue::TryAs<bool>(bool&) const;
template bool JavaValue::TryAs<int32_t>(int32_t&) const;
template bool JavaValue::TryAs<int64_t>(int64_t&) const;
template bool JavaValue::TryAs<float>(float&) const;
template bool JavaValue::TryAs<double>(double&) const;
template bool JavaValue::TryAs<std::string>(std::string&) const;
template bool JavaValue::TryAs<std::vector<int32_t>>(std::vector<int32_t>&) const;
template bool JavaValue::TryAs<std::shared_ptr<JavaObject>>(std::shared_ptr<JavaObject>&) const;
template bool JavaValue::TryAs<std::shared_ptr<AndroidJavaProxy>>(std::shared_ptr<AndroidJavaProxy>&) const;
template bool JavaValue::TryAs<AndroidJavaObject>(AndroidJavaObject&) const;

void JavaValue::LogMismatch(const char* wanted, std::string_view where) const {
    if (where.empty()) Log::Error("Android bridge: wanted {} but the value is {}", wanted, TypeName());
    else Log::Error("Android bridge: {} gave {}, not {}", where, TypeName(), wanted);
}

const JavaValue& JavaArgs::operator[](size_t i) const {
    static const JavaValue kNull;
    return i < mValues.size() ? mValues[i] : kNull;
}

std::string JavaArgs::Signature() const {
    std::string out = "(";
    for (size_t i = 0; i < mValues.size(); ++i) out += (i ? ", " : "") + mValues[i].TypeName();
    return out + ")";
}

// ---------------------------------------------------------------- classes and objects

JavaClass& JavaClass::StaticMethod(const std::string& name, StaticFn fn) {
    // Registering a name twice replaces the earlier function: overloads share one function, which
    // tells them apart by its arguments. The method tables have no lock, so they must be complete
    // before the class is published; afterwards it is handed out as const.
    mStatics[name] = std::move(fn);
    return *this;
}
JavaClass& JavaClass::StaticField(const std::string& name, JavaValue initial) {
    std::lock_guard lock(mStaticMutex);
    mStaticFields[name] = std::move(initial);
    return *this;
}
JavaClass& JavaClass::Constructor(ConstructorFn fn) {
    mConstructor = std::move(fn);
    return *this;
}
JavaClass& JavaClass::Method(const std::string& name, MethodFn fn) {
    mMethods[name] = std::move(fn);
    return *this;
}
JavaClass& JavaClass::Field(const std::string& name, JavaValue initial) {
    mFields[name] = std::move(initial);
    return *this;
}

// The pointer leads into this class's own table, so the caller must keep the class alive while
// using it. CallStatic does so with its shared pointer.
const JavaClass::StaticFn* JavaClass::FindStaticMethod(const std::string& name) const {
    auto it = mStatics.find(name);
    return it == mStatics.end() ? nullptr : &it->second;
}
const JavaClass::MethodFn* JavaClass::FindMethod(const std::string& name) const {
    auto it = mMethods.find(name);
    return it == mMethods.end() ? nullptr : &it->second;
}

bool JavaClass::GetStaticField(const std::string& name, JavaValue& out) const {
    return ReadField(mStaticMutex, mStaticFields, name, out);
}
bool JavaClass::SetStaticField(const std::string& name, JavaValue value) const {
    return WriteField(mStaticMutex, mStaticFields, name, std::move(value));
}

void JavaClass::ReleaseStaticFields() const {
    // After this the names are gone too, so code still holding the class sees its static fields as
    // undeclared and cannot write them back.
    std::map<std::string, JavaValue> old;
    {
        std::lock_guard lock(mStaticMutex);
        old.swap(mStaticFields);
    }
}  // `old` dies here, outside the lock, in case a value's destruction reaches back into the class

// `cls` has been moved from by the time the fields are copied, so they are taken through mClass.
// That works because mClass is declared before mFields. The copy gives each object its own values.
JavaObject::JavaObject(std::shared_ptr<const JavaClass> cls) : mClass(std::move(cls)), mFields(mClass->fieldDefaults()) {}

bool JavaObject::GetField(const std::string& name, JavaValue& out) const {
    // Takes the same non-recursive mutex as WithNative, so a function running inside WithNative
    // must not read or write fields of that same object.
    return ReadField(mMutex, mFields, name, out);
}
bool JavaObject::SetField(const std::string& name, JavaValue value) {
    return WriteField(mMutex, mFields, name, std::move(value));
}

// ---------------------------------------------------------------- proxies

void AndroidJavaProxy::On(const std::string& method, Handler fn) {
    std::lock_guard lock(mMutex);
    // A later call for the same method replaces the handler. An empty function is stored too, but
    // Invoke treats it as an unknown method.
    mHandlers[method] = std::move(fn);
}

JavaValue AndroidJavaProxy::Invoke(const std::string& method, const JavaArgs& args) {
    // The handler is copied under the lock and run after it is released, so it may call On or
    // Invoke on this same proxy, and replacing it meanwhile does not destroy the copy that is
    // running.
    Handler fn;
    {
        std::lock_guard lock(mMutex);
        if (auto it = mHandlers.find(method); it != mHandlers.end()) fn = it->second;
    }
    if (!fn) {
        Log::Error("Android bridge: proxy of {} has no method '{}' {}", mInterface, method, args.Signature());
        return {};
    }
    return fn(args);
}

JavaValue AndroidJavaProxy::InvokeFromJava(const std::string& method, const JavaArgs& args) {
    // Invoke is virtual, so this covers overriding proxies as well as handlers set with On. The
    // second catch takes exceptions that do not derive from std::exception.
    try {
        return Invoke(method, args);
    } catch (const std::exception& e) {
        Log::Error("Android bridge: proxy of {} failed in '{}': {}", mInterface, method, e.what());
    } catch (...) {
        Log::Error("Android bridge: proxy of {} failed in '{}'", mInterface, method);
    }
    return {};
}

// ---------------------------------------------------------------- registry and calls

void AndroidBridge::RegisterClass(const std::string& name, const std::function<void(JavaClass&)>& define) {
    std::shared_ptr<const JavaClass> cls = Define(name, define);  // user code runs outside the lock
    Registry& r = TheRegistry();
    {
        std::lock_guard lock(r.mutex);
        // The swap publishes the new class and leaves the replaced one in `cls`, or null if the
        // name was free. Its static fields are then released outside the lock, as a value's
        // destruction may run code that needs the registry.
        r.classes[name].swap(cls);
    }
    if (cls) cls->ReleaseStaticFields();
}

void AndroidBridge::UnregisterClass(const std::string& name) {
    // Declared outside the locked block so that the class outlives the lock. Objects already built
    // from it keep it alive and their methods still work, but its static fields are emptied.
    std::shared_ptr<const JavaClass> old;
    Registry& r = TheRegistry();
    {
        std::lock_guard lock(r.mutex);
        auto it = r.classes.find(name);
        if (it == r.classes.end()) return;
        old = std::move(it->second);
        r.classes.erase(it);
    }
    old->ReleaseStaticFields();
}

// Returns shared ownership, so the class stays usable even if another thread replaces or
// unregisters it right after the lock is released. An unknown name gives null without a log; the
// callers write the message that fits them.
std::shared_ptr<const JavaClass> AndroidBridge::FindClass(const std::string& name) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.classes.find(name);
    return it == r.classes.end() ? nullptr : it->second;
}

void AndroidBridge::ResetToDefaults() {
    // The fresh set is built before the lock is taken, so other threads see either the old classes
    // or the complete new ones. After the swap `classes` holds the old set.
    ClassMap classes = MakeStandIns();
    Registry& r = TheRegistry();
    {
        std::lock_guard lock(r.mutex);
        r.classes.swap(classes);
    }
    for (auto& [name, cls] : classes) cls->ReleaseStaticFields();
}

JavaValue AndroidBridge::CallStatic(const std::string& className, const std::string& method, const JavaArgs& args) {
    // Held until the call returns: the function may unregister or replace its own class, and `fn`
    // points into it.
    auto cls = FindClass(className);
    if (!cls) {
        Log::Error("Android bridge: no class '{}' (static call {}{})", className, method, args.Signature());
        return {};
    }
    const JavaClass::StaticFn* fn = cls->FindStaticMethod(method);
    if (!fn) {
        Log::Error("Android bridge: {} has no static method '{}' {}", className, method, args.Signature());
        return {};
    }
    return RunStandIn(className, method, [&] { return (*fn)(args); });
}

JavaValue AndroidBridge::GetStatic(const std::string& className, const std::string& field) {
    auto cls = FindClass(className);
    // Stays null on both failures, so a caller tells a missing field from a null one by the log
    // alone.
    JavaValue value;
    if (!cls) Log::Error("Android bridge: no class '{}' (static field {})", className, field);
    else if (!cls->GetStaticField(field, value)) Log::Error("Android bridge: {} has no static field '{}'", className, field);
    return value;
}

bool AndroidBridge::SetStatic(const std::string& className, const std::string& field, JavaValue value) {
    // Unlike GetStatic, this reports failure to the caller as well as to the log.
    auto cls = FindClass(className);
    if (!cls) {
        Log::Error("Android bridge: no class '{}' (static field {})", className, field);
        return false;
    }
    if (!cls->SetStaticField(field, std::move(value))) {
        Log::Error("Android bridge: {} has no static field '{}'", className, field);
        return false;
    }
    return true;
}

std::shared_ptr<JavaObject> AndroidBridge::New(const std::string& className, const JavaArgs& args) {
    auto cls = FindClass(className);
    if (!cls) {
        Log::Error("Android bridge: no class '{}' (new {})", className, args.Signature());
        return nullptr;
    }
    auto obj = std::make_shared<JavaObject>(cls);
    const JavaClass::ConstructorFn* ctor = cls->constructor();
    bool accepted = args.size() == 0;
    // A registered constructor decides alone: its result overrides the no-arguments default, so it
    // can also refuse an empty list. The bool is boxed just to fit RunStandIn's return type, and
    // an exception thrown here leaves New with no object returned.
    if (ctor) RunStandIn(className, "<init>", [&] { return JavaValue(accepted = (*ctor)(*obj, args)); });
    if (!accepted) {
        Log::Error("Android bridge: {} has no constructor taking {}", className, args.Signature());
        return nullptr;
    }
    return obj;
}

JavaValue AndroidBridge::Call(const std::shared_ptr<JavaObject>& self, const std::string& method, const JavaArgs& args) {
    if (!self) {
        Log::Error("Android bridge: '{}' called on a null object", method);
        return {};
    }
    // The class comes from the object, not from the registry, so an object built before its class
    // was replaced keeps its old methods.
    const JavaClass::MethodFn* fn = self->javaClass().FindMethod(method);
    if (!fn) {
        Log::Error("Android bridge: {} has no method '{}' {}", self->className(), method, args.Signature());
        return {};
    }
    return RunStandIn(self->className(), method, [&] { return (*fn)(*self, args); });
}

EntryList AndroidBridge::MapEntries(const std::shared_ptr<JavaObject>& map) {
    // The class name stands in for a check of the native state's type. A replacement class
    // registered under this name must also keep its state as an EntryList, or the cast in
    // WithNative throws.
    if (!map || map->className() != "java.util.HashMap") {
        Log::Error("Android bridge: MapEntries wants a java.util.HashMap, got {}", map ? map->className() : "null");
        return {};
    }
    // Returns a copy made under the map's lock, so the caller can loop over it while other threads
    // change the map.
    return map->WithNative<EntryList>([](EntryList& e) { return e; });
}

// ---------------------------------------------------------------- handles

AndroidJavaObject::AndroidJavaObject(std::shared_ptr<JavaObject> object)
    : mClassName(object ? object->className() : std::string()), mObject(std::move(object)) {}

// Reads the field without converting it; Get unboxes the result, and a null from a failed read
// then becomes an empty string or handle, or a logged mismatch for a number or boolean.
JavaValue AndroidJavaObject::GetBoxed(const std::string& field) const {
    JavaValue value;
    if (!mObject) Log::Error("Android bridge: field '{}' read from a null object", field);
    else if (!mObject->GetField(field, value)) Log::Error("Android bridge: {} has no field '{}'", mClassName, field);
    return value;
}

void AndroidJavaObject::Set(const std::string& field, JavaValue value) const {
    // Failures are logged and not reported to the caller. The handle can be const because the
    // write changes the shared object, not the handle.
    if (!mObject) Log::Error("Android bridge: field '{}' written on a null object", field);
    else if (!mObject->SetField(field, std::move(value)))
        Log::Error("Android bridge: {} has no field '{}'", mClassName, field);
}

AndroidJavaClass::AndroidJavaClass(std::string className) {
    // Assigned here because the base constructor that takes a name would build an object. Without
    // one, instance calls on this handle are logged as made on null.
    mClassName = std::move(className);
    // An unknown class is logged but the handle stays usable: static calls look the name up each
    // time, so they work once the class is registered.
    if (!AndroidBridge::FindClass(mClassName)) Log::Error("Android bridge: no class '{}'", mClassName);
}

}  // namespace engine
