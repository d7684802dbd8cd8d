// Platform queries and achievement reports, the plug-in event facade with
// its handler, the dormant platform-service facade and the touch debug views,
// in the player.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "Classes/FenraAppController.h"
#include "Classes/UI/FenraViewController.h"
#include "Game/Flow/GameController.h"
#include "Game/Plugins/Linux/NativeAlerts.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Presentation/LightingTexts.h"
#include "Game/Services/AlternativeInputBridge.h"
#include "Game/Services/PlatformQueries.h"
#include "Game/Services/PlatformServiceFacade.h"
#include "Game/Services/PluginEventHandler.h"
#include "Game/Services/ServicesTexts.h"
#include "Game/Services/Tests/ServiceProbes.h"
#include "Game/Services/TouchDebugOverlay.h"
#include "Game/UI/UIPages.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/Host/HostScreen.h"
#include "Platform/Host/HostView.h"
#include "Platform/Host/MainTaskQueue.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace services_test
{
namespace
{
using FenraEngine::Object;
using Game::PluginEventFacade;
using Game::PluginEventHandler;
using Game::Text;
namespace texts = Game::services_texts;

// An environment variable set for a scope.
class ScopedVariable
{
public:
    // Keeps the earlier value and then sets the new one, so a test can redirect a lookup that
    // reads the environment without changing later tests.
    ScopedVariable(const char* name, const std::string& value) : m_Name(name)
    {
        // The earlier value is copied into a string before setenv runs, because the pointer from
        // getenv may no longer be valid once the environment changes.
        if (const char* old = std::getenv(name))
            m_Old = old;
        // The last argument, 1, makes setenv replace a value that is already there; with 0 an
        // existing variable would keep its old value.
        setenv(name, value.c_str(), 1);
    }
    // Puts the earlier value back, or removes the variable if there was none. Several of these in
    // one scope are undone in reverse order, so even two for the same name would end at the first
    // value.
    ~ScopedVariable()
    {
        if (m_Old)
            setenv(m_Name, m_Old->c_str(), 1);
        else
            unsetenv(m_Name);
    }

private:
    // The pointer alone is kept, not the characters, so the name has to outlive the object. The
    // tests pass string literals.
    const char* m_Name;
    // Empty means that the variable did not exist, which is different from existing with an empty
    // text: the first is undone with unsetenv, the second with setenv.
    std::optional<std::string> m_Old;
};

// The scene holds one empty game object, because these tests call static queries and need from the
// player just its root view and its frames.
class PlatformQueriesPlayerTest : public ServicesPlayerTest
{
protected:
    // A failed ASSERT in SetUp makes the test framework skip the test's body, so no test here runs
    // against a player that did not start.
    void SetUp() override
    {
        ServicesPlayerTest::SetUp();
        SceneDocument scene;
        scene.AddGameObject("Empty", {});
        ASSERT_TRUE(Play(scene));
    }
    // The main screen and the local player are shared by the whole process, so both go back to
    // their starting state. Otherwise a scale of 3 or a signed-in player would reach the next
    // test.
    void TearDown() override
    {
        PlatformHost::GetMainScreen() = PlatformHost::ScreenState{};
        GameKit::LocalPlayer::Get().ResetSession();
    }
};

TEST_F(PlatformQueriesPlayerTest, TheScreenAnswersItsDensitySafeAreaAndRefreshRate)
{
    // Taken by reference: the writes below change the state that the bridges read, with no frame
    // needed in between.
    PlatformHost::ScreenState& screen = PlatformHost::GetMainScreen();
    struct DensityCase
    {
        double scale;
        float density;
    };
    // The density is the scale times 160, so a scale of 2.0 has to give exactly 320.
    for (const DensityCase& c : {DensityCase{1.0, 160.0f}, DensityCase{2.0, 320.0f}, DensityCase{3.0, 480.0f}})
    {
        screen.scale = c.scale;
        EXPECT_EQ(Game::ScreenMetricsBridge::GetScreenScale(), c.density) << c.scale;
    }
    struct RateCase
    {
        int rate;
        bool available;
    };
    // The limit is 120 and includes it: 120 and 144 count as available, 119 does not. The frame
    // rate itself is passed on unchanged in each case.
    for (const RateCase& c : {RateCase{120, true}, RateCase{144, true}, RateCase{119, false}, RateCase{60, false}})
    {
        screen.maximumFramesPerSecond = c.rate;
        EXPECT_EQ(Game::ProMotionPluginBridge::IsProMotionAvailable(), c.available) << c.rate;
        EXPECT_EQ(Game::ProMotionPluginBridge::GetMaxFrameRate(), c.rate);
    }

    PlatformHost::HostView* view = GetRootViewController()->view();
    ASSERT_NE(view, nullptr);
    // Four different numbers, given in the order top, left, bottom, right, so two sides exchanged
    // on the way through the bridge would show.
    view->setSafeAreaInsets(PlatformHost::EdgeInsets{44.0, 1.0, 34.0, 2.0});
    const SafeAreaInsets insets = Game::ScreenMetricsBridge::GetSafeAreaInsets();
    EXPECT_EQ(insets.top, 44.0);
    EXPECT_EQ(insets.left, 1.0);
    EXPECT_EQ(insets.bottom, 34.0);
    EXPECT_EQ(insets.right, 2.0);
    // TearDown resets the screen and the player but not the view, so the insets are cleared here.
    view->setSafeAreaInsets(PlatformHost::EdgeInsets{});
}

// The check looks at desktop entries in the two XDG data locations. Three states are tried in
// turn: no entry, an entry for a similar scheme, and an entry for the right one. The last answer
// also shows that an earlier "no" is not remembered.
TEST_F(PlatformQueriesPlayerTest, TheEarlierGameIsInstalledWhenAnApplicationHandlesItsScheme)
{
    TemporaryFolder data;
    ScopedVariable home("XDG_DATA_HOME", data.Path());
    // This folder is never created. Without the override, an entry installed on the machine that
    // runs the test could decide the answer.
    ScopedVariable dirs("XDG_DATA_DIRS", data / "none");
    EXPECT_FALSE(Game::EarlierGameCheck::IsInstalled());
    const std::filesystem::path applications = data / "applications";
    std::filesystem::create_directories(applications);
    // The scheme here is the wanted one with an extra letter at its end, so a search for the bare
    // name inside the text would wrongly succeed. The temporary stream closes at the end of the
    // statement, so the file is complete before the next query.
    std::ofstream(applications / "other.desktop") << "[Desktop Entry]\nMimeType=x-scheme-handler/ovirsquestx;\n";
    EXPECT_FALSE(Game::EarlierGameCheck::IsInstalled()) << "another scheme";
    // The wanted scheme stands second in the list and has no semicolon after it, so both the
    // splitting of the list and its unterminated last item are tried.
    std::ofstream(applications / "ovirs-quest.desktop")
        << "[Desktop Entry]\nName=Ovir's Quest\nMimeType=text/plain;x-scheme-handler/ovirsquest\n";
    EXPECT_TRUE(Game::EarlierGameCheck::IsInstalled());
}

// The same report is made twice, first without and then with a signed-in player, so the sign-in is
// the one difference between the logged error and the stored achievement.
TEST_F(PlatformQueriesPlayerTest, AchievementReportsGoToGameCenterAndItsErrorsAreOnlyLogged)
{
    // Reports, sign-in and loading answer later through handlers. One frame runs, then the main
    // queue is emptied in a loop, because a task that runs may queue another.
    auto runHandlers = [this] {
        m_Game.RunFrames(1);
        while (PlatformHost::RunDueMainQueueTasks() > 0)
        {
        }
    };
    {
        // The capture lives in its own block, so it covers the refused report and ends before the
        // sign-in.
        LogCapture log("Error reporting achievement: ");
        Game::GameCenterHelper::ReportAchievementProgress(Text("first.ride"), true, 50.0f);
        runHandlers();
        EXPECT_NE(log.GetConsoleText().find("Error reporting achievement: "), std::string::npos)
            << "no player signed in";
    }
    // Setting the handler is what starts the sign-in. Its arguments are ignored, since the result
    // is read from the local player once the handlers have run.
    GameKit::LocalPlayer::Get().SetAuthenticateHandler([](bool, GameKit::ErrorPtr) {});
    runHandlers();
    ASSERT_TRUE(GameKit::LocalPlayer::Get().IsAuthenticated());
    Game::GameCenterHelper::ReportAchievementProgress(Text("first.ride"), true, 50.0f);
    runHandlers();
    std::vector<GameKit::Achievement> stored;
    // The handler writes to a local variable through a reference, so it has to run before the test
    // returns; the next call sees to that.
    GameKit::LoadAchievements([&stored](std::vector<GameKit::Achievement> achievements, GameKit::ErrorPtr) {
        stored = std::move(achievements);
    });
    runHandlers();
    // An ASSERT, since the lines below index the first element.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].identifier, "first.ride");
    // The progress is already a percentage: 50.0f arrives as 50.0 and is not scaled from a
    // fraction.
    EXPECT_EQ(stored[0].percentComplete, 50.0);
}

// Builds the scene the event handler works in, with the game controller, lighting manager and
// pages its reactions touch, and a disabled probe with its enabler for the last test of this
// fixture.
class PluginEventPlayerTest : public ServicesPlayerTest
{
protected:
    void SetUp() override
    {
        ServicesPlayerTest::SetUp();
        // The list of shown alerts is shared between tests, and the tests below compare its exact
        // size.
        GetShownNativeAlerts().clear();
        SceneDocument scene;
        scene.AddGameObject("Controller", {SceneDocument::Script("GameController")});
        scene.AddGameObject("Services", {SceneDocument::Script("PluginEventHandler"), SceneDocument::Script("LightingManager"),
                                         SceneDocument::Script("UIPages"), SceneDocument::Script("MenuPages")});
        // The probe is stored with m_Enabled at 0, so that it can be enabled later only by
        // something in the scene. It is added before the enabler because the enabler's field needs
        // the reference to its component.
        const auto probe = scene.AddGameObject(
            "Probe", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 0, "m_Script": "GameServicesTests.dll:AnswerProbe"}})"});
        scene.AddGameObject("Enabler", {SceneDocument::Script("ComponentEnabler",
                                                              R"("component": )" + SceneDocument::Reference(probe.components[0]))});
        ASSERT_TRUE(Play(scene));
        // The flags are reset after the scene has started, so whatever the start did to them is
        // gone before a test sets its own.
        PluginEventHandler::GetStatics() = PluginEventHandler::Statics{};
        m_Handler = PluginEventHandler::get_Instance();
        ASSERT_TRUE(Live(m_Handler));
    }
    // The whole log as one text. Lines add up over a test, so an exact comparison needs a known
    // starting point, while a search for one line does not.
    std::string Log() const { return m_Handler->GetLog()->ToUtf8(); }

    PluginEventHandler* m_Handler = nullptr;
};

