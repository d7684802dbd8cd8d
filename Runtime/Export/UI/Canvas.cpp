/*
 * Forwards canvas, canvas renderer and UI profiler calls to native engine functions, each bound by
 * its managed signature string, and adds the logic that sits above them. Booleans cross that
 * boundary as int32_t and small structs by address. The pre-render event is held in the Canvas
 * class statics and raised from here without a native call. Screen points are turned into a ray,
 * then into a point on a rect's plane, then into local coordinates, each step building on the one
 * before. Mirroring and axis swapping rewrite a rect transform through its properties and can
 * descend into its children.
 */
#include "Runtime/Export/UI/Canvas.h"

#include <algorithm>

#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/DelegateField.h"
#include "Runtime/Export/Core/RectTransform.h"

namespace FenraEngine
{
using orrery::InternalCall;

namespace
{
// Asks the runtime for the block on each use instead of keeping a pointer. Returning a reference
// lets the event methods change the delegate field in place.
Canvas::Statics& CanvasStatics()
{
    return *static_cast<Canvas::Statics*>(orrery_api_class_static_data(orrery::ClassOf<Canvas>()));
}
}

// Canvas ---------------------------------------------------------------------------

RenderMode Canvas::get_renderMode()
{
    // The pattern used by the bindings in this file: a local static built on the first call and
    // reused afterwards. The template argument gives the C++ shape and the string names the
    // managed signature. The compiler cannot compare the two, so they have to be changed together.
    // The integer returned here is cast to RenderMode without a range check.
    static InternalCall<int32_t(Canvas*)> s_Call("FenraEngine.Canvas::get_renderMode()");
    return RenderMode(s_Call(this));
}

bool Canvas::get_isRootCanvas()
{
    static InternalCall<int32_t(Canvas*)> s_Call("FenraEngine.Canvas::get_isRootCanvas()");
    // Native booleans are declared as int32_t, and any nonzero value counts as true.
    return s_Call(this) != 0;
}

Camera* Canvas::get_worldCamera()
{
    static InternalCall<Camera*(Canvas*)> s_Call("FenraEngine.Canvas::get_worldCamera()");
    return s_Call(this);
}

float Canvas::get_scaleFactor()
{
    static InternalCall<float(Canvas*)> s_Call("FenraEngine.Canvas::get_scaleFactor()");
    return s_Call(this);
}

void Canvas::set_scaleFactor(float value)
{
    // Parameters are spelled with their managed type names, so float appears as System.Single. The
    // instance itself is passed as the first argument but is not named in the string.
    static InternalCall<void(Canvas*, float)> s_Call("FenraEngine.Canvas::set_scaleFactor(System.Single)");
    s_Call(this, value);
}

float Canvas::get_referencePixelsPerUnit()
{
    static InternalCall<float(Canvas*)> s_Call("FenraEngine.Canvas::get_referencePixelsPerUnit()");
    return s_Call(this);
}

void Canvas::set_referencePixelsPerUnit(float value)
{
    static InternalCall<void(Canvas*, float)> s_Call(
        "FenraEngine.Canvas::set_referencePixelsPerUnit(System.Single)");
    s_Call(this, value);
}

bool Canvas::get_pixelPerfect()
{
    static InternalCall<int32_t(Canvas*)> s_Call("FenraEngine.Canvas::get_pixelPerfect()");
    return s_Call(this) != 0;
}

int32_t Canvas::get_renderOrder()
{
    static InternalCall<int32_t(Canvas*)> s_Call("FenraEngine.Canvas::get_renderOrder()");
    return s_Call(this);
}

bool Canvas::get_overrideSorting()
{
    static InternalCall<int32_t(Canvas*)> s_Call("FenraEngine.Canvas::get_overrideSorting()");
    return s_Call(this) != 0;
}

void Canvas::set_overrideSorting(bool value)
{
    static InternalCall<void(Canvas*, int32_t)> s_Call("FenraEngine.Canvas::set_overrideSorting(System.Boolean)");
    // The counterpart of the != 0 test in the getters: true is sent as exactly 1 and false as 0.
    s_Call(this, value ? 1 : 0);
}

int32_t Canvas::get_sortingOrder()
{
    static InternalCall<int32_t(Canvas*)> s_Call("FenraEngine.Canvas::get_sortingOrder()");
    return s_Call(this);
}

void Canvas::set_sortingOrder(int32_t value)
{
    static InternalCall<void(Canvas*, int32_t)> s_Call("FenraEngine.Canvas::set_sortingOrder(System.Int32)");
    s_Call(this, value);
}

int32_t Canvas::get_targetDisplay()
{
    static InternalCall<int32_t(Canvas*)> s_Call("FenraEngine.Canvas::get_targetDisplay()");
    return s_Call(this);
}

int32_t Canvas::get_sortingLayerID()
{
    static InternalCall<int32_t(Canvas*)> s_Call("FenraEngine.Canvas::get_sortingLayerID()");
    return s_Call(this);
}

void Canvas::set_sortingLayerID(int32_t value)
{
    static InternalCall<void(Canvas*, int32_t)> s_Call("FenraEngine.Canvas::set_sortingLayerID(System.Int32)");
    s_Call(this, value);
}

Canvas* Canvas::get_rootCanvas()
{
    static InternalCall<Canvas*(Canvas*)> s_Call("FenraEngine.Canvas::get_rootCanvas()");
    return s_Call(this);
}

Material* Canvas::GetDefaultCanvasMaterial()
{
    // A static method, so neither the shape nor the call carries a Canvas pointer.
    static InternalCall<Material*()> s_Call("FenraEngine.Canvas::GetDefaultCanvasMaterial()");
    return s_Call();
}

Material* Canvas::GetETC1SupportedCanvasMaterial()
{
    static InternalCall<Material*()> s_Call("FenraEngine.Canvas::GetETC1SupportedCanvasMaterial()");
    return s_Call();
}

void Canvas::add_willRenderCanvases(WillRenderCanvases* handler)
{
    // The event belongs to the class, not to one canvas, so a handler is called for the whole UI
    // and stays referenced by the static field until it is removed.
    AddToDelegateField(CanvasStatics().willRenderCanvases, handler);
}

void Canvas::remove_willRenderCanvases(WillRenderCanvases* handler)
{
    RemoveFromDelegateField(CanvasStatics().willRenderCanvases, handler);
}

void Canvas::SendWillRenderCanvases()
{
    // The field is null while nobody is subscribed, hence the test. It is read once into a local,
    // so the test and the call use the same delegate even if a handler changes the subscriptions
    // while it runs.
    if (WillRenderCanvases* handlers = CanvasStatics().willRenderCanvases)
        handlers->Invoke();
}

void Canvas::ForceUpdateCanvases()
{
    // Runs the subscribed handlers synchronously on the caller's thread and does nothing beyond
    // that; with no subscribers it has no effect.
    SendWillRenderCanvases();
}

// CanvasRenderer -------------------------------------------------------------------

void CanvasRenderer::SetColor(Color color)
{
    // The INTERNAL_CALL_ entries differ from the plain ones: the renderer is listed as the first
    // parameter and the struct is taken by reference. Passing the address of the by-value
    // parameter works because it lives until the call returns.
    static InternalCall<void(CanvasRenderer*, const Color*)> s_Call(
        "FenraEngine.CanvasRenderer::INTERNAL_CALL_SetColor(FenraEngine.CanvasRenderer,FenraEngine.Color&)");
    s_Call(this, &color);
}

Color CanvasRenderer::GetColor()
{
    static InternalCall<void(CanvasRenderer*, Color*)> s_Call(
        "FenraEngine.CanvasRenderer::INTERNAL_CALL_GetColor(FenraEngine.CanvasRenderer,FenraEngine.Color&)");
    // This form returns nothing and writes the struct through the pointer, so a local has to
    // receive it before it can be returned by value.
    Color color;
    s_Call(this, &color);
    return color;
}

void CanvasRenderer::EnableRectClipping(Rect rect)
{
    static InternalCall<void(CanvasRenderer*, const Rect*)> s_Call(
        "FenraEngine.CanvasRenderer::INTERNAL_CALL_EnableRectClipping(FenraEngine.CanvasRenderer,FenraEngine.Rect&)");
    s_Call(this, &rect);
}

void CanvasRenderer::DisableRectClipping()
{
    static InternalCall<void(CanvasRenderer*)> s_Call("FenraEngine.CanvasRenderer::DisableRectClipping()");
    s_Call(this);
}

void CanvasRenderer::set_hasPopInstruction(bool value)
{
    static InternalCall<void(CanvasRenderer*, int32_t)> s_Call(
        "FenraEngine.CanvasRenderer::set_hasPopInstruction(System.Boolean)");
    s_Call(this, value ? 1 : 0);
}

int32_t CanvasRenderer::get_materialCount()
{
    static InternalCall<int32_t(CanvasRenderer*)> s_Call("FenraEngine.CanvasRenderer::get_materialCount()");
    return s_Call(this);
}

void CanvasRenderer::set_materialCount(int32_t count)
{
    static InternalCall<void(CanvasRenderer*, int32_t)> s_Call(
        "FenraEngine.CanvasRenderer::set_materialCount(System.Int32)");
    s_Call(this, count);
}

void CanvasRenderer::SetMaterial(Material* material, int32_t index)
{
    static InternalCall<void(CanvasRenderer*, Material*, int32_t)> s_Call(
        "FenraEngine.CanvasRenderer::SetMaterial(FenraEngine.Material,System.Int32)");
    s_Call(this, material, index);
}

void CanvasRenderer::SetMaterial(Material* material, Texture* texture)
{
    // Makes sure there is a slot 0 before the material is put there, without shrinking a larger
    // count: 0 becomes 1, while 3 stays 3 and slots 1 and 2 are not written here. The count must
    // therefore be set before the material.
    set_materialCount(std::max(1, get_materialCount()));
    SetMaterial(material, 0);
    SetTexture(texture);
}

void CanvasRenderer::set_popMaterialCount(int32_t count)
{
    static InternalCall<void(CanvasRenderer*, int32_t)> s_Call(
        "FenraEngine.CanvasRenderer::set_popMaterialCount(System.Int32)");
    s_Call(this, count);
}

void CanvasRenderer::SetPopMaterial(Material* material, int32_t index)
{
    static InternalCall<void(CanvasRenderer*, Material*, int32_t)> s_Call(
        "FenraEngine.CanvasRenderer::SetPopMaterial(FenraEngine.Material,System.Int32)");
    s_Call(this, material, index);
}

void CanvasRenderer::SetTexture(Texture* texture)
{
    static InternalCall<void(CanvasRenderer*, Texture*)> s_Call(
        "FenraEngine.CanvasRenderer::SetTexture(FenraEngine.Texture)");
    s_Call(this, texture);
}

void CanvasRenderer::SetAlphaTexture(Texture* texture)
{
    static InternalCall<void(CanvasRenderer*, Texture*)> s_Call(
        "FenraEngine.CanvasRenderer::SetAlphaTexture(FenraEngine.Texture)");
    s_Call(this, texture);
}

void CanvasRenderer::SetMesh(Mesh* mesh)
{
    static InternalCall<void(CanvasRenderer*, Mesh*)> s_Call("FenraEngine.CanvasRenderer::SetMesh(FenraEngine.Mesh)");
    s_Call(this, mesh);
}

void CanvasRenderer::Clear()
{
    static InternalCall<void(CanvasRenderer*)> s_Call("FenraEngine.CanvasRenderer::Clear()");
    s_Call(this);
}

bool CanvasRenderer::get_cull()
{
    static InternalCall<int32_t(CanvasRenderer*)> s_Call("FenraEngine.CanvasRenderer::get_cull()");
    return s_Call(this) != 0;
}

void CanvasRenderer::set_cull(bool value)
{
    static InternalCall<void(CanvasRenderer*, int32_t)> s_Call("FenraEngine.CanvasRenderer::set_cull(System.Boolean)");
    s_Call(this, value ? 1 : 0);
}

int32_t CanvasRenderer::get_absoluteDepth()
{
    static InternalCall<int32_t(CanvasRenderer*)> s_Call("FenraEngine.CanvasRenderer::get_absoluteDepth()");
    return s_Call(this);
}

bool CanvasRenderer::get_hasMoved()
{
    static InternalCall<int32_t(CanvasRenderer*)> s_Call("FenraEngine.CanvasRenderer::get_hasMoved()");
    return s_Call(this) != 0;
}

void CanvasRenderer::SplitUIVertexStreams(orrery::List<UIVertex>* vertices, orrery::List<Vector3>* positions,
                                          orrery::List<Color32>* colors, orrery::List<Vector2>* uv0s,
                                          orrery::List<Vector2>* uv1s, orrery::List<Vector2>* uv2s,
                                          orrery::List<Vector2>* uv3s, orrery::List<Vector3>* normals,
                                          orrery::List<Vector4>* tangents, orrery::List<int32_t>* indices)
{
    // The vertex attributes go through the shorter overload, and the indices then need a native
    // call of their own that reads the same vertex list again.
    SplitUIVertexStreams(vertices, positions, colors, uv0s, uv1s, uv2s, uv3s, normals, tangents);
    static InternalCall<void(orrery::Object*, orrery::Object*)> s_Indices(
        "FenraEngine.CanvasRenderer::SplitIndicesStreamsInternal()");
    s_Indices(vertices, indices);
}

void CanvasRenderer::SplitUIVertexStreams(orrery::List<UIVertex>* vertices, orrery::List<Vector3>* positions,
                                          orrery::List<Color32>* colors, orrery::List<Vector2>* uv0s,
                                          orrery::List<Vector2>* uv1s, orrery::List<Vector2>* uv2s,
                                          orrery::List<Vector2>* uv3s, orrery::List<Vector3>* normals,
                                          orrery::List<Vector4>* tangents)
{
    using Lists = void(orrery::Object*, orrery::Object*, orrery::Object*, orrery::Object*, orrery::Object*,
                       orrery::Object*, orrery::Object*, orrery::Object*, orrery::Object*);
    // The lists are passed as plain object pointers, so the compiler cannot catch two that are
    // swapped; the argument order is the whole contract. It also differs from the field order of
    // UIVertex: normals come second in the struct but next to last here, after the four uv lists.
    // The signature string has empty parentheses although nine arguments are passed.
    static InternalCall<Lists> s_Split("FenraEngine.CanvasRenderer::SplitUIVertexStreamsInternal()");
    s_Split(vertices, positions, colors, uv0s, uv1s, uv2s, uv3s, normals, tangents);
}

void CanvasRenderer::CreateUIVertexStream(orrery::List<UIVertex>* vertices, orrery::List<Vector3>* positions,
                                          orrery::List<Color32>* colors, orrery::List<Vector2>* uv0s,
                                          orrery::List<Vector2>* uv1s, orrery::List<Vector2>* uv2s,
                                          orrery::List<Vector2>* uv3s, orrery::List<Vector3>* normals,
                                          orrery::List<Vector4>* tangents, orrery::List<int32_t>* indices)
{
    using Lists = void(orrery::Object*, orrery::Object*, orrery::Object*, orrery::Object*, orrery::Object*,
                       orrery::Object*, orrery::Object*, orrery::Object*, orrery::Object*, orrery::Object*);
    // Takes all ten lists in one call, unlike the splitting overload with indices, which needs
    // two. The order is the same as there, with the indices last.
    static InternalCall<Lists> s_Call("FenraEngine.CanvasRenderer::CreateUIVertexStreamInternal()");
    s_Call(vertices, positions, colors, uv0s, uv1s, uv2s, uv3s, normals, tangents, indices);
}

// RectTransformUtility ---------------------------------------------------------------

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, Camera* camera)
{
    // The point travels by address, as the signature's Vector2& asks, while the rect and camera
    // are passed as object pointers.
    static InternalCall<int32_t(RectTransform*, const Vector2*, Camera*)> s_Call(
        "FenraEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint(FenraEngine.RectTransform,"
        "FenraEngine.Vector2&,FenraEngine.Camera)");
    return s_Call(rect, &screenPoint, camera) != 0;
}

