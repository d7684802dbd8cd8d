/*
 * Gives scripts their camera, display, culling-group and legacy GUI calls by forwarding them to
 * native functions. A forwarding method keeps a function-local static call object, built from a
 * string that names the native function and its parameter types, and passes the object and its
 * arguments through it. Control also comes the other way: native code calls the camera Fire
 * methods, RecreateDisplayList, FireDisplaysUpdated and SendEvents, which update managed state or
 * invoke a script delegate. That state lives in the runtime's static storage for Camera and
 * Display, and in the fields of a culling group.
 */
#include "Runtime/Export/Camera/Camera.h"

#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/NativeHandle.h"
#include "Runtime/Export/Graphics/Texture.h"

namespace FenraEngine
{
namespace
{
using orrery::InternalCall;

// The conversions share one form: the camera, the point's address, the result's address.
using ConversionCall = InternalCall<void(Camera*, Vector3*, Vector3*)>;

// The call object comes in by reference because each conversion method owns its own static one.
// The position is a by-value copy, so anything native code writes through its address stays out of
// the caller's vector.
Vector3 Convert(ConversionCall& call, Camera* camera, Vector3 position)
{
    // Zeroed first, so the answer is the zero vector if the native side writes nothing.
    Vector3 result{};
    call(camera, &position, &result);
    return result;
}
}

void Camera::CameraCallback::Invoke(Camera* camera)
{
    // A reference-type argument goes into the array as the object pointer itself; compare
    // StateChanged::Invoke, where a struct goes in by address.
    void* arguments[] = {camera};
    DynamicInvoke(arguments);
}

// Lays the Statics struct over the storage the runtime allocated for the class. The registration
// table takes its field offsets and size from the same struct, so both views agree. Nothing is
// filled in here: an empty callback slot reads as null.
Camera::Statics& Camera::GetStatics()
{
    return *static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<Camera>()));
}

float Camera::get_fieldOfView()
{
    // Built once, on the first call, and reused after that; the language makes this initialization
    // happen once even when several threads arrive together.
    static InternalCall<float(Camera*)> s_Call("FenraEngine.Camera::get_fieldOfView()");
    return s_Call(this);
}

void Camera::set_fieldOfView(float degrees)
{
    // System.Single is the managed name of float. The string and the template signature describe
    // the same parameters, so a change to one needs the same change to the other.
    static InternalCall<void(Camera*, float)> s_Call("FenraEngine.Camera::set_fieldOfView(System.Single)");
    s_Call(this, degrees);
}

float Camera::get_nearClipPlane()
{
    static InternalCall<float(Camera*)> s_Call("FenraEngine.Camera::get_nearClipPlane()");
    return s_Call(this);
}

void Camera::set_nearClipPlane(float distance)
{
    static InternalCall<void(Camera*, float)> s_Call("FenraEngine.Camera::set_nearClipPlane(System.Single)");
    s_Call(this, distance);
}

float Camera::get_farClipPlane()
{
    static InternalCall<float(Camera*)> s_Call("FenraEngine.Camera::get_farClipPlane()");
    return s_Call(this);
}

void Camera::set_farClipPlane(float distance)
{
    static InternalCall<void(Camera*, float)> s_Call("FenraEngine.Camera::set_farClipPlane(System.Single)");
    s_Call(this, distance);
}

float Camera::get_orthographicSize()
{
    static InternalCall<float(Camera*)> s_Call("FenraEngine.Camera::get_orthographicSize()");
    return s_Call(this);
}

void Camera::set_orthographicSize(float size)
{
    static InternalCall<void(Camera*, float)> s_Call("FenraEngine.Camera::set_orthographicSize(System.Single)");
    s_Call(this, size);
}

bool Camera::get_orthographic()
{
    static InternalCall<int32_t(Camera*)> s_Call("FenraEngine.Camera::get_orthographic()");
    // The call is declared to answer with a 32-bit integer, so any nonzero value becomes true: 1
    // and 2 both do, only 0 gives false.
    return s_Call(this) != 0;
}

