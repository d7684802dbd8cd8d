// The biome list in a played scene: scenery laid ahead tile after tile with a
// transition tile between two biomes, the weights blended over the blend
// distance, the reveal with its counters, the area left behind retired, the
// weight queries and their cache, the choice of the next area, the menu's
// choice, the missing transition tile; the biomes' item zones; the scenery
// pieces culled by the view; the chance test of biome weights; the
// time-window objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/RunStats.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/UI/GameHUD.h"
#include "Game/Util/Live.h"
#include "Game/World/BiomeList.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Game/World/TimeWindowObject.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/LogCapture.h"

namespace world_test
{
namespace
{
using FenraEngine::Vector3;
using Game::Biome;
using Game::BiomeArea;
using Game::BiomeList;
using Game::BiomeWeight;

// The scene text in Play repeats these widths as plain numbers (100, 20 and 30), so a change here
// needs the same change there. The expected positions follow from them: area 0 ends at 50, the
// transition tile fills 50..70 and area 1 fills 70..170.
constexpr float kTileWidth = 100.0f;
constexpr float kTransitionWidth = 20.0f;
constexpr float kBlend = 30.0f;
constexpr float kViewWidth = 40.0f;

// Each test calls Play itself, so that it can leave out one transition tile. Play runs one frame,
// and that frame already lays area 1. The tests therefore begin with currentIndex 1 (the area laid
// last), activeIndex 0 (the area revealed last) and the camera at x 0.
class BiomeListPlayerTest : public testing::Test
{
protected:
    // Three areas 0, 1, 2 over three biomes; area 0 starts at -50..50 on its main tile at x 0; each area has
    // a transition tile after the area before it (0 after 2); every blend distance 30.
    void Play(bool withTransitionInto2 = true)
    {
        SceneDocument scene;
        camera_test::RigOptions camera;
        camera.cameraFields = R"("orthographic": true, "orthographic size": 5)";
        camera_test::AddCameraRig(scene, camera);
        std::vector<std::string> biomes;
        std::vector<int64_t> tiles, transitions;
        for (int i = 0; i < 3; ++i)
        {
            biomes.push_back(SceneDocument::Reference(scene.AddObject(SceneDocument::Script(
                "Biome", R"("nameKey": "Name)" + std::to_string(i) + R"(", "titleKey": "Title)" + std::to_string(i) + "\""))));
            // Each main tile has its index as y and 5 as z, values a placement must carry over:
            // once area 1 is laid, its tile stands at (120, 1, 5). An area refers to the section
            // component, hence components[0] and not the game object.
            tiles.push_back(scene.AddGameObject("Tile" + std::to_string(i),
                                                {SceneDocument::Script("ScenerySection", R"("width": 100)")},
                                                R"({"m_LocalPosition": {"x": 0, "y": )" + std::to_string(i) + R"(, "z": 5}})")
                                .components[0]);
            transitions.push_back(
                scene.AddGameObject("Transition" + std::to_string(i),
                                    {SceneDocument::Script("ScenerySection", R"("width": 20)")}).components[0]);
        }
        // An area names the area before it, written later: a token stands for its reference until the text is done.
        std::vector<int64_t> areas;
        for (int i = 0; i < 3; ++i)
        {
            // The index before i, wrapping round: 0 gives 2, 1 gives 0 and 2 gives 1. A transition
            // tile is stored with the area being entered and names the area being left. Only area
            // 2 can go without one, so the first switch, from 0 to 1, works in either setup.
            const int from = (i + 2) % 3;
            const bool hasTransition = i != 2 || withTransitionInto2;
            const std::string transition = hasTransition ? R"({"fromArea": "@AREA)" + std::to_string(from) +
                                                               R"(@", "tile": )" + SceneDocument::Reference(transitions[i]) + "}"
                                                         : "";
            const std::string range = i == 0 ? R"(, "startX": -50, "endX": 50)" : "";
            areas.push_back(scene.AddGameObject("Area" + std::to_string(i),
                                                {SceneDocument::Script("BiomeArea", R"("biome": )" + biomes[i] +
                                                                                        R"(, "mainTile": )" + SceneDocument::Reference(tiles[i]) +
                                                                                        R"(, "blendDistance": 30, "transitions": [)" +
                                                                                        transition + "]" + range)})
                                .components[0]);
        }
        scene.AddGameObject("Biomes", {SceneDocument::Script("BiomeList", R"("areas": [)" + SceneDocument::Reference(areas[0]) + ", " +
                                                                              SceneDocument::Reference(areas[1]) + ", " +
                                                                              SceneDocument::Reference(areas[2]) + "]")});
        scene.AddGameObject("Stats", {SceneDocument::Script("RunStats")});
        const auto title = scene.AddGameObject("BiomeTitle", {SceneDocument::Script("FenraUI.dll:FenraUI.Label", R"("text": "")")});
        scene.AddGameObject("Hud", {SceneDocument::Script("GameHUD", R"("biomeTitleLabel": )" + SceneDocument::Reference(title.components[0]))});
        scene.AddGameObject("Lighting", {SceneDocument::Script("LightingManager", R"("timeOfDay": 20)")});
        std::string text = scene.Text();
        // A token is nine characters long with its two quotes, and the quotes are replaced too, so
        // a bare reference stands where a string was. The fixed length holds for one-digit
        // indices. The search is repeated until no token for that area is left.
        for (int i = 0; i < 3; ++i)
            for (size_t at; (at = text.find("\"@AREA" + std::to_string(i) + "@\"")) != std::string::npos;)
                text.replace(at, 9, SceneDocument::Reference(areas[i]));
        ASSERT_TRUE(m_Game.Build(text));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        m_List = BiomeList::get_Instance();
        ASSERT_NE(m_List, nullptr);
    }

    BiomeArea* Area(int i) { return m_List->areas->get_Item(i); }
    // Moves the transform the list itself reads, then runs one frame so that weights, reveal,
    // hiding and the next placement catch up. The camera may jump: going from 0 straight to 150
    // still lays the next tile in that one frame.
    void MoveCameraTo(float x)
    {
        m_List->cameraTransform->set_localPosition(Vector3(x, 0, -10));
        m_Game.RunFrames(1);
    }

    GameTestScene m_Game;
    BiomeList* m_List = nullptr;
};

