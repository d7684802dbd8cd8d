#pragma once

// Each drawn node's baked-lighting inputs from the frame's lighting
// environment: SH from the ambient probe or interpolated from the scene's
// light probes, probe occlusion, and the lightmap scale-offsets. The node
// set-ups write a value only when it differs from the previous node's.

#include <cstdint>

#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Math/Vector4.h"

class DynamicPropertySheet;
class NodeDrawBatcher;
struct BuiltinParamValues;
struct RenderNodeLightProbeSample;

// Node lighting modes; in the probe modes bit 1 selects the baked
// coefficients and bit 2 adds the realtime ones.
enum NodeLightingMode : int32_t
{
    kNodeLightingNone = 0,
    kNodeLightingAmbient = 1,
    kNodeLightingBakedProbes = 2,
    kNodeLightingRealtimeProbes = 4,
    kNodeLightingAllProbes = 6,
};

// The cell and weights of position, searched from the hint; false (cell -1)
// without probe cells.
bool FindProbeTetrahedron(const LightingEnvironment& environment, const Vector3f& position, int32_t hint,
                          RenderNodeLightProbeSample& sample);
// The sample of one explicit probe: zero weights, the probe's index.
void MakeFixedProbeRecord(int32_t probeIndex, RenderNodeLightProbeSample& sample);

void EvaluateProbeSH(const LightingEnvironment& environment, int32_t probeIndex, int mode, float sh[27]);
// Zero for a sample outside the cells; else the weighted sum over the
// cell's four probes (three for an outer cell).
void InterpolateProbeSH(const LightingEnvironment& environment, const RenderNodeLightProbeSample& sample, int mode,
                        float sh[27]);
// The node's SH by its mode: its explicit probe or its sample.
void ComputeNodeProbeSH(const LightingEnvironment& environment, const RenderNode& node, int mode, float sh[27]);

// Probe occlusion: the shadow-mask values of the probe's (or the sample's
// probes') lights by channel.
Vector4f ProbeOcclusionFromProbe(const LightingEnvironment& environment, int32_t probeIndex);
Vector4f InterpolateProbeOcclusion(const LightingEnvironment& environment, const RenderNodeLightProbeSample& sample,
                                   const Vector4f& incoming);
// One light's baked occlusion at a probe or a sample; 1 where it has none.
float ProbeLightOcclusion(const LightingEnvironment& environment, int32_t probeIndex, int32_t lightId);
float InterpolateLightOcclusion(const LightingEnvironment& environment, const RenderNodeLightProbeSample& sample,
                                int32_t lightId);

// What a job has uploaded of the SH.
struct NodeSHState
{
    float zero[27] = {};
    float current[27] = {};
    int32_t mode = -1;
};
// Uploads the node's SH (through the batcher, probe keyword by mode) unless
// it equals the current one under the same mode.
void ApplyNodeSH(NodeSHState& state, const LightingEnvironment& environment, const RenderNode& node, int mode,
                 NodeDrawBatcher& batcher, PassApplyContext& context);
// (1, 1, 1, 1), or the node's probe occlusion when enabled.
Vector4f ComputeNodeProbeOcclusion(const LightingEnvironment& environment, const RenderNode& node, bool enabled);

// The lightmap scale-offsets a job has written.
struct NodeLightmapSTState
{
    bool identityWritten = false;
    DynamicPropertySheet* sheet = nullptr;
    BuiltinParamValues* builtins = nullptr;
};
// Both scale-offsets to (1, 1, 0, 0).
void ResetLightmapSTState(NodeLightmapSTState& state, DynamicPropertySheet* sheet, BuiltinParamValues& builtins);
// The node's own scale-offsets, or the identity once for nodes without
// lightmaps and statically batched ones.
void SetNodeLightmapST(NodeLightmapSTState& state, const RenderNode& node);
// "fenra_LightmapMatrix" from the node's static lightmap scale-offset.
void SetLightmapMatrix(const RenderNode& node, BuiltinParamValues& builtins);
