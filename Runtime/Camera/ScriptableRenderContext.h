#pragma once

// The native side of a scriptable render pipeline: whether one is active,
// and the hand-over of a frame's (or one script-requested) cameras to the
// managed RenderPipelineManager with a ScriptableRenderContext, which is torn
// down afterwards. The project names no pipeline asset, so the engine's own
// loops render. Main thread (managed calls).

#include <cstdint>

#include "Runtime/Core/Allocator/PageAllocator.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Shaders/Runtime/PassRenderState.h"

class Camera;
class CullResults;
class Material;
class RenderingCommandBuffer;

// Lives on the stack for one render call: what the managed loop records.
class ScriptableRenderContext
{
public:
    using CameraCallback = void (*)(Camera& camera, void* userData);

    ScriptableRenderContext();
    // Releases what was recorded: one reference of every command buffer, every culling result.
    ~ScriptableRenderContext();
    ScriptableRenderContext(const ScriptableRenderContext&) = delete;
    ScriptableRenderContext& operator=(const ScriptableRenderContext&) = delete;

    void SetCameraCallback(CameraCallback callback, void* userData)
    {
        m_CameraCallback = callback;
        m_CameraCallbackUserData = userData;
    }
    CameraCallback GetCameraCallback() const { return m_CameraCallback; }

    // Recording: the context takes a reference of the buffer and owns the results.
    void AddRenderState(const DeviceStateOverride& state) { m_RenderStates.push_back(state); }
    void AddCommandBuffer(RenderingCommandBuffer& buffer);
    void AddCullResults(CullResults* results) { m_CullResults.push_back(results); }
    size_t GetCommandCapacity() const { return m_Commands.capacity(); }
    // Memory for a recorded command's data (8-byte aligned), from 32 KB blocks
    // (larger for larger data) that live as long as the context; null for a
    // negative size or once the blocks run out.
    void* AllocateCommandData(int size);
    int GetCommandDataBlockCount() const { return m_CommandMemory != nullptr ? m_CommandMemory->GetPageCount() : 0; }

    // Contexts constructed in this process (for tests of the hand-over).
    static int GetConstructedCount();

private:
    struct CommandRecord
    {
        int32_t kind;
        int32_t index;
    };
    // Made with the first command data.
    PageAllocator* m_CommandMemory = nullptr;
    PageCursor m_CommandCursor;
    dynamic_array<CommandRecord> m_Commands;
    dynamic_array<DeviceStateOverride> m_RenderStates;
    dynamic_array<RenderingCommandBuffer*> m_CommandBuffers;
    dynamic_array<CullResults*> m_CullResults;
    CameraCallback m_CameraCallback = nullptr;
    void* m_CameraCallbackUserData = nullptr;
};

// True when the managed runtime manager exists and the graphics settings' pipeline asset resolves.
bool IsScriptableRenderPipelineActive();

// Renders the cameras through the managed pipeline; the callback is for a
// single script-requested camera (null for the frame's lists). Every camera's
// intermediate renderers are cleared afterwards.
void RenderWithScriptableRenderPipeline(const dynamic_array<Camera*>& cameras,
                                        ScriptableRenderContext::CameraCallback cameraCallback, void* userData);

// The context's "Hidden/BlitCopyWithDepth" material, made with the first
// context; null (reported) while the shader is missing.
Material* GetScriptableRenderContextBlitMaterial();
