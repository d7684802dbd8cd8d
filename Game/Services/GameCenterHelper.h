#pragma once

#include "Platform/Orrery/Object.h"

namespace Game
{
class GameCenterHelper
{
public:
    static void ReportAchievementProgress(orrery::String* id, bool banner, float percent);
};
}
