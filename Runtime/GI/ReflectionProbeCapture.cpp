/*
 * Renders a reflection probe into a texture by setting up the probe manager's one shared camera.
 * CaptureReflectionProbe chooses the cube or flat path by probe type, and the service object at
 * the end leads to it with the probe's own occlusion flag. Both paths return without drawing when
 * there is no camera. Two scope objects hold the temporary global state, the capture depth and the
 * shadow distance, so it is undone on every way out. The camera's own settings stay as the last
 * capture left them, so each path sets what it relies on.
 */
#include "Runtime/GI/ReflectionProbeCapture.h"

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ReflectionProbeManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/CullingParameters.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rotations.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
// A counter rather than a flag, so that a nested capture ending does not clear the outer one.
int s_CaptureDepth = 0;

constexpr uint32_t kClearFlagsSkybox = 1;

// Raises the capture depth for the scope.
struct CaptureDepthScope
{
    CaptureDepthScope() { ++s_CaptureDepth; }
    ~CaptureDepthScope() { --s_CaptureDepth; }
    CaptureDepthScope(const CaptureDepthScope&) = delete;
    CaptureDepthScope& operator=(const CaptureDepthScope&) = delete;
};

// The current quality level's shadow distance replaced by the probe's for the scope (negative: 0).
struct ShadowDistanceScope
{
    float saved;
    // The old distance is saved before the body overwrites it, and the destructor writes it back.
    explicit ShadowDistanceScope(float probeDistance) : saved(QualitySettings::GetShadowDistance())
    {
        if (QualitySettings* quality = GetQualitySettingsPtr())
            quality->SetShadowDistance(std::max(probeDistance, 0.0f));
    }
    ~ShadowDistanceScope()
    {
        // Fetched again, so nothing is written if the settings have gone in the meantime.
        if (QualitySettings* quality = GetQualitySettingsPtr())
            quality->SetShadowDistance(saved);
    }
    ShadowDistanceScope(const ShadowDistanceScope&) = delete;
    ShadowDistanceScope& operator=(const ShadowDistanceScope&) = delete;
};

bool IsHDRRenderTextureFormat(int32_t format)
{
    constexpr int32_t kARGBHalf = 2, kARGBFloat = 11, kRGB111110Float = 22;
    if (format == kRTFormatDefaultHDR || format == kARGBHalf || format == kARGBFloat || format == kRGB111110Float)
        return true;
    // The device's own default HDR format may be none of those listed above, so it is compared
    // too.
    return IsGfxDeviceCreated() && format == GetGfxDevice().GetDefaultHDRRenderTextureFormat();
}

// The probe's background with alpha 255, each channel quantised to bytes.
ColorRGBAf OpaqueBackground(const ColorRGBAf& color)
{
    // The trip through bytes leaves each channel a multiple of 1/255, and the probe's own alpha is
    // dropped for 1.
    const ColorRGBA32 bytes = ColorRGBAfToRGBA32(color);
    return ColorRGBAf(float(bytes.r) / 255.0f, float(bytes.g) / 255.0f, float(bytes.b) / 255.0f, 1.0f);
}

// Near, far, background, clear flags and culling mask from the probe; the
// probe's flag byte decides whether the camera culls by occlusion.
void ApplyProbeView(Camera& camera, const ReflectionProbeRecord& probe, uint8_t probeFlag)
{
    camera.SetNear(probe.nearClip);
    camera.SetFar(probe.farClip);
    camera.SetBackgroundColor(OpaqueBackground(probe.backgroundColor));
    camera.SetClearFlags(probe.clearFlags);
    camera.SetCullingMask(probe.cullingMask);
    camera.SetOcclusionCulling(probeFlag != 0);
}

// Each face of the sky-only capture sees the sky alone: no layer of the scene and no lights.
void CullNothingButTheSky(CullingParameters& parameters)
{
    parameters.flags = 0;
    parameters.cullingMask = 0;
}

// Made when missing; when all six faces are drawn anew their old contents need not be kept.
void PrepareCubeTarget(RenderTexture& target, uint32_t faceMask)
{
    target.Create();
    // With a partial mask the faces not drawn must keep their pictures, so nothing is discarded
    // then.
    if (faceMask == kAllCubeFaces)
        target.DiscardContents(true, true);
}

void RenderProbeFaces(RenderTexture& target, ReflectionProbeRecord* probe, uint32_t faceMask)
{
    // Without a probe there is no flag to read, so occlusion culling is passed as off.
    CaptureReflectionProbe(target, probe, faceMask, probe != nullptr ? probe->occlusionCulling : 0);
}
}

int GetReflectionProbeCaptureDepth()
{
    return s_CaptureDepth;
}

void CaptureReflectionProbe(RenderTexture& target, const ReflectionProbeRecord* probe, uint32_t faceMask,
                            uint8_t probeFlag)
{
    // The null test comes first, as a sky-only capture has no type to read.
    if (probe == nullptr || probe->type == kReflectionProbeCube)
        CaptureCubeProbe(probe, target, faceMask, probeFlag);
    else if (probe->type == kReflectionProbeCard)
        CaptureFlatProbe(*probe, target, probeFlag);
}

