// The analytics layer in the real player: its tables, the end-of-run flush
// to the analytics client's event file, the ids of the direct events, the
// sending switch and the once-per-installation trigger.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Game/Flow/GameMode.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/Goal.h"
#include "Game/Flow/RunRecord.h"
#include "Game/Flow/RunStats.h"
#include "Game/Services/AnalyticsEvents.h"
#include "Game/Util/GameTexts.h"
#include "Kits/Analytics/AnalyticsClient.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace analytics_test
{
namespace
{
using namespace Game;

// Reads the client's event file as it stands now. A missing file gives an empty list, which is how
// the tests see that nothing was sent. Lines from several sends within a test add up.
std::vector<std::string> SentLines()
{
    std::vector<std::string> lines;
    std::ifstream file(Analytics::EventsFilePath());
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// Builds the exact line the client writes for a design event with a value. Whole numbers carry a
// ".0": Design("a", 12) ends in "value":12.0}.
std::string Design(const std::string& id, int value)
{
    return R"({"event":"design","id":")" + id + R"(","value":)" + std::to_string(value) + ".0}";
}

// Plays a scene with the run statistics, the analytics layer, one once-only trigger and a list
// holding a single mode of kind 2. The minimum run length is set to 10 seconds, which decides
// which runs in the tests count as short.
class AnalyticsEventsPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        scene.AddGameObject("Stats", {SceneDocument::Script("RunStats"),
                                      SceneDocument::Script("AnalyticsEvents", R"("minRunSeconds": 10, "debugLog": 1, "logSends": 1)")});
        scene.AddGameObject("Once", {SceneDocument::Script("AnalyticsOnceTrigger", R"("idParts": ["First Ride", "Done!"])")});
        // The mode is added as an object of its own because the list refers to it by reference, so
        // its id has to exist before the list is written.
        const int64_t mode = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "GameMode", "kind": 2}})");
        scene.AddGameObject("Modes", {SceneDocument::Script("GameModeList", R"("modes": [)" + SceneDocument::Reference(mode) + "]")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        // Removed only after the first frame, so that neither an earlier test nor the start of
        // this scene leaves lines that the comparisons would count.
        std::remove(Analytics::EventsFilePath().c_str());
        m_Events = AnalyticsEvents::get_Instance();
        ASSERT_NE(m_Events, nullptr);
    }

    // Fetched anew for each use rather than kept from SetUp, so it is the run that RunStats holds
    // at that moment.
    RunRecord* Run() { return RunStats::get_Instance()->run; }
    // The enum value doubles as the index into the table, so the order of the keys and of the
    // entries must agree.
    AnalyticsValueEntry* RunEntry(AnalyticsRunKey key) { return m_Events->runValues->get_Item(static_cast<int32_t>(key)); }

    GameTestScene m_Game;
    AnalyticsEvents* m_Events = nullptr;
};

