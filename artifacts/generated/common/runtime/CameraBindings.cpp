// Internal calls of FenraEngine.Camera, FenraEngine.CullingGroup and
// FenraEngine.GUILayer: the camera's fields and conversions, the camera
// lists, mouse raycasts through the physics modules, culling groups (made,
// set up, queried and disposed) and the GUI layer's hit test.

#include <algorithm>
#include <cmath>
#include <new>

#include "Modules/Physics2D/Physics2DQueries.h"
#include "Runtime/Objects/Modules/IPhysics2D.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GI/CullingGroup.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Modules/IRaycast.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// Lets managed cameras, culling groups and GUI layers drive their engine objects: a call resolves
// self, converts masks, flags and object references, and forwards to the engine. Camera lists are
// built from the render manager's on-screen and off-screen ids, and both mouse raycasts go through
// PrepareMouseRay before they ask the 3D or 2D physics. The culling group's lifetime is run from
// here: Init must come first, as it allocates the engine group and stores it in the wrapper, and
// Dispose or the finaliser's call frees it and clears that pointer.
constexpr uint32_t kIgnoreRaycastLayerBit = 1u << 2;

// Resolves self for the camera calls below. Like the audio helpers it dereferences at once,
// leaving a missing camera to ScriptingGetSelf.
Camera& CameraSelf(ScriptingObjectPtr self)
{
    return *ScriptingGetSelf<Camera>(self);
}

float Camera_get_fieldOfView(ScriptingObjectPtr self)
{
    return CameraSelf(self).GetFieldOfView();
}

void Camera_set_fieldOfView(ScriptingObjectPtr self, float degrees)
{
    Camera& camera = CameraSelf(self);
    // While stereo is on, the new value is dropped with a warning and the camera keeps its field
    // of view; the getter has no such condition.
    if (camera.GetStereoEnabled())
    {
        WarningStringWithInstanceID("Cannot set field of view on this camera while VR is enabled.",
                                    camera.GetInstanceID());
        return;
    }
    camera.SetFieldOfView(degrees);
}

float Camera_get_nearClipPlane(ScriptingObjectPtr self)
{
    return CameraSelf(self).GetNear();
}

void Camera_set_nearClipPlane(ScriptingObjectPtr self, float distance)
{
    CameraSelf(self).SetNear(distance);
}

float Camera_get_farClipPlane(ScriptingObjectPtr self)
{
    return CameraSelf(self).GetFar();
}

void Camera_set_farClipPlane(ScriptingObjectPtr self, float distance)
{
    CameraSelf(self).SetFar(distance);
}

float Camera_get_orthographicSize(ScriptingObjectPtr self)
{
    return CameraSelf(self).GetOrthographicSize();
}

void Camera_set_orthographicSize(ScriptingObjectPtr self, float size)
{
    CameraSelf(self).SetOrthographicSize(size);
}

ScriptingBool Camera_get_orthographic(ScriptingObjectPtr self)
{
    return CameraSelf(self).GetOrthographic() ? 1 : 0;
}

void Camera_set_orthographic(ScriptingObjectPtr self, ScriptingBool orthographic)
{
    CameraSelf(self).SetOrthographic(orthographic != 0);
}

float Camera_get_depth(ScriptingObjectPtr self)
{
    return CameraSelf(self).GetDepth();
}

// Re-registers an active camera so that the order follows the depth.
void Camera_set_depth(ScriptingObjectPtr self, float depth)
{
    CameraSelf(self).SetDepth(depth);
}

float Camera_get_aspect(ScriptingObjectPtr self)
{
    return CameraSelf(self).GetAspect();
}

int32_t Camera_get_cullingMask(ScriptingObjectPtr self)
{
    // The engine's mask is unsigned and the managed one signed. The casts here and in the setter
    // keep the bits, so a mask with all 32 layers reads as -1, and setting -1 selects all 32
    // again. The event mask works the same way.
    return int32_t(CameraSelf(self).GetCullingMask());
}

void Camera_set_cullingMask(ScriptingObjectPtr self, int32_t mask)
{
    CameraSelf(self).SetCullingMask(uint32_t(mask));
}

