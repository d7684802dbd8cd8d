#pragma once

// Looping ambience of objects of the scrolling world. An emitter starts its
// asset's loop when its object scrolls into view from the right, feeds the
// sound engine the object's horizontal screen position (0 at the left edge,
// 1 at the right, widened by the margin) while it is on screen, and stops
// the loop once it has left on the left. It looks only every few frames.
// The first enable only initialises; every later enable arms it.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/ScriptableObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
// The sound names an emitter uses, shared by many.
class AmbientSound : public FenraEngine::ScriptableObject
{
public:
#define GAME_AMBIENT_SOUND_FIELDS(FIELD)           \
    FIELD(orrery::String*, startEvent, nullptr)    \
    FIELD(orrery::String*, parameterName, nullptr) \
    FIELD(orrery::String*, stopEvent, nullptr)     \
    FIELD(bool, sendParameter, true)
    GAME_CONTENT_FIELDS(AmbientSound, GAME_AMBIENT_SOUND_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class AmbientSoundEmitter : public FenraEngine::ScriptBehaviour
{
public:
    enum State : int32_t
    {
        kIdle = 0,
        kLeaving = 1,
        kPlaying = 2,
        kArmed = 3,
    };

#define GAME_AMBIENT_SOUND_EMITTER_FIELDS(FIELD) \
    FIELD(int32_t, state, 0)                     \
    FIELD(int32_t, updateInterval, 5)            \
    FIELD(float, margin, 10.0f)                  \
    FIELD(AmbientSound*, sound, nullptr)
    GAME_CONTENT_FIELDS(AmbientSoundEmitter, GAME_AMBIENT_SOUND_EMITTER_FIELDS)
    int32_t frameCounter;
    float screenPosition;
    bool initialised;
    FenraEngine::GameObject* target;
    FenraEngine::Transform* cachedTransform;
    FenraEngine::Camera* viewCamera;
    float screenSpan;
    bool enabledBefore;

    void Construct();
    void Initialise();
    // The position's place across the screen, clamped to 0..1.
    float GetScreenPosition(FenraEngine::Vector3 position);

    void Awake();
    void OnEnable();
    void Update();
    void OnDisable();
    void OnDrawGizmos();

private:
    void Evaluate();
    void PostStop();
};
}
