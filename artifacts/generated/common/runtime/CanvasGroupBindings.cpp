// Internal calls of the UI module: FenraEngine.Canvas, FenraEngine.CanvasGroup,
// FenraEngine.CanvasRenderer, FenraEngine.RectTransformUtility and
// FenraEngine.UISystemProfilerApi, and the UI vertex-stream operations, which
// do their work here.

#include <cstring>

#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Text/TextLayout.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransformUtility.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
using UI::Canvas;
using UI::CanvasRenderer;
using TextRendering::UIVertex;

// Canvas -----------------------------------------------------------------------------

int32_t Canvas_get_renderMode(ScriptingObjectPtr self)
{
    // The mode reaches scripts as a bare int32_t, so renumbering the native values would silently
    // change what managed code reads.
    return ScriptingGetSelf<Canvas>(self)->GetRenderMode();
}

ScriptingBool Canvas_get_isRootCanvas(ScriptingObjectPtr self)
{
    // A ScriptingBool is written as exactly 1 or 0, here and in the other bool getters of the
    // three canvas classes; the bool setters take every nonzero value as true.
    return ScriptingGetSelf<Canvas>(self)->IsRootCanvas() ? 1 : 0;
}

ScriptingObjectPtr Canvas_get_worldCamera(ScriptingObjectPtr self)
{
    // A canvas can be without a camera. That case is answered with a managed null before any
    // wrapper is looked up or created.
    Camera* camera = ScriptingGetSelf<Canvas>(self)->GetCamera();
    return camera != nullptr ? GetOrCreateScriptingObject(camera) : nullptr;
}

float Canvas_get_scaleFactor(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<Canvas>(self)->GetScaleFactor();
}

void Canvas_set_scaleFactor(ScriptingObjectPtr self, float value)
{
    ScriptingGetSelf<Canvas>(self)->SetScaleFactor(value);
}

float Canvas_get_referencePixelsPerUnit(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<Canvas>(self)->GetReferencePixelsPerUnit();
}

void Canvas_set_referencePixelsPerUnit(ScriptingObjectPtr self, float value)
{
    ScriptingGetSelf<Canvas>(self)->SetReferencePixelsPerUnit(value);
}

ScriptingBool Canvas_get_pixelPerfect(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<Canvas>(self)->GetPixelPerfect() ? 1 : 0;
}

int32_t Canvas_get_renderOrder(ScriptingObjectPtr self)
{
    Canvas* canvas = ScriptingGetSelf<Canvas>(self);
    // The order is the canvas's index in the manager's list, not a value held by the canvas. With
    // no manager the answer is 0, which a caller cannot tell apart from a real index of 0.
    UI::CanvasManager* manager = UI::GetCanvasManagerPtr();
    return manager != nullptr ? manager->GetCanvasIndex(*canvas) : 0;
}

ScriptingBool Canvas_get_overrideSorting(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<Canvas>(self)->GetOverrideSorting() ? 1 : 0;
}

void Canvas_set_overrideSorting(ScriptingObjectPtr self, ScriptingBool value)
{
    ScriptingGetSelf<Canvas>(self)->SetOverrideSorting(value != 0);
}

int32_t Canvas_get_sortingOrder(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<Canvas>(self)->GetSortingOrder();
}

void Canvas_set_sortingOrder(ScriptingObjectPtr self, int32_t value)
{
    // The native order takes 16 bits, so -32768 to 32767 arrive unchanged. A larger int is cut
    // down to its low 16 bits: 40000 arrives as -25536, and get_sortingOrder then reads back what
    // the canvas kept, not what the script passed.
    ScriptingGetSelf<Canvas>(self)->SetSortingOrder(int16_t(value));
}

int32_t Canvas_get_targetDisplay(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<Canvas>(self)->GetTargetDisplay();
}

int32_t Canvas_get_sortingLayerID(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<Canvas>(self)->GetSortingLayerID();
}

void Canvas_set_sortingLayerID(ScriptingObjectPtr self, int32_t value)
{
    ScriptingGetSelf<Canvas>(self)->SetSortingLayerID(value);
}

ScriptingObjectPtr Canvas_get_rootCanvas(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingObject(ScriptingGetSelf<Canvas>(self)->GetRootCanvas());
}

ScriptingObjectPtr Canvas_GetDefaultCanvasMaterial()
{
    // This is a static member, so there is no self to resolve. A material that could not be had
    // becomes a managed null, as in the ETC1 variant below.
    Material* material = Canvas::GetDefaultCanvasMaterial();
    return material != nullptr ? GetOrCreateScriptingObject(material) : nullptr;
}

