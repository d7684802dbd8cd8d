/*
 * Writes the lighting, fade and shadow values of drawn nodes into the device's built-in parameter
 * block, looking each entry up by its shader name. The setters that take a batcher flush its
 * queued draws before they change a value, except the fade under instancing. The fade and probe
 * occlusion setters compare with PerObjectDrawState and update it themselves; those for spherical
 * harmonics, probe volume and reflection probes write on every call and leave comparing and
 * recording to the caller. The reset functions bring state and device to the same defaults, so
 * they belong before a job's first node. Shadow values go straight to the device, without batcher
 * or state.
 */
#include "Runtime/Camera/PerObjectShaderParameters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Camera/NodeDrawBatcher.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"

namespace
{
Vector4f Extend(const Vector3f& v, float w)
{
    return Vector4f(v.x, v.y, v.z, w);
}

constexpr float kSameFadeTolerance = 1e-6f;
constexpr float kOcclusionTolerance = 1e-10f;
// Compared with a squared length, so extents shorter than about 1e-5 count as zero.
constexpr float kZeroExtentsSquared = 1e-10f;
constexpr int kLODFadeSteps = 16;

// The sign class of a fade: -1, 0 or 1.
int SignClass(float value)
{
    return value < 0.0f ? -1 : (value > 0.0f ? 1 : 0);
}

// Decides whether a fade can keep the vector already written. A change of sign class never can,
// since the sign selects the shader keyword. Negative fades must agree almost exactly, while
// positive ones need only fall in the same sixteenth: 0.50 and 0.55 both give step 8 and match,
// 0.57 gives step 9 and does not.
bool SameLODFade(float current, float next)
{
    if (SignClass(current) != SignClass(next))
        return false;
    if (next < 0.0f)
        return std::fabs(current - next) <= kSameFadeTolerance;
    if (next > 0.0f)
        return std::floor(current * kLODFadeSteps) == std::floor(next * kLODFadeSteps);
    // Both fades are zero here, as the sign classes agree.
    return true;
}

void WriteSphericalHarmonics(BuiltinParamValues& builtins, const float* coefficients)
{
    SphericalHarmonicsL2 sh;
    // Copies the whole coefficient array, so the caller's pointer must cover as many floats as
    // PerObjectDrawState::sh holds.
    std::memcpy(sh.coefficients, coefficients, sizeof(sh.coefficients));
    Vector4f vectors[SphericalHarmonicsL2::kShaderConstantCount];
    sh.GetShaderConstants(vectors);
    // The names stand in the order in which GetShaderConstants fills the vectors; the loop pairs
    // them by index alone.
    static const char* const kNames[SphericalHarmonicsL2::kShaderConstantCount] = {
        "fenra_SHAr", "fenra_SHAg", "fenra_SHAb", "fenra_SHBr", "fenra_SHBg", "fenra_SHBb", "fenra_SHC"};
    for (int i = 0; i < SphericalHarmonicsL2::kShaderConstantCount; ++i)
        SetBuiltinVectorByName(builtins, kNames[i], vectors[i]);
}

void WriteProbeVolume(BuiltinParamValues& builtins, const ProbeVolumeRecord& volume, int lightingMode, bool hasVolume)
{
    SetBuiltinVectorByName(builtins, "fenra_ProbeVolumeMin", Extend(volume.center - volume.extents, 0.0f));
    const bool sized = SqrMagnitude(volume.extents) > kZeroExtentsSquared;
    // The inverse of the full size, which is twice the extents: an extent of 2 gives 0.5 / 2 =
    // 0.25, one over a width of 4. A missing volume or one of zero extents gets ones, which avoids
    // the division by zero.
    const Vector4f sizeInverse = hasVolume && sized ? Vector4f(0.5f / volume.extents.x, 0.5f / volume.extents.y,
                                                               0.5f / volume.extents.z, 0.0f)
                                                    : Vector4f(1, 1, 1, 0);
    SetBuiltinVectorByName(builtins, "fenra_ProbeVolumeSizeInv", sizeInverse);
    SetBuiltinVectorByName(builtins, "fenra_ProbeVolumeParams",
                           Vector4f(hasVolume ? 1.0f : 0.0f, volume.flag != 0 ? 1.0f : 0.0f, volume.texelSize, 0.0f));
    SetBuiltinMatrixByName(builtins, "fenra_ProbeVolumeWorldToObject", volume.worldToVolume);
    // Mode 4 is realtime probes alone; every other mode reads the combined texture.
    SetBuiltinTextureByName(builtins, "fenra_ProbeVolumeSH",
                            lightingMode == 4 ? volume.realtimeTexture : volume.combinedTexture);
}

void WriteReflectionProbes(BuiltinParamValues& builtins, const RendererProbeBlend& probes)
{
    const ProbeSlot& a = probes.slots[0];
    const ProbeSlot& b = probes.slots[1];
    SetBuiltinVectorByName(builtins, "fenra_SpecCube0_HDR", a.decodeValues);
    // The blend between the two probes travels in the w of the first probe's box minimum; the
    // other box corners carry a plain 1 there.
    SetBuiltinVectorByName(builtins, "fenra_SpecCube0_BoxMin", Extend(a.center - a.extents, probes.blend));
    SetBuiltinVectorByName(builtins, "fenra_SpecCube0_BoxMax", Extend(a.center + a.extents, 1.0f));
    SetBuiltinVectorByName(builtins, "fenra_SpecCube0_ProbePosition", Extend(a.position, a.boxProjection));
    SetBuiltinVectorByName(builtins, "fenra_SpecCube1_HDR", b.decodeValues);
    SetBuiltinVectorByName(builtins, "fenra_SpecCube1_BoxMin", Extend(b.center - b.extents, 1.0f));
    SetBuiltinVectorByName(builtins, "fenra_SpecCube1_BoxMax", Extend(b.center + b.extents, 1.0f));
    SetBuiltinVectorByName(builtins, "fenra_SpecCube1_ProbePosition", Extend(b.position, b.boxProjection));
    SetBuiltinTextureByName(builtins, "fenra_SpecCube0", a.textureID);
    SetBuiltinTextureByName(builtins, "fenra_SpecCube1", b.textureID);
}

// Queued draws belong to the values current when they were added. They have to be issued before a
// built-in value or keyword changes, or earlier nodes would be drawn with the next node's values.
void FlushPending(NodeDrawBatcher& batcher)
{
    if (batcher.HasPendingDraws())
        batcher.Flush();
}
} // namespace

