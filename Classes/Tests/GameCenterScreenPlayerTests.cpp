// The game service's screens in the running player: a probe behaviour signs
// in and asks for the achievements or the leaderboards through the managed
// API; the screen is drawn over the game's frame from the local store, the
// player's focus is given up while it shows, and a tap on its Done button
// dismisses it, gives the focus back and reaches the game not at all; in a
// window, keys pressed while it is up reach no one either.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Classes/UI/FenraView.h"
#include "Platform/EGL/EGLDisplaySurface.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/GameKit/GameKitStore.h"
#include "Platform/Host/HostWindow.h"
#include "Platform/Orrery/Registration.h"
#include "PlatformDependent/iPhonePlayer/GameCenter.h"
#include "PlatformDependent/iPhonePlayer/GameCenterScreen.h"
#include "Runtime/Export/Core/Input.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/GameCenter/GameCenterPlatform.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/PresentedFrame.h"
#include "Tests/Support/SDLTestEvents.h"
#include "Tests/Support/ScopedXvfb.h"
#include "Tests/Support/XvfbWindowing.h"

namespace game_center_screen_test
{
namespace
{
using FenraEngine::SocialPlatforms::SocialApi;
namespace GameCenter = FenraEngine::SocialPlatforms::GameCenter;

std::vector<std::string> s_Focus;
bool s_GameSawTouch = false;
bool s_GameSawKey = false;
// Run once by the probe's next Update.
std::function<void()> s_Action;

class ScreenProbe : public FenraEngine::ScriptBehaviour
{
public:
    void Update()
    {
        s_GameSawTouch |= FenraEngine::Input::get_touchCount() > 0;
        s_GameSawKey |= FenraEngine::Input::GetKeyDown(orrery::String::New("space"));
        if (!s_Action)
            return;
        std::function<void()> action = std::move(s_Action);
        s_Action = nullptr;
        action();
    }
    void OnApplicationFocus(bool focused) { s_Focus.push_back(focused ? "focus" : "blur"); }
};
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(ScreenProbe, Update),
                                                  ORRERY_METHOD(ScreenProbe, OnApplicationFocus)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "ScreenProbe", ORRERY_CLASS(ScreenProbe),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .methods = kProbeMethods}};
const orrery::AssemblyDefinition kAssembly{"GameCenterScreenTests", kClasses};

// The picture's red and its other two channels.
constexpr uint8_t kPictureRed[2] = {200, 40};

// The local store: two described achievements (one with a red picture, one hidden and not started), the
// progress of one without a description, and two boards.
void WriteStore()
{
    const std::string folder = GameKit::StoreFolderPath();
    ASSERT_FALSE(folder.empty());
    std::system(("mkdir -p \"" + folder + "\"").c_str());
    std::vector<uint8_t> red(16 * 16 * 4, 0);
    for (size_t i = 0; i < red.size(); i += 4)
    {
        red[i] = kPictureRed[0];
        red[i + 1] = red[i + 2] = kPictureRed[1];
        red[i + 3] = 255;
    }
    std::string reason;
    ASSERT_TRUE(egl::WriteRGBAToPNG((folder + "/red.png").c_str(), red.data(), 16, 16, reason)) << reason;
    GameKit::StoreData store;
    auto describe = [&](const char* id, const char* title, const char* achieved, const char* unachieved, bool hidden,
                        const char* image) {
        GameKit::AchievementDescription& description = store.achievementDescriptions.emplace_back();
        description.identifier = id;
        description.title = title;
        description.achievedDescription = achieved;
        description.unachievedDescription = unachieved;
        description.hidden = hidden;
        description.image = image;
    };
    describe("first", "First run", "Done it", "Ride once", false, "red.png");
    describe("glide", "Glider", "", "Glide far", false, "");
    describe("secret", "Secret", "", "", true, "");
    store.achievements = {{.identifier = "first", .percentComplete = 100.0},
                          {.identifier = "loose", .percentComplete = 12.5}};
    store.scores = {{.leaderboardIdentifier = "distance", .value = 300, .date = 1.0, .playerID = "G:far"},
                    {.leaderboardIdentifier = "total", .value = 50, .date = 1.0, .playerID = "G:one"},
                    {.leaderboardIdentifier = "distance", .value = 900, .date = 1.0, .playerID = "G:near"}};
    std::ofstream(GameKit::StoreFilePath()) << GameKit::WriteStoreText(store);
    GameKit::ForgetLoadedStore();
}

class GameCenterScreenPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        orrery::RegisterAssembly(kAssembly);
        s_Focus.clear();
        s_GameSawTouch = false;
        s_GameSawKey = false;
        ASSERT_NO_FATAL_FAILURE(WriteStore());
        SceneDocument scene;
        scene.AddBlueMainCamera();
        scene.AddGameObject("Probe", {SceneDocument::Script("GameCenterScreenTests.dll:ScreenProbe")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
    }
    void TearDown() override
    {
        ResetGameCenterPlatform();
        GameCenter::ResetGameCenterPlatformStatics();
        m_Game.Stop();
        std::remove(GameKit::StoreFilePath().c_str());
    }
    void StartSignedIn()
    {
        ASSERT_TRUE(m_Game.Start());
        s_Action = [] { SocialApi::get_localUser()->Authenticate(nullptr); };
        m_Game.RunFrames(4);
        ASSERT_TRUE(GameKit::LocalPlayer::Get().IsAuthenticated());
        s_Focus.clear();
    }
    // The action in the next frame's Update; the last of the frames after it.
    PresentedFrame Show(std::function<void()> action)
    {
        s_Action = std::move(action);
        return RunFramesCapturingTheLast(m_Game, 4);
    }
    // A tap at a pixel of the screen (from its top left) through the input script; the last frame after it.
    PresentedFrame Tap(int pixelX, int pixelYFromTop)
    {
        const FenraView* view = GetMainFenraView();
        const double scale = view->contentScaleFactor();
        const std::string at = " " + std::to_string(pixelX / scale) + " " + std::to_string(pixelYFromTop / scale) + "\n";
        InputScript input;
        std::string error;
        const int next = m_Game.FrameCount() + 1;
        EXPECT_TRUE(input.Parse(std::to_string(next) + " touch began 0" + at + std::to_string(next + 1) + " touch ended 0" + at,
                                error))
            << error;
        return RunFramesCapturingTheLast(m_Game, 5, input);
    }

    GameTestScene m_Game{{"GameCenterScreenTests.dll"}};
};

bool IsGameBlue(const uint8_t* pixel)
{
    return pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 255;
}

// Pixels of a rectangle (from the frame's top left) that are the picture's red, lit (text) and the game's blue.
struct Counted
{
    int red = 0, lit = 0, blue = 0;
};
Counted Count(const PresentedFrame& frame, int left, int top, int width, int height)
{
    Counted counted;
    for (int y = frame.height - top - height; y < frame.height - top; ++y)
        for (int x = left; x < left + width; ++x)
        {
            const uint8_t* pixel = frame.At(x, y);
            counted.red += std::abs(pixel[0] - kPictureRed[0]) <= 2 && std::abs(pixel[1] - kPictureRed[1]) <= 2 &&
                                   std::abs(pixel[2] - kPictureRed[1]) <= 2
                               ? 1
                               : 0;
            counted.lit += pixel[0] > 150 && pixel[1] > 150 && pixel[2] > 150 ? 1 : 0;
            counted.blue += IsGameBlue(pixel) ? 1 : 0;
        }
    return counted;
}

TEST_F(GameCenterScreenPlayerTest, TheAchievementsScreenCoversTheGameAndItsDoneGivesTheFocusBack)
{
    ASSERT_NO_FATAL_FAILURE(StartSignedIn());
    const PresentedFrame shown = Show([] { SocialApi::ShowAchievementsUI(); });
    ASSERT_FALSE(shown.rgba.empty());
    EXPECT_EQ(s_Focus, (std::vector<std::string>{"blur"}));
    const Counted whole = Count(shown, 0, 0, shown.width, shown.height);
    EXPECT_EQ(whole.blue, 0) << "the screen covers the whole game";
    const int titleBar = kGameCenterTitleBarHeight;
    EXPECT_GT(Count(shown, shown.width - kGameCenterDoneWidth, 0, kGameCenterDoneWidth, titleBar).lit, 40)
        << "Done is written at the title bar's right end";
    EXPECT_GT(Count(shown, kGameCenterDoneWidth, 0, shown.width - 2 * kGameCenterDoneWidth, titleBar).lit, 60)
        << "the title";
    // The first row, under the player's line: its picture is the description's red image.
    const int firstRow = titleBar + 44;
    const Counted picture = Count(shown, 24, firstRow + 6, kGameCenterPictureSize, kGameCenterPictureSize);
    EXPECT_GT(picture.red, kGameCenterPictureSize * kGameCenterPictureSize * 9 / 10) << "the picture's own colours";
    EXPECT_EQ(Count(shown, 24, firstRow + kGameCenterRowHeight + 6, kGameCenterPictureSize, kGameCenterPictureSize).red, 0)
        << "the second achievement has no picture";

    // A tap on the list is the screen's and presses nothing.
    Tap(shown.width / 2, shown.height / 2);
    EXPECT_NE(GameKit::GetPresentedGameCenterView(), nullptr);
    const PresentedFrame dismissed = Tap(shown.width - kGameCenterDoneWidth / 2, titleBar / 2);
    EXPECT_EQ(GameKit::GetPresentedGameCenterView(), nullptr);
    EXPECT_EQ(s_Focus, (std::vector<std::string>{"blur", "focus"}));
    EXPECT_EQ(Count(dismissed, 0, 0, dismissed.width, dismissed.height).blue, dismissed.width * dismissed.height)
        << "the game's frame is whole again";
    EXPECT_FALSE(s_GameSawTouch) << "the screen's touches are its own";
}

