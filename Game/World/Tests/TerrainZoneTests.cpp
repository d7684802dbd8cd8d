// Terrain zones and custom sequences in a played scene: the repeating check
// and its switches, the recent memory, placement of a sequence with its item
// range, the weighted choice from the biome, zone choice and placement over a
// distance, goal boosts, the placement tests and the seeded mode's watch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Creatures/LemurSpawner.h"
#include "Game/Flow/CustomSequence.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Presentation/CameraController.h"
#include "Game/World/BiomeList.h"
#include "Game/World/ItemSpawner.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/LogCapture.h"

namespace world_test
{
namespace
{
using FenraEngine::Vector3;
using Game::CustomSequence;
using Game::TerrainManager;

// A zone of one fixed template and a fixed length.
int64_t FixedZone(SceneDocument& scene, float width, bool enabled, float length = 60)
{
    // Splices the arguments into the scene text: enabled becomes 1 or 0, and randomize 0 makes the
    // value itself the zone's length, so a zone built here has no random part. The one template is
    // as wide as the width argument, which lets a test work out how many segments cover a
    // distance: width 30 over length 60 gives two.
    return scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "TerrainZone", "enabled": )" +
                           std::string(enabled ? "1" : "0") + R"(, "length": {"randomize": 0, "value": )" +
                           std::to_string(length) + R"(, "length": 0}, "templates": [)" +
                           FixedTemplate("T", width, -1) + R"(], "inOrder": 0}})");
}

// A sequence of two segments (widths 10 and 15) with the given fields.
int64_t Sequence(SceneDocument& scene, const std::string& fields)
{
    // The fields text is pasted behind a trailing comma, so it has to hold at least one field and
    // must not begin with a comma. The two widths add up to 25, the number the placement test adds
    // to the list end; changing a segment here changes that sum.
    return scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "CustomSequence",
        "segments": [{"sizeX": 10, "sizeY": -2, "easeKind": 10}, {"sizeX": 15, "sizeY": 0, "easeKind": 10}], )" +
                           fields + "}}");
}

// Joins the ids into a JSON array of references, in the order given; no ids give an empty array.
// The order matters, because the tests address zones and sequences by their place in these arrays.
std::string References(const std::vector<int64_t>& ids)
{
    std::string list;
    // The separator goes in front of an entry once the list has text, so there is no comma before
    // the first or after the last one.
    for (int64_t id : ids)
        list += (list.empty() ? "" : ", ") + SceneDocument::Reference(id);
    return "[" + list + "]";
}

// Options for Play. Tests set them by designated initialisers, so a test names just what differs
// from the plain scene and the remaining values keep their defaults.
struct ZoneSetup
{
    // Adds a SeededSequence whose single entry asks for zone 2 over a length of 90; spacing then
    // no longer comes from the manager's setting of 30.
    bool seeded = false;
    bool withBiome = true;
    // Adds a LemurSpawner with sequence 2 as its one escort sequence and a delivery x of 100,
    // which brings the escort rule into the placement tests.
    bool withLemurs = false;
};

