// The flow's small records and the statistics contract record in a scene
// played by the real player: the zone settings' queries on an asset built
// from JSON, the popup motion, the vector helpers, and the contract record's
// aggregates over its children and its wire form.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Game/Flow/SmallRecords.h"
#include "Game/Flow/StatsRecord.h"
#include "Game/Flow/VectorHelpers.h"
#include "Game/Flow/ZoneSettings.h"
#include "Game/Player/CharacterSet.h"
#include "Runtime/Export/Core/Resources.h"
#include "Tests/Support/GameTestScene.h"

namespace Game
{
namespace
{
using FenraEngine::Object;

// Gives each test its own game with one zone asset and one character set, already started and one
// frame in. Tests that need further records create them by hand inside the running player through
// Record and NewZone.
class FlowRecordsPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        // The numbers make each query's answer distinct: length 40 * 1.5 = 60, widths 10 + 25 =
        // 35, heights -2 + 4.5 = 2.5, and one entry of two has a gap. zoneEnabled, lateFlag and
        // secondFactor are left out on purpose, because the first test reads their defaults.
        m_Zone = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "ZoneSettings", "length": 40,
            "useLengthMultiplier": 1, "lengthMultiplier": 1.5, "characterIndices": [2, 5],
            "entries": [{"sizeX": 10, "sizeY": -2, "gap": 0}, {"sizeX": 25, "sizeY": 4.5, "gap": 1}]}})");
        // Index 5 is in the zone's list of 2 and 5, so the zone applies to the current character
        // until a test changes the index.
        scene.AddGameObject("Characters", {SceneDocument::Script("CharacterSet", R"("currentIndex": 5)")});
        // A fatal failure here makes the test framework skip the test's body, so the bodies can
        // rely on a started game.
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
    }
    // Uses the Construct without arguments, which leaves the creation time at zero. The round-trip
    // test calls the two-argument form itself where it needs a real time.
    static StatsRecord* Record()
    {
        auto* record = orrery::New<StatsRecord>();
        record->Construct();
        return record;
    }
    // A zone with no data behind it, so what it answers comes from the constructor's defaults
    // alone.
    static ZoneSettings* NewZone()
    {
        auto* zone = orrery::New<ZoneSettings>();
        zone->Construct();
        return zone;
    }

    GameTestScene m_Game;
    int64_t m_Zone = 0;
};

TEST_F(FlowRecordsPlayerTest, TheZoneSettingsAnswerFromTheirEntriesAndCharacters)
{
    // The zone hangs on no game object, so it is looked up by type among the loaded objects. The
    // length check also guards the index 0 used below.
    auto* zones = FenraEngine::Resources::FindObjectsOfTypeAll(FenraEngine::SystemTypeOf<ZoneSettings>());
    ASSERT_EQ(zones->GetLength(), 1);
    auto* zone = orrery::Cast<ZoneSettings>((*zones)[0]);
    EXPECT_FLOAT_EQ(zone->GetLength(), 60.0f) << "playing with the multiplier on";
    EXPECT_TRUE(zone->HasGapEntry());
    EXPECT_FLOAT_EQ(zone->SumSizeX(), 35.0f);
    EXPECT_FLOAT_EQ(zone->SumSizeY(), 2.5f);
    EXPECT_TRUE(zone->IsForCurrentCharacter());
    // Index 3 is not in the zone's list. The answer flips at once, which shows that the query
    // reads the live character set and keeps no earlier result.
    CharacterSet::get_Instance()->currentIndex = 3;
    EXPECT_FALSE(zone->IsForCurrentCharacter());
    EXPECT_TRUE(zone->zoneEnabled) << "the defaults of fields the data leaves out";
    EXPECT_TRUE(zone->lateFlag);
    EXPECT_FLOAT_EQ(zone->secondFactor, 1.0f);

    // With no entries the sums are 0 and there is no gap. An empty character list matches no
    // character; it does not mean that every character fits.
    ZoneSettings* empty = NewZone();
    EXPECT_FLOAT_EQ(empty->GetLength(), 1.0f) << "the multiplier is off";
    EXPECT_FALSE(empty->HasGapEntry());
    EXPECT_FLOAT_EQ(empty->SumSizeX(), 0.0f);
    EXPECT_FALSE(empty->IsForCurrentCharacter()) << "no character indices";
}

