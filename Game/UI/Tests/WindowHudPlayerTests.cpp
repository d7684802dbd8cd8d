// The window stack, the HUD and the controller key bindings in the played
// scene: window-flagged tween buttons, the pause page and the countdown that
// resumes play, the banner's message queue, and bindings fed by the input
// script through the keyboard's device.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Flow/GameController.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/GameInputRouter.h"
#include "Game/Player/PlayerController.h"
#include "Game/UI/ModeProgressText.h"
#include "Game/UI/ControllerKeyBinding.h"
#include "Game/UI/DialogBox.h"
#include "Game/UI/Tests/WindowHudScene.h"
#include "Game/UI/UIPages.h"
#include "Game/UI/UITweenButton.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/Registration.h"
#include "Kits/UIKit/EventCamera.h"
#include "Kits/UIKit/Panel.h"
#include "Kits/UIKit/Events.h"
#include "Kits/UIKit/TextInput.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"

namespace window_hud_test
{
namespace
{
using Game::GameController;
using Game::UIPages;
using Game::UITweenButton;
using FenraEngine::GameObject;
using FenraEngine::Time;

// The control number the bindings listen to in these tests; the input scripts drive it with the
// space key.
constexpr int32_t kAction1 = 19;

// Receives the key binding's press and click notifications.
class BindingProbe : public FenraEngine::ScriptBehaviour
{
public:
    int32_t presses;
    int32_t releases;
    int32_t clicks;

    // Press and release arrive through this one handler, and the argument picks the counter. A
    // full press therefore adds one to each of them.
    void OnPress(bool pressed) { ++(pressed ? presses : releases); }
    void OnClick() { ++clicks; }
};

// These tables have static storage because the registration is given a reference to the assembly,
// which in turn refers to the classes and their methods. They must outlive every scene that uses
// the probe.
const orrery::MethodDefinition kBindingProbeMethods[] = {ORRERY_METHOD(BindingProbe, OnPress),
                                                          ORRERY_METHOD(BindingProbe, OnClick)};
const orrery::ClassDefinition kWindowHudProbeClasses[] = {
    {.namespaceName = "", .name = "BindingProbe", ORRERY_CLASS(BindingProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kBindingProbeMethods}};
// The name must match the "WindowHudProbes.dll" that the fixture's scene is given, apart from the
// ending.
const orrery::AssemblyDefinition kWindowHudProbeAssembly{"WindowHudProbes", kWindowHudProbeClasses};

// SetUp does not start the scene here. Each test starts it, by Play or with extra objects through
// Start, so a test can add to the HUD before the first frame.
class WindowHudPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A static local is initialised once per process, so the assembly is registered by the
        // first test and not again by later ones. The comma expression only serves to give the
        // call a value to store.
        static const bool s_Registered = (orrery::RegisterAssembly(kWindowHudProbeAssembly), true);
        (void)s_Registered;
        SoundMixer::SoundSystem::SetManualMixing(true);
    }
    void TearDown() override
    {
        // The HUD is null when the scene never started, and then there is nothing to put back.
        // Otherwise the state and the time factor are reset while the game still runs: both are
        // static, and a test that ends paused would hand a time factor of 0 to the next.
        if (m_Scene.Hud() != nullptr)
        {
            GameController::GetStatics().state = 0;
            Time::set_timeScale(1.0f);
        }
        m_Scene.Game().Stop();
        SoundMixer::SoundSystem::Get().Shutdown();
        SoundMixer::SoundSystem::SetManualMixing(false);
    }
    // Fatal assertions cannot be used in a function that returns a value, so a failed start is
    // recorded with ADD_FAILURE and reported as false. Callers wrap the call in ASSERT_TRUE to end
    // the test there.
    bool Play(const std::string& hudFields = "")
    {
        if (!m_Scene.Start(hudFields))
        {
            ADD_FAILURE() << m_Scene.Error();
            return false;
        }
        m_Scene.RunFrames(2);
        return true;
    }
    // This is the live list and not a copy: adding or removing an entry here is what opens or
    // closes a window for the pages.
    static orrery::List<GameObject*>* Windows() { return UIPages::get_Instance()->openWindows; }
    // The target is not created here, so several buttons can share one. The duration keeps its
    // default, and the tests read it from the button instead of assuming a number.
    static UITweenButton* NewButton(const char* name, GameObject* target, bool isWindow)
    {
        UITweenButton* button = Game::NewCarrier(name)->AddComponent<UITweenButton>();
        button->target = target;
        button->isWindow = isWindow;
        return button;
    }
    // Returns a reference, so a test can write the state directly without going through the
    // controller's SetState.
    static int32_t& State() { return GameController::GetStatics().state; }
    std::string CountdownText() const { return Utf8(m_Scene.Hud()->countdownLabel->text); }

