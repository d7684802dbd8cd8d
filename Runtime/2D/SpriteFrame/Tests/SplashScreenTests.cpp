/*
 * Drives the splash screen on a virtual clock and compares its timing state with worked-out
 * values, then checks the fade, logo area and background colour functions on their own. The splash
 * state is global, so the fixture resets it after each test. A test fills the settings, starts the
 * splash and moves the clock forward with DoneAt, whose query for completion is also what advances
 * the phases.
 */
#include <gtest/gtest.h>

#include "Platform/Host/Clock.h"
#include "Runtime/Graphics/SplashScreenDrawing.h"
#include "Runtime/2D/SpriteFrame/Sprite.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/SplashScreenSettings.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/ManagerSlots.h"

namespace
{
// A start other than zero keeps absolute times such as stepStart apart from offsets since the
// start.
constexpr double kStart = 100.0;

// Splash timing on the virtual clock, with the engine logo as a sprite of the test
// (the splash screen reaches sprites through the calls the sprite class installs).
class SplashScreenTest : public testing::Test
{
protected:
    SplashScreenTest()
    {
        Sprite::InitializeClass();
        PlatformHost::SetVirtualClock(kStart);
        // m_Player is a member and so already exists when this body runs, which is what lets
        // Settings() be used here.
        Settings().Reset();
        m_EngineLogo = static_cast<Sprite*>(Object::ProduceObject(Sprite::s_ClassTypeRecord, &Sprite::s_ClassTypeRecord,
                                                                  0, kMemBaseObject, kCreateObjectDefault));
        m_EngineLogo->ResetToDefaults();
    }
    ~SplashScreenTest() override
    {
        // The splash was handed the engine logo, so it is reset before that sprite is destroyed.
        ResetSplashScreen();
        DestroyAndFreeObject(m_EngineLogo);
        PlatformHost::ClearVirtualClock();
        Sprite::CleanupClass();
    }

    SplashScreenSettings& Settings() { return m_Player->EditSplashScreenSettings(); }
    // Only the duration is set; the logo's other fields keep their defaults.
    void AddLogo(float duration)
    {
        SplashScreenLogo logo;
        logo.duration = duration;
        Settings().m_Logos.push_back(logo);
    }
    void Start() { StartSplashScreen(Settings(), m_EngineLogo); }
    // Moves the clock to `seconds` after the start and advances the timing.
    bool DoneAt(double seconds)
    {
        PlatformHost::SetVirtualClock(kStart + seconds);
        return IsSplashScreenDone();
    }

