#pragma once
// Headless harness for tests: a fresh engine with its own data folder, frame stepping,
// scene loading and a log capture.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine::testing {

// A folder under the system temp folder, removed with its contents.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return mPath; }

private:
    std::filesystem::path mPath;
};

class TestEngine {
public:
    // `contentDir` holds Resources/ and Scenes/; empty gives an empty content folder.
    explicit TestEngine(std::filesystem::path contentDir = {}, uint32_t seed = 1);
    explicit TestEngine(EngineSettings settings);
    ~TestEngine();

    Engine& engine() { return *mEngine; }
    LogCapture& log() { return mLog; }
    const std::filesystem::path& dataDir() const { return mData.path(); }
    const std::filesystem::path& contentDir() const { return mContent; }

    void Step(int frames = 1) { mEngine->RunFrames(frames); }
    void StepSeconds(float seconds) { mEngine->RunSeconds(seconds); }
    // Loads a scene synchronously and steps the frame that activates it.
    Scene& LoadScene(const std::string& name);
    // A new root object in the active scene with a T on it.
    template <class T>
    T* Spawn(const std::string& name = "Test") {
        return GameObject::Create(name)->AddComponent<T>();
    }
    // Writes a file under the content folder (for scene and resource fixtures).
    void WriteContent(const std::string& relativePath, const std::string& text);

private:
    TempDir mData;
    std::unique_ptr<TempDir> mOwnContent;
    std::filesystem::path mContent;
    LogCapture mLog;
    std::unique_ptr<Engine> mEngine;
};

}  // namespace engine::testing