void SetBuiltinVectorByName(BuiltinParamValues& builtins, const char* name, const Vector4f& value)
{
    int place = 0;
    if (!FindBuiltinVector(name, &place) || place >= kBuiltinVectorCount)
        return;
    builtins.vectors[place] = value;
    builtins.changed = 1;
}

void SetBuiltinMatrixByName(BuiltinParamValues& builtins, const char* name, const Matrix4x4f& value)
{
    int place = 0;
    if (!FindBuiltinMatrix(name, &place) || place >= kBuiltinMatrixCount)
        return;
    builtins.matrices[place] = value;
    builtins.changed = 1;
}

void SetBuiltinTextureByName(BuiltinParamValues& builtins, const char* name, TextureID texture)
{
    int place = 0;
    if (!FindBuiltinTexture(name, &place) || place >= kBuiltinTextureCount)
        return;
    // Unlike the vector and matrix writers, this one leaves the block's changed mark as it is.
    builtins.textures[place].textureID = texture;
}

const ProbeVolumeRecord& GetDefaultProbeVolume()
{
    // One shared record, filled again on each call so that its texture ID follows the current
    // default texture. Callers hold a reference to it, not a copy of their own.
    static ProbeVolumeRecord record;
    const Texture* texture = GetDefaultTexture(kTexDim3D);
    const TextureID id = texture != nullptr ? texture->GetTextureID() : 0;
    const float infinity = std::numeric_limits<float>::infinity();
    record.combinedTexture = id;
    record.realtimeTexture = id;
    record.texelSize = 1.0f;
    record.center = Vector3f(0, 0, 0);
    record.extents = Vector3f(infinity, infinity, infinity);
    record.flag = 1;
    return record;
}

// Level-of-detail fade ------------------------------------------------------------------

Vector4f ComputeLODFadeVector(float fade)
{
    const float magnitude = std::fabs(fade);
    // The step is capped at 15: a fade of 0.5 gives 8 / 16 = 0.5, while 1.0 would give 16 and is
    // held to 15 / 16 = 0.9375. The sign is dropped, so shaders learn it from the keyword alone.
    const float step = std::min(std::floor(magnitude * kLODFadeSteps), float(kLODFadeSteps - 1)) / kLODFadeSteps;
    return Vector4f(magnitude, step, 0.0f, 0.0f);
}

void SelectLODFadeKeywords(PassApplyContext& context, float fade)
{
    static const int percentage = ShaderKeywordRegistry::Register("LOD_FADE_PERCENTAGE");
    static const int crossFade = ShaderKeywordRegistry::Register("LOD_FADE_CROSSFADE");
    // Both go off first, so that a change of sign can't leave the two enabled together.
    context.keywords.Disable(percentage);
    context.keywords.Disable(crossFade);
    if (fade < 0.0f)
        context.keywords.Enable(percentage);
    else if (fade > 0.0f)
        context.keywords.Enable(crossFade);
}

