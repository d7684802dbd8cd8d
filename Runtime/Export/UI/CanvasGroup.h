#pragma once

// The managed canvas API ("FenraEngine.UIModule.dll"):
// FenraEngine.CanvasGroup: a UI subtree's alpha and its input flags, and
// FenraEngine.ICanvasRaycastFilter.

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Runtime/Export/Core/Component.h"
#include "Runtime/Export/Core/Vector.h"

namespace FenraEngine
{
class Camera;

// Implemented by components that decide whether a raycast at a screen point may hit their element.
class ICanvasRaycastFilter : public orrery::Interface
{
};

class CanvasGroup : public Behaviour
{
public:
    float get_alpha();
    // Clamped to [0, 1].
    void set_alpha(float alpha);
    bool get_interactable();
    bool get_blocksRaycasts();
    bool get_ignoreParentGroups();
    // Whether the group blocks raycasts, wherever the point.
    bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera);
};
}

// Makes "FenraEngine.UIModule.dll" known to the managed runtime, once per process.
void RegisterEngineUIModule();
