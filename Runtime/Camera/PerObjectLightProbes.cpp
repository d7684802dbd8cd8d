/*
 * Works out the baked and realtime probe lighting, probe occlusion and lightmap transforms of
 * single render nodes and passes them to the shader state. A node's probe sample is either a cell
 * with interpolation weights or, with the explicit-probe flag, one probe's index, and the
 * ComputeNode functions choose the reading by that flag. ApplyNodeSH and SetNodeLightmapST keep
 * what they last wrote in caller-owned state and skip redundant writes, so that state must match
 * what the device holds. ResetLightmapSTState has to run before SetNodeLightmapST, which does
 * nothing without its built-in values.
 */
#include "Runtime/Camera/PerObjectLightProbes.h"

#include <cstring>

#include "Runtime/Camera/PerObjectShaderParameters.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/RendererFlags.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
// Three colour channels of nine coefficients give 27, the size of the sh arrays passed around
// here.
constexpr int kSHFloats = 3 * SphericalHarmonicsL2::kCoefficientCount;
// Indices 0xFFFE and 0xFFFF both mean that the node has no lightmap.
constexpr uint16_t kFirstReservedLightmap = 0xFFFE;

// With this flag set, lightProbeSample.tetrahedron holds a probe index instead of a cell index, so
// it must be tested before the field is used.
bool HasExplicitProbe(const RenderNode& node)
{
    return (node.flagWord & kRendererFlagExplicitLightProbe) != 0;
}

// The cell of a sample, or null when the sample lies outside the cells.
const LightProbeCell* SampleCell(const LightingEnvironment& environment, const RenderNodeLightProbeSample& sample)
{
    if (sample.tetrahedron < 0 || sample.tetrahedron >= environment.probes.cellCount ||
        environment.probes.cells == nullptr)
        return nullptr;
    return &environment.probes.cells[sample.tetrahedron];
}

// An outer cell has three probes, so its fourth index and the fourth weight are not read.
int CellProbeCount(const LightProbeCell& cell)
{
    return cell.IsOuter() ? 3 : 4;
}

const LightProbeOcclusion* ProbeOcclusionRecord(const LightingEnvironment& environment, int32_t probeIndex)
{
    if (environment.bakedOcclusion == nullptr || probeIndex < 0 || probeIndex >= environment.occlusionCount)
        return nullptr;
    return &environment.bakedOcclusion[probeIndex];
}

// A missing record or a light that the record does not list counts as unoccluded, 1; the first
// matching entry wins.
float LightOcclusionOfRecord(const LightProbeOcclusion* record, int32_t lightId)
{
    if (record == nullptr)
        return 1.0f;
    for (int k = 0; k < 4; ++k)
    {
        if (record->lightIds[k] == lightId)
            return record->occlusion[k];
    }
    return 1.0f;
}

// Comparing bytes is enough for a cache check: 0.0 against -0.0 only causes a redundant update,
// and identical NaNs still match.
bool SameWords(const float* a, const float* b)
{
    return std::memcmp(a, b, sizeof(float) * kSHFloats) == 0;
}

int BuiltinVectorProperty(const char* name)
{
    int place = 0;
    FindBuiltinVector(name, &place);
    return kBuiltinVectorTag | place;
}

// The values go to the built-ins and, when there is a sheet, into it as well, so per-draw
// properties carry the same transform.
void WriteLightmapST(NodeLightmapSTState& state, const Vector4f& baked, const Vector4f& realtime)
{
    static const int bakedProperty = BuiltinVectorProperty("fenra_LightmapST");
    static const int realtimeProperty = BuiltinVectorProperty("fenra_DynamicLightmapST");
    SetBuiltinVectorByName(*state.builtins, "fenra_LightmapST", baked);
    SetBuiltinVectorByName(*state.builtins, "fenra_DynamicLightmapST", realtime);
    if (state.sheet != nullptr)
    {
        AppendVectorProperty(*state.sheet, bakedProperty, baked, 0);
        AppendVectorProperty(*state.sheet, realtimeProperty, realtime, 0);
    }
}

