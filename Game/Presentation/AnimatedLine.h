#pragma once

#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class AnimatedLine : public FenraEngine::ScriptBehaviour
{
public:
    float width;
    float widthScale;
    FenraEngine::Gradient* colorGradient;

    void SetWidthScale(float scale) { widthScale = scale; }
    void SetColorGradient(FenraEngine::Gradient* gradient) { colorGradient = gradient; }
    void Construct() { widthScale = 1.0f; }
};
}