    ScopedManager<PlayerSettings> m_Player{kPlayerSettingsSlot};
    Sprite* m_EngineLogo = nullptr;
};

// The 1 s logo is raised to 2 s and the 3 s one keeps its length, so the logos end at 5 s and the
// fade at 5.5 s.
TEST_F(SplashScreenTest, LogosTakeTwoSecondsAtLeastThenTheSplashFadesOutForHalfASecond)
{
    AddLogo(1.0f);
    AddLogo(3.0f);
    Start();
    SplashScreenTiming timing = GetSplashScreenTiming();
    EXPECT_EQ(timing.phase, kSplashShowingLogos);
    EXPECT_DOUBLE_EQ(timing.totalLogoTime, 5.0);
    EXPECT_DOUBLE_EQ(timing.stepDuration, 2.0);
    EXPECT_TRUE(timing.engineLogoBelow);

    struct Step
    {
        double at;
        int phase;
        int logo;
        double stepStart;
    };
    // Each change is tested just before and exactly at its time. The steps must run in rising
    // order, since each advances the same state. During the fade the logo index is 2, one past the
    // last logo.
    const Step steps[] = {{1.9, kSplashShowingLogos, 0, 0.0}, {2.0, kSplashShowingLogos, 1, 2.0},
                          {4.9, kSplashShowingLogos, 1, 2.0}, {5.0, kSplashFadingOut, 2, 5.0},
                          {5.4, kSplashFadingOut, 2, 5.0},    {5.5, kSplashFinished, 2, 5.5}};
    for (const Step& step : steps)
    {
        const bool done = DoneAt(step.at);
        timing = GetSplashScreenTiming();
        EXPECT_EQ(timing.phase, step.phase) << step.at;
        EXPECT_EQ(timing.logoIndex, step.logo) << step.at;
        EXPECT_DOUBLE_EQ(timing.stepStart, kStart + step.stepStart) << step.at;
        EXPECT_EQ(done, step.phase == kSplashFinished) << step.at;
    }
    EXPECT_TRUE(IsSplashScreenFadingOrDone());
}

// With no logos listed, the engine logo takes the single step itself instead of being drawn below
// another.
TEST_F(SplashScreenTest, TheEngineLogoAloneShowsForTwoSeconds)
{
    Start();
    EXPECT_DOUBLE_EQ(GetSplashScreenTiming().stepDuration, 2.0);
    EXPECT_FALSE(GetSplashScreenTiming().engineLogoBelow);
    EXPECT_FALSE(DoneAt(1.99));
    EXPECT_FALSE(IsSplashScreenFadingOrDone());
    // Called for its effect of advancing the phase; the splash is still fading at this point.
    DoneAt(2.0);
    EXPECT_EQ(GetSplashScreenTiming().phase, kSplashFadingOut);
}

// The pause lasts from 1 s to 11 s and moves the step's start by 10 s, so the 3 s logo ends at 13
// s.
TEST_F(SplashScreenTest, APauseOfTenSecondsDelaysTheLogosEnd)
{
    AddLogo(3.0f);
    Start();
    DoneAt(1.0);
    SetSplashScreenPaused(true);
    // Without the pause, both the logo and the fade would be over by now.
    DoneAt(11.0);
    EXPECT_EQ(GetSplashScreenTiming().phase, kSplashShowingLogos) << "frozen while paused";
    SetSplashScreenPaused(false);
    EXPECT_DOUBLE_EQ(GetSplashScreenTiming().stepStart, kStart + 10.0);
    DoneAt(12.9);
    EXPECT_EQ(GetSplashScreenTiming().phase, kSplashShowingLogos);
    DoneAt(13.0);
    EXPECT_EQ(GetSplashScreenTiming().phase, kSplashFadingOut);
}

// A missing engine logo skips the listed 3 s logo too: the fade begins at once and is over after
// 0.5 s.
TEST_F(SplashScreenTest, WithoutAnEngineLogoOrWhenDisabledThereAreNoLogos)
{
    AddLogo(3.0f);
    StartSplashScreen(Settings(), nullptr);
    DoneAt(0.0);
    EXPECT_EQ(GetSplashScreenTiming().phase, kSplashFadingOut);
    EXPECT_TRUE(DoneAt(0.5));

    // Brings the phase back to not started, which the last check below depends on.
    ResetSplashScreen();
    Settings().m_ShowSplashScreen = false;
    EXPECT_FALSE(IsSplashScreenEnabled());
    EXPECT_TRUE(IsSplashScreenDone()) << "a disabled splash that never started";
    EXPECT_EQ(GetSplashScreenTiming().phase, kSplashNotStarted);
}

TEST(SplashScreenLayoutTest, FadesLogoAreaAndBackgroundColour)
{
    // A logo from 10 s to 13 s: invisible at its start, whole 0.8 s later, fading over its last 0.8 s.
    EXPECT_FLOAT_EQ(GetSplashLogoAlpha(10.0, 10.0, 13.0), 0.0f);
    // 0.4 s into a 0.8 s fade gives one half; 12.6 is the same distance from the end.
    EXPECT_FLOAT_EQ(GetSplashLogoAlpha(10.4, 10.0, 13.0), 0.5f);
    EXPECT_FLOAT_EQ(GetSplashLogoAlpha(10.8, 10.0, 13.0), 1.0f);
    EXPECT_FLOAT_EQ(GetSplashLogoAlpha(12.2, 10.0, 13.0), 1.0f);
    EXPECT_FLOAT_EQ(GetSplashLogoAlpha(12.6, 10.0, 13.0), 0.5f);
    EXPECT_FLOAT_EQ(GetSplashLogoAlpha(13.0, 10.0, 13.0), 0.0f);

    // The long side is limited to 1500 and centred: (1920 - 1500) / 2 = 210. The short side is
    // used in full.
    const Rectf area = GetSplashLogoArea(1920.0f, 1080.0f);
    EXPECT_EQ(area, Rectf(210.0f, 0.0f, 1500.0f, 1080.0f));
    EXPECT_EQ(GetSplashLogoArea(1080.0f, 1920.0f), Rectf(0.0f, 210.0f, 1080.0f, 1500.0f));

    SplashScreenSettings settings(nullptr);
    settings.Reset();
    struct Case
    {
        int style;
        ColorRGBAf color;
        float opacity;
        ColorRGBAf expected;
    };
    // In the second case max is 1 and opacity 0.5, so k is 0.25: colours are multiplied by 0.75
    // and alpha becomes 0.5 x 0.75 + 0.25 = 0.625. With max 0.4, k would be negative, and the
    // colour stays as it is.
    const Case cases[] = {
        // Light logos darken a light background by k = (1 - 0.5 / max) x opacity.
        {1, {1.0f, 1.0f, 1.0f, 1.0f}, 1.0f, {0.5f, 0.5f, 0.5f, 1.0f}},
        {1, {1.0f, 0.25f, 0.0f, 0.5f}, 0.5f, {0.75f, 0.1875f, 0.0f, 0.625f}},
        {1, {0.4f, 0.4f, 0.4f, 1.0f}, 1.0f, {0.4f, 0.4f, 0.4f, 1.0f}},
        // Dark logos lighten a dark background by k = (1 - 0.5 / (1 - min)) x opacity.
        {0, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, {0.5f, 0.5f, 0.5f, 1.0f}},
        {0, {0.6f, 0.6f, 0.6f, 1.0f}, 1.0f, {0.6f, 0.6f, 0.6f, 1.0f}},
        {0, {0.0f, 0.0f, 0.0f, 1.0f}, 0.0f, {0.0f, 0.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        settings.m_LogoStyle = c.style;
        settings.m_BackgroundColor = c.color;
        settings.m_OverlayOpacity = c.opacity;
        const ColorRGBAf color = GetSplashBackgroundColor(settings, false);
        EXPECT_FLOAT_EQ(color.r, c.expected.r);
        EXPECT_FLOAT_EQ(color.g, c.expected.g);
        EXPECT_FLOAT_EQ(color.b, c.expected.b);
        EXPECT_FLOAT_EQ(color.a, c.expected.a);
    }
    // The settings still hold the last case, which gave black without an image, so the white comes
    // from the image flag.
    const ColorRGBAf withImage = GetSplashBackgroundColor(settings, true);
    EXPECT_EQ(withImage, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
}
}  // namespace