void Camera::set_orthographic(bool orthographic)
{
    static InternalCall<void(Camera*, int32_t)> s_Call("FenraEngine.Camera::set_orthographic(System.Boolean)");
    // Widened to exactly 1 or 0 to match the 32-bit parameter of the call.
    s_Call(this, orthographic ? 1 : 0);
}

// Enums cross the boundary as their int32_t underlying value and are cast back without a range
// check, so a number with no enumerator passes through unchanged.
TransparencySortMode Camera::get_transparencySortMode()
{
    static InternalCall<int32_t(Camera*)> s_Call("FenraEngine.Camera::get_transparencySortMode()");
    return TransparencySortMode(s_Call(this));
}

void Camera::set_transparencySortMode(TransparencySortMode mode)
{
    static InternalCall<void(Camera*, int32_t)> s_Call(
        "FenraEngine.Camera::set_transparencySortMode(FenraEngine.TransparencySortMode)");
    s_Call(this, int32_t(mode));
}

float Camera::get_depth()
{
    static InternalCall<float(Camera*)> s_Call("FenraEngine.Camera::get_depth()");
    return s_Call(this);
}

void Camera::set_depth(float depth)
{
    static InternalCall<void(Camera*, float)> s_Call("FenraEngine.Camera::set_depth(System.Single)");
    s_Call(this, depth);
}

float Camera::get_aspect()
{
    static InternalCall<float(Camera*)> s_Call("FenraEngine.Camera::get_aspect()");
    return s_Call(this);
}

int32_t Camera::get_cullingMask()
{
    static InternalCall<int32_t(Camera*)> s_Call("FenraEngine.Camera::get_cullingMask()");
    return s_Call(this);
}

void Camera::set_cullingMask(int32_t mask)
{
    static InternalCall<void(Camera*, int32_t)> s_Call("FenraEngine.Camera::set_cullingMask(System.Int32)");
    s_Call(this, mask);
}

int32_t Camera::get_eventMask()
{
    static InternalCall<int32_t(Camera*)> s_Call("FenraEngine.Camera::get_eventMask()");
    return s_Call(this);
}

void Camera::set_eventMask(int32_t mask)
{
    static InternalCall<void(Camera*, int32_t)> s_Call("FenraEngine.Camera::set_eventMask(System.Int32)");
    s_Call(this, mask);
}

void Camera::set_backgroundColor(Color color)
{
    // Color& in the string marks a by-reference parameter, which is why the C++ signature takes a
    // Color pointer. The address is that of the parameter copy and is valid only until the method
    // returns.
    static InternalCall<void(Camera*, Color*)> s_Call(
        "FenraEngine.Camera::INTERNAL_set_backgroundColor(FenraEngine.Color&)");
    s_Call(this, &color);
}

Rect Camera::get_rect()
{
    static InternalCall<void(Camera*, Rect*)> s_Call("FenraEngine.Camera::INTERNAL_get_rect(FenraEngine.Rect&)");
    // A struct result comes back through an out pointer and not as a return value; the zeroed
    // rectangle is what the caller gets if nothing is written.
    Rect result{};
    s_Call(this, &result);
    return result;
}

void Camera::set_rect(Rect rect)
{
    static InternalCall<void(Camera*, Rect*)> s_Call("FenraEngine.Camera::INTERNAL_set_rect(FenraEngine.Rect&)");
    s_Call(this, &rect);
}

Rect Camera::get_pixelRect()
{
    static InternalCall<void(Camera*, Rect*)> s_Call("FenraEngine.Camera::INTERNAL_get_pixelRect(FenraEngine.Rect&)");
    Rect result{};
    s_Call(this, &result);
    return result;
}

RenderTexture* Camera::get_targetTexture()
{
    static InternalCall<RenderTexture*(Camera*)> s_Call("FenraEngine.Camera::get_targetTexture()");
    return s_Call(this);
}

void Camera::set_targetTexture(RenderTexture* texture)
{
    static InternalCall<void(Camera*, RenderTexture*)> s_Call(
        "FenraEngine.Camera::set_targetTexture(FenraEngine.RenderTexture)");
    s_Call(this, texture);
}

