#pragma once

// FenraEngine.Experimental.Rendering.RenderPipelineManager: hands frame
// rendering to a scriptable render pipeline when an asset is configured.
// Native code calls DoRenderLoop_Internal and CleanupRenderPipeline by name.

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"

namespace FenraEngine::Experimental::Rendering
{
class IRenderPipeline;

// Interface operations, in this order: DestroyCreatedInstances, InternalCreatePipeline.
class IRenderPipelineAsset : public orrery::Interface
{
};

// Interface operations, in this order: get_disposed, Render (render loop, cameras).
class IRenderPipeline : public orrery::Interface
{
};

class RenderPipelineManager : public orrery::Object
{
public:
    static IRenderPipeline* get_currentPipeline();
    static void set_currentPipeline(IRenderPipeline* pipeline);

    // Makes the asset current (cleaning up another one first) and, when an
    // asset is current, gives it a pipeline unless a live one exists.
    static void PrepareRenderPipeline(IRenderPipelineAsset* asset);
    // The current asset destroys its instances; then no asset and no pipeline are current.
    static void CleanupRenderPipeline();
    // Prepares the asset, then the current pipeline, if any, renders.
    static void DoRenderLoop_Internal(IRenderPipelineAsset* asset, orrery::Object* cameras, void* renderLoop);

    struct Statics
    {
        IRenderPipelineAsset* s_CurrentPipelineAsset;
        IRenderPipeline* s_CurrentPipeline;
    };
};
}
