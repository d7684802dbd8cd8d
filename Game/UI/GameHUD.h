#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"

namespace Game
{
class UIToggleObject;

class GameHUD : public Singleton<GameHUD>
{
public:
    bool skipPause;
    int32_t resumeRuns;
    int32_t routineStops;
    orrery::String* messageText;
    UIToggleObject* newBestIndicator;

    void SetPauseShown(int32_t kind, float delay);
    void StopHudRoutine() { ++routineStops; }
};
}
