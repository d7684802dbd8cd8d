/*
 * Implements the camera component's lifetime, registration, stored fields, cached matrices and
 * viewport maths. Setters that shape the projection store a value and mark both cached projections
 * dirty; the getters rebuild from the settings when next asked, and the world-to-clip and culling
 * matrices are built through those getters. A camera sits in two registries: the list of all
 * cameras, from construction or waking until clean-up, and the render manager, between
 * AddToManager and RemoveFromManager. The service objects near the top answer other modules by
 * asking the render manager for its current camera, so their answers are meaningful only while one
 * is set. GetCameraRect feeds the pixel rectangle, which in turn feeds the implicit aspect and so
 * the projection.
 */
#include "Runtime/Camera/Camera.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Runtime/Camera/CameraConversions.h"
#include "Runtime/Camera/CameraMessages.h"
#include "Runtime/Camera/CubemapFilters.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Graphics/Mesh/BaseRenderer.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Graphics/Mesh/IntermediateRenderers.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderLoopHolder.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Shaders/Runtime/GrabCameraService.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Initialization/RuntimeStatic.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurfaceScaleManager.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/CommandBufferCameraService.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Graphics/Mesh/LOD/LODGroupManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTextureCameraService.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/RenderTexture/RenderTextureQueryService.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Runtime/Shader.h"

// Constant-initialized, so the record can be referred to from other static initializers whatever
// order they run in. The persistent id 20 identifies cameras in stored data and has to stay the
// same.
constinit ClassTypeRecord Camera::s_ClassTypeRecord{.base = &Behaviour::s_ClassTypeRecord,
                                                    .factory = &ObjectFactory<Camera>,
                                                    .className = "Camera",
                                                    .persistentTypeID = 20,
                                                    .size = sizeof(Camera),
                                                    .flagA = true};

namespace
{
// The member initializer gives the array its memory label, so the list can be made without
// arguments.
struct CameraList
{
    dynamic_array<Camera*> cameras{kMemRenderer};
};
// Lives only as long as the runtime initializers' state. Code that may run outside that span asks
// with GetIfExists and handles null.
RuntimeStatic<CameraList> s_AllCameras(kMemRenderer, "Camera", "AllCameras", kRuntimeStaticCreateOnRuntimeInitialize);

// What render textures ask of the cameras.
class RenderTextureCameras final : public RenderTextureCameraService
{
public:
    // On false the viewport is left untouched. A texture rendered in stereo takes the normalized
    // rectangle times the size passed in: (0.5, 0, 0.5, 1) on 1000 x 800 gives x 500, width 500,
    // height 800. Other targets take the camera's own rectangle with dynamic scaling.
    bool CurrentCameraViewport(RenderTexture* texture, bool stereo, int width, int height, RectInt& viewport) override
    {
        RenderManager* manager = GetRenderManagerPtr();
        Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
        if (camera == nullptr || !camera->ViewportAppliesToCurrentTarget())
            return false;
        if (texture != nullptr && stereo)
        {
            // Not clipped to the target, unlike GetCameraRect: a normalized x of -0.25 gives a
            // negative pixel x here.
            const Rectf& normalized = camera->GetNormalizedViewportRect();
            viewport = RectfToRectInt(Rectf(normalized.x * width, normalized.y * height, normalized.width * width,
                                            normalized.height * height));
        }
        else
        {
            viewport = RectfToRectInt(camera->GetCameraRect(true));
        }
        return true;
    }

    // Answers for whichever camera is current without checking what is bound, and in unscaled
    // pixels, so it can differ from CurrentCameraViewport.
    bool CurrentCameraPixelRect(RectInt& pixels) override
    {
        RenderManager* manager = GetRenderManagerPtr();
        Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
        if (camera == nullptr)
            return false;
        pixels = camera->GetPixelRect();
        return true;
    }

    void RenderSurfaceReleased(RenderSurfaceHandle surface, RenderTexture* owner) override
    {
        Camera::OnRenderSurfaceReleased(surface, owner);
    }

    void RenderTextureDestroyed(RenderTexture* texture) override { Camera::OnRenderTextureDestroyed(texture); }
};

RenderTextureCameras s_RenderTextureCameras;

// Null both without a render manager and while the manager has no current camera; callers have to
// handle it.
Camera* CurrentCamera()
{
    RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? manager->GetCurrentCamera() : nullptr;
}

class CommandBufferCameras final : public CommandBufferCameraService
{
public:
    // The leading :: is needed because the method's own name hides the type inside this class. On
    // true single entries can still be null, such as the target while the camera renders into the
    // back buffer.
    bool CurrentCameraTextures(::CurrentCameraTextures& textures) override
    {
        const Camera* camera = CurrentCamera();
        if (camera == nullptr)
            return false;
        textures.target = camera->GetCurrentTargetTexture();
        textures.depth = camera->GetDepthTexture();
        textures.depthNormals = camera->GetDepthNormalsTexture();
        return true;
    }

