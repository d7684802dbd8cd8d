/*
 * Hands cameras to the managed render pipeline for one call and frees what that call recorded.
 * RenderWithScriptableRenderPipeline makes a context on the stack, passes it with the pipeline
 * asset and the cameras to the managed loop, then clears the cameras' intermediate renderers; the
 * context's destructor runs last and drops buffers, culling results and command memory. The blit
 * material outlives the contexts, which share it through a static instance id.
 */
#include "Runtime/Camera/ScriptableRenderContext.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Mesh/IntermediateRenderers.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptDomainManager.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Materials/ScriptMapper.h"

namespace
{
constexpr int kReservedCommands = 128;
int s_ConstructedContexts = 0;
int32_t s_BlitMaterialID = 0;

Object* ResolvePipelineAsset()
{
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    return settings != nullptr ? ResolvePPtr(settings->GetCustomRenderPipeline()) : nullptr;
}

// Keeps the id and not a pointer, so a destroyed material stops resolving and the next context
// makes a new one. While the shader is missing, each new context reports the error and tries
// again.
void MakeBlitMaterial()
{
    if (ResolvePPtr(s_BlitMaterialID) != nullptr)
        return;
    const ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/BlitCopyWithDepth") : nullptr;
    if (shader == nullptr)
    {
        ErrorString("Unable to use Blit. Shader is not yet initialized!");
        return;
    }
    Material* material = Material::CreateMaterial(shader, Material::kHiddenMaterialFlags);
    s_BlitMaterialID = material != nullptr ? material->GetInstanceID() : 0;
}
} // namespace

ScriptableRenderContext::ScriptableRenderContext()
    : m_Commands(kMemTempAlloc), m_RenderStates(kMemTempAlloc), m_CommandBuffers(kMemTempAlloc),
      m_CullResults(kMemTempAlloc)
{
    m_Commands.reserve(kReservedCommands);
    ++s_ConstructedContexts;
    MakeBlitMaterial();
}

ScriptableRenderContext::~ScriptableRenderContext()
{
    for (RenderingCommandBuffer* buffer : m_CommandBuffers)
        buffer->Release();
    // Results given to AddCullResults must be allocated under the kMemTempJobAlloc label, since
    // they are deleted under it.
    for (CullResults* results : m_CullResults)
        FENRA_DELETE(results, kMemTempJobAlloc);
    if (m_CommandMemory != nullptr)
        FENRA_DELETE(m_CommandMemory, kMemTempAlloc);
}

void* ScriptableRenderContext::AllocateCommandData(int size)
{
    if (size < 0)
        return nullptr;
    if (m_CommandMemory == nullptr)
    {
        m_CommandMemory = FENRA_NEW(PageAllocator, kMemTempAlloc)("ScriptableRenderContext", kMemTempAlloc);
        m_CommandCursor.Initialize(*m_CommandMemory);
    }
    return m_CommandCursor.Allocate(size);
}

void ScriptableRenderContext::AddCommandBuffer(RenderingCommandBuffer& buffer)
{
    // This reference, given back in the destructor, keeps the buffer alive even if the caller
    // releases its own first.
    buffer.Retain();
    m_CommandBuffers.push_back(&buffer);
}

int ScriptableRenderContext::GetConstructedCount()
{
    return s_ConstructedContexts;
}

bool IsScriptableRenderPipelineActive()
{
    return GetScriptDomainManagerPtr() != nullptr && ResolvePipelineAsset() != nullptr;
}

void RenderWithScriptableRenderPipeline(const dynamic_array<Camera*>& cameras,
                                        ScriptableRenderContext::CameraCallback cameraCallback, void* userData)
{
    ScriptableRenderContext context;
    if (GetScriptDomainManagerPtr() != nullptr)
    {
        context.SetCameraCallback(cameraCallback, userData);
        ScriptingInvocation invocation = ScriptingInvocation::ForNamedMethod(
            "FenraEngine.CoreModule.dll", "FenraEngine.Experimental.Rendering", "RenderPipelineManager",
            "DoRenderLoop_Internal");
        // Without the managed method nothing is drawn, but the clearing of intermediate renderers
        // below still runs.
        if (invocation.GetMethod() != nullptr)
        {
            Object* asset = ResolvePipelineAsset();
            const CoreScriptingClasses* classes = GetCoreScriptingClasses();
            // Arguments go in the order of the managed method's parameters; a missing asset or
            // class table still adds a null, so that the later ones keep their places.
            invocation.AddObject(asset != nullptr ? GetOrCreateScriptingObject(asset) : nullptr);
            invocation.AddArray(classes != nullptr
                                    ? ScriptingArrayFromObjects(classes->camera, cameras.data(), cameras.size())
                                    : nullptr);
            // The managed side gets the address of a local, valid only until this function
            // returns.
            invocation.AddPointerValue(&context);
            invocation.Invoke();
        }
    }
    for (const Camera* camera : cameras)
    {
        if (camera != nullptr)
            ClearCameraIntermediateRenderers(camera->GetInstanceID());
    }
}

Material* GetScriptableRenderContextBlitMaterial()
{
    return static_cast<Material*>(ResolvePPtr(s_BlitMaterialID));
}