// Subscribing follows the enabled state: enabling the component fills the events and disabling it
// empties them again.
TEST_F(PluginEventPlayerTest, TheHandlerSubscribesToSixteenEventsWhileEnabled)
{
    PluginEventFacade::Statics& events = PluginEventFacade::GetStatics();
    // The events are compared as plain pointers, because here it matters just whether each has a
    // subscriber, not which one.
    const void* subscribed[] = {events.Event01, events.Event02, events.Event03, events.Event04, events.Event05,
                                events.Event06, events.Event07, events.Event08, events.Event09, events.Event10,
                                events.Event11, events.Event12, events.Event13, events.Event14, events.Event15,
                                events.Event16};
    for (const void* event : subscribed)
        EXPECT_NE(event, nullptr);
    EXPECT_EQ(events.Event17, nullptr) << "event 17 is not used";
    // With no subscriber the raise has to return without calling anything; reaching the next line
    // is the check.
    PluginEventFacade::RaiseEvent17();

    m_Handler->set_enabled(false);
    EXPECT_EQ(events.Event01, nullptr);
    EXPECT_EQ(events.Event16, nullptr);
    PluginEventFacade::RaiseEvent01();
    // Event 5 shows an alert while the handler is enabled, as the reactions test proves, so an
    // empty alert list here means that nobody heard it.
    PluginEventFacade::RaiseEvent05(Text("unheard"));
    EXPECT_TRUE(GetShownNativeAlerts().empty()) << "raising an event without subscribers does nothing";
    // Enabling again has to subscribe again, so the handler can be switched off and on during
    // play.
    m_Handler->set_enabled(true);
    EXPECT_NE(events.Event05, nullptr);
}