// Leaves the keywords alone: the caller has to pair it with SelectLODFadeKeywords when it starts a
// batch.
void SetLODFade(PerObjectDrawState& state, NodeDrawBatcher& batcher, float fade)
{
    // The tagged place of the vector in the built-in block, looked up once and used as its
    // property ID in the per-draw sheet.
    static const int property = kBuiltinVectorTag | [] {
        int place = 0;
        FindBuiltinVector("fenra_LODFade", &place);
        return place;
    }();
    BuiltinParamValues& builtins = batcher.GetDevice().GetBuiltinParamValues();
    const Vector4f value = ComputeLODFadeVector(fade);
    // With instancing on, a new fade does not break the batch: the value is written without
    // comparison or flush.
    if (batcher.IsInstancingOn())
    {
        SetBuiltinVectorByName(builtins, "fenra_LODFade", value);
        state.lodFade = fade;
        return;
    }
    // The state holds the last fade written, not the last one seen, so a run of tiny changes can't
    // drift away unnoticed.
    if (SameLODFade(state.lodFade, fade))
        return;
    FlushPending(batcher);
    SetBuiltinVectorByName(builtins, "fenra_LODFade", value);
    // Flag 2 queues the value as a pending property of the per-draw sheet, besides the direct
    // write to the built-in block.
    AppendVectorProperty(batcher.GetPerDrawSheet(), property, value, 2);
    batcher.MarkPerDrawPending();
    state.lodFade = fade;
}

// Sets vector and keywords together for drawing without a batcher. It records nothing in a
// PerObjectDrawState, so a later SetLODFade compares with the older value.
void SetLODFadeOnDevice(GfxDevice& device, PassApplyContext& context, float fade)
{
    SetBuiltinVectorByName(device.GetBuiltinParamValues(), "fenra_LODFade", ComputeLODFadeVector(fade));
    SelectLODFadeKeywords(context, fade);
}

void ResetLODFade(PerObjectDrawState& state, GfxDevice& device)
{
    state.lodFade = 0.0f;
    SetBuiltinVectorByName(device.GetBuiltinParamValues(), "fenra_LODFade", Vector4f(0, 0, 0, 0));
}

// Spherical harmonics --------------------------------------------------------------------

void UploadSphericalHarmonics(GfxDevice& device, PassApplyContext& context, const float* coefficients, bool probesOn)
{
    static const int keyword = ShaderKeywordRegistry::Register("LIGHTPROBE_SH");
    if (probesOn)
        context.keywords.Enable(keyword);
    else
        context.keywords.Disable(keyword);
    WriteSphericalHarmonics(device.GetBuiltinParamValues(), coefficients);
}

void SetSphericalHarmonics(NodeDrawBatcher& batcher, PassApplyContext& context, const float* coefficients,
                           bool probesOn)
{
    // The flush has to come before the upload, which switches the keyword as well as the vectors.
    FlushPending(batcher);
    UploadSphericalHarmonics(batcher.GetDevice(), context, coefficients, probesOn);
}

// Zeroes the recorded coefficients and uploads those same zeros with the keyword off, so that
// state and shader values agree.
void ResetSphericalHarmonics(PerObjectDrawState& state, GfxDevice& device, PassApplyContext& context)
{
    static const int keyword = ShaderKeywordRegistry::Register("LIGHTPROBE_SH");
    std::fill(std::begin(state.sh), std::end(state.sh), 0.0f);
    state.shLightingMode = 0;
    context.keywords.Disable(keyword);
    WriteSphericalHarmonics(device.GetBuiltinParamValues(), state.sh);
}

// Probe volumes, reflection probes and occlusion ---------------------------------------------

void SetProbeVolume(NodeDrawBatcher& batcher, const ProbeVolumeRecord& volume, int lightingMode, bool hasVolume)
{
    FlushPending(batcher);
    WriteProbeVolume(batcher.GetDevice().GetBuiltinParamValues(), volume, lightingMode, hasVolume);
}

void ResetProbeVolume(PerObjectDrawState& state, GfxDevice& device)
{
    // -1 is no valid volume index or lighting mode, so a comparison with a node's real volume
    // finds a difference.
    state.probeVolumeIndex = -1;
    state.probeVolumeLightingMode = -1;
    WriteProbeVolume(device.GetBuiltinParamValues(), GetDefaultProbeVolume(), 0, false);
}

bool ProbeBlendsEqual(const RendererProbeBlend& a, const RendererProbeBlend& b)
{
    // Compares bytes, not numbers: 0.0 and -0.0 count as different, which at worst costs an extra
    // write.
    return std::memcmp(&a, &b, sizeof(RendererProbeBlend)) == 0;
}

void SetReflectionProbes(NodeDrawBatcher& batcher, const RendererProbeBlend& probes)
{
    FlushPending(batcher);
    WriteReflectionProbes(batcher.GetDevice().GetBuiltinParamValues(), probes);
}