    WindowHudScene m_Scene{{"WindowHudProbes.dll"}};
};

TEST_F(WindowHudPlayerTest, AWindowIsOpenWhileTheListHoldsAnEntryAndTweenButtonsHoldTheirTargetUntilTheirTweenEnds)
{
    ASSERT_TRUE(Play());
    EXPECT_FALSE(UIPages::AnyOpen());
    Game::GameInputRouter* router = Game::GameInputRouter::get_Instance();
    // The pages need to be told which component to switch. The switching is done while a frame
    // runs, hence a frame after each change of the list before the router is looked at.
    UIPages::get_Instance()->gameplayInput = router;
    GameObject* covered = Game::NewCarrier("Covered");
    Windows()->Add(covered);
    covered->SetActive(false);
    m_Scene.RunFrames(1);
    EXPECT_TRUE(UIPages::AnyOpen()) << "an inactive entry still counts";
    EXPECT_FALSE(router->get_enabled()) << "gameplay input is off while a window is open";
    Windows()->Remove(covered);
    m_Scene.RunFrames(1);
    EXPECT_TRUE(router->get_enabled());
    Windows()->Remove(covered);
    EXPECT_FALSE(UIPages::AnyOpen()) << "removing an absent entry does nothing";

    GameObject* target = Game::NewCarrier("Window");
    UITweenButton* window = NewButton("WindowButton", target, true);
    window->Press();
    m_Scene.RunFrames(2);
    // Two frames into the tween the target is already listed, so this press must not add it again;
    // a second entry would remain after the tween removed one.
    window->Press();
    EXPECT_EQ(Windows()->get_Count(), 1) << "a second press while the tween runs adds the target once";
    m_Scene.RunForReal(window->duration + 0.1f);
    EXPECT_FALSE(UIPages::AnyOpen()) << "the completed tween removes it";
    // The entry is there as soon as the call returns, before a frame has run.
    window->PressReverse();
    EXPECT_TRUE(Windows()->Contains(target)) << "closing is a window too while it animates";
    m_Scene.RunForReal(window->duration + 0.1f);
    EXPECT_FALSE(UIPages::AnyOpen());

    // The same target as before, so the flag is the only difference that can keep the list empty.
    UITweenButton* plain = NewButton("PlainButton", target, false);
    plain->Press();
    EXPECT_FALSE(UIPages::AnyOpen()) << "a button without the window flag never touches the list";
    // Add takes its argument as an object, so a string gets past the compiler and is refused only
    // when the call runs.
    EXPECT_ANY_THROW(window->Add(orrery::String::New("open"))) << "the writer's argument is a boolean";
}

TEST_F(WindowHudPlayerTest, AChainOfWindowButtonsHoldsItsSharedTargetOnceUntilTheLastTweenEnds)
{
    ASSERT_TRUE(Play());
    GameObject* target = Game::NewCarrier("Sheet");
    UITweenButton* first = NewButton("First", target, true);
    UITweenButton* second = NewButton("Second", target, true);
    first->next = second;
    first->Press();
    // This moment lies 0.05 seconds into the second button's tween. The target must be listed
    // once, although both buttons carry the window flag.
    m_Scene.RunForReal(first->duration + 0.05f);
    EXPECT_EQ(Windows()->get_Count(), 1) << "the first button hands on; the second adds the target only once";
    EXPECT_GE(second->tweenId, 0);
    m_Scene.RunForReal(second->duration + 0.05f);
    EXPECT_FALSE(UIPages::AnyOpen());
    EXPECT_FLOAT_EQ(second->value, 1.0f);
}

// Escape pauses a run: the pause page's panel fades in (a window while it animates) and its label is drawn;
// Escape again resumes through the HUD's countdown, drawn above the centre, with the game held meanwhile.
TEST_F(WindowHudPlayerTest, PausingShowsThePauseWindowAndResumingCountsDownOnTheHud)
{
    ASSERT_TRUE(Play());
    // The run is declared by writing the state, as no run is started in this scene; the Escape key
    // is then expected to pause it.
    State() = GameController::kPlaying;
    m_Scene.RunFrames(2);
    EXPECT_EQ(m_Scene.LitInBand(0.0f), 0) << "the pause panel starts hidden";

    // The numbers count from the present frame, unlike those in a raw script, so the same pair can
    // be used again for the resume below.
    InputScript pause = m_Scene.At({{1, "key down escape"}, {2, "key up escape"}});
    m_Scene.RunFrames(2, pause);
    ASSERT_EQ(State(), GameController::kPaused);
    EXPECT_TRUE(UIPages::AnyOpen()) << "the pause panel is a window while it fades in";
    EXPECT_EQ(Time::get_timeScale(), 0.0f);
    // The time factor is 0 here, so the panel can only finish its fade, and leave the list,
    // because the fade runs on real time.
    m_Scene.RunForReal(0.4f);
    EXPECT_FALSE(UIPages::AnyOpen());
    EXPECT_GT(m_Scene.LitInBand(0.0f), 50) << "PAUSED is drawn at the panel's place";
    EXPECT_EQ(m_Scene.LitInBand(kCountdownY), 0);

    InputScript resume = m_Scene.At({{1, "key down escape"}, {2, "key up escape"}});
    m_Scene.RunFrames(2, resume);
    ASSERT_EQ(State(), GameController::kPlaying);
    std::vector<std::string> shown;
    bool heldWhileCounting = true;
    // The count lasts 1.5 x 1.333 = 1.9995 seconds and the go text outlasts it a little; the extra
    // 0.9 leaves room to see the label become empty again.
    const float end = Time::get_realtimeSinceStartup() + 1.5f * 1.333f + 0.9f;
    while (Time::get_realtimeSinceStartup() < end)
    {
        m_Scene.RunFrames(1);
        const std::string text = CountdownText();
        // Only changes are stored, so the many frames that show the same number leave a single
        // entry. The sequence must begin with "3", which means that the number is already up when
        // the first frame after the resume is sampled.
        if (shown.empty() || shown.back() != text)
            shown.push_back(text);
        if (text == "3" || text == "2" || text == "1")
        {
            // The result is gathered over all frames and checked once, so a slip gives one failure
            // and not one for every frame. The go text and the empty label are left out, as time
            // runs again by then.
            heldWhileCounting = heldWhileCounting && Time::get_timeScale() == 0.0f;
            if (text == "2")
            {
                EXPECT_GT(m_Scene.LitInBand(kCountdownY), 20) << "the number is drawn above the centre";
            }
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "GO", ""}));
    EXPECT_TRUE(heldWhileCounting) << "the game's time factor is 0 during the count";
    EXPECT_EQ(Time::get_timeScale(), 1.0f) << "and 1 from the go text on";
    EXPECT_EQ(m_Scene.LitInBand(0.0f), 0) << "the pause panel faded out";
}

