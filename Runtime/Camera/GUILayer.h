#pragma once

// The camera component that draws the screen-space GUI elements its camera
// sees, back to front by their local z, and answers hit tests. Main thread.

#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/Behaviour.h"

class Camera;
class GUIElement;
struct PassApplyContext;

class GUILayer : public Behaviour
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    GUILayer(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    void AddToManager() override {}
    void RemoveFromManager() override {}

    // Applies the manager's pending changes, then draws the elements whose layer is in the mask, sRGB writes off.
    static void RenderGUILayer(uint32_t cullingMask, PassApplyContext& globalProperties, const Rectf& cameraPixelRect);
    // The frontmost element under the screen position that the camera sees (layer 2 never hits); null for none.
    GUIElement* HitTest(const Vector3f& screenPosition);
};

// Fills the camera render's GUI-layer hook.
void InstallGUILayerCalls();
void UninstallGUILayerCalls();

class ClassTypeRegistry;
void RegisterClass_GUILayer(ClassTypeRegistry& registry);
