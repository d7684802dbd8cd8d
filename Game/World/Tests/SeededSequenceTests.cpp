// The seeded sequence in a played scene: values from its seed that repeat,
// cursors that advance before reading and wrap, seeded segment sizes, the
// automated sequence placed one entry per terrain signal, and its editing
// helpers and lookups.
#include <gtest/gtest.h>

#include <vector>

#include "Game/World/SeededSequence.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Runtime/Export/Core/Random.h"
#include "Tests/Support/LogCapture.h"

namespace world_test
{
namespace
{
using Game::SeededSequence;
using Game::TerrainManager;
using Game::TerrainSegment;
using Game::TerrainSegmentList;

// Plays a scene of four terrain zones holding a seeded sequence, and checks both halves of that
// component: the value and pair arrays with their cursors, and the list of entries. Play turns a
// SequenceSetup into the scene, starts it and runs one frame, so a test body begins after the
// first update. The pair cursor has already moved by then, which is why tests that compare exact
// values set it back to 0 first. Entries wait for RaiseSequenceNeeded and are placed in the frame
// that follows it.
struct SequenceSetup
{
    // Length of both arrays, values and pairs, and so the count at which their cursors wrap.
    int quantity = 50;
    bool loop = true;
    // Index into entryZones where the sequence begins and where a loop begins again. With 1 and
    // zones {2, 1}, zone 2 is passed over.
    int startEntry = 0;
    // Entries naming zones 0..n by index.
    std::vector<int> entryZones = {};
    bool enabled = true;
};

class SeededSequencePlayerTest : public testing::Test
{
protected:
    // Returns void because the ASSERT_ macros used in it leave the function with a plain return.
    void Play(const SequenceSetup& setup)
    {
        SceneDocument scene;
        // The order of the pushes is the zone numbering: entryZones and the manager's zoneIndex
        // both count in it.
        std::vector<int64_t> zones;
        // Rolling has ranges, so its sizes depend on the pairs; the fixed templates let segment
        // counts be worked out by hand.
        zones.push_back(AddZone(scene, {RangeTemplate("Rolling"), FixedTemplate("Drop", 30, -30)}, false, 100));
        zones.push_back(AddZone(scene, {FixedTemplate("Step", 10, -1)}, false, 40));
        zones.push_back(AddZone(scene, {FixedTemplate("Ramp", 25, 5)}, false));
        zones.push_back(AddZone(scene, {FixedTemplate("Ledge", 60, -8)}, false));
        AddTerrainManager(scene, zones);
        std::string entries;
        // Each entry is 50 long: zone 1 (steps of 10) fills it with five segments, zone 2 (ramps
        // of 25) with two. An entry zone must lie in 0..3, as it indexes zones directly.
        for (int zone : setup.entryZones)
            entries += (entries.empty() ? "" : ", ") + std::string(R"({"item": )") +
                       SceneDocument::Reference(zones[zone]) + R"(, "length": 50})";
        scene.AddGameObject("Seeded", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": )" +
                                       std::string(setup.enabled ? "1" : "0") + R"(, "m_Script": "SeededSequence",
            "loopSequence": )" + (setup.loop ? "1" : "0") + R"(, "seed": 100, "randomArrayQuantity": )" +
                                       std::to_string(setup.quantity) + R"(, "startEntry": )" +
                                       std::to_string(setup.startEntry) + R"(, "entries": [)" + entries + "]}}"});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        m_Sequence = SeededSequence::get_Instance();
        ASSERT_NE(m_Sequence, nullptr);
    }

    GameTestScene m_Game;
    SeededSequence* m_Sequence = nullptr;
};

