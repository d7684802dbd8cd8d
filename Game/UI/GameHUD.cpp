#include "Game/UI/GameHUD.h"

#include "Game/Flow/GameController.h"

namespace Game
{
void GameHUD::SetPauseShown(int32_t, float)
{
    if (skipPause)
    {
        skipPause = false;
        return;
    }
    StopHudRoutine();
    if (GameController::GetStatics().state == GameController::kPlaying && get_isActiveAndEnabled())
        ++resumeRuns;
    if (GameController* controller = GameController::get_Instance(); Object::op_Implicit(controller))
        controller->SetPaused(false);
}
}
