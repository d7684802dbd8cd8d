#pragma once

// The pickups' scene service: the two class-wide registries of pickups (all
// of them, and the magnetic ones the magnet reads), the named effects that
// pickups play, and one spinning transform whose rotation every visible
// pickup copies, so all coins turn in step for one rotation a frame.

#include "Game/Presentation/EffectPlayer.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Game/World/RandomTrigger.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/SceneManager.h"

namespace Game
{
class EffectTable : public Singleton<EffectTable>
{
public:
    using Registry = orrery::List<RandomTriggerEntry*>;
    struct Statics
    {
        Registry* registry;
        Registry* magneticRegistry;
    };
    static Statics& GetStatics();

#define GAME_EFFECT_TABLE_FIELDS(FIELD)                                                                 \
    /* The named effects: each plays through its effect player, named by its object. */                 \
    FIELD(orrery::ArrayOf<EffectPlayer*>*, effects, nullptr)                                            \
    /* The pooled effects (rewards): prefabs spawned through the object pool, named by their object. */ \
    FIELD(orrery::ArrayOf<FenraEngine::GameObject*>*, pooledEffects, nullptr)                           \
    /* Degrees per second about x, y and z. */                                                          \
    FIELD(FenraEngine::Vector3, spinSpeed, {})
    GAME_CONTENT_FIELDS(EffectTable, GAME_EFFECT_TABLE_FIELDS)
    void Construct() { SetContentDefaults(); }
    FenraEngine::Transform* ownTransform;

    void Awake();
    void Update();
    void OnEnable();
    void OnDisable();
    static void RegisterAll(FenraEngine::GameObject* gameObject);
    static void RegisterMagnetic(FenraEngine::GameObject* gameObject);
    static void ClearRegistries();
    // The scene-unloaded handler: entries of a scene never outlive it.
    void OnSceneUnloaded(FenraEngine::SceneManagement::Scene) { ClearRegistries(); }
    // The first effect of that name (ordinal), or null.
    EffectPlayer* FindByName(orrery::String* name);
    // Only while the game plays.
    void PlayNamed(orrery::String* name);
    // Count copies of the pooled effect named as the object, thrown out at the
    // position as a burst lasting duration at speed; a warning when no pooled
    // effect has that name.
    void SpawnNamed(FenraEngine::GameObject* named, int32_t count, FenraEngine::Vector3 position, float duration,
                    float speed);

private:
    FenraEngine::SceneManagement::SceneManager::UnloadedHandler* UnloadedHandler();
};
}
