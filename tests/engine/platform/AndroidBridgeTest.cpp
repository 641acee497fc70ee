#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/AndroidBridge.h"
#include "engine/testing/Harness.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"

using namespace engine;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// The engine gives each test a log capture, and its teardown puts the stand-ins back.
class AndroidBridgeTest : public ::testing::Test {
protected:
    engine::testing::TestEngine t;
};

// Records the calls of the Java side, from whichever thread they come.
class RecordingProxy : public AndroidJavaProxy {
public:
    RecordingProxy() : AndroidJavaProxy("com.test.ICallbacks") {}
    JavaValue Invoke(const std::string& method, const JavaArgs& args) override {
        // Thrown before the lock is taken and before anything is recorded, so a failed call never
        // adds to `calls`.
        if (method == "explode") throw std::runtime_error("handler fault");
        std::lock_guard lock(mutex);
        calls.push_back(method + args.Signature());
        // The reply is the number of calls so far, 1 for the first, read while the lock is still
        // held. It is never null, which the thread test needs to count its replies.
        return static_cast<int32_t>(calls.size());
    }
    // Guards `calls` while several threads invoke the proxy. A test may read `calls` without it
    // only after joining those threads.
    std::mutex mutex;
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(AndroidBridgeTest, StaticCallPassesBoxedArgumentsInOrder) {
    JavaArgs seen;
    AndroidBridge::RegisterClass("com.test.Invoker", [&](JavaClass& c) {
        c.StaticMethod("init", [&](const JavaArgs& a) {
            // Kept beyond the call so that each argument can be checked once CallStatic has
            // returned.
            seen = a;
            return JavaValue("ok");
        });
        c.StaticMethod("count", [](const JavaArgs&) { return JavaValue(7); });
    });
    AndroidJavaObject map("java.util.HashMap");
    auto proxy = std::make_shared<RecordingProxy>();
    AndroidJavaClass invoker("com.test.Invoker");
    // The shifted value needs more than 32 bits, so a long narrowed on its way would fail its
    // check below. 1.5 and 2.25 are exact in binary, which lets the floating-point checks use
    // plain equality.
    std::string reply = invoker.CallStatic<std::string>("init", nullptr, true, 3, int64_t{1} << 40, 1.5f, 2.25, "text",
                                                        std::vector<int32_t>{1, 3}, map, proxy);
    EXPECT_EQ(reply, "ok");
    EXPECT_EQ(seen.Signature(),
              "(null, boolean, int, long, float, double, java.lang.String, int[], java.util.HashMap, "
              "proxy of com.test.ICallbacks)");
    EXPECT_TRUE(seen[0].isNull());
    EXPECT_TRUE(seen[1].As<bool>());
    EXPECT_EQ(seen[2].As<int32_t>(), 3);
    EXPECT_EQ(seen[3].As<int64_t>(), int64_t{1} << 40);
    EXPECT_EQ(seen[4].As<float>(), 1.5f);
    EXPECT_EQ(seen[5].As<double>(), 2.25);
    EXPECT_EQ(seen[6].As<std::string>(), "text");
    EXPECT_THAT(seen[7].As<std::vector<int32_t>>(), ElementsAre(1, 3));
    // Compares pointers: the handler must receive the very object the caller holds, not another
    // with equal content.
    EXPECT_EQ(seen[8].As<std::shared_ptr<JavaObject>>(), map.GetRawObject());
    EXPECT_EQ(seen[9].As<std::shared_ptr<AndroidJavaProxy>>(), proxy);
    EXPECT_TRUE(seen[10].isNull());  // past the end

    // Results widen as Java's primitives do; a result of another kind is logged and defaulted.
    EXPECT_EQ(invoker.CallStatic<double>("count"), 7.0);
    EXPECT_EQ(invoker.CallStatic<int64_t>("count"), 7);
    EXPECT_EQ(invoker.CallStatic<int32_t>("init"), 0);
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "com.test.Invoker.init gave java.lang.String, not int"));
    // Widening stops at numbers: 7 does not become true but counts as a result of the wrong kind
    // and gives the default.
    EXPECT_EQ(invoker.CallStatic<bool>("count"), false);
    // One error for the text read as an int and one for the int read as a bool; the widenings to
    // double and long log nothing.
    EXPECT_EQ(t.log().Count(LogLevel::Error), 2);
}