int32_t Camera::get_pixelWidth()
{
    static InternalCall<int32_t(Camera*)> s_Call("FenraEngine.Camera::get_pixelWidth()");
    return s_Call(this);
}

int32_t Camera::get_pixelHeight()
{
    static InternalCall<int32_t(Camera*)> s_Call("FenraEngine.Camera::get_pixelHeight()");
    return s_Call(this);
}

void Camera::ResetWorldToCameraMatrix()
{
    // Names with INTERNAL_CALL_ list the camera as an explicit parameter, while names such as
    // INTERNAL_get_rect leave it out. The C++ signature passes the camera first in both forms.
    static InternalCall<void(Camera*)> s_Call(
        "FenraEngine.Camera::INTERNAL_CALL_ResetWorldToCameraMatrix(FenraEngine.Camera)");
    s_Call(this);
}

Matrix4x4 Camera::get_projectionMatrix()
{
    static InternalCall<void(Camera*, Matrix4x4*)> s_Call(
        "FenraEngine.Camera::INTERNAL_get_projectionMatrix(FenraEngine.Matrix4x4&)");
    Matrix4x4 result;
    s_Call(this, &result);
    return result;
}

void Camera::set_projectionMatrix(Matrix4x4 matrix)
{
    static InternalCall<void(Camera*, Matrix4x4*)> s_Call(
        "FenraEngine.Camera::INTERNAL_set_projectionMatrix(FenraEngine.Matrix4x4&)");
    // Native code receives the address of this method's copy, so the caller's matrix cannot be
    // altered by the call.
    s_Call(this, &matrix);
}

void Camera::ResetProjectionMatrix()
{
    static InternalCall<void(Camera*)> s_Call(
        "FenraEngine.Camera::INTERNAL_CALL_ResetProjectionMatrix(FenraEngine.Camera)");
    s_Call(this);
}

// The enumerators start at 1, so a native answer of 0 would come back as a value that equals none
// of them.
CameraClearFlags Camera::get_clearFlags()
{
    static InternalCall<int32_t(Camera*)> s_Call("FenraEngine.Camera::get_clearFlags()");
    return CameraClearFlags(s_Call(this));
}

void Camera::set_clearFlags(CameraClearFlags flags)
{
    static InternalCall<void(Camera*, int32_t)> s_Call(
        "FenraEngine.Camera::set_clearFlags(FenraEngine.CameraClearFlags)");
    s_Call(this, int32_t(flags));
}

int32_t Camera::get_targetDisplay()
{
    static InternalCall<int32_t(Camera*)> s_Call("FenraEngine.Camera::get_targetDisplay()");
    return s_Call(this);
}

// The enumerators are separate bits, so modes combine: Depth with DepthNormals is 1 | 2 = 3. The
// enum has a fixed int32_t base, so the cast keeps 3 intact although no enumerator has that value.
DepthTextureMode Camera::get_depthTextureMode()
{
    static InternalCall<int32_t(Camera*)> s_Call("FenraEngine.Camera::get_depthTextureMode()");
    return DepthTextureMode(s_Call(this));
}

void Camera::set_depthTextureMode(DepthTextureMode mode)
{
    static InternalCall<void(Camera*, int32_t)> s_Call(
        "FenraEngine.Camera::set_depthTextureMode(FenraEngine.DepthTextureMode)");
    s_Call(this, int32_t(mode));
}

RenderingPath Camera::get_renderingPath()
{
    static InternalCall<int32_t(Camera*)> s_Call("FenraEngine.Camera::get_renderingPath()");
    return RenderingPath(s_Call(this));
}

// The integer must stay signed, because UsePlayerSettings is passed as -1.
void Camera::set_renderingPath(RenderingPath path)
{
    static InternalCall<void(Camera*, int32_t)> s_Call("FenraEngine.Camera::set_renderingPath(FenraEngine.RenderingPath)");
    s_Call(this, int32_t(path));
}

