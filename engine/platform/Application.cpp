/*
 * Application and Screen hold no state here: their methods fetch the current engine and read or
 * write the state structs it returns, so a setter only stores a number and Quit only files a
 * request with the engine.
 */
#include "engine/platform/Application.h"

#include "engine/core/Engine.h"

namespace engine {

static ApplicationState& A() { return Engine::Current().application(); }
static ScreenState& S() { return Engine::Current().screen(); }

const std::string& Application::version() { return A().version; }
RuntimePlatform Application::platform() { return A().platform; }
const std::string& Application::streamingAssetsPath() { return A().streamingAssetsPath; }
const std::string& Application::persistentDataPath() { return A().persistentDataPath; }
int Application::targetFrameRate() { return A().targetFrameRate; }
void Application::set_targetFrameRate(int fps) { A().targetFrameRate = fps; }
void Application::Quit() { Engine::Current().RequestQuit(); }

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return S().dpi; }
int Screen::sleepTimeout() { return S().sleepTimeout; }
void Screen::set_sleepTimeout(int v) { S().sleepTimeout = v; }
// Both numbers are stored as given, so width() and height() return exactly what was last passed.
void Screen::SetSize(int w, int h) {
    S().width = w;
    S().height = h;
}

}  // namespace engine