TEST_F(AndroidBridgeTest, StaticFieldsReadWriteAndResetWithTheEngine) {
    AndroidJavaClass build("android.os.Build");
    EXPECT_EQ(build.GetStatic<std::string>("DEVICE"), AndroidBridge::kDesktopDevice);
    {
        // A second engine inside the fixture's own. Its destructor at the closing brace does the
        // reset, so the result can be checked while `t` still captures the log.
        engine::testing::TestEngine run;
        build.SetStatic("DEVICE", "FIJI");
        EXPECT_EQ(build.GetStatic<std::string>("DEVICE"), "FIJI");
        AndroidBridge::RegisterClass("com.test.Gone", [](JavaClass& c) { c.StaticField("n", 1); });
    }
    // The engine went, and with it whatever the run changed or added.
    EXPECT_EQ(build.GetStatic<std::string>("DEVICE"), AndroidBridge::kDesktopDevice);
    EXPECT_EQ(AndroidBridge::FindClass("com.test.Gone"), nullptr);

    EXPECT_FALSE(AndroidBridge::SetStatic("android.os.Build", "NOPE", 1));  // fields are not made up
    EXPECT_TRUE(AndroidBridge::GetStatic("android.os.Build", "NOPE").isNull());
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "android.os.Build has no static field 'NOPE'"));
}

TEST_F(AndroidBridgeTest, HashMapRoundTrip) {
    AndroidJavaObject map("java.util.HashMap");
    ASSERT_FALSE(map.isNull());
    auto put = [&](const std::string& k, const std::string& v) {
        return map.Call<AndroidJavaObject>("put", AndroidJavaObject("java.lang.String", k),
                                           AndroidJavaObject("java.lang.String", v));
    };
    EXPECT_TRUE(put("Level", "00012").isNull());
    EXPECT_TRUE(put("groupID", "12").isNull());
    // A second put under the same key hands back the value it replaced and adds no entry, so the
    // size stays at 2.
    AndroidJavaObject previous = put("Level", "00013");
    EXPECT_EQ(previous.Call<std::string>("toString"), "00012");
    EXPECT_EQ(map.Call<int32_t>("size"), 2);
    // Keys match by their text, as Java's String.equals does, whether boxed as objects or not.
    EXPECT_EQ(map.Call<std::string>("get", AndroidJavaObject("java.lang.String", "Level")), "00013");
    EXPECT_EQ(map.Call<std::string>("get", "groupID"), "12");
    EXPECT_TRUE(map.Call<AndroidJavaObject>("get", "absent").isNull());

    // "Level" comes first both by insertion and by byte order of the keys, so these checks hold
    // under either ordering.
    auto entries = AndroidBridge::MapEntries(map.GetRawObject());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].first.As<std::string>(), "Level");
    EXPECT_EQ(entries[0].second.As<std::string>(), "00013");
    EXPECT_EQ(entries[1].first.As<std::string>(), "groupID");
    // Asking for an absent key gives null without an error, unlike calling a method the class
    // lacks.
    EXPECT_EQ(t.log().Count(LogLevel::Error), 0);
}

