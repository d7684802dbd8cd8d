#pragma once

#include "Game/Util/Singleton.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
class PlayerVisuals : public Singleton<PlayerVisuals>
{
public:
    FenraEngine::Transform* placedEffect;

    void PlaceEffect(bool, FenraEngine::Vector3 position, FenraEngine::Vector3 direction, float)
    {
        if (!Object::op_Implicit(placedEffect))
            return;
        placedEffect->set_position(position);
        placedEffect->set_rotation(FenraEngine::Quaternion::LookRotation(direction));
    }
};
}
