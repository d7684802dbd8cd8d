// Item data, item zones and item patterns in a played scene: the option
// weights and choices (sequential, weighted, avoiding repeats, stats, goals,
// preference bonuses), the zones' group building and the zone manager's ring,
// overrides and transitions, and the patterns' single, curve and grid
// layouts, presets and their warnings.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Game/Flow/GameModeList.h"
#include "Game/Flow/Goal.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Util/Easing.h"
#include "Game/World/Biome.h"
#include "Game/World/BiomeArea.h"
#include "Game/World/BiomeList.h"
#include "Game/World/Item.h"
#include "Game/World/ItemPattern.h"
#include "Game/World/ItemSpawner.h"
#include "Game/World/ItemZone.h"
#include "Game/World/Tests/ItemScenes.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/LogCapture.h"

namespace world_test
{
namespace
{
using FenraEngine::ScriptableObject;
using FenraEngine::Vector3;
using Game::Item;
using Game::ItemEntry;
using Game::ItemOption;
using Game::ItemPattern;
using Game::ItemPatternElement;
using Game::ItemZone;
using Game::ItemZoneManager;

// Plays a small generated world for one frame, then tests the item classes on objects built by
// hand, so that weights, zone lists and pattern layouts have known numbers. SetUp leaves the
// spawner, its coin and the zone manager in the fixture. The static helpers build options, entries
// and zones, which the tests alter before calling the code under test. What a pattern lays out is
// read back from the spawner's queue, so that queue has to be cleared before a spawn is measured.
// Preference keys and the scene's biome are shared state that some tests change.
class ItemDataPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        AddItemWorld(scene);
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        m_Spawner = Game::ItemSpawner::get_Instance();
        // AddItemWorld lists the rocks before the coins, so index 1 is the coin asset. The option
        // was written with a prefab alone; its item field is filled while the scene runs, which is
        // why this read follows the first frame.
        m_Coin = (*(*(*m_Spawner->items)[1]->entries)[0]->options)[0]->item;
        m_Zones = ItemZoneManager::get_Instance();
        ASSERT_NE(m_Coin, nullptr);
        ASSERT_NE(m_Zones, nullptr);
    }

    static ItemOption* Option(float probability, const std::string& prefsKey = "")
    {
        auto* option = orrery::New<ItemOption>();
        option->Construct();
        option->probability = probability;
        option->prefsKey = orrery::String::New(prefsKey.c_str());
        return option;
    }

    // The order of the list matters: a position here is the index that IndexOf returns and that
    // the entry keeps in lastIndex.
    static ItemEntry* EntryOf(std::vector<ItemOption*> options)
    {
        auto* entry = orrery::New<ItemEntry>();
        entry->Construct();
        entry->options = orrery::ArrayOf<ItemOption*>::New(static_cast<int32_t>(options.size()));
        for (size_t i = 0; i < options.size(); ++i)
            (*entry->options)[static_cast<int32_t>(i)] = options[i];
        return entry;
    }

    // Options are compared by pointer, so two options of equal weight stay distinct. The result is
    // -1 for an option that is not in the entry, null included.
    static int32_t IndexOf(ItemEntry* entry, ItemOption* option)
    {
        for (int32_t i = 0; i < entry->options->GetLength(); ++i)
            if ((*entry->options)[i] == option)
                return i;
        return -1;
    }

    static orrery::ArrayOf<Item*>* Groups(std::vector<Item*> items)
    {
        auto* groups = orrery::ArrayOf<Item*>::New(static_cast<int32_t>(items.size()));
        for (size_t i = 0; i < items.size(); ++i)
            (*groups)[static_cast<int32_t>(i)] = items[i];
        return groups;
    }

    // Both ends of the length range are the same, which fixes the drawn length apart from
    // rounding. The zone has no start or end until the ring places it.
    static ItemZone* Zone(std::vector<Item*> groups, float length = 100.0f)
    {
        auto* zone = ScriptableObject::CreateInstance<ItemZone>();
        zone->groups = Groups(groups);
        zone->length = Game::MinMaxRange(length, length);
        return zone;
    }

