#pragma once

// The effects' pool as the game utilities read it: the game's speed factor.

#include "Game/Util/ManagedGenerics.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
class MeshEffectPool : public FenraEngine::ScriptBehaviour
{
public:
    struct Statics
    {
        float speedFactor;
    };
    static Statics& GetStatics() { return StaticsOf<Statics>(orrery::ClassOf<MeshEffectPool>()); }
    static float GetTimeScale() { return GetStatics().speedFactor * FenraEngine::Time::get_timeScale(); }
};
}
