#pragma once
// Experiment (A/B) groups and the once-per-install signup with the event server.
//
// The group is drawn at the first start of each application version from the weighted table
// below and kept in the preferences; its feature switches are read through Has(). On the first
// start of an install the game also signs up with the event server, which answers with the
// install's attribution (campaign source).
//
// The event server is a setting, never compiled in: SetEventServer() for this run, else the
// preference "EVENT_SERVER", else none. Without one, signup is left for a later start.
#include <string>
#include <vector>

namespace brisko {

// One experiment group: its id, a readable name, its feature switches and its share of new
// installs in percent.
struct ContrastTestItem {
    int id = 0;
    std::string name;
    std::vector<int> metas;
    int percent = 0;
};

class ContrastTest {
public:
    // Feature switches a group can carry.
    static constexpr int OVERWRITE_TABLEDATA = 1;
    static constexpr int PLAY_AD = 2;
    // Preference keys: set to 1 when this start drew the group; the signup's attribution.
    static constexpr const char* kNewKey = "CONTRAST_NEW";
    static constexpr const char* kAttributionKey = "ATTRIBUTION";
    // Stored as the attribution while the server has not named one.
    static constexpr const char* kUnknownAttribution = "UNKNOW";
    // Preference key of the event server's base address ("https://host[:port]").
    static constexpr const char* kEventServerKey = "EVENT_SERVER";
    // This game's id at the event server.
    static constexpr int kGameId = 4;
    // Seconds between signups while the server does not accept one.
    static constexpr float kRetrySeconds = 5.0f;

    // The current group id, -1 before one is set.
    static inline int mTestGroupId = -1;
    // The current group's switches; empty before a group is set or for an unknown id.
    static inline std::vector<int> mMetas;
    // The groups, in draw order.
    static const std::vector<ContrastTestItem> mTestGroupItems;
    // Whether the current group carries OVERWRITE_TABLEDATA and PLAY_AD.
    static inline bool OverwriteTableData = false;
    static inline bool PlayAD = false;

    // Makes testGroupId the current group; for a known group opens the save store and starts
    // the install signup when it has not been started yet.
    explicit ContrastTest(int testGroupId);

    // The start-up step: keeps a valid stored group (clearing "CONTRAST_NEW") or draws and
    // stores a new one (setting "CONTRAST_NEW" to 1), then makes it current. Returns its id.
    static int AssignGroup();
    // Whether the table has a group with that id.
    static bool ValidateGroupId(int groupId);
    // A group drawn by the table's percentages from the engine's random stream.
    static int RandomGroupId();
    // Whether the current group carries the switch.
    static bool Has(int meta);
    // The preference key of the group id: the application version + "_contrast_test".
    static std::string CONTRAST_TEST_KEY();

    // Sends the signup with this advertising id and handles the answer: "OK|campaign" stores
    // the campaign, "OK" alone stores "UNKNOW", anything else stores "UNKNOW" and retries
    // after kRetrySeconds of game time. A failed request is only logged.
    static void SignupWithAttr(const std::string& adid);
    // The event server for this engine run; an empty text falls back to the preference.
    static void SetEventServer(std::string baseUrl);
    // The event server's base address without a trailing '/'; empty when none is set or the
    // setting is not a plain http(s) address (logged).
    static std::string EventServer();

private:
    static void OnSignupAnswer(const std::string& adid, const std::string& body);
    static void StoreAttribution(const std::string& attribution);
    static inline std::string sEventServer;
};

}  // namespace brisko