ScriptingObjectPtr Canvas_GetETC1SupportedCanvasMaterial()
{
    Material* material = Canvas::GetETC1SupportedCanvasMaterial();
    return material != nullptr ? GetOrCreateScriptingObject(material) : nullptr;
}

// CanvasGroup: the group's stored values. --------------------------------------------

float CanvasGroup_get_alpha(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<CanvasGroup>(self)->GetAlpha();
}

void CanvasGroup_set_alpha(ScriptingObjectPtr self, float alpha)
{
    // The value is handed on as it came, with no clamping at this level; a limit on the range can
    // only come from SetAlpha.
    ScriptingGetSelf<CanvasGroup>(self)->SetAlpha(alpha);
}

ScriptingBool CanvasGroup_get_interactable(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<CanvasGroup>(self)->GetInteractable() ? 1 : 0;
}

ScriptingBool CanvasGroup_get_blocksRaycasts(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<CanvasGroup>(self)->GetBlocksRaycasts() ? 1 : 0;
}

ScriptingBool CanvasGroup_get_ignoreParentGroups(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<CanvasGroup>(self)->GetIgnoreParentGroups() ? 1 : 0;
}

// CanvasRenderer ---------------------------------------------------------------------

void CanvasRenderer_INTERNAL_CALL_SetColor(ScriptingObjectPtr self, const ColorRGBAf* color)
{
    // The INTERNAL_CALL_ functions take structs by address instead of by value. The pointer is
    // read without a check, so the managed caller must pass the address of a live value; GetColor
    // below writes its result through such a pointer in the same way.
    ScriptingGetSelf<CanvasRenderer>(self)->SetColor(*color);
}

void CanvasRenderer_INTERNAL_CALL_GetColor(ScriptingObjectPtr self, ColorRGBAf* color)
{
    *color = ScriptingGetSelf<CanvasRenderer>(self)->GetColor();
}

void CanvasRenderer_INTERNAL_CALL_EnableRectClipping(ScriptingObjectPtr self, const Rectf* rect)
{
    // The rectangle goes over as origin and size, not as two corners. A clip area from (10, 20) to
    // (110, 70) is passed as 10, 20, 100, 50.
    ScriptingGetSelf<CanvasRenderer>(self)->EnableRectClipping(rect->x, rect->y, rect->width, rect->height);
}

void CanvasRenderer_DisableRectClipping(ScriptingObjectPtr self)
{
    ScriptingGetSelf<CanvasRenderer>(self)->DisableRectClipping();
}

void CanvasRenderer_set_hasPopInstruction(ScriptingObjectPtr self, ScriptingBool value)
{
    ScriptingGetSelf<CanvasRenderer>(self)->SetHasPopInstruction(value != 0);
}

int32_t CanvasRenderer_get_materialCount(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<CanvasRenderer>(self)->GetMaterialCount();
}

void CanvasRenderer_set_materialCount(ScriptingObjectPtr self, int32_t count)
{
    // The count is passed on unchecked, negative values included. Pop materials have a count of
    // their own, set through set_popMaterialCount.
    ScriptingGetSelf<CanvasRenderer>(self)->SetMaterialCount(count);
}

void CanvasRenderer_SetMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int32_t index)
{
    // The managed wrapper is resolved to its native Material first. The index is not compared with
    // the material count here, so handling one out of range is left to the renderer.
    ScriptingGetSelf<CanvasRenderer>(self)->SetMaterial(ScriptingObjectArgument<Material>(material), index);
}

void CanvasRenderer_set_popMaterialCount(ScriptingObjectPtr self, int32_t count)
{
    ScriptingGetSelf<CanvasRenderer>(self)->SetPopMaterialCount(count);
}

void CanvasRenderer_SetPopMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int32_t index)
{
    ScriptingGetSelf<CanvasRenderer>(self)->SetPopMaterial(ScriptingObjectArgument<Material>(material), index);
}

void CanvasRenderer_SetTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    // The argument is resolved as the base class Texture, so the binding is not tied to one kind
    // of texture.
    ScriptingGetSelf<CanvasRenderer>(self)->SetTexture(ScriptingObjectArgument<Texture>(texture));
}

void CanvasRenderer_SetAlphaTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    ScriptingGetSelf<CanvasRenderer>(self)->SetAlphaTexture(ScriptingObjectArgument<Texture>(texture));
}

