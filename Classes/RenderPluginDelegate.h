#pragma once

// The render delegate of the application controller: native rendering
// plug-ins watch the main display's surface (first initialisation, each
// rebuild, each resolved frame) and the application's life cycle through it.
// Every method but mainDisplayInited is optional: a delegate answers through
// respondsTo which of them it implements, and senders ask before sending.

#include <vector>

#include "Platform/Host/NotificationCenter.h"

struct FenraDisplaySurfaceBase;
struct RenderingSurfaceParams;

class RenderPluginDelegate
{
public:
    enum Method
    {
        kDidFinishLaunching,
        kDidBecomeActive,
        kWillResignActive,
        kDidEnterBackground,
        kWillEnterForeground,
        kWillTerminate,
        kOnBeforeMainDisplaySurfaceRecreate,
        kOnAfterMainDisplaySurfaceRecreate,
        kOnFrameResolved,
    };

    RenderPluginDelegate() = default;
    virtual ~RenderPluginDelegate();
    RenderPluginDelegate(const RenderPluginDelegate&) = delete;
    RenderPluginDelegate& operator=(const RenderPluginDelegate&) = delete;

    virtual bool respondsTo(Method method) const
    {
        (void)method;
        return false;
    }

    // Stores the surface and observes each application notification whose handler it answers.
    virtual void mainDisplayInited(FenraDisplaySurfaceBase* surface);
    virtual void onBeforeMainDisplaySurfaceRecreate(const RenderingSurfaceParams* params) { (void)params; }
    virtual void onAfterMainDisplaySurfaceRecreate() {}
    virtual void onFrameResolved() {}

    virtual void didFinishLaunching(const PlatformHost::Notification&) {}
    virtual void didBecomeActive(const PlatformHost::Notification&) {}
    virtual void willResignActive(const PlatformHost::Notification&) {}
    virtual void didEnterBackground(const PlatformHost::Notification&) {}
    virtual void willEnterForeground(const PlatformHost::Notification&) {}
    virtual void willTerminate(const PlatformHost::Notification&) {}

    FenraDisplaySurfaceBase* mainDisplaySurface = nullptr;

private:
    std::vector<int> m_ObserverTokens;
};

// Forwards every message to each element of delegateArray, in order, that
// answers it. It has no launch handler of its own.
class RenderPluginArrayDelegate : public RenderPluginDelegate
{
public:
    bool respondsTo(Method method) const override { return method != kDidFinishLaunching; }

    void mainDisplayInited(FenraDisplaySurfaceBase* surface) override;
    void onBeforeMainDisplaySurfaceRecreate(const RenderingSurfaceParams* params) override;
    void onAfterMainDisplaySurfaceRecreate() override;
    void onFrameResolved() override;

    void didBecomeActive(const PlatformHost::Notification& notification) override;
    void willResignActive(const PlatformHost::Notification& notification) override;
    void didEnterBackground(const PlatformHost::Notification& notification) override;
    void willEnterForeground(const PlatformHost::Notification& notification) override;
    void willTerminate(const PlatformHost::Notification& notification) override;

    // Not owned.
    std::vector<RenderPluginDelegate*> delegateArray;

private:
    template<typename Send>
    void forward(Method method, Send send) const
    {
        for (RenderPluginDelegate* element : delegateArray)
            if (element != nullptr && element->respondsTo(method))
                send(*element);
    }
};