    GameTestScene m_Game;
    Game::ItemSpawner* m_Spawner = nullptr;
    Game::ItemObject* m_Coin = nullptr;
    ItemZoneManager* m_Zones = nullptr;
};

TEST_F(ItemDataPlayerTest, ASequentialEntryCyclesInOrderAndKeepsPreferenceKeys)
{
    FenraEngine::PlayerPrefs::SetFloat(orrery::String::New("items.sequential"), 3.0f);
    ItemEntry* entry = EntryOf({Option(0.0f, "items.sequential"), Option(5.0f), Option(0.0f)});
    entry->sequential = true;
    std::vector<int32_t> picks;
    // Seven choices over three options wrap twice. The weights would be 0 + 3 from the preference,
    // 5 and 0, so a weighted choice could not give this order.
    for (int i = 0; i < 7; ++i)
        picks.push_back(IndexOf(entry, entry->ChooseOption()));
    EXPECT_EQ(picks, (std::vector<int32_t>{0, 1, 2, 0, 1, 2, 0})) << "regardless of weights";
    EXPECT_TRUE(FenraEngine::PlayerPrefs::HasKey(orrery::String::New("items.sequential")));
    // The sequential choice leaves the bonus key in place, so the test has to remove it itself.
    FenraEngine::PlayerPrefs::DeleteKey(orrery::String::New("items.sequential"));
}

TEST_F(ItemDataPlayerTest, OneOptionDrawsNothingButUsesUpItsPreferenceBonus)
{
    orrery::String* key = orrery::String::New("items.single");
    FenraEngine::PlayerPrefs::SetFloat(key, 2.5f);
    ItemOption* option = Option(1.0f, "items.single");
    // Probability 1 plus the stored 2.5 gives 3.5. Reading the weight does not use up the bonus;
    // the choice further down does.
    EXPECT_FLOAT_EQ(option->GetWeight(), 3.5f) << "the bonus is added to the weight";
    ItemEntry* entry = EntryOf({option});
    // The generator's four state words are compared around the call. Any draw would advance them,
    // and later random results of a seeded run would shift with it.
    const FenraEngine::Random::State before = FenraEngine::Random::get_state();
    EXPECT_EQ(entry->ChooseOption(), option);
    const FenraEngine::Random::State after = FenraEngine::Random::get_state();
    EXPECT_TRUE(before.s0 == after.s0 && before.s1 == after.s1 && before.s2 == after.s2 && before.s3 == after.s3)
        << "no random number was drawn";
    EXPECT_FALSE(FenraEngine::PlayerPrefs::HasKey(key)) << "the bonus is consumed";
    EXPECT_FLOAT_EQ(option->GetWeight(), 1.0f);
    // The index is recorded even though there was nothing to choose between, so a later choice
    // that avoids repeats knows what came last.
    EXPECT_EQ(entry->lastIndex, 0);
}