// One real index is enough to leave the identity case: baked 3 with realtime 0xFFFF uses the
// node's own transforms. A static-batched node gets the identity whatever its indices.
bool UsesIdentityLightmapST(const RenderNode& node)
{
    const bool noLightmaps =
        node.lightmapIndex >= kFirstReservedLightmap && node.realtimeLightmapIndex >= kFirstReservedLightmap;
    return noLightmaps || node.staticBatchSubMeshCount != 0;
}

Vector4f ToVector(const float* v)
{
    return Vector4f(v[0], v[1], v[2], v[3]);
}
} // namespace

// Without cells the sample stays at zero weights and cell -1, which later interpolates to zero
// harmonics and full visibility. The hint is taken by value, so a caller wanting to start its next
// search from this cell has to take it from sample.tetrahedron.
bool FindProbeTetrahedron(const LightingEnvironment& environment, const Vector3f& position, int32_t hint,
                          RenderNodeLightProbeSample& sample)
{
    sample = RenderNodeLightProbeSample{{0, 0, 0, 0}, -1};
    if (environment.probes.cells == nullptr || environment.probes.cellCount <= 0)
        return false;
    float t = 0.0f;
    FindLightProbeCell(environment.probes, position, hint, sample.weights, t);
    sample.tetrahedron = hint;
    return true;
}

// Such a record is meaningful only on a node with the explicit-probe flag; without it the index
// would be taken for a cell and the zero weights would give no light.
void MakeFixedProbeRecord(int32_t probeIndex, RenderNodeLightProbeSample& sample)
{
    sample = RenderNodeLightProbeSample{{0, 0, 0, 0}, probeIndex};
}

// The mode is tested bit by bit, and each source has its own bounds check, so a probe missing from
// one still gets the other. With baked 0.5, realtime 0.4 and a realtime weight of 0.5, a
// coefficient becomes 0.5 + 0.4 * 0.5 = 0.7.
void EvaluateProbeSH(const LightingEnvironment& environment, int32_t probeIndex, int mode, float sh[27])
{
    if ((mode & kNodeLightingBakedProbes) != 0 && environment.bakedCoefficients != nullptr && probeIndex >= 0 &&
        probeIndex < environment.bakedCount)
        std::memcpy(sh, environment.bakedCoefficients[probeIndex].coefficients, sizeof(float) * kSHFloats);
    else
        std::memset(sh, 0, sizeof(float) * kSHFloats);
    if ((mode & kNodeLightingRealtimeProbes) != 0 && environment.realtimeCoefficients != nullptr && probeIndex >= 0 &&
        probeIndex < environment.realtimeCount)
    {
        const float* realtime = environment.realtimeCoefficients[probeIndex].coefficients;
        for (int i = 0; i < kSHFloats; ++i)
            sh[i] += realtime[i] * environment.realtimeWeight;
    }
}

// A sample outside the cells leaves all coefficients at zero. The weights are used as given and
// not normalised, so a probe without data darkens the result by its share.
void InterpolateProbeSH(const LightingEnvironment& environment, const RenderNodeLightProbeSample& sample, int mode,
                        float sh[27])
{
    std::memset(sh, 0, sizeof(float) * kSHFloats);
    const LightProbeCell* cell = SampleCell(environment, sample);
    if (cell == nullptr)
        return;
    float probe[kSHFloats];
    for (int k = 0; k < CellProbeCount(*cell); ++k)
    {
        EvaluateProbeSH(environment, cell->indices[k], mode, probe);
        for (int i = 0; i < kSHFloats; ++i)
            sh[i] += sample.weights[k] * probe[i];
    }
}

void ComputeNodeProbeSH(const LightingEnvironment& environment, const RenderNode& node, int mode, float sh[27])
{
    if (HasExplicitProbe(node))
        EvaluateProbeSH(environment, node.lightProbeSample.tetrahedron, mode, sh);
    else
        InterpolateProbeSH(environment, node.lightProbeSample, mode, sh);
}

