// The battle screen on the real Battle scene: price and its colour, the runner -> grid
// handover, the free-soldier count-up, buying through the buy button, the shop button and the
// fight button, and the grid-unlock steps.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameComponents.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/core/Utils.h"
#include "game/data/DataManager.h"
#include "game/battle/SoldierController.h"
#include "game/grid/BattleController.h"
#include "game/grid/MainBattleController.h"
#include "game/meta/BattleShowGoldController.h"
#include "game/meta/AlertTipsController.h"
#include "game/save/SaveManager.h"
#include "gtest/gtest.h"

using brisko::EventBus;
using engine::GameObject;
using engine::Vector3;
using namespace zorby;

namespace {

// The three prices differ, so the number on the button tells which row it was read from.
constexpr int kPrice = 100;        // every campaign stage but level 3
constexpr int kLevel3Price = 150;
constexpr int kRandomPrice = 777;  // first random-stage row

// Goes two levels up from the test fixtures' folder and from there into content.
std::filesystem::path RealContent() {
    return std::filesystem::path(ZORBY_TEST_FIXTURES).parent_path().parent_path() / "content";
}

// A copy of the game's scenes and resources, so fixture templates can be added beside them.
std::filesystem::path CopyContent(const engine::testing::TempDir& dir) {
    // The two folders go into the temporary directory, so a test can write next to them without
    // touching the real content.
    for (const char* sub : {"Scenes", "Resources"})
        std::filesystem::copy(RealContent() / sub, dir.path() / sub, std::filesystem::copy_options::recursive);
    return dir.path();
}

std::unique_ptr<brisko::TableData> Tables() {
    auto tables = std::make_unique<brisko::TableData>();
    brisko::KnightArmyDefine knight;
    knight.ID = 1;
    knight.ModelPrefab = "knight_infantry";
    knight.ArmyNum = 1;
    knight.ScaleNum = 1.0f;
    tables->KnightArmy = {knight};
    // Ids run from 1 to 80 and are stored in order, so level n is at index n - 1. Level 81 is the
    // first one without a row here.
    for (int id = 1; id <= 80; ++id) {
        brisko::BattleStageDefine s;
        s.ID = id;
        s.TakeOutCardCost = id == 3 ? kLevel3Price : kPrice;
        // One possible drop with one rate: whatever the draw, a bought soldier has id 1, and the
        // tests can name it.
        s.DropKnightIDs = {1};
        s.DropKnightRates = {1};
        tables->BattleStage.push_back(s);
    }
    brisko::RandomStageDefine first, second;
    first.ID = 1001;
    first.TakeOutCardCost = kRandomPrice;
    second.ID = 1002;
    // A price unlike the first row's, so reading the second random stage would be noticed.
    second.TakeOutCardCost = 1;
    tables->RandomStage = {first, second};
    tables->BuildIndexes();
    return tables;
}

// One SHOW_ARMY_INFO message as it was heard. A cell of -1 means that the soldier went to the
// camp.
struct ArmyInfo {
    int64_t soldierID;
    int cell;
};

// Tests prepare the record and the settings, call Open() to load the scene, then Handover() to
// reach the grid phase, and act through Click(). The recorders set up in Open() collect what the
// screen sends into armyInfos and heard. Values the scene reads while starting have to be in place
// before Open().
class MainBattleTest : public ::testing::Test {
protected:
    // Works because content is declared before t: the folder exists when the engine is built on
    // it, and it is removed after the engine is gone.
    MainBattleTest() : t(CopyContent(content)) {}

    void SetUp() override {
        EventBus::Reset();
        RegisterGameComponents();
        brisko::DataManager::Instance().csvData = Tables();
        // A save file in this test's own data folder.
        save().file.reset();
        // Comes before the two DefaultValue() calls, so the tests start from defaults whatever
        // Init() has put into the configs.
        save().Init();
        player().DefaultValue();
        settings().DefaultValue();
    }
    void TearDown() override {
        EventBus::Reset();
        brisko::DataManager::Instance().csvData.reset();
    }

