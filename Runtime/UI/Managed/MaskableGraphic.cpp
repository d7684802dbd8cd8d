/*
 * Clips and hides UI graphics by two separate routes. For stencil masks, a graphic counts the
 * masks above it and draws with a material variant that tests their bits; a notification from
 * above makes that count stale. For rectangle masks, a graphic registers with the nearest usable
 * one, whose PerformClipping intersects its rect with those of the masks around it and hands the
 * result to its targets as a clip rect and a cull decision. Changes of parent or canvas have to
 * refresh both routes.
 */
#include "Runtime/UI/Managed/MaskableGraphic.h"

#include <algorithm>

#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/UI/Managed/Mask.h"
#include "Runtime/UI/Managed/StencilMaterial.h"

namespace FenraEngine::UI
{
namespace
{

orrery::ArrayOf<Vector3>* FourCorners()
{
    return orrery::ArrayOf<Vector3>::New(4);
}

// The area of a root canvas without a rect transform: it culls nothing.
constexpr float kUnbounded = 1e30f;

// Corners 0 and 2 are opposite, so (10, 20) and (110, 70) give position (10, 20) and size 100 by
// 50. A flipped transform can make the size negative; the Overlaps calls pass true to accept such
// inverted rects.
Rect RectFromCorners(orrery::ArrayOf<Vector3>* corners)
{
    return Rect((*corners)[0].x, (*corners)[0].y, (*corners)[2].x - (*corners)[0].x, (*corners)[2].y - (*corners)[0].y);
}

// Compares exactly, with no tolerance: the smallest shift of a mask counts as a change and makes
// PerformClipping update its targets.
bool SameRect(Rect a, Rect b)
{
    return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width && a.m_Height == b.m_Height;
}

// Calls of IClippable on a target of any class implementing it.
const orrery::Method* ClippableMethod(const char* name, int parameters)
{
    return orrery::FindMethodInHierarchy(orrery::ClassOf<IClippable>(), name, parameters);
}

void ClippableSetClipRect(orrery::Object* target, Rect rect, bool valid)
{
    void* arguments[] = {&rect, &valid};
    orrery::InvokeInterfaceMethod(ClippableMethod("SetClipRect", 2), target, arguments);
}

void ClippableCull(orrery::Object* target, Rect rect, bool valid)
{
    void* arguments[] = {&rect, &valid};
    orrery::InvokeInterfaceMethod(ClippableMethod("Cull", 2), target, arguments);
}

RectTransform* ClippableRectTransform(orrery::Object* target)
{
    return static_cast<RectTransform*>(
        orrery::InvokeInterfaceMethod(ClippableMethod("get_rectTransform", 0), target, nullptr));
}

GameObject* ClippableGameObject(orrery::Object* target)
{
    return static_cast<GameObject*>(orrery::InvokeInterfaceMethod(ClippableMethod("get_gameObject", 0), target, nullptr));
}
}

// Maskable graphic -------------------------------------------------------------------

void MaskableGraphic::Construct()
{
    m_ShouldRecalculateStencil = true;
    m_Maskable = true;
    m_OnCullStateChanged = orrery::New<CullStateChangedEvent>();
    m_OnCullStateChanged->Construct();
    m_Corners = FourCorners();
    Graphic::Construct();
}

void MaskableGraphic::set_maskable(bool value)
{
    if (value == m_Maskable)
        return;
    m_Maskable = value;
    m_ShouldRecalculateStencil = true;
    MarkMaterialDirty();
}

Material* MaskableGraphic::GetModifiedMaterial(Material* baseMaterial)
{
    // The depth is counted only here and kept until the flag is raised again, so code that raises
    // it also has to mark the material dirty, or the old variant stays in use.
    if (m_ShouldRecalculateStencil)
    {
        Transform* root = MaskUtilities::FindRootSortOverrideCanvas(get_transform());
        m_StencilValue = m_Maskable ? MaskUtilities::GetStencilDepth(get_transform(), root) : 0;
        m_ShouldRecalculateStencil = false;
    }
    // A mask on this object makes the material itself (it is a material modifier too).
    Mask* ownMask = GetComponent<Mask>();
    if (m_StencilValue > 0 && (!FenraEngine::Object::op_Implicit(ownMask) || !ownMask->IsActive()))
    {
        // Depth 3 gives (1 << 3) - 1 = 7: the graphic draws where the bits of all three masks are
        // set. Keep with write mask 0 leaves the stencil unchanged for whatever draws next. The &
        // 31 keeps the shift count in the range the language defines.
        const int32_t bits = int32_t((1u << (uint32_t(m_StencilValue) & 31u)) - 1u);
        Material* variant = StencilMaterial::Add(baseMaterial, bits, Rendering::StencilOp::Keep, Rendering::CompareFunction::Equal,
                                                 Rendering::ColorWriteMask::All, bits, 0);
        StencilMaterial::Remove(m_MaskMaterial);
        m_MaskMaterial = variant;
        return m_MaskMaterial;
    }
    return baseMaterial;
}

void MaskableGraphic::Cull(Rect clipRect, bool validRect)
{
    // An invalid rect culls the graphic wherever it is; PerformClipping relies on this to hide the
    // targets of a culled mask.
    UpdateCull(!validRect || !clipRect.Overlaps(get_rootCanvasRect(), true));
}

void MaskableGraphic::UpdateCull(bool cull)
{
    CanvasRenderer* renderer = get_canvasRenderer();
    // The renderer's flag is the stored state, so the marker, the event and OnCullingChanged run
    // on changes and not on each clipping pass.
    if (renderer->get_cull() == cull)
        return;
    renderer->set_cull(cull);
    UISystemProfilerApi::AddMarker(orrery::String::New("MaskableGraphic.cullingChanged"), this);
    m_OnCullStateChanged->Invoke(cull);
    OnCullingChanged();
}

void MaskableGraphic::SetClipRect(Rect clipRect, bool validRect)
{
    // Invalid means unclipped here but hidden in Cull. RemoveClippable uses the first meaning to
    // free a graphic that leaves its mask.
    if (validRect)
        get_canvasRenderer()->EnableRectClipping(clipRect);
    else
        get_canvasRenderer()->DisableRectClipping();
}

void MaskableGraphic::RecalculateMasking()
{
    m_ShouldRecalculateStencil = true;
    MarkMaterialDirty();
}

Rect MaskableGraphic::get_rootCanvasRect()
{
    get_rectTransform()->GetWorldCorners(m_Corners);
    if (FenraEngine::Object::op_Implicit(get_canvas()))
    {
        const Matrix4x4 toRoot = get_canvas()->get_rootCanvas()->get_transform()->get_worldToLocalMatrix();
        for (int32_t i = 0; i < 4; ++i)
            (*m_Corners)[i] = toRoot.MultiplyPoint((*m_Corners)[i]);
    }
    return RectFromCorners(m_Corners);
}

void MaskableGraphic::UpdateClipParent()
{
    RectMask2D* newParent = m_Maskable && IsActive() ? MaskUtilities::GetRectMaskForClippable(this) : nullptr;
    // If newParent equals the live old mask it cannot be null, so its IsActive call is reached
    // only with a real object.
    if (FenraEngine::Object::op_Implicit(m_ParentMask) && (!FenraEngine::Object::op_Equality(newParent, m_ParentMask) || !newParent->IsActive()))
    {
        m_ParentMask->RemoveClippable(this);
        // The old mask will no longer update this graphic, so one it had culled would stay hidden
        // without this.
        UpdateCull(false);
    }
    // Runs even when the parent is unchanged: AddUnique keeps a single entry, and the mask is made
    // to send its clip rect again.
    if (FenraEngine::Object::op_Implicit(newParent) && newParent->IsActive())
        newParent->AddClippable(this);
    m_ParentMask = newParent;
}

void MaskableGraphic::OnEnable()
{
    Graphic::OnEnable();
    if (!HasRectTransform())
        return;
    m_ShouldRecalculateStencil = true;
    UpdateClipParent();
    MarkMaterialDirty();
    if (FenraEngine::Object::op_Implicit(GetComponent<Mask>()))
        MaskUtilities::NotifyStencilStateChanged(this);
}

void MaskableGraphic::OnDisable()
{
    Graphic::OnDisable();
    if (!HasRectTransform())
        return;
    m_ShouldRecalculateStencil = true;
    MarkMaterialDirty();
    UpdateClipParent();
    StencilMaterial::Remove(m_MaskMaterial);
    m_MaskMaterial = nullptr;
    // GetStencilDepth skips a mask whose graphic is inactive, so disabling this graphic can lower
    // the depth of everything below the mask by one.
    if (FenraEngine::Object::op_Implicit(GetComponent<Mask>()))
        MaskUtilities::NotifyStencilStateChanged(this);
}

void MaskableGraphic::OnTransformParentChanged()
{
    Graphic::OnTransformParentChanged();
    if (!get_isActiveAndEnabled())
        return;
    m_ShouldRecalculateStencil = true;
    UpdateClipParent();
    MarkMaterialDirty();
}

void MaskableGraphic::OnCanvasHierarchyChanged()
{
    Graphic::OnCanvasHierarchyChanged();
    if (!get_isActiveAndEnabled())
        return;
    m_ShouldRecalculateStencil = true;
    UpdateClipParent();
    MarkMaterialDirty();
}

// Rect conversion ------------------------------------------------------------------

void RectangularVertexClipper::Construct()
{
    m_WorldCorners = FourCorners();
    m_CanvasCorners = FourCorners();
}

Rect RectangularVertexClipper::GetCanvasRect(RectTransform* t, Canvas* c)
{
    if (FenraEngine::Object::op_Equality(c, nullptr))
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    t->GetWorldCorners(m_WorldCorners);
    Transform* canvasTransform = c->get_transform();
    for (int32_t i = 0; i < 4; ++i)
        (*m_CanvasCorners)[i] = canvasTransform->InverseTransformPoint((*m_WorldCorners)[i]);
    return RectFromCorners(m_CanvasCorners);
}

// Rect mask ------------------------------------------------------------------------

void RectMask2D::Construct()
{
    m_VertexClipper = orrery::New<RectangularVertexClipper>();
    m_VertexClipper->Construct();
    m_ClipTargets = orrery::New<Collections::IndexedSet<orrery::Object*>>();
    m_ClipTargets->Construct();
    m_Clippers = orrery::List<RectMask2D*>::New();
    m_Corners = FourCorners();
    UIBehaviour::Construct();
}

RectTransform* RectMask2D::get_rectTransform()
{
    if (m_RectTransform == nullptr)
        m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

Canvas* RectMask2D::get_canvas()
{
    if (FenraEngine::Object::op_Equality(m_Canvas, nullptr))
    {
        auto* canvases = orrery::List<Canvas*>::New();
        get_gameObject()->GetComponentsInParent<Canvas>(false, canvases);
        // The search runs from this object upward, so the last entry is the outermost canvas. A
        // null result is searched for again at the next call.
        m_Canvas = canvases->get_Count() > 0 ? canvases->get_Item(canvases->get_Count() - 1) : nullptr;
    }
    return m_Canvas;
}

Rect RectMask2D::get_canvasRect()
{
    return m_VertexClipper->GetCanvasRect(get_rectTransform(), get_canvas());
}

// Reads m_Canvas directly, so get_canvas must have found a canvas first, as PerformClipping makes
// sure.
Rect RectMask2D::get_rootCanvasRect()
{
    // The visible area the clip rect is tested against: the root canvas's own
    // rect, in its space (the mask's own rect would always overlap its clip rect).
    auto* root = dynamic_cast<RectTransform*>(m_Canvas->get_rootCanvas()->get_transform());
    if (root == nullptr)
        return Rect(-kUnbounded, -kUnbounded, 2.0f * kUnbounded, 2.0f * kUnbounded);
    root->GetWorldCorners(m_Corners);
    for (int32_t i = 0; i < 4; ++i)
        (*m_Corners)[i] = root->InverseTransformPoint((*m_Corners)[i]);
    return RectFromCorners(m_Corners);
}

bool RectMask2D::IsRaycastLocationValid(Vector2 sp, Camera* eventCamera)
{
    if (!get_isActiveAndEnabled())
        return true;
    return RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform(), sp, eventCamera);
}

void RectMask2D::AddClippable(orrery::Object* clippable)
{
    if (clippable == nullptr)
        return;
    // The next PerformClipping rebuilds the chain of masks and sends the clip rect again, since a
    // new target has not received the current rect even if that rect is unchanged.
    m_ShouldRecalculateClipRects = true;
    m_ClipTargets->AddUnique(clippable);
    m_ForceClip = true;
}

void RectMask2D::RemoveClippable(orrery::Object* clippable)
{
    if (clippable == nullptr)
        return;
    m_ShouldRecalculateClipRects = true;
    // Turns the target's rectangle clipping off as it leaves. The cull state is not touched here;
    // UpdateClipParent resets it.
    ClippableSetClipRect(clippable, Rect(0.0f, 0.0f, 0.0f, 0.0f), false);
    m_ClipTargets->Remove(clippable);
    m_ForceClip = true;
}

void RectMask2D::PerformClipping()
{
    if (get_canvas() == nullptr)
        return;
    if (m_ShouldRecalculateClipRects)
    {
        MaskUtilities::GetRectMasksForClip(this, m_Clippers);
        m_ShouldRecalculateClipRects = false;
    }
    bool validRect = true;
    const Rect clipRect = Clipping::FindCullAndClipWorldRect(m_Clippers, &validRect);
    const RenderMode mode = m_Canvas->get_rootCanvas()->get_renderMode();
    // Only screen space canvases are tested against the root canvas's rect. In world space the
    // mask counts as not culled, and its targets are judged by the clip rect alone.
    const bool maskIsCulled = (mode == RenderMode::ScreenSpaceOverlay || mode == RenderMode::ScreenSpaceCamera) &&
                              !clipRect.Overlaps(get_rootCanvasRect(), true);
    const bool changed = !SameRect(clipRect, m_LastClipRectCanvasSpace);
    for (int32_t i = 0; i < m_ClipTargets->get_Count(); ++i)
    {
        orrery::Object* target = m_ClipTargets->get_Item(i);
        if (changed || m_ForceClip)
            ClippableSetClipRect(target, clipRect, validRect);
        auto* maskable = dynamic_cast<MaskableGraphic*>(target);
        // A MaskableGraphic that has not moved under an unchanged clip rect keeps its cull state.
        // Other IClippable targets have no such shortcut and get Cull on each pass.
        if (maskable != nullptr && !maskable->get_canvasRenderer()->get_hasMoved() && !changed)
            continue;
        if (maskIsCulled)
            ClippableCull(target, Rect(0.0f, 0.0f, 0.0f, 0.0f), false);
        else
            ClippableCull(target, clipRect, validRect);
    }
    m_LastClipRectCanvasSpace = clipRect;
    m_ForceClip = false;
}

void RectMask2D::OnEnable()
{
    UIBehaviour::OnEnable();
    m_ShouldRecalculateClipRects = true;
    ClipperRegistry::Register(this);
    MaskUtilities::Notify2DMaskStateChanged(this);
}

void RectMask2D::OnDisable()
{
    UIBehaviour::OnDisable();
    // The targets are dropped without a SetClipRect call; the notification at the end sends
    // RecalculateClipping to the clippables below, after this mask has left the registry.
    m_ClipTargets->Clear();
    m_Clippers->Clear();
    ClipperRegistry::Unregister(this);
    MaskUtilities::Notify2DMaskStateChanged(this);
}

void RectMask2D::OnCanvasHierarchyChanged()
{
    // The next get_canvas searches the changed hierarchy instead of returning the old canvas.
    // Canvases that override sorting also limit the chain of masks, so that goes stale too.
    m_Canvas = nullptr;
    UIBehaviour::OnCanvasHierarchyChanged();
    m_ShouldRecalculateClipRects = true;
}

// Clipping of a chain of masks -----------------------------------------------------

Rect Clipping::FindCullAndClipWorldRect(orrery::List<RectMask2D*>* rectMaskParents, bool* validRect)
{
    if (rectMaskParents->get_Count() == 0)
    {
        *validRect = false;
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    }
    // Starting from the first rect makes the first round a no-op. Masks spanning x 0 to 100 and 60
    // to 160 leave 60 to 100, a width of 40; a third from 120 to 200 leaves nothing, and the
    // result is the zero rect with validRect false.
    Rect current = rectMaskParents->get_Item(0)->get_canvasRect();
    for (int32_t i = 0; i < rectMaskParents->get_Count(); ++i)
        current = RectIntersect(current, rectMaskParents->get_Item(i)->get_canvasRect());
    if (current.m_Width <= 0.0f || current.m_Height <= 0.0f)
    {
        *validRect = false;
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    }
    *validRect = true;
    return Rect(current.m_XMin, current.m_YMin, current.m_Width, current.m_Height);
}

// Mask utilities -------------------------------------------------------------------

namespace
{
// Every live component below the mask (its own object included) of the
// interface, not on the mask's own object, gets the call.
void NotifyBelow(Component* mask, orrery::Class* interfaceClass, const char* method)
{
    auto* components = orrery::List<Component*>::New();
    mask->GetComponentsInChildren<Component>(false, components);
    for (int32_t i = 0; i < components->get_Count(); ++i)
    {
        Component* component = components->get_Item(i);
        if (!FenraEngine::Object::op_Implicit(component) || component->get_gameObject() == mask->get_gameObject() ||
            !orrery::ClassDerivesFrom(component->GetClass(), interfaceClass, true))
            continue;
        orrery::InvokeInterfaceMethod(orrery::FindMethodInHierarchy(interfaceClass, method, 0), component, nullptr);
    }
}
}

void MaskUtilities::Notify2DMaskStateChanged(Component* mask)
{
    NotifyBelow(mask, orrery::ClassOf<IClippable>(), "RecalculateClipping");
}

void MaskUtilities::NotifyStencilStateChanged(Component* mask)
{
    NotifyBelow(mask, orrery::ClassOf<IMaskable>(), "RecalculateMasking");
}

// Starts at the parent, so a mask does not count itself: an outermost mask gets 0 and writes bit
// 1, while its children get 1 and test that bit. Several masks on one object count once. stopAfter
// is itself counted before the walk ends; if it is null, the walk goes on to the top.
int32_t MaskUtilities::GetStencilDepth(Transform* transform, Transform* stopAfter)
{
    int32_t depth = 0;
    if (transform == stopAfter)
        return 0;
    auto* masks = orrery::List<Mask*>::New();
    for (Transform* t = transform->get_parent(); FenraEngine::Object::op_Implicit(t); t = t->get_parent())
    {
        t->GetComponents<Mask>(masks);
        for (int32_t i = 0; i < masks->get_Count(); ++i)
        {
            Mask* mask = masks->get_Item(i);
            if (FenraEngine::Object::op_Implicit(mask) && mask->MaskEnabled() && mask->get_graphic()->IsActive())
            {
                ++depth;
                break;
            }
        }
        if (t == stopAfter)
            break;
    }
    return depth;
}

// Gives the nearest canvas that overrides sorting or, if none does, the outermost one. Null means
// there is no canvas at all.
Transform* MaskUtilities::FindRootSortOverrideCanvas(Transform* t)
{
    auto* canvases = orrery::List<Canvas*>::New();
    t->GetComponentsInParent<Canvas>(false, canvases);
    Canvas* found = nullptr;
    for (int32_t i = 0; i < canvases->get_Count(); ++i)
    {
        found = canvases->get_Item(i);
        if (found->get_overrideSorting())
            break;
    }
    return found != nullptr ? found->get_transform() : nullptr;
}

bool MaskUtilities::IsDescendantOrSelf(Transform* father, Transform* child)
{
    if (father == nullptr || child == nullptr)
        return false;
    if (father == child)
        return true;
    for (Transform* t = child->get_parent(); t != nullptr; t = t->get_parent())
        if (t == father)
            return true;
    return false;
}

RectMask2D* MaskUtilities::GetRectMaskForClippable(orrery::Object* clippable)
{
    RectTransform* rect = ClippableRectTransform(clippable);
    // An element on a plain transform has no rectangle for a mask to clip.
    if (rect == nullptr)
        return nullptr;
    GameObject* own = ClippableGameObject(clippable);
    auto* masks = orrery::List<RectMask2D*>::New();
    rect->GetComponentsInParent<RectMask2D>(false, masks);
    for (int32_t i = 0; i < masks->get_Count(); ++i)
    {
        RectMask2D* mask = masks->get_Item(i);
        // A rectangle mask does not clip a graphic on its own object, and a disabled one is passed
        // over for the next one up.
        if (mask->get_gameObject() == own || !mask->get_isActiveAndEnabled())
            continue;
        auto* canvases = orrery::List<Canvas*>::New();
        rect->GetComponentsInParent<Canvas>(false, canvases);
        for (int32_t j = canvases->get_Count() - 1; j >= 0; --j)
        {
            Canvas* canvas = canvases->get_Item(j);
            // The canvases and the mask all sit on the element or above it, so a canvas that does
            // not contain the mask lies below it. If that canvas overrides sorting, it cuts the
            // element off from this mask and from those farther up, so the search ends.
            if (!IsDescendantOrSelf(canvas->get_transform(), mask->get_transform()) && canvas->get_overrideSorting())
                return nullptr;
        }
        return mask;
    }
    return nullptr;
}

void MaskUtilities::GetRectMasksForClip(RectMask2D* clipper, orrery::List<RectMask2D*>* masks)
{
    masks->Clear();
    auto* found = orrery::List<RectMask2D*>::New();
    clipper->get_transform()->GetComponentsInParent<RectMask2D>(false, found);
    if (found->get_Count() == 0)
        return;
    auto* canvases = orrery::List<Canvas*>::New();
    clipper->get_transform()->GetComponentsInParent<Canvas>(false, canvases);
    // Goes from the outermost mask inward. The clipper is itself among the candidates, so its own
    // rect takes part in the intersection.
    for (int32_t i = found->get_Count() - 1; i >= 0; --i)
    {
        RectMask2D* mask = found->get_Item(i);
        if (!mask->IsActive())
            continue;
        bool shouldAdd = true;
        for (int32_t j = canvases->get_Count() - 1; j >= 0; --j)
        {
            Canvas* canvas = canvases->get_Item(j);
            if (!IsDescendantOrSelf(canvas->get_transform(), mask->get_transform()) && canvas->get_overrideSorting())
            {
                // This leaves out one mask only; masks below the overriding canvas are still
                // tested and can be added.
                shouldAdd = false;
                break;
            }
        }
        if (shouldAdd)
            masks->Add(mask);
    }
}
}