// The feature is active through the first switch alone. With that switch off the answer comes from
// the service, which says false here, and with both off it is false as well.
TEST_F(PluginEventPlayerTest, WithTheEmptyServiceQueriesAreFalseAndTheFeatureFollowsTheSwitches)
{
    EXPECT_TRUE(m_Handler->IsFeatureActive()) << "the first switch is on by default";
    for (bool result : {PluginEventHandler::ForwardCall01(), PluginEventHandler::ForwardCall01b(),
                        PluginEventHandler::ForwardCall09(), PluginEventHandler::ForwardCall10(),
                        PluginEventHandler::ForwardCall12(), PluginEventHandler::ForwardCall14(),
                        PluginEventHandler::ForwardCall19()})
        EXPECT_FALSE(result);
    // No result is looked at for these two: they just have to return with the empty service.
    PluginEventHandler::ForwardCall11(3);
    PluginEventHandler::ForwardCall13(4);
    m_Handler->allowRequestA = false;
    EXPECT_FALSE(m_Handler->IsFeatureActive()) << "the service's own answer";
    m_Handler->allowRequestB = false;
    EXPECT_FALSE(m_Handler->IsFeatureActive());

    m_Handler->RefreshStatus();
    // Compares the complete log, so after a refresh it may hold the two status lines and nothing
    // else.
    EXPECT_EQ(Log(), std::string(texts::kPluginStatusFirst) + "False\n" + texts::kPluginStatusSecond + "False\n");
}

