// The small components of the menus and the run's end in the played scene:
// the time-of-day and fog tints, the preference switch of two object groups,
// the language list, the replay button and the results panel's badges.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Flow/RunStats.h"
#include "Game/Services/PluginEventHandler.h"
#include "Game/Services/SaveManager.h"
#include "Game/UI/UICharacterList.h"
#include "Kits/UIKit/AtlasSprite.h"
#include "Game/UI/GoalReviewPage.h"
#include "Game/UI/LanguageList.h"
#include "Game/UI/LanguageSelector.h"
#include "Game/UI/Localization.h"
#include "Game/UI/ResultComponents.h"
#include "Game/UI/ResultsTexts.h"
#include "Game/UI/RunResultsPanel.h"
#include "Game/UI/TintComponents.h"
#include "Game/UI/UIPages.h"
#include "Kits/ArabicShaping/ArabicShaping.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Runtime/Export/Core/SceneManager.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/GI/RenderSettings.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace result_components_test
{
namespace
{
using FenraEngine::Color;
using FenraEngine::GameObject;
using Game::GameController;

std::string Ref(int64_t id)
{
    return SceneDocument::Reference(id);
}

// The fields are the inside of a JSON object, without its outer braces, and may be left empty.
std::string Widget(const std::string& fields = "")
{
    return SceneDocument::Script("FenraUI.dll:FenraUI.Widget", fields);
}

// A script component switched off.
std::string Disabled(const std::string& className, const std::string& fields)
{
    // Written out by hand because m_Enabled has to stand beside m_Script. A comma always precedes
    // the fields, so they must not be empty or the text would stop being valid JSON.
    return R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 0, "m_Script": ")" + className + "\", " + fields + "}}";
}

// The tests read a null result as "hidden or gone", which is how they check visibility.
GameObject* Find(const std::string& name)
{
    return GameObject::Find(orrery::String::New(name.c_str()));
}

// Null when Find gives nothing. The tests use the result directly, so they ask for components of
// objects that are active at that moment.
template<class T>
T* ComponentOf(const std::string& name)
{
    GameObject* object = Find(name);
    return object != nullptr ? object->GetComponent<T>() : nullptr;
}

// Each channel has its own expectation, so a failure names the channel that is off. The tolerance
// absorbs the rounding of float blends.
void ExpectColor(Color actual, Color expected)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-3f);
    EXPECT_NEAR(actual.g, expected.g, 1e-3f);
    EXPECT_NEAR(actual.b, expected.b, 1e-3f);
    EXPECT_NEAR(actual.a, expected.a, 1e-3f);
}

