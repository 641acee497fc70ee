#pragma once
// The SDL2 window with an OpenGL 3.3 context, and the pointer events it receives.
#include <string>
#include <vector>

struct SDL_Window;

namespace front {

// One pointer change in window pixels, origin bottom-left (the engine's screen convention).
struct PointerEvent {
    int finger = 0;
    bool down = false;  // false: released
    float x = 0, y = 0;
};

class Window {
public:
    ~Window();
    // False (logged) when SDL or the GL context cannot start.
    bool Open(int width, int height, const std::string& title, bool hidden = false);
    // Drains the event queue: pointer changes (mouse = finger 0, touches = finger 1+),
    // resize, and the close request.
    void Poll(std::vector<PointerEvent>& pointers, bool& quit);
    void Swap();
    int width() const { return mWidth; }
    int height() const { return mHeight; }

private:
    SDL_Window* mWindow = nullptr;
    void* mContext = nullptr;
    int mWidth = 0, mHeight = 0;
    bool mMouseDown = false;
};

// Writes RGBA rows (top row first) as a PNG; false (logged) on failure.
bool WritePng(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height);

}  // namespace front