TEST_F(WindowHudPlayerTest, TheCountdownSpansItsLengthAndWaitsForWindowsOnlyWithAPreDelay)
{
    ASSERT_TRUE(Play());
    State() = GameController::kPlaying;
    GameObject* popup = Game::NewCarrier("Popup");
    Windows()->Add(popup);
    // The second argument is the pre-delay in seconds, and the first is false for a countdown that
    // does not lock the board.
    m_Scene.Hud()->SetPauseShown(false, 0.4f);
    m_Scene.RunForReal(1.0f);
    EXPECT_EQ(CountdownText(), "") << "a pre-delay waits while a window is open";
    Windows()->Remove(popup);
    const float released = Time::get_realtimeSinceStartup();
    // A single frame is enough: the delay ran out while the window was open, and it is not started
    // over when the window closes.
    m_Scene.RunFrames(1);
    EXPECT_EQ(CountdownText(), "3") << "the 0.4 s had passed: the count starts once the window closed";

    float goAt = 0.0f, emptyAt = 0.0f;
    // Zero stands for "not seen yet" in both variables. The limit of 4 seconds ends the loop if a
    // text never appears, and the checks below then fail instead of the test hanging.
    while (emptyAt == 0.0f && Time::get_realtimeSinceStartup() < released + 4.0f)
    {
        m_Scene.RunFrames(1);
        const std::string text = CountdownText();
        if (goAt == 0.0f && text == "GO")
            goAt = Time::get_realtimeSinceStartup() - released;
        // An empty label counts only after the go text, so that emptyAt can never come before
        // goAt.
        if (goAt > 0.0f && text.empty())
            emptyAt = Time::get_realtimeSinceStartup() - released;
    }
    // 1.9995 - 0.4995 = 1.5 seconds after the release, give or take a few frames.
    EXPECT_NEAR(goAt, 1.5f, 0.05f) << "the go text shows with 0.4995 s of the 1.9995 s left";
    EXPECT_NEAR(emptyAt - goAt, 0.7f, 0.05f);

    // The popup is open again, but with a pre-delay of 0 the count must start all the same.
    Windows()->Add(popup);
    m_Scene.Hud()->SetPauseShown(false, 0.0f);
    m_Scene.RunFrames(2);
    EXPECT_EQ(CountdownText(), "3") << "without a pre-delay open windows are not looked at";
    Windows()->Clear();
}

