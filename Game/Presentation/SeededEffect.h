#pragma once

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class SeededEffect : public FenraEngine::ScriptBehaviour
{
public:
    bool shown;

    void Play(float x, float y, float z) { (void)x, (void)y, (void)z, shown = true; }
    void Hide() { shown = false; }
};
}
