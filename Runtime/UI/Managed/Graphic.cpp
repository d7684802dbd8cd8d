/*
 * Turns a UI component's color, texture and rectangle into the mesh and material its canvas
 * renderer draws. Changes raise a dirty flag and queue the graphic with CanvasUpdateRegistry;
 * Rebuild does the flagged work at the PreRender step. The enable, disable and hierarchy methods
 * keep m_Canvas and GraphicRegistry in step, so graphics can be listed by canvas. The worker mesh
 * and vertex helper are statics shared by all graphics, so one graphic must finish with them
 * before the next is built.
 */
#include "Runtime/UI/Managed/Graphic.h"

#include <array>

#include "Platform/Orrery/ClassLibrary/Reflection.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/DelegateField.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Runtime/Export/UI/CanvasGroup.h"
#include "Runtime/UI/Managed/ManagedStatics.h"

namespace FenraEngine::UI
{
namespace
{
using FenraEngine::Object;


bool Implements(orrery::Object* component, orrery::Class* interfaceClass)
{
    return component != nullptr && orrery::ClassDerivesFrom(component->GetClass(), interfaceClass, true);
}

// Calls an interface method by name and converts its result: a bool comes back boxed, an object as
// itself. Arguments must already be pointers, so a value type goes in by address and an object as
// its own pointer, as Raycast does with the point and the camera.
template<class R, class... A>
R CallInterface(orrery::Class* interfaceClass, const char* name, orrery::Object* target, A... arguments)
{
    // The extra null keeps the array from having zero length when there are no arguments.
    void* values[] = {arguments..., nullptr};
    orrery::Object* result =
        orrery::InvokeInterfaceMethod(orrery::FindMethodInHierarchy(interfaceClass, name, sizeof...(A)), target, values);
    if constexpr (std::is_same_v<R, bool>)
        return orrery::Unbox<bool>(result);
    else if constexpr (!std::is_void_v<R>)
        return static_cast<R>(result);
}
}

void Graphic::Construct()
{
    m_Color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    m_RaycastTarget = true;
    m_ColorTweenRunner = orrery::New<CoroutineTween::TweenRunner<CoroutineTween::ColorTween>>();
    m_ColorTweenRunner->Construct();
    // The runner is tied to this graphic here, before CrossFadeColor can start or stop a tween on
    // it.
    m_ColorTweenRunner->Init(this);
    // Selects DoLegacyMeshGeneration unless something clears the flag later.
    useLegacyMeshGeneration = true;
    UIBehaviour::Construct();
}

void Graphic::set_color(Color value)
{
    // An exact comparison of all four channels, so setting the same color again queues no rebuild.
    if (value.r == m_Color.r && value.g == m_Color.g && value.b == m_Color.b && value.a == m_Color.a)
        return;
    m_Color = value;
    MarkVerticesDirty();
}

RectTransform* Graphic::get_rectTransform()
{
    if (m_RectTransform == nullptr)
        m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

CanvasRenderer* Graphic::get_canvasRenderer()
{
    if (m_CanvasRenderer == nullptr)
        m_CanvasRenderer = GetComponent<CanvasRenderer>();
    return m_CanvasRenderer;
}

Canvas* Graphic::get_canvas()
{
    // Only a found canvas is cached; while there is none, each call searches again.
    if (Object::op_Equality(m_Canvas, nullptr))
        FindOwningCanvas();
    return m_Canvas;
}

void Graphic::FindOwningCanvas()
{
    auto* canvases = orrery::List<Canvas*>::New();
    get_gameObject()->GetComponentsInParent<Canvas>(false, canvases);
    if (canvases->get_Count() == 0)
    {
        m_Canvas = nullptr;
        return;
    }
    // The first canvas in list order that is active and enabled wins, so a disabled one is passed
    // over for a later one.
    for (int32_t i = 0; i < canvases->get_Count(); ++i)
        if (canvases->get_Item(i)->get_isActiveAndEnabled())
        {
            m_Canvas = canvases->get_Item(i);
            return;
        }
}

Material* Graphic::get_defaultGraphicMaterial()
{
    // A reference to the static, so the assignment below stores the material for every graphic.
    Material*& material = StaticsOf<Graphic>().s_DefaultUI;
    if (Object::op_Equality(material, nullptr))
        material = Canvas::GetDefaultCanvasMaterial();
    return material;
}

Material* Graphic::get_material()
{
    // Falls back to the default without storing it in m_Material, so the graphic still counts as
    // having no material of its own.
    return Object::op_Implicit(m_Material) ? m_Material : get_defaultMaterial();
}

void Graphic::set_material(Material* value)
{
    if (Object::op_Equality(m_Material, value))
        return;
    m_Material = value;
    MarkMaterialDirty();
}

Material* Graphic::get_materialForRendering()
{
    auto* components = orrery::List<Component*>::New();
    GetComponents<Component>(components);
    // Modifiers form a chain in component order, each receiving the result of the one before: with
    // A ahead of B the renderer gets B(A(material)). The graphic's own material is never replaced.
    Material* current = get_material();
    for (int32_t i = 0; i < components->get_Count(); ++i)
        if (Implements(components->get_Item(i), orrery::ClassOf<IMaterialModifier>()))
            current = CallInterface<Material*>(orrery::ClassOf<IMaterialModifier>(), "GetModifiedMaterial",
                                               components->get_Item(i), static_cast<void*>(current));
    return current;
}

Texture* Graphic::get_mainTexture()
{
    Texture*& white = StaticsOf<Graphic>().s_WhiteTexture;
    if (white == nullptr)
        white = Texture2D::get_whiteTexture();
    return white;
}

Mesh* Graphic::get_workerMesh()
{
    // Every graphic fills this same mesh, so its contents last only until the next graphic
    // generates geometry.
    Mesh*& mesh = StaticsOf<Graphic>().s_Mesh;
    if (Object::op_Equality(mesh, nullptr))
    {
        mesh = orrery::New<Mesh>();
        mesh->Construct();
        mesh->set_name(orrery::String::New("Shared UI Mesh"));
        mesh->set_hideFlags(HideFlags::HideAndDontSave);
    }
    return mesh;
}

// The helper may still hold the vertices of the last graphic. OnPopulateMesh therefore starts with
// Clear, and a replacement for it must do the same.
VertexHelper* Graphic::SharedVertexHelper()
{
    VertexHelper*& helper = StaticsOf<Graphic>().s_VertexHelper;
    if (helper == nullptr)
    {
        helper = orrery::New<VertexHelper>();
        helper->Construct();
    }
    return helper;
}

void Graphic::SetAllDirty()
{
    MarkLayoutDirty();
    MarkVerticesDirty();
    MarkMaterialDirty();
}

void Graphic::MarkLayoutDirty()
{
    if (!IsActive())
        return;
    // Layout has no dirty flag here; the request goes straight to LayoutRebuilder.
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    if (m_OnDirtyLayoutCallback != nullptr)
        m_OnDirtyLayoutCallback->Invoke();
}

void Graphic::MarkVerticesDirty()
{
    // A change made while inactive leaves no flag and no queue entry. OnEnable makes up for it by
    // marking everything dirty.
    if (!IsActive())
        return;
    m_VertsDirty = true;
    // Queuing alone does nothing: Rebuild works by the flags, so the flag has to be up by the time
    // it runs.
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
    if (m_OnDirtyVertsCallback != nullptr)
        m_OnDirtyVertsCallback->Invoke();
}

void Graphic::MarkMaterialDirty()
{
    if (!IsActive())
        return;
    // Has a flag apart from the vertices, so a new material does not regenerate the mesh.
    m_MaterialDirty = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
    if (m_OnDirtyMaterialCallback != nullptr)
        m_OnDirtyMaterialCallback->Invoke();
}

void Graphic::RegisterDirtyLayoutCallback(DirtyCallback* action)
{
    AddToDelegateField(m_OnDirtyLayoutCallback, action);
}

void Graphic::UnregisterDirtyLayoutCallback(DirtyCallback* action)
{
    RemoveFromDelegateField(m_OnDirtyLayoutCallback, action);
}

void Graphic::RegisterDirtyVerticesCallback(DirtyCallback* action)
{
    AddToDelegateField(m_OnDirtyVertsCallback, action);
}

void Graphic::UnregisterDirtyVerticesCallback(DirtyCallback* action)
{
    RemoveFromDelegateField(m_OnDirtyVertsCallback, action);
}

void Graphic::RegisterDirtyMaterialCallback(DirtyCallback* action)
{
    AddToDelegateField(m_OnDirtyMaterialCallback, action);
}

void Graphic::UnregisterDirtyMaterialCallback(DirtyCallback* action)
{
    RemoveFromDelegateField(m_OnDirtyMaterialCallback, action);
}

void Graphic::OnRectTransformDimensionsChange()
{
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    MarkVerticesDirty();
    // A layout pass resizes rects itself, and marking layout again from inside it would request
    // another pass for its own result. The vertices still need the new size, so they are marked
    // either way.
    if (!CanvasUpdateRegistry::IsRebuildingLayout())
        MarkLayoutDirty();
}

void Graphic::OnCullingChanged()
{
    CanvasRenderer* renderer = get_canvasRenderer();
    // The counterpart of the cull test in Rebuild: a culled graphic is skipped there with its
    // flags still up, so it must be queued again once it becomes visible.
    if (renderer != nullptr && !renderer->get_cull() && (m_VertsDirty || m_MaterialDirty))
        CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
}

void Graphic::Rebuild(CanvasUpdate update)
{
    // A graphic without a rect transform or a canvas renderer has nothing to rebuild into.
    CanvasRenderer* renderer = get_canvasRenderer();
    // Returning here leaves both flags as they are, so the pending work is put off and not lost.
    if (!HasRectTransform() || renderer == nullptr || renderer->get_cull() || update != CanvasUpdate::PreRender)
        return;
    if (m_VertsDirty)
    {
        UpdateGeometry();
        // Lowered after the work, so if UpdateGeometry raises, the vertices still count as dirty.
        m_VertsDirty = false;
    }
    if (m_MaterialDirty)
    {
        UpdateMaterial();
        m_MaterialDirty = false;
    }
}

void Graphic::UpdateMaterial()
{
    if (!IsActive())
        return;
    get_canvasRenderer()->set_materialCount(1);
    // Sends the material after all modifiers, not m_Material, to the single slot set up above.
    get_canvasRenderer()->SetMaterial(get_materialForRendering(), 0);
    get_canvasRenderer()->SetTexture(get_mainTexture());
}

void Graphic::UpdateGeometry()
{
    if (useLegacyMeshGeneration)
        DoLegacyMeshGeneration();
    else
        DoMeshGeneration();
}

void Graphic::DoMeshGeneration()
{
    VertexHelper* helper = SharedVertexHelper();
    RectTransform* rect = get_rectTransform();
    // A zero size still populates, but a negative one does not: with a width of -5 the helper is
    // cleared, the modifiers run on an empty helper, and the renderer gets a mesh built from it in
    // place of the old shape.
    if (Object::op_Implicit(rect) && rect->get_rect().m_Width >= 0.0f && rect->get_rect().m_Height >= 0.0f)
        OnPopulateMesh(helper);
    else
        helper->Clear();
    auto* components = orrery::List<Component*>::New();
    GetComponents<Component>(components);
    // Modifiers run after the graphic's own vertices are in the helper and before FillMesh, so
    // they can add, move or remove vertices.
    for (int32_t i = 0; i < components->get_Count(); ++i)
        if (Implements(components->get_Item(i), orrery::ClassOf<IMeshModifier>()))
            orrery::InvokeInterfaceMethod(
                orrery::FindMethodOf<void(VertexHelper*)>(orrery::ClassOf<IMeshModifier>(), "ModifyMesh"),
                components->get_Item(i), std::array<void*, 1>{helper}.data());
    helper->FillMesh(get_workerMesh());
    get_canvasRenderer()->SetMesh(get_workerMesh());
}

void Graphic::DoLegacyMeshGeneration()
{
    Mesh* mesh = get_workerMesh();
    RectTransform* rect = get_rectTransform();
    if (Object::op_Implicit(rect) && rect->get_rect().m_Width >= 0.0f && rect->get_rect().m_Height >= 0.0f)
    {
        VertexHelper* helper = SharedVertexHelper();
        OnPopulateMesh(helper);
        // Unlike DoMeshGeneration, this fills the mesh before the modifiers run, so they edit the
        // finished mesh and no longer the helper.
        helper->FillMesh(mesh);
    }
    else
        mesh->Clear();
    auto* components = orrery::List<Component*>::New();
    GetComponents<Component>(components);
    for (int32_t i = 0; i < components->get_Count(); ++i)
        if (Implements(components->get_Item(i), orrery::ClassOf<IMeshModifier>()))
            orrery::InvokeInterfaceMethod(orrery::FindMethodOf<void(Mesh*)>(orrery::ClassOf<IMeshModifier>(), "ModifyMesh"),
                                          components->get_Item(i), std::array<void*, 1>{mesh}.data());
    get_canvasRenderer()->SetMesh(mesh);
}

void Graphic::OnPopulateMesh(VertexHelper* vh)
{
    const Rect r = GetPixelAdjustedRect();
    // Opposite corners of the quad. A rect at (-50, -10) that is 100 wide and 20 high gives x from
    // -50 to 50 and y from -10 to 10.
    const float x0 = r.m_XMin, y0 = r.m_YMin, x1 = r.m_XMin + r.m_Width, y1 = r.m_YMin + r.m_Height;
    const Color32 color(get_color());
    vh->Clear();
    // The corners go in the order bottom left, top left, top right, bottom right, with texture
    // coordinates from 0 to 1 to match. The triangle indices below depend on this order.
    vh->AddVert(Vector3(x0, y0, 0.0f), color, Vector2(0.0f, 0.0f));
    vh->AddVert(Vector3(x0, y1, 0.0f), color, Vector2(0.0f, 1.0f));
    vh->AddVert(Vector3(x1, y1, 0.0f), color, Vector2(1.0f, 1.0f));
    vh->AddVert(Vector3(x1, y0, 0.0f), color, Vector2(1.0f, 0.0f));
    vh->AddTriangle(0, 1, 2);
    // Shares the diagonal from corner 2 to corner 0 with the first triangle and runs the same way
    // round, so both halves face the same side.
    vh->AddTriangle(2, 3, 0);
}

Rect Graphic::GetPixelAdjustedRect()
{
    Canvas* owner = get_canvas();
    // Snapping applies only to a pixel-perfect canvas that is not in world space and has a nonzero
    // scale. Otherwise the plain rect is returned.
    if (!Object::op_Implicit(owner) || owner->get_renderMode() == RenderMode::WorldSpace || owner->get_scaleFactor() == 0.0f ||
        !owner->get_pixelPerfect())
        return get_rectTransform()->get_rect();
    return RectTransformUtility::PixelAdjustRect(get_rectTransform(), owner);
}

Vector2 Graphic::PixelAdjustPoint(Vector2 point)
{
    Canvas* owner = get_canvas();
    // The same conditions as in GetPixelAdjustedRect, so points and rects are either both adjusted
    // or both left alone.
    if (!Object::op_Implicit(owner) || owner->get_renderMode() == RenderMode::WorldSpace || owner->get_scaleFactor() == 0.0f ||
        !owner->get_pixelPerfect())
        return point;
    return RectTransformUtility::PixelAdjustPoint(point, get_transform(), owner);
}

// Decides whether a hit at this point counts by asking the raycast filters on this object and its
// ancestors; the first refusal ends the search. The rectangle itself is not tested here.
bool Graphic::Raycast(Vector2 sp, Camera* eventCamera)
{
    if (!get_isActiveAndEnabled())
        return false;
    auto* components = orrery::List<Component*>::New();
    bool ignoreParentGroups = false;
    bool continueTraversal = true;
    for (Transform* t = get_transform(); t != nullptr; t = continueTraversal ? t->get_parent() : nullptr)
    {
        t->GetComponents<Component>(components);
        for (int32_t i = 0; i < components->get_Count(); ++i)
        {
            Component* component = components->get_Item(i);
            // A canvas that overrides sorting ends the climb, but only after this object's
            // remaining components have been asked.
            if (component->GetClass() == orrery::ClassOf<Canvas>() && Object::op_Implicit(component))
                continueTraversal = continueTraversal && !static_cast<Canvas*>(component)->get_overrideSorting();
            if (!Implements(component, orrery::ClassOf<ICanvasRaycastFilter>()))
                continue;
            if (component->GetClass() == orrery::ClassOf<CanvasGroup>() && Object::op_Implicit(component))
            {
                // Once a group asks to ignore its parents, later groups are skipped while filters
                // of other kinds are still asked. The group that sets the flag is itself asked:
                // with groups A, B and C going upward and the flag on B, A and B are consulted and
                // C is not.
                if (ignoreParentGroups)
                    continue;
                ignoreParentGroups = static_cast<CanvasGroup*>(component)->get_ignoreParentGroups();
            }
            if (!CallInterface<bool>(orrery::ClassOf<ICanvasRaycastFilter>(), "IsRaycastLocationValid", component,
                                     static_cast<void*>(&sp), static_cast<void*>(eventCamera)))
                return false;
        }
    }
    return true;
}

void Graphic::CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB)
{
    // The fade changes the renderer's color, not m_Color, so it marks no vertices dirty and
    // get_color keeps returning the set color.
    CanvasRenderer* renderer = get_canvasRenderer();
    if (!Object::op_Implicit(renderer) || (!useRGB && !useAlpha))
        return;
    const Color current = renderer->GetColor();
    if (current.r == targetColor.r && current.g == targetColor.g && current.b == targetColor.b &&
        current.a == targetColor.a)
    {
        // An earlier fade may still be running and would carry the color away from the target it
        // matches now.
        m_ColorTweenRunner->StopTween();
        return;
    }
    using CoroutineTween::ColorTweenMode;
    CoroutineTween::ColorTween tween{};
    tween.m_Duration = duration;
    tween.m_StartColor = current;
    tween.m_TargetColor = targetColor;
    // SetColor is found by name and parameter type, then bound to this renderer, so each tween
    // step writes straight to it.
    const orrery::Method* setColor = orrery::FindMethodWithFlags(orrery::ClassOf<CanvasRenderer>(), "SetColor",
                                                                 orrery::kBindingInstance | orrery::kBindingPublic,
                                                                 std::array<orrery::Class*, 1>{orrery::ClassOf<Color>()});
    using Setter = Events::FenraAction<Color>;
    tween.AddOnChangedCallback(
        static_cast<Setter*>(orrery::CreateDelegate(orrery::ClassOf<Setter>(), renderer, setColor)));
    tween.m_IgnoreTimeScale = ignoreTimeScale;
    // With useRGB alone the mode is RGB, with useAlpha alone Alpha. Neither was ruled out at the
    // top, so the last branch does mean alpha.
    tween.m_TweenMode = useRGB && useAlpha ? ColorTweenMode::All : (useRGB ? ColorTweenMode::RGB : ColorTweenMode::Alpha);
    m_ColorTweenRunner->StartTween(tween);
}

void Graphic::OnEnable()
{
    UIBehaviour::OnEnable();
    if (!HasRectTransform())
    {
        Debug::LogError(orrery::String::New(("The graphic on \"" + get_gameObject()->get_name()->ToUtf8() +
                                            "\" has no RectTransform: it is left out of its canvas")
                                                .c_str()));
        return;
    }
    // The canvas is looked up afresh, as it may have changed while the graphic was disabled.
    // Registration comes after, since it needs the canvas as its key.
    FindOwningCanvas();
    GraphicRegistry::RegisterGraphicForCanvas(get_canvas(), this);
    // The result is dropped; the call is made to have the texture ready before the first rebuild.
    get_mainTexture();
    SetAllDirty();
}

void Graphic::OnDisable()
{
    // Matches the early return in OnEnable: a graphic without a rect transform was not registered
    // there, so only the base class has work to do.
    if (!HasRectTransform())
    {
        UIBehaviour::OnDisable();
        return;
    }
    GraphicRegistry::UnregisterGraphicForCanvas(get_canvas(), this);
    // Takes the graphic out of the pending rebuilds, so a change queued earlier is not carried out
    // on a disabled graphic.
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    if (Object::op_Implicit(get_canvasRenderer()))
        get_canvasRenderer()->Clear();
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    UIBehaviour::OnDisable();
}

void Graphic::OnBeforeTransformParentChanged()
{
    // Runs while m_Canvas still names the old canvas, which is the key the graphic is registered
    // under. OnTransformParentChanged then does the other half under the new parent.
    GraphicRegistry::UnregisterGraphicForCanvas(get_canvas(), this);
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void Graphic::OnTransformParentChanged()
{
    // Dropped even when inactive, so a later get_canvas searches from the new parent instead of
    // returning the old canvas.
    m_Canvas = nullptr;
    if (!IsActive())
        return;
    FindOwningCanvas();
    GraphicRegistry::RegisterGraphicForCanvas(get_canvas(), this);
    SetAllDirty();
}

void Graphic::OnCanvasHierarchyChanged()
{
    // Kept because the search below overwrites m_Canvas, and the registry entry can only be
    // removed under the old canvas.
    Canvas* previous = m_Canvas;
    m_Canvas = nullptr;
    if (!IsActive())
        return;
    FindOwningCanvas();
    // With the same canvas as before, the existing registration still stands and nothing moves.
    if (Object::op_Equality(previous, m_Canvas))
        return;
    GraphicRegistry::UnregisterGraphicForCanvas(previous, this);
    if (IsActive())
        GraphicRegistry::RegisterGraphicForCanvas(get_canvas(), this);
}

// Graphic registry -----------------------------------------------------------------

void GraphicRegistry::Construct()
{
    m_Graphics = orrery::Dictionary<Canvas*, GraphicSet*>::New();
}

GraphicRegistry* GraphicRegistry::get_instance()
{
    GraphicRegistry*& instance = StaticsOf<GraphicRegistry>().s_Instance;
    if (instance == nullptr)
    {
        instance = orrery::New<GraphicRegistry>();
        instance->Construct();
    }
    return instance;
}

void GraphicRegistry::RegisterGraphicForCanvas(Canvas* c, Graphic* graphic)
{
    // A graphic outside any canvas is simply not listed, so callers may pass the result of
    // get_canvas without testing it.
    if (FenraEngine::Object::op_Equality(c, nullptr))
        return;
    GraphicSet* graphics = nullptr;
    if (get_instance()->m_Graphics->TryGetValue(c, &graphics))
    {
        // OnEnable and the hierarchy methods can register the same graphic again; AddUnique keeps
        // it to one entry.
        graphics->AddUnique(graphic);
        return;
    }
    graphics = orrery::New<GraphicSet>();
    graphics->Construct();
    graphics->AddUnique(graphic);
    get_instance()->m_Graphics->Add(c, graphics);
}

void GraphicRegistry::UnregisterGraphicForCanvas(Canvas* c, Graphic* graphic)
{
    GraphicSet* graphics = nullptr;
    if (FenraEngine::Object::op_Equality(c, nullptr) || !get_instance()->m_Graphics->TryGetValue(c, &graphics))
        return;
    graphics->Remove(graphic);
    // A canvas is dropped with its last graphic, so the dictionary does not go on holding canvases
    // that have none.
    if (graphics->get_Count() == 0)
        get_instance()->m_Graphics->Remove(c);
}

// Returns the registry's own set and not a copy, so it changes as graphics come and go.
GraphicRegistry::GraphicSet* GraphicRegistry::GetGraphicsForCanvas(Canvas* canvas)
{
    GraphicSet* graphics = nullptr;
    if (get_instance()->m_Graphics->TryGetValue(canvas, &graphics))
        return graphics;
    // One empty set is shared by all canvases without graphics, so a caller must not add to it:
    // the entry would show up for every such canvas.
    GraphicSet*& empty = StaticsOf<GraphicRegistry>().s_EmptyList;
    if (empty == nullptr)
    {
        empty = orrery::New<GraphicSet>();
        empty->Construct();
    }
    return empty;
}
}