Vector3 Camera::WorldToScreenPoint(Vector3 position)
{
    // The two literals join into one name with no space after the comma. A space added at the
    // break would make it a different name.
    static ConversionCall s_Call("FenraEngine.Camera::INTERNAL_CALL_WorldToScreenPoint(FenraEngine.Camera,"
                                 "FenraEngine.Vector3&,FenraEngine.Vector3&)");
    return Convert(s_Call, this, position);
}

Vector3 Camera::WorldToViewportPoint(Vector3 position)
{
    static ConversionCall s_Call("FenraEngine.Camera::INTERNAL_CALL_WorldToViewportPoint(FenraEngine.Camera,"
                                 "FenraEngine.Vector3&,FenraEngine.Vector3&)");
    return Convert(s_Call, this, position);
}

Vector3 Camera::ViewportToWorldPoint(Vector3 position)
{
    static ConversionCall s_Call("FenraEngine.Camera::INTERNAL_CALL_ViewportToWorldPoint(FenraEngine.Camera,"
                                 "FenraEngine.Vector3&,FenraEngine.Vector3&)");
    return Convert(s_Call, this, position);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 position)
{
    static ConversionCall s_Call("FenraEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint(FenraEngine.Camera,"
                                 "FenraEngine.Vector3&,FenraEngine.Vector3&)");
    return Convert(s_Call, this, position);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 position)
{
    static ConversionCall s_Call("FenraEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint(FenraEngine.Camera,"
                                 "FenraEngine.Vector3&,FenraEngine.Vector3&)");
    return Convert(s_Call, this, position);
}

// Has its own call object because the result is a Ray; Convert handles only calls that write a
// Vector3.
Ray Camera::ScreenPointToRay(Vector3 position)
{
    static InternalCall<void(Camera*, Vector3*, Ray*)> s_Call(
        "FenraEngine.Camera::INTERNAL_CALL_ScreenPointToRay(FenraEngine.Camera,FenraEngine.Vector3&,"
        "FenraEngine.Ray&)");
    Ray result;
    s_Call(this, &position, &result);
    return result;
}

Camera* Camera::get_current()
{
    static InternalCall<Camera*()> s_Call("FenraEngine.Camera::get_current()");
    return s_Call();
}

orrery::ArrayOf<Camera*>* Camera::get_allCameras()
{
    static InternalCall<orrery::ArrayOf<Camera*>*()> s_Call("FenraEngine.Camera::get_allCameras()");
    return s_Call();
}

int32_t Camera::get_allCamerasCount()
{
    static InternalCall<int32_t()> s_Call("FenraEngine.Camera::get_allCamerasCount()");
    return s_Call();
}

// Fills the caller's array and returns the native count. No check is made here, so the errors for
// a null or short array come from the native side. Size the array with get_allCamerasCount first:
// with three cameras, an array of two is refused.
int32_t Camera::GetAllCameras(orrery::ArrayOf<Camera*>* cameras)
{
    static InternalCall<int32_t(orrery::ArrayOf<Camera*>*)> s_Call(
        "FenraEngine.Camera::GetAllCameras(FenraEngine.Camera[])");
    return s_Call(cameras);
}

void Camera::Render()
{
    static InternalCall<void(Camera*)> s_Call("FenraEngine.Camera::Render()");
    s_Call(this);
}

// The ray travels by address, the distance and mask by value, in the order the string lists them.
// The result is passed on unchecked, so callers must handle null.
GameObject* Camera::RaycastTry(Ray ray, float distance, int32_t layerMask)
{
    static InternalCall<GameObject*(Camera*, Ray*, float, int32_t)> s_Call(
        "FenraEngine.Camera::INTERNAL_CALL_RaycastTry(FenraEngine.Camera,FenraEngine.Ray&,System.Single,"
        "System.Int32)");
    return s_Call(this, &ray, distance, layerMask);
}