// Each request writes its own line and may change the flags. The calls run in a fixed order, and
// the log is compared as a whole at the end, so a missing, doubled or misplaced line fails the
// test.
TEST_F(PluginEventPlayerTest, RequestsLogTheirLinesAndSetTheFlags)
{
    // Lines written during the start would break the exact comparison further down.
    m_Handler->log->Clear();
    // Set beforehand so that the request can be seen clearing it; request 15 then leaves flag B
    // set, which request 02 clears in turn.
    PluginEventHandler::GetStatics().flagA = true;
    PluginEventHandler::RequestCall15();
    EXPECT_FALSE(PluginEventHandler::GetStatics().flagA);
    EXPECT_TRUE(PluginEventHandler::GetStatics().flagB);
    PluginEventHandler::RequestCall02();
    EXPECT_FALSE(PluginEventHandler::GetStatics().flagB) << "Call09 is false: the request goes on";
    {
        LogCapture refreshes(Game::lighting_texts::kMissingReference);  // each refresh of the bare manager says so
        PluginEventHandler::RequestCall06();
        // Two entries stand for two refreshes: one made by the request, and one more when it is
        // refused.
        EXPECT_EQ(refreshes.GetEntries().size(), 2u) << "refused: the lighting is refreshed again";
    }
    PluginEventHandler::RequestCall03();
    PluginEventHandler::RequestCall04();
    PluginEventHandler::RequestCall05();
    PluginEventHandler::RequestCall18();
    // Request 06 gives two lines, its own and the refusal, while the other six give one each:
    // eight lines for seven calls.
    EXPECT_EQ(Log(), std::string(texts::kPluginLogRequest15) + "\n" + texts::kPluginLogRequest02 + "\n" +
                         texts::kPluginLogRequest06 + "\n" + texts::kPluginLogRequest06Refused + "\n" +
                         texts::kPluginLogRequest03 + "\n" + texts::kPluginLogRequest04 + "\n" +
                         texts::kPluginLogRequest05 + "\n" + texts::kPluginLogRequest18 + "\n");

    // The wait routine requests once no window is open.
    Game::UIPages::get_Instance()->openWindows->Add(Game::UIPages::get_Instance()->get_gameObject());
    // Flag B shows whether the routine has made its request, because the request clears it. It
    // therefore has to be set before the routine starts.
    PluginEventHandler::GetStatics().flagB = true;
    m_Handler->StartRequestRoutine();
    // Two frames pass with an entry in the list of open windows, so a routine that waited for a
    // single frame and then went on would be caught.
    m_Game.RunFrames(2);
    EXPECT_TRUE(PluginEventHandler::GetStatics().flagB) << "a window is open";
    Game::UIPages::get_Instance()->openWindows->Clear();
    // One frame is enough after the list is emptied, so the routine looks at the list in each
    // frame it waits.
    m_Game.RunFrames(1);
    EXPECT_FALSE(PluginEventHandler::GetStatics().flagB);
    // A search instead of an exact comparison, since the log still holds the lines of the requests
    // above.
    EXPECT_NE(Log().find(texts::kPluginLogRequest16), std::string::npos);
}