TEST_F(SeededSequencePlayerTest, TheSeedGivesTheSameValuesAndTheSameTerrainEveryTime)
{
    Play({});
    ASSERT_EQ(m_Sequence->values->GetLength(), 50);
    ASSERT_EQ(m_Sequence->pairs->GetLength(), 50);
    // Copied out of the component, because GenerateValues below fills its arrays again.
    const std::vector<float> values(m_Sequence->values->begin(), m_Sequence->values->end());
    for (float value : values)
        EXPECT_TRUE(value >= 0.0f && value <= 1.0f);
    std::vector<float> pairs;
    // Flattened so that pair i sits at 2i and 2i + 1: pair 3 is found at 6 and 7.
    for (const FenraEngine::Vector2& pair : *m_Sequence->pairs)
        pairs.insert(pairs.end(), {pair.x, pair.y});

    // Puts the generator back to the seed the scene was given, 100. Another state here would give
    // other numbers and fail the comparison.
    FenraEngine::Random::InitState(100);
    m_Sequence->GenerateValues();
    EXPECT_EQ(std::vector<float>(m_Sequence->values->begin(), m_Sequence->values->end()), values);
    for (int i = 0; i < 50; ++i)
    {
        EXPECT_EQ((*m_Sequence->pairs)[i].x, pairs[2 * i]);
        EXPECT_EQ((*m_Sequence->pairs)[i].y, pairs[2 * i + 1]);
    }

    // Seeded sizes: the template's ranges interpolated by the pairs from index 1 on.
    ASSERT_TRUE(SeededSequence::get_SeededValuesOn());
    // Builds a fresh list from (0, 0) and returns the end points of segments 0 to 5. Asking for
    // segment 5 first makes the list grow that far.
    auto build = [] {
        auto* list = orrery::New<TerrainSegmentList>();
        list->Construct(0, 0);
        list->GetSegment(5);
        std::vector<float> ends;
        for (int i = 0; i <= 5; ++i)
            ends.insert(ends.end(), {list->GetSegment(i).endX, list->GetSegment(i).endY});
        return ends;
    };
    // Building takes pairs and so moves the cursor. Both builds have to start from the same
    // position to be comparable.
    m_Sequence->pairCursor = 0;
    const std::vector<float> terrain = build();
    m_Sequence->pairCursor = 0;
    FenraEngine::Random::InitState(7);
    EXPECT_EQ(build(), terrain) << "the engine's generator is not read";

    m_Sequence->pairCursor = 0;
    auto* list = orrery::New<TerrainSegmentList>();
    list->Construct(0, 0);
    const TerrainSegment first = list->GetSegment(0);
    // Index 1, not 0: the cursor stands at 0 and moves on before it reads.
    const FenraEngine::Vector2 t = (*m_Sequence->pairs)[1];
    // Seeded, the zone's templates are taken in turn from the first.
    EXPECT_EQ(first.easeKind, 0);
    // The pair's x is used twice, to pick within the range 40..100 and again for a scale of 1..2
    // that applies to both sizes. With t = (0.5, 0.5), sizeX is 70 x 1.5 = 105 and sizeY is -15 x
    // 1.5 = -22.5.
    EXPECT_FLOAT_EQ(first.sizeX, (40.0f + 60.0f * t.x) * (1.0f + t.x));
    EXPECT_FLOAT_EQ(first.sizeY, (-20.0f + 10.0f * t.y) * (1.0f + t.x));
    EXPECT_EQ(first.pointSpacingScale, 0.5f);
}

TEST_F(SeededSequencePlayerTest, CursorsAdvanceBeforeReadingAndWrapIndependently)
{
    Play({.quantity = 3});
    // The terrain manager's Awake read one pair for its sequence spacing.
    EXPECT_EQ(m_Sequence->pairCursor, 1);
    m_Sequence->pairCursor = 0;
    std::vector<float> xs;
    for (int i = 0; i < 6; ++i)
        xs.push_back(m_Sequence->NextPair().x);
    const auto& pairs = *m_Sequence->pairs;
    EXPECT_EQ(xs, (std::vector<float>{pairs[1].x, pairs[2].x, pairs[0].x, pairs[1].x, pairs[2].x, pairs[0].x}));

    std::vector<int> zones;
    // Wraps at the four zones, not at the three values: the fourth call gives 0, the fifth 1.
    for (int i = 0; i < 5; ++i)
        zones.push_back(m_Sequence->NextZoneIndex());
    EXPECT_EQ(zones, (std::vector<int>{1, 2, 3, 0, 1}));

    // Zone 0's length is 100 + 100 x value.
    EXPECT_FLOAT_EQ(m_Sequence->NextZoneLength(), 100.0f + 100.0f * (*m_Sequence->values)[1]);
    // The value cursor has its own position. The six pairs and five zone indices taken above did
    // not move it, so the lengths began at values[1], and the third one wraps to values[0].
    EXPECT_FLOAT_EQ(m_Sequence->NextZoneLength(), 100.0f + 100.0f * (*m_Sequence->values)[2]);
    EXPECT_FLOAT_EQ(m_Sequence->NextZoneLength(), 100.0f + 100.0f * (*m_Sequence->values)[0]);
}