void CanvasRenderer_SetMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    ScriptingGetSelf<CanvasRenderer>(self)->SetMesh(ScriptingObjectArgument<Mesh>(mesh));
}

void CanvasRenderer_Clear(ScriptingObjectPtr self)
{
    ScriptingGetSelf<CanvasRenderer>(self)->Clear();
}

ScriptingBool CanvasRenderer_get_cull(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<CanvasRenderer>(self)->GetCull() ? 1 : 0;
}

void CanvasRenderer_set_cull(ScriptingObjectPtr self, ScriptingBool value)
{
    ScriptingGetSelf<CanvasRenderer>(self)->SetCull(value != 0);
}

int32_t CanvasRenderer_get_absoluteDepth(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<CanvasRenderer>(self)->GetAbsoluteDepth();
}

ScriptingBool CanvasRenderer_get_hasMoved(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<CanvasRenderer>(self)->HasMoved() ? 1 : 0;
}

// Vertex streams ---------------------------------------------------------------------

// A managed List<T>: its items array, then its size and version.
struct CanvasStreamList
{
    // These fields are laid over the managed object's memory, so their order and sizes must match
    // the runtime's list exactly. The 16 bytes stand for the object header; with 8-byte pointers,
    // items is then at offset 16, size at 24 and version at 28. Adding or reordering a field here
    // would make the stream functions read and write the wrong memory.
    uint8_t header[16];
    ScriptingArrayPtr items;
    // The number of elements in use, which may be less than the length of the items array. Loops
    // and bounds checks must go by this count, because array slots past it are spare capacity.
    int32_t size;
    // List enumerators in managed code compare this number to notice that the list changed under
    // them, which is why ResizeStream raises it.
    int32_t version;
};

CanvasStreamList& StreamList(ScriptingObjectPtr list)
{
    // The raise has to leave the function, since the next statement dereferences list. The other
    // stream functions reach their lists through here, so this is their one null check.
    if (list == nullptr)
        RaiseArgumentNullException("list");
    // The result refers to the managed object itself, not to a copy: writing size, items or
    // version changes the list the script holds. Nothing checks that the object really is a list,
    // so the managed signature has to guarantee it.
    return *reinterpret_cast<CanvasStreamList*>(list);
}

template<typename T>
T* StreamData(const CanvasStreamList& list)
{
    // T must have the size of the array's element type, because the address is computed from
    // sizeof(T) and later indexing steps by it. A list without an array gives null, so callers may
    // index the result only after checking the count.
    return list.items != nullptr ? static_cast<T*>(ScriptingArrayElementAddress(list.items, 0, sizeof(T))) : nullptr;
}

// The list gets n elements: a shorter array is replaced by one of exactly n of
// the list's element type (its contents not copied); the count becomes n and
// the version moves on.
template<typename T>
T* ResizeStream(ScriptingObjectPtr object, int32_t n)
{
    CanvasStreamList& list = StreamList(object);
    // The test is on the array's length, not on the list's old count, so spare capacity is reused.
    // With an array of 8, asking for 5 keeps the array and leaves slots 5 to 7 as they were;
    // asking for 12 allocates a new one. A null array is replaced even when n is 0, which leaves
    // the list with a zero-length array.
    if (list.items == nullptr || ScriptingArrayLength(list.items) < n)
    {
        // The element class is taken from the declared type of the list's own items field, so the
        // new array has the type managed code expects, whatever T is called natively. T only
        // supplies the element size.
        ScriptingFieldPtr itemsField = ScriptingListGetItemsField(ScriptingObjectGetClass(object));
        ScriptingClassPtr elementClass =
            itemsField != nullptr ? orrery_api_class_or_element_class_of_type(ScriptingFieldGetType(itemsField)) : nullptr;
        // Raised before the list is touched, so a list whose element type cannot be found keeps
        // its old array, count and version.
        if (elementClass == nullptr)
            RaiseArgumentException("The list's element type is not known");
        list.items = ScriptingArrayNew(elementClass, sizeof(T), n);
    }
    // Set only after the array is known to hold n elements; the count must never exceed the
    // array's length, as managed code and StreamAt trust it.
    list.size = n;
    // Raised even when the array and the count stay the same, because the caller is about to
    // overwrite the elements.
    ++list.version;
    return StreamData<T>(list);
}