// Raises events as the plug-in would and checks what the handler does with them: alerts, log
// lines, cleared flags and changes of the game state.
TEST_F(PluginEventPlayerTest, ReactionsAlertChangeTheGameStateAndConfirmAtOnceWithTheEmptyService)
{
    PluginEventHandler::Statics& flags = PluginEventHandler::GetStatics();
    // Raised first so that event 5 can be seen clearing it.
    flags.flagA = true;
    PluginEventFacade::RaiseEvent05(Text("The service says hello"));
    ASSERT_EQ(GetShownNativeAlerts().size(), 1u);
    EXPECT_EQ(GetShownNativeAlerts()[0].title, texts::kPluginAlertTitleA) << "the title's localization key, untranslated";
    EXPECT_EQ(GetShownNativeAlerts()[0].message, "The service says hello");
    EXPECT_FALSE(flags.flagA);
    EXPECT_NE(Log().find("The service says hello"), std::string::npos);

    PluginEventFacade::RaiseEvent06(Text("logged only"));
    EXPECT_NE(Log().find(std::string(texts::kPluginLogTextBefore) + "logged only" + texts::kPluginLogTextAfter),
              std::string::npos);
    // Still the one alert from event 5: event 6 writes its text to the log and shows nothing.
    EXPECT_EQ(GetShownNativeAlerts().size(), 1u);

    // Both start as true, so the event has to clear each of them.
    flags.capabilityA = flags.capabilityB = true;
    PluginEventFacade::RaiseEvent01();
    EXPECT_FALSE(flags.capabilityA);
    EXPECT_FALSE(flags.capabilityB);

    // Holding the game: back to the previous state, then the confirmation with no prompt.
    Game::GameController::Statics& game = Game::GameController::GetStatics();
    game.state = Game::GameController::kOverlay;
    game.previousState = Game::GameController::kMenu;
    // The overlay gives way to the stored previous state, here the menu. The confirmation then
    // follows within the same call, so no frame has to run before the checks.
    PluginEventFacade::RaiseEvent10();
    EXPECT_EQ(game.state, Game::GameController::kMenu);
    EXPECT_FALSE(flags.flagB) << "the confirmation ran to its end at once";
    EXPECT_NE(Log().find(texts::kPluginLogConfirmed), std::string::npos);

    // Released while a run was held: to the pause, not back to the run.
    game.state = Game::GameController::kOverlay;
    game.previousState = Game::GameController::kPlaying;
    // The previous state is a run, yet the result is the pause, so play does not go on until
    // something ends the pause.
    PluginEventFacade::RaiseEvent14();
    EXPECT_EQ(game.state, Game::GameController::kPaused);
    // Event 14 acts just while the overlay is the current state; from the menu it leaves the state
    // alone.
    game.state = Game::GameController::kMenu;
    PluginEventFacade::RaiseEvent14();
    EXPECT_EQ(game.state, Game::GameController::kMenu) << "outside the service's state nothing changes";
}

