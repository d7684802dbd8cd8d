// The game's first-scene objects in scenes played by the real player: the
// preset-state bootstrap's demonstration state, goal texts and goal rotation,
// the bootstraps' later copies destroying themselves, the shader warm-up's
// stored flag and keyword, and the loader's two fades around the scene load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Flow/ControllerBootstrap.h"
#include "Game/Flow/FlowTexts.h"
#include "Game/Flow/GoalLevel.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/PresetStateBootstrap.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/Tests/ManualMixingPlayerTest.h"
#include "Game/Flow/StartupLoader.h"
#include "Game/Flow/StartupWarmup.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Presentation/ScreenTransition.h"
#include "Game/Services/SaveManager.h"
#include "Game/UI/FadeTarget.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Runtime/Export/Core/SceneManager.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"

namespace Game
{
namespace
{
using FenraEngine::Object;

// Levels named "G0", "G1", ... in the goal manager's normal list.
SceneDocument PresetScene(int goalCount)
{
    SceneDocument scene;
    scene.AddGameObject("Preset", {SceneDocument::Script("PresetStateBootstrap")});
    // One part is present from the start, so the part that the preset appends must show up at
    // index 1 with this one untouched in front of it.
    scene.AddGameObject(flow_texts::kScreenTransitionObject,
                        {SceneDocument::Script("ScreenTransition", R"("duration": 1, "speed": 1, "parts": [{"label": "Kept", "kind": 9,
                                                                     "startTime": 0, "endTime": 1}])")});
    std::string goals;
    for (int i = 0; i < goalCount; ++i)
    {
        // The step text "x" is a mark: a level that still has it after the start was not given the
        // preset text.
        const int64_t goal = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "GoalLevel", "m_Name": "G)" +
                                             std::to_string(i) + R"(", "stepText": "x"}})");
        goals += (i == 0 ? "" : ", ") + SceneDocument::Reference(goal);
    }
    // The lighting values 7 and 1 differ from the 2 and 30 that the bootstrap writes, so a check
    // can tell a written value from the scene's own.
    scene.AddGameObject("Managers", {SceneDocument::Script("SaveManager"), SceneDocument::Script("RunStats"),
                                     SceneDocument::Script("GoalManager", R"("levels": [)" + goals + "]"),
                                     SceneDocument::Script("LightingManager", R"("setting": 7, "weatherFadeTime": 1)")});
    return scene;
}

// Lists the names in the array's present order, which makes a rotation visible: three levels read
// G2, G0, G1 after the start.
std::vector<std::string> GoalNames()
{
    std::vector<std::string> names;
    for (GoalLevel* goal : *GoalManager::get_Instance()->levels)
        names.push_back(goal->get_name()->ToUtf8());
    return names;
}

// Writes one token for each step, the area name or a dot where the name is null, so a whole step
// array can be compared as one string.
std::string TokensOf(const GoalLevel* goal)
{
    std::string tokens;
    for (const BiomeStep* part : *goal->biomeSteps)
        tokens += part->areaName == nullptr ? "." : part->areaName->ToUtf8();
    return tokens;
}

using BootstrapPlayerTest = ManualMixingPlayerTest;

// Five levels give 28 mod 5 = 3, which is not 0, so the set-up runs to its end here instead of
// stopping at the rotation.
TEST_F(BootstrapPlayerTest, ThePresetStateReplacesThePlayerDataStopsSavingAndAppendsItsTransitionPart)
{
    ASSERT_TRUE(m_Game.Build(PresetScene(5).Text()));
    ASSERT_TRUE(m_Game.Start());
    m_Game.RunFrames(1);

    const PlayerData* data = RunStats::GetData();
    EXPECT_EQ(data->coins, 12240);
    EXPECT_EQ(data->goalSetIndex, 28);
    EXPECT_EQ(data->signInState, -1);
    EXPECT_EQ(data->totalDistance, 75000);
    EXPECT_EQ(data->stat81, 872);
    EXPECT_EQ(data->entry009, 0) << "the settings' entries are cleared";
    EXPECT_EQ(data->entry019, 0);
    // The default of -1 shows that the preset starts from a fresh record with its defaults and not
    // from one filled with zeros.
    EXPECT_EQ(data->previousBiome, -1) << "a field not named keeps its default";
    const SaveManager* save = SaveManager::get_Instance();
    EXPECT_FALSE(save->syncEnabled);
    EXPECT_TRUE(LightingManager::GetStatics().dayLoaded) << "the save manager applied the preset record";

    const ScreenTransition* transition = Object::FindObjectOfType<ScreenTransition>();
    // The length is asserted because the lines below index both parts.
    ASSERT_EQ(transition->parts->GetLength(), 2);
    EXPECT_EQ((*transition->parts)[0]->label->ToUtf8(), "Kept");
    const ScreenTransitionPart* added = (*transition->parts)[1];
    EXPECT_EQ(added->kind, 12);
    EXPECT_TRUE(added->applyOnBegin);
    EXPECT_FLOAT_EQ(added->startTime, 4.0f);
    EXPECT_FLOAT_EQ(added->endTime, 5.0f);
    EXPECT_EQ(added->easeKind, 2);
    EXPECT_FLOAT_EQ(added->valueFrom, 1.0f);
    EXPECT_FLOAT_EQ(added->valueTo, 0.0f);
}

