/*
 * Checks the static managed classes for time, screen and system information against the native
 * managers they read. The time tests install a manager and a virtual clock for their own scope, so
 * the results do not depend on real time. The screen and graphics tests change process-wide state,
 * a factory and the capability record, and put it back at the end. The managed getters are
 * compared with fixed values or with what the native side answers.
 */
#include <gtest/gtest.h>

#include "Runtime/Export/Core/Notifications.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Core/SystemInfo.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/LogCapture.h"

namespace export_test
{
namespace
{
using FenraEngine::SystemInfo;
using FenraEngine::Time;

constexpr const char* kScaleError = "Time.timeScale is out of range. Needs to be between 0 and 100.";

TEST_F(ManagedApiTest, FixedStepIsClampedAndRaisesTheMaximumStepOnly)
{
    ScopedVirtualClock clock(5.0);
    ScopedManager<TimeManager> time(kTimeManagerSlot);
    // The rows run in order on one manager, and the maximum step carries over. The step is held
    // between 0.0001 and 10; 0.5 raises the maximum to 0.5, 20 is cut to 10 and raises it to 10,
    // and the last row leaves it there.
    const struct
    {
        float value;
        float fixedStep;
        float maximumStep;
    } cases[] = {
        {0.0f, 0.0001f, TimeManager::kDefaultMaximumAllowedTimestep},
        {0.5f, 0.5f, 0.5f},
        {20.0f, 10.0f, 10.0f},
        // Never lowered again.
        {0.02f, 0.02f, 10.0f},
    };
    for (const auto& c : cases)
    {
        Time::set_fixedDeltaTime(c.value);
        EXPECT_EQ(Time::get_fixedDeltaTime(), c.fixedStep) << c.value;
        EXPECT_EQ(time->GetMaximumAllowedTimestep(), c.maximumStep) << c.value;
    }
}

TEST_F(ManagedApiTest, TimeScaleOutsideItsRangeIsRefusedWithOneErrorEach)
{
    ScopedVirtualClock clock(5.0);
    ScopedManager<TimeManager> time(kTimeManagerSlot);
    Time::set_timeScale(2.0f);
    {
        LogCapture log(kScaleError);
        // NaN is neither below 0 nor above 100, so it is a case of its own beside the values on
        // either side of the range.
        for (float refused : {150.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
            Time::set_timeScale(refused);
        EXPECT_EQ(log.GetEntries().size(), 3u);
        // The scale set before the refused calls is still in force.
        EXPECT_EQ(Time::get_timeScale(), 2.0f);
    }

    // Scale 0 stops scaled time; unscaled time and the frame count go on.
    time->ResetTime(true);
    Time::set_timeScale(0.0f);
    // Two updates, with the clock half a second further at the second, give a real time step for
    // the unscaled delta to show.
    for (double now : {5.5, 6.0})
    {
        PlatformHost::SetVirtualClock(now);
        time->Update();
    }
    EXPECT_EQ(Time::get_deltaTime(), 0.0f);
    EXPECT_GT(Time::get_unscaledDeltaTime(), 0.0f);
    EXPECT_EQ(Time::get_frameCount(), time->GetFrameCount());
    EXPECT_EQ(Time::get_time(), static_cast<float>(time->GetCurTime()));
    EXPECT_EQ(Time::get_realtimeSinceStartup(), static_cast<float>(time->GetRealtimeSinceStartup()));
}

// A screen with fixed answers that records the last sleep timeout, so the setter can be seen to
// arrive.
class FixedScreen : public ScreenManager
{
public:
    int GetWidth() const override { return 1334; }
    int GetHeight() const override { return 750; }
    float GetDPI() const override { return 326.0f; }
    void SetSleepTimeout(int timeout) override { sleepTimeout = timeout; }
    int sleepTimeout = 0;
};

TEST_F(ManagedApiTest, ScreenAnswersFromTheScreenManagerOrZero)
{
    // The test needs to start without a screen manager. In that state the getter gives 0 and the
    // setter must return without one.
    EXPECT_EQ(GetScreenManager(), nullptr);
    EXPECT_EQ(FenraEngine::Screen::get_width(), 0);
    FenraEngine::Screen::set_sleepTimeout(-1);

    // Static, so the lambda can store the created screen without a capture. The pointer is used
    // only until the cleanup below.
    static FixedScreen* s_Screen = nullptr;
    SetScreenManagerFactory([]() -> ScreenManager* { return s_Screen = FENRA_NEW(FixedScreen, kMemManager); });
    InitializeScreenManager();
    EXPECT_EQ(FenraEngine::Screen::get_width(), 1334);
    EXPECT_EQ(FenraEngine::Screen::get_height(), 750);
    EXPECT_EQ(FenraEngine::Screen::get_dpi(), 326.0f);
    FenraEngine::Screen::set_sleepTimeout(-1);
    EXPECT_EQ(s_Screen->sleepTimeout, -1);
    // Removes the manager and then the factory, so a later test again starts with neither.
    CleanupScreenManager();
    SetScreenManagerFactory(nullptr);
}

TEST_F(ManagedApiTest, SystemInfoAnswersStayFixedAndCheckTheFormat)
{
    EXPECT_EQ(SystemInfo::get_operatingSystemFamily(), FenraEngine::OperatingSystemFamily::Other);
    EXPECT_GT(SystemInfo::get_systemMemorySize(), 0);
    EXPECT_EQ(SystemInfo::get_systemMemorySize(), SystemInfo::get_systemMemorySize());
    EXPECT_EQ(SystemInfo::get_deviceModel()->ToUtf8(), "LinuxHost");
    EXPECT_FALSE(SystemInfo::get_operatingSystem()->ToUtf8().empty());

    GraphicsCaps& caps = GetGraphicsCaps();
    // The reference above is to shared state, so a full copy is kept and written back after the
    // changes.
    const GraphicsCaps saved = caps;
    caps.shaderCaps = 0x3DFF7;
    EXPECT_EQ(SystemInfo::get_graphicsShaderLevel(), 50);
    caps.maxMRTs = 0;
    EXPECT_FALSE(SystemInfo::get_supportsImageEffects());
    // Format 27 is accepted as a valid value, and the loop below shows that 28 and -1 raise rather
    // than answer false.
    caps.supportsRenderTextureFormat[27] = true;
    EXPECT_TRUE(SystemInfo::SupportsRenderTextureFormat(static_cast<FenraEngine::RenderTextureFormat>(27)));
    EXPECT_TRUE(SystemInfo::SupportsRenderTextureFormat(FenraEngine::RenderTextureFormat::Default));
    for (int32_t format : {28, -1})
        EXPECT_EQ(RaisedMessage([format] { SystemInfo::SupportsRenderTextureFormat(static_cast<FenraEngine::RenderTextureFormat>(format)); }),
                  "ArgumentException: Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
    caps = saved;

    // The two fixed dates, in ticks.
    EXPECT_EQ(FenraEngine::SystemClock::GetEpoch().m_Ticks, 621355968000000000);
    EXPECT_EQ(FenraEngine::iOS::LocalNotification::GetReferenceDateTicks(), 631139040000000000);
    EXPECT_GT(FenraEngine::SystemClock::get_now().m_Ticks, 621355968000000000);
}
}
}