// The scene is built by Play and not by SetUp, because its content depends on the options of the
// test. A test therefore calls Play before it touches m_Manager, which is null until then.
class TerrainZonePlayerTest : public testing::Test
{
protected:
    // Builds the scene text from the bottom up: an object's id exists once it has been added, so
    // zones, sequences, goals and the level come before the objects that refer to them. Then it
    // builds, starts, runs one frame and fetches the manager.
    void Play(const ZoneSetup& setup = {})
    {
        SceneDocument scene;
        // Zone 1 is switched off, which leaves 0 and 2 as the enabled ones: a switch away from 0
        // has to end at 2, and one away from 2 at 0. The widths 20, 5 and 30 differ, so segments
        // show which zone made them.
        const std::vector<int64_t> zones = {FixedZone(scene, 20, true), FixedZone(scene, 5, false),
                                            FixedZone(scene, 30, true)};
        // The tests use these by index: 0 has weight 0, 1 has items and its own flags, 2 and 3 use
        // the spawner's mask with and without items, 4 bars characters 4 and 7, and 5 needs a
        // profile value. A new sequence belongs at the end, or the indexes in the tests shift.
        m_Sequences = {Sequence(scene, R"("probability": 0)"),
                       Sequence(scene, R"("probability": 1, "items": [{}], "itemFlags": 3)"),
                       Sequence(scene, R"("probability": 1, "useSpawnerMask": 1, "items": [{}], "itemFlags": 3)"),
                       Sequence(scene, R"("probability": 1, "useSpawnerMask": 1, "itemFlags": 3)"),
                       Sequence(scene, R"("probability": 1, "excludedCharacters": [4, 7])"),
                       Sequence(scene, R"("probability": 1, "requiresProfileValue": 1)")};
        // Starts with queued at 0, so the zone check is free to run; the test of the switches sets
        // it to 1 to hold the check back.
        const int64_t mode = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "GameMode",
            "category": 0, "queued": 0}})");
        // A score-event goal: the run's start completes trigger goals, the default kind.
        const int64_t open = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "Goal",
            "kind": 1, "complete": 0, "zoneRequests": [{"sequence": )" + SceneDocument::Reference(m_Sequences[1]) + R"(, "multiplier": 3}]}})");
        // Already complete, so its request of 5 times sequence 2 has to be passed over when the
        // boosts are worked out, while the open goal's 3 times sequence 1 counts.
        const int64_t done = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "Goal",
            "complete": 1, "zoneRequests": [{"sequence": )" + SceneDocument::Reference(m_Sequences[2]) + R"(, "multiplier": 5}]}})");
        // There is a single level, so level index 0 is the current set of goals and index 1 lies
        // past the end, which the boost test uses as the finished state.
        const int64_t level = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "GoalLevel",
            "goals": [)" + SceneDocument::Reference(open) + ", " + SceneDocument::Reference(done) + "]}}");
        // A spacing without randomness makes the marker exact: the next sequence is due 30 after
        // the point it is measured from.
        scene.AddGameObject("Terrain", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
            "m_Script": "TerrainManager", "zones": )" + References(zones) + R"(, "customSequences": )" +
                                        References(m_Sequences) + R"(,
            "sequenceSpacing": {"randomize": 0, "value": 30, "length": 0}}})"});
        // The biome knows just sequences 0 and 1, with weights 0 and 1, so the weighted draw has
        // one possible result although it is random. The other four sequences are reached by
        // direct calls.
        AddWorldServices(scene, setup.withBiome ? OneBiomeArea(scene, R"("terrainZones": )" +
                                                                          References({m_Sequences[0], m_Sequences[1]}))
                                                : "");
        scene.AddGameObject("Modes", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
            "m_Script": "GameModeList", "modes": [)" + SceneDocument::Reference(mode) + "]}}"});
        scene.AddGameObject("Goals", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
            "m_Script": "GoalManager", "levels": [)" + SceneDocument::Reference(level) + R"(], "currentLevel": 0}})"});
        // Character 7 is on sequence 4's excluded list, so that sequence is barred until a test
        // changes currentId.
        scene.AddGameObject("Characters", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
            "m_Script": "CharacterSet", "currentId": 7}})"});
        scene.AddGameObject("Stats", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1, "m_Script": "RunStats"}})"});
        // The offset of 40 is measured from the x given to a marker reset: a reset to 200 puts the
        // next spawn at 240.
        if (setup.withLemurs)
            scene.AddGameObject("Lemurs", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
                "m_Script": "LemurSpawner", "firstSpawnOffset": 40, "escortSequences": )" +
                                           References({m_Sequences[2]}) + "}}"});
        if (setup.seeded)
            scene.AddGameObject("Seeded", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
                "m_Script": "SeededSequence", "seed": 5, "randomArrayQuantity": 10,
                "entries": [{"item": )" + SceneDocument::Reference(zones[2]) + R"(, "length": 90}]}})"});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        m_Game.RunInBatchMode();  // nothing here reads what is drawn
        ASSERT_TRUE(m_Game.Start());
        // The spawner instance is fetched after Start and given its delivery x before the first
        // frame runs, so the manager's first frame already sees 100.
        if (setup.withLemurs)
            Game::LemurSpawner::get_Instance()->deliveryX = 100.0f;
        m_Game.RunFrames(1);
        m_Manager = TerrainManager::get_Instance();
        ASSERT_NE(m_Manager, nullptr);
    }

    // Reads through the manager's own array, whose order is that of m_Sequences, so index i means
    // the same sequence in both.
    CustomSequence* SequenceAt(int i) { return (*m_Manager->customSequences)[i]; }
    Game::TerrainSegmentList* List() { return TerrainManager::get_segments(); }
    void MoveCamera(float x) { m_Manager->cameraTransform->set_position(Vector3(x, 0, -10)); }
    // Steps whole frames, so it stops at the first frame whose time is at or past the given second
    // and may overshoot by part of a frame. Callers keep a margin for that, such as 9.8 and 10.3
    // around a check due at 10.
    void RunUntil(float seconds)
    {
        while (FenraEngine::Time::get_time() < seconds)
            m_Game.RunFrames(1);
    }

    GameTestScene m_Game;
    TerrainManager* m_Manager = nullptr;
    std::vector<int64_t> m_Sequences;
};

