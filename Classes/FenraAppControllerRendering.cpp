// The rendering side of the application controller: the rendering API chosen
// at launch, the display link, one tick, the frame and its quit checks.

#include <algorithm>
#include <cstdio>
#include <optional>

#include "Classes/DisplayManager.h"
#include "Classes/FenraAppController.h"
#include "Classes/FullScreenMovie.h"
#include "Classes/GLESContexts.h"
#include "Classes/PlatformPauseEvents.h"
#include "Classes/PlatformStartup.h"
#include "Classes/RenderPluginDelegate.h"
#include "Classes/TouchInput.h"
#include "Classes/UI/FenraView.h"
#include "Platform/Host/ApplicationLoop.h"
#include "Platform/Host/FrameTicker.h"
#include "Platform/Host/HostScreen.h"
#include "Platform/Host/HostView.h"
#include "Platform/Host/ProcessInfo.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/SplashScreenDrawing.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/InputManager.h"
#include "Runtime/Misc/PlatformIdentity.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Objects/LoadOperations.h"
#include "Runtime/Utilities/CommandLine.h"

namespace
{
// Only prints; the caller carries on after the message.
void ReportMisuse(const char* message)
{
    std::fprintf(stderr, "%s\n", message);
}

}

void PlatformGfxInited()
{
    if (FenraAppController* controller = GetAppController())
        controller->callbackGfxInited();
}

void PlatformPresent(const void* frameStatistics)
{
    (void)frameStatistics;
    if (FenraAppController* controller = GetAppController())
        controller->callbackPresent();
}

void PlatformFramerateChanged(int framesPerSecond)
{
    if (FenraAppController* controller = GetAppController())
        controller->callbackFramerateChange(framesPerSecond);
}

// The order matters: batch mode and the rendering switch are set before the player loop reads
// them, and the splash and quit checks act on the state that the loop leaves behind. Without a
// controller the loop still runs, but the requests are not looked at.
void RunPlayerFrame(bool skipRendering)
{
    PlatformHost::CountFrameTowardsLimit();
    // The host takes "-batchmode" as the platform's own batch flag: such a run
    // never renders, even with a device.
    SetBatchMode(HasCommandLineArgument("batchmode"));
    SetRenderingEnabledForFrame(!skipRendering);
    PlayerLoop();
    FenraAppController* controller = GetAppController();
    if (controller == nullptr)
        return;
    controller->activateFirstSceneBehindSplash();

    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    // Quit takes precedence: if both requests are set, the stop branch does not run.
    if (input->GetQuitRequest())
    {
        controller->shutdownEngine();
        QuitApplication();
    }
    else if (input->GetStopRequest())
    {
        controller->shutdownEngine();
        // Ends the ticks but leaves the process running, unlike the quit branch.
        controller->destroyDisplayLink();
    }
}

// Unknown entries are skipped but still use up one of the three places examined. For example, {16,
// 11, 8} gives {4, 3, 2}, while {16, 5, 11, 8} gives {4, 3} because the fourth entry is not read.
// The result is at least 1, so the caller always has something to try.
int GetRenderingAPICandidates(const int* rendererIDs, int count, int candidates[3])
{
    int found = 0;
    // The limit of three also keeps writes within the caller's array. With a count of 0 the list
    // is not touched, so it may be null.
    for (int i = 0; i < std::min(count, 3); ++i)
    {
        switch (rendererIDs[i])
        {
            case 8: candidates[found++] = apiOpenGLES2; break;
            case 11: candidates[found++] = apiOpenGLES3; break;
            case 16: candidates[found++] = apiMetal; break;
            default: break;
        }
    }
    if (found == 0)
        candidates[found++] = apiOpenGLES2;
    return found;
}

// Trying a candidate can have lasting effects, such as creating a context, so they are tried in
// order and the search stops at the first success. Metal on an older system is passed over without
// being tried.
int ChooseRenderingAPI(const int* candidates, int count, bool systemAtLeast8, const std::function<bool(int)>& works)
{
    for (int i = 0; i < count; ++i)
    {
        if (candidates[i] == apiMetal && !systemAtLeast8)
            continue;
        if (works(candidates[i]))
            return candidates[i];
    }
    return 0;
}

