#pragma once

// FenraEngine.Canvas, FenraEngine.CanvasRenderer, FenraEngine.RectTransformUtility
// and FenraEngine.UISystemProfilerApi of "FenraEngine.UIModule.dll": the
// managed side of canvases, the render state of UI elements, the screen-point
// and pixel-adjust helpers, and the UI profiler markers.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Component.h"
#include "Runtime/Export/Core/Events/FenraAction.h"
#include "Runtime/Export/Core/Geometry.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/Core/Vector.h"
#include "Runtime/Export/TextRendering/TextGenerator.h"

namespace FenraEngine
{
class Camera;
class Material;
class Mesh;
class RectTransform;
class Texture;
class Transform;

enum class RenderMode : int32_t
{
    ScreenSpaceOverlay = 0,
    ScreenSpaceCamera = 1,
    WorldSpace = 2,
};

class Canvas : public Behaviour
{
public:
    using WillRenderCanvases = Events::FenraAction<>;

    RenderMode get_renderMode();
    bool get_isRootCanvas();
    Camera* get_worldCamera();
    float get_scaleFactor();
    void set_scaleFactor(float value);
    float get_referencePixelsPerUnit();
    void set_referencePixelsPerUnit(float value);
    bool get_pixelPerfect();
    int32_t get_renderOrder();
    bool get_overrideSorting();
    void set_overrideSorting(bool value);
    int32_t get_sortingOrder();
    // Stored truncated to 16 bits.
    void set_sortingOrder(int32_t value);
    int32_t get_targetDisplay();
    int32_t get_sortingLayerID();
    void set_sortingLayerID(int32_t value);
    Canvas* get_rootCanvas();
    static Material* GetDefaultCanvasMaterial();
    static Material* GetETC1SupportedCanvasMaterial();

    static void add_willRenderCanvases(WillRenderCanvases* handler);
    static void remove_willRenderCanvases(WillRenderCanvases* handler);
    // Called by the engine before the canvases' batches are rebuilt.
    static void SendWillRenderCanvases();
    // Raises the will-render event at once.
    static void ForceUpdateCanvases();

    struct Statics
    {
        WillRenderCanvases* willRenderCanvases;
    };
};

class CanvasRenderer : public Component
{
public:
    void SetColor(Color color);
    Color GetColor();
    void EnableRectClipping(Rect rect);
    void DisableRectClipping();
    void set_hasPopInstruction(bool value);
    int32_t get_materialCount();
    void set_materialCount(int32_t count);
    void SetMaterial(Material* material, int32_t index);
    // The material into slot 0 (keeping at least one slot) and the texture.
    void SetMaterial(Material* material, Texture* texture);
    void set_popMaterialCount(int32_t count);
    void SetPopMaterial(Material* material, int32_t index);
    void SetTexture(Texture* texture);
    void SetAlphaTexture(Texture* texture);
    void SetMesh(Mesh* mesh);
    void Clear();
    bool get_cull();
    void set_cull(bool value);
    int32_t get_absoluteDepth();
    bool get_hasMoved();

    static void SplitUIVertexStreams(orrery::List<UIVertex>* vertices, orrery::List<Vector3>* positions,
                                     orrery::List<Color32>* colors, orrery::List<Vector2>* uv0s,
                                     orrery::List<Vector2>* uv1s, orrery::List<Vector2>* uv2s,
                                     orrery::List<Vector2>* uv3s, orrery::List<Vector3>* normals,
                                     orrery::List<Vector4>* tangents, orrery::List<int32_t>* indices);
    // The vertex channels only.
    static void SplitUIVertexStreams(orrery::List<UIVertex>* vertices, orrery::List<Vector3>* positions,
                                     orrery::List<Color32>* colors, orrery::List<Vector2>* uv0s,
                                     orrery::List<Vector2>* uv1s, orrery::List<Vector2>* uv2s,
                                     orrery::List<Vector2>* uv3s, orrery::List<Vector3>* normals,
                                     orrery::List<Vector4>* tangents);
    static void CreateUIVertexStream(orrery::List<UIVertex>* vertices, orrery::List<Vector3>* positions,
                                     orrery::List<Color32>* colors, orrery::List<Vector2>* uv0s,
                                     orrery::List<Vector2>* uv1s, orrery::List<Vector2>* uv2s,
                                     orrery::List<Vector2>* uv3s, orrery::List<Vector3>* normals,
                                     orrery::List<Vector4>* tangents, orrery::List<int32_t>* indices);
};

class RectTransformUtility : public orrery::Object
{
public:
    static bool RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, Camera* camera);
    static Vector2 PixelAdjustPoint(Vector2 point, Transform* elementTransform, Canvas* canvas);
    static Rect PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas);
    // Through the camera when it exists; else from (x, y, -100) along +z.
    static Ray RayFromScreenPoint(Camera* camera, Vector2 screenPoint);
    // Where the screen point's ray meets the rect's plane; false (and the
    // origin) when it runs parallel to it or the plane lies behind.
    static bool ScreenPointToPlanePoint(RectTransform* rect, Vector2 screenPoint, Camera* camera, Vector3* worldPoint);
    static bool ScreenPointToRectLocalPoint(RectTransform* rect, Vector2 screenPoint, Camera* camera, Vector2* localPoint);
    // Flips pivot (and, unless keeping the positioning, anchors and position) on axis 0 (x) or 1 (y).
    static void MirrorLayoutOnAxis(RectTransform* rect, int32_t axis, bool keepPositioning, bool recursive);
    // Swaps x and y of pivot and size (and, unless keeping the positioning, of position and anchors).
    static void SwapLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive);
    static Vector2 SwapComponents(Vector2 vector) { return Vector2(vector.y, vector.x); }
};

class UISystemProfilerApi : public orrery::Object
{
public:
    static void BeginSample(int32_t type);
    static void EndSample(int32_t type);
    static void AddMarker(orrery::String* name, Object* obj);
};
}