TEST_F(ItemDataPlayerTest, StatsGoalsAndRepeatsShapeTheWeightedChoice)
{
    // A stat kind set with the stat at 0 makes its option unavailable.
    ItemOption* linked = Option(100.0f);
    linked->stat = orrery::New<Game::StatCounter>();
    linked->stat->kind = 7;
    ItemOption* plain = Option(1.0f);
    ItemEntry* entry = EntryOf({linked, plain});
    // With weights 100 and 1 the linked option would win about 99 of 100 draws if it were
    // available. Fifty picks of the other one therefore show that it is left out, not merely
    // unlucky.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(entry->ChooseOption(), plain);
    auto* stats = orrery::New<FenraEngine::GameObject>();
    stats->Construct(orrery::String::New("Stats"));
    stats->AddComponent<Game::RunStats>();
    linked->stat->SetRunValue(2);
    std::set<ItemOption*> chosen;
    // One appearance is enough. At 100 to 1 the chance that fifty draws all miss the linked option
    // is negligible, so the check does not depend on the seed.
    for (int i = 0; i < 50; ++i)
        chosen.insert(entry->ChooseOption());
    EXPECT_TRUE(chosen.count(linked)) << "available again while the stat is above 0";
    linked->stat->SetRunValue(0);

    // Avoiding a repeat with the other option unavailable: the same option after 100 draws.
    entry->avoidRepeat = true;
    // Index 1 is the plain option, the one still available. Avoiding it cannot succeed, so the
    // choice has to give up after its draws and return the repeat, not loop on or return null.
    entry->lastIndex = 1;
    EXPECT_EQ(entry->ChooseOption(), plain);

    // A goal's bonus counts while it is touched and not complete.
    auto* goal = ScriptableObject::CreateInstance<Game::Goal>();
    auto* link = orrery::New<Game::ItemGoalLink>();
    link->goal = goal;
    link->bonus = 4.0f;
    plain->goals = orrery::ArrayOf<Game::ItemGoalLink*>::New(1);
    (*plain->goals)[0] = link;
    struct Case
    {
        bool touched;
        bool complete;
        float weight;
    };
    // The base weight is 1 and the link's bonus 4, so only the touched and unfinished goal gives
    // 5. Completing the goal takes the bonus away again although touched stays set.
    for (const Case& c : {Case{false, false, 1.0f}, Case{true, false, 5.0f}, Case{true, true, 1.0f}})
    {
        goal->touched = c.touched;
        goal->complete = c.complete;
        EXPECT_FLOAT_EQ(plain->GetWeight(), c.weight) << c.touched << c.complete;
    }
}

TEST_F(ItemDataPlayerTest, ZoneGroupsAreCopiedModifiedOrMerged)
{
    Item* a = ScriptableObject::CreateInstance<Item>();
    Item* b = ScriptableObject::CreateInstance<Item>();
    Item* c = ScriptableObject::CreateInstance<Item>();
    auto list = [](orrery::ArrayOf<Item*>* groups) { return std::vector<Item*>(groups->begin(), groups->end()); };

    ItemZone* copy = Zone({a, b});
    EXPECT_EQ(list(copy->BuildGroups()), (std::vector<Item*>{a, b}));

    // The group a stands at both ends of the list, so removing just its first occurrence would
    // leave {b, a, c} and fail.
    ItemZone* modify = Zone({a, b, a});
    modify->buildMode = ItemZone::kModify;
    modify->removeGroups = Groups({a});
    modify->addGroups = Groups({c});
    EXPECT_EQ(list(modify->BuildGroups()), (std::vector<Item*>{b, c})) << "every occurrence removed, then appended";
    // The second call works on the result of the first: {b, c} has no a left to remove and gets
    // another c. BuildGroups in this mode changes the zone, so the number of calls matters.
    EXPECT_EQ(list(modify->BuildGroups()), (std::vector<Item*>{b, c, c})) << "built twice, appended twice";

    ItemZone* merge = Zone({a});
    merge->buildMode = ItemZone::kMerge;
    // The merged zone also holds a, which the first list already has. It is not added a second
    // time, and the new groups keep the order of the merged zone.
    merge->mergeZone = Zone({b, a, c});
    EXPECT_EQ(list(merge->BuildGroups()), (std::vector<Item*>{a, b, c}));

    ItemZone* based = Zone({c});
    based->baseZone = Zone({a, b});
    EXPECT_EQ(list(based->BuildGroups()), (std::vector<Item*>{a, b})) << "the base zone's groups";
    // The zone has a length range of 100 but has not been placed by the ring, so its drawn length
    // and its end still read 0.
    EXPECT_EQ(based->GetLengthAndEnd(), FenraEngine::Vector2(0.0f, 0.0f));
}