    // Computes the render matrices afresh, so shader values changed since the camera was set up
    // are replaced by its present state.
    void RefreshCurrentCameraBuiltins() override
    {
        if (Camera* camera = CurrentCamera())
            camera->SetCameraShaderParams(camera->GetRenderMatrices());
    }

    void Blit(RenderTexture* source, RenderTexture* destination, Material* material, int pass, bool bindMainTexture,
              const Vector2f& scale, const Vector2f& offset) override
    {
        CommandBufferBlit(source, destination, material, pass, bindMainTexture, scale, offset);
    }
};

CommandBufferCameras s_CommandBufferCameras;

class GrabCameras final : public GrabCameraService
{
public:
    // The qualified name reaches the free function above; without :: the method would call itself
    // without end.
    Camera* CurrentCamera() override { return ::CurrentCamera(); }

    // Includes dynamic scaling, so the rectangle matches the pixels really rendered rather than
    // the nominal target size.
    RectInt PixelRect(const Camera& camera) override { return RectfToRectInt(camera.GetCameraRect(true)); }

    bool IsHDR(const Camera& camera) override { return camera.GetHDR(); }

    // Reports the nominal size, without dynamic scaling. A camera rendering into explicit target
    // buffers has no target texture and answers false, leaving width and height as they were.
    bool TargetTextureSize(const Camera& camera, int32_t& width, int32_t& height) override
    {
        RenderTexture* target = camera.GetTargetTexture();
        if (target == nullptr)
            return false;
        ServiceRegistry::Get<RenderTextureQueryService>().Size(*target, false, width, height);
        return true;
    }
};

GrabCameras s_GrabCameras;

// Render textures, grab passes and command buffers reach the cameras wherever cameras exist, from the runtime's start.
void InstallCameraServices(void*)
{
    ServiceRegistry::Install<RenderTextureCameraService>(s_RenderTextureCameras);
    ServiceRegistry::Install<GrabCameraService>(s_GrabCameras);
    ServiceRegistry::Install<CommandBufferCameraService>(s_CommandBufferCameras);
}

// Mirrors InstallCameraServices entry for entry: a service installed there needs its removal here.
void RemoveCameraServices(void*)
{
    ServiceRegistry::Uninstall<RenderTextureCameraService>(s_RenderTextureCameras);
    ServiceRegistry::Uninstall<GrabCameraService>(s_GrabCameras);
    ServiceRegistry::Uninstall<CommandBufferCameraService>(s_CommandBufferCameras);
}

RegisterRuntimeInitializeAndCleanup s_CameraServices(&InstallCameraServices, &RemoveCameraServices);

// Class start: the object layer finds cameras through the class, the module's shader names get their ids.
void InitializeCameraClass()
{
    SetCameraClass(&Camera::s_ClassTypeRecord);
    InitializeCameraShaderProperties();
    InstallCameraCullingCallbacksRunner();
    InstallCameraImageEffectService();
    InstallCubemapFilterService();
    InstallHaloCalls();
}

// Undoes the class start and also releases the blit and cubemap filter materials, after the image
// effect and cubemap filter services are gone. The class pointer is cleared last.
void CleanupCameraClass()
{
    UninstallCameraImageEffectService();
    UninstallCubemapFilterService();
    UninstallHaloCalls();
    ReleaseBlitMaterials();
    ReleaseCubemapFilterMaterials();
    SetCurrentCameraCullingCallbacksRunner(nullptr);
    SetCameraClass(nullptr);
}

// The culling mask as data stores it; data of version 1 knew 16 layers, and
// its bit 5 (the user layers of the time) covers the layers 16-31 added since.
struct StoredCullingMask
{
    // Answers with BitField's type name, so the converting read sees the same type for the mask as
    // the transfers that handle m_CullingMask directly.
    static const char* GetTypeString() { return BitField::GetTypeString(); }
    void Transfer(ConvertingReadTransfer& transfer)
    {
        transfer.SetVersion(BitField::kVersion);
        transfer.Transfer(bits, "m_Bits");
        // Runs after the bits are read, since it tests them. Version 1 data holding 0x21 has bit 5
        // set and becomes 0xFFFF0021; 0x01 stays as it is, and so does newer data.
        if (transfer.IsVersion(1) && (bits & 0x20u) != 0)
            bits |= 0xFFFF0000u;
    }

