/*
 * Keeps a requested resolution until it is applied and gives platform-neutral answers for the rest
 * of the screen state. RequestResolution only stores values; UpdateResolution later fills the gaps
 * from the current ones, passes the result to the virtual SetResolutionImmediate and clears the
 * request. The single instance is made by the installed factory, so that has to be set before
 * InitializeScreenManager.
 */
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"

#include "Runtime/Core/Allocator/Memory.h"

namespace
{
ScreenManager* s_ScreenManager = nullptr;
ScreenManagerFactory s_Factory = nullptr;
}

void ScreenManager::RequestResolution(int width, int height, int fullScreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullScreen = fullScreen;
    m_RequestedRefreshRate = refreshRate;
}

// With a request of 640, -1, -1, -1 on a 320 by 200 screen the result is 640 by 200 with the
// current mode and refresh rate. Of the stored full-screen values only 1 means full screen.
ScreenResolution ScreenManager::CompleteRequest(bool& fullScreen) const
{
    ScreenResolution resolution;
    resolution.width = m_RequestedWidth != -1 ? m_RequestedWidth : GetWidth();
    resolution.height = m_RequestedHeight != -1 ? m_RequestedHeight : GetHeight();
    fullScreen = m_RequestedFullScreen != -1 ? m_RequestedFullScreen == 1 : GetIsFullscreen();
    resolution.refreshRate = m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : GetCurrentResolution().refreshRate;
    return resolution;
}

bool ScreenManager::UpdateResolution()
{
    if (m_RequestedWidth == -1 && m_RequestedHeight == -1 && m_RequestedFullScreen == -1 && m_RequestedRefreshRate == -1)
        return false;
    bool fullScreen = false;
    const ScreenResolution resolution = CompleteRequest(fullScreen);
    SetResolutionImmediate(resolution.width, resolution.height, fullScreen, resolution.refreshRate);
    // Cleared after the call whatever it returned, so a request is tried once. The true result
    // means that a request was pending, not that the resolution changed.
    m_RequestedWidth = m_RequestedHeight = m_RequestedFullScreen = m_RequestedRefreshRate = -1;
    return true;
}

void ScreenManager::RequestCompleteResolution()
{
    bool fullScreen = false;
    const ScreenResolution resolution = CompleteRequest(fullScreen);
    // Stores current values even when nothing was pending, so the next UpdateResolution has
    // something to apply.
    RequestResolution(resolution.width, resolution.height, fullScreen ? 1 : 0, resolution.refreshRate);
}

bool ScreenManager::SetResolutionImmediate(int, int, bool, int)
{
    return false;
}

void ScreenManager::GetResolutions(std::vector<ScreenResolution>& resolutions) const
{
    resolutions.clear();
}

ScreenResolution ScreenManager::GetCurrentResolution() const
{
    return ScreenResolution{GetWidth(), GetHeight(), 0};
}

void ScreenManager::SetIsMouseInside(bool inside)
{
    m_MouseInside = inside;
    // SetShowCursor is virtual and an override may change the flag, so it is saved around the
    // call.
    const bool cursorFlag = m_CursorFlag;
    SetShowCursor(GetShowCursor() && GetLockCursor() != 1);
    m_CursorFlag = cursorFlag;
}

Rectf ScreenManager::GetSafeArea() const
{
    return Rectf(0.0f, 0.0f, static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
}

void ScreenManager::SetAllowedOrientation(int orientationBit, bool enabled)
{
    if (enabled)
        m_AllowedOrientations |= orientationBit;
    else
        m_AllowedOrientations &= ~orientationBit;
}

bool ScreenManager::IsOrientationAllowed(int orientation) const
{
    // The range check comes first and keeps the shift between 0 and 3. Orientation 3 tests 1 << 2
    // = 4, the landscape left bit.
    return orientation >= kPortrait && orientation <= kLandscapeRight &&
           (m_AllowedOrientations & (1 << (orientation - 1))) != 0;
}

void ScreenManager::UpdateMouseInside(const Vector2f& mousePosition)
{
    const double x = mousePosition.x;
    const double y = mousePosition.y;
    // The far edges are outside: at a width of 320, x = 319.5 is inside and 320 is not.
    SetIsMouseInside(x >= 0.0 && y >= 0.0 && x < static_cast<double>(GetWidth()) && y < static_cast<double>(GetHeight()));
}

void ScreenManager::SetActive(bool active)
{
    m_Active = active;
    if (!active)
        SetLockCursor(0);
}

void ScreenManager::ApplyAllowedOrientationsFromSettings(bool portrait, bool portraitUpsideDown, bool landscapeRight,
                                                         bool landscapeLeft)
{
    SetAllowedOrientation(kAllowPortrait, portrait);
    SetAllowedOrientation(kAllowPortraitUpsideDown, portraitUpsideDown);
    SetAllowedOrientation(kAllowLandscapeRight, landscapeRight);
    SetAllowedOrientation(kAllowLandscapeLeft, landscapeLeft);
}

void ScreenManager::RequestDefaultOrientation(int defaultScreenOrientation)
{
    // Index 2 gives landscape right and 3 landscape left, the reverse of the enum's order.
    static const int kRequested[4] = {kPortrait, kPortraitUpsideDown, kLandscapeRight, kLandscapeLeft};
    if (defaultScreenOrientation >= 0 && defaultScreenOrientation <= 3)
        RequestOrientation(kRequested[defaultScreenOrientation]);
}

ScreenManager* GetScreenManager()
{
    return s_ScreenManager;
}

void SetScreenManagerFactory(ScreenManagerFactory factory)
{
    s_Factory = factory;
}

void InitializeScreenManager()
{
    if (s_ScreenManager == nullptr && s_Factory != nullptr)
        s_ScreenManager = s_Factory();
}

void CleanupScreenManager()
{
    if (s_ScreenManager != nullptr)
        FENRA_DELETE(s_ScreenManager, kMemManager);
    // Makes GetScreenManager return null and lets a later InitializeScreenManager create a new
    // instance; the factory stays installed.
    s_ScreenManager = nullptr;
}
