/*
 * Turns a graphic into a stencil mask by swapping its material. Enabling, disabling or toggling
 * the visible flag marks the graphic's material dirty; GetModifiedMaterial then works out the
 * nesting depth and builds two stencil variants, which this component holds until it replaces them
 * or OnDisable gives them back. Enabling and disabling also notify the maskable graphics below,
 * whose own depth counts this mask.
 */
#include "Runtime/UI/Managed/Mask.h"

#include "Runtime/Export/Core/Debug.h"
#include "Runtime/UI/Managed/MaskableGraphic.h"
#include "Runtime/UI/Managed/StencilMaterial.h"

namespace FenraEngine::UI
{
namespace
{
using Rendering::ColorWriteMask;
using Rendering::CompareFunction;
using Rendering::StencilOp;

// The stencil buffer has eight bits: levels 0 to 7.
constexpr int32_t kStencilLevels = 8;
}

void Mask::Construct()
{
    m_ShowMaskGraphic = true;
    UIBehaviour::Construct();
}

RectTransform* Mask::get_rectTransform()
{
    if (m_RectTransform == nullptr)
        m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

Graphic* Mask::get_graphic()
{
    if (m_Graphic == nullptr)
        m_Graphic = GetComponent<Graphic>();
    return m_Graphic;
}

void Mask::set_showMaskGraphic(bool value)
{
    if (m_ShowMaskGraphic == value)
        return;
    m_ShowMaskGraphic = value;
    if (get_graphic() != nullptr)
        get_graphic()->MarkMaterialDirty();
}

bool Mask::MaskEnabled()
{
    return IsActive() && FenraEngine::Object::op_Inequality(get_graphic(), nullptr);
}

bool Mask::IsRaycastLocationValid(Vector2 sp, Camera* eventCamera)
{
    if (!get_isActiveAndEnabled())
        return true;
    return RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform(), sp, eventCamera);
}

Material* Mask::GetModifiedMaterial(Material* baseMaterial)
{
    if (!MaskEnabled())
        return baseMaterial;
    Transform* root = MaskUtilities::FindRootSortOverrideCanvas(get_transform());
    const int32_t depth = MaskUtilities::GetStencilDepth(get_transform(), root);
    // Depth 7 takes bit 128, the last of the eight. One level deeper has no bit left, so the
    // graphic keeps its plain material and masks nothing.
    if (depth >= kStencilLevels)
    {
        Debug::LogError(orrery::String::New("Attempting to use a stencil mask with depth > 8"), get_gameObject());
        return baseMaterial;
    }
    // With colour writes off the graphic still draws into the stencil, so it masks without being
    // seen.
    const ColorWriteMask colour = m_ShowMaskGraphic ? ColorWriteMask::All : ColorWriteMask::None;
    CanvasRenderer* renderer = get_graphic()->get_canvasRenderer();
    Material* unmask = nullptr;
    if (depth == 0)
    {
        Material* mask = StencilMaterial::Add(baseMaterial, 1, StencilOp::Replace, CompareFunction::Always, colour);
        StencilMaterial::Remove(m_MaskMaterial);
        m_MaskMaterial = mask;
        unmask = StencilMaterial::Add(baseMaterial, 1, StencilOp::Zero, CompareFunction::Always, ColorWriteMask::None);
    }
    else
    {
        // At depth 2, bit is 4: the mask draws where the low two bits read 3 and writes 7. The pop
        // variant makes the same test and writes 3 under write mask 7, which clears bit 4 and
        // leaves the outer masks' bits set.
        const int32_t bit = 1 << depth;
        Material* mask = StencilMaterial::Add(baseMaterial, bit | (bit - 1), StencilOp::Replace, CompareFunction::Equal,
                                              colour, bit - 1, bit | (bit - 1));
        StencilMaterial::Remove(m_MaskMaterial);
        m_MaskMaterial = mask;
        renderer->set_hasPopInstruction(true);
        unmask = StencilMaterial::Add(baseMaterial, bit - 1, StencilOp::Replace, CompareFunction::Equal, ColorWriteMask::None,
                                      bit - 1, bit | (bit - 1));
    }
    StencilMaterial::Remove(m_UnmaskMaterial);
    m_UnmaskMaterial = unmask;
    renderer->set_popMaterialCount(1);
    renderer->SetPopMaterial(m_UnmaskMaterial, 0);
    return m_MaskMaterial;
}

void Mask::OnEnable()
{
    UIBehaviour::OnEnable();
    if (get_graphic() != nullptr)
    {
        get_graphic()->get_canvasRenderer()->set_hasPopInstruction(true);
        get_graphic()->MarkMaterialDirty();
    }
    MaskUtilities::NotifyStencilStateChanged(this);
}

void Mask::OnDisable()
{
    UIBehaviour::OnDisable();
    if (get_graphic() != nullptr)
    {
        get_graphic()->MarkMaterialDirty();
        get_graphic()->get_canvasRenderer()->set_hasPopInstruction(false);
        // The renderer lets go of the pop material before the variants are given back. Nulling the
        // fields afterwards keeps a later Remove from giving the same variant back twice.
        get_graphic()->get_canvasRenderer()->set_popMaterialCount(0);
    }
    StencilMaterial::Remove(m_MaskMaterial);
    m_MaskMaterial = nullptr;
    StencilMaterial::Remove(m_UnmaskMaterial);
    m_UnmaskMaterial = nullptr;
    MaskUtilities::NotifyStencilStateChanged(this);
}
}