Vector2 RectTransformUtility::PixelAdjustPoint(Vector2 point, Transform* elementTransform, Canvas* canvas)
{
    // The last pointer is the output: the native side writes the adjusted point there, and the
    // input point is only read through a const pointer.
    static InternalCall<void(const Vector2*, Transform*, Canvas*, Vector2*)> s_Call(
        "FenraEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint(FenraEngine.Vector2&,FenraEngine.Transform,"
        "FenraEngine.Canvas,FenraEngine.Vector2&)");
    Vector2 result;
    s_Call(&point, elementTransform, canvas, &result);
    return result;
}

Rect RectTransformUtility::PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas)
{
    static InternalCall<void(RectTransform*, Canvas*, Rect*)> s_Call(
        "FenraEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustRect(FenraEngine.RectTransform,FenraEngine.Canvas,"
        "FenraEngine.Rect&)");
    Rect result;
    s_Call(rectTransform, canvas, &result);
    return result;
}

// Gives the ray that the plane test below follows. Its origin and direction come from the camera
// if there is one, and otherwise from the screen point itself, treated as a world position.
Ray RectTransformUtility::RayFromScreenPoint(Camera* camera, Vector2 screenPoint)
{
    if (FenraEngine::Object::op_Implicit(camera))
        return camera->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0.0f));
    // Without a camera the ray starts 100 units in front of z = 0 and runs along +z. Screen point
    // (320, 240) gives origin (320, 240, -100), and the ray reaches z = 0 at distance 100.
    return Ray(Vector3(screenPoint.x, screenPoint.y, -100.0f), Vector3(0.0f, 0.0f, 1.0f));
}

