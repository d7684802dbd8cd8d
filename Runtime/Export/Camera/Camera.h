#pragma once

// FenraEngine.Camera, FenraEngine.Display, FenraEngine.CullingGroup,
// FenraEngine.GUILayer and FenraEngine.GUIElement. Cameras live natively:
// every property and conversion is an internal call, value arguments copied
// into locals and passed by reference. The managed side keeps the three
// camera callbacks the native rendering fires, the display list native code
// rebuilds and the delivery of culling-group events.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Component.h"
#include "Runtime/Export/Core/Geometry.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/Core/Vector.h"

namespace FenraEngine
{
class GameObject;
class RenderTexture;

enum class TransparencySortMode : int32_t
{
    Default = 0,
    Perspective = 1,
    Orthographic = 2,
    CustomAxis = 3,
};

enum class CameraClearFlags : int32_t
{
    Skybox = 1,
    SolidColor = 2,
    Depth = 3,
    Nothing = 4,
};

enum class RenderingPath : int32_t
{
    UsePlayerSettings = -1,
    VertexLit = 0,
    Forward = 1,
    DeferredLighting = 2,
    DeferredShading = 3,
};

enum class DepthTextureMode : int32_t
{
    None = 0,
    Depth = 1,
    DepthNormals = 2,
    MotionVectors = 4,
};

class Camera : public Behaviour
{
public:
    // (Camera) -> void; invoked on every combined target in order.
    class CameraCallback : public orrery::MulticastDelegate
    {
    public:
        void Invoke(Camera* camera);
    };

    float get_fieldOfView();
    void set_fieldOfView(float degrees);
    float get_nearClipPlane();
    void set_nearClipPlane(float distance);
    float get_farClipPlane();
    void set_farClipPlane(float distance);
    float get_orthographicSize();
    void set_orthographicSize(float size);
    bool get_orthographic();
    void set_orthographic(bool orthographic);
    TransparencySortMode get_transparencySortMode();
    void set_transparencySortMode(TransparencySortMode mode);
    float get_depth();
    void set_depth(float depth);
    float get_aspect();
    int32_t get_cullingMask();
    void set_cullingMask(int32_t mask);
    int32_t get_eventMask();
    void set_eventMask(int32_t mask);
    void set_backgroundColor(Color color);
    Rect get_rect();
    void set_rect(Rect rect);
    Rect get_pixelRect();
    RenderTexture* get_targetTexture();
    void set_targetTexture(RenderTexture* texture);
    int32_t get_pixelWidth();
    int32_t get_pixelHeight();
    void ResetWorldToCameraMatrix();
    Matrix4x4 get_projectionMatrix();
    void set_projectionMatrix(Matrix4x4 matrix);
    void ResetProjectionMatrix();
    CameraClearFlags get_clearFlags();
    void set_clearFlags(CameraClearFlags flags);
    int32_t get_targetDisplay();
    DepthTextureMode get_depthTextureMode();
    RenderingPath get_renderingPath();
    void set_renderingPath(RenderingPath path);
    void set_depthTextureMode(DepthTextureMode mode);

    Vector3 WorldToScreenPoint(Vector3 position);
    Vector3 WorldToViewportPoint(Vector3 position);
    Vector3 ViewportToWorldPoint(Vector3 position);
    Vector3 ScreenToWorldPoint(Vector3 position);
    Vector3 ScreenToViewportPoint(Vector3 position);
    Ray ScreenPointToRay(Vector3 position);

    // Inline, so that the script's read reaches the native search in one call.
    static Camera* get_main()
    {
        static orrery::InternalCall<Camera*()> s_Call("FenraEngine.Camera::get_main()");
        return s_Call();
    }
    static Camera* get_current();
    static orrery::ArrayOf<Camera*>* get_allCameras();
    static int32_t get_allCamerasCount();
    // NullReferenceException "(null)" for null, ArgumentException for an array shorter than the count.
    static int32_t GetAllCameras(orrery::ArrayOf<Camera*>* cameras);

    void Render();

    // The closest hit object under the camera's masks, or null; the mask argument is not used.
    GameObject* RaycastTry(Ray ray, float distance, int32_t layerMask);
    GameObject* RaycastTry2D(Ray ray, float distance, int32_t layerMask);

    // Called by the native rendering by name around each camera.
    static void FireOnPreCull(Camera* camera);
    static void FireOnPreRender(Camera* camera);
    static void FireOnPostRender(Camera* camera);