TEST_F(AnalyticsEventsPlayerTest, TheTablesHoldEveryKeyAndRecordByModeAndCounter)
{
    EXPECT_EQ(m_Events->summaryValues->get_Count(), static_cast<int32_t>(AnalyticsSummaryKey::Count));
    EXPECT_EQ(m_Events->runValues->get_Count(), static_cast<int32_t>(AnalyticsRunKey::Count));
    EXPECT_EQ(m_Events->usageCounters->get_Count(), static_cast<int32_t>(AnalyticsUsageKey::Count));
    EXPECT_EQ(m_Events->worldCounters->get_Count(), static_cast<int32_t>(AnalyticsWorldKey::Count));

    // Mode 1 adds to the entry, and an amount of 0 counts as 1, so three calls give 3. The amount
    // 4 below is added as it is.
    for (int i = 0; i < 3; ++i)
        AnalyticsEvents::SetProgressionState(3, 1, 0);
    EXPECT_EQ(AnalyticsEvents::GetProgressionState(3), 3) << "adding 0 adds 1";
    m_Events->SetRunValue(4, 1, 4);
    EXPECT_EQ(AnalyticsEvents::GetProgressionState(4), 4);
    m_Events->SetRunValue(4, 0, 9);
    EXPECT_EQ(AnalyticsEvents::GetProgressionState(4), 9) << "mode 0 sets";
    // Index 99 lies outside the table; the call must come back without raising.
    m_Events->SetRunValue(99, 0, 1);

    struct Case
    {
        int which;
        int countA, countB;
    };
    // The counts carry over from case to case. Selector 0 raises A to 1, selector 1 raises B to 1,
    // and 2 and -1 must change neither, so the last three cases expect the same pair.
    for (const Case& c : {Case{0, 1, 0}, Case{1, 1, 1}, Case{2, 1, 1}, Case{-1, 1, 1}})
    {
        AnalyticsEvents::CountDesignEvent(2, c.which);
        AnalyticsEvents::CountResourceEvent(1, c.which);
        EXPECT_EQ(AnalyticsEvents::GetDesignCount(2, 0), c.countA) << c.which;
        EXPECT_EQ(AnalyticsEvents::GetDesignCount(2, 1), c.countB) << c.which;
        // Resource events are kept in the usage table under the same index, here 1.
        AnalyticsCounterEntry* usage = m_Events->usageCounters->get_Item(1);
        EXPECT_EQ(usage->countA, c.countA) << c.which;
        EXPECT_EQ(usage->countB, c.countB) << c.which;
    }
    EXPECT_TRUE(SentLines().empty()) << "recording sends nothing";
}

TEST_F(AnalyticsEventsPlayerTest, AShortRunSendsNothingAndCopiesNothing)
{
    // Five seconds are below the minimum of 10. The tables staying at 0 shows that the length is
    // checked before the run's values are copied, not just before sending.
    Run()->time = 5.0f;
    Run()->distance = 70;
    AnalyticsEvents::SendRunStats();
    EXPECT_TRUE(SentLines().empty());
    EXPECT_EQ(RunEntry(AnalyticsRunKey::Distance)->number, 0);
    EXPECT_EQ(m_Events->summaryValues->get_Item(0)->number, 0);
}

TEST_F(AnalyticsEventsPlayerTest, ALongRunSendsOneEventPerIntegerParameterInTableOrder)
{
    RunStats::GetData()->coins = 12;
    RunStats::GetData()->totalTime = 300;
    // Long enough to be sent. The half second is lost on the way: the event carries 20.
    Run()->time = 20.5f;
    Run()->distance = 70;
    // These four calls fill one entry in different tables: tricks goes to 1, key 5 gets an object
    // instead of a number, coins_used goes to 1 and grind_points_a goes to 1.
    m_Events->SetRunValue(3, 1, 0);
    m_Events->SetRunObject(5, 2, m_Events->get_gameObject());
    m_Events->CountUsage(0, 1);
    m_Events->CountWorldEvent(2, 0);
    LogCapture log;
    AnalyticsEvents::SendRunStats();

    const std::string prefix = "Game:Level00:";
    // Asked of the run itself, so the test does not depend on how the score is made up.
    const int score = Run()->ComputeTotal();
    // The order is part of the check: summary values first, then run values, usage counters and
    // world counters. A counter sends its A count before its B count, and counts of 0 are sent
    // too.
    const std::vector<std::string> expected = {
        Design(prefix + "coins", 12),          Design(prefix + "play_time", 300),
        Design(prefix + "score", score),       Design(prefix + "distance", 70),
        Design(prefix + "time", 20),           Design(prefix + "tricks", 1),
        Design(prefix + "air_moves", 0),       Design(prefix + "coins_a", 0),
        Design(prefix + "coins_used", 1),      Design(prefix + "magnets_a", 0),
        Design(prefix + "magnets_used", 0),    Design(prefix + "boosts_a", 0),
        Design(prefix + "boosts_used", 0),     Design(prefix + "shields_a", 0),
        Design(prefix + "shields_used", 0),    Design(prefix + "flyers_a", 0),
        Design(prefix + "flyers_reached", 0),  Design(prefix + "mesh_objects_a", 0),
        Design(prefix + "mesh_objects_reached", 0), Design(prefix + "grind_points_a", 1),
        Design(prefix + "grind_points_reached", 0)};
    EXPECT_EQ(SentLines(), expected) << "the stored object (not a number) makes no event";
    // The skipped entry is reported with the name of the stored object, which is the game object
    // "Stats".
    EXPECT_TRUE(log.HasMessage("analytics Game:Level00:last_contact skipped: Stats is not a number"));
}

