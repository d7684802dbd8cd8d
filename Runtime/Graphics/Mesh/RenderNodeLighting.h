#pragma once

// What render-node flattening asks of the lighting side: reflection probes,
// light-probe proxy volumes, light probes and projectors. Those live above
// this library or are not built yet; each installs its entry when it starts,
// and an empty entry answers "none": anchors -1 with the world bounds as
// lookup bounds, no proxy volume, no probe sample, no projector nodes.

#include <cstdint>

#include "Runtime/Math/Vector3.h"

class BaseRenderer;
class RenderNodeQueue;
struct RenderNode;
struct RenderNodeLightProbeSample;

struct RenderNodeLightingCalls
{
    // The node's reflection lookup bounds, anchor probe and importance, from
    // the anchor position (null: from the node's world bounds).
    void (*setupReflectionAnchor)(RenderNode& node, const Vector3f* anchorPosition) = nullptr;
    // The renderer's light-probe proxy volume index, -1 for none.
    int (*getProbeVolumeIndex)(const BaseRenderer& renderer) = nullptr;
    // The light probes interpolated at position, starting from the hint
    // tetrahedron, which it updates; false when there are no light probes.
    bool (*interpolateLightProbes)(const Vector3f& position, int32_t& hint, RenderNodeLightProbeSample& sample) = nullptr;
    // The sample of an explicit probe entry; false when there is none.
    bool (*explicitLightProbeSample)(int32_t entry, RenderNodeLightProbeSample& sample) = nullptr;
    // The registered projectors, and the callback node of one that affects a
    // visible node of the queue (appended there; false when it affects none).
    int (*getProjectorCount)() = nullptr;
    bool (*appendProjectorNode)(int projectorIndex, RenderNodeQueue& queue) = nullptr;
};

RenderNodeLightingCalls& GetRenderNodeLightingCalls();
