/*
 * Holds one screen state between the platform, which reports real sizes and orientations, and the
 * engine, which asks for others. Requests for a resolution or an orientation are noted in s_State;
 * a later SetScreenSizeAndOrientation combines them with the reported size into the size the
 * engine sees. Sleep timeout and allowed orientations are passed on at once instead. The two
 * refresh flags wait for ApplyPendingPlatformRequests, so several requests between two repaints
 * lead to one notice.
 */
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"

#include <cstdio>
#include <utility>

#include "Platform/Host/ApplicationLoop.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "PlatformDependent/iPhonePlayer/NativeKeyboard.h"
#include "PlatformDependent/iPhonePlayer/ScreenViewControllerService.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Misc/PlayerSettings.h"

namespace
{
PlatformScreenState s_State;
bool s_HideHomeButtonRefreshRequested = false;
bool s_DeferSystemGesturesRefreshRequested = false;

bool IsPortrait(int orientation)
{
    return orientation == kPortrait || orientation == kPortraitUpsideDown;
}

bool IsLandscape(int orientation)
{
    return orientation == kLandscapeLeft || orientation == kLandscapeRight;
}

// Portrait orientations want the requested width below its height, landscape ones the reverse.
void FitRequestedSizeToOrientation(int orientation)
{
    int32_t& w = s_State.requestedWidth;
    int32_t& h = s_State.requestedHeight;
    // A side below 1 means no resolution is requested, and swapping would only move the
    // placeholder about.
    if (w < 1 || h < 1)
        return;
    // A request of 1920 by 1080 becomes 1080 by 1920 in portrait. Square sizes, and orientations
    // that are neither portrait nor landscape, leave it alone.
    if ((IsPortrait(orientation) && h < w) || (IsLandscape(orientation) && w < h))
        std::swap(w, h);
}
}

PlatformScreenState& GetPlatformScreenState()
{
    return s_State;
}

void ResetPlatformScreenState()
{
    s_State = PlatformScreenState{};
    s_HideHomeButtonRefreshRequested = false;
    s_DeferSystemGesturesRefreshRequested = false;
}

void ScreenManagerIPhone::RequestResolution(int width, int height, int fullScreen, int refreshRate)
{
    ScreenManager::RequestResolution(width, height, fullScreen, refreshRate);
    s_State.requestedWidth = width;
    s_State.requestedHeight = height;
    // While auto-rotation is requested, the effective orientation is kAutoRotation, which gives no
    // direction; the size then stays as given until the next report of a known orientation fits
    // it.
    FitRequestedSizeToOrientation(GetEffectiveOrientation());
}

bool ScreenManagerIPhone::SetResolutionImmediate(int, int, bool, int)
{
    // The view rebuilds its surface at the requested size on its next check.
    return true;
}

ScreenResolution ScreenManagerIPhone::GetCurrentResolution() const
{
    return ScreenResolution{s_State.width, s_State.height, 60};
}

// The host keeps only an on-off idle timer, so a timeout does not read back as set: after
// SetSleepTimeout(60) this answers 15, and only -1 returns unchanged.
int ScreenManagerIPhone::GetSleepTimeout() const
{
    return PlatformHost::IsIdleTimerDisabled() ? -1 : 15;
}

void ScreenManagerIPhone::SetSleepTimeout(int timeout)
{
    PlatformHost::SetIdleTimerDisabled(timeout == -1);
}

int ScreenManagerIPhone::GetWidth() const
{
    return s_State.width;
}

int ScreenManagerIPhone::GetHeight() const
{
    return s_State.height;
}

Rectf ScreenManagerIPhone::GetSafeArea() const
{
    return Rectf(s_State.safeArea[0], s_State.safeArea[1], s_State.safeArea[2], s_State.safeArea[3]);
}

float ScreenManagerIPhone::GetDPI() const
{
    return GetDeviceDPI();
}

void ScreenManagerIPhone::RequestOrientation(int orientation)
{
    ScreenManager::RequestOrientation(orientation);
    s_State.requestedOrientation = orientation;
    s_State.autorotationRequested = orientation == kAutoRotation;
    // Stays raised until ClearOrientationRequest; meanwhile GetEffectiveOrientation answers the
    // request rather than the current orientation.
    s_State.orientationRequested = true;
    FitRequestedSizeToOrientation(orientation);
}

int ScreenManagerIPhone::GetScreenOrientation() const
{
    return s_State.orientation;
}

