#pragma once

// Freezes the object's animator and poses its state at a normalized time
// that gameplay code sets, so an animation is scrubbed by game values.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Animation/Animator.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class CreatureAnimator : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_CREATURE_ANIMATOR_FIELDS(FIELD)                \
    FIELD(FenraEngine::Animator*, animator, nullptr)        \
    FIELD(float, normalizedTime, 0.0f)                      \
    /* -1 until resolved at start. */                       \
    FIELD(int32_t, layer, -1)                               \
    /* The full-path hash of the state current at start. */ \
    FIELD(int32_t, stateHash, 0)                            \
    FIELD(float, playedTime, 0.0f)
    GAME_CONTENT_FIELDS(CreatureAnimator, GAME_CREATURE_ANIMATOR_FIELDS)

    void Start();
    void Update();
    void PlayAt(float time);
    void Construct();
};
}