// The probe starts disabled and is disabled again by hand. Being enabled both times shows that the
// enabler works during play and not once at the start.
TEST_F(PluginEventPlayerTest, TheEnablerKeepsItsComponentEnabled)
{
    m_Game.RunFrames(1);
    auto* probe = Object::FindObjectOfType<AnswerProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->get_enabled());
    probe->set_enabled(false);
    m_Game.RunFrames(1);
    EXPECT_TRUE(probe->get_enabled());
}

TEST_F(PlatformQueriesPlayerTest, TheDormantFacadeIsOneInstanceAndJoinsPairsWithSeparators)
{
    using Facade = Game::PlatformServiceFacade;
    Facade* first = Facade::get_Instance();
    EXPECT_EQ(Facade::get_Instance(), first);
    EXPECT_EQ(Facade::Entry16(), first->implementation);
    // The chain stops at the first true answer, so the four entries are all called just because
    // each returns false.
    EXPECT_FALSE(Facade::Entry17() || Facade::Entry18() || Facade::Entry19() || Facade::Entry20());
    Facade::Entry14();

    auto* pairs = Facade::TextDictionary::New();
    pairs->Add(Text("a"), Text("1"));
    pairs->Add(Text("b"), Text("2"));
    // Each pair is written as key, 0x1D, value, 0x1C, with the last separator also after the final
    // pair. The literals are split because a hex escape takes in any hex digit that follows:
    // "\x1D1" would be read as one longer number.
    EXPECT_EQ(Facade::JoinKeyValuePairs(pairs)->ToUtf8(), "a\x1D" "1\x1C" "b\x1D" "2\x1C");
    auto* nullValue = Facade::TextDictionary::New();
    nullValue->Add(Text("a"), nullptr);
    // A null value in the single pair gives an empty text, with neither its key nor a separator. A
    // null dictionary gives the same instead of failing.
    EXPECT_EQ(Facade::JoinKeyValuePairs(nullValue)->ToUtf8(), "");
    EXPECT_EQ(Facade::JoinKeyValuePairs(nullptr)->ToUtf8(), "");
    Facade::Entry15(pairs);
}

// The main camera's game object gets its tag here: the scene document writes none.

constexpr int kMainCameraTag = 5;

