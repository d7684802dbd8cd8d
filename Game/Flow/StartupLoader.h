#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"

namespace Game
{
class FadeTarget;

// Fades the loading screen, loads the game scene and fades out when it is in.
class StartupLoader : public FenraEngine::ScriptBehaviour
{
public:
    bool started;
    int32_t sceneIndex;
    orrery::List<FadeTarget*>* crossFadeTargets;
    orrery::List<FadeTarget*>* fadeTargets;

    void Start();
    void CrossFade(float x);
    void Fade(float x);
    void Hide();
    orrery::Enumerator MakeLoadRoutine();
};
}