// Differs from RaycastTry only in the native function it names; keep the two signatures alike.
GameObject* Camera::RaycastTry2D(Ray ray, float distance, int32_t layerMask)
{
    static InternalCall<GameObject*(Camera*, Ray*, float, int32_t)> s_Call(
        "FenraEngine.Camera::INTERNAL_CALL_RaycastTry2D(FenraEngine.Camera,FenraEngine.Ray&,System.Single,"
        "System.Int32)");
    return s_Call(this, &ray, distance, layerMask);
}

// Static, with the camera as an argument, because native code finds it by name in the registered
// method table. Renaming it breaks that lookup.
void Camera::FireOnPreCull(Camera* camera)
{
    // The slot is read once into a local, so the pointer tested is the pointer invoked. With no
    // handler attached it is null and nothing happens.
    if (CameraCallback* callback = GetStatics().onPreCull)
        callback->Invoke(camera);
}

void Camera::FireOnPreRender(Camera* camera)
{
    if (CameraCallback* callback = GetStatics().onPreRender)
        callback->Invoke(camera);
}

void Camera::FireOnPostRender(Camera* camera)
{
    if (CameraCallback* callback = GetStatics().onPostRender)
        callback->Invoke(camera);
}

// Displays ----------------------------------------------------------------------------------

void Display::DisplaysUpdatedDelegate::Invoke()
{
    // The delegate takes no parameters, so there is no argument array to build.
    DynamicInvoke(nullptr);
}

// Returns the display statics and fills them on first use, so callers never see a null list or a
// null main display.
Display::Statics& Display::GetStatics()
{
    Statics& statics = *static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<Display>()));
    // A null list is the sign that nothing has been set up yet. Once a list is stored, this block
    // is skipped and the displays and handlers are left alone.
    if (statics.displays == nullptr)
    {
        // One placeholder display with a null handle stands in until native code supplies the real
        // list.
        statics.displays = orrery::ArrayOf<Display*>::New(1);
        (*statics.displays)[0] = orrery::New<Display>();
        (*statics.displays)[0]->Construct();
        // The main display is the same object as element 0, not a second one; RecreateDisplayList
        // keeps that rule.
        statics.main = (*statics.displays)[0];
        statics.onDisplaysUpdated = nullptr;
    }
    return statics;
}

// Calls GetStatics only for its side effect of creating the placeholder list.
void Display::InitializeStatics()
{
    GetStatics();
}

namespace
{
using SizeCall = InternalCall<void(void*, int32_t*, int32_t*)>;

// Wrapped in a function so that the width and height getters share one static call object.
SizeCall& RenderingSizeCall()
{
    static SizeCall s_Call("FenraEngine.Display::GetRenderingExtImpl(System.IntPtr,System.Int32&,System.Int32&)");
    return s_Call;
}

SizeCall& SystemSizeCall()
{
    static SizeCall s_Call("FenraEngine.Display::GetSystemExtImpl(System.IntPtr,System.Int32&,System.Int32&)");
    return s_Call;
}

// Width (0) or height (1) as the native side answers it; 0 when it leaves it untouched.
int32_t DisplaySize(SizeCall& call, Display* display, int which)
{
    // The native call always writes both sizes, so both need a slot even though one is returned.
    // If it answers 1920 and 1080, which = 1 gives 1080.
    int32_t size[2] = {0, 0};
    // The display is checked before its handle is read, because this code loads the field itself.
    // A placeholder passes a null handle on to the native side.
    call(orrery::NullCheck(display)->nativeDisplay, &size[0], &size[1]);
    return size[which];
}
}

int32_t Display::get_renderingWidth()
{
    return DisplaySize(RenderingSizeCall(), this, 0);
}

int32_t Display::get_renderingHeight()
{
    return DisplaySize(RenderingSizeCall(), this, 1);
}

int32_t Display::get_systemWidth()
{
    return DisplaySize(SystemSizeCall(), this, 0);
}

int32_t Display::get_systemHeight()
{
    return DisplaySize(SystemSizeCall(), this, 1);
}

