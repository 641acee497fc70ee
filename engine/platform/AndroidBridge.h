#pragma once
// The Android call bridge as the game sees it: Java classes by name, static calls and fields
// with boxed values, objects built by class name, and C++ proxies that implement a Java
// interface. Off Android the calls go to stand-in classes registered in C++:
//
//     AndroidBridge::RegisterClass("com.example.Greeter", [](JavaClass& c) {
//         c.StaticField("VERSION", 3);
//         c.StaticMethod("greet", [](const JavaArgs& a) { return JavaValue("hi " + a[0].As<std::string>()); });
//     });
//     AndroidJavaClass greeter("com.example.Greeter");
//     std::string text = greeter.CallStatic<std::string>("greet", "you");
//
// The engine installs the stand-ins the game touches ("android.os.Build", "java.util.HashMap",
// "java.lang.String", the player and activity classes, the toolkit reflection class); other
// code (the simulated SDK) registers its own. Every registration is dropped, and the stand-ins
// come back fresh, whenever an engine is torn down, so each run and each test starts clean.
// The registry, the handles and proxies may be used from any thread. An unknown class, method
// or field is logged and reads as null; an exception thrown by a stand-in reaches the caller.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class JavaObject;
class AndroidJavaProxy;
class AndroidJavaObject;

// A boxed Java value: null, a primitive, a string, an int[], an object or a proxy.
class JavaValue {
public:
    using Storage = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string,
                                 std::vector<int32_t>, std::shared_ptr<JavaObject>, std::shared_ptr<AndroidJavaProxy>>;

    JavaValue() = default;
    JavaValue(std::nullptr_t) {}
    // bool stays bool; integers up to 32 bits box as int, wider ones as long.
    template <class I>
        requires std::is_integral_v<I>
    JavaValue(I v) {
        if constexpr (std::is_same_v<I, bool>) mValue = v;
        else if constexpr (sizeof(I) <= 4) mValue = static_cast<int32_t>(v);
        else mValue = static_cast<int64_t>(v);
    }
    JavaValue(float v) : mValue(v) {}
    JavaValue(double v) : mValue(v) {}
    JavaValue(const char* v) : mValue(std::string(v ? v : "")) {}
    JavaValue(std::string v) : mValue(std::move(v)) {}
    JavaValue(std::vector<int32_t> v) : mValue(std::move(v)) {}
    JavaValue(std::shared_ptr<JavaObject> v);
    template <class P>
        requires std::is_base_of_v<AndroidJavaProxy, P>
    JavaValue(std::shared_ptr<P> v) {
        if (v) mValue = std::shared_ptr<AndroidJavaProxy>(std::move(v));
    }
    JavaValue(const AndroidJavaObject& v);

    bool isNull() const;
    // Java's name of the boxed type ("int", "java.lang.String", an object's class, "null").
    std::string TypeName() const;
    const Storage& storage() const { return mValue; }

    // Reads the value as T with Java's widening (int -> long -> float -> double); a string also
    // reads from a java.lang.String object; null reads as an empty string, array or handle.
    // False, leaving `out` alone, when the box holds something else.
    template <class T> bool TryAs(T& out) const;
    // As TryAs; a mismatch is logged (naming `where`, such as "Class.method") and gives T's default.
    template <class T>
    T As(std::string_view where = {}) const {
        T out{};
        if (!TryAs(out)) LogMismatch(JavaTypeNameOf<T>(), where);
        return out;
    }

private:
    template <class T>
    static const char* JavaTypeNameOf() {
        if constexpr (std::is_same_v<T, bool>) return "boolean";
        else if constexpr (std::is_same_v<T, int32_t>) return "int";
        else if constexpr (std::is_same_v<T, int64_t>) return "long";
        else if constexpr (std::is_same_v<T, float>) return "float";
        else if constexpr (std::is_same_v<T, double>) return "double";
        else if constexpr (std::is_same_v<T, std::string>) return "java.lang.String";
        else if constexpr (std::is_same_v<T, std::vector<int32_t>>) return "int[]";
        else if constexpr (std::is_same_v<T, std::shared_ptr<AndroidJavaProxy>>) return "a proxy";
        else return "java.lang.Object";
    }
    void LogMismatch(const char* wanted, std::string_view where) const;
    Storage mValue;
};

// Arguments of a call, in order; reading past the end gives null.
class JavaArgs {
public:
    JavaArgs() = default;
    JavaArgs(std::vector<JavaValue> values) : mValues(std::move(values)) {}
    JavaArgs(std::initializer_list<JavaValue> values) : mValues(values) {}
    size_t size() const { return mValues.size(); }
    const JavaValue& operator[](size_t i) const;
    const std::vector<JavaValue>& values() const { return mValues; }
    // "(int, java.lang.String)" for messages.
    std::string Signature() const;

private:
    std::vector<JavaValue> mValues;
};

