#pragma once

// Camera: the component that looks at the scene from its game object's
// transform. It keeps its settings (stored as class 20, see TransferFields)
// and derives what the rendering code reads: the world-to-camera,
// projection, world-to-clip and culling matrices, the aspect, the viewport in
// pixels and whether it can render at all. While it is enabled on an active
// game object it is registered with the render manager, which culls and
// renders it every frame (RenderManager.h).
//
// Matrices are implicit (rebuilt from the transform and the settings) until
// a script sets one; the projection is rebuilt lazily when a setting that
// shapes it changes. Main thread.

#include <cstdint>

#include "Runtime/Serialization/BitField.h"
#include "Runtime/Graphics/RenderTexture/RenderTextureReference.h"
#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/GfxDevice/ShaderTextureEntry.h"

class CullResults;
class Scene;
struct CullRequest;
struct CullingParameters;
class Shader;
class Texture;
class RenderTexture;
class CameraStackRenderingState;
class RenderEventsContext;
struct RenderLoopHolder;

// The matrices of one camera render: world-to-camera, projection and the
// camera position (the world-to-camera matrix's inverse translation).
struct CameraRenderMatrices
{
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
    Matrix4x4f projection = Matrix4x4f::identity;
    Vector3f position = Vector3f::zero;
};

// Camera types (bit values).
enum CameraType : int32_t
{
    kCameraTypeGame = 1,
    // A script-requested render skips the per-frame update and the before-render callbacks.
    kCameraTypePreview = 4,
    kCameraTypeVR = 8,
    kCameraTypeReflection = 16,
};

// Depth-texture mode bits.
enum DepthTextureMode : uint32_t
{
    kDepthTextureModeDepth = 1,
    kDepthTextureModeDepthNormals = 2,
    kDepthTextureModeMotionVectors = 4,
};

// What a camera's copy of its matrices keeps (SaveMatrices / RestoreMatrices).
struct CameraMatrices
{
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    Matrix4x4f nonObliqueProjection;
    bool implicitWorldToCamera;
    bool implicitProjection;
    bool implicitNonObliqueProjection;
};

