#pragma once

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class PlayerChain : public FenraEngine::ScriptBehaviour
{
public:
    float segmentLength;
    float lengthScale;
    float startWidth;
    float endWidth;

    void SetLengthScale(float value) { lengthScale = value; }
    void TweenLengthScale(float from, float to, float seconds);
    void SetWidth(float width) { startWidth = endWidth = width; }
};
}