int32_t Camera_get_eventMask(ScriptingObjectPtr self)
{
    return int32_t(CameraSelf(self).GetEventMask());
}

void Camera_set_eventMask(ScriptingObjectPtr self, int32_t mask)
{
    CameraSelf(self).SetEventMask(uint32_t(mask));
}

int32_t Camera_get_clearFlags(ScriptingObjectPtr self)
{
    return int32_t(CameraSelf(self).GetClearFlags());
}

void Camera_set_clearFlags(ScriptingObjectPtr self, int32_t flags)
{
    CameraSelf(self).SetClearFlags(uint32_t(flags));
}

void Camera_INTERNAL_set_backgroundColor(ScriptingObjectPtr self, const ColorRGBAf* color)
{
    CameraSelf(self).SetBackgroundColor(*color);
}

int32_t Camera_get_transparencySortMode(ScriptingObjectPtr self)
{
    return CameraSelf(self).GetTransparencySortMode();
}

// The camera's own mode: its sort settings no longer come from the graphics settings.
void Camera_set_transparencySortMode(ScriptingObjectPtr self, int32_t mode)
{
    CameraSelf(self).SetTransparencySortMode(mode);
}

int32_t Camera_get_depthTextureMode(ScriptingObjectPtr self)
{
    return int32_t(CameraSelf(self).GetDepthTextureMode());
}

void Camera_set_depthTextureMode(ScriptingObjectPtr self, int32_t mode)
{
    CameraSelf(self).SetDepthTextureMode(uint32_t(mode));
}

// The stored path; an unknown one is kept within the paths that exist.
int32_t Camera_get_renderingPath(ScriptingObjectPtr self)
{
    return CameraSelf(self).GetStoredRenderingPath();
}

void Camera_set_renderingPath(ScriptingObjectPtr self, int32_t path)
{
    // A path outside the range moves to the nearer end without a warning, so the managed getter
    // may return another value than the one that was set.
    CameraSelf(self).SetRenderingPath(std::clamp(path, ::Camera::kRenderingPathMin, ::Camera::kRenderingPathMax));
}

void Camera_INTERNAL_get_projectionMatrix(ScriptingObjectPtr self, Matrix4x4f* matrix)
{
    *matrix = CameraSelf(self).GetProjectionMatrix();
}

void Camera_INTERNAL_set_projectionMatrix(ScriptingObjectPtr self, const Matrix4x4f* matrix)
{
    CameraSelf(self).SetProjectionMatrix(*matrix);
}

void Camera_INTERNAL_CALL_ResetProjectionMatrix(ScriptingObjectPtr self)
{
    CameraSelf(self).ResetProjectionMatrix();
}

void Camera_INTERNAL_CALL_ResetWorldToCameraMatrix(ScriptingObjectPtr self)
{
    CameraSelf(self).ResetWorldToCameraMatrix();
}

void Camera_INTERNAL_get_rect(ScriptingObjectPtr self, Rectf* rect)
{
    *rect = CameraSelf(self).GetNormalizedViewportRect();
}

void Camera_INTERNAL_set_rect(ScriptingObjectPtr self, const Rectf* rect)
{
    CameraSelf(self).SetNormalizedViewportRect(*rect);
}

void Camera_INTERNAL_get_pixelRect(ScriptingObjectPtr self, Rectf* rect)
{
    *rect = CameraSelf(self).GetCameraRect(true);
}

int32_t Camera_get_pixelWidth(ScriptingObjectPtr self)
{
    // The cast cuts the fraction off instead of rounding: a width of 1279.6 gives 1279. The
    // rectangle is the one INTERNAL_get_pixelRect returns, so the two can differ by less than one
    // pixel.
    return int32_t(CameraSelf(self).GetCameraRect(true).width);
}

int32_t Camera_get_pixelHeight(ScriptingObjectPtr self)
{
    return int32_t(CameraSelf(self).GetCameraRect(true).height);
}

int32_t Camera_get_targetDisplay(ScriptingObjectPtr self)
{
    return CameraSelf(self).GetTargetDisplay();
}