    static brisko::SaveManager& save() { return brisko::SaveManager::Instance(); }
    static brisko::PlayerConfig& player() { return save().playerConfig; }
    static brisko::GlobalConfig& settings() { return save().globalConfig; }

    // The Battle scene for level `level`, started, with the bus watched.
    template <class... P>
    void Forget(const std::string& name, const std::string& tag) {
        // Unsubscribing something unknown throws, and that is the normal case on the first Open()
        // of a test. Other exceptions still get through. The types P have to be those of the
        // subscription.
        try {
            EventBus::Unsubscribe<P...>(name, this, tag);
        } catch (const brisko::EventBusError&) {
            // not subscribed: nothing to forget
        }
    }
    // `panels`: the scene has stand-ins for the camp and shop panels, so their buttons may show.
    MainBattleController* Open(int level, bool panels = true) {
        // The record holds the level before the one being played, so Open(3) stores 2 and the
        // screen reads "Level 3".
        player().curLevelID = level - 1;
        t.LoadScene("Battle");
        t.Step();
        // Emptied after the scene has started, so messages from its start do not count towards the
        // case.
        armyInfos.clear();
        heard.clear();
        // Names the scene's components keep permanent still carry the last case's recorders.
        Forget<int64_t, int, Vector3>(MsgType::SHOW_ARMY_INFO, "info");
        Forget<>(MsgType::BEGIN_BATTLE, MsgType::BEGIN_BATTLE);
        Forget<>(MsgType::HIDE_GUIDE, MsgType::HIDE_GUIDE);
        Forget<bool>(MsgType::ShowCanMergeEffect, "merge");
        // Subscribed after the old recorder has been dropped, so one message gives one entry even
        // when a test opens the scene several times.
        EventBus::Subscribe(MsgType::SHOW_ARMY_INFO, this, "info", std::function<void(int64_t, int, Vector3)>(
                                [this](int64_t id, int cell, Vector3) { armyInfos.push_back({id, cell}); }));
        // The lambda copies the pointer, not the loop's list. It points at a static name, so it
        // stays valid after the loop.
        for (const std::string* name : {&MsgType::BEGIN_BATTLE, &MsgType::HIDE_GUIDE})
            EventBus::Subscribe(*name, this, *name, std::function<void()>([this, name] { heard.push_back(*name); }));
        // Writes into the same list as the two names above, so the order between all three kinds
        // of message can be compared.
        EventBus::Subscribe(MsgType::ShowCanMergeEffect, this, "merge", std::function<void(bool)>([this](bool on) {
                                heard.push_back(on ? "merge:on" : "merge:off");
                            }));
        GameObject* canvas = GameObject::Find("Canvas");
        MainBattleController* screen = canvas ? canvas->GetComponent<MainBattleController>() : nullptr;
        // The panels must be set before the handover, because that is when the screen decides
        // whether the camp and shop buttons appear.
        if (screen && panels) {
            screen->campPanel = GameObject::Create("CampPanel");
            screen->shopPanel = GameObject::Create("ShopPanel");
        }
        // Null if the scene has no Canvas or no controller on it; the tests assert on the result
        // before they use it.
        return screen;
    }
    // The runner phase ends with `free` free soldiers granted.
    void Handover(int free = 0, int toCells = 0) {
        // The screen gets both messages in the order of a real run: the runner begins, then it
        // reports its result. The Step lets the buttons settle.
        EventBus::Broadcast(MsgType::RunnerStart);
        EventBus::Broadcast(MsgType::ShowFightBtn, free, toCells);
        t.Step();
    }
    // A finger press and release on the centre of a widget.
    void Click(engine::Component* widget) {
        // An ASSERT in a helper leaves the helper alone. The test itself goes on, and its later
        // checks then fail too.
        ASSERT_TRUE(widget);
        Vector3 c[4];
        widget->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        // Corners 0 and 2 lie opposite each other, so their mean is the centre: (100, 40) and
        // (300, 120) give (200, 80).
        const engine::Vector2 at((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
        engine::Input::system().PointerDown(0, at);
        // Press and release fall into different frames, so the input system sees first one and
        // then the other.
        t.Step();
        engine::Input::system().PointerUp(0);
        t.Step();
    }
    // A widget that has been destroyed counts as hidden, and so does one whose parent is switched
    // off.
    static bool Shown(engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
    static bool Shown(GameObject* go) { return go && go->activeInHierarchy(); }
    // The text of the tip on screen, or none.
    static std::optional<std::string> Tip() {
        // An instance made from a template has "(Clone)" after its name. No such object means that
        // no tip was shown, which differs from a tip with an empty text.
        GameObject* tips = GameObject::Find("TipsCanvas(Clone)");
        if (!tips) return std::nullopt;
        return tips->transform()->Find("Group/Tips")->gameObject()->GetComponent<engine::Text>()->text;
    }
    // Unlocks the cells and puts one soldier of id 1 on each, so they offer no room to a purchase.
    static void FillUnlockedCells(std::vector<int32_t> cells) {
        player().UnlockArmyCells(cells);
        for (int32_t c : cells) player().AddArmy(c, 1, 1);
    }

    engine::testing::TempDir content;
    engine::testing::TestEngine t;
    std::vector<ArmyInfo> armyInfos;
    std::vector<std::string> heard;
};

TEST_F(MainBattleTest, PriceTextAndColourFollowTheStageAndTheGold) {
    struct Case {
        int level;
        int64_t gold;
        int price;
        const char* colour;
    };
    const Case cases[] = {
        {3, kLevel3Price, kLevel3Price, "f2f2f2"},      // exactly enough
        {3, kLevel3Price - 1, kLevel3Price, "e41b37"},  // one short
        {80, kRandomPrice, kPrice, "f2f2f2"},            // the last campaign level keeps its own price
        {81, 1000, kRandomPrice, "f2f2f2"},             // after the campaign: first random-stage row
        {81, kRandomPrice - 1, kRandomPrice, "e41b37"},
    };
    for (const Case& c : cases) {
        // One number names the case: level 3 with 149 gold reads 30149.
        SCOPED_TRACE(c.level * 10000 + c.gold);
        // Set before Open(), since the price and its colour are checked straight after the scene
        // has started.
        player().gold = c.gold;
        MainBattleController* screen = Open(c.level);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->mTakeOutCost, c.price);
        EXPECT_EQ(screen->buyCost->text, std::to_string(c.price));
        EXPECT_EQ(screen->curLevelText->text, "Level " + std::to_string(c.level));
        EXPECT_EQ(screen->curGoldText->text, std::to_string(c.gold));
        // Gold equal to the price is enough: 150 against 150 gives the light colour, 149 gives the
        // red one.
        EXPECT_EQ(screen->buyCost->color, brisko::Utils::ColorConvert(c.colour));
        // The runner phase shows none of the grid buttons.
        for (engine::Button* b : {screen->buyBtn.get(), screen->battleBtn.get(), screen->campBtn.get(),
                                  screen->shopBtn.get(), screen->knightBtn.get(), screen->pauseBtn.get()})
            EXPECT_FALSE(Shown(b)) << b->gameObject()->name();
        EXPECT_TRUE(Shown(screen->runnerUI.get()));
    }
    // Stands after the loop and so covers all five openings of the scene.
    EXPECT_FALSE(t.log().Contains("[error]"));
}

TEST_F(MainBattleTest, HandoverShowsTheGridButtonsByLevelAndUnlocksTheCampOnce) {
    struct Case {
        int level;
        bool campWasUnlocked;
        bool panels;  // the scene has the camp and shop panels
        bool camp, shop, notice, buyGuide;
    };
    const Case cases[] = {
        {1, false, true, false, false, false, true},
        {6, false, true, true, true, true, false},  // first visit: the camp notice instead of the buy guide
        {6, true, true, true, true, false, true},
        {6, true, false, false, false, false, true},  // no panel to open: no button that strands the screen
    };
    for (const Case& c : cases) {
        // Level, flag and panels as digits: 611 is level 6 with the camp known and the panels
        // present.
        SCOPED_TRACE(c.level * 100 + c.campWasUnlocked * 10 + c.panels);
        player().gold = 500;
        player().UnlockArmyCells({0, 1});
        settings().unlockedCamp = c.campWasUnlocked;
        MainBattleController* screen = Open(c.level, c.panels);
        ASSERT_TRUE(screen);
        Handover();
        EXPECT_TRUE(Shown(screen->buyBtn.get()));
        EXPECT_TRUE(screen->buyBtn->interactable);
        EXPECT_TRUE(Shown(screen->battleBtn.get()));
        EXPECT_TRUE(Shown(screen->knightBtn.get()));
        EXPECT_FALSE(Shown(screen->pauseBtn.get()));
        EXPECT_EQ(Shown(screen->campBtn.get()), c.camp);
        EXPECT_EQ(Shown(screen->shopBtn.get()), c.shop);
        // Each case loads the scene again, so a canvas found here belongs to this case. The guide
        // from the level 1 case would otherwise still be there when level 6 expects none.
        EXPECT_EQ(GameObject::Find("UnlockCampCanvas(Clone)") != nullptr, c.notice);
        EXPECT_EQ(GameObject::Find("GuideCanvas(Clone)") != nullptr, c.buyGuide);
        EXPECT_FALSE(screen->runnerUI) << "the runner start screen goes at the handover";
        // Replaces the settings in memory with the saved ones, so the next check passes only if
        // the flag reached the file.
        save().LoadGlobalCfg();
        // From level 6 on the flag is set, whether or not it was before; at level 1 it stays
        // false. This is why the notice comes up just once.
        EXPECT_EQ(settings().unlockedCamp, c.campWasUnlocked || c.level >= 6) << "as saved";
    }
}

TEST_F(MainBattleTest, FreeSoldiersCountUpOnTheBadgeThenTheBuyButtonWorks) {
    // With no gold at all, the purchase at the end can be paid only with a free soldier.
    player().gold = 0;
    player().UnlockArmyCells({0, 1, 2});
    MainBattleController* screen = Open(2);
    ASSERT_TRUE(screen);
    EventBus::Broadcast(MsgType::RunnerStart);
    // Announces three soldiers; the count-up itself starts with the first ModifyLeftNumber.
    EventBus::Broadcast(MsgType::ShowBuyBtn, 3);
    for (int i = 0; i < 3; ++i) EventBus::Broadcast(MsgType::ModifyLeftNumber);  // only the first counts
    EXPECT_TRUE(screen->red->activeSelf());
    // Locked while the badge is counting, so nothing can be bought from a number that is still
    // growing.
    EXPECT_FALSE(screen->buyBtn->interactable);

    // Pulses end at 0.2, 0.6 and 1.0 s.
    const std::pair<float, const char*> steps[] = {{0.1f, "0"}, {0.2f, "1"}, {0.4f, "2"}, {0.4f, "3"}};
    // The waits add up to 0.1, 0.3, 0.7 and 1.1 s, each 0.1 s away from the nearest pulse. The
    // badge should then read 0, 1, 2 and 3, and the button opens with the last one.
    for (const auto& [seconds, shown] : steps) {
        t.StepSeconds(seconds);
        EXPECT_EQ(screen->armyNum->text, shown);
        EXPECT_EQ(screen->buyBtn->interactable, std::string(shown) == "3") << shown;
    }
    // While free soldiers are left, the button shows 0 instead of the stage price.
    EXPECT_EQ(screen->buyCost->text, "0");
    t.StepSeconds(2.0f);
    EXPECT_EQ(screen->armyNum->text, "3") << "counted exactly three times";

    // The runner's result stores them; the purchase then spends one of them, not gold.
    EventBus::Broadcast(MsgType::ShowFightBtn, 3, 0);
    t.Step();
    // The count-up was display; the record takes the number from the handover message.
    EXPECT_EQ(player().freeArmyNumber, 3);
    Click(screen->buyBtn.get());
    ASSERT_EQ(armyInfos.size(), 1u);
    EXPECT_EQ(screen->armyNum->text, "2");
    EXPECT_EQ(player().gold, 0);
    // Reads the record back from the file, so the spent soldier must have been saved and not just
    // subtracted in memory.
    save().LoadPlayerCfg();
    EXPECT_EQ(player().freeArmyNumber, 2) << "as saved";
}

TEST_F(MainBattleTest, BuyingThroughTheBuyButton) {
    enum Grid { Room, Full };
    enum Camp { Locked, CampFull, CampRoom };
    struct Case {
        const char* name;
        int64_t gold;
        int free;
        Grid grid;
        Camp camp;
        bool bought;
        int target;  // -1 camp, 1 an empty cell (1 or 2)
        int64_t goldAfter;
        int freeAfter;
        const char* tip;
    };
    const std::string barracks =
        "The grid is Full. The barracks will be unlocked when passing <color=#ff0000>5</color> levels";
    const Case cases[] = {
        {"with gold", 500, 0, Room, Locked, true, 1, 400, 0, nullptr},
        {"exactly the price", kPrice, 0, Room, Locked, true, 1, 0, 0, nullptr},
        {"free soldier, too little gold", 50, 2, Room, Locked, true, 1, 50, 1, nullptr},
        {"too poor", 50, 0, Room, Locked, false, 0, 50, 0, nullptr},
        {"grid full, camp locked", 500, 0, Full, Locked, false, 0, 500, 0, barracks.c_str()},
        {"grid full, camp full", 500, 0, Full, CampFull, false, 0, 500, 0, "no grid cell for new soldier"},
        {"grid full, camp has room", 500, 0, Full, CampRoom, true, -1, 400, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both configs start over in each case, since the purchase before has changed gold, cells
        // and the camp.
        player().DefaultValue();
        settings().DefaultValue();
        player().gold = c.gold;
        player().freeArmyNumber = c.free;
        // Cell 0 is taken in every case. Without the next line it is the only unlocked cell, which
        // makes the grid full; with it, cells 1 and 2 are free.
        FillUnlockedCells({0});
        if (c.grid == Room) player().UnlockArmyCells({1, 2});
        // The flag alone opens the camp, so level 2 can test a full camp and one with room.
        settings().unlockedCamp = c.camp != Locked;
        if (c.camp == CampFull)
            for (int i = 0; i < 5; ++i) player().AddCampSoldier(1, 1, 1);
        // The last check reads the file. Saving the starting values first means that a refused
        // purchase, which changes nothing, still finds its own case's gold there.
        save().SavePlayerCfg();
        MainBattleController* screen = Open(2);
        ASSERT_TRUE(screen);
        Handover();
        Click(screen->buyBtn.get());

        // Stops the test on a wrong count, because the checks below read the first entry.
        ASSERT_EQ(armyInfos.size(), c.bought ? 1u : 0u);
        if (c.bought) {
            EXPECT_EQ(armyInfos[0].soldierID, 1);
            // With room on the grid, either empty cell will do, so both are accepted. With a full
            // grid the soldier goes to the camp as -1.
            if (c.target < 0)
                EXPECT_EQ(armyInfos[0].cell, -1);
            else
                EXPECT_TRUE(armyInfos[0].cell == 1 || armyInfos[0].cell == 2) << armyInfos[0].cell;
            EXPECT_TRUE(settings().IsOwnCard(1));
        }
        // A bought soldier costs either gold or a free one: 500 becomes 400 with no free soldier,
        // while 50 gold and 2 free become 50 and 1.
        EXPECT_EQ(player().gold, c.goldAfter);
        EXPECT_EQ(screen->curGoldText->text, std::to_string(c.goldAfter));
        EXPECT_EQ(player().freeArmyNumber, c.freeAfter);
        // The screen keeps its own count beside the record's, and the two must agree after the
        // purchase.
        EXPECT_EQ(screen->freeArmyNumber, c.freeAfter);
        // Compared as optionals, so the cases without a tip also prove that none came up. Being
        // too poor is refused without one.
        EXPECT_EQ(Tip(), c.tip ? std::optional<std::string>(c.tip) : std::nullopt);
        save().LoadPlayerCfg();
        EXPECT_EQ(player().gold, c.goldAfter) << "as saved";
    }
}

TEST_F(MainBattleTest, ShopButtonFromLevelSixWithItsRedDotForAStaleRefresh) {
    struct Case {
        int level;
        int refreshedAgo;
        bool shop, dot;
    };
    // The refresh counts as stale somewhere between 10 and 601 seconds. At level 5 the refresh is
    // old as well, but the button stays away, so the level decides first.
    const Case cases[] = {{5, 1000, false, false}, {6, 601, true, true}, {6, 10, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level * 10000 + c.refreshedAgo);
        settings().unlockedCamp = true;
        settings().shopItems = std::map<int64_t, int32_t>{{0, 0}};  // no pending offer
        // Measured back from the present time, so the case does not depend on when the test runs.
        settings().refreshTime = brisko::Utils::timestamp() - c.refreshedAgo;
        MainBattleController* screen = Open(c.level);
        ASSERT_TRUE(screen);
        Handover();
        EXPECT_EQ(Shown(screen->shopBtn.get()), c.shop);
        if (c.shop) {
            EXPECT_EQ(Shown(screen->shopRed.get()), c.dot);
        }
    }
}

TEST_F(MainBattleTest, FightButtonSwapsTheBarsAndStartsTheBattle) {
    settings().unlockedCamp = true;
    player().gold = 500;
    player().UnlockArmyCells({0, 1});
    player().AddOpenArmyCell({5});  // the unlock button is up before the fight
    MainBattleController* screen = Open(7);
    ASSERT_TRUE(screen);
    Handover();
    // Both buttons have to be up first; otherwise finding them hidden after the fight has begun
    // would prove nothing.
    ASSERT_TRUE(Shown(screen->unlockBtn.get()));
    ASSERT_TRUE(Shown(screen->shopBtn.get()));
    // Drops what the handover sent, so the list holds the click's messages.
    heard.clear();

    Click(screen->battleBtn.get());
    // Any touch also clears the guide through the grid first; the button's own three follow.
    ASSERT_GE(heard.size(), 3u);
    // Compares the last three entries, in order. More may stand before them.
    EXPECT_EQ(std::vector<std::string>(heard.end() - 3, heard.end()),
              (std::vector<std::string>{MsgType::BEGIN_BATTLE, MsgType::HIDE_GUIDE, "merge:off"}));
    GameObject* goldPanel = screen->curGoldText->transform()->parent()->gameObject();
    // Checked twice, after the refused fight and after the one that begins, because the bars have
    // to look the same in both.
    auto fightBarsUp = [&] {
        EXPECT_FALSE(Shown(goldPanel));
        EXPECT_TRUE(Shown(screen->pauseBtn.get()));
        EXPECT_TRUE(Shown(screen->stageNumGo.get()));
        EXPECT_TRUE(Shown(screen->tmpGoldGo.get()));
    };
    // No soldier stands on the grid: the battle refuses with its tip, which gives the grid
    // buttons back; the fight bars stay as the button left them.
    EXPECT_EQ(Tip(), std::optional<std::string>("no soldier for battle"));
    for (engine::Button* b : {screen->buyBtn.get(), screen->battleBtn.get(), screen->shopBtn.get(), screen->campBtn.get()})
        EXPECT_TRUE(Shown(b)) << b->gameObject()->name();
    fightBarsUp();

    // With a soldier the fight begins and the grid buttons stay away.
    auto* knight = GameObject::Create("Knight")->AddComponent<zorby::SoldierController>();
    zorby::SoldierData data;
    data.maxHp = 10;
    // Set up before it is handed to the battle, so the battle gets a soldier that already has its
    // health and its controller.
    knight->InitData(data, screen->battleCtrl.get(), false, Vector3::zero());
    screen->battleCtrl->AddSoldier(knight);
    // The same button as before; the one difference is that the battle now has a soldier.
    Click(screen->battleBtn.get());
    for (engine::Button* b : {screen->unlockBtn.get(), screen->knightBtn.get(), screen->battleBtn.get(),
                              screen->buyBtn.get(), screen->campBtn.get(), screen->shopBtn.get()})
        EXPECT_FALSE(Shown(b)) << b->gameObject()->name();
    fightBarsUp();
}

TEST_F(MainBattleTest, AKilledEnemysGoldPopsUpOnTheScreen) {
    MainBattleController* screen = Open(2);
    ASSERT_TRUE(screen);
    // Collects the pop-ups afresh at each call, so a list taken earlier with destroyed entries is
    // not reused.
    auto pops = [&] {
        std::vector<zorby::BattleShowGoldController*> out;
        for (auto* p : screen->GetComponentsInChildren<zorby::BattleShowGoldController>()) out.push_back(p);
        return out;
    };
    EventBus::Broadcast(MsgType::KILL_ENEMY_GOLD, Vector3(10, 0, 0), 0);
    EXPECT_TRUE(pops().empty()) << "no pop-up for no gold";
    EventBus::Broadcast(MsgType::KILL_ENEMY_GOLD, Vector3(10, 0, 0), 7);
    // No Step in between: the pop-up is there as soon as the broadcast returns.
    ASSERT_EQ(pops().size(), 1u);
    EXPECT_EQ(pops()[0]->goldNum->text, "7");
    t.StepSeconds(1.5f);
    EXPECT_TRUE(pops().empty()) << "it goes away after its show";
}

TEST_F(MainBattleTest, AGridUnlockStageQueuesItsCellsAtTheHandover) {
    // Level 4 is at index 3, since the ids start at 1. The row is changed in place before the
    // scene opens, and the tables are made new for the next test.
    auto& stage = brisko::DataManager::Instance().csvData->BattleStage[3];  // level 4
    stage.StageType = 3;
    stage.UnlockItemValue = "3|7|x|0";  // 0 is unlocked already, "x" is no index
    player().UnlockArmyCells({0});
    std::vector<bool> panels;
    std::vector<int> plus;
    MainBattleController* screen = Open(4);
    ASSERT_TRUE(screen);
    // Subscribed between Open() and Handover(), because the messages under test are sent at the
    // handover.
    EventBus::Subscribe(MsgType::SHOW_UNLOCK_GRID_PANEL, this, "panel",
                        std::function<void(bool)>([&](bool passive) { panels.push_back(passive); }));
    EventBus::Subscribe(MsgType::ShowCanUnlockGrid, this, "plus",
                        std::function<void(int)>([&](int index) { plus.push_back(index); }));
    Handover();
    // Two of the four parts are left in the order of the string: "x" is no number and 0 is already
    // unlocked.
    EXPECT_EQ(player().openArmyCellList, (std::vector<int32_t>{3, 7}));
    EXPECT_EQ(panels, std::vector<bool>{true});
    // Two cells are queued, but only the first one gets a plus sign.
    EXPECT_EQ(plus, std::vector<int>{3});
    EXPECT_TRUE(Shown(screen->unlockBtn.get()));
    EXPECT_EQ(GameObject::Find("GuideCanvas(Clone)"), nullptr) << "the unlock panel comes first";

    Click(screen->unlockBtn.get());
    // The panel is asked for with true when the handover brings it up and with false when the
    // player presses the button.
    EXPECT_EQ(panels, (std::vector<bool>{true, false}));
    // Despite its name this call takes an entry off the list. Two calls empty it, as two cells
    // were queued.
    player().GetOpenArmyCell();
    player().GetOpenArmyCell();
    EventBus::Broadcast(MsgType::RefreshUnlockGridInfo);
    EXPECT_FALSE(Shown(screen->unlockBtn.get())) << "nothing left to unlock";
    // The recorders write into local variables by reference, so they have to go before the test
    // returns.
    EventBus::Unsubscribe<bool>(MsgType::SHOW_UNLOCK_GRID_PANEL, this, "panel");
    EventBus::Unsubscribe<int>(MsgType::ShowCanUnlockGrid, this, "plus");
}

}  // namespace
