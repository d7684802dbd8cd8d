/*
 * Declares the loading screen's behaviour: Start launches the load routine, whose tweens call the
 * fade methods back.
 */
#pragma once

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"

namespace Game
{
class FadeTarget;

// Fades the loading screen, loads the game scene and fades out when it is in.
class StartupLoader : public FenraEngine::ScriptBehaviour
{
public:
    // Outside the content field list; Start sets it and nothing here clears it, so one object
    // loads once.
    bool started;
#define GAME_STARTUP_LOADER_FIELDS(FIELD)                        \
    FIELD(int32_t, sceneIndex, 0)                                \
    FIELD(orrery::List<FadeTarget*>*, crossFadeTargets, nullptr) \
    FIELD(orrery::List<FadeTarget*>*, fadeTargets, nullptr)
    GAME_CONTENT_FIELDS(StartupLoader, GAME_STARTUP_LOADER_FIELDS)
    void Construct() { SetContentDefaults(); }

    void Start();
    // Takes the tween's falling value, 1 to 0.
    void CrossFade(float x);
    void Fade(float x);
    void Hide();
    orrery::Enumerator MakeLoadRoutine();
};
}
