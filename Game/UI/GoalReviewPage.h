#pragma once

#include "Game/Util/Singleton.h"

namespace Game
{
class GoalReviewPage : public Singleton<GoalReviewPage>
{
public:
    bool replayRequested;
};
}