    uint32_t bits;
};

// Shared by three fields: the rendering path, the target display and the dynamic resolution
// switch.
constexpr uint32_t kRenderingPathMetaFlags = 0x800000u;
}

void RegisterClass_Camera(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&Camera::s_ClassTypeRecord, &InitializeCameraClass, nullptr, &CleanupCameraClass});
}

dynamic_array<Camera*>& GetAllCameras()
{
    return s_AllCameras.Get().cameras;
}

dynamic_array<Camera*>* GetAllCamerasIfExists()
{
    CameraList* list = s_AllCameras.GetIfExists();
    return list != nullptr ? &list->cameras : nullptr;
}

// Does not look for an existing entry. The callers guarantee there is none: the constructor works
// on a new object and AwakeAfterLoad tests m_InAllCameras first.
void Camera::AddToAllCameras()
{
    GetAllCameras().push_back(this);
    m_InAllCameras = true;
}

// The flag is tested and cleared before the list is touched, so a second call, as from the
// destructor after a normal clean-up, returns at once without reaching for the main thread's list.
void Camera::RemoveFromAllCameras()
{
    if (!m_InAllCameras)
        return;
    m_InAllCameras = false;
    CameraList* list = s_AllCameras.GetIfExists();
    // The list can be gone before the last camera is; there is then nothing to leave.
    if (list == nullptr)
        return;
    dynamic_array<Camera*>& cameras = list->cameras;
    auto found = std::find(cameras.begin(), cameras.end(), this);
    if (found == cameras.end())
        return;
    *found = cameras.back();
    // Order is not kept: removing B from A, B, C, D leaves A, D, C. When the camera is itself the
    // last entry it is copied onto itself and popped. Code that removes cameras while walking the
    // list by index would skip the one moved in.
    cameras.pop_back();
}

// Rounds the two edges and takes their difference, instead of rounding the size, so neighbouring
// viewports neither overlap nor leave a gap. With x 10.4 and width 5.3 the left edge becomes 10
// and the right edge, 15.7, becomes 16, giving width 6; a neighbour starting at 15.7 starts at 16.
RectInt RectfToRectInt(const Rectf& rect)
{
    RectInt result;
    result.x = static_cast<int32_t>(std::floor(rect.x + 0.5f));
    result.y = static_cast<int32_t>(std::floor(rect.y + 0.5f));
    result.width = static_cast<int32_t>(rect.x + rect.width + 0.5f) - result.x;
    result.height = static_cast<int32_t>(rect.y + rect.height + 0.5f) - result.y;
    return result;
}

// Lifecycle ----------------------------------------------------------------------

Camera::Camera(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode), m_EventCallbacks(label)
{
    // Without graphics settings the member defaults stay: mode 0 and the z axis.
    if (const GraphicsSettings* settings = GetGraphicsSettingsPtr())
    {
        m_TransparencySortMode = settings->GetTransparencySortMode();
        m_TransparencySortAxis = settings->GetTransparencySortAxis();
    }
    // The camera owns this holder and the events context below. They are made unconditionally
    // because other methods use them without a null test.
    m_RenderLoop = FENRA_NEW(RenderLoopHolder, label)(label);
    m_RenderEvents = FENRA_NEW(RenderEventsContext, label)(label, kCameraEventCount);
    if (mode != kCreateObjectFromNonMainThread)
        AddToAllCameras();
}

Camera::~Camera()
{
    // Only a camera destroyed without its clean-up is still listed: it leaves the list here.
    RemoveFromAllCameras();
    // Freed here and not in CleanupBeforeDestroy, which still works with both objects.
    FENRA_DELETE(m_RenderLoop, GetMemoryLabel());
    FENRA_DELETE(m_RenderEvents, GetMemoryLabel());
}

// Gives up everything that refers to this camera from outside while its instance id and owned
// objects are still usable. The base class goes first; the list and the intermediate renderers go
// last.
void Camera::CleanupBeforeDestroy()
{
    Behaviour::CleanupBeforeDestroy();
    m_RenderEvents->RemoveAllCommandBuffers();
    // The target texture stays bound no longer than its camera.
    RenderTexture* target = GetTargetTexture();
    // Unbinds only the camera's own target; a texture some other code has made active is left
    // alone.
    if (target != nullptr && RenderTexture::GetActive(0) == target)
        RenderTexture::SetActive(nullptr);
    // Only the pointer is dropped: this texture is borrowed for the length of a render, whereas
    // the temporary depth textures on the next line are handed back to their pool.
    m_CurrentTargetTexture = nullptr;
    ReleaseTemporaryDepthTextures();
    ReleaseRenderLoopContext(m_RenderLoop->context);
    if (LODGroupManager* lod = GetLODGroupManagerPtr())
        lod->RemoveCamera(GetInstanceID());
    RemoveFromAllCameras();
    RemoveCameraIntermediateRenderers(GetInstanceID());
}