// Each entry is moved to the channel it names: occlusion 0.3 on channel 2 alone gives (0, 0, 0.3,
// 0). Unnamed channels are 0 here, unlike in InterpolateProbeOcclusion, and only a missing
// occlusion array gives all ones.
Vector4f ProbeOcclusionFromProbe(const LightingEnvironment& environment, int32_t probeIndex)
{
    if (environment.bakedOcclusion == nullptr)
        return Vector4f(1, 1, 1, 1);
    float result[4] = {0, 0, 0, 0};
    if (const LightProbeOcclusion* record = ProbeOcclusionRecord(environment, probeIndex))
    {
        for (int k = 0; k < 4; ++k)
        {
            const int channel = record->channels[k];
            if (channel >= 0 && channel < 4)
                result[channel] += record->occlusion[k];
        }
    }
    return ToVector(result);
}

Vector4f InterpolateProbeOcclusion(const LightingEnvironment& environment, const RenderNodeLightProbeSample& sample,
                                   const Vector4f& incoming)
{
    const LightProbeCell* cell = SampleCell(environment, sample);
    if (environment.bakedOcclusion == nullptr || cell == nullptr)
        return Vector4f(1, 1, 1, 1);
    float accumulated[4] = {0, 0, 0, 0};
    // Tracks which channels some probe wrote, because a sum of 0 may be real full occlusion and
    // must not be replaced by the incoming value.
    bool touched[4] = {false, false, false, false};
    for (int p = 0; p < CellProbeCount(*cell); ++p)
    {
        const LightProbeOcclusion* record = ProbeOcclusionRecord(environment, cell->indices[p]);
        if (record == nullptr)
            continue;
        for (int k = 0; k < 4; ++k)
        {
            const int channel = record->channels[k];
            if (channel < 0 || channel >= 4)
                continue;
            // Two probes of weight 0.5 with 0.2 and 1.0 on one channel sum to 0.6. A probe that
            // lacks the channel adds nothing, and the rest is not scaled up to make up for it.
            accumulated[channel] += sample.weights[p] * record->occlusion[k];
            touched[channel] = true;
        }
    }
    const float in[4] = {incoming.x, incoming.y, incoming.z, incoming.w};
    float result[4];
    for (int c = 0; c < 4; ++c)
        result[c] = touched[c] ? accumulated[c] : in[c];
    return ToVector(result);
}

float ProbeLightOcclusion(const LightingEnvironment& environment, int32_t probeIndex, int32_t lightId)
{
    if (lightId < 0 || environment.bakedOcclusion == nullptr)
        return 1.0f;
    return LightOcclusionOfRecord(ProbeOcclusionRecord(environment, probeIndex), lightId);
}

// Probes that do not know the light count as 1 here instead of being skipped: weights 0.25 and
// 0.75, with 0.4 recorded only at the first, give 0.1 + 0.75 = 0.85.
float InterpolateLightOcclusion(const LightingEnvironment& environment, const RenderNodeLightProbeSample& sample,
                                int32_t lightId)
{
    const LightProbeCell* cell = SampleCell(environment, sample);
    if (lightId < 0 || environment.bakedOcclusion == nullptr || cell == nullptr)
        return 1.0f;
    float sum = 0.0f;
    for (int p = 0; p < CellProbeCount(*cell); ++p)
        sum += sample.weights[p] * LightOcclusionOfRecord(ProbeOcclusionRecord(environment, cell->indices[p]), lightId);
    return sum;
}

