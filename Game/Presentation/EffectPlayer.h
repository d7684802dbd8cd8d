#pragma once

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class EffectPlayer : public FenraEngine::ScriptBehaviour
{
public:
    bool playing;

    void Stop() { playing = false; }
};
}
