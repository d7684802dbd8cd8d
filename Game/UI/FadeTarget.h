#pragma once

#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class FadeTarget : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::Color color;

    FenraEngine::Color GetColor() { return color; }
    void SetColor(FenraEngine::Color value) { color = value; }
};
}