TEST_F(TerrainZonePlayerTest, AwakeSetsTheDefaultsAndTheMarkersFromThePresetWidth)
{
    Play({.withLemurs = true});
    EXPECT_EQ(m_Manager->recentCapacity, 10);
    ASSERT_EQ(m_Manager->recentSequences->GetLength(), 10);
    EXPECT_TRUE(m_Manager->autoSwitchZones);
    EXPECT_TRUE(m_Manager->autoPlaceSequences);
    EXPECT_EQ(m_Manager->debugFontSize, 20.0f);
    EXPECT_NE(m_Manager->debugStyle, nullptr);
    EXPECT_EQ(m_Manager->zoneSwitchX, 0.0f);
    EXPECT_EQ(m_Manager->nextSequenceX, 30.0f);
    // Both markers follow from the one x: the zone switch is due at 200 itself and the next
    // sequence at 200 + 30 = 230, with the spacing from the scene.
    m_Manager->ResetZoneMarkers(200);
    EXPECT_EQ(m_Manager->zoneSwitchX, 200.0f);
    EXPECT_EQ(m_Manager->nextSequenceX, 230.0f);
    EXPECT_EQ(Game::LemurSpawner::get_Instance()->nextSpawnX, 240.0f);
}

TEST_F(TerrainZonePlayerTest, TheRepeatingCheckPlacesAndSwitchesFirstAfterTenSecondsThenEveryFive)
{
    Play();
    // Far beyond the zone marker at 0 and the sequence marker at 30, so both a switch and a
    // placement are due and the time of the check is the one thing that holds them back.
    MoveCamera(1000);
    RunUntil(9.8f);
    EXPECT_EQ(List()->get_Count(), 1) << "nothing before the first check";
    RunUntil(10.3f);
    EXPECT_EQ(m_Manager->zoneIndex, 2) << "the other enabled zone; zone 1 is off";
    EXPECT_EQ(m_Manager->recentSequences->At(9), SequenceAt(1)) << "the biome's only weighted sequence";
    // Kept to show that nothing is added between the checks: the count has to be unchanged at 14.8
    // s and higher at 15.3 s. The second check also goes from zone 2 back to zone 0, the one other
    // enabled zone.
    const int afterFirst = List()->get_Count();
    EXPECT_GT(afterFirst, 1);
    RunUntil(14.8f);
    EXPECT_EQ(List()->get_Count(), afterFirst);
    RunUntil(15.3f);
    EXPECT_EQ(m_Manager->zoneIndex, 0);
    EXPECT_GT(List()->get_Count(), afterFirst);
}