TEST_F(AnalyticsEventsPlayerTest, AtTheRunsEndEachTableIsDumpedOnlyUnderItsOwnFlag)
{
    Run()->time = 20.0f;
    m_Events->SetRunValue(3, 1, 0);
    m_Events->CountUsage(1, 1);
    m_Events->CountWorldEvent(2, 0);
    // One round with all flags off, then one for each flag alone, so a dump that follows the wrong
    // flag shows up in some round.
    const struct
    {
        bool run, usage, world;
    } flags[] = {{false, false, false}, {true, false, false}, {false, true, false}, {false, false, true}};
    for (const auto& f : flags)
    {
        m_Events->logRun = f.run;
        m_Events->logUsage = f.usage;
        m_Events->logWorld = f.world;
        // A new capture for each round keeps the dumps of earlier rounds out of the checks. The
        // counts are made once before the loop, so the fourth round also relies on sending not to
        // reset them.
        LogCapture log;
        AnalyticsEvents::SendRunStats();
        EXPECT_EQ(log.HasMessage("Tricks 1 1"), f.run) << f.run << f.usage << f.world;
        EXPECT_EQ(log.HasMessage("Magnets 0 1"), f.usage) << f.run << f.usage << f.world;
        EXPECT_EQ(log.HasMessage("GrindPoints 1 0"), f.world) << f.run << f.usage << f.world;
    }
}

TEST_F(AnalyticsEventsPlayerTest, AGoalCountsUnderItsSetOrUnderThePendingModesKind)
{
    // The goal belongs to no mode, so its id is built from the level unless a mode is pending. The
    // space in its name is dropped from the id.
    Goal* goal = FenraEngine::ScriptableObject::CreateInstance<Goal>();
    goal->set_name(Text("Collect coins"));
    m_Events->SendGoalCompletedEvent(goal);
    GameModeList* modes = GameModeList::get_Instance();
    modes->modes->get_Item(0)->inProgress = true;
    m_Events->SendGoalCompletedEvent(goal);  // in progress, but the list is not flagged: not pending
    // A mode is pending only when it is in progress and the list is flagged as well. Now the third
    // send uses the kind's name, Wingsuit for kind 2, in place of the level.
    modes->flagged = true;
    m_Events->SendGoalCompletedEvent(goal);
    const int progress = static_cast<int>(goal->GetProgressPercent());
    const std::vector<std::string> expected = {Design("Game:Goal:Level00:Collectcoins", progress),
                                               Design("Game:Goal:Level00:Collectcoins", progress),
                                               Design("Game:ModeGoal:Wingsuit:Collectcoins", progress)};
    EXPECT_EQ(SentLines(), expected);
    // Takes back the two flags that made the mode pending.
    modes->flagged = false;
    modes->modes->get_Item(0)->inProgress = false;
}

TEST_F(AnalyticsEventsPlayerTest, DirectEventsBuildTheirIdsAndCutLongNames)
{
    // The total play time is the value of the design events below that carry one, hence the
    // repeated 42.
    RunStats::GetData()->totalTime = 42;
    // The name is 40 characters long and only its first 32 reach the id.
    AnalyticsEvents::SendAchievementEvent(Text(std::string(40, 'x')));
    m_Events->SendLevelEvent();
    // One call sends two events, the first for the level and the second for "All".
    AnalyticsEvents::SendResetEvent();
    // The setting's own value, 1, becomes a part of the id, since the event's value is taken by
    // the play time.
    m_Events->SendSettingsEvent(Text("Sound On"), 1);
    // Also sends two events, under "Any" and under the level, both without a value.
    m_Events->SendPairEvent(Text("a b"));
    // Sets a dimension instead of sending a design event: character 2 is written by name into slot
    // 1.
    m_Events->SendCharacterEvent(2);
    LogCapture log;
    // There is no character 6, so the call logs that and adds no line to the file.
    m_Events->SendCharacterEvent(6);
    EXPECT_TRUE(log.HasMessage("Analytics: no character 6"));
    const std::vector<std::string> expected = {
        Design("Game:Achievement:" + std::string(32, 'x'), 42),
        Design("Game:LevelDone:Level00", 42),
        Design("Game:Reset:Level:Level00", 42),
        Design("Game:Reset:All", 42),
        Design("Game:Settings:SoundOn:1:Level00", 42),
        R"({"event":"design","id":"Game:Pair:Any:ab"})",
        R"({"event":"design","id":"Game:Pair:Level00:ab"})",
        R"({"event":"dimension","slot":1,"value":"Skater"})"};
    EXPECT_EQ(SentLines(), expected);
}