    struct Statics
    {
        CameraCallback* onPreCull;
        CameraCallback* onPreRender;
        CameraCallback* onPostRender;
    };
    static Statics& GetStatics();
};

class Display : public orrery::Object
{
public:
    class DisplaysUpdatedDelegate : public orrery::MulticastDelegate
    {
    public:
        void Invoke();
    };

    // The placeholder display: handle 0.
    void Construct() { nativeDisplay = nullptr; }
    void Construct(void* handle) { nativeDisplay = handle; }

    int32_t get_renderingWidth();
    int32_t get_renderingHeight();
    int32_t get_systemWidth();
    int32_t get_systemHeight();

    // (x, y) relative to the display under the point and that display's index as z.
    static Vector3 RelativeMouseAt(Vector3 inputMouseCoordinates);
    // Called by native code with the screens' handles: an empty list keeps the current displays.
    static void RecreateDisplayList(orrery::ArrayOf<void*>* handles);
    static void FireDisplaysUpdated();

    void* nativeDisplay;

    struct Statics
    {
        orrery::ArrayOf<Display*>* displays;
        Display* main;
        DisplaysUpdatedDelegate* onDisplaysUpdated;
    };
    static Statics& GetStatics();
    static void InitializeStatics();
};

// An 8-byte record written by the native culling, handed to the callback whole:
// the state bytes hold the visible bit (128) and the distance band (0-127).
struct CullingGroupEvent
{
    int32_t m_Index;
    uint8_t m_PrevState;
    uint8_t m_ThisState;
    uint8_t m_Padding[2];

    int32_t get_index() const { return m_Index; }
    bool get_isVisible() const { return (m_ThisState & 0x80) != 0; }
    bool get_wasVisible() const { return (m_PrevState & 0x80) != 0; }
    bool get_hasBecomeVisible() const { return get_isVisible() && !get_wasVisible(); }
    bool get_hasBecomeInvisible() const { return !get_isVisible() && get_wasVisible(); }
    int32_t get_currentDistance() const { return m_ThisState & 0x7F; }
    int32_t get_previousDistance() const { return m_PrevState & 0x7F; }
};
static_assert(sizeof(CullingGroupEvent) == 8);

// A culling group's sphere, laid out as the native culling reads it.
struct BoundingSphere
{
    Vector3 position;
    float radius;
};
static_assert(sizeof(BoundingSphere) == 16);

// Spheres followed by a camera's culling; a new group is enabled. The group
// keeps the sphere array it was given, which native culling reads in place.
class CullingGroup : public orrery::Object
{
public:
    class StateChanged : public orrery::MulticastDelegate
    {
    public:
        void Invoke(CullingGroupEvent sphere);
    };

    // The managed constructor: creates and lists the native group.
    void Construct();
    void Dispose();
    void Finalize() override;
    // Called by the native culling with its event records.
    static void SendEvents(CullingGroup* group, void* events, int32_t count);

    StateChanged* get_onStateChanged() { return onStateChanged; }
    void set_onStateChanged(StateChanged* handler) { onStateChanged = handler; }
    bool get_enabled();
    void set_enabled(bool enabled);
    Camera* get_targetCamera() { return m_TargetCamera; }
    void set_targetCamera(Camera* camera);
    // The count becomes the array's length.
    void SetBoundingSpheres(orrery::ArrayOf<BoundingSphere>* array);
    // A count outside 0 and the array's length is refused (logged natively).
    void SetBoundingSphereCount(int32_t count);
    // Distances in increasing order, at most 127; band i lies below distance i.
    void SetBoundingDistances(orrery::ArrayOf<float>* distances);
    void SetDistanceReferencePoint(Vector3 point);
    void SetDistanceReferencePoint(Transform* transform);
    bool IsVisible(int32_t index);
    int32_t GetDistance(int32_t index);

    void* nativeGroup;
    StateChanged* onStateChanged;
    Camera* m_TargetCamera;
    orrery::ArrayOf<BoundingSphere>* m_BoundingSpheres;

private:
    void FinalizerFailure();
};

class GUIElement : public Behaviour
{
};

class Material;

// The legacy on-screen text, a class of "FenraEngine.TextRenderingModule.dll"
// (Runtime/Export/TextRendering/TextRenderingModule.cpp): its own copy of its
// material, null when there is none.
class GUIText : public GUIElement
{
public:
    Material* get_material();
};

class GUILayer : public Behaviour
{
public:
    // The GUI element under the screen point, or null.
    GUIElement* HitTest(Vector3 screenPosition);
};
}