// Plays scripted touches against a camera, the input bridge with its overlay, and a visualizer
// that makes one marker for each finger.
class TouchViewsPlayerTest : public ServicesPlayerTest
{
protected:
    void SetUp() override
    {
        ServicesPlayerTest::SetUp();
        SceneDocument scene;
        scene.AddGameObject("Main Camera", {R"({"class": "Camera", "fields": {"orthographic": true, "orthographic size": 5}})"},
                            R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, kMainCameraTag);
        scene.AddGameObject("TouchInput", {SceneDocument::Script("AlternativeInputBridge"),
                                           SceneDocument::Script("TouchDebugOverlay")});
        // The marker is stored inactive and serves as the template for the visualizer. The test
        // below checks that the markers made from it are active.
        const auto marker = scene.AddGameObject("Marker", {SceneDocument::Script("TouchMarker")}, "{}", false);
        scene.AddGameObject("Visualizer", {SceneDocument::Script("TouchVisualizer",
                                                                 R"("markerPrefab": )" + SceneDocument::Reference(marker.gameObject))});
        ASSERT_TRUE(m_Game.Build(scene.Text()) && m_Game.Start());
    }
    // Frame numbers in a script count from the start of the game, so the frames to run are the
    // last scripted frame minus those already played: at frame 2, a script ending at 3 runs one
    // frame. The last frame must not lie before the current one. Later calls repeat the earlier
    // lines and add new ones.
    void Run(const char* lines)
    {
        std::string error;
        // A failed ASSERT here leaves just this helper; the calling test goes on.
        ASSERT_TRUE(m_Script.Parse(lines, error)) << error;
        m_Game.RunFrames(m_Script.LastFrame() - m_Game.FrameCount(), m_Script);
    }
    // Gives null when the finger has no marker, which the tests use to see that one was removed.
    // The visualizer must be in the scene.
    static Game::TouchMarker* Marker(int32_t finger)
    {
        Game::TouchMarker* marker = nullptr;
        Object::FindObjectOfType<Game::TouchVisualizer>()->markers->TryGetValue(finger, &marker);
        return marker;
    }

    InputScript m_Script;
};

TEST_F(TouchViewsPlayerTest, MarkersFollowTouchesSizedByForceOrRadiusAndGoWithThem)
{
    // The three fingers cover the three ways to size a marker: finger 0 has a force of 3 out of 6,
    // finger 1 a radius of 5 with a second value of 1, and finger 2 has neither.
    const char* lines = "1 touch began 0 100 100 force 3 6\n"
                        "1 touch began 1 200 100 radius 5 1\n"
                        "1 touch began 2 300 100\n"
                        "2 touch stationary 0 100 100 force 3 6\n"
                        "2 touch stationary 1 200 100 radius 5 1\n"
                        "2 touch stationary 2 300 100\n";
    Run(lines);
    struct Case
    {
        int32_t finger;
        // Finger 0 gives 3 / 6 = 0.5. For finger 1, t is 1 / 6, and 0.1 + 0.9 / 6 = 0.25. Finger 2
        // takes the fixed 0.5.
        float scale;
    };
    // Half the maximum force; t = (5 / 1 - 4) / 6 between 0.1 and 1; neither: the middle size.
    for (const Case& c : {Case{0, 0.5f}, Case{1, 0.25f}, Case{2, 0.5f}})
    {
        Game::TouchMarker* marker = Marker(c.finger);
        ASSERT_NE(marker, nullptr) << c.finger;
        // A small tolerance, because the scale is calculated in floats and 1 / 6 has no exact
        // value.
        EXPECT_NEAR(marker->get_transform()->get_localScale().x, c.scale, 1e-5f) << c.finger;
        EXPECT_TRUE(marker->get_gameObject()->get_activeSelf());
    }
    // Only the order from left to right is compared, for touches at 100 and 300, so the test does
    // not depend on how pixels become world positions.
    EXPECT_LT(Marker(0)->get_transform()->get_localPosition().x, Marker(2)->get_transform()->get_localPosition().x);

    Run((std::string(lines) + "3 touch ended 1 200 100\n").c_str());
    // The marker may still be there in the frame of the lift, so one more frame passes before it
    // has to be gone.
    m_Game.RunFrames(1);
    EXPECT_EQ(Marker(1), nullptr) << "the lifted finger's marker is gone";
    EXPECT_NE(Marker(0), nullptr);
    // Lifts the two fingers that are still down, so the test does not end with held touches.
    Run((std::string(lines) + "3 touch ended 1 200 100\n5 touch ended 0 100 100\n5 touch ended 2 300 100\n").c_str());
}

