#pragma once

#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
class GrindRail;

class RailPiece : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::LineRenderer* lineRenderer;
    GrindRail* rail;

    void Reset();
};

class RailItemGroup : public orrery::Object
{
};
}
