#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"

namespace Game
{
class UITweenButton;
class UIToggleObject;

class GameHUD : public Singleton<GameHUD>
{
public:
    bool skipPause;
    int32_t resumeRuns;
    int32_t routineStops;
    orrery::String* messageText;
    UIToggleObject* newBestIndicator;
    bool goalPanelShown;
    int32_t goalTweens;
    UITweenButton* dropButton;

    void SetPauseShown(int32_t kind, float delay);
    void SetGoalPanelShown(bool shown) { goalPanelShown = shown; }
    void PlayGoalTween() { ++goalTweens; }
    // The message line shows the text of the key.
    void ShowMessage(orrery::String* key) { messageText = key; }
    void StopHudRoutine() { ++routineStops; }
};
}
