/*
 * Keeps one current asset and one current pipeline in the class's static data and drives both
 * through interface calls looked up by name. Each render request first prepares the asset, which
 * may tear down the previous one and create a pipeline, and then renders with whatever pipeline is
 * current.
 */
#include "Runtime/Export/Core/RenderPipelineManager.h"

#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"

namespace FenraEngine::Experimental::Rendering
{
namespace
{
RenderPipelineManager::Statics& ManagerStatics()
{
    return *static_cast<RenderPipelineManager::Statics*>(
        orrery_api_class_static_data(orrery::ClassOf<RenderPipelineManager>()));
}

template<class Interface>
orrery::Object* CallInterface(orrery::Object* target, const char* name, int parameterCount, void** arguments = nullptr)
{
    const orrery::Method* method = orrery_api_find_method(orrery::ClassOf<Interface>(), name, parameterCount);
    return orrery::InvokeInterfaceMethod(method, target, arguments);
}

bool IsDisposed(IRenderPipeline* pipeline)
{
    orrery::Object* disposed = CallInterface<IRenderPipeline>(pipeline, "get_disposed", 0);
    // A null result counts as not disposed, so the pipeline is kept.
    return disposed != nullptr && orrery::Unbox<bool>(disposed);
}
}

IRenderPipeline* RenderPipelineManager::get_currentPipeline()
{
    return ManagerStatics().s_CurrentPipeline;
}

void RenderPipelineManager::set_currentPipeline(IRenderPipeline* pipeline)
{
    ManagerStatics().s_CurrentPipeline = pipeline;
}

void RenderPipelineManager::PrepareRenderPipeline(IRenderPipelineAsset* asset)
{
    Statics& statics = ManagerStatics();
    if (asset != statics.s_CurrentPipelineAsset)
    {
        // Cleanup must come before the assignment, since it works on the stored asset and then
        // clears both fields. Passing null while an asset is current therefore only tears down.
        if (statics.s_CurrentPipelineAsset != nullptr)
            CleanupRenderPipeline();
        statics.s_CurrentPipelineAsset = asset;
    }
    // Covers a new asset, whose pipeline was just cleared, and an unchanged asset whose pipeline
    // has been disposed. While the field stays null, each later call tries to create one again.
    if (statics.s_CurrentPipelineAsset != nullptr &&
        (statics.s_CurrentPipeline == nullptr || IsDisposed(statics.s_CurrentPipeline)))
        statics.s_CurrentPipeline = orrery::ReferenceAs<IRenderPipeline>(
            CallInterface<IRenderPipelineAsset>(statics.s_CurrentPipelineAsset, "InternalCreatePipeline", 0));
}

void RenderPipelineManager::CleanupRenderPipeline()
{
    Statics& statics = ManagerStatics();
    if (statics.s_CurrentPipelineAsset != nullptr)
        CallInterface<IRenderPipelineAsset>(statics.s_CurrentPipelineAsset, "DestroyCreatedInstances", 0);
    statics.s_CurrentPipelineAsset = nullptr;
    statics.s_CurrentPipeline = nullptr;
}

void RenderPipelineManager::DoRenderLoop_Internal(IRenderPipelineAsset* asset, orrery::Object* cameras, void* renderLoop)
{
    PrepareRenderPipeline(asset);
    if (IRenderPipeline* pipeline = ManagerStatics().s_CurrentPipeline)
    {
        // The render loop is passed by the address of the local parameter, the cameras object as
        // the reference itself.
        void* arguments[] = {&renderLoop, cameras};
        CallInterface<IRenderPipeline>(pipeline, "Render", 2, arguments);
    }
}
}