TEST_F(TerrainZonePlayerTest, TheCheckKeepsToItsSwitchesAndWaitsForPendingModes)
{
    Play();
    MoveCamera(1000);
    struct Case
    {
        bool place;
        bool zones;
        bool pending;
        bool placed;
        bool switched;
    };
    // The first two cases turn on one switch at a time, which shows that placement and zone change
    // don't depend on each other. The third has both on and a queued mode, which stops both.
    for (const Case& c : {Case{false, true, false, false, true}, Case{true, false, false, true, false},
                          Case{true, true, true, false, false}})
    {
        // The state is put back for each case. The markers return to 0 so that both actions are
        // due again; without that, a marker moved on by an earlier case could hide what the
        // switches do.
        m_Manager->autoPlaceSequences = c.place;
        m_Manager->autoSwitchZones = c.zones;
        m_Manager->zoneIndex = 0;
        m_Manager->zoneSwitchX = 0;
        m_Manager->nextSequenceX = 0;
        Game::GameModeList::get_Instance()->modes->get_Item(0)->queued = c.pending;
        const int count = List()->get_Count();
        // Called directly and with no frames between the cases, so a change in the count or the
        // zone comes from this call and not from the repeating check.
        m_Manager->CheckZones();
        EXPECT_EQ(List()->get_Count() > count, c.placed) << c.place << c.zones << c.pending;
        EXPECT_EQ(m_Manager->zoneIndex != 0, c.switched) << c.place << c.zones << c.pending;
    }
}

TEST_F(TerrainZonePlayerTest, PlacingASequenceAppendsItQueuesItsItemsAndMovesTheMarker)
{
    Play();
    Game::ItemSpawner* items = Game::ItemSpawner::get_Instance();
    // Bit 4 doesn't overlap the sequences' flags of 3, so the resulting mask tells its sources
    // apart: 3 is the flags alone, 3 | 4 = 7 both, and 4 the spawner's mask alone.
    items->railMask = 4;
    struct Case
    {
        int sequence;
        bool queued;
        int mask;
    };
    // Own flags with items; the spawner's mask with the flags when it has items, alone when it has none; nothing.
    for (const Case& c : {Case{1, true, 3}, Case{2, true, 7}, Case{3, true, 4}, Case{0, false, 0}})
    {
        // Emptied for each case, so that the range at index 0 is the one this placement queued.
        items->exclusions->Clear();
        // Read before placing, because the placement moves lastEndX. From a list end of 100, for
        // example, the sequence covers 100 to 125, its item range is the same, and the next marker
        // stands at 155.
        const float from = List()->lastEndX;
        m_Manager->PlaceCustomSequence(SequenceAt(c.sequence));
        EXPECT_EQ(List()->lastEndX, from + 25.0f);
        EXPECT_EQ(m_Manager->nextSequenceX, from + 25.0f + 30.0f) << "the end plus the spacing";
        EXPECT_EQ(m_Manager->recentSequences->At(9), SequenceAt(c.sequence));
        ASSERT_EQ(items->exclusions->get_Count(), c.queued ? 1 : 0) << c.sequence;
        if (c.queued)
        {
            const Game::ItemExclusionZone range = items->exclusions->get_Item(0);
            EXPECT_EQ(range.mask, c.mask) << c.sequence;
            EXPECT_EQ(range.start, from);
            EXPECT_EQ(range.end, from + 25.0f);
        }
    }
    EXPECT_EQ(m_Manager->generatedEnd, 0) << "appended records wait for the next playing frames";
}

TEST_F(TerrainZonePlayerTest, TheRecentMemoryHoldsTheLastTenAndBoostedSequencesMayRepeat)
{
    Play();
    CustomSequence* tracked = SequenceAt(1);
    m_Manager->RememberSequence(tracked);
    // The newest entry sits at index 9 of ten, and an added one moves the older ones down. After
    // nine more the tracked sequence is the oldest entry and still bars itself; the tenth pushes
    // it out.
    for (int placedSince = 1; placedSince <= 10; ++placedSince)
    {
        m_Manager->RememberSequence(SequenceAt(0));
        // Placed 9 times ago it is still remembered; 10 times ago it has left.
        EXPECT_EQ(m_Manager->CanPlaceSequence(tracked), placedSince >= 10) << placedSince;
    }
    m_Manager->RememberSequence(tracked);
    // It was remembered just above, so without the boost it would be barred; the boost lifts that
    // bar and also multiplies the weight.
    tracked->boosted = true;
    EXPECT_TRUE(m_Manager->CanPlaceSequence(tracked)) << "a boosted sequence can follow itself";
    EXPECT_EQ(tracked->GetWeight(), tracked->probability * tracked->boostMultiplier);
}