ScriptingObjectPtr Camera_get_targetTexture(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingObject(CameraSelf(self).GetTargetTexture());
}

void Camera_set_targetTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    RenderTexture* target = ScriptingObjectArgument<RenderTexture>(texture);
    RenderTextureReference reference;
    // The camera receives the texture as an instance id, not as a pointer. Id 0 stands for no
    // texture, which is what a null argument gives.
    reference.instanceID = target != nullptr ? target->GetInstanceID() : 0;
    CameraSelf(self).SetTargetTexture(reference);
}

void Camera_INTERNAL_CALL_WorldToScreenPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* result)
{
    *result = CameraSelf(self).WorldToScreenPoint(*position);
}

void Camera_INTERNAL_CALL_WorldToViewportPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* result)
{
    *result = CameraSelf(self).WorldToViewportPoint(*position);
}

void Camera_INTERNAL_CALL_ViewportToWorldPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* result)
{
    *result = CameraSelf(self).ViewportToWorldPoint(*position);
}

void Camera_INTERNAL_CALL_ScreenToWorldPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* result)
{
    *result = CameraSelf(self).ScreenToWorldPoint(*position);
}

void Camera_INTERNAL_CALL_ScreenToViewportPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* result)
{
    *result = CameraSelf(self).ScreenToViewportPoint(*position);
}

// Only x and y reach the camera, so (320, 240, 5) and (320, 240, 0) give the same ray.
void Camera_INTERNAL_CALL_ScreenPointToRay(ScriptingObjectPtr self, const Vector3f* position, Ray* result)
{
    *result = CameraSelf(self).ScreenPointToRay(Vector2f(position->x, position->y));
}

ScriptingObjectPtr Camera_get_main()
{
    return GetOrCreateScriptingObject(FindMainCamera());
}

ScriptingObjectPtr Camera_get_current()
{
    RenderManager* manager = GetRenderManagerPtr();
    // Before the render manager exists there is no current camera, and null takes the same path as
    // it would from the manager.
    return GetOrCreateScriptingObject(manager != nullptr ? manager->GetCurrentCamera() : nullptr);
}

// Gives the managed count, the size of the allCameras array and the minimum length GetAllCameras
// accepts. It must add up the same two lists that FillCameraArray walks; otherwise the fill would
// run past the array or leave elements empty. Two on-screen cameras and one off-screen camera give
// 3.
int32_t CameraCount()
{
    RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? int32_t(manager->GetOnscreenCameras().size() + manager->GetOffscreenCameras().size())
                              : 0;
}

int32_t Camera_get_allCamerasCount()
{
    return CameraCount();
}

// On-screen cameras from element 0, then the off-screen ones; later elements stay as they were.
int32_t FillCameraArray(ScriptingArrayPtr array)
{
    RenderManager* manager = GetRenderManagerPtr();
    // Agrees with CameraCount, which also answers 0 without a manager.
    if (manager == nullptr)
        return 0;
    int64_t index = 0;
    // The index runs on across both lists: on-screen ids {10, 11} and off-screen {20} fill
    // elements 0, 1 and 2. An id without a live object still takes up its element, so the result
    // is the sum of both list sizes. No bounds are tested here; callers must pass an array with at
    // least CameraCount elements.
    for (const dynamic_array<int32_t>* list : {&manager->GetOnscreenCameras(), &manager->GetOffscreenCameras()})
        for (int32_t cameraID : *list)
            ScriptingArraySetElement(array, index++, GetOrCreateScriptingObject(Object::FindLiveObject(cameraID)));
    return int32_t(index);
}

ScriptingArrayPtr Camera_get_allCameras()
{
    // Sized from CameraCount just before the fill, so the array has one element for each listed
    // camera. The element size is that of a reference, because the array holds managed objects.
    ScriptingArrayPtr array =
        ScriptingArrayNew(GetCoreScriptingClasses()->camera, sizeof(ScriptingObjectPtr), CameraCount());
    FillCameraArray(array);
    return array;
}

