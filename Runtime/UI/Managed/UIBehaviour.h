#pragma once

// FenraEngine.EventSystems.UIBehaviour: the base of the UI library's
// components, with the engine messages they react to (empty here) and the
// active and destroyed tests.

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace FenraEngine::EventSystems
{
class UIBehaviour : public ScriptBehaviour
{
public:
    void Construct() {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Enabled, on a game object active in the hierarchy.
    virtual bool IsActive() { return get_isActiveAndEnabled(); }
    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnBeforeTransformParentChanged() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnDidApplyAnimationProperties() {}
    virtual void OnCanvasGroupChanged() {}
    virtual void OnCanvasHierarchyChanged() {}
    // This component was destroyed.
    bool IsDestroyed() { return FenraEngine::Object::op_Equality(this, nullptr); }
};
}
