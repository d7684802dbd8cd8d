#pragma once

#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"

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

    void ShowPage(bool show, float duration, float delay);
    void StartPageRoutine(StatePage* page, bool show, float duration, float delay);
    void Construct();
};
}