int32_t Camera_GetAllCameras(ScriptingArrayPtr cameras)
{
    // The raise must not return, since the next statement reads the array's length.
    if (cameras == nullptr)
        RaiseNullReferenceException("(null)");
    // A longer array is accepted: with 3 cameras and 5 elements, elements 0 to 2 are written, 3
    // and 4 keep their contents, and the result is 3.
    if (ScriptingArrayLength(cameras) < CameraCount())
        RaiseArgumentException("Passed in array to fill with cameras is to small to hold the number of cameras. "
                               "Use Camera.allCamerasCount to get the needed size.");
    return FillCameraArray(cameras);
}

void Camera_Render(ScriptingObjectPtr self)
{
    CameraSelf(self).RenderFromScript(4, nullptr, core::string());
}

// The ray normalised and the mask of the camera's layers for a mouse raycast; false when none is made.
bool PrepareMouseRay(Camera& camera, const Ray& ray, float distance, Ray& normalised, uint32_t& mask)
{
    // Zero, negative and vanishingly small distances make no ray, so the physics is not asked at
    // all.
    if (distance < 1.1920929e-07f)
        return false;
    const float length = Magnitude(ray.m_Direction);
    // Written as a negated comparison so that a NaN length is refused as well as a zero or tiny
    // one. It also keeps the division below away from zero.
    if (!(length > 0.00001f))
        return false;
    // With a direction of length 1, the distance handed to the physics is not scaled by the
    // caller's vector: (0, 0, 2) becomes (0, 0, 1).
    normalised = Ray(ray.m_Origin, ray.m_Direction / length);
    // A layer must be both drawn by the camera and open to its events, and layer 2 is taken out in
    // any case. A culling mask of binary 0111 and an event mask of 1110 share 0110; without bit 2
    // that leaves 0010, so only layer 1 can be hit.
    mask = camera.GetCullingMask() & camera.GetEventMask() & ~kIgnoreRaycastLayerBit;
    return true;
}

// The layer-mask argument is not used: the camera's masks decide.
ScriptingObjectPtr Camera_INTERNAL_CALL_RaycastTry(ScriptingObjectPtr self, const Ray* ray, float distance, int32_t)
{
    Camera& camera = CameraSelf(self);
    IRaycast* raycast = GetIRaycast();
    Ray normalised;
    uint32_t mask = 0;
    // The module is tested first, so nothing is prepared without one. PrepareMouseRay fills the
    // ray and the mask only when it returns true, so neither may be used before this test has
    // passed.
    if (raycast == nullptr || !PrepareMouseRay(camera, *ray, distance, normalised, mask))
        return nullptr;
    return GetOrCreateScriptingObject(raycast->RaycastClosestGameObject(normalised, distance, mask));
}

// Follows the 3D version, with the layer-mask argument unused here too, but takes two steps: the
// query reports a hit record, and a second call finds the game object for it.
ScriptingObjectPtr Camera_INTERNAL_CALL_RaycastTry2D(ScriptingObjectPtr self, const Ray* ray, float distance, int32_t)
{
    Camera& camera = CameraSelf(self);
    IPhysics2D* physics = GetIPhysics2D();
    Ray normalised;
    uint32_t mask = 0;
    if (physics == nullptr || !PrepareMouseRay(camera, *ray, distance, normalised, mask))
        return nullptr;
    RaycastHit2D hit;
    // The hit record is used only after a true result; a miss returns null to managed code.
    if (!physics->GetRayIntersection(normalised, distance, int32_t(mask), hit))
        return nullptr;
    return GetOrCreateScriptingObject(physics->GetRayIntersectionGameObject(hit));
}

// Shared by Dispose and FinalizerFailure. The cached pointer is cleared at the end, so a second
// call finds null and returns, and a group that is disposed twice is destroyed once.
void DisposeCullingGroup(ScriptingObjectPtr self)
{
    auto* group = static_cast<CullingGroup*>(ScriptingObjectGetCachedPtr(self));
    if (group == nullptr)
        return;
    // Init builds the group with placement new in memory from FENRA_MALLOC_ALIGNED, so a plain
    // delete would not match. The destructor is called by hand, then the memory goes back under
    // the same label, kMemCulling.
    group->~CullingGroup();
    FENRA_FREE(kMemCulling, group);
    ScriptingObjectSetCachedPtr(self, nullptr);
}

