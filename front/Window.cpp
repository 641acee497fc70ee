/*
 * Opens an SDL window with an OpenGL 3.3 core context, turns SDL events into pointer changes,
 * swaps buffers and writes screenshots. Open must succeed before Poll or Swap is called. The
 * drawable size it stores is what Poll uses to scale mouse and touch positions, and Poll refreshes
 * it on a resize.
 */
#include "front/Window.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>

#include "engine/core/Log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace front {

// Also cleans up after an Open that failed halfway, since each handle is tested. The context goes
// before the window it was made for.
Window::~Window() {
    if (mContext) SDL_GL_DeleteContext(mContext);
    if (mWindow) SDL_DestroyWindow(mWindow);
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::Open(int width, int height, const std::string& title, bool hidden) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        engine::Log::Error("no window: SDL video did not start: {}", SDL_GetError());
        return false;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (hidden) flags |= SDL_WINDOW_HIDDEN;
    mWindow = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!mWindow) {
        engine::Log::Error("no window: {}", SDL_GetError());
        return false;
    }
    mContext = SDL_GL_CreateContext(mWindow);
    if (!mContext) {
        engine::Log::Error("no OpenGL 3.3 context: {}", SDL_GetError());
        return false;
    }
    // Makes GLEW load every entry point it can find; in a core profile it may otherwise leave some
    // null.
    glewExperimental = GL_TRUE;
    GLenum err = glewInit();
    // GLEW may report a missing GLX on Wayland/EGL although the core functions loaded.
    if (err != GLEW_OK && !glCreateShader) {
        engine::Log::Error("OpenGL functions did not load: {}", reinterpret_cast<const char*>(glewGetErrorString(err)));
        return false;
    }
    // glewInit can leave an error behind in a core context. The queue is emptied so that a later
    // check does not blame its own call.
    while (glGetError() != GL_NO_ERROR) {
    }
    SDL_GL_SetSwapInterval(1);
    // On high-DPI screens the drawable has more pixels than the requested window size, so it is
    // asked for here.
    SDL_GL_GetDrawableSize(mWindow, &mWidth, &mHeight);
    engine::Log::Info("window {}x{}, OpenGL {}", mWidth, mHeight, reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return true;
}

void Window::Poll(std::vector<PointerEvent>& pointers, bool& quit) {
    SDL_Event e;
    int winW = 1, winH = 1;
    SDL_GetWindowSize(mWindow, &winW, &winH);
    // Mouse events come in window units with y down, and are scaled to drawable pixels and
    // flipped. An 800x600 window with a 1600x1200 drawable has scale 2, so a click at 100, 50 is
    // reported at 200, 1100. The max avoids dividing by zero.
    float sx = static_cast<float>(mWidth) / std::max(1, winW), sy = static_cast<float>(mHeight) / std::max(1, winH);
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // Set but never cleared here, so the caller must start it at false.
                quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    // Both sizes are read again at once, so events later in the same drain use the
                    // new scale.
                    SDL_GL_GetDrawableSize(mWindow, &mWidth, &mHeight);
                    SDL_GetWindowSize(mWindow, &winW, &winH);
                    sx = static_cast<float>(mWidth) / std::max(1, winW);
                    sy = static_cast<float>(mHeight) / std::max(1, winH);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL also makes mouse events out of touches; they are skipped because the finger
                // cases report the same touch.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                mMouseDown = e.type == SDL_MOUSEBUTTONDOWN;
                pointers.push_back({0, mMouseDown, e.button.x * sx, mHeight - e.button.y * sy});
                break;
            case SDL_MOUSEMOTION:
                // Moves count only while the left button is held, so hovering reports nothing.
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mMouseDown) break;
                pointers.push_back({0, true, e.motion.x * sx, mHeight - e.motion.y * sy});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                // Non-negative touch ids map to 1 to 9, clear of the mouse's 0: id 12 becomes 4.
                // Touch positions run from 0 to 1, so they are multiplied by the drawable size
                // directly.
                pointers.push_back({1 + static_cast<int>(e.tfinger.fingerId % 9), e.type != SDL_FINGERUP,
                                    e.tfinger.x * mWidth, mHeight - e.tfinger.y * mHeight});
                break;
            default:
                break;
        }
    }
}

void Window::Swap() { SDL_GL_SwapWindow(mWindow); }

bool WritePng(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height) {
    // The cast comes before the multiplication, so the size is computed in size_t and not in int.
    // Rows must be packed at width * 4 bytes.
    if (rgba.size() < static_cast<size_t>(width) * height * 4 ||
        !stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        engine::Log::Error("screenshot not written to {}", path);
        return false;
    }
    return true;
}

}  // namespace front