TEST_F(FlowRecordsPlayerTest, ThePopupMotionAndTheSmallRecordsKeepTheirDefaults)
{
    auto* motion = orrery::New<PopupMotion>();
    motion->Construct();
    EXPECT_FLOAT_EQ(motion->duration, 1.0f);
    // The arguments are duration, start value and end value. Start overwrites the default duration
    // of 1, and the lower bound of 0.01 applies to the value passed in.
    motion->Start(0.0f, 2.0f, 8.0f);
    EXPECT_TRUE(motion->active);
    EXPECT_FLOAT_EQ(motion->duration, 0.01f) << "a zero duration is raised to 0.01";
    EXPECT_FLOAT_EQ(motion->startValue, 2.0f);
    EXPECT_FLOAT_EQ(motion->endValue, 8.0f);
    auto* sample = orrery::New<PathSample>();
    sample->Construct(1.0f, 2.0f, 3.0f, 4);
    EXPECT_EQ(sample->kind, 4);
    auto* settings = orrery::New<OverrideSettings>();
    settings->Construct();
    EXPECT_FLOAT_EQ(settings->duration, 5.0f);
    EXPECT_TRUE(settings->enabled);
    auto* labelled = orrery::New<LabelledSettings>();
    labelled->Construct();
    EXPECT_EQ(labelled->label->ToUtf8(), LabelledSettings::kDefaultLabel);
    EXPECT_FLOAT_EQ(labelled->scale, 1.0f);
}

TEST_F(FlowRecordsPlayerTest, TheVectorHelpersConvertAndCompare)
{
    // The flat vector takes x and z and drops the height: (1, 2, 3) becomes (1, 3).
    const FenraEngine::Vector2 flat = VectorHelpers::ToFlat({1.0f, 2.0f, 3.0f});
    EXPECT_FLOAT_EQ(flat.x, 1.0f);
    EXPECT_FLOAT_EQ(flat.y, 3.0f);
    // Only element 1 is filled and checked: (4, 5, 6) must give y = 6, the same rule as for a
    // single vector, at the same index.
    auto* points = orrery::ArrayOf<FenraEngine::Vector3>::New(2);
    (*points)[1] = {4.0f, 5.0f, 6.0f};
    auto* flatPoints = VectorHelpers::ToFlatArray(points);
    ASSERT_EQ(flatPoints->GetLength(), 2);
    EXPECT_FLOAT_EQ((*flatPoints)[1].y, 6.0f);
    // 5 lies halfway between 0 and 10, so the result is 100 + 0.5 * 100 = 150. In the next check
    // 20 lies at twice the input range and gives 2, beyond the output's end, so a caller that
    // needs a bounded value has to clamp it.
    EXPECT_FLOAT_EQ(VectorHelpers::Remap(5.0f, 0.0f, 10.0f, 100.0f, 200.0f), 150.0f);
    EXPECT_FLOAT_EQ(VectorHelpers::Remap(20.0f, 0.0f, 10.0f, 0.0f, 1.0f), 2.0f) << "unclamped";
    EXPECT_FALSE(std::isfinite(VectorHelpers::Remap(1.0f, 3.0f, 3.0f, 0.0f, 1.0f))) << "inMin == inMax divides by zero";
    // Whitespace at both ends goes, and each inner run, tabs and newlines included, shrinks to one
    // space.
    EXPECT_EQ(VectorHelpers::CleanText(orrery::String::New("  a \t\n b  c "))->ToUtf8(), "a b c");
    orrery::String* text = orrery::String::New("Grind Rail");
    EXPECT_TRUE(VectorHelpers::ContainsText(text, orrery::String::New("Rail"), kOrdinal));
    EXPECT_FALSE(VectorHelpers::ContainsText(text, orrery::String::New("rail"), kOrdinal));
    EXPECT_TRUE(VectorHelpers::ContainsText(text, orrery::String::New("rail"), kOrdinalIgnoreCase));
    // A null on either side counts as "not contained", so callers need no null check of their own.
    EXPECT_FALSE(VectorHelpers::ContainsText(nullptr, text, kOrdinal));
    EXPECT_FALSE(VectorHelpers::ContainsText(text, nullptr, kOrdinal));
    const FenraEngine::Color faded = VectorHelpers::WithAlpha({0.1f, 0.2f, 0.3f, 1.0f}, 0.4f);
    EXPECT_FLOAT_EQ(faded.b, 0.3f);
    EXPECT_FLOAT_EQ(faded.a, 0.4f);
}