// With a limit of 60 and two processors, a request of 120 gives 60 with the touch pump on. A
// request of -1 with a target of 0 falls back to the default of 30, with the pump off.
DisplayLinkRate ComputeDisplayLinkRate(int requested, int targetFrameRate, int maximumFramesPerSecond, int processorCount)
{
    int fps = requested;
    if (fps <= 0)
        fps = targetFrameRate < 1 ? kPlatformDefaultFrameRate : targetFrameRate;
    // The pump runs only when the link is asked for the screen's full rate or more, and only with
    // more than one processor.
    return DisplayLinkRate{std::min(fps, maximumFramesPerSecond), fps >= maximumFramesPerSecond && processorCount > 1};
}

// Stores 0 when no candidate works, and renderingAPI reports that later. A repeated call is
// reported but still selects again.
void FenraAppController::selectRenderingAPI()
{
    if (m_RenderingAPISelected)
        ReportMisuse("[FenraAppController selectRenderingApi] called twice");
    m_RenderingAPISelected = true;

    // Three slots, the most that GetRenderingAPICandidates fills.
    int candidates[3];
    int count = 0;
    if (const BuildSettings* build = GetBuildSettingsIfExists())
    {
        const dynamic_array<int32_t>& apis = build->GetValues().graphicsAPIs;
        count = GetRenderingAPICandidates(apis.data(), static_cast<int>(apis.size()), candidates);
    }
    else
        count = GetRenderingAPICandidates(nullptr, 0, candidates);
    SetFenraSelectedRenderingAPI(ChooseRenderingAPI(candidates, count, IsSystemVersionAtLeast(kSystemVersion8_0),
                                                    [this](int api) { return tryRenderingAPI(api); }));
}

// More than a test: success leaves the Metal service installed or the master context created,
// ready for the device. Any other API number is refused.
bool FenraAppController::tryRenderingAPI(int api)
{
    if (api == apiMetal)
    {
        if (GetMetalDevice() == nullptr)
            return false;
        InstallMetalPlatformService();
        return true;
    }
    if (api != apiOpenGLES2 && api != apiOpenGLES3)
        return false;
    // The context made here is the master the surfaces' contexts share; it is
    // left current on no thread, so that the device may run on a thread of its own.
    return CreateSelectedEAGLContext(api);
}

// The message also appears when selection did run but found no working API; the 0 is returned all
// the same.
int FenraAppController::renderingAPI() const
{
    const int api = FenraSelectedRenderingAPI();
    if (api == 0 || !m_RenderingAPISelected)
        ReportMisuse("[FenraAppController renderingAPI] called before [FenraAppController selectRenderingApi]");
    return api;
}

// The ticker must exist before the rate is set, since callbackFramerateChange skips a missing one,
// and it joins the run loop only once it has its rate. The -1 asks for the engine's own target.
void FenraAppController::createDisplayLink()
{
    m_DisplayLink = std::make_unique<PlatformHost::FrameTicker>([this] { repaintDisplayLink(); });
    SetFrameRateChangedCallback(&PlatformFramerateChanged);
    callbackFramerateChange(-1);
    m_DisplayLink->addToRunLoop();
}

// A stop request arrives here from inside a tick, through repaintDisplayLink, repaint, runFrame
// and RunPlayerFrame. Freeing the ticker would destroy the object whose callback is running, and
// repaintDisplayLink still uses it afterwards.
void FenraAppController::destroyDisplayLink()
{
    if (m_DisplayLink != nullptr)
        m_DisplayLink->invalidate();
    // The ticker may be running this very tick: it is freed with the controller.
}

void FenraAppController::callbackFramerateChange(int framesPerSecond)
{
    const DisplayLinkRate rate = ComputeDisplayLinkRate(framesPerSecond, GetTargetFrameRate(),
                                                        PlatformHost::GetMainScreen().maximumFramesPerSecond,
                                                        PlatformHost::GetProcessorCount());
    // Updated even without a link, because processTouchEvents reads it on its own.
    m_TouchPump = rate.touchPump;
    if (m_DisplayLink != nullptr)
        m_DisplayLink->setPreferredFramesPerSecond(rate.framesPerSecond);
}

// The link is paused for the length of the tick, so that no other tick begins while this one is at
// work. While the application is inactive the ticks go on but neither draw nor take input.
void FenraAppController::repaintDisplayLink()
{
    if (m_DisplayLink != nullptr)
        m_DisplayLink->setPaused(true);
    if (!IsApplicationInactive())
    {
        repaint();
        processTouchEvents();
    }
    if (m_DisplayLink != nullptr)
        m_DisplayLink->setPaused(false);
}