void CullingGroup_Init(ScriptingObjectPtr self)
{
    // Comes before the allocation, so a null self is dealt with before there is any memory to
    // lose.
    ScriptingNullCheck(self);
    void* memory = FENRA_MALLOC_ALIGNED(kMemCulling, sizeof(CullingGroup), alignof(CullingGroup));
    auto* group = new (memory) CullingGroup(self);
    // A new group starts registered, without managed code having to set enabled first; set_enabled
    // switches this same registration.
    group->SetRegistered(true);
    // From here the wrapper owns the group: the other calls find it through this pointer, and
    // DisposeCullingGroup frees it.
    ScriptingObjectSetCachedPtr(self, group);
}

// Reads the pointer that Init stored. It is null before Init and after disposal, and as the result
// is dereferenced at once, both cases are left to ScriptingGetRef.
CullingGroup& CullingGroupSelf(ScriptingObjectPtr self)
{
    return *ScriptingGetRef<CullingGroup>(self);
}

bool CullingGroup_get_enabled(ScriptingObjectPtr self)
{
    // No separate flag is kept: the group counts as enabled while it has a place in the list.
    // Index 0 is a valid place, so only a negative index means disabled.
    return CullingGroupSelf(self).GetListIndex() >= 0;
}

void CullingGroup_set_enabled(ScriptingObjectPtr self, bool enabled)
{
    CullingGroupSelf(self).SetRegistered(enabled);
}

void CullingGroup_set_targetCamera(ScriptingObjectPtr self, ScriptingObjectPtr camera)
{
    Camera* native = ScriptingObjectArgument<Camera>(camera);
    // The camera is passed on by instance id, with 0 for none, so the group is not given a pointer
    // to an object that may be destroyed.
    CullingGroupSelf(self).SetTargetCamera(native != nullptr ? native->GetInstanceID() : 0);
}

void CullingGroup_SetBoundingSpheres(ScriptingObjectPtr self, ScriptingArrayPtr array)
{
    CullingGroup& group = CullingGroupSelf(self);
    const int32_t length = ScriptingArrayLength(array);
    // The managed elements are read in place as Sphere, so the managed struct must have the same
    // size and layout. Element 0 exists only when the length is positive; an empty array therefore
    // passes null with length 0.
    group.SetBoundingSpheres(length > 0 ? static_cast<const Sphere*>(ScriptingArrayElementAddress(array, 0, sizeof(Sphere)))
                                        : nullptr,
                             length);
}

void CullingGroup_SetBoundingSphereCount(ScriptingObjectPtr self, int32_t count)
{
    CullingGroupSelf(self).SetBoundingSphereCount(count);
}

void CullingGroup_SetBoundingDistances(ScriptingObjectPtr self, ScriptingArrayPtr distances)
{
    const int32_t count = ScriptingArrayLength(distances);
    // Guarded like the spheres: an empty array passes null and 0 instead of the address of an
    // element that does not exist.
    CullingGroupSelf(self).SetBoundingDistances(
        count > 0 ? static_cast<const float*>(ScriptingArrayElementAddress(distances, 0, sizeof(float))) : nullptr,
        count);
}

void CullingGroup_INTERNAL_CALL_SetDistanceReferencePoint(ScriptingObjectPtr self, const Vector3f* point)
{
    CullingGroup& group = CullingGroupSelf(self);
    // A fixed point and a transform are alternatives. Setting the id to 0 drops a transform given
    // earlier, so that it does not compete with the new point.
    group.SetReferenceTransform(0);
    group.SetReferencePoint(*point);
}

void CullingGroup_SetDistanceReferencePoint(ScriptingObjectPtr self, ScriptingObjectPtr transform)
{
    Transform* native = ScriptingObjectArgument<Transform>(transform);
    // A null transform gives id 0, the same value the fixed-point call sets. The stored reference
    // point is not changed here.
    CullingGroupSelf(self).SetReferenceTransform(native != nullptr ? native->GetInstanceID() : 0);
}