// The element of a stream at index k, a default one at or past its count.
template<typename T>
T StreamAt(const CanvasStreamList& list, int32_t k, const T& fallback)
{
    // The count is tested before the array is touched, so an empty list without an array is never
    // indexed. A negative k takes the fallback too. With size 4, k = 3 reads the last element,
    // while 4 and -1 give the fallback.
    return k >= 0 && k < list.size ? StreamData<T>(list)[k] : fallback;
}

void CanvasRenderer_SplitUIVertexStreamsInternal(ScriptingObjectPtr vertices, ScriptingObjectPtr positions,
                                                 ScriptingObjectPtr colors, ScriptingObjectPtr uv0s,
                                                 ScriptingObjectPtr uv1s, ScriptingObjectPtr uv2s,
                                                 ScriptingObjectPtr uv3s, ScriptingObjectPtr normals,
                                                 ScriptingObjectPtr tangents)
{
    const CanvasStreamList& source = StreamList(vertices);
    // The count is copied out before the destinations are resized, and all eight are made this
    // long, so the loop can write them without bounds checks.
    const int32_t n = source.size;
    const UIVertex* from = StreamData<UIVertex>(source);
    // The destinations are resized one after another, each with its own null check. A null
    // tangents list therefore raises after the other seven have been resized, but before a vertex
    // has been copied.
    Vector3f* position = ResizeStream<Vector3f>(positions, n);
    Vector3f* normal = ResizeStream<Vector3f>(normals, n);
    ColorRGBA32* color = ResizeStream<ColorRGBA32>(colors, n);
    Vector2f* uv0 = ResizeStream<Vector2f>(uv0s, n);
    Vector2f* uv1 = ResizeStream<Vector2f>(uv1s, n);
    Vector2f* uv2 = ResizeStream<Vector2f>(uv2s, n);
    Vector2f* uv3 = ResizeStream<Vector2f>(uv3s, n);
    Vector4f* tangent = ResizeStream<Vector4f>(tangents, n);
    // Turns an array of structures into parallel arrays: element i of each destination comes from
    // vertex i, and CreateUIVertexStreamInternal relies on that shared numbering to put a vertex
    // together again.
    for (int32_t i = 0; i < n; ++i)
    {
        position[i] = from[i].position;
        normal[i] = from[i].normal;
        color[i] = from[i].color;
        uv0[i] = from[i].uv0;
        uv1[i] = from[i].uv1;
        uv2[i] = from[i].uv2;
        uv3[i] = from[i].uv3;
        tangent[i] = from[i].tangent;
    }
}

void CanvasRenderer_SplitIndicesStreamsInternal(ScriptingObjectPtr vertices, ScriptingObjectPtr indices)
{
    // Only the number of vertices matters here; their contents are not read. The split stream
    // repeats shared vertices in full, so the matching index list is simply 0 to n - 1: six
    // vertices give 0, 1, 2, 3, 4, 5.
    const int32_t n = StreamList(vertices).size;
    int32_t* index = ResizeStream<int32_t>(indices, n);
    for (int32_t i = 0; i < n; ++i)
        index[i] = i;
}

