#pragma once

// The engine's view of the screen: its size and DPI, the resolution scripts
// request (applied late in the frame), the screen orientation with the
// requested one and the mask of orientations the device may rotate to, the
// sleep timeout and the cursor. The base class holds the state and the
// platform-neutral answers; the platform's subclass answers what the device
// knows. One instance per process, made by engine initialisation through the
// platform's factory. Main thread.

#include <cstdint>
#include <vector>

#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

class LowerResBlitTexture;

// Screen orientations: 1 portrait, 2 portrait upside down, 3 landscape left,
// 4 landscape right, 5 automatic rotation (a request only).
enum ScreenOrientation : int32_t
{
    kScreenOrientationUnknown = 0,
    kPortrait = 1,
    kPortraitUpsideDown = 2,
    kLandscapeLeft = 3,
    kLandscapeRight = 4,
    kAutoRotation = 5,
};

// Bits of the allowed auto-rotation mask: bit (orientation - 1).
enum AllowedOrientationBit : int32_t
{
    kAllowPortrait = 1,
    kAllowPortraitUpsideDown = 2,
    kAllowLandscapeLeft = 4,
    kAllowLandscapeRight = 8,
};

// The back buffer as the last present left it: its texture id (0 before the
// first), size, 1 / width and 1 / height (negative when rows run top-down).
struct ScreenBackBuffer
{
    int32_t textureID = 0;
    int32_t width = 0;
    int32_t height = 0;
    float invWidth = 0.0f;
    float invHeight = 0.0f;
};

struct ScreenResolution
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t refreshRate = 0;
};

class ScreenManager
{
public:
    ScreenManager() = default;
    virtual ~ScreenManager() = default;
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // Stores the request (-1: the current value) for the next late screen step.
    virtual void RequestResolution(int width, int height, int fullScreen, int refreshRate);
    // Applies a pending request; false when none was pending.
    virtual bool UpdateResolution();
    // False: this platform cannot change its resolution.
    virtual bool SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate);
    virtual void GetResolutions(std::vector<ScreenResolution>& resolutions) const;
    virtual ScreenResolution GetCurrentResolutionCopy() const { return GetCurrentResolution(); }
    virtual ScreenResolution GetCurrentResolution() const;

    virtual bool GetShowCursor() const { return true; }
    virtual void SetShowCursor(bool) {}
    virtual int GetLockCursor() const { return 0; }
    virtual void SetLockCursor(int) {}

    // -1: never sleep.
    virtual int GetSleepTimeout() const { return -1; }
    virtual void SetSleepTimeout(int) {}

    virtual bool GetIsMouseInside() const { return m_MouseInside; }
    // Stores it, then re-applies the cursor's visibility (shown unless locked),
    // keeping the cursor flag as it was.
    virtual void SetIsMouseInside(bool inside);

    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual Rectf GetSafeArea() const;
    // Completes the pending request's missing values from the current ones and requests them again.
    virtual void RequestCompleteResolution();
    virtual float GetDPI() const { return 0.0f; }
    virtual bool GetIsFullscreen() const { return m_FullScreen; }

    virtual void RequestOrientation(int orientation) { m_RequestedOrientation = orientation; }
    virtual int GetScreenOrientation() const { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int orientation) { m_ScreenOrientation = orientation; }
    // Sets or clears one bit of the allowed auto-rotation mask.
    virtual void SetAllowedOrientation(int orientationBit, bool enabled);

    // The first screen step: whether the mouse position is inside the screen.
    void UpdateMouseInside(const Vector2f& mousePosition);
    // Inactive while the player pauses or quits; leaving releases the cursor lock.
    void SetActive(bool active);
    bool IsActive() const { return m_Active; }
    bool GetCursorFlag() const { return m_CursorFlag; }
    void SetCursorFlag(bool flag) { m_CursorFlag = flag; }

    int GetAllowedOrientations() const { return m_AllowedOrientations; }
    bool IsOrientationAllowed(int orientation) const;
    int GetRequestedOrientation() const { return m_RequestedOrientation; }

    // The player settings' allowed auto-rotation orientations.
    void ApplyAllowedOrientationsFromSettings(bool portrait, bool portraitUpsideDown, bool landscapeRight,
                                              bool landscapeLeft);
    // "defaultScreenOrientation" 0..3 requests 1, 2, 4, 3; any other value
    // nothing (the platform layer requests automatic rotation for 4).
    void RequestDefaultOrientation(int defaultScreenOrientation);

    // The pending request's fields, -1 for none.
    int GetRequestedWidth() const { return m_RequestedWidth; }
    int GetRequestedHeight() const { return m_RequestedHeight; }
    int GetRequestedFullScreen() const { return m_RequestedFullScreen; }
    int GetRequestedRefreshRate() const { return m_RequestedRefreshRate; }

    const ScreenBackBuffer& GetBackBuffer() const { return m_BackBuffer; }
    ScreenBackBuffer& GetBackBuffer() { return m_BackBuffer; }
    // The lower-resolution blit texture (GetLowerResBlitTexture makes it); not owned, null until made.
    LowerResBlitTexture* GetLowerResBlitTexture() const { return m_LowerResBlitTexture; }
    void SetLowerResBlitTexture(LowerResBlitTexture* texture) { m_LowerResBlitTexture = texture; }

private:
    ScreenResolution CompleteRequest(bool& fullScreen) const;

    int32_t m_RequestedWidth = -1;
    int32_t m_RequestedHeight = -1;
    int32_t m_RequestedFullScreen = -1;
    int32_t m_RequestedRefreshRate = -1;
    bool m_CursorFlag = true;
    bool m_Active = true;
    bool m_MouseInside = false;
    bool m_FullScreen = false;
    int32_t m_AllowedOrientations = 0;
    int32_t m_ScreenOrientation = kPortrait;
    int32_t m_RequestedOrientation = 0;
    ScreenBackBuffer m_BackBuffer;
    LowerResBlitTexture* m_LowerResBlitTexture = nullptr;
};

// Null before engine initialisation and after clean-up.
ScreenManager* GetScreenManager();

// Makes the platform's screen manager under kMemManager (clean-up frees it
// there); installed by the platform layer before the engine starts.
using ScreenManagerFactory = ScreenManager* (*)();
void SetScreenManagerFactory(ScreenManagerFactory factory);
// Creates the instance through the factory (none without one); a second call keeps the first.
void InitializeScreenManager();
void CleanupScreenManager();
