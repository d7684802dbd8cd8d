#pragma once

// FenraUI.DragObject: moves a transform (its own when `target` is null) with
// the pointer that drags it, scaled per axis by `dragMovement` (0 locks an
// axis); released, the transform glides on with its momentum. `isDragging`
// holds from the first drag step to the release.

#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"

namespace FenraUI
{
class DragObject : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::Transform* target;
    FenraEngine::Vector3 dragMovement;
    // Share of the drag speed kept as momentum, per cent (0: none).
    float momentumAmount;

    void Construct();
    void OnPress(bool pressed);
    void OnDrag(FenraEngine::Vector2 delta);
    void Update();
    bool get_isDragging() { return m_Dragging; }
    void CancelMovement() { m_Momentum = FenraEngine::Vector3(0.0f, 0.0f, 0.0f); }

    bool m_Pressed;
    bool m_Dragging;
    FenraEngine::Vector3 m_Momentum;

private:
    FenraEngine::Transform* Target();
};
}