TEST_F(TerrainZonePlayerTest, ThePlacementTestsExcludeCharactersProfilesAndNonEscortSequencesDuringAnEscort)
{
    Play({.withLemurs = true});
    EXPECT_FALSE(m_Manager->CanPlaceSequence(SequenceAt(4))) << "character 7 is excluded";
    Game::CharacterSet::get_Instance()->currentId = 5;
    Game::RunStats::get_Instance()->profileValue = 0;
    // Moved beyond the delivery x of 100 first, so that the escort rule doesn't refuse these
    // sequences and the results come from the character and profile rules.
    MoveCamera(500);
    EXPECT_TRUE(m_Manager->CanPlaceSequence(SequenceAt(4)));
    EXPECT_FALSE(m_Manager->CanPlaceSequence(SequenceAt(5))) << "the profile value is 0";
    Game::RunStats::get_Instance()->profileValue = 1;
    EXPECT_TRUE(m_Manager->CanPlaceSequence(SequenceAt(5)));

    // Up to the delivery x only escort sequences are placed.
    MoveCamera(100);
    // The camera stands exactly on the delivery x, so this also fixes the boundary: 100 itself
    // still belongs to the escort. Sequence 2 passes because it is in the spawner's escort list.
    EXPECT_FALSE(m_Manager->CanPlaceSequence(SequenceAt(1)));
    EXPECT_TRUE(m_Manager->CanPlaceSequence(SequenceAt(2)));
}

TEST_F(TerrainZonePlayerTest, TheBiomeChoiceFollowsTheWeightsAndAMissingBiomeIsLogged)
{
    Play();
    for (int i = 0; i < 5; ++i)
    {
        // A fresh memory for each draw. Otherwise sequence 1, placed by the draw before, would be
        // barred as recent and the draw would be left with the sequence of weight 0.
        m_Manager->recentSequences = orrery::ArrayOf<CustomSequence*>::New(10);
        m_Manager->PlaceRandomCustomSequence();
        EXPECT_EQ(m_Manager->recentSequences->At(9), SequenceAt(1)) << "weight 0 is never drawn";
    }
    // Every placeable weight 0: after 100 passes the biome's first sequence.
    SequenceAt(1)->probability = 0;
    // The boost would let sequence 1 follow itself. With it cleared, the memory of the loop's last
    // draw bars that sequence as well, and the choice falls to sequence 0 in spite of its weight
    // of 0.
    SequenceAt(1)->boosted = false;
    m_Manager->PlaceRandomCustomSequence();
    EXPECT_EQ(m_Manager->recentSequences->At(9), SequenceAt(0));

    // With no areas there is no biome to draw from. The call then has to leave a message and
    // change neither the list nor the marker, hence the two values kept below.
    Game::BiomeList::get_Instance()->areas = orrery::List<Game::BiomeArea*>::New();
    const int count = List()->get_Count();
    const float next = m_Manager->nextSequenceX;
    LogCapture log;
    m_Manager->PlaceRandomCustomSequence();
    EXPECT_TRUE(log.HasMessage("No biome"));
    EXPECT_EQ(List()->get_Count(), count);
    EXPECT_EQ(m_Manager->nextSequenceX, next);
}