void Camera::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeAfterLoad(mode);
    // Catches cameras made on the loading thread, which the constructor left out. A camera that
    // wakes again is already flagged and is not added twice.
    if (!m_InAllCameras)
        AddToAllCameras();
    // A loaded depth or target takes effect: the render manager sorts the camera again.
    if ((mode & 1) == 0 && IsAddedToManager())
        ReregisterWithRenderManager();
    // The scripts beside the camera register their image effects with it again.
    if ((mode & 4) != 0)
        if (GameObject* gameObject = GetGameObjectPtr())
            for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
            {
                // The cast yields null for other components and for an empty slot, so only enabled
                // scripts known to their manager add an effect.
                auto* script = dynamic_cast<ScriptBehaviour*>(gameObject->GetComponentAtIndex(i));
                if (script != nullptr && script->GetEnabled() && script->IsAddedToManager())
                    script->AddImageEffectToCamera();
            }
    // Loading writes the field of view, clip distances and the like straight into the members,
    // past the setters, so the cached projections have to be marked stale here.
    MarkProjectionsDirty();
    // The aspect is not stored. It is derived again from the viewport and target just loaded,
    // unless it was set explicitly.
    if (m_ImplicitAspect)
        ResetAspect();
}

// Brings loaded values into range. Near is corrected before far because far is measured from it: a
// perspective camera with both at 0 ends with near 0.01 and far 0.02. Orthographic cameras keep a
// zero or negative near distance. A rendering path of 7 becomes 3, and -5 becomes -1.
void Camera::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_RenderingPath = std::clamp(m_RenderingPath, kRenderingPathMin, kRenderingPathMax);
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
}

// Repeats the member initializers of the class, so a default changed in one place has to change in
// the other. Members not assigned here, such as the culling mask and the target texture, keep
// their values.
void Camera::ResetToDefaults()
{
    Behaviour::ResetToDefaults();
    m_BackGroundColor = ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f);
    m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_Depth = 0.0f;
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_RenderingPath = -1;
    m_Aspect = 1.0f;
    m_Orthographic = false;
    m_HDR = true;
    m_AllowMSAA = true;
    m_ForceIntoRT = false;
    if (const GraphicsSettings* settings = GetGraphicsSettingsPtr())
    {
        m_TransparencySortMode = settings->GetTransparencySortMode();
        m_TransparencySortAxis = settings->GetTransparencySortAxis();
    }
    // Goes with the two values copied above; SetTransparencySortMode clears it again once the
    // camera has a mode of its own.
    m_SortFromGraphicsSettings = true;
    m_OrthographicSize = 5.0f;
    m_FieldOfView = 60.0f;
    m_SavedFieldOfView = 0.0f;
    m_ClearFlags = 1;
    m_ProjectionDirty = true;
    m_NonObliqueProjectionDirty = true;
    m_TargetDisplay = 0;
    m_TargetEye = 3;
    m_Scene = nullptr;
}

// The aspect is brought up to date before ResetPreviousMatrices, which builds the projection from
// it. Position, velocity and previous matrices start fresh so that whatever the camera moved while
// unregistered does not show up as motion.
void Camera::AddToManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->AddCamera(*this);
    if (m_ImplicitAspect)
        ResetAspect();
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f::zero;
    ResetPreviousMatrices();
}

void Camera::RemoveFromManager()
{
    // Renderers queued for this camera are found by its instance id. SetDepth also comes through
    // here, so a depth change drops them as well.
    RemoveCameraIntermediateRenderers(GetInstanceID());
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCamera(*this);
}

// Swaps the registration only. Unlike RemoveFromManager followed by AddToManager, it keeps the
// intermediate renderers, the velocity and the previous matrices.
void Camera::ReregisterWithRenderManager()
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr)
        return;
    manager->RemoveCamera(*this);
    manager->AddCamera(*this);
}

// Serialized form ------------------------------------------------------------

