#pragma once

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class CollectibleFlyer : public FenraEngine::ScriptBehaviour
{
public:
    bool effectShown;
    bool collected;

    void PlayCollectEffect() { effectShown = true; }
    void Collect() { collected = true; }
};
}
