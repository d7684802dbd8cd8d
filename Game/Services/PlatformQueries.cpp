/*
 * Thin bridges that hand platform questions to native plug-in calls and return the answers
 * unchanged, plus one achievement report that picks between a native route and the engine's social
 * interface. No state is kept between calls.
 */
#include "Game/Services/PlatformQueries.h"

#include "Game/Services/NativeBoundary.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/GameCenter/GameCenterPlatform.h"

namespace Game
{
using FenraEngine::Application;
using FenraEngine::SocialPlatforms::SocialApi;

bool EarlierGameCheck::IsInstalled()
{
    return EarlierGame_IsInstalled();
}

float ScreenMetricsBridge::GetScreenScale()
{
    return ScreenMetrics_GetDpi();
}

SafeAreaInsets ScreenMetricsBridge::GetSafeAreaInsets()
{
    return ScreenMetrics_GetSafeAreaInsets();
}

bool ProMotionPluginBridge::IsProMotionAvailable()
{
    return ProMotion_IsAvailable();
}

int32_t ProMotionPluginBridge::GetMaxFrameRate()
{
    return ProMotion_GetMaxFrameRate();
}

void GameCenterHelper::ReportAchievementProgress(orrery::String* identifier, bool showsCompletionBanner,
                                                 float percentComplete)
{
    orrery::Object* active = static_cast<orrery::Object*>(SocialApi::get_Active());
    // The class must match exactly, so a derived platform class takes the general route. The early
    // return keeps one report from going out twice. The native route passes its own completion
    // banner flag, which the general route drops.
    if (active != nullptr &&
        active->GetClass() == orrery::ClassOf<FenraEngine::SocialPlatforms::GameCenter::GameCenterPlatform>() &&
        Application::get_platform() == FenraEngine::RuntimePlatform::ThisPlayer)
    {
        NativeUtf8 nativeIdentifier(identifier);
        GameCenter_ReportAchievement(nativeIdentifier.get(), showsCompletionBanner, percentComplete);
        return;
    }
    if (!Application::get_isEditor())
        SocialApi::ReportProgress(identifier, percentComplete, nullptr);
}
}