TEST_F(SeededSequencePlayerTest, ALoopingSequencePlacesOneEntryPerSignalAndRestartsAtItsStartEntry)
{
    Play({.startEntry = 1, .entryZones = {2, 1}});
    TerrainSegmentList* list = TerrainManager::get_segments();
    m_Game.RunFrames(3);
    EXPECT_EQ(list->get_Count(), 1) << "only the anchor, live since Start, before the first signal";

    TerrainManager::RaiseSequenceNeeded();
    m_Game.RunFrames(1);
    EXPECT_EQ(m_Sequence->currentEntry, 0) << "entry 1 was the last: the loop has wrapped";
    EXPECT_TRUE(m_Sequence->waiting);
    EXPECT_EQ(TerrainManager::get_Instance()->zoneIndex, 1) << "entry 1 names zone 1";
    EXPECT_EQ(list->get_Count(), 6) << "segments of 10 over 50 units after the anchor";
    m_Game.RunFrames(2);
    EXPECT_EQ(list->get_Count(), 6) << "one entry per signal";

    // currentEntry reads 0 here, yet entry 0 must not be placed. It names zone 2, whose ramps of
    // 25 would give 8 segments in place of 11.
    TerrainManager::RaiseSequenceNeeded();
    m_Game.RunFrames(2);
    EXPECT_EQ(list->get_Count(), 11) << "restarted at entry 1: zone 1 again";
    EXPECT_EQ(list->GetSegment(10).sizeX, 10.0f);
}

TEST_F(SeededSequencePlayerTest, ASequenceThatDoesNotLoopEndsAfterItsLastEntry)
{
    Play({.loop = false, .entryZones = {1}});
    TerrainSegmentList* list = TerrainManager::get_segments();
    TerrainManager::RaiseSequenceNeeded();
    m_Game.RunFrames(1);
    EXPECT_EQ(list->get_Count(), 6);
    // With looping on, this second signal would place the entry again and bring the count to 11.
    TerrainManager::RaiseSequenceNeeded();
    m_Game.RunFrames(2);
    EXPECT_EQ(list->get_Count(), 6);
}

TEST_F(SeededSequencePlayerTest, DisablingSwitchesSeededValuesOffAndStopsListening)
{
    Play({.entryZones = {1}});
    ASSERT_TRUE(SeededSequence::get_SeededValuesOn());
    m_Sequence->set_enabled(false);
    EXPECT_FALSE(SeededSequence::get_SeededValuesOn());
    TerrainManager::RaiseSequenceNeeded();
    EXPECT_TRUE(m_Sequence->waiting) << "unsubscribed";
    m_Sequence->set_enabled(true);
    // The signal clears the flag within the call itself, so no frame is needed before the check.
    TerrainManager::RaiseSequenceNeeded();
    EXPECT_FALSE(m_Sequence->waiting);
}

TEST_F(SeededSequencePlayerTest, AnEmptySequenceWarnsOnceAndTheEditingHelpersKeepTheList)
{
    // Set up before Play, since the first frame, and with it the warning, already runs in there.
    LogCapture log("automated sequence has no entries");
    Play({});
    m_Game.RunFrames(3);
    EXPECT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeWarning);

    for (int i = 0; i < 3; ++i)
        m_Sequence->AddEntry();
    // A fourth entry, the only one with an item. Index 7 then takes this one away, which the null
    // item at index 2 confirms.
    m_Sequence->AddEntry(TerrainManager::get_Instance());
    m_Sequence->RemoveEntry(7);
    ASSERT_EQ(m_Sequence->entries->get_Count(), 3) << "past the end removes the last";
    EXPECT_EQ(m_Sequence->entries->get_Item(2)->item, nullptr);
    m_Sequence->RemoveEntry(0);
    EXPECT_EQ(m_Sequence->entries->get_Count(), 2);
    m_Sequence->entries->Clear();
    // On an empty list the helper does nothing.
    m_Sequence->RemoveEntry(0);
    EXPECT_EQ(m_Sequence->entries->get_Count(), 0);
}

TEST_F(SeededSequencePlayerTest, TemplatesAreFoundByNameOverEveryZone)
{
    Play({});
    // Ledge belongs to the last zone, so the search has to go past the first three.
    Game::SegmentTemplate* ledge = SeededSequence::FindTemplate(orrery::String::New("Ledge"));
    ASSERT_NE(ledge, nullptr);
    EXPECT_EQ(ledge->size.value.x, 60.0f);
    LogCapture log;
    EXPECT_EQ(SeededSequence::FindTemplate(orrery::String::New("ledge")), nullptr) << "ordinal";
    EXPECT_TRUE(log.HasMessage("No segment template is named ledge"));
}
}
}
