#pragma once

// The per-draw built-in values a render-loop job gives each node: spherical
// harmonics, level-of-detail fade, light-probe proxy volume, the two
// reflection probes, probe occlusion and a light's shadow values. Each
// setter writes only when the value differs from the one current in the
// job, so that consecutive nodes stay in one batch; a write first flushes
// the batcher's pending draws.

#include <cstdint>

#include "Runtime/Camera/ReflectionProbeManager.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/SphericalHarmonicsL2.h"

class DynamicPropertySheet;
class GfxDevice;
class NodeDrawBatcher;
struct BuiltinParamValues;
struct PassApplyContext;

// Writes a built-in vector by its name and marks the block changed; unknown names are ignored.
void SetBuiltinVectorByName(BuiltinParamValues& builtins, const char* name, const Vector4f& value);
void SetBuiltinMatrixByName(BuiltinParamValues& builtins, const char* name, const Matrix4x4f& value);
void SetBuiltinTextureByName(BuiltinParamValues& builtins, const char* name, TextureID texture);

// A light-probe proxy volume as the shaders read it.
struct ProbeVolumeRecord
{
    TextureID combinedTexture = 0;
    TextureID realtimeTexture = 0;
    float texelSize = 1.0f;
    Vector3f center{0, 0, 0};
    Vector3f extents{0, 0, 0};
    Matrix4x4f worldToVolume = Matrix4x4f::identity;
    uint8_t flag = 0;
};
// The record used where a node has no volume: the default 3D texture, infinite extents.
const ProbeVolumeRecord& GetDefaultProbeVolume();

// What a job has set so far.
struct PerObjectDrawState
{
    float sh[3 * SphericalHarmonicsL2::kCoefficientCount] = {};
    int32_t shLightingMode = 0;
    float lodFade = 0.0f;
    int32_t probeVolumeIndex = -1;
    int32_t probeVolumeLightingMode = -1;
    RendererProbeBlend reflectionProbes{};
    Vector4f probeOcclusion{0, 0, 0, 0};
    bool shadowKeywordsSet = false;
};

// "fenra_LODFade" of a fade value: (|x|, min(floor(|x| * 16), 15) / 16, 0, 0).
Vector4f ComputeLODFadeVector(float fade);
// "LOD_FADE_PERCENTAGE" below zero, "LOD_FADE_CROSSFADE" above, neither at zero.
void SelectLODFadeKeywords(PassApplyContext& context, float fade);
void SetLODFade(PerObjectDrawState& state, NodeDrawBatcher& batcher, float fade);
void SetLODFadeOnDevice(GfxDevice& device, PassApplyContext& context, float fade);
void ResetLODFade(PerObjectDrawState& state, GfxDevice& device);

// Sets "LIGHTPROBE_SH" by probesOn and the seven SH vectors (the batcher's pending draws first).
void UploadSphericalHarmonics(GfxDevice& device, PassApplyContext& context, const float* coefficients, bool probesOn);
void SetSphericalHarmonics(NodeDrawBatcher& batcher, PassApplyContext& context, const float* coefficients,
                           bool probesOn);
void ResetSphericalHarmonics(PerObjectDrawState& state, GfxDevice& device, PassApplyContext& context);

void SetProbeVolume(NodeDrawBatcher& batcher, const ProbeVolumeRecord& volume, int lightingMode, bool hasVolume);
void ResetProbeVolume(PerObjectDrawState& state, GfxDevice& device);

void SetReflectionProbes(NodeDrawBatcher& batcher, const RendererProbeBlend& probes);
void ResetReflectionProbes(PerObjectDrawState& state, GfxDevice& device, const RendererProbeBlend& defaultPair);
bool ProbeBlendsEqual(const RendererProbeBlend& a, const RendererProbeBlend& b);

void SetProbeOcclusion(PerObjectDrawState& state, NodeDrawBatcher& batcher, const Vector4f& value);
void ResetProbeOcclusion(PerObjectDrawState& state, GfxDevice& device);

// A shadowed light's map and the light values its shadow parameters read.
struct LightShadowSource
{
    TextureID shadowMap = 0;
    int shadowMapWidth = 0;
    int shadowMapHeight = 0;
    Matrix4x4f worldToShadow = Matrix4x4f::identity;
    int lightType = 1;
    Vector3f position{0, 0, 0};
    float range = 10.0f;
    float shadowNearPlane = 0.2f;
    float shadowBias = 0.05f;
    // "_LightShadowData" and "fenra_LightmapFade" from the strength and the fade distances.
    Vector4f shadowData{0, 0, 0, 0};
};

// A point light's shadow projection: far = range * 1.01, near = max(shadow
// near plane, min(range * 0.01, 0.1)); "_LightProjectionParams" from them.
struct PointShadowProjection
{
    float nearPlane;
    float farPlane;
    Vector4f params;
};
PointShadowProjection ComputePointShadowProjection(float range, float shadowNearPlane, float shadowBias);

// The light's shadow vectors and matrix; false without a shadow map. The map
// itself is a material-level texture ("_ShadowMapTexture"), which the caller
// binds on its pass context.
bool SetLightShadowParameters(GfxDevice& device, const LightShadowSource& light);

// Appends (flag bit 1) or overwrites a vector property; flag bit 0 marks a colour.
void AppendVectorProperty(DynamicPropertySheet& sheet, int propertyID, const Vector4f& value, uint32_t flags);