class Camera : public Behaviour
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    static constexpr int kMaxTargetBuffers = 8;
    static constexpr int kLayerCount = 32;
    static constexpr int16_t kVersion = 2;
    static constexpr int32_t kRenderingPathMin = -1;
    static constexpr int32_t kRenderingPathMax = 3;

    Camera(MemLabelId label, ObjectCreationMode mode);
    ~Camera() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    void AddToManager() override;
    void RemoveFromManager() override;

    // Matrices ---------------------------------------------------------------

    const Matrix4x4f& GetWorldToCameraMatrix();
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix() { m_ImplicitWorldToCameraMatrix = true; }
    const Matrix4x4f& GetProjectionMatrix();
    // A projection whose m20 and m21 are both 0 also becomes the non-oblique projection.
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    // The projection without an oblique near plane, rebuilt from the settings while implicit.
    const Matrix4x4f& GetNonObliqueProjectionMatrix();
    const Matrix4x4f& GetWorldToClipMatrix();
    // The world-to-clip matrix unless a script set another.
    const Matrix4x4f& GetCullingMatrix();
    void SetCullingMatrix(const Matrix4x4f& matrix);
    void ResetCullingMatrix() { m_ImplicitCullingMatrix = true; }
    bool IsWorldToCameraMatrixImplicit() const { return m_ImplicitWorldToCameraMatrix; }
    bool IsProjectionMatrixImplicit() const { return m_ImplicitProjectionMatrix; }
    void SaveMatrices(CameraMatrices& saved) const;
    void RestoreMatrices(const CameraMatrices& saved);

    // The clip distances of the projection in use (extracted from a custom one).
    float GetProjectionNear();
    float GetProjectionFar();

    // Conversions (CameraConversions.cpp) -----------------------------------
    // Screen points are in pixels of the target, viewport points 0 to 1 across
    // the camera's rectangle; z is the distance along the camera's forward axis.

    Matrix4x4f GetCameraToWorldMatrix();
    Matrix4x4f GetClipToWorldMatrix();
    // The success flag is written when asked for; nothing is logged.
    Vector3f WorldToScreenPoint(const Vector3f& world, bool* success = nullptr);
    Vector3f WorldToViewportPoint(const Vector3f& world);
    Vector3f ScreenToViewportPoint(const Vector3f& screen) const;
    Vector3f ViewportToWorldPoint(const Vector3f& viewport);
    // (0, 0, 0) with an error outside the frustum.
    Vector3f ScreenToWorldPoint(const Vector3f& screen);
    Ray ScreenPointToRay(const Vector2f& screen);
    Vector3f ViewportToCameraPoint(const Vector3f& viewport);
    // Camera-space corners at the distance: bottom left, top left, top right,
    // bottom right of the viewport rectangle; eye 2 is the mono projection.
    void CalculateFrustumCorners(const Rectf& viewport, float distance, int eye, Vector3f corners[4]);
    float GetFarPlaneWorldWidth();
    void CalculateProjectionMatrix(Matrix4x4f& destination, float nearClip, float farClip, float fieldOfView,
                                   float aspect) const;
    // The non-oblique projection with the depth range (nearClip, far).
    void GetProjectionMatrixWithNear(Matrix4x4f& destination, float nearClip);
    void GetEyeProjectionMatrixWithNear(int eye, Matrix4x4f& destination, float nearClip);
    // The transform's world-to-local matrix without scale, z mirrored.
    void ComputeWorldToCameraMatrix(Matrix4x4f& destination) const;
    const Matrix4x4f& GetStereoWorldToClipMatrix(int eye);
    const Matrix4x4f& GetEyeProjectionMatrix(int eye) const;
    const Matrix4x4f& GetRenderProjectionMatrix();
    void SetCurrentViewProjection(const Matrix4x4f& matrix);
    void SetCurrentEyeViewProjection(int eye, const Matrix4x4f& matrix);

    // Settings ---------------------------------------------------------------

    float GetFieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float degrees);
    float GetNear() const { return m_NearClip; }
    void SetNear(float distance);
    float GetFar() const { return m_FarClip; }
    void SetFar(float distance);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float size);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool orthographic);
    float GetAspect() const { return m_Aspect; }
    void SetAspect(float aspect);
    // The pixel rectangle's width / height (1 for a zero height); the aspect becomes implicit.
    void ResetAspect();
    bool IsAspectImplicit() const { return m_ImplicitAspect; }
    float GetDepth() const { return m_Depth; }
    // Re-inserts a registered camera where its new depth belongs.
    void SetDepth(float depth);
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);

    uint32_t GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(uint32_t flags) { m_ClearFlags = flags; }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    uint32_t GetEventMask() const { return m_EventMask; }
    void SetEventMask(uint32_t mask) { m_EventMask = mask; }
    // The path as stored: -1 takes the graphics tier's.
    int32_t GetStoredRenderingPath() const { return m_RenderingPath; }
    void SetRenderingPath(int32_t path) { m_RenderingPath = path; }
    // Whether the deferred paths clear the stencil once their lights are drawn
    // (their stencil tags are then free for later passes); off by default, not stored.
    bool GetClearStencilAfterLightingPass() const { return m_ClearStencilAfterLightingPass; }
    void SetClearStencilAfterLightingPass(bool clear) { m_ClearStencilAfterLightingPass = clear; }
    // The path in effect: 0 vertex-lit, 1 forward, 2 legacy deferred lighting,
    // 3 deferred shading; the deferred paths fall back to forward where they cannot run.
    int32_t GetRenderingPath();
    bool IsDeferred() { return GetRenderingPath() >= 2; }
    uint32_t GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureModeBits(uint32_t mode) { m_DepthTextureMode = mode; }
    // Rendering uses display 0 whatever is stored.
    int32_t GetTargetDisplay() const { return 0; }
    int32_t GetStoredTargetDisplay() const { return m_TargetDisplay; }
    // Loaded when needed; null without one.
    Shader* GetReplacementShader() const;
    const core::string& GetReplacementTag() const { return m_ReplacementTag; }
    int32_t GetTargetEye() const { return m_TargetEye; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    bool GetAllowMSAA() const { return m_AllowMSAA; }
    void SetAllowMSAA(bool allow) { m_AllowMSAA = allow; }
    bool GetAllowDynamicResolution() const { return m_AllowDynamicResolution; }
    void SetAllowDynamicResolution(bool allow) { m_AllowDynamicResolution = allow; }
    bool GetForceIntoRenderTexture() const { return m_ForceIntoRT; }
    void SetForceIntoRenderTexture(bool force) { m_ForceIntoRT = force; }
    bool GetOcclusionCulling() const { return m_OcclusionCulling; }
    void SetOcclusionCulling(bool occlusionCulling) { m_OcclusionCulling = occlusionCulling; }
    // Per layer the distance past which its renderers are culled; 0: the far plane.
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const float (&distances)[kLayerCount]);
    // Layer distances measured from the camera position rather than along its view direction.
    bool GetLayerCullSpherical() const { return m_SphericalLayerCulling; }
    void SetLayerCullSpherical(bool spherical) { m_SphericalLayerCulling = spherical; }
    float GetStereoSeparation() const { return m_StereoSeparation; }
    float GetStereoConvergence() const { return m_StereoConvergence; }
    int32_t GetCameraType() const { return m_CameraType; }
    void SetCameraType(int32_t type) { m_CameraType = type; }
    int32_t GetTransparencySortMode() const { return m_TransparencySortMode; }
    // The camera's own mode: its sort settings no longer follow the graphics settings.
    void SetTransparencySortMode(int32_t mode)
    {
        m_TransparencySortMode = mode;
        m_SortFromGraphicsSettings = false;
    }
    const Vector3f& GetTransparencySortAxis() const { return m_TransparencySortAxis; }
    bool GetSortSettingsFromGraphicsSettings() const { return m_SortFromGraphicsSettings; }
    Scene* GetScene() const { return m_Scene; }

    // Targets (CameraTargets.cpp) ----------------------------------------------
    // A camera renders into its target texture, or into explicit target
    // buffers (colour surfaces with the textures owning them, and a depth
    // surface), or into the back buffer. A registered camera whose target
    // changes moves between the render manager's on-screen and off-screen lists.

    const RenderTextureReference& GetTargetTextureReference() const { return m_TargetTexture; }
    // The target texture when it resolves, else null.
    RenderTexture* GetTargetTexture() const;
    // The texture's surfaces (the texture created on the device first), or the back buffer's for none.
    void SetTargetTexture(RenderTextureReference texture);
    // Explicit target buffers and no target texture; owners may be null.
    void SetTargetBuffers(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                          RenderTexture* const* owners);
    int GetTargetColorBufferCount() const { return m_TargetColorBufferCount; }
    RenderSurfaceHandle GetTargetColorBuffer(int index) const { return m_TargetColorBuffers[index]; }
    RenderSurfaceHandle GetTargetDepthBuffer() const { return m_TargetDepthBuffer; }
    bool GetUseTargetDepthBuffer() const { return m_UseTargetDepthBuffer; }
    RenderTexture* GetTargetBufferTexture(int index) const { return m_TargetBufferTextures[index]; }
    // Back to the default target when it renders into either surface.
    void DropTargetBuffersUsing(const RenderSurfaceBase* color, const RenderSurfaceBase* depth);
    // What the camera renders into during a render; null for the back buffer.
    RenderTexture* GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }
    void SetCurrentTargetTexture(RenderTexture* texture) { m_CurrentTargetTexture = texture; }
    // Binds the current target texture or the target buffers; true when the
    // bound colour surface is the back buffer (the viewport is then the pixel rectangle).
    bool BindRenderTarget();
    // The camera's viewport applies to what it renders into now: the back
    // buffer, its target texture or the owner of its first target buffer; not
    // to an intermediate texture, which it fills whole.
    bool ViewportAppliesToCurrentTarget() const;

    // Renders the depth textures this frame needs before the render loop;
    // answers the DepthTextureMode bits rendered.
    uint32_t PrepareDepthTextures(CullResults& results, int renderFlags);
    // Both temporary depth textures back to the pool.
    void ReleaseTemporaryDepthTextures();
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    RenderTexture* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }

    // A render texture releases a surface: every camera stops rendering into it.
    static void OnRenderSurfaceReleased(RenderSurfaceHandle surface, RenderTexture* owner);
    // A render texture is destroyed: no camera keeps it as its target texture.
    static void OnRenderTextureDestroyed(RenderTexture* texture);

    // Derived state -----------------------------------------------------------

    // The viewport in pixels, clipped to the target.
    Rectf GetCameraRect(bool useDynamicScale) const;
    RectInt GetPixelRect() const;
    bool IsValidToRender() const;
    bool UsesDynamicResolution() const;
    bool GetStereoEnabled() const;
    int GetSinglePassStereoMode() const;
    bool IsStereoSetupComplete() const;
    const Matrix4x4f& GetStereoViewMatrix(int eye) const { return m_StereoViewMatrices[eye & 1]; }
    const Matrix4x4f& GetStereoProjectionMatrix(int eye) const { return m_StereoProjectionMatrices[eye & 1]; }
    Rectf GetViewportRectForEye(const RenderTexture* texture, bool isEye) const;
    Vector3f GetPosition() const;
    const Vector3f& GetVelocity() const { return m_Velocity; }

    // Per frame -----------------------------------------------------------------

    // Velocity from the transform's motion since the last call.
    void UpdateVelocity();
    // Both view-projections become the current GPU-adjusted one.
    void ResetPreviousMatrices();
    // The current view-projection becomes the previous one.
    void StorePreviousMatrices();
    const Matrix4x4f& GetPreviousViewProjection() const { return m_PreviousViewProjection; }

    // Culling (CameraCulling.cpp). Cull runs the pre-cull callbacks, then
    // culls the renderer scene and the lights into the results (flags
    // extraFlags | 4, with 2 for occlusion culling); nothing while the camera
    // cannot render, and nothing after the callbacks when they disabled it.
    void Cull(CullResults& results, uint32_t extraFlags = 0);
    // Cull with flags 5 (7 with occlusion culling) and the replacement shader
    // and tag, for script renders with a replacement shader.
    void CullWithReplacement(CullResults& results, Shader* replacementShader, const core::string& replacementTag);
    void CustomCull(const CullRequest& request, CullResults& results, bool runPreCullCallbacks);
    // False when the camera is not valid to render. Culls with the camera's
    // own matrices: stereo cameras, which would cull both eyes with one
    // combined view, need a VR device, which this system does not have.
    bool GetCullingParameters(CullingParameters& parameters);
    bool IsCulling() const { return m_IsCulling; }
    // Rendering (CameraRender.cpp). Render runs the pre-render callbacks,
    // sets up target, matrices and shader values, renders the depth textures
    // asked for, hands the culled nodes to the render loop, then runs the
    // final image effects, the render-object callbacks and the post-render
    // callbacks; flags are RenderFlags. Returns at once while the camera or
    // the results are not valid, or (with a warning) while it already renders.
    // Renders the culled nodes of one camera render; the default runs the
    // render loop of the rendering path.
    class PerformRenderFunction
    {
    public:
        virtual void Render(Camera* camera, int renderingPath, CullResults* results) = 0;
        virtual ~PerformRenderFunction() = default;
    };
    class DefaultPerformRenderFunction final : public PerformRenderFunction
    {
    public:
        void Render(Camera* camera, int renderingPath, CullResults* results) override;
        // The process-wide one, made on first use.
        static DefaultPerformRenderFunction& Get();
    };
    // Renders one eye: the default computes the camera's render matrices and
    // renders with them through the default render function.
    class PerformEyeRenderFunction
    {
    public:
        virtual void Render(Camera* camera, CullResults* results, int renderFlags) = 0;
        virtual ~PerformEyeRenderFunction() = default;
    };
    class DefaultPerformEyeRenderFunction final : public PerformEyeRenderFunction
    {
    public:
        void Render(Camera* camera, CullResults* results, int renderFlags) override;
    };
    // Drawn after the flare layer, between camera events 23 and 24.
    using FlareCallback = void (*)(Camera& camera);

    // Without eye matrices the camera's own render matrices are used; without
    // a function the default one renders.
    void Render(CullResults& results, int renderFlags, const CameraRenderMatrices* eyeMatrices = nullptr,
                PerformRenderFunction* function = nullptr, FlareCallback flareCallback = nullptr);
    void RenderWithDefaultCallbacks(CullResults& results, int renderFlags, FlareCallback flareCallback = nullptr);
    CameraRenderMatrices GetRenderMatrices();
    // Device stereo mode, HDR flag, viewport (flag 4), matrices and the camera's shader values.
    void SetupRender(const CameraRenderMatrices& matrices, int renderFlags);
    void SetupRender(int renderFlags) { SetupRender(GetRenderMatrices(), renderFlags); }
    // Binds the current target and sets the camera up again (after image effects).
    void SetupRenderForCurrentTarget();
    void SetCameraShaderParams(const CameraRenderMatrices& matrices);
    // Clears the target rectangle by the clear flags; colourOnly drops depth and stencil.
    void Clear(bool colorOnly);
    void RenderSkybox();
    // The viewport of standard renders and clears in pixels of the current target.
    Rectf GetTargetRect() const;
    // Adds the depth bit, with a warning, to a mode asking for motion vectors without it.
    void SetDepthTextureMode(uint32_t mode);
    // A script's render (flags | 1; | 64 with a replacement shader): once at a
    // time per camera; the device state is saved and restored unless flag 16.
    void RenderFromScript(int renderFlags, Shader* replacementShader, const core::string& replacementTag);
    // Renders the faces of the mask into a cube render texture or a readable
    // cubemap, through a square temporary scale times the face size; the face
    // callback, when given, adjusts each face's culling parameters.
    bool RenderToCubemap(Texture& target, int faceMask, float scale,
                         void (*faceCallback)(CullingParameters& parameters) = nullptr);
    bool GetTransparentPassUsesCameraProjection() const { return m_TransparentPassUsesCameraProjection; }
    bool GetCurrentTargetIsHDR() const { return m_CurrentTargetIsHDR; }

    // Kinds: 4 the depth-normals texture, 3 the depth texture, 2 the current
    // target; others the current stack's built-in temporary of the kind, and
    // for kind 1 without one the active render texture.
    RenderTexture* GetBuiltinRenderTexture(int kind);
    // The script render's pipeline path: one camera handed to the scriptable pipeline.
    void RenderThroughPipeline(int renderFlags);

    bool GetIsRendering() const { return m_IsRendering; }
    RenderLoopHolder& GetRenderLoop() { return *m_RenderLoop; }
    // Either image-effect list holds an effect.
    bool HasImageEffects() const;

    // A camera event callback: called with (camera, user data) by kind.
    struct EventCallback
    {
        void (*function)(Camera& camera, void* userData);
        void* userData;
        int32_t kind;
    };
    void AddEventCallback(const EventCallback& callback) { m_EventCallbacks.push_back(callback); }
    // The callbacks of the event, then its command buffers.
    void InvokeEventCallbacks(int kind);
    // The camera's command buffers by event (25 events).
    RenderEventsContext& GetRenderEvents() { return *m_RenderEvents; }