// Gives each test its own preferences file and manual sound mixing. The game itself is not built
// in SetUp, because each test, and each case of a table, describes its own scene and hands it to
// Play or builds it directly.
class ResultComponentsPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Both settings are made before a game exists, so the components of the scene start with
        // them in place.
        SoundMixer::SoundSystem::SetManualMixing(true);
        UsePlayerPrefsFile((m_Prefs / "PlayerPrefs").c_str());
    }
    void TearDown() override
    {
        // Without a game nothing below applies. A second call after the game has been reset also
        // ends here, so the sound system is not shut down twice.
        if (m_Game == nullptr)
            return;
        // These are statics and outlive the scene. Left as they are, the state of one case would
        // still be set when the next one starts.
        Game::GameController::GetStatics().state = 0;
        Game::GameController::GetStatics().previousState = 0;
        Game::TimeTintDriver::GetStatics().registrationsCleared = false;
        // The game is destroyed here rather than by the fixture's destructor, so that it goes
        // while the sound system is still up.
        m_Game.reset();
        SoundMixer::SoundSystem::Get().Shutdown();
        SoundMixer::SoundSystem::SetManualMixing(false);
        // Preferences touched after this point go to a different file from the one the test used.
        UsePlayerPrefsFile((m_Prefs / "unused").c_str());
    }
    // A new scene each time: a table's cases each play their own.
    void Play(const SceneDocument& scene, bool twoLevels = false)
    {
        if (m_Game != nullptr)
        {
            // GoogleTest calls TearDown and SetUp once per test, not once per case, so the later
            // cases of a table repeat the pair by hand. The preferences folder stays the same, as
            // it lives as long as the fixture.
            TearDown();
            SetUp();
        }
        m_Game = std::make_unique<GameTestScene>();
        // With twoLevels the same text serves as both levels. A failed ASSERT leaves this function
        // only; the calling test carries on with its next line.
        ASSERT_TRUE(twoLevels ? m_Game->Build(scene.Text(), scene.Text()) : m_Game->Build(scene.Text()));
        ASSERT_TRUE(m_Game->Start());
        // One frame is played so that a test meets its components after the scene has begun to
        // run.
        m_Game->RunFrames(1);
    }
    // Frames until the game's real time has advanced by the seconds.
    void RunFor(float seconds)
    {
        // The loop stops at the first frame at or past the end, so it may run over by part of a
        // frame but never falls short. Tests that wait for something to finish therefore ask for
        // slightly more than its length, such as 2.1 for a two-second fade.
        const float end = FenraEngine::Time::get_realtimeSinceStartup() + seconds;
        while (FenraEngine::Time::get_realtimeSinceStartup() < end)
            m_Game->RunFrames(1);
    }

    // Declared before the game so that it is destroyed after it: members go in reverse order, and
    // the folder must outlast whatever may still use the preferences.
    TemporaryFolder m_Prefs;
    std::unique_ptr<GameTestScene> m_Game;
};