// Packs three native answers into one vector: a relative position of 100, 50 on display 1 returns
// (100, 50, 1). The z of the input is not used.
Vector3 Display::RelativeMouseAt(Vector3 inputMouseCoordinates)
{
    static InternalCall<int32_t(int32_t, int32_t, int32_t*, int32_t*)> s_Call(
        "FenraEngine.Display::RelativeMouseAtImpl(System.Int32,System.Int32,System.Int32&,System.Int32&)");
    int32_t relativeX = 0;
    int32_t relativeY = 0;
    // The native function takes whole numbers, so the float coordinates are converted first and
    // any fraction is lost.
    const int32_t index = s_Call(Mathf::SaturateToInt(inputMouseCoordinates.x),
                                 Mathf::SaturateToInt(inputMouseCoordinates.y), &relativeX, &relativeY);
    return Vector3(float(relativeX), float(relativeY), float(index));
}

// Replaces the list with new Display objects. A Display that a script kept from the old list is
// not updated and still holds its old handle. Handlers in onDisplaysUpdated are untouched, and
// telling them is the separate job of FireDisplaysUpdated.
void Display::RecreateDisplayList(orrery::ArrayOf<void*>* handles)
{
    orrery::NullCheck(handles);
    // Returning here also protects the last step, which reads element 0.
    if (handles->GetLength() == 0)
        return;
    Statics& statics = GetStatics();
    statics.displays = orrery::ArrayOf<Display*>::New(handles->GetLength());
    for (int32_t i = 0; i < handles->GetLength(); ++i)
    {
        Display* display = orrery::New<Display>();
        // Each display takes the handle at its own index, so list order follows the order native
        // code gave.
        display->Construct((*handles)[i]);
        (*statics.displays)[i] = display;
    }
    // The main display must move with the list, or it would still point into the replaced one.
    statics.main = (*statics.displays)[0];
}

void Display::FireDisplaysUpdated()
{
    // Going through GetStatics means the first event also sets up the placeholder list if none
    // exists.
    if (DisplaysUpdatedDelegate* callback = GetStatics().onDisplaysUpdated)
        callback->Invoke();
}

// Culling groups ----------------------------------------------------------------------------

void CullingGroup::StateChanged::Invoke(CullingGroupEvent sphere)
{
    // The event is a value type, so the array holds the address of this copy, which lives until
    // DynamicInvoke returns.
    void* arguments[] = {&sphere};
    DynamicInvoke(arguments);
}

// Hands the whole object to native Init. No C++ code here assigns nativeGroup, although Finalize
// depends on it.
void CullingGroup::Construct()
{
    static InternalCall<void(CullingGroup*)> s_Call("FenraEngine.CullingGroup::Init()");
    s_Call(this);
}

void CullingGroup::Dispose()
{
    static InternalCall<void(CullingGroup*)> s_Call("FenraEngine.CullingGroup::Dispose()");
    s_Call(this);
}

// The release step used by Finalize when a group still has its native handle.
void CullingGroup::FinalizerFailure()
{
    static InternalCall<void(CullingGroup*)> s_Call("FenraEngine.CullingGroup::FinalizerFailure()");
    s_Call(this);
}

bool CullingGroup::get_enabled()
{
    static InternalCall<bool(CullingGroup*)> s_Call("FenraEngine.CullingGroup::get_enabled()");
    return s_Call(this);
}

void CullingGroup::set_enabled(bool enabled)
{
    static InternalCall<void(CullingGroup*, bool)> s_Call("FenraEngine.CullingGroup::set_enabled(System.Boolean)");
    s_Call(this, enabled);
}

void CullingGroup::set_targetCamera(Camera* camera)
{
    static InternalCall<void(CullingGroup*, Camera*)> s_Call(
        "FenraEngine.CullingGroup::set_targetCamera(FenraEngine.Camera)");
    // The native side is told first and the field second. get_targetCamera answers from the field
    // alone, so skipping the store would leave scripts reading the previous camera.
    s_Call(this, camera);
    m_TargetCamera = camera;
}

