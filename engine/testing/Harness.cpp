/*
 * Builds a headless engine on temporary folders for a test. The data folder exists before the
 * engine is created, and a content folder is made only when none was given. Fixtures go into the
 * content folder through WriteContent before LoadScene reads them.
 */
#include "engine/testing/Harness.h"

#include <atomic>
#include <fstream>
#include <random>

#include <unistd.h>

#include "engine/core/SceneManager.h"

namespace engine::testing {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        mPath = base / ("zorby-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" +
                        std::to_string(rd() % 100000));
        std::error_code ec;
        // True only for a newly created folder, so a name already taken leads to another try with
        // the next counter value.
        if (std::filesystem::create_directories(mPath, ec)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports failed deletions in ec instead of throwing from a
    // destructor.
    std::filesystem::remove_all(mPath, ec);
}

static EngineSettings MakeSettings(const std::filesystem::path& content, const std::filesystem::path& data,
                                   uint32_t seed) {
    EngineSettings s;
    s.contentDir = content;
    s.persistentDir = data;
    s.seed = seed;
    s.headless = true;
    return s;
}

TestEngine::TestEngine(std::filesystem::path contentDir, uint32_t seed) {
    if (contentDir.empty()) {
        mOwnContent = std::make_unique<TempDir>();
        contentDir = mOwnContent->path();
    }
    mContent = contentDir;
    mEngine = std::make_unique<Engine>(MakeSettings(mContent, mData.path(), seed));
}

TestEngine::TestEngine(EngineSettings settings) {
    // The plain name "content" counts as not set and is replaced by an empty temporary folder, as
    // an empty path is.
    if (settings.contentDir.empty() || settings.contentDir == "content") {
        mOwnContent = std::make_unique<TempDir>();
        settings.contentDir = mOwnContent->path();
    }
    if (settings.persistentDir.empty()) settings.persistentDir = mData.path();
    // Has to be copied before settings is moved into the engine.
    mContent = settings.contentDir;
    mEngine = std::make_unique<Engine>(std::move(settings));
}

// The engine goes first, while its folders and the log capture still exist.
TestEngine::~TestEngine() { mEngine.reset(); }

Scene& TestEngine::LoadScene(const std::string& name) {
    mEngine->scenes().LoadScene(name);
    // The requested scene becomes active during this frame; the returned reference is to the
    // active scene.
    mEngine->Step();
    return mEngine->scenes().activeScene();
}

void TestEngine::WriteContent(const std::string& relativePath, const std::string& text) {
    auto file = mContent / relativePath;
    std::filesystem::create_directories(file.parent_path());
    // Replaces an existing file. The temporary stream closes at the end of the statement, so the
    // text is written out before the next call.
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace engine::testing
