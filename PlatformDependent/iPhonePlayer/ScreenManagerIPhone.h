#pragma once

// The screen manager of this platform and the screen state it answers from.
// The views and the splash screen write the state when they learn the real
// size and orientation; the engine only requests orientations and
// resolutions, which the view controllers apply at the next tick. Beside it:
// the platform requests that the next repaint applies once. Main thread.

#include <cstdint>

#include "Runtime/Graphics/ScreenManager/ScreenManager.h"

// The shared screen state (orientations in the screen manager's numbering).
struct PlatformScreenState
{
    // Last size the platform reported, in pixels.
    int32_t platformWidth = 0;
    int32_t platformHeight = 0;
    // The size the engine sees.
    int32_t width = 0;
    int32_t height = 0;
    // Pixels: x, y, width, height.
    float safeArea[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t orientation = kScreenOrientationUnknown;
    // 0 or less: no resolution requested.
    int32_t requestedWidth = -1;
    int32_t requestedHeight = -1;
    int32_t requestedOrientation = kScreenOrientationUnknown;
    bool orientationRequested = false;
    bool autorotationRequested = false;
};
PlatformScreenState& GetPlatformScreenState();
// Back to the initial state, with no pending repaint request (a new controller, tests).
void ResetPlatformScreenState();

class ScreenManagerIPhone : public ScreenManager
{
public:
    void RequestResolution(int width, int height, int fullScreen, int refreshRate) override;
    bool SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate) override;
    ScreenResolution GetCurrentResolution() const override;
    int GetSleepTimeout() const override;
    void SetSleepTimeout(int timeout) override;
    int GetWidth() const override;
    int GetHeight() const override;
    Rectf GetSafeArea() const override;
    float GetDPI() const override;
    void RequestOrientation(int orientation) override;
    int GetScreenOrientation() const override;
    void SetScreenOrientation(int orientation) override;
    void SetAllowedOrientation(int orientationBit, bool enabled) override;
};

// Makes a ScreenManagerIPhone under kMemManager: the screen manager factory of this platform.
ScreenManager* CreateScreenManagerIPhone();

// The view's or the splash screen's report; corrects an orientation that
// contradicts the size and answers it. Orientation 0 only stores the size and the 0.
int SetScreenSizeAndOrientation(uint32_t width, uint32_t height, int orientation);
void SetSafeArea(float x, float y, float width, float height);
// The main rendering surface's size, after it was rebuilt; the on-screen
// cameras with an implicit aspect take it up.
void SetScreenSize(int width, int height);
// The requested orientation while a request is pending, else the current one.
int GetEffectiveOrientation();
// The rendering size: the requested resolution when positive, else the screen size.
void GetRenderingSize(int& width, int& height);
// The pending orientation request was applied.
void ClearOrientationRequest();

// Player settings the view controllers read.
bool GetHideHomeButton();
int GetDeferSystemGesturesMode();

// Raised for the next repaint: the view controllers' home-indicator and
// deferred-gesture refreshes (the keyboard's show request is the keyboard's own).
void RequestHideHomeButtonRefresh();
void RequestDeferSystemGesturesRefresh();
// Once per repaint: shows a requested keyboard, then the two refreshes, each once.
void ApplyPendingPlatformRequests();