void CullingGroup::SetBoundingSpheres(orrery::ArrayOf<BoundingSphere>* array)
{
    static InternalCall<void(CullingGroup*, orrery::ArrayOf<BoundingSphere>*)> s_Call(
        "FenraEngine.CullingGroup::SetBoundingSpheres(FenraEngine.BoundingSphere[])");
    s_Call(this, array);
    // Native culling reads this array in place, so the group must hold a reference to it for the
    // garbage collector to see while it is in use.
    m_BoundingSpheres = array;
}

// Changes how many spheres count without replacing the stored array, so a script can allocate a
// large array once and vary the number in use.
void CullingGroup::SetBoundingSphereCount(int32_t count)
{
    static InternalCall<void(CullingGroup*, int32_t)> s_Call(
        "FenraEngine.CullingGroup::SetBoundingSphereCount(System.Int32)");
    s_Call(this, count);
}

void CullingGroup::SetBoundingDistances(orrery::ArrayOf<float>* distances)
{
    static InternalCall<void(CullingGroup*, orrery::ArrayOf<float>*)> s_Call(
        "FenraEngine.CullingGroup::SetBoundingDistances(System.Single[])");
    s_Call(this, distances);
}

void CullingGroup::SetDistanceReferencePoint(Vector3 point)
{
    static InternalCall<void(CullingGroup*, Vector3*)> s_Call(
        "FenraEngine.CullingGroup::INTERNAL_CALL_SetDistanceReferencePoint(FenraEngine.CullingGroup,FenraEngine.Vector3&)");
    s_Call(this, &point);
}

// The overload for a Transform passes the object itself, where the Vector3 overload passes the
// address of a copied point.
void CullingGroup::SetDistanceReferencePoint(Transform* transform)
{
    static InternalCall<void(CullingGroup*, Transform*)> s_Call(
        "FenraEngine.CullingGroup::SetDistanceReferencePoint(FenraEngine.Transform)");
    s_Call(this, transform);
}

bool CullingGroup::IsVisible(int32_t index)
{
    static InternalCall<bool(CullingGroup*, int32_t)> s_Call("FenraEngine.CullingGroup::IsVisible(System.Int32)");
    return s_Call(this, index);
}

int32_t CullingGroup::GetDistance(int32_t index)
{
    static InternalCall<int32_t(CullingGroup*, int32_t)> s_Call("FenraEngine.CullingGroup::GetDistance(System.Int32)");
    return s_Call(this, index);
}

void CullingGroup::Finalize()
{
    // Without a native handle there is nothing to release, so only the base finalizer runs.
    if (nativeGroup == nullptr)
    {
        orrery::Object::Finalize();
        return;
    }
    // The lambda is created inside the class, which lets the shared helper call the private
    // FinalizerFailure.
    ReleaseThenFinalize(*this, nativeGroup, [this] { FinalizerFailure(); });
}

// Turns one native batch into one callback per record, in the order of the buffer.
void CullingGroup::SendEvents(CullingGroup* group, void* events, int32_t count)
{
    orrery::NullCheck(group);
    // Without a handler or records the buffer is never read, so it may be null in that case.
    if (group->onStateChanged == nullptr || count <= 0)
        return;
    // The raw buffer is read as consecutive 8-byte records: a count of 3 covers 24 bytes. Each
    // record is copied when it is passed to Invoke.
    const auto* records = static_cast<const CullingGroupEvent*>(events);
    // The handler is read again on every turn, because a callback may replace it or clear it. A
    // replacement receives the next record, and a cleared one is caught by the null check.
    for (int32_t i = 0; i < count; ++i)
        orrery::NullCheck(group->onStateChanged)->Invoke(records[i]);
}

GUIElement* GUILayer::HitTest(Vector3 screenPosition)
{
    static InternalCall<GUIElement*(GUILayer*, Vector3*)> s_Call(
        "FenraEngine.GUILayer::INTERNAL_CALL_HitTest(FenraEngine.GUILayer,FenraEngine.Vector3&)");
    // The point goes by address of the local copy; a null answer means no element was hit.
    return s_Call(this, &screenPosition);
}

Material* GUIText::get_material()
{
    static InternalCall<Material*(GUIText*)> s_Call("FenraEngine.GUIText::get_material()");
    return s_Call(this);
}
}
