/*
 * Picks the experiment group for this install, publishes its switches in static members and starts
 * the install signup. AssignGroup reads or draws the group and then builds a ContrastTest purely
 * for its side effects, since the object has no data of its own. The constructor fills the
 * switches and, if the saved settings show no signup yet, requests the advertising id. That id
 * goes to SignupWithAttr, and OnSignupAnswer stores the attribution or schedules another try.
 */
#include "game/services/ContrastTest.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/AdvertisingId.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/WebUri.h"
#include "fmt/format.h"
#include "game/core/GameCoroutine.h"
#include "game/save/SaveManager.h"
#include "game/services/HttpClient.h"
#include "game/services/ServerUrl.h"

namespace brisko {

// Must keep at least one group, because RandomGroupId falls back on the last entry.
const std::vector<ContrastTestItem> ContrastTest::mTestGroupItems = {
    {12, "VERSION_12", {OVERWRITE_TABLEDATA, PLAY_AD}, 100},
};

namespace {

constexpr const char* kSignupPath = "/signup.php?adid={0}&andmd5={1}&taid={2}&gameid={3}";

// Each engine run (each test) starts without a group and without a server override.
[[maybe_unused]] const bool kResetHook = [] {
    // Registered while statics are initialised; the constant exists only to run this once. The
    // group state is static and would otherwise carry over into the next run.
    engine::Engine::AddResetHook([] {
        ContrastTest::mTestGroupId = -1;
        ContrastTest::mMetas.clear();
        ContrastTest::OverwriteTableData = false;
        ContrastTest::PlayAD = false;
        ContrastTest::SetEventServer({});
    });
    return true;
}();

// Returns a view into the caller's text, so that text must outlive the result.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

// An unknown id still becomes the current id, but with every switch off and no signup.
ContrastTest::ContrastTest(int testGroupId) {
    mTestGroupId = testGroupId;
    auto group = std::find_if(mTestGroupItems.begin(), mTestGroupItems.end(),
                              [&](const ContrastTestItem& item) { return item.id == testGroupId; });
    if (group == mTestGroupItems.end()) {
        engine::Log::Error("Unknow constrast test group id:{}", testGroupId);
        mMetas.clear();
        OverwriteTableData = PlayAD = false;
        return;
    }
    mMetas = group->metas;
    // Has searches mMetas, so the list must be assigned before the two switches are read.
    OverwriteTableData = Has(OVERWRITE_TABLEDATA);
    PlayAD = Has(PLAY_AD);

    SaveManager& save = SaveManager::Instance();
    // Init loads both records again even if they are already in memory, so unsaved changes to them
    // must not be pending at this point.
    save.Init();
    if (save.globalConfig.sendSignUp) return;
    if (EventServer().empty()) {
        // Not marked as sent, so a later start with a configured server still signs up.
        engine::Log::Warning("ContrastTest: no event server is set; the install signup waits for a later start");
        return;
    }
    // Saved before the request goes out, so the flag means a signup was started, not that it was
    // accepted. Retries live only in this session.
    save.globalConfig.sendSignUp = true;
    save.SaveGloableCfg();
    engine::AdvertisingId::RequestAsync(
        [](const std::string& adid, bool /*trackingEnabled*/, const std::string& /*error*/) { SignupWithAttr(adid); });
}

// A stored 12 is kept, while a stored id missing from the table is logged and replaced by a new
// draw. The key contains the application version, so a new version finds nothing stored and draws
// again.
int ContrastTest::AssignGroup() {
    const std::string key = CONTRAST_TEST_KEY();
    int g = engine::PlayerPrefs::GetInt(key, -1);
    if (g != -1 && ValidateGroupId(g)) {
        engine::PlayerPrefs::DeleteKey(kNewKey);
    } else {
        if (g != -1) engine::Log::Info("ContrastTest: stored group {} is no longer offered; drawing a new one", g);
        g = RandomGroupId();
        engine::PlayerPrefs::SetInt(key, g);
        engine::PlayerPrefs::SetInt(kNewKey, 1);
    }
    engine::PlayerPrefs::Save();
    [[maybe_unused]] ContrastTest current(g);
    return g;
}

bool ContrastTest::ValidateGroupId(int groupId) {
    return std::any_of(mTestGroupItems.begin(), mTestGroupItems.end(),
                       [&](const ContrastTestItem& item) { return item.id == groupId; });
}

// Takes each group's share off the draw until nothing is left: a draw of 40 less 100 gives -60, so
// group 12 is returned.
int ContrastTest::RandomGroupId() {
    int r = engine::Random::Range(0, 100);
    for (const ContrastTestItem& item : mTestGroupItems) {
        r -= item.percent;
        if (r <= 0) return item.id;
    }
    return mTestGroupItems.back().id;
}

bool ContrastTest::Has(int meta) { return std::find(mMetas.begin(), mMetas.end(), meta) != mMetas.end(); }

std::string ContrastTest::CONTRAST_TEST_KEY() { return engine::Application::version() + "_contrast_test"; }

void ContrastTest::SignupWithAttr(const std::string& adid) {
    // Looked up on every try, so a retry follows a changed setting and the retries stop once no
    // server is set.
    std::string server = EventServer();
    if (server.empty()) {
        engine::Log::Warning("ContrastTest: no event server is set; the install signup is not sent");
        return;
    }
    // Every value is percent-encoded: the id comes from the platform and must not be able to
    // add or change query fields.
    std::string url = server + fmt::format(kSignupPath, engine::EscapeUriComponent(adid), engine::EscapeUriComponent(""),
                                           engine::EscapeUriComponent("1"),
                                           engine::EscapeUriComponent(std::to_string(kGameId)));
    HttpClient::Instance()->Get(std::move(url), nullptr,
                                [adid](const std::string& body) { OnSignupAnswer(adid, body); });
}

// For "OK|north|7" the bar is at 2 and "north" is stored; anything after the second bar is
// ignored. Case and surrounding blanks do not matter in the "OK".
void ContrastTest::OnSignupAnswer(const std::string& adid, const std::string& body) {
    std::string_view answer = Trim(body);
    size_t bar = answer.find('|');
    // Without a bar, find gives npos and substr returns the whole answer, so a plain "OK" passes
    // too.
    std::string_view first = answer.substr(0, bar);
    if (!EqualsIgnoreCase(first, "OK")) {
        engine::Log::Warning("ContrastTest: the signup was not accepted; retrying in {} s", kRetrySeconds);
        GameCoroutine::DelayedCall([adid] { SignupWithAttr(adid); }, kRetrySeconds);
        StoreAttribution(kUnknownAttribution);
        return;
    }
    if (bar == std::string_view::npos) {
        StoreAttribution(kUnknownAttribution);
        return;
    }
    std::string_view rest = answer.substr(bar + 1);
    StoreAttribution(std::string(rest.substr(0, rest.find('|'))));
}

void ContrastTest::StoreAttribution(const std::string& attribution) {
    engine::PlayerPrefs::SetString(kAttributionKey, attribution);
    engine::PlayerPrefs::Save();
}

// Stores the text unchecked; EventServer checks it on each read.
void ContrastTest::SetEventServer(std::string baseUrl) { sEventServer = std::move(baseUrl); }

std::string ContrastTest::EventServer() {
    // An override that fails the check below turns signup off; the preference is not tried in its
    // place.
    std::string url = !sEventServer.empty() ? sEventServer : engine::PlayerPrefs::GetString(kEventServerKey);
    while (!url.empty() && url.back() == '/') url.pop_back();
    if (url.empty()) return {};
    if (!IsPlainBaseUrl(url)) {
        engine::Log::Error("ContrastTest: the event server setting is not a plain http(s) address; signup is off");
        return {};
    }
    return url;
}

}  // namespace brisko