template<typename TransferFunction>
void Camera::TransferFields(TransferFunction& transfer)
{
    // Transfer types without a version call skip this at compile time.
    if constexpr (requires { transfer.SetVersion(kVersion); })
        transfer.SetVersion(kVersion);
    // From here on the names, the order and the align flags make up the stored layout; changing
    // them breaks the match with existing data unless the version handling covers it.
    transfer.Transfer(m_ClearFlags, "m_ClearFlags");
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor");
    transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view");
    // The flag pads after the one-byte bool, so the float that follows is aligned.
    transfer.Transfer(m_Orthographic, "orthographic", kAlignBytesFlag);
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    if constexpr (std::is_same_v<TransferFunction, ConvertingReadTransfer>)
    {
        // The one transfer type that upgrades old masks goes through a copy with that logic. The
        // copy is seeded with the current bits, so it never holds an indeterminate value, and the
        // result is written back.
        StoredCullingMask mask{m_CullingMask.m_Bits};
        transfer.Transfer(mask, "m_CullingMask");
        m_CullingMask.m_Bits = mask.bits;
    }
    else
    {
        transfer.Transfer(m_CullingMask, "m_CullingMask");
    }
    transfer.Transfer(m_RenderingPath, "m_RenderingPath", kRenderingPathMetaFlags);
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay", kRenderingPathMetaFlags);
    int32_t targetEye = m_TargetEye;
    transfer.Transfer(targetEye, "m_TargetEye");
    m_TargetEye = targetEye;
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_AllowMSAA, "m_AllowMSAA");
    transfer.Transfer(m_AllowDynamicResolution, "m_AllowDynamicResolution", kRenderingPathMetaFlags);
    transfer.Transfer(m_ForceIntoRT, "m_ForceIntoRT");
    // Closes a run of five bools; aligning once after the last keeps the earlier ones packed.
    transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling", kAlignBytesFlag);
    transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
    transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(Camera, Behaviour)

// Matrices ---------------------------------------------------------------------

void Camera::MarkProjectionsDirty()
{
    // Only raises flags. A projection set by a script is unaffected, because the getters rebuild
    // only when the matrix is both dirty and implicit.
    m_ProjectionDirty = true;
    m_NonObliqueProjectionDirty = true;
}

// The orthographic size is half the visible height: size 5 with aspect 2 spans -10 to 10 across
// and -5 to 5 up. Far and near are used as stored, so a bad range has to be caught elsewhere, as
// IsValidToRender does.
void Camera::BuildProjection(Matrix4x4f& matrix) const
{
    if (m_Orthographic)
    {
        const float halfWidth = m_OrthographicSize * m_Aspect;
        matrix.SetOrtho(-halfWidth, halfWidth, -m_OrthographicSize, m_OrthographicSize, m_NearClip, m_FarClip);
    }
    else
    {
        matrix.SetPerspective(GetFieldOfView(), m_Aspect, m_NearClip, m_FarClip);
    }
}

// There is no dirty flag for the transform, so an implicit matrix is computed on every call. The
// reference points at the member, whose contents change with later calls; copy it to keep a value.
const Matrix4x4f& Camera::GetWorldToCameraMatrix()
{
    if (m_ImplicitWorldToCameraMatrix)
        ComputeWorldToCameraMatrix(m_WorldToCameraMatrix);
    return m_WorldToCameraMatrix;
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCameraMatrix = matrix;
    m_ImplicitWorldToCameraMatrix = false;
}

// Rebuilds at most once per change. While a custom matrix is set the dirty flag may stay raised
// without effect.
const Matrix4x4f& Camera::GetProjectionMatrix()
{
    if (m_ProjectionDirty && m_ImplicitProjectionMatrix)
    {
        BuildProjection(m_ProjectionMatrix);
        m_ProjectionDirty = false;
    }
    return m_ProjectionMatrix;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    m_ImplicitProjectionMatrix = false;
    // An oblique near plane shows in m20 and m21; shadows keep using the previous plain projection.
    if (matrix.Get(2, 0) == 0.0f && matrix.Get(2, 1) == 0.0f)
    {
        m_NonObliqueProjectionMatrix = matrix;
        m_ImplicitNonObliqueProjection = false;
    }
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjectionMatrix = true;
    m_ImplicitNonObliqueProjection = true;
    // Needed because the members may still hold custom matrices and SetProjectionMatrix raises no
    // flag; without it the getters would go on returning them.
    MarkProjectionsDirty();
}

const Matrix4x4f& Camera::GetNonObliqueProjectionMatrix()
{
    if (m_ImplicitNonObliqueProjection && m_NonObliqueProjectionDirty)
    {
        BuildProjection(m_NonObliqueProjectionMatrix);
        m_NonObliqueProjectionDirty = false;
    }
    return m_NonObliqueProjectionMatrix;
}

// Multiplied so that a world point goes through the camera matrix first and the projection second.
// Computed on every call, as the camera may have moved; the projection reference stays valid
// because the two getters write different members.
const Matrix4x4f& Camera::GetWorldToClipMatrix()
{
    const Matrix4x4f& projection = GetProjectionMatrix();
    m_WorldToClipMatrix = projection * GetWorldToCameraMatrix();
    return m_WorldToClipMatrix;
}