TEST_F(WindowHudPlayerTest, ALockingCountdownHoldsTheBoardsPressesUntilTheGoText)
{
    // The callback adds objects to the scene before it is built. It needs neither of the two ids,
    // and its empty result adds no fields to the HUD.
    ASSERT_TRUE(m_Scene.Start("", [](SceneDocument& scene, int64_t, int64_t) {
        scene.AddGameObject("Player", {SceneDocument::Script("PlayerController"), SceneDocument::Script("BoardController")});
        return std::string();
    })) << m_Scene.Error();
    m_Scene.RunFrames(2);
    Game::PlayerController* player = Game::PlayerController::get_Instance();
    // The board is assigned by hand, because the HUD's lock is checked through player->board.
    player->board = player->GetComponent<Game::BoardController>();
    player->state = 3;
    Game::GameHUD* hud = m_Scene.Hud();
    EXPECT_TRUE(hud->skipLockRelease);
    State() = GameController::kPlaying;
    // True as the first argument asks for the locking kind of countdown, which sets the board's
    // timer when the count starts.
    hud->SetPauseShown(true, 0.0f);
    m_Scene.RunFrames(2);
    EXPECT_EQ(CountdownText(), "3");
    EXPECT_FLOAT_EQ(player->board->actionLockTimer, 100.0f) << "presses wait while the count runs";
    EXPECT_FALSE(hud->skipLockRelease) << "a locking countdown clears it for the HUD's life";
    // The empty label ends the loop too, so a go text that is passed over cannot keep it running
    // for ever.
    while (CountdownText() != "GO" && !CountdownText().empty())
        m_Scene.RunFrames(1);
    EXPECT_FLOAT_EQ(player->board->actionLockTimer, 0.0f) << "released with the go text";
}