// Finds where the ray through the screen point meets the plane of the rect. The plane is
// unbounded, so true does not mean the point lies inside the rectangle;
// RectangleContainsScreenPoint is the test for that. The output is zeroed first, so a miss leaves
// (0, 0, 0) instead of an old value.
bool RectTransformUtility::ScreenPointToPlanePoint(RectTransform* rect, Vector2 screenPoint, Camera* camera,
                                                   Vector3* worldPoint)
{
    *worldPoint = Vector3(0.0f, 0.0f, 0.0f);
    const Ray ray = RayFromScreenPoint(camera, screenPoint);
    // A null rect is caught here, before its rotation and position are read to build the plane.
    orrery::NullCheck(rect);
    // The normal is the rect's local -z axis turned by its rotation, so it faces back along a +z
    // view direction. For an unrotated rect at z = 0 and no camera, the normal is (0, 0, -1), and
    // the ray from (320, 240, -100) hits at (320, 240, 0).
    const Plane plane(rect->get_rotation() * Vector3(0.0f, 0.0f, -1.0f), rect->get_position());
    float distance = 0.0f;
    if (!plane.Raycast(ray, &distance))
        return false;
    *worldPoint = ray.GetPoint(distance);
    return true;
}

// Takes the hit on the plane into the rect's own space. The output is zeroed first and stays (0,
// 0) when the plane is missed.
bool RectTransformUtility::ScreenPointToRectLocalPoint(RectTransform* rect, Vector2 screenPoint, Camera* camera,
                                                       Vector2* localPoint)
{
    *localPoint = Vector2(0.0f, 0.0f);
    Vector3 world;
    if (!ScreenPointToPlanePoint(rect, screenPoint, camera, &world))
        return false;
    // A null rect has already been caught by ScreenPointToPlanePoint. The hit lies on the rect's
    // plane, so its local z is about zero and can be dropped. For an unrotated, unscaled rect at
    // (300, 200, 0), the world point (320, 240, 0) becomes (20, 40).
    const Vector3 local = rect->InverseTransformPoint(world);
    *localPoint = Vector2(local.x, local.y);
    return true;
}

