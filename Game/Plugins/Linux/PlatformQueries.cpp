/*
 * Answers each query from the host's current state without caching, so a change of screen or view
 * shows in the next call. The achievement report alone passes data out, and its result comes back
 * through a callback.
 */
#include "Game/Plugins/Linux/PlatformQueries.h"

#include <string>

#include "Classes/FenraAppController.h"
#include "Classes/PlatformStartup.h"
#include "Classes/UI/FenraViewController.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/Host/HostScreen.h"
#include "Platform/Host/HostView.h"
#include "Platform/Host/UrlOpener.h"
#include "Runtime/Core/Logging/LogAssert.h"

ProMotionPlugin& ProMotionPlugin::sharedInstance()
{
    static ProMotionPlugin instance;
    return instance;
}

bool ProMotionPlugin::isProMotionAvailable() const
{
    return getMaxFrameRate() >= kHighRefreshRate;
}

int ProMotionPlugin::getMaxFrameRate() const
{
    return PlatformHost::GetMainScreen().maximumFramesPerSecond;
}

bool EarlierGame_IsInstalled()
{
    const std::string url = kEarlierGameUrl;
    return PlatformHost::HasUrlSchemeHandler(url.substr(0, url.find(':')).c_str());
}

float ScreenMetrics_GetDpi()
{
    // A scale of 2 gives 320.
    return static_cast<float>(PlatformHost::GetMainScreen().scale) * kDensityPerScale;
}

SafeAreaInsets ScreenMetrics_GetSafeAreaInsets()
{
    const FenraViewControllerBase* root = GetRootViewController();
    // The order matters: root is tested before root->view() is called. Zero insets also stand for
    // a missing view or an older system.
    if (!IsSystemVersionAtLeast(kSystemVersion11_0) || root == nullptr || root->view() == nullptr)
        return SafeAreaInsets{0.0, 0.0, 0.0, 0.0};
    const PlatformHost::EdgeInsets insets = root->view()->safeAreaInsets();
    return SafeAreaInsets{insets.top, insets.left, insets.bottom, insets.right};
}

bool ProMotion_IsAvailable()
{
    return ProMotionPlugin::sharedInstance().isProMotionAvailable();
}

int ProMotion_GetMaxFrameRate()
{
    return ProMotionPlugin::sharedInstance().getMaxFrameRate();
}

void GameCenter_ReportAchievement(const char* identifier, bool showsCompletionBanner, float percentComplete)
{
    GameKit::Achievement achievement;
    achievement.identifier = identifier != nullptr ? identifier : "";
    achievement.percentComplete = percentComplete;
    achievement.showsCompletionBanner = showsCompletionBanner;
    // The lambda captures nothing, so it holds no reference to this call when it runs. A failure
    // is only printed; the caller is not told.
    GameKit::ReportAchievements({achievement}, [](GameKit::ErrorPtr error) {
        if (error != nullptr)
            ConsolePrintf("Error reporting achievement: %s\n", error->localizedDescription.c_str());
    });
}