TEST_F(ItemDataPlayerTest, TheZoneRingStartsWithTheSeparatorAndAlternatesAlongX)
{
    Game::Biome* biome = Game::BiomeList::get_Instance()->get_ActiveArea()->biome;
    ItemZone* separator = Zone({}, 30.0f);
    ItemZone* first = Zone({}, 50.0f);
    ItemZone* second = Zone({}, 50.0f);
    biome->separatorItemZone = separator;
    biome->itemZones = orrery::ArrayOf<ItemZone*>::New(2);
    (*biome->itemZones)[0] = first;
    (*biome->itemZones)[1] = second;
    // No zone has the index -1, so neither of the two counts as the last one drawn and both can
    // follow the separator.
    biome->lastItemZoneIndex = -1;
    m_Zones->Init();
    // Asking for an x makes the ring place zones as far as needed, so the order of these queries
    // is part of the test. They go from 0 to about 30 and 80, placing the separator, a drawn zone
    // of 50 and the separator again.
    EXPECT_EQ(m_Zones->GetZoneAt(0.0f), separator) << "the first stretch is the separator from x 0";
    EXPECT_EQ(separator->start, 0.0f);
    // A draw from a range of equal ends may round by a unit in the last place.
    const float end = separator->end;
    EXPECT_FLOAT_EQ(end, 30.0f);
    EXPECT_EQ(m_Zones->GetZoneAt(29.9f), separator);
    ItemZone* drawn = m_Zones->GetZoneAt(end);
    ASSERT_TRUE(drawn == first || drawn == second) << "x at a zone's end belongs to the next, a random one";
    EXPECT_EQ(drawn->start, end);
    EXPECT_EQ(m_Zones->GetZoneAt(drawn->end), separator) << "then the separator again";
    EXPECT_EQ(separator->start, drawn->end) << "placed again, the asset moves";
    EXPECT_EQ(m_Zones->ringIndex, 2);
    // The position 10 lay in the first separator stretch, 0 to 30. That same asset has since moved
    // to start near 80, so its old stretch is gone and going back finds no zone.
    EXPECT_EQ(m_Zones->GetZoneAt(10.0f), nullptr) << "a stretch the ring no longer holds";

    // A running mode's level imposes its zone everywhere.
    ItemZone* imposed = Zone({});
    auto* level = ScriptableObject::CreateInstance<Game::GameModeLevel>();
    level->itemZone = imposed;
    auto* mode = ScriptableObject::CreateInstance<Game::GameMode>();
    mode->levels = orrery::List<Game::GameModeLevel*>::New();
    mode->levels->Add(level);
    mode->inProgress = true;
    Game::GameModeList* modes = Game::GameModeList::get_Instance();
    if (modes == nullptr)
    {
        auto* holder = orrery::New<FenraEngine::GameObject>();
        holder->Construct(orrery::String::New("Modes"));
        modes = holder->AddComponent<Game::GameModeList>();
    }
    modes->modes->Add(mode);
    // The manager is handed the list directly, so it sees the running mode even when the list was
    // created just above, after the manager had started.
    m_Zones->gameModes = modes;
    // The three positions lie before the ring, in a stretch it has dropped and far beyond it. None
    // would otherwise give the imposed zone, so the override must come before the ring lookup.
    for (float x : {-5.0f, 10.0f, 5000.0f})
        EXPECT_EQ(m_Zones->GetZoneAt(x), imposed) << x;
    mode->inProgress = false;

    // The transition zone of the pair of biomes.
    auto* transition = orrery::New<Game::ItemZoneTransition>();
    transition->biomes = orrery::List<Game::Biome*>::New();
    transition->zone = imposed;
    m_Zones->transitions = orrery::List<Game::ItemZoneTransition*>::New();
    m_Zones->transitions->Add(transition);
    // With an empty biome list the transition matches no pair. Adding the one biome is enough for
    // a match, since it is both the one left and the one entered.
    EXPECT_EQ(m_Zones->GetTransitionZone(), nullptr);
    transition->biomes->Add(biome);
    EXPECT_EQ(m_Zones->GetTransitionZone(), imposed) << "previous and current biome are both this one";
}

