#pragma once

// Tells its receivers when the player enters, stays in or leaves a circle, a
// box or the side past a vertical line around it, testing every few frames.

#include "Game/Util/ContentFields.h"
#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
// What a receiver of proximity events implements: OnProximityEnter,
// OnProximityStay and OnProximityExit, each taking the source game object (or null).
class ProximityReceiver : public orrery::Interface
{
};

class PlayerProximityTrigger : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr int32_t kCircle = 0;
    static constexpr int32_t kBox = 1;
    static constexpr int32_t kVerticalLine = 2;

#define GAME_PLAYER_PROXIMITY_TRIGGER_FIELDS(FIELD)                                                             \
    FIELD(orrery::ArrayOf<FenraEngine::Component*>*, targets, orrery::ArrayOf<FenraEngine::Component*>::New(0)) \
    FIELD(bool, enterEvents, false)                                                                             \
    FIELD(bool, stayEvents, false)                                                                              \
    FIELD(bool, exitEvents, false)                                                                              \
    FIELD(int32_t, shape, 0)                                                                                    \
    FIELD(FenraEngine::Vector3, offset, {})                                                                     \
    FIELD(float, radius, 1.0f)                                                                                  \
    FIELD(FenraEngine::Vector2, halfSize, FenraEngine::Vector2(1.0f, 1.0f))                                     \
    /* Hand the trigger's own game object to the receivers (else null). */                                      \
    FIELD(bool, passSelf, true)                                                                                 \
    FIELD(int32_t, checkInterval, 1)
    GAME_CONTENT_FIELDS(PlayerProximityTrigger, GAME_PLAYER_PROXIMITY_TRIGGER_FIELDS)
    orrery::List<FenraEngine::Component*>* receivers;
    bool entered;
    bool stayed;
    int32_t frameCounter;
    bool active;
    FenraEngine::Transform* cachedTransform;
    FenraEngine::Transform* playerTransform;
    FenraEngine::GameObject* cachedGameObject;

    void SendEnter();
    void SendStay();
    void SendExit();

    void Awake();
    void OnEnable();
    void OnDisable();
    void Update();
    void OnDrawGizmos();
    void Construct();

private:
    bool PlayerInside();
    void Send(const char* method);
    void WarnMissing(int32_t index);
};
}
