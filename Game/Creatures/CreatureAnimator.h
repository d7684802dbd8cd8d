#pragma once

// Freezes the object's animator and poses its state at a normalized time
// that gameplay code sets, so an animation is scrubbed by game values.

#include <cstdint>

#include "Runtime/Export/Animation/Animator.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class CreatureAnimator : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::Animator* animator;
    float normalizedTime;
    // -1 until resolved at start.
    int32_t layer;
    // The full-path hash of the state current at start.
    int32_t stateHash;
    float playedTime;

    void Start();
    void Update();
    void PlayAt(float time);
    void Construct();
};
}
