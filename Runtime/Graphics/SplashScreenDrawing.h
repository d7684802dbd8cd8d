#pragma once

// The engine's splash screen while the first scene loads: a background (a
// colour, or an image cropped to fill the screen), the project's logos faded
// in and out one after another, the engine logo among or below them, then a
// fade-out over the first scene. Timed by PlatformHost::GetTimeSinceStartup;
// drawn on top of each frame by the player loop's display rendering. Main thread.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

class Object;
class SplashScreenSettings;

enum SplashScreenPhase
{
    kSplashNotStarted = 0,
    kSplashShowingLogos = 1,
    kSplashFadingOut = 2,
    kSplashFinished = 3,
};

// The built-in resource of the engine logo (sprite and texture).
inline constexpr const char* kSplashEngineLogoName = "FenraSplash-cube.png";

// Starts with the player settings' splash block and the built-in engine logo.
void StartSplashScreen();
// Starts with the given settings (kept until the splash is reset) and engine
// logo; without a logo the splash shows no logo and fades out at once.
void StartSplashScreen(const SplashScreenSettings& settings, Object* engineLogo);
// The player settings show the splash.
bool IsSplashScreenEnabled();
// Advances the timing; true once finished, or before any start while disabled.
bool IsSplashScreenDone();
bool IsSplashScreenFadingOrDone();
// The last half second, from now.
void BeginSplashScreenFadeOut();
// Pausing freezes the timing; resuming moves the current step later by the pause.
void SetSplashScreenPaused(bool paused);
// The per-frame hook: draws the splash, or once done releases the engine logo.
void DrawSplashScreen();
// Back to not started, forgetting settings, logos and material (engine shutdown, tests).
void ResetSplashScreen();

struct SplashScreenTiming
{
    int phase;
    double splashStart;
    double stepStart;
    double stepDuration;
    // The sum over the logos of their time (2 s at least each), 2 s at least.
    double totalLogoTime;
    int logoIndex;
    bool engineLogoBelow;
    bool paused;
};
SplashScreenTiming GetSplashScreenTiming();

// The rectangle logos are placed in on a width x height screen.
Rectf GetSplashLogoArea(float width, float height);
// A logo's opacity at `now` when it shows from `start` to `end`: 0.8 s fades in and out.
float GetSplashLogoAlpha(double now, double start, double end);
// The colour the background is drawn with, before the fade-out.
ColorRGBAf GetSplashBackgroundColor(const SplashScreenSettings& settings, bool hasImage);
