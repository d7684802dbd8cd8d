#pragma once

#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
class BreakableObstacle : public FenraEngine::ScriptBehaviour
{
public:
    bool broken;
    FenraEngine::Vector3 breakVelocity;
    float breakSpin;

    void SetActive(bool active) { get_gameObject()->SetActive(active); }
    void Break(FenraEngine::Transform* anchor, FenraEngine::Vector3 velocity, float spin, FenraEngine::Vector3 offset)
    {
        if (FenraEngine::Object::op_Implicit(anchor))
        {
            get_transform()->set_position(anchor->get_position() + offset);
            get_transform()->set_rotation(anchor->get_rotation());
        }
        breakVelocity = velocity;
        breakSpin = spin;
        broken = true;
    }
};
}
