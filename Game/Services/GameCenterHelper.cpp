#include "Game/Services/GameCenterHelper.h"

#include "Runtime/Export/GameCenter/GameCenterPlatform.h"

namespace Game
{
void GameCenterHelper::ReportAchievementProgress(orrery::String* id, bool banner, float percent)
{
    FenraEngine::SocialPlatforms::GameCenter::GameCenterPlatform::ShowDefaultAchievementCompletionBanner(banner);
    FenraEngine::SocialPlatforms::SocialApi::ReportProgress(id, percent, nullptr);
}
}
