#pragma once

// A recorded list of rendering commands: packed records in one byte stream,
// naming objects through per-buffer tables that an execution resolves once.
// Cameras and lights list buffers per event (RenderEventsContext.h) and run
// an event's buffers at fixed points of their rendering. Recording is the
// in-memory writer's (CommandBufferWriter.h); streams never come from files.
// Main thread; the reference count is atomic because event lists share buffers.

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"

class Material;
struct GpuFence;
class RenderNodeQueue;
class RenderTexture;
class SharedMaterialData;
class ShaderPropertySheet;
class Texture;
struct PassApplyContext;

enum RenderingCommandId : int32_t
{
    kCommandDrawRenderer = 0,
    kCommandDrawMesh = 1,
    kCommandDrawProcedural = 2,
    kCommandDrawProceduralIndirect = 3,
    kCommandDrawMeshInstanced = 4,
    kCommandDrawMeshInstancedIndirect = 5,
    kCommandSetComputeValueParam = 6,
    kCommandSetComputeTextureParam = 7,
    kCommandSetComputeBufferParam = 8,
    kCommandDispatchCompute = 9,
    kCommandCopyCounterValue = 10,
    kCommandSetRenderTarget = 11,
    kCommandSetRenderTargetMulti = 12,
    kCommandSetRandomWriteTarget = 13,
    kCommandSetRandomWriteBuffer = 14,
    kCommandClearRandomWriteTargets = 15,
    kCommandSetViewport = 16,
    kCommandCopyTexture = 17,
    kCommandBlit = 18,
    kCommandClearRenderTarget = 19,
    kCommandGetTemporaryRT = 20,
    kCommandReleaseTemporaryRT = 21,
    kCommandSetGlobalFloat = 22,
    kCommandSetGlobalVector = 23,
    kCommandSetGlobalMatrix = 24,
    kCommandSetGlobalTexture = 25,
    kCommandSetGlobalBuffer = 26,
    kCommandSetGlobalFloatArray = 27,
    kCommandSetGlobalVectorArray = 28,
    kCommandSetGlobalMatrixArray = 29,
    kCommandSetShaderKeyword = 30,
    kCommandSetViewProjectionMatrices = 31,
    kCommandSetGlobalDepthBias = 32,
    kCommandSetShadowSamplingMode = 33,
    kCommandIssuePluginEvent = 34,
    kCommandFirstFenceOperation = 37,
    kCommandSecondFenceOperation = 38,
    kCommandGenerateMips = 39,
    kCommandIssuePluginEventAndData = 40,
    kCommandIssuePluginCustomBlit = 41,
    kCommandIssuePluginCustomTextureUpdate = 42,
    kLastRenderingCommand = 42,
};

// Built-in target types of a target reference.
enum CommandBufferBuiltinTarget : int32_t
{
    kBuiltinTargetNone = 0,
    kBuiltinTargetCurrentActive = 1,
    kBuiltinTargetCameraTarget = 2,
    kBuiltinTargetDepth = 3,
    kBuiltinTargetDepthNormals = 4,
    kBuiltinTargetCount = 20,
};

// How a command names a texture to read or a target to write.
struct CommandTargetReference
{
    int32_t tableIndex;
    int32_t builtinType;
    // A temporary's name id; -1 = the table object.
    int32_t nameID;
};

struct CommandBufferTemporary
{
    int32_t nameID;
    RenderTexture* texture;
};
using CommandBufferTemporaries = dynamic_array<CommandBufferTemporary>;

inline constexpr uint32_t kDrawEntryInstanced = 1;

// A renderer (drawn by its node) or a mesh with a material slot.
struct CommandBufferDrawEntry
{
    int32_t rendererInstanceID;
    int32_t meshInstanceID;
    uint32_t materialSlot;
    uint32_t flags;
};

