#pragma once

// The light pre-pass path of a camera render: a base pass writes every
// object's normal and smoothness into "Deferred NormalsSpec" and tags its
// pixels in the stencil, every visible light is drawn over them into the
// "Light Buffer", and a final pass draws every object again, combining its
// material with the light buffer. Objects whose shader has no pre-pass
// sub-shader go back to the dispatch, which draws them forward. Runs on the
// calling thread. Installed into the dispatch's RenderLoopCalls at start-up.

#include "Runtime/Camera/DeferredPathHelpers.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Math/Vector3.h"

// What the base pass gathers beside the normals.
struct PrePassReceivers
{
    Vector3f min;
    Vector3f max;
    bool found = false;

    PrePassReceivers();
    bool IsEmpty() const { return min.x > max.x; }
    void Grow(const Vector3f& low, const Vector3f& high);
};

// Sorts the order (indices into objects) as the pre-pass draws them.
void SortPrePassObjects(const RenderNodeQueue& nodes, const RenderObjectList& objects, dynamic_array<int32_t>& order);

// The base pass: answers the normals texture; the objects without a pre-pass sub-shader go to forwardList.
RenderTexture* RenderPrePassBase(RenderLoopContext& context, const RenderObjectList& objects,
                                 const dynamic_array<int32_t>& order, RenderSurfaceBase* depthSurface,
                                 const LayerStencilTable& layers, RenderObjectList& forwardList,
                                 PrePassReceivers& receivers);
// The final pass over the camera target with the light buffer (null: none).
void RenderPrePassFinal(RenderLoopContext& context, const RenderObjectList& objects, const dynamic_array<int32_t>& order,
                        RenderTexture* lightBuffer, bool hdr);

void DoPrePassRenderLoop(RenderLoopContext& context, RenderObjectList& objects, DeferredPathOutput& output);

// Installs the loop as the dispatch's light pre-pass hook (false removes it).
void InstallPrePassRenderLoop(bool installed);