// Orientation and surface changes come first, so that the frame is drawn at the right size. They
// are handled while paused too, when a full-screen movie is the only thing that still gets a
// frame.
void FenraAppController::repaint()
{
    checkOrientationRequest();
    if (m_FenraView != nullptr)
        m_FenraView->recreateRenderingSurfaceIfNeeded();
    ApplyPendingPlatformRequests();
    if (!IsPlayerPaused())
        runFrame();
    else if (FullScreenMoviePlayback* movie = GetCurrentFullScreenMovie())
        movie->ShowFrame();
}

void FenraAppController::processTouchEvents()
{
    // The host never ignores interaction events.
    if (m_TouchPump)
        PlatformHost::AcceptPendingInput();
}

void FenraAppController::runFrame()
{
    // A render thread keeps the device's context current there, and a context
    // is current on one thread at a time.
    std::optional<ScopedCurrentContext> context;
    // The optional is declared outside this branch so that the context stays current until the
    // function returns, through input and the whole frame.
    if (GetGfxThreadingMode() != kGfxThreadingModeThreaded)
        context.emplace(GetMainDisplaySurface());
    // Input is prepared before the player loop that uses it; without a view the orientation passed
    // is 0.
    PreparePlayerFrameInput(m_FenraView != nullptr ? m_FenraView->contentOrientation() : 0);
    RunPlayerFrame(false);
}

void FenraAppController::runFrameWithoutPresent()
{
    // Saved and put back, not simply cleared, so that a call made while presenting is already
    // suppressed does not switch it on again.
    const bool previous = m_PresentSuppressed;
    m_PresentSuppressed = true;
    runFrame();
    // A render thread presents later: the frame is not shown once it is done.
    if (GetGfxThreadingMode() == kGfxThreadingModeThreaded && IsGfxDeviceCreated())
        GetGfxDevice().FinishCommands();
    m_PresentSuppressed = previous;
}

// Called once per frame and spread over several. Once the splash is fading or done, one frame
// permits activation and freezes the splash. Following frames do nothing until the operation is
// done, then one completes the load and lets the fade run.
void FenraAppController::activateFirstSceneBehindSplash()
{
    LoadSceneOperation* operation = GetPendingFirstSceneOperation();
    if (!IsSplashScreenEnabled() || operation == nullptr)
        return;
    // The splash's clock advances as the splash draws; a frame that draws nothing (batch mode) advances it
    // here, so that the first scene comes after the splash's time all the same.
    IsSplashScreenDone();
    if (!IsSplashScreenFadingOrDone())
        return;
    // The scene activates under the frozen splash, which then fades out over it.
    if (!operation->GetAllowSceneActivation())
    {
        operation->SetAllowSceneActivation(true);
        BeginSplashScreenFadeOut();
        // Holds the fade at its start; otherwise it could run out before the new scene is there to
        // be seen behind it.
        SetSplashScreenPaused(true);
    }
    else if (operation->IsDone())
    {
        FinishPendingFirstSceneLoad();
        SetSplashScreenPaused(false);
    }
}

// The API's initialisation must come first, because it sets the flags that the OpenGL ES surface
// steps read when the view rebuilds its surface. The hook runs before the delegate is used, giving
// a subclass the chance to attach one in time.
void FenraAppController::callbackGfxInited()
{
    if (FenraSelectedRenderingAPI() == apiMetal)
        InitRenderingMTL();
    else
        InitRenderingGLES(FenraSelectedRenderingAPI());
    m_GfxInitialized = true;
    shouldAttachRenderDelegate();
    if (renderDelegate != nullptr)
        renderDelegate->mainDisplayInited(GetMainDisplaySurface());
    if (m_FenraView != nullptr)
        m_FenraView->recreateRenderingSurface();
    // Set after the rebuild, on the surface the main display then has.
    if (FenraDisplaySurfaceBase* surface = GetMainDisplaySurface())
        surface->allowScreenshot = 1;
}

// Drops the frame in two cases: during runFrameWithoutPresent and while the application is
// inactive.
void FenraAppController::callbackPresent()
{
    if (m_PresentSuppressed || IsApplicationInactive())
        return;
    DisplayManager::Instance().present();
}

bool FenraAppController::paused() const
{
    return IsPlayerPaused();
}

// Pauses directly, without the queued message that resigning and becoming active send along with
// it.
void FenraAppController::setPaused(bool paused)
{
    FenraPause(paused ? 1 : 0);
}