void CanvasRenderer_CreateUIVertexStreamInternal(ScriptingObjectPtr vertices, ScriptingObjectPtr positions,
                                                 ScriptingObjectPtr colors, ScriptingObjectPtr uv0s,
                                                 ScriptingObjectPtr uv1s, ScriptingObjectPtr uv2s,
                                                 ScriptingObjectPtr uv3s, ScriptingObjectPtr normals,
                                                 ScriptingObjectPtr tangents, ScriptingObjectPtr indices)
{
    // All nine input lists are resolved first, so a null one raises before anything is built. The
    // output list is resolved last, in ResizeStream.
    const CanvasStreamList& index = StreamList(indices);
    const CanvasStreamList& position = StreamList(positions);
    const CanvasStreamList& normal = StreamList(normals);
    const CanvasStreamList& color = StreamList(colors);
    const CanvasStreamList& uv0 = StreamList(uv0s);
    const CanvasStreamList& uv1 = StreamList(uv1s);
    const CanvasStreamList& uv2 = StreamList(uv2s);
    const CanvasStreamList& uv3 = StreamList(uv3s);
    const CanvasStreamList& tangent = StreamList(tangents);
    // The result has one vertex per index, not per position. Four positions with the indices 0, 1,
    // 2, 2, 3, 0 give six vertices, with 0 and 2 each written out twice.
    const int32_t n = index.size;
    // Supplies the value of an attribute whose stream is too short, so callers may leave, say,
    // uv2s and uv3s empty and still get complete vertices.
    const UIVertex defaults;
    dynamic_array<UIVertex> built(kMemTempAlloc);
    // The elements hold garbage until the loop has filled them. A field added to UIVertex must
    // also be assigned in the loop, or it would reach the managed list unset.
    built.resize_uninitialized(size_t(n));
    for (int32_t i = 0; i < n; ++i)
    {
        // The same k is looked up in each stream separately, and each falls back on its own. With
        // four positions and no uv1s, k = 2 takes the real position and the default uv1; k = 7
        // takes defaults throughout if no stream is that long.
        const int32_t k = StreamData<int32_t>(index)[i];
        built[i].position = StreamAt(position, k, defaults.position);
        built[i].normal = StreamAt(normal, k, defaults.normal);
        built[i].color = StreamAt(color, k, defaults.color);
        built[i].uv0 = StreamAt(uv0, k, defaults.uv0);
        built[i].uv1 = StreamAt(uv1, k, defaults.uv1);
        built[i].uv2 = StreamAt(uv2, k, defaults.uv2);
        built[i].uv3 = StreamAt(uv3, k, defaults.uv3);
        built[i].tangent = StreamAt(tangent, k, defaults.tangent);
    }
    // The output list is resized only after the inputs have been read, so the reading above never
    // sees a list that was already replaced or shortened by this call.
    UIVertex* out = ResizeStream<UIVertex>(vertices, n);
    // With no indices there is nothing to copy, and the empty buffer's pointer may be null, which
    // memcpy does not allow even for zero bytes.
    if (n > 0)
        std::memcpy(static_cast<void*>(out), built.data(), sizeof(UIVertex) * size_t(n));
}

// RectTransformUtility ---------------------------------------------------------------

UI::RectTransform* RectTransformArgument(ScriptingObjectPtr wrapper)
{
    // Resolved as a Transform first and then checked by its runtime type, because the static_cast
    // makes no check of its own. A plain Transform gives null, just as no object does, so callers
    // cannot tell the two apart.
    Transform* transform = ScriptingObjectArgument<Transform>(wrapper);
    return transform != nullptr && transform->IsDerivedFrom(UI::RectTransform::s_ClassTypeRecord)
               ? static_cast<UI::RectTransform*>(transform)
               : nullptr;
}

ScriptingBool RectTransformUtility_INTERNAL_CALL_RectangleContainsScreenPoint(ScriptingObjectPtr rect,
                                                                              const Vector2f* screenPoint,
                                                                              ScriptingObjectPtr camera)
{
    // Both the rectangle and the camera may be null at this point and are passed on that way; what
    // that means for the answer is decided by the utility function.
    return UI::RectTransformUtility::RectangleContainsScreenPoint(RectTransformArgument(rect), *screenPoint,
                                                                  ScriptingObjectArgument<Camera>(camera))
               ? 1
               : 0;
}

// Here the transform may be of the base type, so it is resolved directly, whereas PixelAdjustRect
// needs a RectTransform and goes through RectTransformArgument.
void RectTransformUtility_INTERNAL_CALL_PixelAdjustPoint(const Vector2f* point, ScriptingObjectPtr transform,
                                                         ScriptingObjectPtr canvas, Vector2f* result)
{
    *result = UI::RectTransformUtility::PixelAdjustPoint(*point, ScriptingObjectArgument<Transform>(transform),
                                                         ScriptingObjectArgument<Canvas>(canvas));
}

void RectTransformUtility_INTERNAL_CALL_PixelAdjustRect(ScriptingObjectPtr rect, ScriptingObjectPtr canvas,
                                                        Rectf* result)
{
    *result = UI::RectTransformUtility::PixelAdjustRect(RectTransformArgument(rect),
                                                        ScriptingObjectArgument<Canvas>(canvas));
}

// UISystemProfilerApi: markers have no profiler to go to. ------------------------------

void UISystemProfilerApi_BeginSample(int32_t) {}

// Begin and end keep no state, so unbalanced calls from scripts have no effect.
void UISystemProfilerApi_EndSample(int32_t) {}

void UISystemProfilerApi_AddMarker(ScriptingObjectPtr, ScriptingObjectPtr) {}
}

