#pragma once

#include "Game/Util/Singleton.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
// A shared effect moved to where it plays; its particles play once the particle module is built.
class TransformParticlePair : public Singleton<TransformParticlePair>
{
public:
    void Place(FenraEngine::Vector3 position) { get_transform()->set_position(position); }
};
}
