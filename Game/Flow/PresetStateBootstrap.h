#pragma once

// A tool object that puts the game into a fixed demonstration state: preset
// progress, goal texts and lighting, with the stored preferences wiped. It
// keeps itself across scene loads; a later copy destroys itself.

#include "Game/Util/Singleton.h"
#include "Runtime/Export/Core/SceneManager.h"

namespace Game
{
class PresetStateBootstrap : public Singleton<PresetStateBootstrap>
{
public:
    struct Statics
    {
        bool instanceExists;
    };

    static Statics& GetStatics() { return StaticsOf<Statics>(orrery::ClassOf<PresetStateBootstrap>()); }
    void Awake();
    void OnEnable();
    void OnDisable();
    void ApplyLighting();
    void OnSceneLoaded(FenraEngine::SceneManagement::Scene, FenraEngine::SceneManagement::LoadSceneMode);

private:
    void AppendTransitionPart();
    // False when the goal array is too short, or its rotation a whole turn, to go on.
    static bool PresetGoals();
    FenraEngine::SceneManagement::SceneManager::LoadedHandler* SceneLoadedHandler();
};
}