class RenderingCommandBuffer
{
public:
    RenderingCommandBuffer(MemLabelId label, const char* name);
    // A copy of the recorded stream and tables; reference count 1.
    RenderingCommandBuffer(MemLabelId label, const RenderingCommandBuffer& source);
    RenderingCommandBuffer(const RenderingCommandBuffer&) = delete;
    RenderingCommandBuffer& operator=(const RenderingCommandBuffer&) = delete;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The last reference clears and frees the buffer with its label.
    void Release();
    int GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    // Empties the stream and the tables.
    void Clear();
    // Returns the temporaries left to the pool and forgets the per-execution state.
    void CleanupAfterExecution();

    const core::string& GetName() const { return m_Name; }
    dynamic_array<uint8_t, 64>& GetStream() { return m_Stream; }
    const dynamic_array<uint8_t, 64>& GetStream() const { return m_Stream; }
    // Instance ids of the objects that commands name by table index.
    dynamic_array<int32_t>& GetRenderTargetTable() { return m_RenderTargetIDs; }
    dynamic_array<int32_t>& GetTextureTable() { return m_TextureIDs; }
    dynamic_array<int32_t>& GetMaterialTable() { return m_MaterialIDs; }
    dynamic_array<CommandBufferDrawEntry>& GetDrawEntries() { return m_DrawEntries; }
    // Takes a reference of the sheet; commands name it by the returned index.
    int32_t AddPropertySheet(ShaderPropertySheet& sheet);
    ShaderPropertySheet* GetPropertySheet(int32_t index) const;
    CommandBufferTemporaries& GetTemporaries() { return m_Temporaries; }
    // Takes a reference of the fence, which fence commands may then name;
    // Clear and CleanupAfterExecution release the references.
    void AddFence(GpuFence& fence);
    bool HoldsFence(const GpuFence* fence) const;

    // The active temporary of the name (first match), or null; reports when no execution is set up.
    CommandBufferTemporary* FindTempRTPair(int32_t nameID);
    // Resolves a reference into object (which starts as the table object); false when it does not resolve.
    bool ResolveCommandBufferTarget(const CommandTargetReference& reference, const char* what, RenderTexture*& object);

    // Through Release only.
    ~RenderingCommandBuffer();

private:
    friend struct CommandBufferExecution;
    void ReleaseFences();

    MemLabelId m_Label;
    std::atomic<int> m_RefCount{1};
    dynamic_array<uint8_t, 64> m_Stream;
    dynamic_array<int32_t> m_RenderTargetIDs;
    dynamic_array<RenderTexture*> m_RenderTargets;
    dynamic_array<int32_t> m_TextureIDs;
    dynamic_array<Texture*> m_Textures;
    dynamic_array<int32_t> m_MaterialIDs;
    dynamic_array<Material*> m_Materials;
    // One reference per material slot while executing.
    dynamic_array<SharedMaterialData*> m_MaterialData;
    dynamic_array<CommandBufferDrawEntry> m_DrawEntries;
    // One reference each.
    dynamic_array<ShaderPropertySheet*> m_PropertySheets;
    // One reference each.
    dynamic_array<GpuFence*> m_Fences;
    // Per draw entry its node in the execution's queue; -1 = nothing to draw.
    dynamic_array<int32_t> m_DrawNodes;
    RenderTexture* m_BuiltinTargets[kBuiltinTargetCount] = {};
    CommandBufferTemporaries m_Temporaries;
    CommandBufferTemporaries* m_ActiveTemporaries = nullptr;
    core::string m_Name;
};

// Flags bit 0 skips restoring the device state afterwards.
inline constexpr uint32_t kCommandBufferSkipStateRestore = 1;
// The graphics queue; the only kind these devices run.
inline constexpr int kCommandBufferGraphicsQueue = 3;

// Replays the buffer against the device inside a render whose shared
// properties and keywords are the context's; draw entries become nodes of the
// queue (the render's). Nothing happens for an empty stream. temporaries
// null: the buffer's own list. cameraTargetOverride replaces built-in target 2.
void ExecuteCommandBuffer(RenderingCommandBuffer& buffer, PassApplyContext& context, RenderNodeQueue& queue,
                          uint32_t flags, CommandBufferTemporaries* temporaries, int queueKind,
                          RenderTexture* cameraTargetOverride);
