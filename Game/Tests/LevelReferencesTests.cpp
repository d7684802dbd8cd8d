// The game's own data folder booted by the real start-up: the references
// between level1's behaviours load whichever of two objects the scene file
// holds first (a biome area's transitions name areas and tiles stored after it);
// the bootstrap scene's warm-up prepares every shader the game scene draws with.
#include <gtest/gtest.h>

#include <algorithm>

#include "Game/Flow/GoalLevel.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/SceneDataRegistry.h"
#include "Game/Flow/StartupWarmup.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Flow/Tests/ManualMixingPlayerTest.h"
#include "Game/Util/Live.h"
#include "Game/World/BiomeArea.h"
#include "Game/World/BiomeList.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Shaders/Materials/ShaderVariantCollection.h"

namespace Game
{
namespace
{
class LevelReferencesPlayerTest : public ManualMixingPlayerTest
{
protected:
    // Starts the built game and runs it until level1's instance of T is there (null when it never comes).
    template<class T>
    T* StartUntilLoaded()
    {
        if (!StartTheGame(m_Game))
            return nullptr;
        T* instance = nullptr;
        for (int frame = 0; frame < 600 && instance == nullptr; ++frame)
        {
            m_Game.RunFrames(1);
            instance = T::get_Instance();
        }
        return instance;
    }
};

TEST_F(LevelReferencesPlayerTest, EveryBiomeTransitionNamesAnotherAreaAndItsTile)
{
    BiomeList* list = StartUntilLoaded<BiomeList>();
    ASSERT_NE(list, nullptr) << "level1 loads";
    BiomeArea** areas = list->areas->m_Items->Data();
    const int32_t areaCount = list->areas->get_Count();
    int32_t transitions = 0;
    for (int32_t i = 0; i < areaCount; ++i)
    {
        BiomeArea* area = areas[i];
        ASSERT_NE(area, nullptr);
        ASSERT_NE(area->transitions, nullptr);
        for (int32_t t = 0; t < area->transitions->get_Count(); ++t, ++transitions)
        {
            BiomeTransition* transition = (*area->transitions->m_Items)[t];
            EXPECT_NE(transition->tile, nullptr) << "area " << i << ", transition " << t;
            EXPECT_NE(transition->fromArea, area) << "area " << i << ", transition " << t;
            EXPECT_NE(std::find(areas, areas + areaCount, transition->fromArea), areas + areaCount)
                << "area " << i << ", transition " << t;
        }
    }
    EXPECT_GT(transitions, 0);
}

// Each goal level's biome steps name the markers of the biome list's areas: every level walks the three areas in
// order, two scenery tiles each.
TEST_F(LevelReferencesPlayerTest, EachGoalLevelsBiomeStepsLeadThroughTheAreasTheirMarkersName)
{
    ASSERT_TRUE(StartTheGame(m_Game));
    GoalManager* goals = nullptr;
    for (int frame = 0; frame < 600 && (goals == nullptr || BiomeList::get_Instance() == nullptr); ++frame)
    {
        m_Game.RunFrames(1);
        goals = GoalManager::get_Instance();
    }
    ASSERT_NE(goals, nullptr) << "level1 loads";
    orrery::ArrayOf<GoalLevel*>* levels = goals->levels;
    ASSERT_GE(levels->GetLength(), 2);
    for (int32_t n = 0; n < levels->GetLength(); ++n)
    {
        GoalLevel* level = (*levels)[n];
        constexpr int32_t kTilesPerArea = 2;
        ASSERT_EQ(level->biomeSteps->GetLength(), 3 * kTilesPerArea) << "level " << n;
        level->ResetSteps();
        for (int32_t i = 0; i < 3 * kTilesPerArea; ++i)
        {
            BiomeStep* step = nullptr;
            EXPECT_EQ(level->NextStepArea(&step), i / kTilesPerArea) << "level " << n << ", step " << i;
            EXPECT_EQ(step, (*level->biomeSteps)[i]);
        }
        level->ResetSteps();
    }
}

// The scene data registry names level1's holders of data components, and the lookup through it answers the scene's
// managers: through their singletons, and through the holders once a singleton has lost its instance.
TEST_F(LevelReferencesPlayerTest, TheSceneDataRegistryNamesTheHoldersOfTheScenesData)
{
    SceneDataRegistry* registry = StartUntilLoaded<SceneDataRegistry>();
    ASSERT_NE(registry, nullptr) << "level1 loads";
    ASSERT_NE(registry->entries, nullptr);
    ASSERT_EQ(registry->entries->GetLength(), 4);
    for (const SceneDataEntry& entry : *registry->entries)
        EXPECT_TRUE(Live(entry.holder));
    EXPECT_EQ(SceneDataRegistry::Find<GameModeList>(), GameModeList::get_Instance());
    CharacterSet* characters = CharacterSet::get_Instance();
    ASSERT_NE(characters, nullptr);
    characters->get_gameObject()->SetActive(false);
    CharacterSet::set_Instance(nullptr);
    EXPECT_EQ(SceneDataRegistry::Find<CharacterSet>(), characters) << "found on its holder, inactive";
    characters->get_gameObject()->SetActive(true);
}

// The start-up warm-up's collection is warmed up by the time the game scene is loaded, and it lists the shader of
// every renderer the game scene shows: the game scene's first frame builds no shader program.
TEST_F(LevelReferencesPlayerTest, TheWarmUpPreparesTheShaderOfEveryRendererOfTheGameScene)
{
    ASSERT_NE(StartUntilLoaded<BiomeList>(), nullptr) << "level1 loads";
    StartupWarmup* warmup = FenraEngine::Object::FindObjectOfType<StartupWarmup>();
    ASSERT_NE(warmup, nullptr);
    ASSERT_TRUE(Live(warmup->fullVariants));
    const auto* collection = dynamic_cast<const ::ShaderVariantCollection*>(
        ResolvePPtr(warmup->fullVariants->GetInstanceID()));
    ASSERT_NE(collection, nullptr);
    EXPECT_TRUE(collection->IsWarmedUp());
    int drawn = 0;
    for (FenraEngine::Renderer* renderer : *FenraEngine::Object::FindObjectsOfType<FenraEngine::Renderer>())
    {
        FenraEngine::Material* material = renderer->get_sharedMaterial();
        if (!Live(material) || !Live(material->get_shader()))
            continue;
        ++drawn;
        EXPECT_EQ(collection->GetShaders().count(material->get_shader()->GetInstanceID()), 1u)
            << renderer->get_gameObject()->get_name()->ToUtf8() << " draws with a shader the warm-up leaves out";
    }
    EXPECT_GT(drawn, 0);
}
}
}