// Mode and coefficients must both match for the update to be skipped, since the last argument of
// SetSphericalHarmonics depends on the mode: zero harmonics from probes are not the same state as
// no lighting.
void ApplyNodeSH(NodeSHState& state, const LightingEnvironment& environment, const RenderNode& node, int mode,
                 NodeDrawBatcher& batcher, PassApplyContext& context)
{
    if (mode == kNodeLightingAmbient)
    {
        const float* ambient = environment.ambientProbe.coefficients;
        if (state.mode == kNodeLightingAmbient && SameWords(state.current, ambient))
            return;
        std::memcpy(state.current, ambient, sizeof(state.current));
        state.mode = mode;
        SetSphericalHarmonics(batcher, context, state.current, true);
        return;
    }
    if (mode == kNodeLightingBakedProbes || mode == kNodeLightingRealtimeProbes || mode == kNodeLightingAllProbes)
    {
        // The probe harmonics are computed before the comparison, so a cache hit saves the shader
        // update but not the interpolation.
        float sh[kSHFloats];
        ComputeNodeProbeSH(environment, node, mode, sh);
        if (state.mode == mode && SameWords(state.current, sh))
            return;
        std::memcpy(state.current, sh, sizeof(state.current));
        state.mode = mode;
        SetSphericalHarmonics(batcher, context, state.current, true);
        return;
    }
    // Any mode not handled above ends here and is stored as kNodeLightingNone.
    if (state.mode == kNodeLightingNone && SameWords(state.current, state.zero))
        return;
    std::memcpy(state.current, state.zero, sizeof(state.current));
    state.mode = kNodeLightingNone;
    SetSphericalHarmonics(batcher, context, state.current, false);
}

Vector4f ComputeNodeProbeOcclusion(const LightingEnvironment& environment, const RenderNode& node, bool enabled)
{
    const Vector4f unoccluded(1, 1, 1, 1);
    if (!enabled)
        return unoccluded;
    if (HasExplicitProbe(node))
        return ProbeOcclusionFromProbe(environment, node.lightProbeSample.tetrahedron);
    // Passing ones as the incoming value leaves channels that no probe of the cell names
    // unoccluded.
    return InterpolateProbeOcclusion(environment, node.lightProbeSample, unoccluded);
}

// Stores both pointers, so the sheet and the built-ins must stay alive while the state is used.
// The identity goes to the built-ins only; the sheet receives nothing until SetNodeLightmapST
// writes.
void ResetLightmapSTState(NodeLightmapSTState& state, DynamicPropertySheet* sheet, BuiltinParamValues& builtins)
{
    state.sheet = sheet;
    state.builtins = &builtins;
    state.identityWritten = true;
    const Vector4f identity(1, 1, 0, 0);
    SetBuiltinVectorByName(builtins, "fenra_LightmapST", identity);
    SetBuiltinVectorByName(builtins, "fenra_DynamicLightmapST", identity);
}

void SetNodeLightmapST(NodeLightmapSTState& state, const RenderNode& node)
{
    if (state.builtins == nullptr)
        return;
    if (UsesIdentityLightmapST(node))
    {
        // After a lightmapped node the first node without one restores the identity, and those
        // that follow write nothing until another lightmapped node comes.
        if (!state.identityWritten)
            WriteLightmapST(state, Vector4f(1, 1, 0, 0), Vector4f(1, 1, 0, 0));
        state.identityWritten = true;
        return;
    }
    // Lightmapped nodes write each time without comparing; clearing the flag makes the next
    // identity node undo their transform.
    state.identityWritten = false;
    WriteLightmapST(state, ToVector(node.lightmapScaleOffset), ToVector(node.realtimeLightmapScaleOffset));
}

// Covers the baked transform only and writes on each call, independent of NodeLightmapSTState.
void SetLightmapMatrix(const RenderNode& node, BuiltinParamValues& builtins)
{
    Vector4f scaleOffset(1, 1, 0, 0);
    if (!UsesIdentityLightmapST(node))
        scaleOffset = ToVector(node.lightmapScaleOffset);
    Matrix4x4f matrix = Matrix4x4f::identity;
    // Scale goes on the diagonal and offset in column 3, so the matrix maps (u, v, 0, 1) as the
    // vector form does: (0.5, 0.25, 0.1, 0.2) takes (1, 1) to (0.6, 0.45).
    matrix.Get(0, 0) = scaleOffset.x;
    matrix.Get(1, 1) = scaleOffset.y;
    matrix.Get(0, 3) = scaleOffset.z;
    matrix.Get(1, 3) = scaleOffset.w;
    SetBuiltinMatrixByName(builtins, "fenra_LightmapMatrix", matrix);
}