// Only the probe's position is used: the camera is set to no rotation, so the faces follow the
// world axes even for a turned probe.
void CaptureCubeProbe(const ReflectionProbeRecord* probe, RenderTexture& target, uint32_t faceMask, uint8_t probeFlag)
{
    ReflectionProbeManager* manager = GetReflectionProbeManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetProbesCamera() : nullptr;
    if (camera == nullptr)
        return;
    PrepareCubeTarget(target, faceMask);
    Transform& transform = *static_cast<Transform*>(camera->GetGameObjectPtr()->QueryTransform());
    transform.SetRotation(Quaternionf::identity);
    camera->SetOrthographic(false);
    // The camera's HDR setting follows the target's format, so that a target able to hold bright
    // values gets them.
    camera->SetHDR(IsHDRRenderTextureFormat(target.GetDescriptor().colorFormat));
    // Placed after the early return and covering both branches below, so the depth is raised while
    // either one renders.
    CaptureDepthScope capturing;
    if (probe == nullptr)
    {
        transform.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
        camera->SetClearFlags(kClearFlagsSkybox);
        camera->SetAspect(1.0f);
        // The callback empties the culling mask, which leaves the sky. No shadow distance is set,
        // since nothing in the scene is drawn.
        camera->RenderToCubemap(target, int(faceMask), 1.0f, &CullNothingButTheSky);
        return;
    }
    const Vector3f position = probe->transform != nullptr ? probe->transform->GetPosition() : Vector3f::zero;
    transform.SetPosition(position);
    // Lives until the function returns, so the probe's distance holds for all the faces drawn
    // below.
    ShadowDistanceScope shadows(probe->shadowDistance);
    ApplyProbeView(*camera, *probe, probeFlag);
    camera->SetAspect(1.0f);
    camera->RenderToCubemap(target, int(faceMask), 1.0f);
}

// Draws a single picture, so it takes no face mask. A probe without a transform counts as standing
// at the origin, unrotated and with scale 1.
void CaptureFlatProbe(const ReflectionProbeRecord& probe, RenderTexture& target, uint8_t probeFlag)
{
    ReflectionProbeManager* manager = GetReflectionProbeManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetProbesCamera() : nullptr;
    if (camera == nullptr)
        return;
    Vector3f position = Vector3f::zero, forward(0, 0, 1), up(0, 1, 0), scale(1, 1, 1);
    if (probe.transform != nullptr)
    {
        position = probe.transform->GetPosition();
        const Quaternionf probeRotation = probe.transform->GetRotation();
        forward = RotateVectorByQuat(probeRotation, Vector3f(0, 0, 1));
        up = RotateVectorByQuat(probeRotation, Vector3f(0, 1, 0));
        scale = probe.transform->GetWorldScaleLossy();
    }
    Transform& transform = *static_cast<Transform*>(camera->GetGameObjectPtr()->QueryTransform());
    Quaternionf rotation = Quaternionf::identity;
    LookRotationToQuaternion(-forward, -up, rotation);
    // The camera stands nearClip in front of the probe and looks back, so its near plane passes
    // through the probe's position. A probe at the origin facing +z with nearClip 0.3 puts the
    // camera at z = 0.3, looking towards -z.
    transform.SetPositionAndRotation(position + forward * probe.nearClip, rotation);
    CaptureDepthScope capturing;
    ShadowDistanceScope shadows(probe.shadowDistance);
    ApplyProbeView(*camera, probe, probeFlag);
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    camera->SetOrthographic(true);
    // The lower bound keeps zero or negative scales out of the size and the division: scale (4, 2)
    // gives size 2 and aspect 2, and a flat scale of 0 counts as 0.01.
    const float sizeX = std::max(scale.x, 0.01f);
    const float sizeY = std::max(scale.y, 0.01f);
    camera->SetOrthographicSize(sizeY);
    camera->SetAspect(sizeX / sizeY);
    camera->SetTargetTexture(RenderTextureReference{target.GetInstanceID()});
    camera->RenderFromScript(kRenderFlagSetViewport, nullptr, core::string());
    // The camera is shared, so it must not keep drawing into this probe's texture.
    camera->SetTargetTexture(RenderTextureReference{});
}

namespace
{
// A probe's faces rendered by a capture camera.
class CameraProbeCapture final : public ReflectionProbeCaptureService
{
public:
    void RenderFaces(RenderTexture& target, ReflectionProbeRecord* probe, uint32_t faceMask) override
    {
        RenderProbeFaces(target, probe, faceMask);
    }
};

CameraProbeCapture s_CameraProbeCapture;
} // namespace

void InstallReflectionProbeCapture()
{
    ServiceRegistry::Install<ReflectionProbeCaptureService>(s_CameraProbeCapture);
}

void RemoveReflectionProbeCapture()
{
    ServiceRegistry::Uninstall<ReflectionProbeCaptureService>(s_CameraProbeCapture);
}