TEST_F(BiomeListPlayerTest, StartsInTheStoredAreaAndLaysTheNextBiomeAheadBehindATransitionTile)
{
    Play();
    EXPECT_EQ(m_List->viewWidth, kViewWidth);
    ASSERT_NE(m_List->cameraTransform, nullptr);
    ASSERT_EQ(m_List->weights->GetLength(), 3);
    EXPECT_EQ((*m_List->weights)[1]->biome, Area(1)->biome);
    EXPECT_EQ(m_List->startIndex, 0);
    EXPECT_EQ(m_List->activeIndex, 0);
    EXPECT_TRUE(Area(0)->revealed);
    EXPECT_EQ(Area(0)->GetWeight(), 1.0f);
    EXPECT_EQ(Game::RunStats::get_Instance()->run->biomesVisitedKind0, 1) << "the start area counts in the run";
    EXPECT_EQ(Game::RunStats::GetData()->biomesVisitedKind0, 0) << "but not in the player record";
    for (int i = 0; i < 3; ++i)
    {
        // Slot 0 is the tile from the scene and slot 1 its clone. With two tiles per area, one can
        // stay in view while the other is moved ahead when a biome goes on for longer than one
        // tile.
        ASSERT_EQ(Area(i)->tileCopies->GetLength(), 2);
        EXPECT_EQ((*Area(i)->tileCopies)[0], Area(i)->mainTile);
        EXPECT_NE((*Area(i)->tileCopies)[1], Area(i)->mainTile) << "a clone of the main tile";
    }

    // The first frame's switch: area 1 follows area 0 behind its transition tile.
    EXPECT_EQ(m_List->currentIndex, 1);
    EXPECT_EQ(m_List->previousIndex, 0);
    EXPECT_TRUE(m_List->hasPlaced);
    EXPECT_EQ(m_List->blendWidth, kBlend);
    BiomeArea* entered = Area(1);
    EXPECT_TRUE(entered->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(entered->visible);
    EXPECT_FALSE(entered->revealed);
    // The range begins behind the transition tile, at 50 + 20 = 70, and ends one tile later at
    // 170. The reveal point is the middle of the transition tile, 50 + 10 = 60, so a biome is
    // revealed before its own tile begins.
    EXPECT_EQ(entered->startX, 50 + kTransitionWidth);
    EXPECT_EQ(entered->endX, 50 + kTransitionWidth + kTileWidth);
    EXPECT_EQ(entered->revealX, 50 + kTransitionWidth / 2);
    EXPECT_EQ(m_List->nextSwitchX, entered->endX);
    Game::ScenerySection* transition = (*entered->transitions->begin())->tile;
    EXPECT_EQ(transition->get_transform()->get_localPosition().x, 60.0f);
    EXPECT_TRUE(transition->get_gameObject()->get_activeSelf());
    const Vector3 tile = entered->mainTile->get_transform()->get_localPosition();
    EXPECT_EQ(tile, Vector3(50 + kTransitionWidth + kTileWidth / 2, 1, 5)) << "y and z of the main tile kept";
    EXPECT_TRUE(m_List->IsBetweenAreas(60));
    EXPECT_FALSE(m_List->IsBetweenAreas(75));
    EXPECT_EQ(Area(1)->GetWeight(), 0.0f) << "the camera at 0 is before the in-ramp (40..70)";
}

TEST_F(BiomeListPlayerTest, TwoBiomesBlendOverTheBlendDistanceAndTheAreaBehindIsRetired)
{
    Play();
    // At 55 area 0 weighs 1 - 5/30 = 0.833 and area 1 weighs 15/30 = 0.5, together 1.333. The
    // weights are separate ramps and not shares of a whole: one starts at the old area's end, the
    // other 30 before the new area's start. Code using them can't count on a total of 1.
    MoveCameraTo(55);
    EXPECT_NEAR(Area(0)->GetWeight(), 1 - 5 / kBlend, 1e-5f) << "ramping out over 50..80";
    EXPECT_NEAR(Area(1)->GetWeight(), (55 - 40) / kBlend, 1e-5f) << "ramping in over 40..70";
    // 55 lies past area 0's end at 50 and before area 1's start at 70, and still gives biome 0, so
    // an area answers for some distance beyond its end. 100 is inside area 1, and 500 is beyond
    // everything laid, which gives null.
    EXPECT_EQ(m_List->GetBiomeAt(55), Area(0)->biome) << "the first visible area covering x";
    EXPECT_EQ(m_List->GetBiomeAt(100), Area(1)->biome);
    EXPECT_EQ(m_List->GetBiomeAt(500), nullptr);

    FenraUI::Label* title = Game::GameHUD::get_Instance()->biomeTitleLabel;
    EXPECT_EQ(title->get_text()->ToUtf8(), "");
    // Reaching the middle of the transition tile reveals area 1, further than any before: its title shows.
    MoveCameraTo(60);
    EXPECT_TRUE(Area(1)->revealed);
    EXPECT_EQ(title->get_text()->ToUtf8(), "Title1");
    // Until this move activeIndex was 0 while currentIndex was already 1. The camera stands
    // exactly on the reveal point of 60, so reaching it is enough.
    EXPECT_EQ(m_List->activeIndex, 1);
    EXPECT_EQ(m_List->get_ActiveArea(), Area(1));
    Game::PlayerData* data = Game::RunStats::GetData();
    EXPECT_EQ(data->currentBiome, 1) << "the next run starts here";
    EXPECT_EQ(data->furthestBiome, 1);
    EXPECT_EQ(data->biomesVisitedKind1, 1) << "entered during play: the player record counts it";
    EXPECT_EQ(Game::RunStats::get_Instance()->run->biomesVisitedKind1, 1);
    EXPECT_EQ(data->biomesVisited, 1);

    // Behind the camera: hidden once past endX + half the view, no longer weighted once past endX + the blend.
    MoveCameraTo(71);
    // Hiding and retiring are separate steps. The object goes inactive past 50 + 20 = 70, once it
    // has left the view, but the area keeps its part in the blend until 50 + 30 = 80. At 71 only
    // the first has happened.
    EXPECT_FALSE(Area(0)->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(Area(0)->visible);
    // This stop sets the weight that is read again at 80: 1 - 29/30 = 1/30. A retired area's
    // weight is no longer updated and never reaches 0 here, so it has a meaning only together with
    // the visible flag.
    MoveCameraTo(79);
    EXPECT_NEAR(Area(0)->GetWeight(), 1 / kBlend, 1e-5f);
    MoveCameraTo(80);
    EXPECT_FALSE(Area(0)->visible);
    EXPECT_NEAR(Area(0)->GetWeight(), 1 / kBlend, 1e-5f) << "no longer visible: the last weight stays";
    EXPECT_EQ(Area(1)->GetWeight(), 1.0f);

    // The right edge of the view reaches the placed scenery's end: area 2 is laid after area 1.
    MoveCameraTo(m_List->nextSwitchX - kViewWidth / 2);
    EXPECT_EQ(m_List->currentIndex, 2);
    EXPECT_EQ(Area(2)->startX, 170 + kTransitionWidth);
    EXPECT_EQ(m_List->get_PreviousBiome(), Area(1)->biome);
    EXPECT_EQ(m_List->get_CurrentBiome(), Area(2)->biome);
}

TEST_F(BiomeListPlayerTest, TheSameBiomeContinuesWithItsTwoTileCopiesLeapfrogging)
{
    Play();
    // With this count at 2 both moves below extend area 1. The test above leaves it alone and gets
    // area 2 at the same camera position of 150.
    Game::RunStats::GetData()->entry129 = 2;
    MoveCameraTo(150);
    EXPECT_EQ(m_List->currentIndex, 1);
    EXPECT_EQ(Game::RunStats::GetData()->entry129, 1) << "a placement after the first consumes one";
    EXPECT_EQ(Area(1)->endX, 270.0f);
    Game::ScenerySection* copy = (*Area(1)->tileCopies)[1];
    EXPECT_EQ(copy->get_transform()->get_localPosition().x, 220.0f);
    EXPECT_TRUE(copy->get_gameObject()->get_activeSelf());
    // The laid scenery ends at 270, so the next placement is due at 270 - 20 = 250. The view then
    // spans 230..270, which the copy at 170..270 covers, and the main tile at 70..170 can move to
    // 320 without being seen to jump.
    MoveCameraTo(250);
    EXPECT_EQ(Area(1)->endX, 370.0f);
    EXPECT_EQ(Area(1)->mainTile->get_transform()->get_localPosition().x, 320.0f) << "the copy off screen moves";
    EXPECT_EQ(Area(1)->startX, 70.0f) << "continuing keeps the start";
}

TEST_F(BiomeListPlayerTest, WeightQueriesFollowTheRampsAndAreCachedByX)
{
    Play();
    Area(1)->backgroundOffset = -10;
    Area(0)->backgroundOffset = 10;
    const float startRamp = Area(1)->startX - kBlend;
    struct Case
    {
        float x;
        float expected;
    };
    // Both ramps are checked at their ends: 0 at 40, about 0.00033 at 40.01, the full weight at
    // 170 and 0 again at 200. The camera stays at 0 throughout, so the answer depends on the x
    // passed in and not on the camera.
    for (const Case& c : std::vector<Case>{{startRamp, 0.0f}, {startRamp + 0.01f, 0.01f / kBlend},
                                           {Area(1)->endX, 1.0f}, {Area(1)->endX + kBlend, 0.0f}})
    {
        orrery::ArrayOf<BiomeWeight*>* shares = m_List->GetWeightsAt(c.x);
        EXPECT_EQ(shares, m_List->weights) << "the list's own array";
        EXPECT_NEAR((*shares)[1]->weight, c.expected, 1e-4f) << "x " << c.x;
    }
    EXPECT_GT((*m_List->GetWeightsAt(startRamp + 0.01f))[1]->weight, 0.0f);

    // The same x again returns the array as it is, even after the areas changed.
    m_List->GetWeightsAt(55);
    Area(1)->visible = false;
    EXPECT_NEAR((*m_List->GetWeightsAt(55))[1]->weight, 0.5f, 1e-5f);
    Area(1)->visible = true;
    // At 56 area 1 weighs 16/30 and gives -5.33, while area 0 weighs 0.8 and gives +8. The result
    // is the lowest product, not the sum of 2.67. At 57 only area 0's positive product is left,
    // and the result is held at 0.
    EXPECT_NEAR(m_List->GetBackgroundOffsetAt(56), -10 * (16 / kBlend), 1e-4f) << "the deepest weighted offset";
    Area(1)->backgroundOffset = 0;
    EXPECT_EQ(m_List->GetBackgroundOffsetAt(57), 0.0f) << "never positive";
}

TEST_F(BiomeListPlayerTest, TheNextAreaIsTheNextUnlockedOneOrAWeightedDrawForTheGoal)
{
    Play();
    // The search starts behind the previous index and wraps, so from 2 it begins at 0 and comes to
    // 2 last. With no area unlocked the previous index itself comes back, which means the caller
    // gets a valid index in either case.
    m_List->previousIndex = 2;
    Area(1)->enabled = false;
    Area(2)->enabled = false;
    EXPECT_EQ(m_List->NextUnlockedAfterPrevious(), 0);
    Area(0)->enabled = false;
    EXPECT_EQ(m_List->NextUnlockedAfterPrevious(), 2) << "none unlocked: the area stays";
    Area(0)->enabled = Area(1)->enabled = Area(2)->enabled = true;
    // Without a goal manager the level counts as 0, so a requirement of 1 locks the area and 0
    // leaves it open. The requirement is taken back because area 2 has to take part in the draws
    // below.
    Area(2)->requiredLevel = 1;
    EXPECT_FALSE(Area(2)->IsUnlocked()) << "no goal manager: level 0";
    Area(2)->requiredLevel = 0;

    // A goal level whose open goal names biome 1: areas weigh 1, 2, 1.
    auto* goal = FenraEngine::ScriptableObject::CreateInstance<Game::Goal>();
    goal->biomes = orrery::List<Biome*>::New();
    goal->biomes->Add(Area(1)->biome);
    auto* level = FenraEngine::ScriptableObject::CreateInstance<Game::GoalLevel>();
    level->goals = orrery::ArrayOf<Game::Goal*>::New(1);
    (*level->goals)[0] = goal;
    auto* managerObject = orrery::New<FenraEngine::GameObject>();
    managerObject->Construct(orrery::String::New("Goals"));
    auto* manager = managerObject->AddComponent<Game::GoalManager>();
    manager->levels = orrery::ArrayOf<Game::GoalLevel*>::New(1);
    (*manager->levels)[0] = level;
    Game::GoalManager::set_Instance(manager);
    // The seed makes the draws repeatable. Weights of 1, 2 and 1 out of 4 give shares of 0.25, 0.5
    // and 0.25. Over 4000 draws the standard deviation of a share is below 0.008, so the margin of
    // 0.03 is more than three times that.
    FenraEngine::Random::InitState(7);
    int counts[3] = {};
    for (int i = 0; i < 4000; ++i)
        ++counts[m_List->PickRandomUnlocked()];
    EXPECT_NEAR(counts[0] / 4000.0, 0.25, 0.03);
    EXPECT_NEAR(counts[1] / 4000.0, 0.5, 0.03);
    EXPECT_NEAR(counts[2] / 4000.0, 0.25, 0.03);
    for (int i = 0; i < 3; ++i)
        if (i != 1)
            goal->biomes->Add(Area(i)->biome);
    EXPECT_EQ(m_List->PickRandomUnlocked(), 0) << "three named: the next unlocked after area 2";
    // The instance is static and would stay set after this test. Clearing it restores the state
    // without a goal manager that the level check above starts from.
    Game::GoalManager::set_Instance(nullptr);
}

TEST_F(BiomeListPlayerTest, TheMenusChoiceRestartsInThatBiomeUnlessItIsTheActiveOne)
{
    Play();
    Game::PlayerData* data = Game::RunStats::GetData();
    // Area 1 is laid but not yet revealed, so area 0's biome is still the active one, and choosing
    // it must leave the stored biome at 0.
    m_List->SelectBiome(Area(0)->biome);
    EXPECT_EQ(data->currentBiome, 0) << "the active biome: nothing happens";
}

TEST_F(BiomeListPlayerTest, AMissingTransitionTileLogsBothAreasAndTheSwitchWaits)
{
    Play(false);
    LogCapture log;
    MoveCameraTo(150);
    EXPECT_TRUE(log.HasMessage("Biome area Area2 has no transition tile after Area1"));
    // A failed switch must leave the list as it was. With currentIndex and nextSwitchX unchanged,
    // the view's right edge at 170 still meets the switch point, and that is what brings the
    // second attempt in the next frame.
    EXPECT_EQ(m_List->currentIndex, 1);
    EXPECT_EQ(m_List->nextSwitchX, 170.0f) << "nothing placed";
    log.Clear();
    m_Game.RunFrames(1);
    EXPECT_TRUE(log.HasMessage("no transition tile")) << "tried again next frame";
}

TEST_F(BiomeListPlayerTest, ItemZonesAlternateARandomZoneAndTheSeparator)
{
    Play();
    Biome* biome = Area(0)->biome;
    biome->separatorItemZone = orrery::New<Game::ItemZone>();
    biome->itemZones = orrery::ArrayOf<Game::ItemZone*>::New(2);
    (*biome->itemZones)[0] = orrery::New<Game::ItemZone>();
    (*biome->itemZones)[1] = orrery::New<Game::ItemZone>();
    // -1 means that no random zone is waiting for its separator. A draw stores the drawn index,
    // and the next call returns the separator and puts -1 back. The loop below ends at -1, so the
    // call after it has to draw, and finds an empty array.
    EXPECT_EQ(biome->lastItemZoneIndex, -1);
    for (int i = 0; i < 2; ++i)
    {
        Game::ItemZone* drawn = biome->NextPattern();
        EXPECT_TRUE(drawn == (*biome->itemZones)[0] || drawn == (*biome->itemZones)[1]);
        EXPECT_NE(biome->lastItemZoneIndex, -1);
        EXPECT_EQ(biome->NextPattern(), biome->separatorItemZone);
        EXPECT_EQ(biome->lastItemZoneIndex, -1);
    }
    biome->itemZones = orrery::ArrayOf<Game::ItemZone*>::New(0);
    EXPECT_EQ(biome->NextPattern(), nullptr) << "no zones to draw from";
}

TEST_F(BiomeListPlayerTest, ShouldSpawnRollsAgainstTheCurveOfTheWeightedBlend)
{
    Play();
    // At 55 the blend is 5/6 of biome 0 and 1/2 of biome 1: entries (1, 0.5) sum to 5/6 + 1/4.
    auto* entries = orrery::ArrayOf<BiomeWeight*>::New(3);
    (*entries)[0] = BiomeWeight::New(Area(0)->biome, 1.0f);
    (*entries)[1] = BiomeWeight::New(Area(1)->biome, 0.5f);
    (*entries)[2] = BiomeWeight::New(orrery::New<Biome>(), 5.0f);
    // Each entry's weight is multiplied by the blend weight of the same biome at x: 1 * 5/6 + 0.5
    // * 1/2 = 1.0833. The third entry's biome belongs to no area, and counting its weight of 5
    // would push the sum past the second curve.
    const float sum = 5.0f / 6.0f + 0.25f;
    // Outside its keys a curve keeps the value of the nearest key. At the sum the first curve
    // gives 2, which a roll between 0 and 1 always stays under, and the second gives -1, which it
    // never does. The outcome is certain for any roll, and the two curves hold the sum to within
    // 0.001.
    FenraEngine::AnimationCurve* above = FenraEngine::AnimationCurve::Linear(sum - 0.001f, -1, sum - 0.0005f, 2);
    FenraEngine::AnimationCurve* below = FenraEngine::AnimationCurve::Linear(sum + 0.0005f, -1, sum + 0.001f, 2);
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_TRUE(BiomeWeight::ShouldSpawn(entries, above, 55));
        EXPECT_FALSE(BiomeWeight::ShouldSpawn(entries, below, 55)) << "a biome not in the blend adds nothing";
    }
    auto* none = orrery::ArrayOf<BiomeWeight*>::New(0);
    EXPECT_TRUE(BiomeWeight::ShouldSpawn(none, FenraEngine::AnimationCurve::Linear(0, 2, 1, -1), 55)) << "curve(0)";
    EXPECT_FALSE(BiomeWeight::ShouldSpawn(none, FenraEngine::AnimationCurve::Linear(0, -1, 1, 2), 55));
    EXPECT_EQ(BiomeWeight::GetWeight(entries, Area(1)->biome), 0.5f);
    EXPECT_EQ(BiomeWeight::GetWeight(entries, Area(2)->biome), 0.0f);
    EXPECT_TRUE(BiomeWeight::ContainsBiome(entries, BiomeWeight::New(Area(0)->biome, 0)));
    EXPECT_FALSE(BiomeWeight::ContainsBiome(entries, BiomeWeight::New(Area(2)->biome, 0)));
}

// The chance test finds the biome list through the scene's data registry: a list only an inactive child of a
// registered holder carries is found (after the registry's warning), and kept until it is destroyed.
TEST(BiomeWeightListLookupTest, TheBiomeListIsFoundThroughTheSceneDataRegistry)
{
    SceneDocument scene;
    const auto holder = scene.AddGameObject("Holder", {});
    scene.AddGameObject("Biomes", {SceneDocument::Script("BiomeList", R"("areas": [])")},
                        R"({"m_Father": )" + SceneDocument::Reference(holder.transform) + "}", false);
    scene.AddGameObject("Registry", {SceneDocument::Script("SceneDataRegistry", R"("entries": [{"holder": )" +
                                                                                   SceneDocument::Reference(holder.gameObject) + "}]")});
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(1);
    FenraEngine::GameObject* biomes = FenraEngine::GameObject::Find(orrery::String::New("Holder"));
    ASSERT_NE(biomes, nullptr);
    BiomeList* list = biomes->GetComponentInChildren<BiomeList>(true);
    ASSERT_NE(list, nullptr);
    LogCapture log;
    EXPECT_EQ(BiomeWeight::GetList(), list);
    EXPECT_TRUE(log.HasMessage("BiomeList")) << "the search is announced";
    log.Clear();
    EXPECT_EQ(BiomeWeight::GetList(), list);
    EXPECT_TRUE(log.GetEntries().empty()) << "kept: no second search";
    // Destroyed at once and not at the end of a frame, so the very next call finds the kept
    // reference dead and has to search again.
    FenraEngine::Object::DestroyImmediate(list->get_gameObject(), false);
    EXPECT_EQ(BiomeWeight::GetList(), nullptr) << "searched again once gone, and none left";
}

// Scenery pieces under the main camera (orthographic, size 5, at x 0): shown only while they overlap the view.
class SceneryCullingPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        scene.AddGameObject("Main Camera", {R"({"class": "Camera", "fields": {"m_ClearFlags": 2,
            "orthographic": true, "orthographic size": 5}})"},
                            R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, camera_test::kMainCameraTag);
        std::string pieces;
        for (int i = 0; i < 3; ++i)
            pieces += (i == 0 ? "" : ", ") +
                      SceneDocument::Reference(scene.AddGameObject("Piece" + std::to_string(i),
                                                                   {SceneDocument::Script("SceneryPiece", R"("width": 4)")})
                                                   .components[0]);
        scene.AddGameObject("Section", {SceneDocument::Script("ScenerySection", R"("pieces": [)" + pieces + "]")});
        scene.AddGameObject("Lighting", {SceneDocument::Script("LightingManager")});
        scene.AddGameObject("Window", {SceneDocument::Script("TimeWindowObject")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        m_Section = FenraEngine::Object::FindObjectOfType<Game::ScenerySection>();
        ASSERT_NE(m_Section, nullptr);
    }

    GameTestScene m_Game;
    Game::ScenerySection* m_Section = nullptr;
};

