/*
 * Splits data from access: two plain state structs carry the defaults, and two structs of static
 * functions are how callers reach the engine's copies of them.
 */
#pragma once
// Application facts (version, platform, folders, frame rate) and the screen.
#include <string>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android };

// Both constants are negative, so neither can be mistaken for a timeout of zero or more.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

struct ApplicationState {
    std::string version;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::string streamingAssetsPath;
    std::string persistentDataPath;
    int targetFrameRate = -1;
};

struct ScreenState {
    int width = 720;
    int height = 1280;
    float dpi = 160.0f;
    int sleepTimeout = SleepTimeout::SystemSetting;
};

struct Application {
    // The reference leads into the engine's own state, so copy the string if it must outlast a
    // change there.
    static const std::string& version();
    static RuntimePlatform platform();
    static const std::string& streamingAssetsPath();
    static const std::string& persistentDataPath();
    static int targetFrameRate();
    static void set_targetFrameRate(int fps);
    static constexpr bool isEditor = false;
    static constexpr bool isPlaying = true;
    static void Quit();
};

struct Screen {
    static int width();
    static int height();
    static float dpi();
    static int sleepTimeout();
    static void set_sleepTimeout(int v);
    // The front end reports window size changes here.
    static void SetSize(int w, int h);
};

}  // namespace engine