// Raised to the caller when a stand-in method fails, as a Java exception would be.
class AndroidJavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A stand-in Java class: static methods and fields, a constructor, instance methods and
// instance fields with their initial values. Defined once, inside RegisterClass.
class JavaClass {
public:
    using StaticFn = std::function<JavaValue(const JavaArgs&)>;
    using MethodFn = std::function<JavaValue(JavaObject& self, const JavaArgs&)>;
    // Fills in a new object; false when the arguments fit no constructor.
    using ConstructorFn = std::function<bool(JavaObject& self, const JavaArgs&)>;

    explicit JavaClass(std::string name) : mName(std::move(name)) {}
    JavaClass(const JavaClass&) = delete;
    JavaClass& operator=(const JavaClass&) = delete;
    const std::string& name() const { return mName; }

    JavaClass& StaticMethod(const std::string& name, StaticFn fn);
    JavaClass& StaticField(const std::string& name, JavaValue initial);
    // Without a constructor, "new" takes no arguments.
    JavaClass& Constructor(ConstructorFn fn);
    JavaClass& Method(const std::string& name, MethodFn fn);
    JavaClass& Field(const std::string& name, JavaValue initial);

    const StaticFn* FindStaticMethod(const std::string& name) const;
    const MethodFn* FindMethod(const std::string& name) const;
    const ConstructorFn* constructor() const { return mConstructor ? &mConstructor : nullptr; }
    const std::map<std::string, JavaValue>& fieldDefaults() const { return mFields; }
    // Static fields change after registration, so they are read and written under a lock.
    bool GetStaticField(const std::string& name, JavaValue& out) const;
    bool SetStaticField(const std::string& name, JavaValue value) const;
    // Empties the static fields once the class leaves the registry: an object kept there
    // holds its class in turn, and the pair would never be freed.
    void ReleaseStaticFields() const;

private:
    std::string mName;
    std::map<std::string, StaticFn> mStatics;
    std::map<std::string, MethodFn> mMethods;
    std::map<std::string, JavaValue> mFields;
    ConstructorFn mConstructor;
    mutable std::mutex mStaticMutex;
    mutable std::map<std::string, JavaValue> mStaticFields;  // state, not part of the definition
};

// An instance of a stand-in class: its instance fields and the stand-in's own native state.
class JavaObject : public std::enable_shared_from_this<JavaObject> {
public:
    explicit JavaObject(std::shared_ptr<const JavaClass> cls);
    const std::string& className() const { return mClass->name(); }
    const JavaClass& javaClass() const { return *mClass; }
    bool GetField(const std::string& name, JavaValue& out) const;
    bool SetField(const std::string& name, JavaValue value);
    // Runs fn on the stand-in's state of type T (made on first use) under the object's lock.
    template <class T, class F>
    auto WithNative(F&& fn) {
        std::lock_guard lock(mMutex);
        if (!mNative.has_value()) mNative = T{};
        return fn(std::any_cast<T&>(mNative));
    }

private:
    std::shared_ptr<const JavaClass> mClass;
    mutable std::mutex mMutex;
    std::map<std::string, JavaValue> mFields;
    std::any mNative;
};

// A C++ object implementing a Java interface by name. The Java side calls it from any thread,
// so handlers guard whatever state they touch.
class AndroidJavaProxy : public std::enable_shared_from_this<AndroidJavaProxy> {
public:
    using Handler = std::function<JavaValue(const JavaArgs&)>;
    explicit AndroidJavaProxy(std::string javaInterface) : mInterface(std::move(javaInterface)) {}
    virtual ~AndroidJavaProxy() = default;
    const std::string& javaInterface() const { return mInterface; }

    // Answers `method` with `fn` (for proxies that do not override Invoke).
    void On(const std::string& method, Handler fn);
    // One call of an interface method. The default runs the handler given to On, or logs
    // the method as unknown and returns null.
    virtual JavaValue Invoke(const std::string& method, const JavaArgs& args);
    // What the Java side calls: Invoke, with anything it throws logged and turned into null,
    // so a faulty handler cannot take the caller's thread down.
    JavaValue InvokeFromJava(const std::string& method, const JavaArgs& args);

private:
    std::string mInterface;
    std::mutex mMutex;
    std::map<std::string, Handler> mHandlers;
};