// Covers the different ways a getter combines children: count01 is a sum, count02 a maximum,
// count21 ignores the children, and count19 is chosen by the key in count17. The fields hold a
// record's own values; only the getters aggregate.
TEST_F(FlowRecordsPlayerTest, AStatsRecordAggregatesOverItsDirectChildrenOnly)
{
    StatsRecord* record = Record();
    EXPECT_EQ(record->count72, 6);
    EXPECT_EQ(record->count75, 5);
    EXPECT_EQ(record->created.get_Ticks(), 0) << "the default constructor leaves the zero time";
    // Negative values show that a record without children returns its own number untouched, even
    // where the aggregate would not go below 0.
    record->set_count01(-4);
    record->set_count02(-7);
    record->set_count18(-2);
    EXPECT_EQ(record->get_count01(), -4) << "without children every getter gives the own value";
    EXPECT_EQ(record->get_count02(), -7);
    EXPECT_EQ(record->get_count18(), -2);

    StatsRecord* child = Record();
    child->set_count01(10);
    child->set_count02(-3);
    StatsRecord* grandchild = Record();
    grandchild->set_count01(1000);
    // The grandchild's 1000 must not reach the top: the sum is -4 + 10 = 6, so a parent reads its
    // child's own field and not the child's getter, which would bring in the grandchild.
    child->children->Add(grandchild);
    record->children->Add(child);
    EXPECT_EQ(record->get_count01(), 6) << "sum: one level only";
    // The maximum starts from 0 once there are children, so -7 and -3 give 0 and not -3.
    EXPECT_EQ(record->get_count02(), 0) << "maximum of negative values with children is 0";
    record->set_count21(9);
    child->set_count21(50);
    EXPECT_EQ(record->get_count21(), 9) << "own value";

    // The parent and its children compete by key, and only values on the highest key count. Among
    // those a negative value beats a positive one, the lower of two negatives wins, and otherwise
    // the larger value wins. In the last row the parent's -1 and a child's 8 share key 3, so -1
    // wins, while the 100 on key 2 is ignored.
    const struct
    {
        const char* what;
        int32_t selfKey, selfValue;
        int32_t keyA, valueA, keyB, valueB;
        int32_t expected;
    } cases[] = {
        {"equal highest keys, 5 and -1", 1, 0, 3, 5, 3, -1, -1},
        {"equal highest keys, 5 and 7", 1, 0, 3, 5, 3, 7, 7},
        {"-2 outranks -1", 1, 0, 3, -1, 3, -2, -2},
        {"a lower key never counts", 3, 4, 2, 99, 1, -2, 4},
        {"the own record on the highest key", 3, -1, 3, 8, 2, 100, -1},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.what);
        // Built anew for each row, so no children carry over from the row before.
        StatsRecord* parent = Record();
        parent->set_count17(entry.selfKey);
        parent->set_count19(entry.selfValue);
        for (auto [key, value] : {std::pair{entry.keyA, entry.valueA}, std::pair{entry.keyB, entry.valueB}})
        {
            StatsRecord* keyed = Record();
            keyed->set_count17(key);
            keyed->set_count19(value);
            parent->children->Add(keyed);
        }
        EXPECT_EQ(parent->get_count19(), entry.expected);
    }
}

TEST_F(FlowRecordsPlayerTest, AStatsRecordRoundTripsThroughItsWireForm)
{
    auto* reference = orrery::New<orrery::Object>();
    auto* record = orrery::New<StatsRecord>();
    // This form stamps the creation time and stores the first argument as primaryRef. The nonzero
    // time matters: a zero would equal the default and prove nothing about the round trip.
    record->Construct(reference, nullptr);
    EXPECT_NE(record->created.get_Ticks(), 0);
    EXPECT_EQ(record->primaryRef, reference);
    record->set_count01(7);
    record->set_count12(-5);
    record->set_count71(123456);
    StatsRecord* child = Record();
    child->set_count01(3);
    record->children->Add(child);

    const std::string wire = record->ToWire();
    ASSERT_FALSE(wire.empty());
    // A tag byte holds the field number shifted left by 3 plus the wire type. Field 2 with type 2,
    // length-delimited, gives 16 + 2 = 18.
    EXPECT_EQ(uint8_t(wire[0]), 2 << 3 | 2) << "field 2, the children, first";
    StatsRecord* read = StatsRecord::FromWire({reinterpret_cast<const uint8_t*>(wire.data()), wire.size()});
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->created.get_Ticks(), record->created.get_Ticks());
    // The own value 7 must be on the wire, not the aggregate 10. If the aggregate were written,
    // the getter below would add the child's 3 again and give 13.
    EXPECT_EQ(read->count01, 7);
    EXPECT_EQ(read->count12, -5);
    EXPECT_EQ(read->count71, 123456);
    ASSERT_EQ(read->children->get_Count(), 1);
    EXPECT_EQ(read->get_count01(), 10);
    EXPECT_EQ(read->count72, 6) << "the plain fields are not on the wire";

    // Without its last byte the final field is incomplete. The reader then returns null and no
    // half-filled record, so callers must check the result.
    const std::string truncated = wire.substr(0, wire.size() - 1);
    EXPECT_EQ(StatsRecord::FromWire({reinterpret_cast<const uint8_t*>(truncated.data()), truncated.size()}), nullptr);
    std::string nested;
    for (int depth = 0; depth < 100; ++depth)
        nested = std::string(1, char(2 << 3 | 2)) + char(nested.size()) + nested;
    EXPECT_EQ(StatsRecord::FromWire({reinterpret_cast<const uint8_t*>(nested.data()), nested.size()}), nullptr)
        << "nesting too deep is refused";
}
}
}