// Checks the status text without and with a touch, then the callback button by a real tap and by
// direct calls, and last the refresh button, which reads the plug-in again.
TEST_F(TouchViewsPlayerTest, TheOverlayPrintsTheBridgesStateAndItsButtonsActOnTheCallback)
{
    auto* overlay = Object::FindObjectOfType<Game::TouchDebugOverlay>();
    auto* bridge = Game::AlternativeInputBridge::GetStatics().instance;
    ASSERT_NE(overlay, nullptr);
    m_Game.RunFrames(1);
    std::string text = overlay->BuildStatusText(bridge)->ToUtf8();
    // The full text is compared, including that no line break follows the last line. The force
    // line is the one at index 1, the value forceTouchState also holds further down.
    EXPECT_EQ(text, std::string(texts::kOverlaySourceNone) + "\n" + texts::kOverlayRadiusLabel + "True\n" +
                        texts::kOverlayForceTouchLines[1] + "\n" + texts::kOverlayMessageLabel +
                        texts::kOverlayDefaultMessage + "\n" + texts::kOverlayNoTouches);

    Run("2 touch began 0 100 100\n");
    text = overlay->BuildStatusText(bridge)->ToUtf8();
    // The first line names the source of the input, so the text is cut at the first line break.
    EXPECT_EQ(text.substr(0, text.find('\n')), texts::kOverlaySourceTouch);
    EXPECT_NE(text.find(std::string(texts::kOverlayTouchesHeader) + "\n"), std::string::npos) << text;
    Run("2 touch began 0 100 100\n3 touch ended 0 100 100\n");

    // The overlay's buttons take taps through the GUI: a tap on the callback button registers it.
    const FenraEngine::Rect callback = Game::TouchDebugOverlay::CallbackButtonRect(bridge->pixelScale);
    // The middle of the button, cut to whole pixels for the script. The rectangle uses the
    // bridge's own pixel scale, so the tap meets the button where the overlay draws it.
    const std::string at = std::to_string(int(callback.m_XMin + callback.m_Width / 2)) + " " +
                           std::to_string(int(callback.m_YMin + callback.m_Height / 2));
    // Finger 0 was lifted at frame 3, so frame 5 begins a new touch, and the lift at 6 completes
    // the tap.
    Run(("2 touch began 0 100 100\n3 touch ended 0 100 100\n5 touch began 0 " + at + "\n6 touch ended 0 " + at + "\n")
            .c_str());
    EXPECT_TRUE(overlay->callbackRegistered);
    // The press works as a switch: it unregisters a registered callback and registers one that is
    // not.
    overlay->PressCallbackButton();
    EXPECT_FALSE(overlay->callbackRegistered);

    // The caption names what the next press will do, not the current state, so it offers to
    // register while nothing is registered.
    EXPECT_EQ(overlay->CallbackButtonCaption()->ToUtf8(), texts::kOverlayRegisterCaption);
    overlay->PressCallbackButton();
    EXPECT_TRUE(overlay->callbackRegistered);
    EXPECT_EQ(overlay->CallbackButtonCaption()->ToUtf8(), texts::kOverlayUnregisterCaption);
    overlay->PressCallbackButton();
    EXPECT_FALSE(overlay->callbackRegistered);
    // Changed while the callback is unregistered, so the bridge keeps its old value of 1 even
    // after a frame. The refresh button then reads the new one, and capability 2 becomes state 0.
    PlatformHost::SetForceTouchCapability(2);
    m_Game.RunFrames(1);
    EXPECT_EQ(bridge->forceTouchState, 1) << "unregistered: the change is not reported";
    overlay->PressRefreshButton();
    EXPECT_EQ(bridge->forceTouchState, 0) << "read again from the plug-in";
    // The capability belongs to the platform and not to the scene, so it is set to 1 again for the
    // tests that follow.
    PlatformHost::SetForceTouchCapability(1);

    // The rectangle grows with the pixel scale: at 2 the left edge is at 20 and the height is 80,
    // or 10 and 40 for each unit of scale.
    const FenraEngine::Rect button = Game::TouchDebugOverlay::CallbackButtonRect(2.0f);
    EXPECT_EQ(button.m_XMin, 20.0f);
    EXPECT_EQ(button.m_Height, 80.0f);
}
}
}