namespace
{
// The rect transform children of a transform, in order.
template<class Visit>
void ForEachRectChild(RectTransform* rect, Visit visit)
{
    // The count is read once, so the visitor must not add or remove children. The cast skips
    // children that have a plain transform, and since they are not visited, rect transforms below
    // them are not reached either.
    const int32_t count = rect->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        if (auto* child = dynamic_cast<RectTransform*>(rect->GetChild(i)))
            visit(child);
}
}

// Flips the layout along one axis, 0 for x and 1 for y, leaving the other axis and the size alone.
// With keepPositioning only the pivot is mirrored on this rect. Apart from rounding, a second call
// with the same arguments undoes the first.
void RectTransformUtility::MirrorLayoutOnAxis(RectTransform* rect, int32_t axis, bool keepPositioning, bool recursive)
{
    // A null rect, or one the engine's own test reports as gone, is passed over silently.
    if (!FenraEngine::Object::op_Implicit(rect))
        return;
    // Children are mirrored with keepPositioning off whatever the caller chose, because that
    // choice concerns only the topmost rect. The true passed on carries the recursion down to the
    // leaves.
    if (recursive)
        ForEachRectChild(rect, [axis](RectTransform* child) { MirrorLayoutOnAxis(child, axis, false, true); });
    Vector2 pivot = rect->get_pivot();
    // Mirrors about the middle: a pivot of 0.25 becomes 0.75, and 0.5 stays where it is.
    pivot.set_Item(axis, 1.0f - pivot.get_Item(axis));
    rect->set_pivot(pivot);
    if (keepPositioning)
        return;
    Vector2 position = rect->get_anchoredPosition();
    position.set_Item(axis, -position.get_Item(axis));
    rect->set_anchoredPosition(position);
    Vector2 anchorMin = rect->get_anchorMin();
    Vector2 anchorMax = rect->get_anchorMax();
    // The old minimum is saved because the next line overwrites it. Each mirrored anchor comes
    // from the opposite one, which keeps the minimum below the maximum: 0.1 and 0.4 become 0.6 and
    // 0.9. Mirroring each in place would give 0.9 and 0.6.
    const float oldMin = anchorMin.get_Item(axis);
    anchorMin.set_Item(axis, 1.0f - anchorMax.get_Item(axis));
    anchorMax.set_Item(axis, 1.0f - oldMin);
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
}

