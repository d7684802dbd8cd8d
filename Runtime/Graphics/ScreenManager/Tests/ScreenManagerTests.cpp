/*
 * Checks the logic of ScreenManager through a derived class whose screen has a fixed size and
 * which records the calls it receives. The tests build their own manager, drive its public methods
 * and compare the records and getters with expected values. The last one instead goes through the
 * process-wide instance and factory, so it needs both unset at its start and unsets them again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"

namespace
{
// A fixed 640 x 480 screen that records what the base class asks of it.
class RecordingScreenManager : public ScreenManager
{
public:
    int GetWidth() const override { return 640; }
    int GetHeight() const override { return 480; }
    ScreenResolution GetCurrentResolution() const override { return ScreenResolution{640, 480, 50}; }
    bool SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate) override
    {
        applied.push_back({width, height, fullScreen ? 1 : 0, refreshRate});
        // False here, yet UpdateResolution is expected to return true after this call: its result
        // tells that a request was handled, not that the change succeeded.
        return false;
    }
    void SetShowCursor(bool show) override
    {
        shown.push_back(show);
        // The flip leaves a trace: if the base class did not put the flag back after this call,
        // the cursor flag test would see it changed.
        SetCursorFlag(!GetCursorFlag());
    }
    int GetLockCursor() const override { return lock; }
    void SetLockCursor(int state) override { lock = state; }

    struct Applied
    {
        int width, height, fullScreen, refreshRate;
    };
    std::vector<Applied> applied;
    std::vector<bool> shown;
    int lock = 0;
};
}

TEST(ScreenManagerTest, PartialRequestIsCompletedAppliedOnceAndCleared)
{
    RecordingScreenManager screen;
    EXPECT_FALSE(screen.UpdateResolution());

    // -1 leaves a value open, so the update fills height, window mode and refresh rate from the
    // screen: 800 x 480, windowed, at 50.
    screen.RequestResolution(800, -1, -1, -1);
    EXPECT_TRUE(screen.UpdateResolution());
    ASSERT_EQ(screen.applied.size(), 1u);
    EXPECT_EQ(screen.applied[0].width, 800);
    EXPECT_EQ(screen.applied[0].height, 480);
    EXPECT_EQ(screen.applied[0].fullScreen, 0);
    EXPECT_EQ(screen.applied[0].refreshRate, 50);
    EXPECT_EQ(screen.GetRequestedWidth(), -1);
    EXPECT_EQ(screen.GetRequestedHeight(), -1);
    EXPECT_EQ(screen.GetRequestedFullScreen(), -1);
    EXPECT_EQ(screen.GetRequestedRefreshRate(), -1);

    // The four values are back at -1, so a second update finds nothing pending and must not reach
    // SetResolutionImmediate again.
    EXPECT_FALSE(screen.UpdateResolution());
    EXPECT_EQ(screen.applied.size(), 1u);
}

TEST(ScreenManagerTest, CompleteResolutionRequestStaysPending)
{
    RecordingScreenManager screen;
    screen.RequestResolution(-1, 300, 1, -1);
    // Fills just the open values, here width 640 and rate 50, keeps 300 and 1, and applies nothing
    // itself.
    screen.RequestCompleteResolution();
    EXPECT_EQ(screen.GetRequestedWidth(), 640);
    EXPECT_EQ(screen.GetRequestedHeight(), 300);
    EXPECT_EQ(screen.GetRequestedFullScreen(), 1);
    EXPECT_EQ(screen.GetRequestedRefreshRate(), 50);
    EXPECT_TRUE(screen.applied.empty());
}

TEST(ScreenManagerTest, MouseInsideCoversTheScreenWithoutItsFarEdges)
{
    // Zero counts as inside and the size itself as outside: x 639.5 is in, 640 is out.
    const struct
    {
        float x, y;
        bool inside;
    } cases[] = {{640.0f, 10.0f, false}, {-0.5f, 10.0f, false}, {0.0f, 0.0f, true}, {639.5f, 479.5f, true}, {10.0f, 480.0f, false}};
    for (const auto& c : cases)
    {
        RecordingScreenManager screen;
        screen.UpdateMouseInside(Vector2f(c.x, c.y));
        EXPECT_EQ(screen.GetIsMouseInside(), c.inside) << c.x << ", " << c.y;
    }
}

TEST(ScreenManagerTest, MouseInsideReappliesCursorKeepingTheCursorFlag)
{
    RecordingScreenManager screen;
    screen.lock = 1;
    screen.SetIsMouseInside(true);
    ASSERT_EQ(screen.shown.size(), 1u);
    EXPECT_FALSE(screen.shown[0]);
    EXPECT_TRUE(screen.GetCursorFlag());

    screen.SetActive(false);
    EXPECT_FALSE(screen.IsActive());
    EXPECT_EQ(screen.lock, 0);
}

TEST(ScreenManagerTest, DefaultOrientationSettingMapsToRequests)
{
    // Indexed by the setting, and no plain offset: 2 gives 4 and 3 gives 3, while 4 and 5 give 0.
    const int expected[] = {1, 2, 4, 3, 0, 0};
    for (int setting = 0; setting < 6; ++setting)
    {
        RecordingScreenManager screen;
        screen.RequestDefaultOrientation(setting);
        EXPECT_EQ(screen.GetRequestedOrientation(), expected[setting]) << setting;
    }
}

TEST(ScreenManagerTest, AllowedOrientationsFromSettings)
{
    RecordingScreenManager screen;
    screen.ApplyAllowedOrientationsFromSettings(true, false, true, false);
    EXPECT_EQ(screen.GetAllowedOrientations(), kAllowPortrait | kAllowLandscapeRight);
    EXPECT_TRUE(screen.IsOrientationAllowed(kLandscapeRight));
    EXPECT_FALSE(screen.IsOrientationAllowed(kLandscapeLeft));
    EXPECT_FALSE(screen.IsOrientationAllowed(kAutoRotation));
    screen.SetAllowedOrientation(kAllowPortrait, false);
    EXPECT_EQ(screen.GetAllowedOrientations(), kAllowLandscapeRight);
}

TEST(ScreenManagerTest, FactoryMakesTheOneInstance)
{
    EXPECT_EQ(GetScreenManager(), nullptr);
    // Without a factory, initializing makes nothing and the instance stays null.
    InitializeScreenManager();
    EXPECT_EQ(GetScreenManager(), nullptr);
    SetScreenManagerFactory([]() -> ScreenManager* { return FENRA_NEW(RecordingScreenManager, kMemManager)(); });
    InitializeScreenManager();
    ScreenManager* first = GetScreenManager();
    ASSERT_NE(first, nullptr);
    // A second call must keep the existing instance rather than make another.
    InitializeScreenManager();
    EXPECT_EQ(GetScreenManager(), first);
    CleanupScreenManager();
    EXPECT_EQ(GetScreenManager(), nullptr);
    SetScreenManagerFactory(nullptr);
}
