#pragma once

// FenraEngine.UI.Mask: shows the maskable graphics below it only inside its
// own graphic's pixels. The graphic draws with a stencil-writing variant of
// its material (one bit per nesting level) and, after its children, with a
// pop variant that clears the bit again.

#include "Runtime/UI/Managed/Graphic.h"

namespace FenraEngine::UI
{
class Mask : public EventSystems::UIBehaviour
{
public:
    void Construct();

    RectTransform* get_rectTransform();
    // The game object's graphic, or null.
    Graphic* get_graphic();
    bool get_showMaskGraphic() { return m_ShowMaskGraphic; }
    void set_showMaskGraphic(bool value);
    // Active and enabled with a live graphic.
    virtual bool MaskEnabled();
    // Inside the mask's rect, or always when the mask is off.
    virtual bool IsRaycastLocationValid(Vector2 sp, Camera* eventCamera);
    // The stencil-writing variant of the graphic's material, with the pop variant on its renderer.
    virtual Material* GetModifiedMaterial(Material* baseMaterial);
    // Kept for stored calls; does nothing.
    virtual void OnSiblingGraphicEnabledDisabled() {}

    void OnEnable() override;
    void OnDisable() override;

    RectTransform* m_RectTransform;
    bool m_ShowMaskGraphic;
    Graphic* m_Graphic;
    Material* m_MaskMaterial;
    Material* m_UnmaskMaterial;
};
}
