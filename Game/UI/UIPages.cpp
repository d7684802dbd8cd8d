#include "Game/UI/UIPages.h"

#include "Game/Flow/GameController.h"

namespace Game
{
void StatePage::Start()
{
    GameController::RegisterUnique(this);
}

void UIPages::ShowPage(bool show, float duration, float)
{
    transitionShown = show;
    transitionDuration = duration;
    if (Object::op_Implicit(transitionPage))
        transitionPage->SetActive(true);
}

void UIPages::StartPageRoutine(StatePage* page, bool show, float duration, float)
{
    if (!Object::op_Implicit(page))
        return;
    page->shown = show;
    page->lastDuration = duration;
}

void UIPages::Construct()
{
    inputBlockers = orrery::List<FenraEngine::GameObject*>::New();
    Singleton::Construct();
}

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