// Exchanges x and y throughout the layout, turning a row-like rect into a column-like one. As in
// MirrorLayoutOnAxis, an absent rect is ignored and keepPositioning applies only to the topmost
// rect.
void RectTransformUtility::SwapLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive)
{
    if (!FenraEngine::Object::op_Implicit(rect))
        return;
    if (recursive)
        ForEachRectChild(rect, [](RectTransform* child) { SwapLayoutAxes(child, false, true); });
    // Pivot and size are swapped even when the position is kept, so a sizeDelta of (200, 50)
    // becomes (50, 200) in either case.
    rect->set_pivot(SwapComponents(rect->get_pivot()));
    rect->set_sizeDelta(SwapComponents(rect->get_sizeDelta()));
    if (keepPositioning)
        return;
    // Stretching changes direction along with the anchors: (0, 0.5) to (1, 0.5), stretched
    // horizontally, becomes (0.5, 0) to (0.5, 1), stretched vertically. Each value depends only on
    // its own old value, so no temporary is needed here.
    rect->set_anchoredPosition(SwapComponents(rect->get_anchoredPosition()));
    rect->set_anchorMin(SwapComponents(rect->get_anchorMin()));
    rect->set_anchorMax(SwapComponents(rect->get_anchorMax()));
}

// UISystemProfilerApi ----------------------------------------------------------------

void UISystemProfilerApi::BeginSample(int32_t type)
{
    // The type is forwarded as a bare integer without a check, here and in EndSample.
    static InternalCall<void(int32_t)> s_Call("FenraEngine.UISystemProfilerApi::BeginSample(System.Int32)");
    s_Call(type);
}

void UISystemProfilerApi::EndSample(int32_t type)
{
    static InternalCall<void(int32_t)> s_Call("FenraEngine.UISystemProfilerApi::EndSample(System.Int32)");
    s_Call(type);
}

void UISystemProfilerApi::AddMarker(orrery::String* name, Object* obj)
{
    static InternalCall<void(orrery::String*, Object*)> s_Call(
        "FenraEngine.UISystemProfilerApi::AddMarker(System.String,FenraEngine.Object)");
    s_Call(name, obj);
}
}