TEST_F(WindowHudPlayerTest, AResumeOutsidePlayOrWithTheSkipFlagShowsNoCountdown)
{
    ASSERT_TRUE(Play());
    Game::GameHUD* hud = m_Scene.Hud();
    GameController* controller = GameController::get_Instance();
    // expectedScale tells the outcomes apart: 1 means that the game resumed at once without a
    // count, and 0 that the call left it paused.
    const struct
    {
        const char* what;
        int32_t state;
        bool hudActive;
        bool skipNextResume;
        float expectedScale;
        bool skipAfter;
    } cases[] = {
        {"outside the playing state", GameController::kMenu, true, false, 1.0f, false},
        {"with the HUD inactive", GameController::kPlaying, false, false, 1.0f, false},
        {"with the skip flag: only the flag is cleared", GameController::kPlaying, true, true, 0.0f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        State() = c.state;
        // Each case starts from a paused game, so a time factor of 1 afterwards must come from the
        // resume.
        controller->SetPaused(true);
        hud->get_gameObject()->SetActive(c.hudActive);
        hud->skipNextResume = c.skipNextResume;
        hud->SetPauseShown(false, 0.0f);
        m_Scene.RunFrames(3);
        EXPECT_EQ(Time::get_timeScale(), c.expectedScale);
        EXPECT_EQ(hud->skipNextResume, c.skipAfter);
        EXPECT_EQ(CountdownText(), "");
        // The second case switches the HUD off, and the next one needs it on, so it is restored at
        // the end of each round.
        hud->get_gameObject()->SetActive(true);
    }
}

TEST_F(WindowHudPlayerTest, TwoMessagesShowOneAfterTheOtherOnRealTimeAlsoWhilePaused)
{
    ASSERT_TRUE(Play());
    Game::GameHUD* hud = m_Scene.Hud();
    // Game time stands still for the whole test; a message timed by it would never appear or go
    // away.
    Time::set_timeScale(0.0f);
    // Both routines start within the same frame, so the second finds the banner taken and has to
    // wait for its turn.
    hud->StartCoroutine(hud->MakeMessageRoutine(orrery::String::New("FIRST")));
    hud->StartCoroutine(hud->MakeMessageRoutine(orrery::String::New("SECOND")));
    const float start = Time::get_realtimeSinceStartup();
    m_Scene.RunForReal(1.0f);
    EXPECT_EQ(Utf8(hud->banner->label->text), "FIRST");
    EXPECT_GT(m_Scene.LitInBand(kBannerY), 50) << "the message is drawn at the banner's place";
    EXPECT_EQ(m_Scene.LitElsewhere(), 0);
    while (Utf8(hud->banner->label->text) != "SECOND" && Time::get_realtimeSinceStartup() < start + 5.0f)
        m_Scene.RunFrames(1);
    // The first message takes 0.5 + 1.0 + 0.5 = 2 seconds in all, and the second must not replace
    // its text before that has passed.
    EXPECT_NEAR(Time::get_realtimeSinceStartup() - start, 0.5f + 1.0f + 0.5f, 0.1f)
        << "the second waits until the first is hidden";
    // 2.2 seconds cover the whole 2 seconds of the second message, so the banner must be free and
    // dark by now.
    m_Scene.RunForReal(2.2f);
    EXPECT_FALSE(hud->bannerBusy);
    EXPECT_EQ(m_Scene.LitInBand(kBannerY), 0) << "hidden again";
    Time::set_timeScale(1.0f);
}

TEST_F(WindowHudPlayerTest, TheHudShowsTheRunsScoreAndDistanceAndRefreshesThemWhenTheyChange)
{
    ASSERT_TRUE(Play());
    // The bands are measured from the centre, so the frame must reach kScoreY plus half a band
    // both up and down; on a smaller one the counts below would look outside the picture.
    ASSERT_GT(m_Scene.FrameHeight(), 2 * (kScoreY + kHalfBand));
    // Both figures are written straight into the managers, since no run is played here; the HUD
    // has to pick them up while the next frames run.
    Game::ScoreManager::get_Instance()->runPoints = 4321;
    Game::RunStats::get_Instance()->run->distance = 1234;
    m_Scene.RunFrames(2);
    auto* score = GameObject::Find(orrery::String::New("Score"))->GetComponent<FenraUI::Label>();
    auto* distance = GameObject::Find(orrery::String::New("Distance"))->GetComponent<FenraUI::Label>();
    EXPECT_EQ(Utf8(score->text), "SCORE 4321") << "a prefix that is no localization key is shown unchanged";
    EXPECT_EQ(Utf8(distance->text), "1234 M");
    EXPECT_GT(m_Scene.LitInBand(kScoreY), 100) << "the score is drawn at the top";
    EXPECT_GT(m_Scene.LitInBand(kDistanceY), 50) << "the distance at the bottom";
    // Nothing may be lit outside the known bands, so this also catches a label that is drawn in a
    // second or wrong place.
    EXPECT_EQ(m_Scene.LitElsewhere(), 0);

    Game::RunStats::get_Instance()->run->distance = 1240;
    m_Scene.RunFrames(2);
    EXPECT_EQ(Utf8(distance->text), "1240 M") << "a change refreshes the label";
}

TEST_F(WindowHudPlayerTest, AStatisticTextScalesTruncatesAndShowsMinutesAndSeconds)
{
    ASSERT_TRUE(Play());
    auto* text = GameObject::Find(orrery::String::New("Distance Text"))->GetComponent<Game::ModeProgressText>();
    // Without a suffix the text is the bare figure, which the cases compare exactly.
    text->suffixKey = nullptr;
    const struct
    {
        int32_t value;
        float fraction;
        bool asTime;
        // The scaled value is cut towards zero: 7 x 0.5 = 3.5 gives 3, and -3.5 gives -3, where
        // rounding down would give -4. As a time, 3725 seconds are 62 minutes and 5 seconds, and
        // whole hours are dropped: 62 - 60 = 2, so "2:05".
        const char* expected;
    } cases[] = {
        {7, 0.5f, false, "3"},
        {3725, 1.0f, true, "2:05"},
        {59, 1.0f, true, "0:59"},
        {-7, 0.5f, false, "-3"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        Game::RunStats::get_Instance()->run->distance = c.value;
        text->fraction = c.fraction;
        text->asTime = c.asTime;
        // GetText is called directly and works from the present fields, so no frame is needed
        // between the cases.
        EXPECT_EQ(Utf8(text->GetText()), c.expected);
    }
}

// Three goal meters in a group, the clock with its hands and label, and the objects the play view hides.
std::string AddGoalMetersAndClock(SceneDocument& scene, int64_t root, int64_t font)
{
    // Three equal goals with a required amount of 10, so that a progress of 5 later stands for
    // half a meter. The comma goes in front of every reference but the first.
    std::string goals;
    for (int g = 0; g < 3; ++g)
        goals += (g == 0 ? "" : ", ") +
                 SceneDocument::Reference(scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "Goal",
                     "kind": 1, "requiredAmount": 10}})"));
    const int64_t level = scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "GoalLevel", "goals": [)" +
                                          goals + "]}}");
    scene.AddGameObject("Goals", {SceneDocument::Script("GoalManager", R"("levels": [)" + SceneDocument::Reference(level) + "]"),
                                  SceneDocument::Script("LightingManager")});
    // The meters are children of this panel's object. The group's alpha shows and hides all three
    // together, while each meter's own alpha tells how far its goal has come.
    const auto group = scene.AddGameObject("GoalMeters", {PanelScript(1.0f)}, Placement(root, 300.0f));
    std::string meters;
    // Each piece starts with a comma because it follows the goalMetersGroup field; the loop index
    // supplies both the field name and the object name.
    for (int m = 0; m < 3; ++m)
        meters += R"(, "goalMeter)" + std::to_string(m) + R"(": )" +
                  SceneDocument::Reference(
                      scene.AddGameObject("Meter" + std::to_string(m), {LabelScript(font, "")},
                                          R"({"m_Father": )" + SceneDocument::Reference(group.transform) + "}")
                          .components[0]);
    const auto clock = scene.AddGameObject("Clock", {});
    const auto hour = scene.AddGameObject("HourHand", {});
    const auto minute = scene.AddGameObject("MinuteHand", {});
    const auto clockLabel = scene.AddGameObject("ClockLabel", {LabelScript(font, "")}, Placement(root, -300.0f));
    const auto service = scene.AddGameObject("ServiceA", {});
    const auto fallback = scene.AddGameObject("Fallback", {});
    const auto persistent = scene.AddGameObject("Persistent", {}, "{}", false);
    scene.AddGameObject("Boost", {SceneDocument::Script("BoostGauge", R"("speedThreshold": 2, "active": 0)")});
    const auto meter = scene.AddGameObject("BoostMeter", {PanelScript(0.0f)});
    const auto boostButton = scene.AddGameObject("BoostButton", {SceneDocument::Script("FenraUI.dll:FenraUI.HitBox")});
    // The returned text is a run of fields for the HUD, with no comma at either end, so that Start
    // can join it to the others. The fade time of 0.2 and the show time of 1.0 are the figures the
    // meter test counts on.
    return R"("goalMetersGroup": )" + SceneDocument::Reference(group.gameObject) + meters +
           R"(, "goalMetersFadeTime": 0.2, "goalMetersShowTime": 1.0, "clockObject": )" +
           SceneDocument::Reference(clock.gameObject) + R"(, "hourHand": )" + SceneDocument::Reference(hour.transform) +
           R"(, "minuteHand": )" + SceneDocument::Reference(minute.transform) + R"(, "clockLabel": )" +
           SceneDocument::Reference(clockLabel.components[0]) + R"(, "serviceObjectA": )" +
           SceneDocument::Reference(service.gameObject) + R"(, "serviceFallbackObject": )" +
           SceneDocument::Reference(fallback.gameObject) + R"(, "persistentObject": )" +
           SceneDocument::Reference(persistent.gameObject) + R"(, "boostMeter": )" +
           SceneDocument::Reference(meter.components[0]) + R"(, "boostButtonCollider": )" +
           SceneDocument::Reference(boostButton.components[0]);
}

