#pragma once

// The persistent objects of the game's first scenes: the controller's
// bootstrap, the start-up shader warm-up and the loader of the game scene.
// Each keeps itself across scene loads.

#include <cstdint>

#include "Game/Util/ChildObjectBuilder.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Graphics/Material.h"

namespace Game
{
class FadeTarget;

// Builds the persistent children, loads the game's sound bank and gathers
// two named scene objects under itself; a later copy destroys itself.
class ControllerBootstrap : public FenraEngine::ScriptBehaviour
{
public:
    struct Statics
    {
        bool instanceExists;
    };
    orrery::List<ChildObjectBuilder*>* childBuilders;
    bool soundInitialised;
    bool startEventSent;

    static Statics& GetStatics() { return StaticsOf<Statics>(orrery::ClassOf<ControllerBootstrap>()); }
    void Awake();
    void PostStartEvent();
    orrery::Enumerator MakeReparentRoutine();
};

// Keeps the screen awake and warms up the shader set the device gets.
class StartupWarmup : public FenraEngine::ScriptBehaviour
{
public:
    orrery::List<int32_t>* reducedDevices;
    FenraEngine::ShaderVariantCollection* fullVariants;
    FenraEngine::ShaderVariantCollection* reducedVariants;

    void Awake();
    orrery::Enumerator MakeWarmupRoutine();
    void Construct();
};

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