TEST_F(SceneryCullingPlayerTest, PiecesAreShownOnlyWhileTheyOverlapTheView)
{
    EXPECT_EQ(m_Section->width, 5000.0f);
    Game::SceneryPiece* piece = m_Section->pieces->get_Item(0);
    FenraEngine::Camera* camera = piece->GetCamera();
    ASSERT_NE(camera, nullptr) << "the scene's main camera";
    // The camera stands at x 0, so the world x of the view's right edge is half the view's width.
    // Reading it from the camera keeps the cases right for any aspect ratio.
    const float halfView = camera->ViewportToWorldPoint(Vector3(1, 0.5f, 10)).x;
    ASSERT_GT(halfView, 1.0f);
    struct Case
    {
        float width;
        float x;
        bool visible;
    };
    // Half of a piece 4 wide is 2, so 2.01 leaves a gap of 0.01 to the view and 1.99 an overlap of
    // 0.01. Shown and hidden alternate down the list, so from the second case on each frame has to
    // flip the piece, also from hidden back to shown.
    const std::vector<Case> cases = {{2 * halfView, 0, true},          // as wide as the view, centred
                                     {4, -halfView - 2.01f, false},   // right edge just left of the view
                                     {4, -halfView - 1.99f, true},    // right edge just inside
                                     {4, halfView + 2.01f, false},    // left edge just right of the view
                                     {4, halfView + 1.99f, true}};
    for (const Case& c : cases)
    {
        piece->width = c.width;
        piece->get_transform()->set_position(Vector3(c.x, 0, 0));
        // The edges are stored values, worked out in this call from position and width. Both must
        // be set before it, or the next frame would test the old span against the view.
        m_Section->ResetPieces();
        EXPECT_EQ(piece->leftEdge, Vector3(c.x - c.width / 2, 0, 0));
        EXPECT_EQ(piece->rightEdge, Vector3(c.x + c.width / 2, 0, 0));
        m_Game.RunFrames(1);
        EXPECT_EQ(piece->get_gameObject()->get_activeSelf(), c.visible) << "x " << c.x << " width " << c.width;
    }
}