TEST_F(GameCenterScreenPlayerTest, TheScreensListTheStoresAchievementsAndBoards)
{
    ASSERT_NO_FATAL_FAILURE(StartSignedIn());
    Show([] { SocialApi::ShowLeaderboardUI(); });
    const GameKit::GameCenterView* view = GameKit::GetPresentedGameCenterView();
    ASSERT_NE(view, nullptr);
    auto rowsOf = [](const GameCenterScreenContent& content) {
        std::vector<std::string> rows;
        for (const GameCenterScreenRow& row : content.rows)
            rows.push_back(row.detail + row.title + (row.value.empty() ? "" : " " + row.value));
        return rows;
    };
    const GameCenterScreenContent boards = BuildGameCenterScreen(*view);
    EXPECT_EQ(boards.title, "Leaderboards");
    EXPECT_EQ(boards.player, GameKit::LocalPlayer::Get().GetAlias());
    EXPECT_EQ(rowsOf(boards), (std::vector<std::string>{"distance", "1.G:near 900", "2.G:far 300", "total", "1.G:one 50"}));

    // One board in a time scope: the scores of 1970 are not this week's.
    const GameCenterScreenContent week = BuildGameCenterScreen({0, "distance", 1});
    EXPECT_EQ(week.title, "distance");
    EXPECT_EQ(rowsOf(week), (std::vector<std::string>{"This Week", "No scores yet"}));

    // Hidden achievements not started are left out; progress without a description comes last.
    const GameCenterScreenContent achievements = BuildGameCenterScreen({1, "", 2});
    EXPECT_EQ(rowsOf(achievements),
              (std::vector<std::string>{"Done itFirst run 100%", "Glide farGlider 0%", "loose 12%"}));
    EXPECT_EQ(achievements.rows[0].picture, "red.png");
}

// In an SDL2 window: a key pressed while the screen is up reaches no one, a click on Done dismisses it.
class GameCenterScreenWindowUnderXvfb : public GameCenterScreenPlayerTest
{
protected:
    void SetUp() override
    {
        GameCenterScreenPlayerTest::SetUp();
        StartWindowingOnXvfb(m_Xvfb);
    }
    void TearDown() override
    {
        GameCenterScreenPlayerTest::TearDown();
        PlatformHost::StopHostWindowing();
        unsetenv("DISPLAY");
    }
    void Push(SDL_Event event)
    {
        event.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    void PushSpace(bool down)
    {
        SDL_Event event = {};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = SDLK_SPACE;
        Push(event);
    }

    ScopedXvfb m_Xvfb;
};

TEST_F(GameCenterScreenWindowUnderXvfb, KeysReachNoOneWhileTheScreenIsUpAndAClickOnDoneDismissesIt)
{
    ASSERT_NO_FATAL_FAILURE(StartSignedIn());
    const uint32_t window = PlatformHost::GetHostWindowID(GetMainFenraView()->hostWindow());
    ASSERT_NE(window, 0u) << "the player opened no window";
    s_Action = [] { SocialApi::ShowLeaderboardUI(); };
    m_Game.RunFrames(2);
    ASSERT_NE(GameKit::GetPresentedGameCenterView(), nullptr);
    PushSpace(true);
    m_Game.RunFrames(1);
    PushSpace(false);
    m_Game.RunFrames(1);
    EXPECT_FALSE(s_GameSawKey) << "the screen covers the game";

    const int doneX = GetMainFenraView()->pixelWidth() - kGameCenterDoneWidth / 2;
    Push(LeftMouseButtonEvent(window, true, doneX, kGameCenterTitleBarHeight / 2));
    m_Game.RunFrames(1);
    Push(LeftMouseButtonEvent(window, false, doneX, kGameCenterTitleBarHeight / 2));
    m_Game.RunFrames(2);
    EXPECT_EQ(GameKit::GetPresentedGameCenterView(), nullptr);
    EXPECT_EQ(s_Focus, (std::vector<std::string>{"blur", "focus"}));
    EXPECT_FALSE(s_GameSawTouch);
    PushSpace(true);
    m_Game.RunFrames(2);
    EXPECT_TRUE(s_GameSawKey) << "keys are the game's again";
}
}
}
