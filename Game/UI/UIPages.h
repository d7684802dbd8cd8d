#pragma once

#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Platform/UIKit/Controls.h"
#include "Runtime/Export/Camera/Camera.h"

namespace Game
{
class StatePage;

class UIPages : public Singleton<UIPages>
{
public:
    FenraEngine::GameObject* transitionPage;
    bool multiTouch;
    bool transitionShown;
    float transitionDuration;
    int32_t virtualWidth;
    int32_t virtualHeight;
    float uiScale;
    FenraEngine::Camera* uiCamera;
    float defaultFadeDuration;
    // The open windows: what covers the game until the player dismisses it. An object may stand in it more
    // than once; each removal takes out one occurrence.
    orrery::List<FenraEngine::GameObject*>* openWindows;
    orrery::ArrayOf<FenraUI::KeyNavigation*>* navigableWidgets;
    // Switched off while a window is open, re-applied every frame.
    FenraEngine::Behaviour* gameplayInput;

    // The one test whether a window is open: some entry stands in the page manager's list (a destroyed or
    // inactive object that was never removed still counts).
    static bool AnyOpen();

    bool IsWholeMultipleHeight() { return uiScale == float(int32_t(uiScale)); }

    void Update();
    void ShowPage(bool show, float duration, float delay);
    void StartPageRoutine(StatePage* page, bool show, float duration, float delay);
    void Construct();
};
}
