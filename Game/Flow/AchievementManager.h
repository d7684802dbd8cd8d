#pragma once

#include <cstdint>

#include "Game/Flow/ScoreEvent.h"
#include "Game/Util/Singleton.h"

namespace Game
{
class AchievementManager : public Singleton<AchievementManager>
{
public:
    int32_t reports;
    int32_t authentications;
    bool promptDone;
    int32_t scoreEventsSeen;

    void ReportAll() { ++reports; }
    void AuthenticateIfRequested() { ++authentications; }
    void OnScoreEventAdded(ScoreEvent*) { ++scoreEventsSeen; }
    orrery::Enumerator MakeSignInPromptRoutine();
};

inline orrery::Enumerator AchievementManager::MakeSignInPromptRoutine()
{
    promptDone = true;
    co_return;
}
}
