/*
 * Plain record of one pool slot, claimed through MeshEffectPool::GetFree.
 */
#pragma once

#include "Runtime/Export/Core/GameObject.h"

namespace Game
{
class MeshEffectEntry : public orrery::Object
{
public:
    FenraEngine::GameObject* owner;
    float value;
    bool fading;
};
}