// Builds five levels so that two remain beyond the three that receive the preset text. It then
// calls BuildSteps directly with short texts to cover a marker, an ordinary character, an empty
// text and null.
TEST_F(BootstrapPlayerTest, TheFirstThreeLevelsGetThePresetStepTextBuiltIntoStepsWithTheMarkersAsAreaNames)
{
    ASSERT_TRUE(m_Game.Build(PresetScene(5).Text()));
    ASSERT_TRUE(m_Game.Start());
    m_Game.RunFrames(1);

    const std::string text = flow_texts::kPresetGoalText;
    int split = 0;
    // Levels are told apart by their text and not by their index, because the same start has also
    // rotated the array by three places.
    for (const GoalLevel* goal : *GoalManager::get_Instance()->levels)
    {
        if (goal->stepText->ToUtf8() == "x")
        {
            EXPECT_EQ(goal->biomeSteps->GetLength(), 0) << "a level past the third is left alone";
            continue;
        }
        ++split;
        EXPECT_EQ(goal->stepText->ToUtf8(), text);
        // Each character of the text becomes one step. The expected string has 22 of them, with A
        // at index 5, B at 13 and C at 21, and all the others unnamed.
        ASSERT_EQ(goal->biomeSteps->GetLength(), static_cast<int32_t>(text.size()));
        EXPECT_EQ(TokensOf(goal), ".....A.......B.......C");
        for (const BiomeStep* part : *goal->biomeSteps)
            EXPECT_EQ(part->cachedArea, -1);
    }
    EXPECT_EQ(split, 3);

    // The three characters give three steps: "?" and ">" become area names, while "x" yields a
    // step without one. The empty text then leaves none of those three, so a build replaces the
    // earlier steps and does not add to them. BuildSteps has to be called after a change of text,
    // since assigning the field builds nothing.
    GoalLevel* goal = (*GoalManager::get_Instance()->levels)[0];
    goal->stepText = orrery::String::New("?x>");
    goal->BuildSteps();
    EXPECT_EQ(TokensOf(goal), "?.>");
    goal->stepText = orrery::String::New("");
    goal->BuildSteps();
    EXPECT_EQ(goal->biomeSteps->GetLength(), 0);
    goal->stepText = nullptr;
    goal->BuildSteps();
    EXPECT_EQ(goal->biomeSteps->GetLength(), 0) << "no text gives no steps";
}