TEST_F(TerrainZonePlayerTest, ZonesAreChosenSetAndPlacedOverADistance)
{
    Play();
    // Only zone 0 enabled and current: 100 draws keep it, the switch marker moves to the list end.
    (*m_Manager->zones)[2]->enabled = false;
    List()->GetSegment(3);
    // Set to a known value, so that the equality with the list end has to come from
    // ChooseNextZone.
    m_Manager->zoneSwitchX = 0;
    m_Manager->ChooseNextZone();
    EXPECT_EQ(m_Manager->zoneIndex, 0);
    EXPECT_EQ(m_Manager->zoneSwitchX, List()->lastEndX);

    // There are three zones, so 3 is the first index past the end.
    m_Manager->SetZone(3);
    EXPECT_EQ(m_Manager->zoneIndex, 0) << "an index out of range is ignored";
    // Zone 2 was disabled above and is taken all the same: the enabled flag matters to the random
    // choice, not to setting a zone by index or placing it directly.
    m_Manager->SetZone(2);
    EXPECT_EQ(m_Manager->GetCurrentZone(), (*m_Manager->zones)[2]);

    // Distance 0 takes the zone's own length (60): segments of 30 from the generated end.
    const float base = List()->GetSegment(m_Manager->generatedEnd).endX;
    m_Manager->PlaceZoneForDistance((*m_Manager->zones)[2], 0);
    EXPECT_EQ(m_Manager->zoneIndex, 2);
    // Together the two checks say that generation stops at the first segment to reach the
    // distance. With width 30 the ends are base + 30, still short of 60, and base + 60, which
    // reaches it.
    EXPECT_GE(List()->GetSegment(m_Manager->generatedEnd).endX, base + 60.0f);
    EXPECT_LT(List()->GetSegment(m_Manager->generatedEnd - 1).endX, base + 60.0f);
    // Here the marker is the bare list end, without the 30 of spacing that a placed sequence adds.
    // Appending one segment from a template follows the same rule.
    EXPECT_EQ(m_Manager->nextSequenceX, List()->lastEndX);
    EXPECT_GT(m_Manager->pendingMeshPoints->get_Count(), 0) << "the new range waits for its strip";

    m_Manager->AppendSegmentFromTemplate((*m_Manager->zones)[0]->templates->get_Item(0));
    EXPECT_EQ(m_Manager->nextSequenceX, List()->lastEndX);
}

TEST_F(TerrainZonePlayerTest, GoalBoostsAreRecomputedFromTheOpenGoals)
{
    Play();
    // No goal asks for sequence 3, so this boost is a leftover; it has to be gone afterwards,
    // which shows that old boosts are cleared before the open goals are applied.
    SequenceAt(3)->boosted = true;
    m_Manager->ApplyGoalSequenceBoosts();
    EXPECT_TRUE(SequenceAt(1)->boosted);
    EXPECT_EQ(SequenceAt(1)->boostMultiplier, 3.0f);
    EXPECT_FALSE(SequenceAt(2)->boosted) << "its goal is complete";
    EXPECT_FALSE(SequenceAt(3)->boosted) << "boosts start from nothing";

    // Index 1 is past the single level. Sequence 1 loses its boost although its goal is still
    // open, because that goal is not in a current set.
    Game::GoalManager::get_Instance()->currentLevel = 1;
    m_Manager->ApplyGoalSequenceBoosts();
    EXPECT_FALSE(SequenceAt(1)->boosted) << "a finished set boosts nothing";
}

TEST_F(TerrainZonePlayerTest, InSeededModeTheWatchSignalsAsTheCameraNearsTheNextSequence)
{
    Play({.seeded = true});
    // The view (max x 20) was within 10 + 15 of the first marker: the entry placed zone 2 over 90.
    EXPECT_EQ(m_Manager->zoneIndex, 2);
    EXPECT_GE(List()->GetSegment(m_Manager->generatedEnd).endX, 90.0f);
    EXPECT_EQ(m_Manager->nextSequenceX, List()->lastEndX);

    // The right edge of the view is now at -1000 + 20 = -980, far short of the marker, so three
    // frames must add nothing.
    MoveCamera(-1000);
    const int count = List()->get_Count();
    const float next = m_Manager->nextSequenceX;
    m_Game.RunFrames(3);
    EXPECT_EQ(List()->get_Count(), count) << "no signal while the view is far from the marker";

    // View max = camera x + 20 reaches next - 10 - 15.
    MoveCamera(next - 45.0f);
    // The camera was put exactly on the limit. With the marker at 120, for example, the camera is
    // at 75, the view ends at 95, and 120 - 10 - 15 is 95 too.
    m_Game.RunFrames(2);
    EXPECT_GT(List()->get_Count(), count);
    EXPECT_GT(m_Manager->nextSequenceX, next);

    // Seeded, the spacing is the pair's first value, not the setting's 30.
    m_Manager->ResetZoneMarkers(0);
    // Counted from 0, the marker is the spacing itself, so a value of at most 1 can't be the 30
    // from the manager's setting.
    EXPECT_LE(m_Manager->nextSequenceX, 1.0f);
}
}
}