// The registry of stand-in classes and the boxed calls the handles below are made of.
class AndroidBridge {
public:
    // The engine's player class: its static field holds the current activity, whose instance
    // field holds the player object.
    static constexpr const char* kPlayerClass = "engine.android.GamePlayer";
    static constexpr const char* kActivityClass = "engine.android.GameActivity";
    static constexpr const char* kCurrentActivityField = "currentActivity";
    static constexpr const char* kActivityPlayerField = "mGamePlayer";
    // The device code the "android.os.Build" stand-in reports until SetStatic changes it.
    static constexpr const char* kDesktopDevice = "desktop";

    // Defines a class through `define` and publishes it, replacing one of the same name.
    static void RegisterClass(const std::string& name, const std::function<void(JavaClass&)>& define);
    static void UnregisterClass(const std::string& name);
    static std::shared_ptr<const JavaClass> FindClass(const std::string& name);
    // Drops every registration and installs fresh stand-ins.
    static void ResetToDefaults();

    static JavaValue CallStatic(const std::string& className, const std::string& method, const JavaArgs& args);
    static JavaValue GetStatic(const std::string& className, const std::string& field);
    static bool SetStatic(const std::string& className, const std::string& field, JavaValue value);
    // A new object of the class; null (logged) for an unknown class or a constructor that
    // takes no arguments being given some.
    static std::shared_ptr<JavaObject> New(const std::string& className, const JavaArgs& args);
    static JavaValue Call(const std::shared_ptr<JavaObject>& self, const std::string& method, const JavaArgs& args);
    // Key/value pairs of a "java.util.HashMap" stand-in, in insertion order.
    static std::vector<std::pair<JavaValue, JavaValue>> MapEntries(const std::shared_ptr<JavaObject>& map);
};

// A handle to a Java object (or, for AndroidJavaClass, to a class).
class AndroidJavaObject {
public:
    AndroidJavaObject() = default;
    // Builds a new object of the class with the given constructor arguments.
    template <class... A>
    explicit AndroidJavaObject(const std::string& className, A&&... args)
        : mClassName(className), mObject(AndroidBridge::New(className, {JavaValue(std::forward<A>(args))...})) {}
    explicit AndroidJavaObject(std::shared_ptr<JavaObject> object);

    template <class R = void, class... A>
    R Call(const std::string& method, A&&... args) const {
        return Unbox<R>(AndroidBridge::Call(mObject, method, {JavaValue(std::forward<A>(args))...}), method);
    }
    template <class R = void, class... A>
    R CallStatic(const std::string& method, A&&... args) const {
        return Unbox<R>(AndroidBridge::CallStatic(mClassName, method, {JavaValue(std::forward<A>(args))...}), method);
    }
    template <class T>
    T Get(const std::string& field) const { return Unbox<T>(GetBoxed(field), field); }
    void Set(const std::string& field, JavaValue value) const;
    template <class T>
    T GetStatic(const std::string& field) const { return Unbox<T>(AndroidBridge::GetStatic(mClassName, field), field); }
    void SetStatic(const std::string& field, JavaValue value) const { AndroidBridge::SetStatic(mClassName, field, std::move(value)); }

    const std::string& className() const { return mClassName; }
    const std::shared_ptr<JavaObject>& GetRawObject() const { return mObject; }
    bool isNull() const { return mObject == nullptr; }
    // Releases the object; the handle reads as null afterwards.
    void Dispose() { mObject.reset(); }

protected:
    std::string mClassName;
    std::shared_ptr<JavaObject> mObject;

private:
    JavaValue GetBoxed(const std::string& field) const;
    template <class R>
    R Unbox(const JavaValue& v, const std::string& member) const {
        if constexpr (!std::is_void_v<R>) return v.As<R>(mClassName + "." + member);
    }
};

// A handle to a Java class, for its static methods and fields.
class AndroidJavaClass : public AndroidJavaObject {
public:
    explicit AndroidJavaClass(std::string className);
};

extern template bool JavaValue::TryAs<bool>(bool&) const;
extern template bool JavaValue::TryAs<int32_t>(int32_t&) const;
extern template bool JavaValue::TryAs<int64_t>(int64_t&) const;
extern template bool JavaValue::TryAs<float>(float&) const;
extern template bool JavaValue::TryAs<double>(double&) const;
extern template bool JavaValue::TryAs<std::string>(std::string&) const;
extern template bool JavaValue::TryAs<std::vector<int32_t>>(std::vector<int32_t>&) const;
extern template bool JavaValue::TryAs<std::shared_ptr<JavaObject>>(std::shared_ptr<JavaObject>&) const;
extern template bool JavaValue::TryAs<std::shared_ptr<AndroidJavaProxy>>(std::shared_ptr<AndroidJavaProxy>&) const;
extern template bool JavaValue::TryAs<AndroidJavaObject>(AndroidJavaObject&) const;

}  // namespace engine