TEST_F(ItemDataPlayerTest, PatternElementsLayOutSingleCurveAndGridCells)
{
    // Without an exclude type the coin is not held back by exclusion zones left from the played
    // frame, so the queue shows the layout alone.
    m_Coin->excludeType = nullptr;
    auto* element = orrery::New<ItemPatternElement>();
    element->Construct();
    element->item = m_Coin;
    element->offset = Vector3(1, 2, 3);
    // Reads the queued positions and empties the queue, so the next call sees the cells of one
    // spawn and not those of earlier ones.
    auto queued = [&] {
        std::vector<Vector3> cells;
        for (const Game::ItemSpawnRequest& request : *m_Spawner->queue)
            cells.push_back(request.position);
        m_Spawner->queue->Clear();
        return cells;
    };
    m_Spawner->queue->Clear();
    element->Spawn(false, nullptr, 10, 20, 30);
    EXPECT_EQ(queued(), (std::vector<Vector3>{Vector3(11, 22, 33)}));

    element->shape = ItemPatternElement::kCurve;
    element->count = 3;
    element->length = 10;
    element->height = 4;
    element->easing = 1;
    element->Spawn(false, nullptr, 0, 0, 0);
    // The middle of three items is step 1 of 2, which is what the last two arguments say. Its x is
    // 1 + 10 / 2 = 6, while the easing shapes just the height, from 2 up to 2 + 4 = 6.
    const float mid = Game::Easing::Evaluate(1, 0.0f, 4.0f, 1.0f, 2.0f);
    EXPECT_EQ(queued(), (std::vector<Vector3>{Vector3(1, 2, 3), Vector3(6, 2 + mid, 3), Vector3(11, 6, 3)}));
    element->includeEnd = false;
    element->Spawn(false, nullptr, 0, 0, 0);
    // Without the end the length is split by the count, 10 / 3, and the last item sits two steps
    // in, near x 7.67. With the end it is split by count - 1, here 10 / 2.
    EXPECT_EQ(queued().back().x, 1.0f + 10.0f / 3.0f * 2.0f) << "without its end the last item stops a step short";
    element->includeEnd = true;
    element->count = 1;
    element->Spawn(false, nullptr, 0, 0, 0);
    // A single item with its end has count - 1 = 0 steps. This case must not divide by that count,
    // and the item stays at the element's offset.
    EXPECT_EQ(queued(), (std::vector<Vector3>{Vector3(1, 2, 3)})) << "one item with its end sits at the base";

    element->shape = ItemPatternElement::kGrid;
    element->grid = orrery::New<Game::ItemPatternGrid>();
    element->grid->rows = 2;
    element->grid->rowLengths = orrery::ArrayOf<int32_t>::New(2);
    (*element->grid->rowLengths)[0] = 3;
    (*element->grid->rowLengths)[1] = 2;
    element->grid->rowMasks = orrery::ArrayOf<int32_t>::New(2);
    (*element->grid->rowMasks)[0] = 0b1010;
    (*element->grid->rowMasks)[1] = 0b0001;
    // Column c tests bit c + 1, so 0b1010 fills columns 0 and 2. The three columns stand 2 apart
    // around 10 + 1 = 11, and the top row lies 1 above 20 + 2 = 22. The given z and the offset's z
    // are both dropped.
    element->Spawn(false, nullptr, 10, 20, 30);
    // Columns 0 and 2 of the top row of 3, centred on x 11; a row whose mask has only bit 0 places nothing.
    EXPECT_EQ(queued(), (std::vector<Vector3>{Vector3(9, 23, 0), Vector3(13, 23, 0)}));
    (*element->grid->rowMasks)[0] = -1;
    // Every bit of the row is set, yet the cell reads as empty: column 30 lands on bit 31, and the
    // masked value is negative, which does not count as filled.
    EXPECT_FALSE(element->grid->IsFilled(0, 30)) << "column 30 tests the sign bit";
    EXPECT_TRUE(element->grid->IsFilled(0, 31)) << "column 31 tests bit 0 again";
    EXPECT_EQ(element->ToString()->ToUtf8(), "Grid: Coin");
}