void ResetReflectionProbes(PerObjectDrawState& state, GfxDevice& device, const RendererProbeBlend& defaultPair)
{
    state.reflectionProbes = defaultPair;
    WriteReflectionProbes(device.GetBuiltinParamValues(), defaultPair);
}

void SetProbeOcclusion(PerObjectDrawState& state, NodeDrawBatcher& batcher, const Vector4f& value)
{
    // Compares the squared distance over all four channels: a change of 0.001 in one channel gives
    // 1e-6, well above the tolerance, and is written.
    const Vector4f difference = value - state.probeOcclusion;
    if (Dot(difference, difference) <= kOcclusionTolerance)
        return;
    FlushPending(batcher);
    state.probeOcclusion = value;
    SetBuiltinVectorByName(batcher.GetDevice().GetBuiltinParamValues(), "fenra_ProbesOcclusion", value);
}

void ResetProbeOcclusion(PerObjectDrawState& state, GfxDevice& device)
{
    state.probeOcclusion = Vector4f(0, 0, 0, 0);
    SetBuiltinVectorByName(device.GetBuiltinParamValues(), "fenra_ProbesOcclusion", state.probeOcclusion);
}

// Shadows ---------------------------------------------------------------------------------------

PointShadowProjection ComputePointShadowProjection(float range, float shadowNearPlane, float shadowBias)
{
    PointShadowProjection projection{};
    // With range 10 and a shadow near plane of 0.2, far is 10.1, the lower bound for near is
    // min(0.1, 0.1) = 0.1, and near stays 0.2. A shadow near plane of 0.05 would be raised to 0.1.
    projection.farPlane = range * 1.01f;
    projection.nearPlane = std::max(shadowNearPlane, std::min(range * 0.01f, 0.1f));
    const float n = projection.nearPlane;
    const float f = projection.farPlane;
    // The first two terms map view depth to 0 at the near plane and 1 at the far plane after the
    // perspective divide. For near 0.2 and far 10.1 they are about -1.020 and -0.204.
    projection.params = Vector4f(f / (n - f), n * f / (n - f), shadowBias, 0.97f);
    return projection;
}

bool SetLightShadowParameters(GfxDevice& device, const LightShadowSource& light)
{
    // Returns before any write, so the values of the previous light stay in place.
    if (light.shadowMap == 0)
        return false;
    BuiltinParamValues& builtins = device.GetBuiltinParamValues();
    SetBuiltinMatrixByName(builtins, "fenra_WorldToShadow0", light.worldToShadow);
    constexpr int kPointLight = 2;
    if (light.lightType == kPointLight)
    {
        // Written for point lights alone; other types leave both vectors as they were. The range
        // must not be zero here.
        SetBuiltinVectorByName(builtins, "_LightPositionRange", Extend(light.position, 1.0f / light.range));
        SetBuiltinVectorByName(builtins, "_LightProjectionParams",
                               ComputePointShadowProjection(light.range, light.shadowNearPlane, light.shadowBias).params);
    }
    SetBuiltinVectorByName(builtins, "_LightShadowData", light.shadowData);
    SetBuiltinVectorByName(builtins, "fenra_LightmapFade", light.shadowData);
    // Half a texel in texture coordinates: a width of 1024 gives about 0.000488. An unknown size
    // gives no offset.
    const float u = light.shadowMapWidth > 0 ? 0.5f / float(light.shadowMapWidth) : 0.0f;
    const float v = light.shadowMapHeight > 0 ? 0.5f / float(light.shadowMapHeight) : 0.0f;
    const float offsets[4][2] = {{-u, -v}, {u, -v}, {-u, v}, {u, v}};
    static const char* const kNames[4] = {"_ShadowOffsets0", "_ShadowOffsets1", "_ShadowOffsets2", "_ShadowOffsets3"};
    for (int i = 0; i < 4; ++i)
    {
        int place = 0;
        if (!FindBuiltinVector(kNames[i], &place))
            continue;
        Vector4f& offset = builtins.vectors[place];
        // Replaces x, y and z but keeps the w already stored. This goes past
        // SetBuiltinVectorByName, hence the explicit changed mark after the loop.
        offset = Vector4f(offsets[i][0], offsets[i][1], 0.0f, offset.w);
    }
    builtins.changed = 1;
    return true;
}

void AppendVectorProperty(DynamicPropertySheet& sheet, int propertyID, const Vector4f& value, uint32_t flags)
{
    // The queued form enters the value as a plain vector and ignores the colour bit; only the
    // overwriting form passes that bit on.
    if ((flags & 2u) != 0)
        sheet.AddPendingProperty(propertyID, kShaderPropertyVector, &value, 1);
    else
        sheet.SetVector(propertyID, value, flags & 1u);
}