TEST_F(AndroidBridgeTest, ActivityAndPlayerObjectThroughReflection) {
    AndroidJavaClass player(AndroidBridge::kPlayerClass);
    auto activity = player.GetStatic<AndroidJavaObject>(AndroidBridge::kCurrentActivityField);
    ASSERT_FALSE(activity.isNull());
    EXPECT_EQ(activity.className(), AndroidBridge::kActivityClass);
    AndroidJavaClass reflection("com.pelora.toolkit.Reflection");
    auto playerObject = reflection.CallStatic<AndroidJavaObject>("getFieldValue", activity,
                                                                 AndroidBridge::kActivityPlayerField);
    ASSERT_FALSE(playerObject.isNull());
    EXPECT_EQ(playerObject.className(), AndroidBridge::kPlayerClass);
    // Reading the field directly and through the reflection helper must lead to one and the same
    // object.
    EXPECT_EQ(activity.Get<AndroidJavaObject>(AndroidBridge::kActivityPlayerField).GetRawObject(),
              playerObject.GetRawObject());
    // Empties this handle alone: `playerObject`, which was read through it, is still used below.
    activity.Dispose();
    EXPECT_TRUE(activity.isNull());

    EXPECT_TRUE(reflection.CallStatic<AndroidJavaObject>("getFieldValue", playerObject, "mMissing").isNull());
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "has no field 'mMissing'"));
}

TEST_F(AndroidBridgeTest, ProxyAnswersCallsFromOtherThreads) {
    std::shared_ptr<AndroidJavaProxy> handed;
    AndroidBridge::RegisterClass("com.test.Sdk", [&](JavaClass& c) {
        c.StaticMethod("init", [&](const JavaArgs& a) {
            // Holding the shared pointer lets the Java side call back after `init` has returned.
            handed = a[0].As<std::shared_ptr<AndroidJavaProxy>>();
            return JavaValue();
        });
    });
    auto proxy = std::make_shared<RecordingProxy>();
    AndroidJavaClass("com.test.Sdk").CallStatic("init", proxy);
    ASSERT_EQ(handed, proxy);
    EXPECT_EQ(handed->javaInterface(), "com.test.ICallbacks");

    std::vector<std::thread> threads;
    std::atomic<int> replies{0};
    // Four threads make 50 answered calls each, 200 in all, and then one failing call each, which
    // accounts for the four errors expected below.
    for (int n = 0; n < 4; ++n)
        threads.emplace_back([&, n] {
            for (int i = 0; i < 50; ++i)
                if (!handed->InvokeFromJava("triggerAdLoaded", {"net" + std::to_string(n), i}).isNull()) ++replies;
            handed->InvokeFromJava("explode", {});  // logged on that thread, not fatal
        });
    // Must come before the checks, which read `proxy->calls` without its mutex.
    for (auto& th : threads) th.join();
    EXPECT_EQ(replies.load(), 200);
    EXPECT_EQ(proxy->calls.size(), 200u);
    // The signature holds types and not values, so the first record reads the same whichever
    // thread got in first.
    EXPECT_EQ(proxy->calls.front(), "triggerAdLoaded(java.lang.String, int)");
    EXPECT_EQ(t.log().Count(LogLevel::Error), 4);
    EXPECT_TRUE(t.log().Contains("proxy of com.test.ICallbacks failed in 'explode': handler fault"));

    // A plain proxy answers through handlers, and names a method it lacks.
    auto plain = std::make_shared<AndroidJavaProxy>("com.test.IPlain");
    plain->On("ping", [](const JavaArgs& a) { return JavaValue(a[0].As<int32_t>() + 1); });
    EXPECT_EQ(plain->InvokeFromJava("ping", {41}).As<int32_t>(), 42);
    EXPECT_TRUE(plain->InvokeFromJava("pong", {}).isNull());
    EXPECT_TRUE(t.log().Contains("proxy of com.test.IPlain has no method 'pong'"));
}