// An index outside the spheres raises the managed range exception.
int32_t CheckedSphereIndex(const CullingGroup& group, int32_t index)
{
    // Valid indices run from 0 to the count minus 1: with 3 spheres, -1 and 3 both raise, and with
    // none every index does. The raise must not return, or the bad index would reach GetState.
    if (index < 0 || index >= group.GetBoundingSphereCount())
        RaiseSystemException("ArgumentOutOfRangeException", "index %d lies outside the %d spheres", index, group.GetBoundingSphereCount());
    // Handing the index back lets callers place the check inside the GetState argument, where it
    // is sure to run before the state is read.
    return index;
}

bool CullingGroup_IsVisible(ScriptingObjectPtr self, int32_t index)
{
    const CullingGroup& group = CullingGroupSelf(self);
    // One state value holds both the visible bit and the distance band. This call keeps the bit
    // and GetDistance the band, so the two masks must not overlap.
    return (group.GetState(CheckedSphereIndex(group, index)) & kCullingGroupVisibleBit) != 0;
}

int32_t CullingGroup_GetDistance(ScriptingObjectPtr self, int32_t index)
{
    const CullingGroup& group = CullingGroupSelf(self);
    return group.GetState(CheckedSphereIndex(group, index)) & kCullingGroupBandMask;
}

void CullingGroup_Dispose(ScriptingObjectPtr self)
{
    DisposeCullingGroup(self);
}

void CullingGroup_FinalizerFailure(ScriptingObjectPtr self)
{
    // The error is logged first, then the group is freed all the same through the path Dispose
    // uses.
    ErrorString("Culling group was not disposed. You have to call Dispose explicitly from the main thread. This "
                "will likely result in a crash.");
    DisposeCullingGroup(self);
}

ScriptingObjectPtr GUILayer_INTERNAL_CALL_HitTest(ScriptingObjectPtr self, const Vector3f* screenPosition)
{
    GUILayer& layer = *ScriptingGetSelf<GUILayer>(self);
    // Only x and y of the position count; z is replaced by 0 before the layer sees it.
    return GetOrCreateScriptingObject(layer.HitTest(Vector3f(screenPosition->x, screenPosition->y, 0.0f)));
}
}