// The last (28 mod n) levels move to the front; a length below 2 or dividing 28
// ends the set-up before the lighting setting and the preferences. The
// lighting itself comes with the scene-loaded handler in every case.
TEST_F(BootstrapPlayerTest, TheLevelArrayRotatesBy28ModItsLengthAndAWholeTurnSkipsTheLightingSetting)
{
    // A level count, the order expected after the start, and whether the set-up got as far as the
    // lighting setting.
    struct Case
    {
        int goals;
        std::vector<std::string> order;
        bool lit;
    };
    // Worked through: 28 mod 3 = 1 moves G2 to the front, 28 mod 5 = 3 moves G2 to G4, and 28 mod
    // 6 = 4 moves G2 to G5. Seven levels leave a remainder of 0, so the order stays and the set-up
    // ends there; a single level ends it as well.
    const Case cases[] = {
        {3, {"G2", "G0", "G1"}, true},
        {5, {"G2", "G3", "G4", "G0", "G1"}, true},
        {6, {"G2", "G3", "G4", "G5", "G0", "G1"}, true},
        {7, {"G0", "G1", "G2", "G3", "G4", "G5", "G6"}, false},
        {1, {"G0"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.goals);
        // Each case plays in a player of its own, stopped at the end of the loop body, so the
        // singletons of one case do not answer for the next.
        GameTestScene game;
        ASSERT_TRUE(game.Build(PresetScene(c.goals).Text()));
        ASSERT_TRUE(game.Start());
        game.RunFrames(1);
        EXPECT_EQ(GoalNames(), c.order);
        const LightingManager* lighting = LightingManager::get_Instance();
        // 2 is the value the set-up writes; 7 is the scene's own, left in place when the set-up
        // ended early.
        EXPECT_EQ(lighting->setting, c.lit ? 2 : 7);
        EXPECT_FLOAT_EQ(lighting->weatherFadeTime, 30.0f);
        EXPECT_TRUE(lighting->weatherDuration.randomize);
        EXPECT_FLOAT_EQ(lighting->weatherDuration.value, 50.0f);
        EXPECT_FLOAT_EQ(lighting->weatherDuration.length, 30.0f);
        game.Stop();
    }
}

// The preset state comes with the second scene, after the test has stored a preference.
TEST_F(BootstrapPlayerTest, ThePresetStateWipesTheStoredPreferencesUnlessItsSetUpEndsEarly)
{
    // Three levels leave a remainder of 1 and the set-up goes on to the preferences, while seven
    // leave 0 and it ends before them.
    for (const auto& [goals, wiped] : {std::pair{3, true}, std::pair{7, false}})
    {
        SCOPED_TRACE(goals);
        SceneDocument first;
        first.AddGameObject("FirstSceneMarker", {});
        GameTestScene game;
        ASSERT_TRUE(game.Build(first.Text(), PresetScene(goals).Text()));
        ASSERT_TRUE(game.Start());
        orrery::String* key = orrery::String::New("Stored");
        FenraEngine::PlayerPrefs::SetInt(key, 1);
        FenraEngine::SceneManagement::SceneManager::LoadScene(1);
        game.RunFrames(2);
        // Without this check the case of seven levels would pass even if the second scene had not
        // loaded, because the key would still be there.
        ASSERT_NE(Object::FindObjectOfType<PresetStateBootstrap>(), nullptr);
        EXPECT_EQ(FenraEngine::PlayerPrefs::HasKey(key), !wiped);
        game.Stop();
    }
}

// Both scenes carry both bootstraps, and the pointers taken before the load are compared with what
// is found afterwards, so a survivor of the wrong scene would be noticed as well as a second copy.
TEST_F(BootstrapPlayerTest, ASecondSceneWithEitherBootstrapDestroysItsCopyAndTheFirstInstanceStays)
{
    SceneDocument first = PresetScene(3);
    first.AddGameObject("Bootstrap", {SceneDocument::Script("ControllerBootstrap")});
    SceneDocument second = PresetScene(3);
    second.AddGameObject("Bootstrap", {SceneDocument::Script("ControllerBootstrap")});
    second.AddGameObject("SecondSceneMarker", {});
    ASSERT_TRUE(m_Game.Build(first.Text(), second.Text()));
    ASSERT_TRUE(m_Game.Start());
    m_Game.RunFrames(1);
    PresetStateBootstrap* preset = Object::FindObjectOfType<PresetStateBootstrap>();
    ControllerBootstrap* bootstrap = Object::FindObjectOfType<ControllerBootstrap>();
    ASSERT_NE(preset, nullptr);
    ASSERT_NE(bootstrap, nullptr);

    FenraEngine::SceneManagement::SceneManager::LoadScene(1);
    m_Game.RunFrames(2);
    // The marker exists in the second scene alone. A load that did not happen would also leave one
    // instance of each bootstrap, so the load is proved first.
    ASSERT_NE(FenraEngine::GameObject::Find(orrery::String::New("SecondSceneMarker")), nullptr);
    const auto* presets = Object::FindObjectsOfType<PresetStateBootstrap>();
    ASSERT_EQ(presets->GetLength(), 1);
    EXPECT_EQ((*presets)[0], preset);
    const auto* bootstraps = Object::FindObjectsOfType<ControllerBootstrap>();
    ASSERT_EQ(bootstraps->GetLength(), 1);
    EXPECT_EQ((*bootstraps)[0], bootstrap);
    // The second scene's copy must not preset anything before it goes, so saving stays on here,
    // while the first instance still handles the load and turns the scene's fade time of 1 into
    // 30.
    EXPECT_TRUE(SaveManager::get_Instance()->syncEnabled) << "the second scene's save manager is not preset";
    EXPECT_FLOAT_EQ(LightingManager::get_Instance()->weatherFadeTime, 30.0f) << "the lighting is re-applied after the load";
}

// Answers false while there is no global pass context, so a check for the enabled keyword fails
// instead of reading through a null pointer.
bool FullShadersEnabled()
{
    return gGlobalPassApplyContext != nullptr &&
           gGlobalPassApplyContext->keywords.IsEnabled(ShaderKeywordRegistry::Register(flow_texts::kFullShadersKeyword));
}

// The host is no device of the tables: its generation is 0.
TEST_F(BootstrapPlayerTest, TheWarmUpStoresTheReducedFlagAtEveryStartAndSwitchesTheFullShadersKeyword)
{
    // The device list as scene text and the flag expected to be stored: 1 when the list contains
    // the host's generation 0, otherwise 0.
    struct Case
    {
        const char* reducedDevices;
        int32_t flag;
    };
    // The flags alternate 1, 0, 1, 0, so a keyword left as the case before it expected would fail
    // the next one.
    for (const Case& c : {Case{"[0]", 1}, Case{"[]", 0}, Case{"[5, 0]", 1}, Case{"[5]", 0}})
    {
        SCOPED_TRACE(c.reducedDevices);
        SceneDocument scene;
        scene.AddGameObject("Warmup", {SceneDocument::Script("StartupWarmup", std::string("\"reducedDevices\": ") + c.reducedDevices)});
        GameTestScene game;
        ASSERT_TRUE(game.Build(scene.Text()));
        ASSERT_TRUE(game.Start());
        game.RunFrames(2);
        // The fallback of -1 differs from both flags, so a stored 0 is not confused with a key
        // that was not written.
        EXPECT_EQ(FenraEngine::PlayerPrefs::GetInt(orrery::String::New(flow_texts::kReducedShadersKey), -1), c.flag);
        EXPECT_EQ(FullShadersEnabled(), c.flag == 0);
        game.Stop();
    }
}

// The loader sits on the warm-up's kept object and its fade targets on a child
// of it, so they outlive the loading scene. The targets come first: a scene's
// references reach objects written before them.
TEST_F(BootstrapPlayerTest, TheLoaderCrossFadesLoadsTheSceneFadesOutAndHidesItself)
{
    SceneDocument loading;
    // Ids in order: the targets' object 1, its transform 2, the targets 3 and 4; the loader's object 5, its transform 6.
    const char* opaque = R"("color": {"r": 1, "g": 1, "b": 1, "a": 1})";
    // The parent is named by id 6 before that object exists. A component added to either object
    // shifts the ids, which the assertion on the loader's transform below catches.
    const auto screen = loading.AddGameObject("Screen", {SceneDocument::Script("FadeTarget", opaque), SceneDocument::Script("FadeTarget", opaque)},
                                              R"({"m_Father": )" + SceneDocument::Reference(6) + "}");
    const auto placed = loading.AddGameObject(
        "Loader", {SceneDocument::Script("StartupWarmup"),
                   SceneDocument::Script("StartupLoader", R"("sceneIndex": 1, "crossFadeTargets": [)" +
                                                  SceneDocument::Reference(screen.components[0]) + R"(], "fadeTargets": [)" +
                                                  SceneDocument::Reference(screen.components[1]) + "]")});
    ASSERT_EQ(placed.transform, 6);
    SceneDocument game;
    game.AddGameObject("SecondSceneMarker", {});
    ASSERT_TRUE(m_Game.Build(loading.Text(), game.Text()));
    ASSERT_TRUE(m_Game.Start());
    // Few enough frames to stop inside the cross fade; the alpha checks below need a value
    // strictly between 0 and 1.
    m_Game.RunFrames(3);

    StartupLoader* loader = Object::FindObjectOfType<StartupLoader>();
    ASSERT_NE(loader, nullptr);
    ASSERT_EQ(loader->crossFadeTargets->get_Count(), 1);
    ASSERT_EQ(loader->fadeTargets->get_Count(), 1);
    FadeTarget* cross = loader->crossFadeTargets->get_Item(0);
    FadeTarget* faded = loader->fadeTargets->get_Item(0);
    // Two separate components have to be resolved, or the complement check would compare one
    // target with itself.
    ASSERT_NE(cross, faded);
    EXPECT_GT(cross->color.a, 0.0f);
    EXPECT_LT(cross->color.a, 1.0f) << "the cross fade runs";
    // If the cross-fade target has come down to 0.75, the other one stands at 0.25.
    EXPECT_NEAR(faded->color.a, 1.0f - cross->color.a, 1e-5f) << "the other targets take the complement";
    EXPECT_EQ(FenraEngine::GameObject::Find(orrery::String::New("SecondSceneMarker")), nullptr);

    // Enough frames for the rest of the cross fade, the scene load and the second fade. The target
    // pointers from before the load stay usable because their object is kept.
    m_Game.RunFrames(120);
    EXPECT_NE(FenraEngine::GameObject::Find(orrery::String::New("SecondSceneMarker")), nullptr);
    EXPECT_FLOAT_EQ(cross->color.a, 0.0f);
    EXPECT_FLOAT_EQ(faded->color.a, 0.0f) << "faded out after the load";
    EXPECT_FALSE(loader->get_gameObject()->get_activeSelf()) << "hidden when the fade completes";
}
}
}
