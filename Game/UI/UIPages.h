#pragma once

#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Camera/Camera.h"

namespace Game
{
class StatePage;

class UIPages : public Singleton<UIPages>
{
public:
    FenraEngine::GameObject* transitionPage;
    orrery::List<FenraEngine::GameObject*>* inputBlockers;
    bool multiTouch;
    bool transitionShown;
    float transitionDuration;
    int32_t virtualWidth;
    int32_t virtualHeight;
    float uiScale;
    FenraEngine::Camera* uiCamera;
    float defaultFadeDuration;
    orrery::List<FenraEngine::GameObject*>* openWindows;

    bool IsWholeMultipleHeight() { return uiScale == float(int32_t(uiScale)); }

    void ShowPage(bool show, float duration, float delay);
    void StartPageRoutine(StatePage* page, bool show, float duration, float delay);
    void Construct();
};
}
