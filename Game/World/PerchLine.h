#pragma once

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class PerchLine : public FenraEngine::ScriptBehaviour
{
public:
    // The point moved by the perch sway: a bump near the player and the wind's
    // slow and fast waves, weighted by slow and fast.
    static FenraEngine::Vector3 GetPointAt(FenraEngine::Vector3 point, float slow, float fast);
};
}