TEST_F(SceneryCullingPlayerTest, ATimeWindowObjectJoinsTheLightingManagersListAndHidesOutsideTheWindow)
{
    Game::LightingManager* lighting = Game::LightingManager::get_Instance();
    ASSERT_NE(lighting->nightObjects, nullptr);
    ASSERT_EQ(lighting->nightObjects->get_Count(), 1);
    FenraEngine::GameObject* window = lighting->nightObjects->get_Item(0);
    EXPECT_FALSE(window->get_activeSelf()) << "the window flag is clear";
    lighting->isNight = true;
    window->SetActive(true);
    // Start runs a second time by hand on an object that is already listed, so adding it must
    // check for a duplicate. With the flag now set, it also leaves the object active.
    FenraEngine::Object::FindObjectOfType<Game::TimeWindowObject>()->Start();
    EXPECT_EQ(lighting->nightObjects->get_Count(), 1) << "listed once";
    EXPECT_TRUE(window->get_activeSelf());
}
}
}

// A scenery tile's copy (the biome list keeps one of every area's tile) lists its own pieces, not nothing.
TEST(SceneryTileCopyPlayerTest, ACopiedTileListsItsOwnPieces)
{
    SceneDocument scene;
    // The section is written before its pieces, so their ids are worked out in advance. An object
    // takes one id, its transform the next and its component the third: if the tile began at 1 it
    // would use 1 to 3, and the piece components would be 6 and 9. A further component on the
    // tile, or an object in between, would shift them.
    const int64_t tile = scene.NextID();
    const int64_t tileTransform = tile + 1;
    std::string pieces;
    for (int i = 0; i < 2; ++i)
        pieces += (i == 0 ? "" : ", ") + SceneDocument::Reference(tile + 3 + 3 * i + 2);
    scene.AddGameObject("Tile", {SceneDocument::Script("ScenerySection", R"("pieces": [)" + pieces + "]")});
    for (int i = 0; i < 2; ++i)
        scene.AddGameObject("Piece" + std::to_string(i), {SceneDocument::Script("SceneryPiece", R"("width": 4)")},
                            R"({"m_Father": )" + SceneDocument::Reference(tileTransform) + "}");
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    auto* section = FenraEngine::Object::FindObjectOfType<Game::ScenerySection>();
    ASSERT_NE(section, nullptr);
    ASSERT_EQ(section->pieces->get_Count(), 2);
    // Instantiating a component copies its whole object with the children and returns the matching
    // component of the copy. The references in pieces have to move to the copied children;
    // otherwise resetting the copy would work on the original tile's pieces.
    auto* copy = FenraEngine::Object::Instantiate(section);
    ASSERT_NE(copy->pieces, nullptr);
    ASSERT_EQ(copy->pieces->get_Count(), 2);
    for (int i = 0; i < 2; ++i)
    {
        Game::SceneryPiece* piece = copy->pieces->get_Item(i);
        ASSERT_TRUE(Live(piece)) << "piece " << i;
        EXPECT_EQ(piece->get_transform()->get_parent(), copy->get_transform()) << "the copy's own piece " << i;
    }
    copy->ResetPieces();
}
