/*
 * Connects render delegates to the application's notifications and lets one delegate stand for
 * several. Initialising the main display stores the surface and registers an observer for each
 * life-cycle handler the delegate says it answers; the tokens are kept until the destructor
 * removes them. The array delegate does the same for itself, then initialises its elements, and
 * its handlers pass each message on to the elements that answer it.
 */
#include "Classes/RenderPluginDelegate.h"

#include "Platform/Host/ApplicationLoop.h"

RenderPluginDelegate::~RenderPluginDelegate()
{
    // The observers hold a bare pointer to this object, so they must be gone before it is.
    for (int token : m_ObserverTokens)
        PlatformHost::RemoveNotificationObserver(token);
}

// Tokens are appended and earlier ones stay, so a second call on the same delegate would register
// its handlers a second time.
void RenderPluginDelegate::mainDisplayInited(FenraDisplaySurfaceBase* surface)
{
    mainDisplaySurface = surface;
    using Handler = void (RenderPluginDelegate::*)(const PlatformHost::Notification&);
    struct Registration
    {
        Method method;
        const char* name;
        Handler handler;
    };
    // These point to virtual functions, so a call through them reaches the subclass's override
    // even though the table names the base class.
    static const Registration kRegistrations[] = {
        {kDidFinishLaunching, PlatformHost::kApplicationDidFinishLaunchingNotification, &RenderPluginDelegate::didFinishLaunching},
        {kDidBecomeActive, PlatformHost::kApplicationDidBecomeActiveNotification, &RenderPluginDelegate::didBecomeActive},
        {kWillResignActive, PlatformHost::kApplicationWillResignActiveNotification, &RenderPluginDelegate::willResignActive},
        {kDidEnterBackground, PlatformHost::kApplicationDidEnterBackgroundNotification, &RenderPluginDelegate::didEnterBackground},
        {kWillEnterForeground, PlatformHost::kApplicationWillEnterForegroundNotification, &RenderPluginDelegate::willEnterForeground},
        {kWillTerminate, PlatformHost::kApplicationWillTerminateNotification, &RenderPluginDelegate::willTerminate},
    };
    // respondsTo is asked once, at registration. A delegate whose answer changes later gains or
    // loses no observer.
    for (const Registration& registration : kRegistrations)
        if (respondsTo(registration.method))
        {
            const Handler handler = registration.handler;
            m_ObserverTokens.push_back(PlatformHost::AddNotificationObserver(
                registration.name, [this, handler](const PlatformHost::Notification& n) { (this->*handler)(n); }));
        }
}

void RenderPluginArrayDelegate::mainDisplayInited(FenraDisplaySurfaceBase* surface)
{
    // The array registers its own observers before its elements are initialised. The elements are
    // not asked through respondsTo, since this method is not optional.
    RenderPluginDelegate::mainDisplayInited(surface);
    for (RenderPluginDelegate* element : delegateArray)
        if (element != nullptr)
            element->mainDisplayInited(surface);
}

void RenderPluginArrayDelegate::onBeforeMainDisplaySurfaceRecreate(const RenderingSurfaceParams* params)
{
    forward(kOnBeforeMainDisplaySurfaceRecreate, [params](RenderPluginDelegate& d) { d.onBeforeMainDisplaySurfaceRecreate(params); });
}

void RenderPluginArrayDelegate::onAfterMainDisplaySurfaceRecreate()
{
    forward(kOnAfterMainDisplaySurfaceRecreate, [](RenderPluginDelegate& d) { d.onAfterMainDisplaySurfaceRecreate(); });
}

void RenderPluginArrayDelegate::onFrameResolved()
{
    forward(kOnFrameResolved, [](RenderPluginDelegate& d) { d.onFrameResolved(); });
}

// Reached through the array's own observer, as its respondsTo accepts this method. The
// notification can be captured by reference because forward has sent to the last element before it
// returns.
void RenderPluginArrayDelegate::didBecomeActive(const PlatformHost::Notification& n)
{
    forward(kDidBecomeActive, [&n](RenderPluginDelegate& d) { d.didBecomeActive(n); });
}

void RenderPluginArrayDelegate::willResignActive(const PlatformHost::Notification& n)
{
    forward(kWillResignActive, [&n](RenderPluginDelegate& d) { d.willResignActive(n); });
}

void RenderPluginArrayDelegate::didEnterBackground(const PlatformHost::Notification& n)
{
    forward(kDidEnterBackground, [&n](RenderPluginDelegate& d) { d.didEnterBackground(n); });
}

void RenderPluginArrayDelegate::willEnterForeground(const PlatformHost::Notification& n)
{
    forward(kWillEnterForeground, [&n](RenderPluginDelegate& d) { d.willEnterForeground(n); });
}

void RenderPluginArrayDelegate::willTerminate(const PlatformHost::Notification& n)
{
    forward(kWillTerminate, [&n](RenderPluginDelegate& d) { d.willTerminate(n); });
}
