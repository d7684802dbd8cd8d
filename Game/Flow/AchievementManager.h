#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"

namespace Game
{
class AchievementManager : public Singleton<AchievementManager>
{
public:
    int32_t reports;
    int32_t authentications;
    bool promptDone;

    void ReportAll() { ++reports; }
    void AuthenticateIfRequested() { ++authentications; }
    orrery::Enumerator MakeSignInPromptRoutine();
};

inline orrery::Enumerator AchievementManager::MakeSignInPromptRoutine()
{
    promptDone = true;
    co_return;
}
}