private:
    // The list of all cameras belongs to the main thread: a camera made for the
    // loading thread joins it when it wakes there, and every camera leaves it at
    // its clean-up there, so that a destructor (on the batch-delete thread)
    // touches the list only for a camera that was never cleaned up.
    void AddToAllCameras();
    // The last camera of the list takes the place of the one that goes.
    void RemoveFromAllCameras();
    void MarkProjectionsDirty();
    void BuildProjection(Matrix4x4f& matrix) const;
    // Removes and re-adds a registered camera, so the render manager re-sorts it.
    void ReregisterWithRenderManager();
    void SetTargetBuffersImpl(RenderTexture* texture, int count, const RenderSurfaceHandle* colors,
                              RenderSurfaceHandle depth, RenderTexture* const* owners);
    // One empty colour buffer and no depth surface.
    void ResetTargetBuffers();
    // The extra flags with 4 (lights and shadows) and 2 when the camera culls by occlusion.
    uint32_t CullFlags(uint32_t extraFlags) const;
    // The depth renders of PrepareDepthTextures.
    void RenderDepthTexture(CullResults& results, int renderFlags);
    void RenderDepthNormalsTexture(CullResults& results, int renderFlags);
    RenderTexture* MakeDepthTextureTarget(int colorFormat, const char* name, const float (&clearColor)[4]);
    // A first camera of an intermediate stack that does not clear colour
    // starts from what its final target holds.
    void CopyFinalTargetIntoIntermediate(CameraStackRenderingState& stack);

    // Matrices.
    Matrix4x4f m_WorldToCameraMatrix = Matrix4x4f::identity;
    Matrix4x4f m_ProjectionMatrix = Matrix4x4f::identity;
    Matrix4x4f m_WorldToClipMatrix = Matrix4x4f::identity;
    Matrix4x4f m_NonObliqueProjectionMatrix = Matrix4x4f::identity;
    float m_FieldOfView = 60.0f;
    float m_SavedFieldOfView = 0.0f;
    Matrix4x4f m_StereoViewMatrices[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    Matrix4x4f m_StereoProjectionMatrices[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    Matrix4x4f m_StereoWorldToClipMatrices[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    Matrix4x4f m_CullingMatrix = Matrix4x4f::identity;
    // The inverses of the world-to-camera and world-to-clip matrices.
    CachedMatrixInverse m_CameraToWorld;
    CachedMatrixInverse m_ClipToWorld;

    // Targets.
    RenderTextureReference m_TargetTexture;
    RenderSurfaceHandle m_TargetColorBuffers[kMaxTargetBuffers] = {};
    int32_t m_TargetColorBufferCount = 1;
    RenderSurfaceHandle m_TargetDepthBuffer = nullptr;
    RenderTexture* m_TargetBufferTextures[kMaxTargetBuffers] = {};
    int32_t m_TargetDisplay = 0;
    int32_t m_TargetEye = 3;
    int32_t m_ReplacementShaderID = 0;
    core::string m_ReplacementTag{kMemString};

    // Settings.
    uint32_t m_ClearFlags = 1;
    ColorRGBAf m_BackGroundColor{49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f};
    Rectf m_NormalizedViewPortRect{0.0f, 0.0f, 1.0f, 1.0f};
    BitField m_CullingMask{0xFFFFFFFFu};
    uint32_t m_EventMask = 0xFFFFFFFFu;
    float m_Depth = 0.0f;
    Vector3f m_Velocity = Vector3f::zero;
    Vector3f m_LastPosition = Vector3f::zero;
    float m_OrthographicSize = 5.0f;
    float m_NearClip = 0.3f;
    float m_FarClip = 1000.0f;
    int32_t m_RenderingPath = -1;
    bool m_ClearStencilAfterLightingPass = false;
    // 0: the far plane.
    float m_LayerCullDistances[kLayerCount] = {};
    float m_Aspect = 1.0f;
    int32_t m_TransparencySortMode = 0;
    Vector3f m_TransparencySortAxis{0.0f, 0.0f, 1.0f};
    bool m_SortFromGraphicsSettings = true;
    uint32_t m_DepthTextureMode = 0;
    bool m_ProjectionDirty = true;
    bool m_NonObliqueProjectionDirty = true;
    bool m_ImplicitWorldToCameraMatrix = true;
    bool m_ImplicitProjectionMatrix = true;
    bool m_ImplicitNonObliqueProjection = true;
    int32_t m_StereoViewMode = 0;
    bool m_ImplicitStereoProjection = true;
    bool m_ImplicitCullingMatrix = true;
    bool m_ImplicitAspect = true;
    bool m_Orthographic = false;
    bool m_OcclusionCulling = true;
    bool m_SphericalLayerCulling = false;
    bool m_HDR = true;
    bool m_CurrentTargetIsHDR = false;
    bool m_AllowMSAA = true;
    bool m_AllowDynamicResolution = false;
    bool m_ForceIntoRT = false;
    float m_StereoSeparation = 0.022f;
    float m_StereoConvergence = 10.0f;
    int32_t m_CameraType = kCameraTypeGame;
    Scene* m_Scene = nullptr;
    bool m_InAllCameras = false;

    // Per frame.
    bool m_IsRendering = false;
    bool m_TargetOverridden = false;
    bool m_IsScriptRendering = false;
    bool m_IsCulling = false;
    bool m_UseStoredEyeProjection = false;
    bool m_EyeFlags[2] = {false, false};
    bool m_TransparentPassUsesCameraProjection = true;
    bool m_UseTargetDepthBuffer = false;
    RenderLoopHolder* m_RenderLoop = nullptr;
    RenderEventsContext* m_RenderEvents = nullptr;
    RenderTexture* m_CurrentTargetTexture = nullptr;
    RenderTexture* m_DepthTexture = nullptr;
    RenderTexture* m_DepthNormalsTexture = nullptr;
    // The material of the graphics settings' depth-normals shader (instance id).
    int32_t m_DepthNormalsMaterialID = 0;
    dynamic_array<EventCallback> m_EventCallbacks;
    Matrix4x4f m_PreviousViewProjection = Matrix4x4f::identity;
    Matrix4x4f m_CurrentViewProjection = Matrix4x4f::identity;
    Matrix4x4f m_PreviousEyeViewProjection[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    Matrix4x4f m_CurrentEyeViewProjection[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    Matrix4x4f m_StoredEyeProjections[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    Matrix4x4f m_CurrentStoredEyeProjection = Matrix4x4f::identity;
};

// Every constructed camera, enabled or not, in construction order (a camera
// read on the loading thread from when it wakes on the main thread) with
// removals filled from the end; the main thread's; exists while the runtime
// initializers have run.
dynamic_array<Camera*>& GetAllCameras();
// The same list, or null outside the runtime initializers' life.
dynamic_array<Camera*>* GetAllCamerasIfExists();
// After the engine's screen size changed: every camera re-reads what depends on it.
void ReevaluateCameraScreenState();
// A display's surfaces are going away: no camera renders into them any more.
void DetachCamerasFromSurfaces(const RenderSurfaceBase* color, const RenderSurfaceBase* depth);

// Lets BaseRenderer::RunPreRenderCallbacks run with the current camera's
// culling parameters (the camera class's start-up).
void InstallCameraCullingCallbacksRunner();

// Render flags of Camera::Render.
enum CameraRenderFlags : int
{
    kRenderFlagEvenIfDisabled = 1 << 0,
    kRenderFlagStereo = 1 << 1,
    kRenderFlagSetViewport = 1 << 2,
    kRenderFlagKeepDeviceState = 1 << 4,
    kRenderFlagNoScriptCallbacks = 1 << 6,
};

// The device can draw shadows: depth textures, depth targets and depth
// comparison in the sampler.
bool AreShadowsSupported();
// Shadows are drawn: the build has shadows, the device supports them and the
// quality level has shadows (and, when asked, a shadow distance above 0).
bool AreShadowsEnabled(bool requireDistance = true);

// Calls every entry of a camera callback list in registration order, those
// registered with user data with it first (the pre-render list among them).
void InvokeCameraCallbacks(const CallbackArray<Camera&>& callbacks, Camera& camera);

// What renders from script and into cubemaps change and put back.
struct DeviceStateSnapshot
{
    RectInt viewport{0, 0, 0, 0};
    RectInt scissor{0, 0, 0, 0};
    bool scissorEnabled = false;
    bool sRGBWrite = false;
    int32_t activeTextureID = 0;
    int32_t cameraID = 0;
    CameraStackRenderingState* stack = nullptr;
    Matrix4x4f view = Matrix4x4f::identity;
    Matrix4x4f world = Matrix4x4f::identity;
    Matrix4x4f projection = Matrix4x4f::identity;
    // The global "_CameraDepthTexture" and "_CameraDepthNormalsTexture" assignments.
    ShaderTextureEntry depthTexture;
    ShaderTextureEntry depthNormalsTexture;
};
DeviceStateSnapshot SaveDeviceState();
// Also sets the restored current camera up for rendering again.
void RestoreDeviceState(const DeviceStateSnapshot& saved);

// The device clear bits of a clear mode (clear flags, or 1 for a skybox clear).
uint32_t GetCameraClearBits(uint32_t mode, bool hasSkybox, bool colorOnly);

// Pixel rounding of a camera rectangle.
RectInt RectfToRectInt(const Rectf& rect);

// The world-to-camera matrix of a cube face (0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z, 5 -Z) seen from the position.
Matrix4x4f FaceWorldToCamera(int face, const Vector3f& position);