TEST_F(WindowHudPlayerTest, AGoalProgressChangeShowsTheMetersForTheirShowTimeOfGameTime)
{
    ASSERT_TRUE(m_Scene.Start("", AddGoalMetersAndClock)) << m_Scene.Error();
    m_Scene.RunFrames(2);
    Game::GameHUD* hud = m_Scene.Hud();
    auto* group = hud->goalMetersGroup->GetComponent<FenraUI::Panel>();
    EXPECT_FLOAT_EQ(group->get_alpha(), 0.0f) << "transparent at start";
    EXPECT_FALSE(hud->goalMetersVisible);

    Game::Goal* first = (*Game::GoalManager::get_Instance()->GetCurrentLevel()->goals)[0];
    // Written directly, without playing for it; the HUD must notice by itself that the progress is
    // no longer what it last saw.
    first->progress = 5;
    // Measured in game time, because the meters' show time runs on that clock.
    const float changed = Time::get_time();
    m_Scene.RunFrames(1);
    EXPECT_TRUE(hud->goalMetersVisible);
    // Half a second lies past the fade of 0.2 and well short of the show time of 1.0, so the group
    // must be fully visible now. The first meter then stands at 5 / 10 = 0.5, and the second,
    // without progress, at 0.
    while (Time::get_time() < changed + 0.5f)
        m_Scene.RunFrames(1);
    EXPECT_FLOAT_EQ(group->get_alpha(), 1.0f) << "faded in";
    EXPECT_NEAR(hud->goalMeter0->get_alpha(), 0.5f, 1e-4f) << "the meter reached its goal's progress";
    EXPECT_FLOAT_EQ(hud->goalMeter1->get_alpha(), 0.0f);
    // The limit of 3 seconds ends the wait if the meters stay up; the check below then fails on
    // the elapsed time.
    while (hud->goalMetersVisible && Time::get_time() < changed + 3.0f)
        m_Scene.RunFrames(1);
    EXPECT_NEAR(Time::get_time() - changed, 1.0f, 0.1f) << "hidden once the show time has passed (within a few frames)";
}