TEST_F(ResultComponentsPlayerTest, ATimeWindowFadesItsItemsToColourAOverTwoSecondsInsideAndBackAfterIt)
{
    SceneDocument scene;
    // The clock stands just before the window's start at 20, and a speed of 0 holds it there, so
    // the time of day moves only when the test sets it.
    scene.AddGameObject("Lighting", {SceneDocument::Script("LightingManager", R"("timeOfDay": 19.9, "timeSpeed": 0)")});
    const int64_t window = scene.AddObject(SceneDocument::Script("TimeWindowTint", R"("windowStart": 20, "windowEnd": 30)"));
    // Starts at 40 and ends at 35, so no hour lies inside it.
    const int64_t never = scene.AddObject(SceneDocument::Script("TimeWindowTint", R"("windowStart": 40, "windowEnd": 35)"));
    // No fields are given: the checks below rely on the pair's own defaults, black for A and white
    // for B.
    const int64_t pair = scene.AddObject(SceneDocument::Script("TintColourPair"));
    // The widget's alpha of 0.5 differs from the 1 in both colours, so the checks can tell a kept
    // alpha from a tinted one.
    scene.AddGameObject("Own Colours", {Widget(R"("color": {"r": 1, "g": 1, "b": 1, "a": 0.5})"),
                                        SceneDocument::Script("TimeTintItem", R"("window": )" + Ref(window) +
                                                                                  R"(, "colourA": {"r": 1, "g": 0, "b": 0, "a": 1},
                                                                                     "colourB": {"r": 0, "g": 0, "b": 1, "a": 1},
                                                                                     "keepAlpha": 1)")});
    // Takes its colours from the shared pair instead of its own fields and does not keep its
    // alpha, which covers the other way of setting up an item.
    scene.AddGameObject("Pair Colours", {Widget(), SceneDocument::Script("TimeTintItem", R"("window": )" + Ref(window) +
                                                                                             R"(, "colours": )" + Ref(pair))});
    scene.AddGameObject("Never", {Widget(), SceneDocument::Script("TimeTintItem", R"("window": )" + Ref(never) +
                                                                                      R"(, "colourA": {"r": 1, "g": 0, "b": 0, "a": 1},
                                                                                         "colourB": {"r": 0, "g": 1, "b": 0, "a": 1})")});
    // The driver is handed both windows; the items refer to the same two objects, which is how a
    // change of window reaches them.
    scene.AddGameObject("Driver", {SceneDocument::Script("TimeTintDriver", R"("windows": [)" + Ref(window) + ", " + Ref(never) + "]")});
    Play(scene);
    auto* own = ComponentOf<FenraUI::Widget>("Own Colours");
    auto* paired = ComponentOf<FenraUI::Widget>("Pair Colours");
    auto* outside = ComponentOf<FenraUI::Widget>("Never");
    // Before the window opens the items should already show colour B, without waiting for a fade.
    m_Game->RunFrames(3);
    ExpectColor(own->get_color(), {0, 0, 1, 0.5f});  // colour B, its own alpha kept
    ExpectColor(paired->get_color(), {1, 1, 1, 1});   // the pair's B: white

    // Exactly the start of the window, which has to count as inside for the fade to begin.
    Game::LightingManager::get_Instance()->timeOfDay = 20.0f;
    RunFor(1.0f);
    const Color halfway = own->get_color();
    // One second of a two-second fade gives about 0.5. The wide bounds allow for whole frames and
    // for the frame in which the fade begins.
    EXPECT_GT(halfway.r, 0.3f);
    EXPECT_LT(halfway.r, 0.7f) << "half way through the two seconds";
    // Red and blue are the two ends of the blend, so their weights must add up to 1 at any moment:
    // 0.5 and 0.5 half way, or 0.55 and 0.45 slightly later.
    EXPECT_NEAR(halfway.r + halfway.b, 1.0f, 1e-3f);
    // Together with the first second this makes 2.1, just past the end of the fade.
    RunFor(1.1f);
    ExpectColor(own->get_color(), {1, 0, 0, 0.5f});
    ExpectColor(paired->get_color(), {0, 0, 0, 1});  // the pair's A: black

    // Past the window's end at 30, so the same two-second fade has to run back to colour B.
    Game::LightingManager::get_Instance()->timeOfDay = 30.5f;
    RunFor(2.1f);
    ExpectColor(own->get_color(), {0, 0, 1, 0.5f});
    // A window that starts after its end is never entered.
    ExpectColor(outside->get_color(), {0, 1, 0, 1});
}

TEST_F(ResultComponentsPlayerTest, AnItemWithoutAWindowWarnsOnRefreshAndKeepsItsColour)
{
    SceneDocument scene;
    scene.AddGameObject("Lone", {Widget(R"("color": {"r": 0.2, "g": 0.3, "b": 0.4, "a": 1})"), SceneDocument::Script("TimeTintItem")});
    // Set up before Play, because the first of the two warnings is already logged while the scene
    // starts.
    LogCapture warnings(Game::results_texts::kTintWithoutWindow);
    Play(scene);
    // Refresh is called by hand to get the second warning; the colour must survive both.
    ComponentOf<Game::TimeTintItem>("Lone")->Refresh();
    EXPECT_EQ(warnings.GetEntries().size(), 2u) << "on enable and on the refresh";
    ExpectColor(ComponentOf<FenraUI::Widget>("Lone")->get_color(), {0.2f, 0.3f, 0.4f, 1});
}

TEST_F(ResultComponentsPlayerTest, AFogTintedWidgetLiftsAndTintsTheSourceColourOnlyWhenTheSourceChanges)
{
    // The fields are JSON members for the tinting component; the scene around it is the same in
    // each case.
    struct Case
    {
        const char* name;
        const char* fields;
        // Worked from the fog's red of 0.2: an intensity of 1 doubles it to 0.4, and a tint amount
        // of 0.5 towards white gives 0.2 + 0.8 * 0.5 = 0.6. Alpha stays at the widget's 0.5 unless
        // the case overrides it.
        Color expected;
    };
    // Fog (0.2, 0.1, 0.3, 1); the widgets' own alpha 0.5.
    const Case cases[] = {
        {"twice the fog", R"("intensity": 1, "tintAmount": 0)", {0.4f, 0.2f, 0.6f, 0.5f}},
        {"half way to the tint", R"("intensity": 0, "tintAmount": 0.5, "tintColour": {"r": 1, "g": 1, "b": 1, "a": 1})",
         {0.6f, 0.55f, 0.65f, 0.5f}},
        {"alpha given", R"("intensity": 0, "tintAmount": 0, "overrideAlpha": 1, "alphaValue": 0.8)", {0.2f, 0.1f, 0.3f, 0.8f}},
        {"shader colour", R"("useShaderColour": 1, "intensity": 0, "tintAmount": 0)", {0.9f, 0.8f, 0.7f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SceneDocument scene;
        // This widget has no tinting component of its own and is coloured only through the other
        // object's list. Its reference is needed below, so it is added first.
        const auto other = scene.AddGameObject("Other", {Widget(R"("color": {"r": 1, "g": 1, "b": 1, "a": 0.5})")});
        scene.AddGameObject("Tinted", {Widget(R"("color": {"r": 1, "g": 1, "b": 1, "a": 0.5})"),
                                       SceneDocument::Script("FogTintedWidget", std::string(c.fields) + R"(, "widgets": [)" +
                                                                                    Ref(other.components[0]) + "]")});
        Play(scene);
        // The player installs no scene render settings yet: the test holds the fog.
        ::RenderSettings settings;
        ::RenderSettings* previous = GetRenderSettings();
        // Installed before the fog colour is set, so that the colour lands in the settings held by
        // the test.
        SetRenderSettings(&settings);
        FenraEngine::RenderSettings::set_fogColor({0.2f, 0.1f, 0.3f, 1.0f});
        // Set in each case, not just the last, so that useShaderColour alone decides which of the
        // two source colours is used.
        FenraEngine::Shader::SetGlobalColor(orrery::String::New(Game::results_texts::kFogShaderColour), {0.9f, 0.8f, 0.7f, 1.0f});
        m_Game->RunFrames(1);
        ExpectColor(ComponentOf<FenraUI::Widget>("Tinted")->get_color(), c.expected);
        ExpectColor(ComponentOf<FenraUI::Widget>("Other")->get_color(), c.expected);

        // Black painted by hand acts as a marker: a component that applied its colour each frame
        // would overwrite it within the next two frames.
        ComponentOf<FenraUI::Widget>("Tinted")->set_color({0, 0, 0, 1});
        m_Game->RunFrames(2);
        // The same source: nothing applied.
        ExpectColor(ComponentOf<FenraUI::Widget>("Tinted")->get_color(), {0, 0, 0, 1});
        // The settings are a local of this pass of the loop, so the previous pointer must be back
        // before they go out of scope.
        SetRenderSettings(previous);
    }
}

TEST_F(ResultComponentsPlayerTest, AStoredOneShowsTheUnsetGroupAnyOtherValueTheSetGroupAndNoneChangesNothing)
{
    SceneDocument scene;
    for (const char* key : {"ToggleOne", "ToggleZero", "ToggleTwo", "ToggleMissing"})
    {
        const std::string name = key;
        const auto set = scene.AddGameObject(name + " Set", {});
        const auto unset = scene.AddGameObject(name + " Unset", {});
        // The state starts at 7, a value that neither outcome writes, so a 7 found later proves
        // the group was left alone.
        scene.AddGameObject(name, {SceneDocument::Script("PrefsToggleGroup", R"("state": 7, "prefKey": ")" + name +
                                                                                 R"(", "objectsWhenSet": [)" + Ref(set.gameObject) +
                                                                                 R"(], "objectsWhenUnset": [)" + Ref(unset.gameObject) + "]")});
    }
    // The values are stored in a first scene; the groups start in the second.
    SceneDocument first;
    // The game is built here and not through Play, because the two levels differ: this one only
    // gives the test a running game in which to store the preferences.
    first.AddGameObject("Loader", {});
    m_Game = std::make_unique<GameTestScene>();
    ASSERT_TRUE(m_Game->Build(first.Text(), scene.Text()));
    ASSERT_TRUE(m_Game->Start());
    // Stored before the second level loads, since the groups read their keys as they start.
    // ToggleMissing is deliberately given no value.
    FenraEngine::PlayerPrefs::SetInt(orrery::String::New("ToggleOne"), 1);
    FenraEngine::PlayerPrefs::SetInt(orrery::String::New("ToggleZero"), 0);
    FenraEngine::PlayerPrefs::SetInt(orrery::String::New("ToggleTwo"), 2);
    // Index 1 is the scene with the groups. The frames after it let the load happen and the groups
    // start.
    FenraEngine::SceneManagement::SceneManager::LoadScene(1);
    m_Game->RunFrames(2);
    struct Case
    {
        const char* key;
        int32_t state;
        bool setShown, unsetShown;
    };
    // The state is the reverse of a plain flag: a stored 1 gives state 0 and shows the unset
    // group, while 0 and 2 both give state 1 and show the set group. Without a stored value both
    // groups stay visible.
    for (const Case& c : {Case{"ToggleOne", 0, false, true}, Case{"ToggleZero", 1, true, false}, Case{"ToggleTwo", 1, true, false},
                          Case{"ToggleMissing", 7, true, true}})
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ComponentOf<Game::PrefsToggleGroup>(c.key)->state, c.state);
        EXPECT_EQ(Find(std::string(c.key) + " Set") != nullptr, c.setShown);
        EXPECT_EQ(Find(std::string(c.key) + " Unset") != nullptr, c.unsetShown);
    }
}

TEST_F(ResultComponentsPlayerTest, TheLanguageListBuildsOneEntryPerLanguageShapedAsItsLanguageAndLocksTheCurrentOne)
{
    SceneDocument scene;
    scene.AddGameObject("Selector", {SceneDocument::Script("LanguageSelector", R"("followSystemLanguage": 0, "entries": [
        {"id": "English", "displayName": "English", "language": "English", "cultureName": "en-US"},
        {"id": "Arabic", "displayName": "العربية", "language": "Arabic", "cultureName": "ar-SA"},
        {"id": "Hindi", "displayName": "हिन्दी", "language": "Hindi", "cultureName": "hi-IN"}])")});
    // The entry has to refer to components created in the same call, so their ids are worked out
    // beforehand. The game object takes this id, and the collider and label follow at +2 and +3,
    // so the order of the component list below matters.
    const int64_t prefab = scene.NextID();
    scene.AddGameObject("Entry Prefab",
                        {R"({"class": "BoxCollider2D", "fields": {"m_Size": {"x": 1, "y": 1}}})",
                         SceneDocument::Script("FenraUI.dll:FenraUI.Label"),
                         SceneDocument::Script("LanguageListEntry", R"("collider": )" + Ref(prefab + 2) + R"(, "label": )" + Ref(prefab + 3))},
                        "{}", false);
    const auto container = scene.AddGameObject("Container", {SceneDocument::Script("FenraUI.dll:FenraUI.Grid")});
    scene.AddGameObject("Languages", {SceneDocument::Script("LanguageList", R"("entryPrefab": )" + Ref(prefab) + R"(, "container": )" +
                                                                                Ref(container.transform) + R"(, "grid": )" +
                                                                                Ref(container.components[0]))});
    Play(scene);
    Game::LanguageSelector* selector = Game::LanguageSelector::get_Instance();
    // Arabic, at index 1, is made current before the build, because the build decides which entry
    // to lock.
    selector->current = (*selector->entries)[1];
    auto* list = ComponentOf<Game::LanguageList>("Languages");
    list->Build();
    // The second build must replace the entries of the first: the list holds 3 of them, not 6.
    list->Build();
    ASSERT_EQ(list->entries->GetLength(), 3);
    // A frame passes before the lookup by name, so that the objects of the first build are gone
    // and cannot be found in place of the new ones, which bear the same names.
    m_Game->RunFrames(1);
    // Each name holds the index and the plain English name of the language, not the display name
    // in its own script.
    const char* names[] = {"Language 0 English", "Language 1 Arabic", "Language 2 Hindi"};
    for (int32_t j = 0; j < 3; ++j)
    {
        SCOPED_TRACE(j);
        Game::LanguageListEntry* entry = (*list->entries)[j];
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->index, j);
        EXPECT_EQ(Find(names[j]), entry->get_gameObject()) << "the entries of the first build are gone";
        EXPECT_EQ(entry->get_transform()->get_parent(), Find("Container")->get_transform());
        EXPECT_TRUE(entry->get_gameObject()->get_activeSelf());
        // Only index 1, the current language, has its collider off, so it takes no clicks.
        EXPECT_EQ(entry->collider->get_enabled(), j != 1) << "the current language cannot be chosen again";
    }
    orrery::String* arabic = (*selector->entries)[1]->displayName;
    EXPECT_EQ((*list->entries)[0]->label->get_text()->ToUtf8(), "English");
    EXPECT_EQ((*list->entries)[1]->label->get_text()->ToUtf8(), FenraShaping::ShapeArabic(arabic, false, true)->ToUtf8());
    // Guards the comparison above: if shaping returned its input unchanged, that comparison would
    // pass even for a label that was never shaped.
    EXPECT_NE((*list->entries)[1]->label->get_text()->ToUtf8(), arabic->ToUtf8());
    // Hindi takes a different path from Arabic: its vowel signs are put in order instead of the
    // letters being shaped.
    EXPECT_EQ((*list->entries)[2]->label->get_text()->ToUtf8(),
              Game::Localization::FixDevanagariVowelSigns((*selector->entries)[2]->displayName)->ToUtf8());
}

TEST_F(ResultComponentsPlayerTest, TheReplayButtonActsOnlyInItsStateWithNoWindowOpenAndReviewsCompletedGoalsFirst)
{
    // What a click should lead to. The three expectations at the end of the loop tell these
    // outcomes apart.
    enum Outcome
    {
        kNothing,
        kReview,
        kRestart,
    };
    struct Case
    {
        const char* name;
        int32_t state;
        bool windowOpen;
        bool goalComplete;
        bool playView;
        Outcome outcome;
    };
    const Case cases[] = {
        {"another state", GameController::kMenu, false, true, false, kNothing},
        {"a window open", GameController::kRunOver, true, true, false, kNothing},
        {"a completed goal", GameController::kRunOver, false, true, false, kReview},
        {"a completed goal in the play view", GameController::kRunOver, false, true, true, kRestart},
        {"nothing completed", GameController::kRunOver, false, false, false, kRestart},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SceneDocument scene;
        scene.AddGameObject("Bootstrap", {SceneDocument::Script("ControllerBootstrap"), SceneDocument::Script("GameController")});
        // One goal in one level is enough: marking it complete or not switches between the review
        // and the restart.
        const int64_t goal = scene.AddObject(SceneDocument::Script("Goal"));
        const int64_t level = scene.AddObject(SceneDocument::Script("GoalLevel", R"("goals": [)" + Ref(goal) + "]"));
        scene.AddGameObject("Flow", {SceneDocument::Script("RunStats"),
                                     SceneDocument::Script("GoalManager", R"("levels": [)" + Ref(level) + "]")});
        scene.AddGameObject("Pages", {SceneDocument::Script("UIPages")});
        scene.AddGameObject("Review", {SceneDocument::Script("GoalReviewPage")});
        scene.AddGameObject("Replay", {SceneDocument::Script("ReplayButton", R"("state": 9)")});
        Play(scene, true);
        GameController* controller = GameController::get_Instance();
        // Set after the scene has started, so that nothing done during the start can replace the
        // state of the case.
        GameController::GetStatics().state = c.state;
        // The play view is the controller's zenMode; with it on, even a completed goal leads
        // straight to a restart.
        controller->zenMode = c.playView;
        (*Game::GoalManager::get_Instance()->GetCurrentLevel()->goals)[0]->complete = c.goalComplete;
        // The button's own object serves as the open window; what matters to the case is that the
        // list is not empty.
        if (c.windowOpen)
            Game::UIPages::get_Instance()->openWindows->Add(Find("Replay"));
        ComponentOf<Game::ReplayButton>("Replay")->OnClick();
        m_Game->RunFrames(1);
        // A review changes the state and requests a replay. A restart leaves the state as it was
        // after this one frame and is seen by the running transition. When nothing happens, none
        // of the three signs appears.
        EXPECT_EQ(GameController::GetStatics().state, c.outcome == kReview ? GameController::kGoalReview : c.state);
        EXPECT_EQ(Game::GoalReviewPage::get_Instance()->replayRequested, c.outcome == kReview);
        EXPECT_EQ(controller->transitionRunning, c.outcome == kRestart);
    }
}

TEST_F(ResultComponentsPlayerTest, TheResultsPanelFillsItselfWhenEnabledFromTheCharacterGoalsAndServices)
{
    struct Case
    {
        int32_t level;
        bool serviceFlag;
    };
    // The two cases lie on either side of the second character's unlock level and also flip the
    // service flag, so each expectation that depends on them is seen both ways.
    for (const Case& c : {Case{1, false}, Case{2, true}})
    {
        SCOPED_TRACE(c.level);
        SceneDocument scene;
        scene.AddGameObject("Flow", {SceneDocument::Script("RunStats"), SceneDocument::Script("ScoreManager"),
                                     SceneDocument::Script("GoalManager")});
        std::string characters;
        for (const char* name : {"A", "B"})
        {
            // A is open from the start and B needs level 3. A current level of 2 is expected to
            // satisfy that and 1 is not, so the current level counts from zero and the unlock
            // level from one.
            const std::string stats = std::string(R"("iconName": "icon)") + name + R"(", "unlockLevel": )" + (name[0] == 'A' ? "0" : "3");
            const int64_t asset = scene.AddObject(SceneDocument::Script("CharacterStats", stats));
            // The references are joined with commas into the list for CharacterSet; the first
            // component of each object is its Character script.
            characters += (characters.empty() ? "" : ", ") +
                          Ref(scene.AddGameObject(name, {SceneDocument::Script("Character", R"("stats": )" + Ref(asset))}).components[0]);
        }
        scene.AddGameObject("Characters", {SceneDocument::Script("CharacterSet", R"("characters": [)" + characters + "]")});
        const auto target = scene.AddGameObject("Target", {SceneDocument::Script("UICharacterList")});
        const auto icon = scene.AddGameObject("Icon", {SceneDocument::Script("FenraUI.dll:FenraUI.AtlasSprite")});
        const auto next = scene.AddGameObject("Next", {R"({"class": "BoxCollider2D", "fields": {"m_Size": {"x": 1, "y": 1}}})"});
        const auto label = scene.AddGameObject("Result", {SceneDocument::Script("FenraUI.dll:FenraUI.Label")});
        const auto badge = scene.AddGameObject("Badge", {});
        const auto count = scene.AddGameObject("Badge Count", {SceneDocument::Script("FenraUI.dll:FenraUI.Label")});
        const auto service = scene.AddGameObject("Service", {});
        const auto grid = scene.AddGameObject("Grid", {SceneDocument::Script("FenraUI.dll:FenraUI.Grid", R"("cellWidth": 100)")});
        // Neither cell is given a position, so a difference in x later can only come from the grid
        // laying them out.
        for (const char* cell : {"Cell 1", "Cell 2"})
            scene.AddGameObject(cell, {}, R"({"m_Father": )" + Ref(grid.transform) + "}");
        // Switched off until the test enables it.
        scene.AddGameObject(
            "Results",
            {Disabled("RunResultsPanel",
                                   R"("characterIcon": )" + Ref(icon.components[0]) + R"(, "nextCharacterCollider": )" +
                                       Ref(next.components[0]) + R"(, "resultLabel": )" + Ref(label.components[0]) +
                                       R"(, "resultTitleKey": "BEST", "resultFormat": "{0}: {1}", "invokeTarget": )" +
                                       Ref(target.components[0]) + R"(, "resultGrid": )" + Ref(grid.components[0]) +
                                       R"(, "serviceObject": )" + Ref(service.gameObject) + R"(, "newItemsBadge": )" +
                                       Ref(badge.gameObject) + R"(, "newItemsLabel": )" + Ref(count.components[0]))},
            "{}");
        Play(scene);
        // The panel fills itself while being enabled, so the flag, the level and the distance have
        // to be in place before that.
        Game::PluginEventHandler::GetStatics().flagA = c.serviceFlag;
        Game::GoalManager::get_Instance()->currentLevel = c.level;
        Game::RunStats::get_Instance()->run->distance = 321;
        Game::UICharacterList* list = Game::UICharacterList::get_Instance();
        // Taken as a baseline, because the list may already have refreshed itself while the scene
        // was starting.
        const int32_t refreshes = list->refreshes;
        ComponentOf<Game::RunResultsPanel>("Results")->set_enabled(true);
        EXPECT_EQ(ComponentOf<FenraUI::AtlasSprite>("Icon")->get_spriteName()->ToUtf8(), "iconA");
        // The format puts the title at {0} and the run's distance at {1}, so 321 reads "BEST:
        // 321".
        EXPECT_EQ(ComponentOf<FenraUI::Label>("Result")->get_text()->ToUtf8(), "BEST: 321");
        EXPECT_EQ(ComponentOf<FenraEngine::Collider2D>("Next")->get_enabled(), c.level == 2) << "the second character needs level 3";
        EXPECT_EQ(Find("Service") != nullptr, c.serviceFlag);
        EXPECT_EQ(Find("Badge"), nullptr) << "no new store items";
        // The count sits on an object of its own outside the badge, so its text can still be read
        // while the badge is hidden.
        EXPECT_EQ(ComponentOf<FenraUI::Label>("Badge Count")->get_text()->ToUtf8(), "0");
        EXPECT_NE(Find("Cell 1")->get_transform()->get_localPosition().x, Find("Cell 2")->get_transform()->get_localPosition().x)
            << "the grid laid out again";
        // Stops between the two calls, at about 0.15 s; the next wait ends at about 0.25 s.
        // Landing half way between the marks leaves room for RunFor to run over by part of a
        // frame.
        RunFor(0.15f);
        EXPECT_EQ(list->refreshes, refreshes + 1);
        RunFor(0.1f);
        EXPECT_EQ(list->refreshes, refreshes + 2) << "the target's method runs after 0.1 s and again after 0.2 s";
        // A static that TearDown does not reset, so it is put back here for the tests that follow.
        Game::PluginEventHandler::GetStatics().flagA = false;
    }
}

TEST_F(ResultComponentsPlayerTest, TheSelfHiderHidesItsObjectAndTheCloudSwitchAsksTheSaveManager)
{
    SceneDocument scene;
    scene.AddGameObject("Flow", {SceneDocument::Script("RunStats"), SceneDocument::Script("SaveManager")});
    scene.AddGameObject("Hider", {SceneDocument::Script("SelfHider")});
    scene.AddGameObject("Cloud", {SceneDocument::Script("CloudSyncToggle")});
    Play(scene);
    ComponentOf<Game::SelfHider>("Hider")->Hide();
    EXPECT_EQ(Find("Hider"), nullptr);
    Game::SaveManager* save = Game::SaveManager::get_Instance();
    // The switch is asked for the opposite of the present value, so a change shows whatever the
    // default is.
    const bool before = save->cloudEnabled;
    ComponentOf<Game::CloudSyncToggle>("Cloud")->SetCloudEnabled(!before);
    // Follows the platform: where the cloud is unavailable the request must leave the setting
    // untouched.
    EXPECT_EQ(save->cloudEnabled, Game::SaveManager::IsCloudAvailable() ? !before : before)
        << "switched only where the cloud is available";
}
}
}