TEST_F(AndroidBridgeTest, SharedObjectsAndRegistryUnderConcurrentUse) {
    AndroidJavaObject map("java.util.HashMap");
    std::atomic<bool> stop{false};
    // Re-registering a class while others call it must neither crash nor lose a call.
    std::thread registrar([&] {
        // Runs until the callers are done, but for 1000 rounds at most.
        for (int i = 0; !stop && i < 1000; ++i)
            AndroidBridge::RegisterClass("com.test.Counter", [i](JavaClass& c) {
                c.StaticMethod("one", [](const JavaArgs&) { return JavaValue(1); });
                c.StaticField("generation", i);
            });
    });
    // Done on this thread before any caller starts, so the class exists even if the registrar has
    // not yet run. Both registrations answer 1, so the sum does not depend on which one a call
    // meets.
    AndroidBridge::RegisterClass("com.test.Counter", [](JavaClass& c) {
        c.StaticMethod("one", [](const JavaArgs&) { return JavaValue(1); });
    });
    std::atomic<int> sum{0};
    std::vector<std::thread> callers;
    for (int n = 0; n < 4; ++n)
        callers.emplace_back([&, n] {
            for (int i = 0; i < 250; ++i) {
                sum += AndroidJavaClass("com.test.Counter").CallStatic<int32_t>("one");
                // Each thread has its own range of keys, k0 to k249 for the first and k3000 to
                // k3249 for the last. No put replaces another, and a lost one would leave the size
                // below 4 * 250 = 1000.
                map.Call("put", "k" + std::to_string(n * 1000 + i), i);
            }
        });
    for (auto& th : callers) th.join();
    // Set only after the callers have finished, so that registrations can overlap their calls to
    // the end.
    stop = true;
    registrar.join();
    EXPECT_EQ(sum.load(), 1000);
    EXPECT_EQ(map.Call<int32_t>("size"), 1000);
}

TEST_F(AndroidBridgeTest, UnknownNamesAreLoggedAndReadAsNull) {
    AndroidJavaObject map("java.util.HashMap");
    struct Case {
        std::function<bool()> call;  // true when the result reads as null
        std::string logged;
    };
    // Each expected message carries the argument types of the failed call, so {"x"} appears as
    // (java.lang.String) and an empty list as (). Some cases capture `map` by reference and must
    // run while it lives.
    const Case cases[] = {
        {[] { return AndroidBridge::CallStatic("com.nowhere.Missing", "init", {1}).isNull(); },
         "no class 'com.nowhere.Missing' (static call init(int))"},
        {[] { return AndroidBridge::CallStatic("android.os.Build", "reboot", {}).isNull(); },
         "android.os.Build has no static method 'reboot' ()"},
        {[&] { return AndroidBridge::Call(map.GetRawObject(), "clearAll", {"x"}).isNull(); },
         "java.util.HashMap has no method 'clearAll' (java.lang.String)"},
        {[] { return AndroidJavaObject("com.nowhere.Thing").isNull(); }, "no class 'com.nowhere.Thing' (new ())"},
        {[] { return AndroidJavaObject("java.lang.String", 5).isNull(); },
         "java.lang.String has no constructor taking (int)"},
        {[] { return AndroidJavaClass("android.os.Build").Call<AndroidJavaObject>("toString").isNull(); },
         "'toString' called on a null object"},
        {[&] { return map.Call<AndroidJavaObject>("put", "only one").isNull(); }, "java.util.HashMap.put does not take (java.lang.String)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        // Without this, a message left by an earlier case could satisfy the check.
        t.log().Clear();
        EXPECT_TRUE(c.call());
        EXPECT_TRUE(t.log().Contains(LogLevel::Error, c.logged));
    }
}

TEST_F(AndroidBridgeTest, StandInFailureReachesTheCaller) {
    AndroidBridge::RegisterClass("com.test.Fragile", [](JavaClass& c) {
        // The return type has to be spelled out: a body that only throws would otherwise be
        // deduced as void.
        c.StaticMethod("init", [](const JavaArgs&) -> JavaValue { throw std::runtime_error("no activity"); });
    });
    try {
        AndroidJavaClass("com.test.Fragile").CallStatic("init");
        ADD_FAILURE() << "the stand-in's failure was swallowed";
    } catch (const AndroidJavaException& e) {
        // The message names class and method before the original text. A proxy's failure is logged
        // instead, as the thread test shows.
        EXPECT_THAT(e.what(), HasSubstr("com.test.Fragile.init: no activity"));
    }
}