TEST_F(ItemDataPlayerTest, PatternsTakePresetsOrTheirOwnElementsAndWarnOnMissingContent)
{
    auto elementsOf = [](int count) {
        auto* elements = orrery::ArrayOf<ItemPatternElement*>::New(count);
        for (int i = 0; i < count; ++i)
        {
            (*elements)[i] = orrery::New<ItemPatternElement>();
            (*elements)[i]->Construct();
        }
        return elements;
    };
    auto* pattern = orrery::New<ItemPattern>();
    pattern->elements = elementsOf(1);
    EXPECT_EQ(pattern->GetElements(), pattern->elements) << "a missing preset falls back to the own elements";
    auto* category = ScriptableObject::CreateInstance<Game::ItemPatternPresetCategory>();
    category->presets = orrery::ArrayOf<Game::ItemPatternPreset*>::New(2);
    for (int i = 0; i < 2; ++i)
    {
        (*category->presets)[i] = ScriptableObject::CreateInstance<Game::ItemPatternPreset>();
        (*category->presets)[i]->elements = elementsOf(1);
    }
    pattern->source = ItemPattern::kRandomPreset;
    pattern->category = category;
    // The presets have separate element arrays, so the number of distinct pointers is the number
    // of presets drawn. Forty even draws practically cannot miss one of the two.
    std::set<orrery::ArrayOf<ItemPatternElement*>*> drawn;
    for (int i = 0; i < 40; ++i)
        drawn.insert(pattern->GetElements());
    EXPECT_EQ(drawn.size(), 2u) << "a fresh preset at every spawn";
    pattern->source = ItemPattern::kPreset;
    pattern->preset = (*category->presets)[1];
    EXPECT_EQ(pattern->GetElements(), (*category->presets)[1]->elements);

    LogCapture log;
    m_Spawner->queue->Clear();
    // This element has neither an item nor a prefab. The same element serves both warnings by
    // switching its content kind, and the queue must stay empty after both.
    ItemPatternElement* empty = (*pattern->preset->elements)[0];
    empty->Spawn(false, nullptr, 0, 0, 0);
    EXPECT_TRUE(log.HasMessage("of item content has no item"));
    empty->contentKind = ItemPatternElement::kPrefabContent;
    empty->Spawn(false, nullptr, 0, 0, 0);
    EXPECT_TRUE(log.HasMessage("of prefab content has no prefab"));
    EXPECT_EQ(m_Spawner->queue->get_Count(), 0);

    // A prefab element is queued as a plain request; the pattern's offset is added.
    empty->prefab = m_Coin->get_gameObject();
    // GetItem finds the item component on the prefab, but the queued request below still carries a
    // null item and just the prefab.
    EXPECT_EQ(empty->GetItem(), m_Coin) << "a prefab's own item";
    pattern->offset = Vector3(0, 5, 0);
    Game::TerrainSegment segment = Segment(10, 0);
    segment.SetEnd(700, 3);
    segment.hasPattern = true;
    segment.pattern = pattern;
    auto* segments = orrery::ArrayOf<Game::TerrainSegment>::New(1);
    (*segments)[0] = segment;
    // The segment ends at (700, 3) and the pattern adds 5 to the height, which gives the queued
    // position (700, 8, 0). The start of the segment plays no part.
    m_Spawner->SpawnSegmentPatterns(segments);
    ASSERT_EQ(m_Spawner->queue->get_Count(), 1);
    EXPECT_EQ(m_Spawner->queue->get_Item(0).item, nullptr);
    EXPECT_EQ(m_Spawner->queue->get_Item(0).prefab, m_Coin->get_gameObject());
    EXPECT_EQ(m_Spawner->queue->get_Item(0).position, Vector3(700, 8, 0)) << "at the segment's end";

    // Instantiated under a parent at once.
    auto* parent = orrery::New<FenraEngine::GameObject>();
    parent->Construct(orrery::String::New("Parent"));
    // With the first argument true the content bypasses the queue: the child exists right after
    // the call, without running a frame. The base (1, 1, 0) plus the offset gives (1, 6, 0).
    pattern->Spawn(true, parent->get_transform(), 1, 1, 0);
    ASSERT_EQ(parent->get_transform()->get_childCount(), 1);
    EXPECT_EQ(parent->get_transform()->GetChild(0)->get_position(), Vector3(1, 6, 0));
}
}
}
