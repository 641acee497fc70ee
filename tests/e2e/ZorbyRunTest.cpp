// Runs the built zorby as a person or CI would and checks what comes out.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/SaveFile.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Texture2D.h"
#include "game/save/SaveManager.h"
#include "gtest/gtest.h"
#include "nlohmann/json.hpp"

namespace {

struct Result {
    int code = -1;
    std::string out;
};

// Runs a shell command; stdout is kept, stderr goes to a file beside it for failures.
Result Shell(const std::string& command) {
    Result r;
    FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

nlohmann::json LastJsonLine(const std::string& out) {
    std::istringstream in(out);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return nlohmann::json::parse(last, nullptr, false);
}

std::string Zorby(const engine::testing::TempDir& data) {
    return std::string(ZORBY_EXE) + " --data-dir " + data.path().string();
}

std::vector<std::string> Lines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// The log's error lines: a clean run has none.
std::vector<std::string> LoggedErrors(const engine::testing::TempDir& data) {
    std::vector<std::string> errors;
    std::ifstream log(data.path() / "zorby.log");
    for (std::string line; std::getline(log, line);)
        if (line.find("[error]") != std::string::npos) errors.push_back(line);
    return errors;
}

// The player's progress as the run left it in the data folder.
brisko::PlayerConfig SavedPlayer(const engine::testing::TempDir& data) {
    engine::SaveFile f(data.path() / brisko::SaveManager::kFileName);
    f.Load();
    return f.Read<brisko::PlayerConfig>(brisko::SaveManager::kPlayerKey, brisko::PlayerConfig{});
}

}  // namespace

TEST(Zorby, VersionAndHeadlessSummary) {
    Result v = Shell(std::string(ZORBY_EXE) + " --version");
    EXPECT_EQ(v.code, 0);
    EXPECT_EQ(v.out.rfind("zorby ", 0), 0u) << v.out;

    engine::testing::TempDir data;
    Result r = Shell(Zorby(data) + " --headless --frames 120 --summary");
    ASSERT_EQ(r.code, 0) << r.out;
    nlohmann::json s = LastJsonLine(r.out);
    ASSERT_TRUE(s.is_object()) << r.out;
    EXPECT_EQ(s["frames"], 120);
    EXPECT_EQ(s["seed"], 1);
    // A fresh data folder boots through the splash into the level scene of level 1.
    EXPECT_EQ(s["scene"], "Battle");
    EXPECT_EQ(s["curLevelID"], 0);
    EXPECT_EQ(s["gold"], 1000);
    // The content loads cleanly: every component, field, material, clip and sprite; the
    // splash reports its progress.
    std::ifstream log(data.path() / "zorby.log");
    std::string line;
    bool progress = false;
    while (std::getline(log, line)) {
        EXPECT_EQ(line.find("[error]"), std::string::npos) << line;
        progress |= line.find("splash 100%") != std::string::npos;
    }
    EXPECT_TRUE(progress);
}

TEST(Zorby, ABrokenTableFileKeepsTheSplashAndStillEndsCleanly) {
    engine::testing::TempDir dir;
    auto content = dir.path() / "content";
    std::filesystem::copy(std::filesystem::path(ZORBY_CONTENT), content, std::filesystem::copy_options::recursive);
    {
        std::fstream f(content / "TableData.bin", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-1, std::ios::end);
        f.put('\x5a');  // the digest no longer matches the body
    }
    Result r = Shell(Zorby(dir) + " --content " + content.string() + " --headless --seconds 2 --summary");
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(LastJsonLine(r.out)["scene"], "Splash");
    std::ifstream log(dir.path() / "zorby.log");
    std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(text.find("combine file crack!"), std::string::npos);
}

TEST(Zorby, ARecordedRunReplaysToTheSameState) {
    engine::testing::TempDir dir;
    // Three taps on the sample scene, as a recording would hold them.
    auto script = dir.path() / "taps.jsonl";
    {
        std::ofstream f(script);
        f << R"({"zorby": "test", "seed": 7})" << "\n";
        for (int frame : {20, 50, 80}) {
            f << nlohmann::json{{"frame", frame}, {"kind", "down"}, {"finger", 0}, {"x", 200}, {"y", 400}}.dump() << "\n";
            f << nlohmann::json{{"frame", frame + 3}, {"kind", "up"}, {"finger", 0}, {"x", 200}, {"y", 400}}.dump() << "\n";
        }
    }
    auto recording = dir.path() / "run.rec";
    Result first = Shell(Zorby(dir) + " --scene Sample --headless --frames 150 --summary --replay " + script.string() + " --record " +
                       recording.string());
    ASSERT_EQ(first.code, 0);
    Result replayed = Shell(Zorby(dir) + " --scene Sample --headless --frames 150 --summary --replay " + recording.string());
    Result untouched = Shell(Zorby(dir) + " --scene Sample --headless --frames 150 --summary --seed 7");
    ASSERT_EQ(replayed.code, 0);
    nlohmann::json a = LastJsonLine(first.out), b = LastJsonLine(replayed.out), c = LastJsonLine(untouched.out);
    EXPECT_EQ(b["seed"], 7);  // the recording's seed is used
    EXPECT_EQ(a["stateHash"], b["stateHash"]);
    EXPECT_NE(a["stateHash"], c["stateHash"]);  // the taps changed the state
    // The recording holds every consumed event with its frame.
    std::ifstream rec(recording);
    std::string line;
    int events = 0;
    while (std::getline(rec, line)) events += line.find("\"kind\"") != std::string::npos;
    EXPECT_EQ(events, 6);
}

TEST(Zorby, ScreenshotShowsTheSampleScene) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    engine::testing::TempDir dir;
    auto png = dir.path() / "shot.png";
    // Leak checks (in sanitizer builds) are off for this run only: the system's GL, X and D-Bus
    // libraries leak at exit from modules they unload themselves.
    Result r = Shell("ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1024x1024x24' " + Zorby(dir) + " --scene Sample --frames 60 --screenshot " +
                   png.string());
    if (r.code != 0 && !std::filesystem::exists(png)) GTEST_SKIP() << "no virtual display could start here";
    ASSERT_EQ(r.code, 0);
    std::ifstream in(png, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    engine::Texture2D shot;
    std::string error;
    ASSERT_TRUE(engine::DecodeImage(bytes, shot, error)) << error;
    ASSERT_EQ(shot.width, 450);
    ASSERT_EQ(shot.height, 800);
    auto near = [&](int x, int y, int r, int g, int b, int tol) {
        engine::Color32 p = shot.GetPixel(x, y);
        return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
    };
    auto at = [&](int x, int y) {
        engine::Color32 p = shot.GetPixel(x, y);
        return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
    };
    // Sky behind the scene: the camera's background colour, lightly fogged.
    EXPECT_TRUE(near(225, 150, 0x9F, 0xB8, 0xD9, 24)) << at(225, 150);
    // The crate: orange, lit (its faces differ in brightness).
    EXPECT_TRUE(near(225, 430, 0xD9, 0x89, 0x3B, 90)) << at(225, 430);
    // The counter panel: a yellow UI image near the bottom.
    EXPECT_TRUE(near(130, 710, 0xF2, 0xC9, 0x4C, 30)) << at(130, 710);
    // Its label: dark text pixels somewhere across the middle of the panel.
    int dark = 0;
    for (int x = 150; x < 300; ++x) dark += near(x, 712, 0x3A, 0x2A, 0x10, 60) ? 1 : 0;
    EXPECT_GT(dark, 5);
}

TEST(Zorby, TheBotPlaysThreeLevelsAndSaysEachOnOneLine) {
    const std::string args = " --headless --autoplay --levels 3 --seed 1";
    engine::testing::TempDir data;
    Result r = Shell(Zorby(data) + args);
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;

    // Each level begins where the one before left the player: the next level after a win,
    // the same one again after a loss, with the gold the payout left.
    int level = 1, wins = 0;
    int64_t gold = 1000;
    for (const std::string& line : lines) {
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(j.is_object()) << line;
        for (const char* key : {"level", "result", "attempts", "survivors", "placed", "bought", "merges", "goldBefore",
                                "goldAfter"})
            ASSERT_TRUE(j.contains(key)) << key << " in " << line;
        EXPECT_EQ(j["level"], level) << line;
        EXPECT_EQ(j["goldBefore"], gold) << line;
        ASSERT_TRUE(j["result"] == "win" || j["result"] == "lose") << line;
        EXPECT_GE(j["attempts"], 1) << line;
        EXPECT_GE(j["survivors"], 1) << "every level's run was finished: " << line;
        EXPECT_LE(j["bought"], j["placed"]) << line;
        EXPECT_GE(j["merges"], 0) << line;
        if (j["result"] == "win") {
            ++level;
            ++wins;
        }
        gold = j["goldAfter"];
    }
    // The save file holds what the last line says.
    const brisko::PlayerConfig saved = SavedPlayer(data);
    EXPECT_EQ(saved.curLevelID, wins);
    EXPECT_EQ(saved.gold, gold);
    EXPECT_TRUE(LoggedErrors(data).empty()) << LoggedErrors(data).front();

    // The same seed on another fresh folder plays the same levels the same way.
    engine::testing::TempDir again;
    Result second = Shell(Zorby(again) + args);
    ASSERT_EQ(second.code, 0);
    EXPECT_EQ(Lines(second.out), lines);
}

// The bot plays through the touch screen alone: its touches, recorded and fed back without
// the bot, play the same level to the same state.
TEST(Zorby, TheBotsRecordedTouchesReplayItsLevel) {
    engine::testing::TempDir played, replayed;
    const auto recording = played.path() / "bot.rec";
    Result bot = Shell(Zorby(played) + " --headless --autoplay --levels 1 --summary --record " + recording.string());
    ASSERT_EQ(bot.code, 0) << bot.out;
    const nlohmann::json a = LastJsonLine(bot.out);
    ASSERT_TRUE(a.is_object()) << bot.out;
    const int frames = a["frames"];
    Result replay = Shell(Zorby(replayed) + " --headless --summary --frames " + std::to_string(frames) + " --replay " +
                          recording.string());
    ASSERT_EQ(replay.code, 0);
    const nlohmann::json b = LastJsonLine(replay.out);
    EXPECT_EQ(b["stateHash"], a["stateHash"]);
    EXPECT_EQ(b["curLevelID"], a["curLevelID"]);
    EXPECT_EQ(b["gold"], a["gold"]);
    EXPECT_NE(a["gold"], 1000) << "the level was played to its payout";
}

TEST(Zorby, LevelsAreCountedOnlyForTheBot) {
    engine::testing::TempDir data;
    Result r = Shell(Zorby(data) + " --headless --levels 2");
    EXPECT_NE(r.code, 0) << "--levels without --autoplay is refused";
}
