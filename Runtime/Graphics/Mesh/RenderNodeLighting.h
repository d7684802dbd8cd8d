#pragma once

// What render-node flattening asks of the lighting side, each a service in
// the service registry installed by its owner above this library while it
// lives: the reflection probes (ReflectionProbeManager,
// Runtime/Camera/ReflectionProbeManager.cpp), the light-probe proxy volumes
// (ProxyVolumeManager, Runtime/GI/LightProbeProxyVolume.cpp), the light probes
// (Runtime/GI/ForwardLighting.cpp) and the projectors (Runtime/GI/Projector.cpp).
// An absent service answers "none": anchors -1 with the world bounds as lookup
// bounds, no proxy volume, no probe sample, no projector nodes.

#include <cstdint>

#include "Runtime/Core/Services/ServiceRegistry.h"
#include "Runtime/Math/Vector3.h"

class BaseRenderer;
class RenderNodeQueue;
struct RenderNode;
struct RenderNodeLightProbeSample;

class ReflectionAnchorService
{
public:
    static constexpr const char* kServiceName = "ReflectionAnchorService";
    static constexpr bool kMayBeAbsent = true;

    virtual ~ReflectionAnchorService() = default;

    // The node's reflection lookup bounds, anchor probe and importance, from
    // the anchor position (null: from the node's world bounds).
    virtual void SetupReflectionAnchor(RenderNode& /*node*/, const Vector3f* /*anchorPosition*/) {}
};

class ProbeVolumeService
{
public:
    static constexpr const char* kServiceName = "ProbeVolumeService";
    static constexpr bool kMayBeAbsent = true;

    virtual ~ProbeVolumeService() = default;

    // The renderer's light-probe proxy volume index, -1 for none.
    virtual int ProbeVolumeIndex(const BaseRenderer& /*renderer*/) { return -1; }
};

class LightProbeSampleService
{
public:
    static constexpr const char* kServiceName = "LightProbeSampleService";
    static constexpr bool kMayBeAbsent = true;

    virtual ~LightProbeSampleService() = default;

    // The light probes interpolated at position, starting from the hint
    // tetrahedron, which it updates; false when there are no light probes.
    virtual bool Interpolate(const Vector3f& /*position*/, int32_t& /*hint*/, RenderNodeLightProbeSample& /*sample*/)
    {
        return false;
    }
    // The sample of an explicit probe entry; false when there is none.
    virtual bool ExplicitSample(int32_t /*entry*/, RenderNodeLightProbeSample& /*sample*/) { return false; }
};

class ProjectorNodeService
{
public:
    static constexpr const char* kServiceName = "ProjectorNodeService";
    static constexpr bool kMayBeAbsent = true;

    virtual ~ProjectorNodeService() = default;

    // The registered projectors, and the callback node of one that affects a
    // visible node of the queue (appended there; false when it affects none).
    virtual int ProjectorCount() { return 0; }
    virtual bool AppendProjectorNode(int /*projectorIndex*/, RenderNodeQueue& /*queue*/) { return false; }
};