// Leaves the state untouched. Orientations enter through RequestOrientation or
// SetScreenSizeAndOrientation.
void ScreenManagerIPhone::SetScreenOrientation(int)
{
    std::printf("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
    std::fflush(stdout);
}

void ScreenManagerIPhone::SetAllowedOrientation(int orientationBit, bool enabled)
{
    ScreenManager::SetAllowedOrientation(orientationBit, enabled);
    // Comes after the base call, because controllers that take up the allowed orientations now
    // must find this change already made.
    ServiceRegistry::Get<ScreenViewControllerService>().RefreshEnabledOrientations();
}

ScreenManager* CreateScreenManagerIPhone()
{
    return FENRA_NEW(ScreenManagerIPhone, kMemManager)();
}

int SetScreenSizeAndOrientation(uint32_t width, uint32_t height, int orientation)
{
    const int32_t w = static_cast<int32_t>(width);
    const int32_t h = static_cast<int32_t>(height);
    s_State.platformWidth = w;
    s_State.platformHeight = h;
    s_State.orientation = orientation;
    // Returns before the engine's width and height are touched, so these keep their former values
    // until an orientation is known.
    if (orientation == kScreenOrientationUnknown)
        return kScreenOrientationUnknown;

    // The size wins over the orientation: 1920 by 1080 reported as kPortrait becomes
    // kLandscapeLeft, and 1080 by 1920 reported as kLandscapeLeft becomes kPortraitUpsideDown. A
    // square size contradicts nothing.
    if (h < w && IsPortrait(orientation))
        orientation = orientation == kPortrait ? kLandscapeLeft : kLandscapeRight;
    else if (w < h && IsLandscape(orientation))
        orientation = orientation == kLandscapeLeft ? kPortraitUpsideDown : kPortrait;
    s_State.orientation = orientation;

    // Needs the corrected orientation, and must run before the size is chosen. With 960 by 640
    // requested and a portrait report of 1080 by 1920, the engine sees 640 by 960.
    FitRequestedSizeToOrientation(orientation);
    s_State.width = s_State.requestedWidth > 0 ? s_State.requestedWidth : w;
    s_State.height = s_State.requestedHeight > 0 ? s_State.requestedHeight : h;
    return orientation;
}

void SetSafeArea(float x, float y, float width, float height)
{
    s_State.safeArea[0] = x;
    s_State.safeArea[1] = y;
    s_State.safeArea[2] = width;
    s_State.safeArea[3] = height;
}

void SetScreenSize(int width, int height)
{
    // Both sides are stored before the cameras are told, so that they measure the new size. The
    // platform size and the requested size are not changed.
    s_State.width = width;
    s_State.height = height;
    // Every camera, drawing or not: a disabled camera that measures the view keeps the screen's aspect too.
    ReevaluateCameraScreenState();
}

int GetEffectiveOrientation()
{
    return s_State.orientationRequested ? s_State.requestedOrientation : s_State.orientation;
}

void GetRenderingSize(int& width, int& height)
{
    // Both sides must be requested; otherwise both come from the screen, so the two sources are
    // never mixed.
    const bool requested = s_State.requestedWidth > 0 && s_State.requestedHeight > 0;
    width = requested ? s_State.requestedWidth : s_State.width;
    height = requested ? s_State.requestedHeight : s_State.height;
}

void ClearOrientationRequest()
{
    // Only the flag drops. The requested orientation and the auto-rotation mark keep their values,
    // and GetEffectiveOrientation goes back to the reported orientation.
    s_State.orientationRequested = false;
}

// Answers false while no player settings exist, just as the gesture mode below answers 0.
bool GetHideHomeButton()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr && settings->GetValues().hideHomeButton;
}

int GetDeferSystemGesturesMode()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr ? settings->GetValues().deferSystemGesturesMode : 0;
}

void RequestHideHomeButtonRefresh()
{
    s_HideHomeButtonRefreshRequested = true;
}

void RequestDeferSystemGesturesRefresh()
{
    s_DeferSystemGesturesRefreshRequested = true;
}

void ApplyPendingPlatformRequests()
{
    ApplyPendingKeyboardShow();
    if (s_HideHomeButtonRefreshRequested)
    {
        // Lowered before the notice, so a request raised while the controllers respond survives
        // for the next repaint. The gesture flag below follows the same order.
        s_HideHomeButtonRefreshRequested = false;
        ServiceRegistry::Get<ScreenViewControllerService>().NotifyHideHomeButtonChange();
    }
    if (s_DeferSystemGesturesRefreshRequested)
    {
        s_DeferSystemGesturesRefreshRequested = false;
        ServiceRegistry::Get<ScreenViewControllerService>().NotifyDeferSystemGesturesChange();
    }
}
