#include "Game/UI/UIPages.h"

#include "Game/UI/StatePage.h"
#include "Game/UI/UITweenButton.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/GameObject.h"

namespace Game
{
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
    // A page whose object carries a tween button is its panel: shown by pressing it, hidden by reversing it.
    if (UITweenButton* panel = page->GetComponent<UITweenButton>(); Object::op_Implicit(panel))
        show ? panel->Press() : panel->PressReverse();
}

void UIPages::Update()
{
    if (FenraEngine::Application::get_isPlaying() && Object::op_Implicit(gameplayInput))
        gameplayInput->set_enabled(!AnyOpen());
}

bool UIPages::AnyOpen()
{
    UIPages* pages = get_Instance();
    return Object::op_Implicit(pages) && pages->openWindows->get_Count() > 0;
}

void UIPages::Construct()
{
    openWindows = orrery::List<FenraEngine::GameObject*>::New();
    virtualWidth = 1280;
    virtualHeight = 720;
    uiScale = 1.0f;
    defaultFadeDuration = 0.25f;
    Singleton::Construct();
}
}