// While implicit this also refreshes the stored world-to-clip matrix. A custom culling matrix
// stays fixed even when the camera moves.
const Matrix4x4f& Camera::GetCullingMatrix()
{
    if (m_ImplicitCullingMatrix)
        m_CullingMatrix = GetWorldToClipMatrix();
    return m_CullingMatrix;
}

void Camera::SetCullingMatrix(const Matrix4x4f& matrix)
{
    m_CullingMatrix = matrix;
    m_ImplicitCullingMatrix = false;
}

// Copies the members as they stand, not through the getters, so an implicit matrix may be stale in
// the copy. That does no harm, because RestoreMatrices marks the projections dirty. The culling
// matrix is not part of the copy.
void Camera::SaveMatrices(CameraMatrices& saved) const
{
    saved.worldToCamera = m_WorldToCameraMatrix;
    saved.projection = m_ProjectionMatrix;
    saved.nonObliqueProjection = m_NonObliqueProjectionMatrix;
    saved.implicitWorldToCamera = m_ImplicitWorldToCameraMatrix;
    saved.implicitProjection = m_ImplicitProjectionMatrix;
    saved.implicitNonObliqueProjection = m_ImplicitNonObliqueProjection;
}

void Camera::RestoreMatrices(const CameraMatrices& saved)
{
    m_WorldToCameraMatrix = saved.worldToCamera;
    m_ProjectionMatrix = saved.projection;
    m_NonObliqueProjectionMatrix = saved.nonObliqueProjection;
    m_ImplicitWorldToCameraMatrix = saved.implicitWorldToCamera;
    m_ImplicitProjectionMatrix = saved.implicitProjection;
    m_ImplicitNonObliqueProjection = saved.implicitNonObliqueProjection;
    // Settings may have changed between save and restore, so implicit projections are rebuilt from
    // the present ones rather than trusted from the copy.
    MarkProjectionsDirty();
}

namespace
{
float Length(float x, float y, float z)
{
    return std::sqrt(x * x + y * y + z * z);
}
}

// For a custom projection the near plane is the sum of matrix rows 3 and 2, scaled to unit normal
// length. With m22 -0.2, m23 -1.2, m33 1 and the rest of those rows 0, d is -0.2 and the length
// 0.2, giving 1. Implicit, rotated or sheared projections answer with the setting.
float Camera::GetProjectionNear()
{
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m_ImplicitProjectionMatrix || HasRotationOrShear3x3(m))
        return m_NearClip;
    const float d = m.Get(3, 3) + m.Get(2, 3);
    return -d / Length(m.Get(3, 0) + m.Get(2, 0), m.Get(3, 1) + m.Get(2, 1), m.Get(3, 2) + m.Get(2, 2));
}

float Camera::GetProjectionFar()
{
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m_ImplicitProjectionMatrix || HasRotationOrShear3x3(m))
        return m_FarClip;
    const float d = m.Get(3, 3) - m.Get(2, 3);
    return d / Length(m.Get(3, 0) - m.Get(2, 0), m.Get(3, 1) - m.Get(2, 1), m.Get(3, 2) - m.Get(2, 2));
}

// Settings -----------------------------------------------------------------------

void Camera::SetFieldOfView(float degrees)
{
    m_FieldOfView = degrees;
    MarkProjectionsDirty();
}

// Stored as given: the 0.01 minimum is applied by CheckConsistency, not here. IsValidToRender
// answers false for a perspective camera whose near distance is 0 or less.
void Camera::SetNear(float distance)
{
    m_NearClip = distance;
    MarkProjectionsDirty();
}

void Camera::SetFar(float distance)
{
    m_FarClip = distance;
    MarkProjectionsDirty();
}

void Camera::SetOrthographicSize(float size)
{
    m_OrthographicSize = size;
    MarkProjectionsDirty();
}

void Camera::SetOrthographic(bool orthographic)
{
    m_Orthographic = orthographic;
    MarkProjectionsDirty();
}

// Fixes the aspect: viewport, target and screen changes no longer alter it until ResetAspect is
// called.
void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    m_ImplicitAspect = false;
    MarkProjectionsDirty();
}

// Works from the unscaled pixel rectangle, so dynamic resolution does not disturb the aspect. 1920
// x 1080 gives about 1.78.
void Camera::ResetAspect()
{
    const RectInt pixels = GetPixelRect();
    m_Aspect = pixels.height != 0 ? static_cast<float>(pixels.width) / static_cast<float>(pixels.height) : 1.0f;
    m_ImplicitAspect = true;
    MarkProjectionsDirty();
}