TEST_F(WindowHudPlayerTest, TheClockFollowsTheTimeOfDayAndThePlayViewHidesTheClockTextAndServices)
{
    ASSERT_TRUE(m_Scene.Start("", AddGoalMetersAndClock)) << m_Scene.Error();
    Game::LightingManager* lighting = Game::LightingManager::get_Instance();
    lighting->timeSpeed = 0.0f;  // the clock holds still
    // The time of day is an angle, with 360 degrees to the day. The hour hand goes round twice a
    // day, 2 x 25 = 50, and the minute hand 24 times, 600 - 360 = 240.
    lighting->timeOfDay = 25.0f;
    m_Scene.RunFrames(2);
    Game::GameHUD* hud = m_Scene.Hud();
    EXPECT_NEAR(hud->hourHand->get_eulerAngles().z, 50.0f, 1e-3f);
    EXPECT_NEAR(hud->minuteHand->get_eulerAngles().z, 240.0f, 1e-3f) << "24 x 25 degrees, less a whole turn";
    EXPECT_EQ(Utf8(hud->clockLabel->text), Utf8(lighting->GetClockText()));
    EXPECT_TRUE(hud->clockLabel->get_enabled());
    EXPECT_TRUE(hud->serviceObjectA->get_activeSelf());
    EXPECT_FALSE(hud->serviceFallbackObject->get_activeSelf()) << "no platform service answers";
    EXPECT_TRUE(hud->persistentObject->get_activeSelf());

    GameController::get_Instance()->zenMode = true;
    m_Scene.RunFrames(1);
    // The two are hidden in different ways: the label component is disabled while its object stays
    // as it is, but the service object as a whole is made inactive.
    EXPECT_FALSE(hud->clockLabel->get_enabled());
    EXPECT_FALSE(hud->serviceObjectA->get_activeSelf());
}

// Adds a started scene with a probe and a binding on one object, so the notifications the binding
// sends to its object reach the probe's counters. Tests built on this fixture do not call Play
// themselves.
class KeyBindingPlayerTest : public WindowHudPlayerTest
{
protected:
    void SetUp() override
    {
        // The base part comes first, because it registers the assembly that holds the probe's
        // class; the scene and the probe depend on it.
        WindowHudPlayerTest::SetUp();
        ASSERT_TRUE(Play());
        m_Probe = Game::NewCarrier("Bound")->AddComponent<BindingProbe>();
        m_Binding = m_Probe->get_gameObject()->AddComponent<Game::ControllerKeyBinding>();
        m_Binding->control = kAction1;
        // One frame runs with the control already set, so the binding is listed and watching
        // before a test sends its first key.
        m_Scene.RunFrames(1);
    }
    // The modifier, if given, goes down in the same frame as space but ahead of it in the list,
    // and comes up a frame after the release. It is thus held for the press and for the release,
    // and a binding that checks it at either moment sees the same answer.
    void PressAndRelease(const char* before = nullptr)
    {
        std::vector<std::pair<int, std::string>> events;
        if (before != nullptr)
            events.push_back({1, std::string("key down ") + before});
        events.push_back({1, "key down space"});
        events.push_back({2, "key up space"});
        if (before != nullptr)
            events.push_back({3, std::string("key up ") + before});
        InputScript script = m_Scene.At(events);
        m_Scene.RunFrames(3, script);
    }

    BindingProbe* m_Probe = nullptr;
    Game::ControllerKeyBinding* m_Binding = nullptr;
};