// The macro joins class and member into the function's name, so Camera with get_main needs a
// function called Camera_get_main and registers it as "FenraEngine.Camera::get_main". Renaming a
// function without its entry fails to compile, but a name that no longer matches the managed side
// does not. No parameter types appear in these names, so overloads need different members, as with
// the two SetDistanceReferencePoint entries: the one taking a point carries the INTERNAL_CALL_
// prefix.
FENRA_INTERNAL_CALL(Camera, get_fieldOfView)
FENRA_INTERNAL_CALL(Camera, set_fieldOfView)
FENRA_INTERNAL_CALL(Camera, get_nearClipPlane)
FENRA_INTERNAL_CALL(Camera, set_nearClipPlane)
FENRA_INTERNAL_CALL(Camera, get_farClipPlane)
FENRA_INTERNAL_CALL(Camera, set_farClipPlane)
FENRA_INTERNAL_CALL(Camera, get_orthographicSize)
FENRA_INTERNAL_CALL(Camera, set_orthographicSize)
FENRA_INTERNAL_CALL(Camera, get_orthographic)
FENRA_INTERNAL_CALL(Camera, set_orthographic)
FENRA_INTERNAL_CALL(Camera, get_depth)
FENRA_INTERNAL_CALL(Camera, set_depth)
FENRA_INTERNAL_CALL(Camera, get_aspect)
FENRA_INTERNAL_CALL(Camera, get_cullingMask)
FENRA_INTERNAL_CALL(Camera, set_cullingMask)
FENRA_INTERNAL_CALL(Camera, get_eventMask)
FENRA_INTERNAL_CALL(Camera, set_eventMask)
FENRA_INTERNAL_CALL(Camera, get_clearFlags)
FENRA_INTERNAL_CALL(Camera, set_clearFlags)
FENRA_INTERNAL_CALL(Camera, INTERNAL_set_backgroundColor)
FENRA_INTERNAL_CALL(Camera, get_transparencySortMode)
FENRA_INTERNAL_CALL(Camera, set_transparencySortMode)
FENRA_INTERNAL_CALL(Camera, get_depthTextureMode)
FENRA_INTERNAL_CALL(Camera, set_depthTextureMode)
FENRA_INTERNAL_CALL(Camera, get_renderingPath)
FENRA_INTERNAL_CALL(Camera, set_renderingPath)
FENRA_INTERNAL_CALL(Camera, INTERNAL_get_projectionMatrix)
FENRA_INTERNAL_CALL(Camera, INTERNAL_set_projectionMatrix)
FENRA_INTERNAL_CALL(Camera, INTERNAL_CALL_ResetProjectionMatrix)
FENRA_INTERNAL_CALL(Camera, INTERNAL_CALL_ResetWorldToCameraMatrix)
FENRA_INTERNAL_CALL(Camera, INTERNAL_get_rect)
FENRA_INTERNAL_CALL(Camera, INTERNAL_set_rect)
FENRA_INTERNAL_CALL(Camera, INTERNAL_get_pixelRect)
FENRA_INTERNAL_CALL(Camera, get_pixelWidth)
FENRA_INTERNAL_CALL(Camera, get_pixelHeight)
FENRA_INTERNAL_CALL(Camera, get_targetDisplay)
FENRA_INTERNAL_CALL(Camera, get_targetTexture)
FENRA_INTERNAL_CALL(Camera, set_targetTexture)
FENRA_INTERNAL_CALL(Camera, INTERNAL_CALL_WorldToScreenPoint)
FENRA_INTERNAL_CALL(Camera, INTERNAL_CALL_WorldToViewportPoint)
FENRA_INTERNAL_CALL(Camera, INTERNAL_CALL_ViewportToWorldPoint)
FENRA_INTERNAL_CALL(Camera, INTERNAL_CALL_ScreenToWorldPoint)
FENRA_INTERNAL_CALL(Camera, INTERNAL_CALL_ScreenToViewportPoint)
FENRA_INTERNAL_CALL(Camera, INTERNAL_CALL_ScreenPointToRay)
FENRA_INTERNAL_CALL(Camera, get_main)
FENRA_INTERNAL_CALL(Camera, get_current)
FENRA_INTERNAL_CALL(Camera, get_allCamerasCount)
FENRA_INTERNAL_CALL(Camera, get_allCameras)
FENRA_INTERNAL_CALL(Camera, GetAllCameras)
FENRA_INTERNAL_CALL(Camera, Render)
FENRA_INTERNAL_CALL(Camera, INTERNAL_CALL_RaycastTry)
FENRA_INTERNAL_CALL(Camera, INTERNAL_CALL_RaycastTry2D)
FENRA_INTERNAL_CALL(CullingGroup, Init)
FENRA_INTERNAL_CALL(CullingGroup, get_enabled)
FENRA_INTERNAL_CALL(CullingGroup, set_enabled)
FENRA_INTERNAL_CALL(CullingGroup, set_targetCamera)
FENRA_INTERNAL_CALL(CullingGroup, SetBoundingSpheres)
FENRA_INTERNAL_CALL(CullingGroup, SetBoundingSphereCount)
FENRA_INTERNAL_CALL(CullingGroup, SetBoundingDistances)
FENRA_INTERNAL_CALL(CullingGroup, INTERNAL_CALL_SetDistanceReferencePoint)
FENRA_INTERNAL_CALL(CullingGroup, SetDistanceReferencePoint)
FENRA_INTERNAL_CALL(CullingGroup, IsVisible)
FENRA_INTERNAL_CALL(CullingGroup, GetDistance)
FENRA_INTERNAL_CALL(CullingGroup, Dispose)
FENRA_INTERNAL_CALL(CullingGroup, FinalizerFailure)
FENRA_INTERNAL_CALL(GUILayer, INTERNAL_CALL_HitTest)