TEST_F(AnalyticsEventsPlayerTest, TheOnceTriggerSendsOncePerInstallationEvenWithSendingOff)
{
    auto* trigger = FenraEngine::Object::FindObjectOfType<AnalyticsOnceTrigger>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->key->ToUtf8(), "FirstRide_Done") << "built on start, sanitized";
    // Preferences may still hold the key from an earlier run. Deleting it and preparing again
    // makes the trigger read itself as not yet sent, whatever was stored.
    FenraEngine::PlayerPrefs::DeleteKey(trigger->key);
    trigger->Prepare();
    EXPECT_FALSE(trigger->alreadySent);
    m_Events->sendingOff = true;
    LogCapture log;
    // The trigger is entered twice while sending is off. The id must still be built and the key
    // stored, although the client gets nothing.
    trigger->OnTrigger(nullptr);
    trigger->OnTrigger(nullptr);
    EXPECT_TRUE(log.HasMessage("analytics Game:FirstRide_Done:Level00 = 0.000000")) << "the id is still built";
    EXPECT_TRUE(SentLines().empty()) << "nothing reaches the client";
    EXPECT_EQ(FenraEngine::PlayerPrefs::GetInt(Text("FirstRide_Done")), 1) << "the key is still stored";

    // Sending is on again, so the empty file at the end can only come from the trigger having been
    // used already.
    m_Events->sendingOff = false;
    auto* carrier = NewCarrier("Again");
    auto* again = orrery::Cast<AnalyticsOnceTrigger>(carrier->AddComponent(FenraEngine::SystemTypeOf<AnalyticsOnceTrigger>()));
    again->idParts = trigger->idParts;
    // With an empty key and the same parts, the new trigger builds "FirstRide_Done" at its start
    // and finds it stored.
    again->key = Text("");
    m_Game.RunFrames(1);
    EXPECT_TRUE(again->alreadySent) << "the key is in the preferences at start";
    // Called directly, without a collision, and still held back by alreadySent.
    again->Fire();
    EXPECT_TRUE(SentLines().empty());
}

TEST_F(AnalyticsEventsPlayerTest, IdsAndKeysAreCleanedByTheirPatterns)
{
    struct Case
    {
        const char* text;
        const char* sanitized;
        const char* key;
    };
    // Sanitizing removes spaces, brackets and exclamation marks but keeps colons and underscores.
    // Keys are put in lower case and get an underscore where a new word starts: a run of capitals
    // stays together up to the one that begins the next word, so "HTTPRequest" gives
    // "http_request". The "M" after a colon gets none.
    const Case cases[] = {
        {"PlayTime", "PlayTime", "play_time"},
        {"Game:Mode 1 (new)!", "Game:Mode1new", "game:mode 1 (new)!"},
        {"HTTPRequest", "HTTPRequest", "http_request"},
        {"already_low", "already_low", "already_low"},
        {"", "", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(AnalyticsEvents::SanitizeId(Text(c.text))->ToUtf8(), c.sanitized) << c.text;
        EXPECT_EQ(AnalyticsEvents::KeyFromName(Text(c.text))->ToUtf8(), c.key) << c.text;
    }
    // An empty part yields "Unnamed" alone, without the other three parts.
    EXPECT_EQ(AnalyticsEvents::BuildFourPartId(Text(""))->ToUtf8(), "Unnamed");
    EXPECT_EQ(AnalyticsEvents::BuildFourPartId(Text("x"))->ToUtf8(), "Item:x:Seen:Once");
}
}
}