TEST_F(KeyBindingPlayerTest, TheBoundControlPressesAndClicksUnderItsModifier)
{
    EXPECT_TRUE(Game::ControllerKeyBinding::IsBound(kAction1));
    EXPECT_FALSE(Game::ControllerKeyBinding::IsBound(kAction1 + 1));
    const struct
    {
        const char* what;
        int32_t modifier;
        const char* held;
        // The expected number of clicks also stands for presses and releases: a refused modifier
        // must suppress all three, not just the click.
        int32_t clicks;
    } cases[] = {
        {"any modifier", 0, nullptr, 1},
        {"shift required and held", 1, "left shift", 1},
        {"shift required, not held", 1, nullptr, 0},
        {"control required and held", 2, "right ctrl", 1},
        {"alt required and held", 3, "left alt", 1},
        {"none allowed, none held", 4, nullptr, 1},
        {"none allowed, shift held", 4, "right shift", 0},
        {"an unknown modifier", 7, nullptr, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The probe is shared by all the cases, so its counters start from 0 each time.
        m_Probe->presses = m_Probe->releases = m_Probe->clicks = 0;
        m_Binding->modifier = c.modifier;
        PressAndRelease(c.held);
        EXPECT_EQ(m_Probe->clicks, c.clicks);
        EXPECT_EQ(m_Probe->presses, c.clicks);
        EXPECT_EQ(m_Probe->releases, c.clicks);
    }
    // Switching off the object also disables the binding on it, and IsBound must then no longer
    // find the control.
    m_Binding->get_gameObject()->SetActive(false);
    EXPECT_FALSE(Game::ControllerKeyBinding::IsBound(kAction1)) << "a disabled binding leaves the list";
}

TEST_F(KeyBindingPlayerTest, AReleaseWithoutItsPressNeitherClicksNorSelectsAndTheDialogMutesTheBinding)
{
    m_Binding->action = Game::ControllerKeyBinding::kBoth;
    InputScript held = m_Scene.At({{1, "key down space"}});
    // The key goes down while the binding is disabled and comes up after it has been enabled
    // again, so the binding sees a release whose press it never saw.
    m_Binding->set_enabled(false);
    m_Scene.RunFrames(1, held);
    m_Binding->set_enabled(true);
    InputScript release = m_Scene.At({{1, "key up space"}});
    m_Scene.RunFrames(1, release);
    EXPECT_EQ(m_Probe->clicks, 0) << "the control was already held when the binding began to watch";
    EXPECT_NE(FenraUI::EventCamera::get_selectedObject(), m_Probe->get_gameObject());

    GameObject* dialogRoot = Game::NewCarrier("DialogRoot");
    Game::DialogBox* dialog = Game::NewCarrier("Dialog")->AddComponent<Game::DialogBox>();
    // An active root object means that the dialog is showing. Below, the press falls in that time
    // and the release comes after the root was hidden, so the binding is free again but has no
    // press to complete.
    dialog->root = dialogRoot;
    InputScript duringDialog = m_Scene.At({{1, "key down space"}});
    m_Scene.RunFrames(1, duringDialog);
    dialogRoot->SetActive(false);
    InputScript afterDialog = m_Scene.At({{1, "key up space"}});
    m_Scene.RunFrames(1, afterDialog);
    EXPECT_EQ(m_Probe->presses + m_Probe->clicks, 0) << "the press was never seen, so the release does not click";

    m_Binding->worksWithDialog = true;
    dialogRoot->SetActive(true);
    PressAndRelease();
    // The counters were not reset, but the check above found them at 0, so this click belongs to
    // the last press alone.
    EXPECT_EQ(m_Probe->clicks, 1) << "a binding that works with the dialog";
    EXPECT_EQ(FenraUI::EventCamera::get_selectedObject(), m_Probe->get_gameObject()) << "action 2 also selects";
}

TEST_F(KeyBindingPlayerTest, OnAnInputFieldASubmittedReleaseDoesNotSelectTheFieldAgain)
{
    GameObject* field = Game::NewCarrier("Field");
    auto* input = field->AddComponent<FenraUI::TextInput>();
    auto* binding = field->AddComponent<Game::ControllerKeyBinding>();
    binding->control = kAction1;
    binding->action = Game::ControllerKeyBinding::kSelect;
    // The fixture's binding listens to the same control. With it switched off, a change of the
    // selection can only come from the field's binding.
    m_Binding->set_enabled(false);
    // The binding finds out during this frame that a text input sits on its object; the check that
    // follows makes sure of it, as the ignored release depends on it.
    m_Scene.RunFrames(1);
    ASSERT_TRUE(binding->isInput);

    // The selection is emptied before each press, so that a selected field afterwards is the work
    // of that press.
    FenraUI::EventCamera::SetSelection(nullptr);
    PressAndRelease();
    EXPECT_EQ(FenraUI::EventCamera::get_selectedObject(), field) << "the release selects the field";

    FenraUI::EventCamera::SetSelection(nullptr);
    // The submit callbacks are run directly, without typing into the field. They set ignoreUp,
    // which the next release uses up: it selects nothing and clears the flag, so a later release
    // would select the field again.
    FenraUI::EventCallbacks::Execute(input->onSubmit);
    EXPECT_TRUE(binding->ignoreUp);
    PressAndRelease();
    EXPECT_NE(FenraUI::EventCamera::get_selectedObject(), field) << "the release after a submit is ignored";
    EXPECT_FALSE(binding->ignoreUp) << "once";
}
}
}