// For an active, enabled camera this is a full removal and return, so velocity and previous
// matrices restart too. An inactive one just stores the value and is placed by it when next added.
void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy() && GetEnabled())
    {
        RemoveFromManager();
        AddToManager();
    }
}

// Taking the array by reference fixes its length at 32 at compile time, so the copy cannot run
// past the source.
void Camera::SetLayerCullDistances(const float (&distances)[kLayerCount])
{
    std::copy(distances, distances + kLayerCount, m_LayerCullDistances);
}

// The viewport shapes the projection only through the aspect, so with a fixed aspect nothing needs
// rebuilding.
void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    if (m_ImplicitAspect)
        ResetAspect();
}

// Screen state -------------------------------------------------------------------

void ReevaluateCameraScreenState()
{
    if (dynamic_array<Camera*>* cameras = GetAllCamerasIfExists())
        for (Camera* camera : *cameras)
            if (camera->IsAspectImplicit())
                camera->ResetAspect();
}

// Derived state ------------------------------------------------------------------

int32_t Camera::GetRenderingPath()
{
    // Evaluated on each call, since tier settings, device support and the projection can all
    // change. A negative stored path takes the tier's, or forward when there are no graphics
    // settings.
    int32_t path = m_RenderingPath;
    if (path < 0)
    {
        const GraphicsSettings* settings = GetGraphicsSettingsPtr();
        path = settings != nullptr ? settings->GetActiveTierSettings().renderingPath : 1;
    }
    // Both deferred paths need the device's deferred support, their render
    // loop, a perspective and a projection without an oblique plane.
    if (path >= 2)
    {
        const Matrix4x4f& projection = GetProjectionMatrix();
        const RenderLoopCalls& loops = GetRenderLoopCalls();
        // Path 3 needs the deferred shading loop and path 2 the pre-pass loop. An orthographic
        // camera stored with path 3 therefore answers 1, while paths 0 and 1 never reach these
        // tests.
        const bool hasLoop = (path == 3 ? loops.deferredShading : loops.prePass) != nullptr;
        if (!GetGraphicsCaps().hasDeferred || !hasLoop || m_Orthographic || projection.Get(2, 0) != 0.0f ||
            projection.Get(2, 1) != 0.0f)
            path = 1;
    }
    return path;
}

Shader* Camera::GetReplacementShader() const
{
    // The id may resolve to nothing or to an object of another class, so the type is checked
    // before the cast.
    Object* shader = ResolvePPtr(m_ReplacementShaderID);
    return shader != nullptr && shader->IsDerivedFrom(Shader::s_ClassTypeRecord) ? static_cast<Shader*>(shader) : nullptr;
}

bool Camera::HasImageEffects() const
{
    return !m_RenderLoop->imageEffects.opaqueEffects.empty() || !m_RenderLoop->imageEffects.effects.empty();
}


// The size comes from the first source that exists: target texture, explicit colour surface, back
// buffer surface, then the screen. With none of them it stays 0 x 0 and the result is an empty
// rectangle.
Rectf Camera::GetCameraRect(bool useDynamicScale) const
{
    int32_t width = 0;
    int32_t height = 0;
    const RenderSurfaceBase* colorBuffer = m_TargetColorBuffers[0];
    if (const RenderTexture* texture = GetTargetTexture())
    {
        ServiceRegistry::Get<RenderTextureQueryService>().Size(*texture, useDynamicScale, width, height);
    }
    else if (colorBuffer != nullptr && colorBuffer->isBackBuffer == 0)
    {
        width = colorBuffer->width;
        height = colorBuffer->height;
        if (useDynamicScale && (colorBuffer->flags & kSurfaceScalable) != 0)
        {
            const RenderSurfaceScaleManager& scales = GetRenderSurfaceScaleManager();
            // Rounded up, so a fractional size never loses its last pixel: 1001 at scale 0.5 gives
            // 501.
            width = static_cast<int32_t>(std::ceil(static_cast<float>(width) * scales.GetWidthScale()));
            height = static_cast<int32_t>(std::ceil(static_cast<float>(height) * scales.GetHeightScale()));
        }
    }
    else if (colorBuffer != nullptr)
    {
        width = colorBuffer->width;
        height = colorBuffer->height;
    }
    else if (const ScreenManager* screen = GetScreenManager())
    {
        width = screen->GetWidth();
        height = screen->GetHeight();
    }

    const float targetWidth = static_cast<float>(width);
    const float targetHeight = static_cast<float>(height);
    const Rectf& rect = m_NormalizedViewPortRect;
    const float x = targetWidth * rect.x;
    const float y = targetHeight * rect.y;
    const float w = targetWidth * rect.width;
    const float h = targetHeight * rect.height;
    const float clippedX = std::max(x, 0.0f);
    const float clippedY = std::max(y, 0.0f);
    // Sizes are measured from the clipped origin, so a part cut off at the left or bottom also
    // shortens the rectangle. On a target 1000 wide, x -0.25 with width 0.5 spans -250 to 250 and
    // becomes 0 with width 250. A rectangle wholly outside gets size 0, never a negative one.
    return Rectf(clippedX, clippedY, std::max(0.0f, std::min(x + w, targetWidth) - clippedX),
                 std::max(0.0f, std::min(y + h, targetHeight) - clippedY));
}

