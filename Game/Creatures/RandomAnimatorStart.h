#pragma once

// Starts the object's animator in its cycle state at a random point, so that
// copies of one prefab do not move in step.

#include "Runtime/Export/Animation/Animator.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
class RandomAnimatorStart : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::Animator* animator;
    FenraEngine::Renderer* objectRenderer;
    FenraEngine::Transform* cachedTransform;
    FenraEngine::GameObject* cachedObject;

    void Awake();
    void Start();
};
}