// Each pair names a function above as Class_Member. Those functions have internal linkage, so they
// can only be registered from this file; renaming one means changing its line here as well.
FENRA_INTERNAL_CALL(Canvas, get_renderMode)
FENRA_INTERNAL_CALL(Canvas, get_isRootCanvas)
FENRA_INTERNAL_CALL(Canvas, get_worldCamera)
FENRA_INTERNAL_CALL(Canvas, get_scaleFactor)
FENRA_INTERNAL_CALL(Canvas, set_scaleFactor)
FENRA_INTERNAL_CALL(Canvas, get_referencePixelsPerUnit)
FENRA_INTERNAL_CALL(Canvas, set_referencePixelsPerUnit)
FENRA_INTERNAL_CALL(Canvas, get_pixelPerfect)
FENRA_INTERNAL_CALL(Canvas, get_renderOrder)
FENRA_INTERNAL_CALL(Canvas, get_overrideSorting)
FENRA_INTERNAL_CALL(Canvas, set_overrideSorting)
FENRA_INTERNAL_CALL(Canvas, get_sortingOrder)
FENRA_INTERNAL_CALL(Canvas, set_sortingOrder)
FENRA_INTERNAL_CALL(Canvas, get_targetDisplay)
FENRA_INTERNAL_CALL(Canvas, get_sortingLayerID)
FENRA_INTERNAL_CALL(Canvas, set_sortingLayerID)
FENRA_INTERNAL_CALL(Canvas, get_rootCanvas)
FENRA_INTERNAL_CALL(Canvas, GetDefaultCanvasMaterial)
FENRA_INTERNAL_CALL(Canvas, GetETC1SupportedCanvasMaterial)
FENRA_INTERNAL_CALL(CanvasGroup, get_alpha)
FENRA_INTERNAL_CALL(CanvasGroup, set_alpha)
FENRA_INTERNAL_CALL(CanvasGroup, get_interactable)
FENRA_INTERNAL_CALL(CanvasGroup, get_blocksRaycasts)
FENRA_INTERNAL_CALL(CanvasGroup, get_ignoreParentGroups)
FENRA_INTERNAL_CALL(CanvasRenderer, INTERNAL_CALL_SetColor)
FENRA_INTERNAL_CALL(CanvasRenderer, INTERNAL_CALL_GetColor)
FENRA_INTERNAL_CALL(CanvasRenderer, INTERNAL_CALL_EnableRectClipping)
FENRA_INTERNAL_CALL(CanvasRenderer, DisableRectClipping)
FENRA_INTERNAL_CALL(CanvasRenderer, set_hasPopInstruction)
FENRA_INTERNAL_CALL(CanvasRenderer, get_materialCount)
FENRA_INTERNAL_CALL(CanvasRenderer, set_materialCount)
FENRA_INTERNAL_CALL(CanvasRenderer, SetMaterial)
FENRA_INTERNAL_CALL(CanvasRenderer, set_popMaterialCount)
FENRA_INTERNAL_CALL(CanvasRenderer, SetPopMaterial)
FENRA_INTERNAL_CALL(CanvasRenderer, SetTexture)
FENRA_INTERNAL_CALL(CanvasRenderer, SetAlphaTexture)
FENRA_INTERNAL_CALL(CanvasRenderer, SetMesh)
FENRA_INTERNAL_CALL(CanvasRenderer, Clear)
FENRA_INTERNAL_CALL(CanvasRenderer, get_cull)
FENRA_INTERNAL_CALL(CanvasRenderer, set_cull)
FENRA_INTERNAL_CALL(CanvasRenderer, get_absoluteDepth)
FENRA_INTERNAL_CALL(CanvasRenderer, get_hasMoved)
FENRA_INTERNAL_CALL(CanvasRenderer, SplitUIVertexStreamsInternal)
FENRA_INTERNAL_CALL(CanvasRenderer, SplitIndicesStreamsInternal)
FENRA_INTERNAL_CALL(CanvasRenderer, CreateUIVertexStreamInternal)
FENRA_INTERNAL_CALL(RectTransformUtility, INTERNAL_CALL_RectangleContainsScreenPoint)
FENRA_INTERNAL_CALL(RectTransformUtility, INTERNAL_CALL_PixelAdjustPoint)
FENRA_INTERNAL_CALL(RectTransformUtility, INTERNAL_CALL_PixelAdjustRect)
FENRA_INTERNAL_CALL(UISystemProfilerApi, BeginSample)
FENRA_INTERNAL_CALL(UISystemProfilerApi, EndSample)
FENRA_INTERNAL_CALL(UISystemProfilerApi, AddMarker)