RectInt Camera::GetPixelRect() const
{
    return RectfToRectInt(GetCameraRect(false));
}

bool Camera::IsValidToRender() const
{
    const Rectf& rect = m_NormalizedViewPortRect;
    if (rect.width <= 0.00001f || rect.height <= 0.00001f)
        return false;
    // Rejects viewports lying wholly outside the target; a partly visible one passes and is
    // clipped by GetCameraRect.
    if (rect.x >= 1.0f || rect.x + rect.width <= 0.0f || rect.y >= 1.0f || rect.y + rect.height <= 0.0f)
        return false;
    if (m_FarClip <= m_NearClip)
        return false;
    // Orthographic cameras may have a near distance of 0 or below, so the near test applies to
    // perspective only. The magnitudes are compared, so a negative size or field of view passes.
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= 1e-6f;
    return m_NearClip > 0.0f && std::fabs(m_FieldOfView) >= 1e-6f;
}

bool Camera::UsesDynamicResolution() const
{
    // No device of this build scales render targets dynamically, so only a
    // target buffer flagged scalable answers yes.
    if (m_CurrentTargetTexture != nullptr)
        return false;
    const RenderSurfaceBase* buffer = m_TargetColorBuffers[0] != nullptr ? m_TargetColorBuffers[0] : m_TargetDepthBuffer;
    return buffer != nullptr && (buffer->flags & kSurfaceScalable) != 0;
}

bool Camera::GetStereoEnabled() const
{
    // Stereo needs a VR device or a stereo display; this system has neither.
    return false;
}

int Camera::GetSinglePassStereoMode() const
{
    return 0;
}

bool Camera::IsStereoSetupComplete() const
{
    return GetStereoEnabled();
}

Rectf Camera::GetViewportRectForEye(const RenderTexture*, bool) const
{
    // Eye viewports come from a VR device, which this system does not have.
    return m_NormalizedViewPortRect;
}

// Gives the origin when there is no game object or transform, so callers need no null test but
// cannot tell that case from a camera really at the origin.
Vector3f Camera::GetPosition() const
{
    GameObject* gameObject = GetGameObjectPtr();
    Component* transform = gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
    return transform != nullptr ? static_cast<Transform*>(transform)->GetPosition() : Vector3f::zero;
}

// Per frame ----------------------------------------------------------------------

void Camera::UpdateVelocity()
{
    const Vector3f position = GetPosition();
    const TimeManager* time = GetTimeManagerPtr();
    const float inverseDeltaTime = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
    m_Velocity = (position - m_LastPosition) * inverseDeltaTime;
    m_LastPosition = position;
}

void Camera::ResetPreviousMatrices()
{
    // A copy, because the device call adjusts the matrix in place and the cached projection has to
    // stay in the engine's own convention. Without a device the unadjusted projection is used.
    Matrix4x4f projection = GetProjectionMatrix();
    if (IsGfxDeviceCreated())
        GetGfxDevice().CalculateDeviceProjectionMatrix(projection, GetGraphicsCaps().usesMinusOneToOneClipDepth, false);
    m_CurrentViewProjection = projection * GetWorldToCameraMatrix();
    // With both equal, motion computed from the pair is zero until the next frame's matrix
    // arrives.
    m_PreviousViewProjection = m_CurrentViewProjection;
    m_EyeFlags[0] = false;
    m_EyeFlags[1] = false;
    m_UseStoredEyeProjection = false;
}

// Has to run before the frame's new view-projection is written, otherwise the last frame's matrix
// is lost and both become the same.
void Camera::StorePreviousMatrices()
{
    if (GetStereoEnabled())
    {
        m_PreviousEyeViewProjection[0] = m_CurrentEyeViewProjection[0];
        m_PreviousEyeViewProjection[1] = m_CurrentEyeViewProjection[1];
    }
    else
    {
        m_PreviousViewProjection = m_CurrentViewProjection;
    }
}

