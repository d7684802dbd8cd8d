/*
 * Replays a recorded byte stream of rendering commands against the graphics device, and owns what
 * the recording refers to. ExecuteCommandBuffer drives a run: Prepare turns stored ids into
 * objects and draw nodes, SaveDeviceState notes the device state, Run walks the stream and hands
 * the blocks to Execute one at a time, and RestoreDeviceState puts the state back. Records name
 * targets, textures, materials, sheets and draw entries by index, so the tables must stay in step
 * with the stream. Resolved objects and temporaries stay in the buffer until
 * CleanupAfterExecution, while Clear drops the recording itself.
 */
#include "Runtime/Graphics/Mesh/CommandBuffer/RenderingCommandBuffer.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Graphics/Mesh/BaseRenderer.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/CommandBufferCameraService.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Initialization/LogMessageOnce.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/InstancedDrawing.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/CommandRecords.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/GpuFence.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRendererBatching.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Graphics/RenderTexture/ImmediateDrawing.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/TextureCopy.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Shaders/Materials/ComputeShader.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/Materials/SharedMaterialData.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/GloamtexSubProgram.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Block sizes of the commands 0 to 42 in bytes; 0 for the count-prefixed ones (6, 27 to 29).
constexpr uint16_t kBlockSizes[kLastRenderingCommand + 1] = {
    12, 80, 88, 88, 16, 24, 0,  24, 16, 28, 20, 24, 124, 16, 16, 0,  16, 68, 48, 28, 57, 4,
    8,  20, 68, 16, 8,  0,  0,  0,  5,  130, 8, 16, 12, 8,  8,  12, 12, 4,  24, 44, 16};
// Blocks that hold pointer-sized values start at an 8-byte boundary.
constexpr bool kAligned8[kLastRenderingCommand + 1] = {
    false, false, false, false, false, false, false, false, false, false, true,  false, false, false, true,
    false, false, false, false, false, false, false, false, false, false, false, false, false, false, false,
    false, false, false, false, true,  true,  true,  true,  true,  false, true,  true,  true};

// Commands that may run on an asynchronous compute queue.
constexpr bool IsAsyncComputeCommand(int id)
{
    // The ids are compared as bare numbers, so a renumbered or new command needs this line changed
    // along with the two tables above.
    return (id >= 6 && id <= 10) || id == 17 || (id >= 34 && id <= 38);
}

// Rounds up to the next multiple of the alignment, which must be a power of two for the mask to
// work: with 4, 9 becomes 12 and 12 stays 12.
constexpr size_t AlignCommandOffset(size_t value, size_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

// The bytes per element of the count-prefixed commands, with their fixed header.
struct CountedLayout
{
    size_t header;
    size_t element;
};
// Returns true for the four commands whose length depends on a count in the block; for other ids
// the layout is left unset. A float array of 3 values takes 8 + 3 * 4 = 20 bytes. The compute
// value command counts bytes, hence its element size of 1.
bool GetCountedLayout(int id, CountedLayout& layout)
{
    switch (id)
    {
    case kCommandSetComputeValueParam: layout = {sizeof(SetComputeValueParamHeader), 1}; return true;
    case kCommandSetGlobalFloatArray: layout = {sizeof(ArrayHeaderRecord), 4}; return true;
    case kCommandSetGlobalVectorArray: layout = {sizeof(ArrayHeaderRecord), 16}; return true;
    case kCommandSetGlobalMatrixArray: layout = {sizeof(ArrayHeaderRecord), 64}; return true;
    default: return false;
    }
}

CommandBufferCameraService& Cameras()
{
    return ServiceRegistry::Get<CommandBufferCameraService>();
}

// The current camera's matrix built-ins from the device.
void RefreshCameraBuiltins()
{
    Cameras().RefreshCurrentCameraBuiltins();
}

// A block whose bytes end before the record's padding reads only its size.
template<typename Record>
Record ReadRecord(const uint8_t* block, size_t size = sizeof(Record))
{
    // Zeroed first, so whatever lies past the given size reads as 0. A fence block is 12 bytes
    // while its record is padded to 16; copying the whole record would read 4 bytes of the next
    // command, or past the end of the stream. Copying also avoids reading the bytes through a cast
    // pointer.
    Record record{};
    std::memcpy(static_cast<void*>(&record), block, size);
    return record;
}
} // namespace

// Buffers ---------------------------------------------------------------------------

RenderingCommandBuffer::RenderingCommandBuffer(MemLabelId label, const char* name)
    : m_Label(label), m_Stream(label), m_RenderTargetIDs(label), m_RenderTargets(label), m_TextureIDs(label),
      m_Textures(label), m_MaterialIDs(label), m_Materials(label), m_MaterialData(label), m_DrawEntries(label),
      m_PropertySheets(label), m_Fences(label), m_DrawNodes(label), m_Temporaries(label), m_Name(name)
{
}

// Copies the recording but not the state of a run: resolved tables, temporaries and draw nodes
// start empty, and Prepare fills them when the copy is executed.
RenderingCommandBuffer::RenderingCommandBuffer(MemLabelId label, const RenderingCommandBuffer& source)
    : RenderingCommandBuffer(label, source.m_Name.c_str())
{
    m_Stream = source.m_Stream;
    m_RenderTargetIDs = source.m_RenderTargetIDs;
    m_TextureIDs = source.m_TextureIDs;
    m_MaterialIDs = source.m_MaterialIDs;
    m_DrawEntries = source.m_DrawEntries;
    // Sheets are shared, not duplicated. Adding them in the source's order keeps their indices, so
    // a record in the copied stream that names sheet 2 still finds the same one.
    for (ShaderPropertySheet* sheet : source.m_PropertySheets)
        AddPropertySheet(*sheet);
    // The copied stream holds the same fence pointers, and FenceOperation passes on only fences in
    // the buffer's own list, so the copy needs its own entries and references.
    for (GpuFence* fence : source.m_Fences)
        AddFence(*fence);
}

// Gives back no references by itself: Release calls Clear and CleanupAfterExecution before it
// deletes, so a buffer has to end through Release and not through a plain delete.
RenderingCommandBuffer::~RenderingCommandBuffer() = default;

void RenderingCommandBuffer::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    // The acquire-release order makes the writes of other threads that released earlier visible
    // before the clean-up below.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // Both calls are needed: Clear gives up the sheets, CleanupAfterExecution the temporaries and
    // material data. Each also releases the fences, and the second one finds that list already
    // empty.
    Clear();
    CleanupAfterExecution();
    FENRA_DELETE(this, m_Label);
}

// Returns the index that records store to name the sheet. Adding the same sheet twice gives two
// entries and two references. Clear empties the list, so an index from before it must not be used
// afterwards.
int32_t RenderingCommandBuffer::AddPropertySheet(ShaderPropertySheet& sheet)
{
    sheet.AddRef();
    m_PropertySheets.push_back(&sheet);
    return static_cast<int32_t>(m_PropertySheets.size() - 1);
}

// Any index outside the list gives null, including the -1 that records use for no sheet, so
// callers need just one null check.
ShaderPropertySheet* RenderingCommandBuffer::GetPropertySheet(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_PropertySheets.size() ? m_PropertySheets[static_cast<size_t>(index)]
                                                                             : nullptr;
}

// A fence added twice is listed twice with two references; ReleaseFences works per entry, so the
// counts balance.
void RenderingCommandBuffer::AddFence(GpuFence& fence)
{
    fence.AddRef();
    m_Fences.push_back(&fence);
}

// Compares addresses and never reads through the pointer, so it can be asked about a pointer from
// the stream whose fence may already be freed.
bool RenderingCommandBuffer::HoldsFence(const GpuFence* fence) const
{
    return fence != nullptr && std::find(m_Fences.begin(), m_Fences.end(), fence) != m_Fences.end();
}

void RenderingCommandBuffer::ReleaseFences()
{
    for (GpuFence* fence : m_Fences)
        fence->Release();
    // Emptying the list is what makes a second call harmless: Clear and CleanupAfterExecution both
    // come here, and each reference may be given up once.
    m_Fences.clear();
}

// Empties the stream together with the tables its indices point into; dropping one without the
// other would leave records naming wrong entries. What a run resolved or allocated is left to
// CleanupAfterExecution.
void RenderingCommandBuffer::Clear()
{
    m_Stream.clear();
    for (ShaderPropertySheet* sheet : m_PropertySheets)
        sheet->Release();
    m_PropertySheets.clear();
    m_DrawEntries.clear();
    m_RenderTargetIDs.clear();
    m_TextureIDs.clear();
    m_MaterialIDs.clear();
    ReleaseFences();
}

// Undoes what Prepare and the commands left in the buffer. The stream, ids, draw entries and
// sheets stay, so the buffer can run again, but the fences are released, and a later run reports
// its fence commands until the fences are added again.
void RenderingCommandBuffer::CleanupAfterExecution()
{
    RenderBufferManager* pool = GetRenderBufferManager();
    // Covers the buffer's own list only. Temporaries that went into a list passed to
    // ExecuteCommandBuffer remain there for its owner to release.
    for (const CommandBufferTemporary& temporary : m_Temporaries)
    {
        if (pool != nullptr)
            pool->ReleaseTempBuffer(temporary.texture);
    }
    m_Temporaries.clear();
    // From here until the next Prepare, FindTempRTPair has no list to search and reports an error
    // instead.
    m_ActiveTemporaries = nullptr;
    // Pairs with AcquireSharedMaterialData in Prepare. Entries are null where a material id did
    // not resolve.
    for (SharedMaterialData* data : m_MaterialData)
    {
        if (data != nullptr)
            data->Release();
    }
    m_MaterialData.clear();
    m_Materials.clear();
    m_Textures.clear();
    m_RenderTargets.clear();
    m_DrawNodes.clear();
    ReleaseFences();
}

// Returns the first entry of that name, or null. The pointer goes into the list itself, so it is
// valid only until an entry is added or removed.
CommandBufferTemporary* RenderingCommandBuffer::FindTempRTPair(int32_t nameID)
{
    // The list is set by Prepare and reset by CleanupAfterExecution, so a null here means a lookup
    // outside a run, which is reported apart from a name that is merely missing.
    if (m_ActiveTemporaries == nullptr)
    {
        ErrorString(FormatString("CommandBuffer %s FindTempRTPair %s called while command buffer is not setup for "
                                 "execution (m_ActiveTempRTs is NULL)",
                                 m_Name.c_str(), FastPropertyName::GetName(nameID)));
        return nullptr;
    }
    for (CommandBufferTemporary& temporary : *m_ActiveTemporaries)
    {
        if (temporary.nameID == nameID)
            return &temporary;
    }
    return nullptr;
}

// The object is both input and output: callers first put the table entry in it, and a reference
// with neither a built-in type nor a name leaves it as it is. False means the command should be
// dropped; true can still come with a null object.
bool RenderingCommandBuffer::ResolveCommandBufferTarget(const CommandTargetReference& reference, const char* what,
                                           RenderTexture*& object)
{
    const int type = reference.builtinType;
    if (type == kBuiltinTargetCurrentActive)
    {
        // Asks for the active target now and not the one Prepare noted, because earlier commands
        // of the same run may have bound another.
        object = RenderTexture::GetActive(0);
        return true;
    }
    if (type >= kBuiltinTargetCameraTarget && type < kBuiltinTargetCount)
    {
        // Prepare leaves these null when there is no current camera. The camera target then still
        // succeeds as the back buffer, while other types in this range are reported.
        object = m_BuiltinTargets[type];
        // A null camera target is the back buffer.
        if (object != nullptr || type == kBuiltinTargetCameraTarget)
            return true;
        LogMessageOnce(FormatString("CommandBuffer: built-in render texture type %i not found while executing %s (%s)",
                                    type, m_Name.c_str(), what),
                       kLogModeScriptingWarning, 0);
        return false;
    }
    // A plain table reference: the caller's object stands, even when it is null because the id did
    // not resolve.
    if (reference.nameID == -1)
        return true;
    // The name is found only between the GetTemporaryRT and ReleaseTemporaryRT commands for it, or
    // when it is already in a list the caller supplied.
    if (CommandBufferTemporary* temporary = FindTempRTPair(reference.nameID))
    {
        object = temporary->texture;
        return true;
    }
    LogMessageOnce(FormatString("CommandBuffer: temporary render texture %s not found while executing %s (%s)",
                                FastPropertyName::GetName(reference.nameID), m_Name.c_str(), what),
                   kLogModeScriptingWarning, 0);
    return false;
}

// Execution -----------------------------------------------------------------------

// One execution's state: the device state it restores and what its commands changed.
struct CommandBufferExecution
{
    CommandBufferExecution(RenderingCommandBuffer& buffer, PassApplyContext& context, RenderNodeQueue& queue,
                           GfxDevice& device)
        : buffer(buffer), context(context), queue(queue), device(device)
    {
    }

    void Prepare(CommandBufferTemporaries* temporaries, RenderTexture* cameraTargetOverride);
    void PrepareDrawEntries();
    int FlattenMeshEntry(const CommandBufferDrawEntry& entry, Material& material, int nodeIndex, PageCursor& cursor);
    void SaveDeviceState();
    void Run(int queueKind);
    void RestoreDeviceState();
    void Execute(int id, const uint8_t* block);
    RenderTexture* TableTarget(const CommandTargetReference& reference) const;
    Texture* TableTexture(const CommandTargetReference& reference) const;
    Material* SlotMaterial(uint32_t slot) const;
    int DrawEntryNode(uint32_t entry) const;
    // The pass indices to draw: -1 every pass of the active sub-shader, else one checked index.
    bool CheckPass(Material& material, int pass, const char* command, int& first, int& last) const;
    void DrawRenderer(const DrawRendererRecord& record);
    void DrawMesh(const DrawMeshRecord& record);
    // The instanced draws: each pass applied with the keyword on, then drawn
    // from the sheet's per-instance values or from the indirect arguments.
    void DrawMeshInstanced(const DrawMeshInstancedRecord& record);
    void DrawMeshInstancedIndirect(const DrawMeshInstancedIndirectRecord& record);
    template<typename DrawPass>
    void DrawMeshInstancedPasses(uint32_t materialSlot, int pass, uint32_t drawEntry, int keyword, const char* command,
                                 DrawPass&& drawPass);
    void SetComputeTextureParam(const SetComputeTextureParamRecord& record);
    void Blit(const BlitRecord& record);
    void CopyTextureCommand(const CopyTextureRecord& record);
    void SetRandomWriteTarget(const SetRandomWriteTargetRecord& record);
    // Draws each pass of the material with the matrix and sheet; drawPass issues the draw.
    template<typename DrawPass>
    void DrawProceduralPasses(const Matrix4x4f& matrix, uint32_t materialSlot, int pass, int32_t sheet,
                              const char* command, DrawPass&& drawPass);
    // The compute buffer of a descriptor id (null for 0); false, reported, when no buffer has the id.
    bool ResolveComputeBuffer(int32_t id, const char* command, GfxBuffer*& found) const;
    void DispatchCompute(const DispatchComputeRecord& record);
    void FenceOperation(int id, const FenceOperationRecord& record);
    void SetRenderTargetMulti(const SetRenderTargetMultiRecord& record);
    void SetShadowSamplingMode(const SetShadowSamplingModeRecord& record);
    void PluginCustomBlit(const PluginCustomBlitRecord& record);
    // A plug-in reference: a non-zero instance id names its texture, else the target rules without a table object.
    bool ResolvePluginTarget(const PluginTargetReference& reference, const char* what, RenderTexture*& object);

    // References to the caller's objects; the execution lives on the stack of ExecuteCommandBuffer
    // and must not outlast them.
    RenderingCommandBuffer& buffer;
    PassApplyContext& context;
    RenderNodeQueue& queue;
    GfxDevice& device;
    // Set by the commands that bind targets, so that RestoreDeviceState rebinds the old surfaces
    // only when a command replaced them. A new command that binds targets has to set it too.
    bool targetsChanged = false;
    // The last shadow map whose sampling mode a command changed, and its filter mode before.
    RenderTexture* shadowMap = nullptr;
    int shadowMapFilterMode = 0;

    // From here down: what SaveDeviceState reads from the device and RestoreDeviceState writes
    // back. Commands must leave these members alone during the run.
    float depthBias = 0.0f, slopeDepthBias = 0.0f;
    Matrix4x4f projection, world, view;
    int surfaceCount = 0;
    RenderSurfaceHandle colors[kMaxColorRenderTargets] = {};
    RenderSurfaceHandle depth = nullptr;
    RenderTexture* surfaceOwner = nullptr;
    int cubeFace = -1;
};

// Resolves everything the stream names by index before the first command runs. The tables are
// filled parallel to the id lists, with null for an id that does not resolve to the expected type,
// so that indices in the stream keep their meaning.
void CommandBufferExecution::Prepare(CommandBufferTemporaries* temporaries, RenderTexture* cameraTargetOverride)
{
    // A list from the caller lets several buffers share temporaries: a name created by one buffer
    // can be found by the next that is given the same list. Otherwise the buffer's own list is
    // used and its clean-up releases the textures.
    buffer.m_ActiveTemporaries = temporaries != nullptr ? temporaries : &buffer.m_Temporaries;
    // Removes the previous run's targets, which would otherwise stay in place when there is no
    // current camera now.
    std::fill(std::begin(buffer.m_BuiltinTargets), std::end(buffer.m_BuiltinTargets), nullptr);
    CurrentCameraTextures camera;
    if (Cameras().CurrentCameraTextures(camera))
    {
        buffer.m_BuiltinTargets[kBuiltinTargetCurrentActive] = RenderTexture::GetActive(0);
        buffer.m_BuiltinTargets[kBuiltinTargetCameraTarget] = camera.target;
        buffer.m_BuiltinTargets[kBuiltinTargetDepth] = camera.depth;
        buffer.m_BuiltinTargets[kBuiltinTargetDepthNormals] = camera.depthNormals;
    }
    // Comes after the camera's textures so that the override wins, and applies even without a
    // current camera.
    if (cameraTargetOverride != nullptr)
        buffer.m_BuiltinTargets[kBuiltinTargetCameraTarget] = cameraTargetOverride;
    buffer.m_RenderTargets.clear();
    for (int32_t id : buffer.m_RenderTargetIDs)
        buffer.m_RenderTargets.push_back(dynamic_cast<RenderTexture*>(ResolvePPtr(id)));
    buffer.m_Textures.clear();
    for (int32_t id : buffer.m_TextureIDs)
        buffer.m_Textures.push_back(dynamic_cast<Texture*>(ResolvePPtr(id)));
    buffer.m_Materials.clear();
    buffer.m_MaterialData.clear();
    // Both tables get an entry per id, null or not: DrawMeshInstancedPasses checks a slot in one
    // and then uses it in the other. The acquired data is given up in CleanupAfterExecution.
    for (int32_t id : buffer.m_MaterialIDs)
    {
        Material* material = dynamic_cast<Material*>(ResolvePPtr(id));
        buffer.m_Materials.push_back(material);
        buffer.m_MaterialData.push_back(material != nullptr ? material->AcquireSharedMaterialData() : nullptr);
    }
    // Has to follow the material table, since the draw entries look up their materials by slot.
    PrepareDrawEntries();
}

// Fills the zeroed node for a mesh that has no renderer and returns its index, or -1 when the mesh
// cannot be drawn. In that case the node keeps its zeros.
int CommandBufferExecution::FlattenMeshEntry(const CommandBufferDrawEntry& entry, Material& material, int nodeIndex,
                                             PageCursor& cursor)
{
    Mesh* mesh = dynamic_cast<Mesh*>(ResolvePPtr(entry.meshInstanceID));
    if (mesh == nullptr)
        return -1;
    // Checked once here and not per draw: the -1 makes the draw commands that use this entry
    // return early.
    if ((entry.flags & kDrawEntryInstanced) != 0 && !material.GetEnableInstancingVariants())
    {
        LogMessageOnce(FormatString("CommandBuffer: material '%s' cannot be used with DrawMeshInstanced because it "
                                    "doesn't enable instancing.",
                                    material.GetName()),
                       kLogModeError, material.GetInstanceID());
        return -1;
    }
    // Changes made to the mesh on the CPU side are uploaded first, so that the rendering data set
    // up below describes the current geometry.
    if ((mesh->GetChangeFlags() & (Mesh::kVerticesChanged | Mesh::kIndicesChanged)) != 0)
        mesh->UploadMeshData();
    RenderNode& node = queue.GetNodes()[static_cast<size_t>(nodeIndex)];
    // The record comes from the queue's page memory and is owned through the node: the release
    // function set below belongs to it.
    auto* record = static_cast<MeshRenderingData*>(cursor.Allocate(static_cast<int>(sizeof(MeshRenderingData))));
    if (record == nullptr)
        return -1;
    SetupMeshRenderingData(*record, *mesh, nullptr, 0, nullptr, nullptr);
    node.meshId = mesh->GetMeshID();
    node.typeData = record;
    node.release = &ReleaseMeshNode;
    return nodeIndex;
}

// Appends one node per draw entry to the render queue and notes in m_DrawNodes which node each
// entry got, or -1. Draw records hold the entry index, so the two lists must have the same length
// and order.
void CommandBufferExecution::PrepareDrawEntries()
{
    const dynamic_array<CommandBufferDrawEntry>& entries = buffer.m_DrawEntries;
    buffer.m_DrawNodes.clear();
    if (entries.empty())
        return;
    dynamic_array<RenderNode>& nodes = queue.GetNodes();
    // New nodes go after those already queued: with 40 nodes present and 3 entries, the entries
    // get nodes 40, 41 and 42. Resizing once up front also keeps the array in place while the
    // nodes are filled.
    const size_t start = nodes.size();
    nodes.resize_uninitialized(start + entries.size());
    PageCursor cursor;
    cursor.Initialize(queue.GetPageMemory());
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const int nodeIndex = static_cast<int>(start + i);
        // The resize above leaves the memory uninitialised. Zeroing gives a node that fails to
        // flatten null pointers and zero counts instead of stray values.
        std::memset(static_cast<void*>(&nodes[start + i]), 0, sizeof(RenderNode));
        const CommandBufferDrawEntry& entry = entries[i];
        Material* material = SlotMaterial(entry.materialSlot);
        Renderer* renderer = dynamic_cast<Renderer*>(ResolvePPtr(entry.rendererInstanceID));
        int drawn = -1;
        // An entry whose renderer resolves is flattened by that renderer; otherwise its mesh is
        // tried. Without a material neither happens, and the entry ends as -1.
        if (renderer != nullptr && material != nullptr)
        {
            // The transform is brought up to date and the pre-render callbacks run before Flatten,
            // which is what fills the node that DrawRenderer later takes its world matrix from.
            renderer->UpdateTransformInfo();
            renderer->RunPreRenderCallbacks();
            const RenderNodeFlattenArguments arguments{renderer, 0.0f, nodeIndex, &cursor};
            drawn = renderer->Flatten(nodes.data(), arguments);
        }
        else if (material != nullptr)
            drawn = FlattenMeshEntry(entry, *material, nodeIndex, cursor);
        // Pushed for failed entries as well, since leaving one out would shift the later entries
        // to the wrong nodes.
        buffer.m_DrawNodes.push_back(drawn);
    }
}

// Reads the state the commands may change. It has to run before the first command and after
// Prepare, whose renderer callbacks are outside the buffer's own commands.
void CommandBufferExecution::SaveDeviceState()
{
    device.GetUserDepthBias(depthBias, slopeDepthBias);
    projection = device.GetProjectionMatrix();
    world = device.GetWorldMatrix();
    view = device.GetViewMatrix();
    surfaceCount = device.GetActiveRenderTargetCount();
    // Bounded by the array as well as by the device's count, so that colors is not overrun.
    for (int i = 0; i < surfaceCount && i < kMaxColorRenderTargets; ++i)
        colors[i] = device.GetActiveRenderColorSurface(i);
    depth = device.GetActiveRenderDepthSurface();
    surfaceOwner = RenderTexture::GetActive(0);
    // The snapshot is taken for one value, the active cube map face, which SetActiveSurfaces needs
    // when the old surfaces are bound again.
    GfxDeviceState state;
    device.SaveDeviceState(state);
    cubeFace = state.flags.activeCubemapFace;
}

// Puts back the depth bias, the matrices and, if a command replaced them, the render targets.
// Global properties and keywords set through the pass context are not part of this and stay in
// effect after the buffer.
void CommandBufferExecution::RestoreDeviceState()
{
    if (shadowMap != nullptr)
    {
        shadowMap->SetShadowSamplingMode(0);
        shadowMap->SetFilterMode(shadowMapFilterMode);
    }
    if (targetsChanged)
        RenderTexture::SetActiveSurfaces(surfaceCount, colors, depth, surfaceOwner, 0, cubeFace, 0, 0);
    device.SetUserDepthBias(depthBias, slopeDepthBias);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    // Comes last because the camera built-ins are taken from the device's matrices, which the
    // calls above have just put back.
    RefreshCameraBuiltins();
}

// A table index of -1 marks a built-in or temporary reference and gives null, as does an index
// past the table. Callers then go on to ResolveCommandBufferTarget. The sign is tested before the
// cast, which would turn -1 into a huge index.
Texture* CommandBufferExecution::TableTexture(const CommandTargetReference& reference) const
{
    const dynamic_array<Texture*>& table = buffer.m_Textures;
    if (reference.tableIndex < 0 || static_cast<size_t>(reference.tableIndex) >= table.size())
        return nullptr;
    return table[static_cast<size_t>(reference.tableIndex)];
}

// Null covers both a slot past the table and a material that did not resolve. A record without a
// material, such as a plain blit, takes the same path.
Material* CommandBufferExecution::SlotMaterial(uint32_t slot) const
{
    return slot < buffer.m_Materials.size() ? buffer.m_Materials[slot] : nullptr;
}

// Gives -1 both for an entry that was not prepared and for one that could not be flattened; the
// draws skip either.
int CommandBufferExecution::DrawEntryNode(uint32_t entry) const
{
    return entry < buffer.m_DrawNodes.size() ? buffer.m_DrawNodes[entry] : -1;
}

bool CommandBufferExecution::CheckPass(Material& material, int pass, const char* command, int& first,
                                       int& last) const
{
    const int count = material.GetPassCount();
    if (pass == -1)
    {
        // With a pass count of 0 the range becomes 0 to -1, so the callers' loops run no times
        // although the check succeeds.
        first = 0;
        last = count - 1;
        return true;
    }
    // For a material with 2 passes, 0 and 1 are accepted, while 2 and -2 are reported and the
    // whole draw is dropped.
    if (pass < 0 || pass >= count)
    {
        LogMessageOnce(FormatString("RenderingCommandBuffer: invalid pass index %i in %s", pass, command),
                       kLogModeError, material.GetInstanceID());
        return false;
    }
    first = last = pass;
    return true;
}

// Falls back to sub-shader 0 when the material has no shader, so callers get a usable index
// without a check of their own.
static int ActiveSubShader(const Material& material)
{
    const Shader* shader = material.GetShader();
    return shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
}

// Draws the node that Prepare flattened for the renderer, with the record's material in place of
// the renderer's own. An entry without a node is skipped without a message.
void CommandBufferExecution::DrawRenderer(const DrawRendererRecord& record)
{
    const int nodeIndex = DrawEntryNode(record.drawEntry);
    Material* material = SlotMaterial(record.materialSlot);
    int first = 0, last = -1;
    if (nodeIndex < 0 || material == nullptr || !CheckPass(*material, record.pass, "DrawRenderer", first, last))
        return;
    const RenderNode& node = queue.GetNode(nodeIndex);
    device.SetWorldMatrix(node.worldMatrix);
    const int count = node.staticBatchSubMeshCount;
    // Clamps the sub-mesh to the node's batch range and then shifts it to the batch's first
    // sub-mesh. With a count of 3 and a first of 4, sub-mesh 1 becomes 5 and sub-mesh 7 becomes 2
    // + 4 = 6. A count of 0 turns the clamp off.
    const int subMesh = (record.subMesh >= count && count != 0 ? count - 1 : record.subMesh) + node.staticBatchFirstSubMesh;
    for (int pass = first; pass <= last; ++pass)
    {
        const int channels = material->SetPass(pass, context, ActiveSubShader(*material), true);
        // A pass that could not be applied, or a node without a draw function, is passed over;
        // later passes are still tried.
        if (channels == -1 || node.singleDraw == nullptr)
            continue;
        RenderNodeDrawArguments arguments{static_cast<uint32_t>(channels), subMesh, nullptr, false};
        node.singleDraw(queue, nodeIndex, &arguments);
    }
}

// Like DrawRenderer, but the matrix comes from the record, because a node made from a bare mesh
// has no transform, and a property sheet may be applied on top.
void CommandBufferExecution::DrawMesh(const DrawMeshRecord& record)
{
    const int nodeIndex = DrawEntryNode(record.drawEntry);
    Material* material = SlotMaterial(record.materialSlot);
    int first = 0, last = -1;
    if (nodeIndex < 0 || material == nullptr || !CheckPass(*material, record.pass, "DrawMesh", first, last))
        return;
    device.SetWorldMatrix(record.matrix);
    for (int pass = first; pass <= last; ++pass)
    {
        const int channels = material->SetPass(pass, context, ActiveSubShader(*material), true);
        if (channels == -1)
            continue;
        // Applied after SetPass, so that the sheet acts on the programs this pass has just made
        // active. It is repeated per pass because each SetPass applies the material anew.
        if (const ShaderPropertySheet* sheet = buffer.GetPropertySheet(record.sheet))
            device.ApplyShaderPrograms(sheet);
        DrawMeshNode(queue, nodeIndex, static_cast<uint32_t>(channels), record.subMesh);
    }
}

// Shared loop of the two instanced draws: applies each pass with the given keyword on, so that the
// instanced variant is chosen, and passes the programs it got to drawPass. The material is applied
// through its shared data here, since the caller needs those programs.
template<typename DrawPass>
void CommandBufferExecution::DrawMeshInstancedPasses(uint32_t materialSlot, int pass, uint32_t drawEntry, int keyword,
                                                     const char* command, DrawPass&& drawPass)
{
    const int nodeIndex = DrawEntryNode(drawEntry);
    Material* material = SlotMaterial(materialSlot);
    int first = 0, last = -1;
    if (nodeIndex < 0 || material == nullptr || !CheckPass(*material, pass, command, first, last))
        return;
    // The slot needs no second check: SlotMaterial returned a material for it, and Prepare gives
    // both tables the same length.
    const SharedMaterialData* state = buffer.m_MaterialData[materialSlot];
    Shader* shader = material->GetShader();
    GloamtexShader* runtime = shader != nullptr ? shader->GetGloamtexShader() : nullptr;
    const int subShader = ActiveSubShader(*material);
    // These returns come before the keyword is enabled, so there is nothing to undo on them.
    if (state == nullptr || runtime == nullptr || subShader < 0 ||
        static_cast<size_t>(subShader) >= runtime->m_SubShaders.size())
        return;
    // A copy of the whole set, not just a disable afterwards: the keyword may already have been on
    // before this draw, and then it must stay on.
    const ShaderKeywordSet callerKeywords = context.keywords;
    context.keywords.Enable(keyword);
    const RenderNode& node = queue.GetNode(nodeIndex);
    for (int index = first; index <= last; ++index)
    {
        // Declared inside the loop so that a stage left empty by this pass reads as null and not
        // as the program of the pass before.
        GloamtexSubProgram* programs[kShaderStageCount] = {};
        MaterialPassArguments arguments;
        arguments.appliedPrograms = &programs;
        GloamtexPass& gloamtexPass = *runtime->m_SubShaders[static_cast<size_t>(subShader)]->m_Passes[static_cast<size_t>(index)];
        const int channels =
            Material::ApplyPassWithSharedMaterialData(*state, context, *shader, gloamtexPass, index, arguments);
        if (channels != -1)
            drawPass(node, programs, channels);
    }
    // No path leaves the loop early, so the caller's keywords come back even when no pass could be
    // applied.
    context.keywords = callerKeywords;
}

void CommandBufferExecution::DrawMeshInstanced(const DrawMeshInstancedRecord& record)
{
    // A function-local static: the name is registered on the first instanced draw, and later draws
    // reuse the index.
    static const int keyword = ShaderKeywordRegistry::Register("INSTANCING_ON");
    ShaderPropertySheet* sheet = buffer.GetPropertySheet(record.sheet);
    // Unlike in DrawMesh, the sheet is required here: it supplies the per-instance values the draw
    // is built from.
    if (sheet == nullptr)
        return;
    DrawMeshInstancedPasses(
        record.materialSlot, record.pass, record.drawEntry, keyword, "DrawMeshInstanced",
        [&](const RenderNode& node, GloamtexSubProgram* const (&programs)[kShaderStageCount], int channels) {
            const GpuProgramParamTable* tables[kInstancingProgramTableCount] = {};
            // A stage without a program gets a null table, and the layout is then built from the
            // parameters of the stages that are present.
            for (int stage = 0; stage < kInstancingProgramTableCount; ++stage)
                tables[stage] = programs[stage] != nullptr ? &programs[stage]->GetParams() : nullptr;
            InstanceDataLayout layout;
            BuildInstanceDataLayout(layout, tables);
            InstancedDrawSetup mesh;
            // A result of 0 means there is nothing to draw for this pass and sub-mesh, and the
            // setup is not used.
            if (SetupInstancedMesh(node.typeData, channels, record.subMesh, mesh) != 0)
                DrawInstancedFromSheet(device, layout, *sheet, mesh);
        });
}

// Uses a different keyword from DrawMeshInstanced, because the instance data does not come from a
// sheet here. The sheet is optional and only adds properties.
void CommandBufferExecution::DrawMeshInstancedIndirect(const DrawMeshInstancedIndirectRecord& record)
{
    static const int keyword = ShaderKeywordRegistry::Register("PROCEDURAL_INSTANCING_ON");
    DrawMeshInstancedPasses(
        record.materialSlot, record.pass, record.drawEntry, keyword, "DrawMeshInstancedIndirect",
        [&](const RenderNode& node, GloamtexSubProgram* const (&)[kShaderStageCount], int channels) {
            if (const ShaderPropertySheet* sheet = buffer.GetPropertySheet(record.sheet))
                device.ApplyShaderPrograms(sheet);
            InstancedDrawSetup mesh;
            if (SetupInstancedMesh(node.typeData, channels, record.subMesh, mesh) == 0)
                return;
            // The topology and buffers come from the mesh, while the counts are read from the
            // argument buffer at the byte offset. The record carries that buffer's device id, so
            // no descriptor lookup is made.
            device.DrawBuffersEx(mesh.indexBuffer, mesh.streams, mesh.streamCount, mesh.declaration, mesh.channelMask,
                                 mesh.range.topology, record.argumentsBuffer, record.argumentsOffset);
        });
}

// Looks for the texture in three steps: the instance id, then the built-in or temporary reference,
// then the built-in black texture. The kernel is thus given some texture even when the reference
// fails to resolve.
void CommandBufferExecution::SetComputeTextureParam(const SetComputeTextureParamRecord& record)
{
    auto* shader = dynamic_cast<ComputeShader*>(ResolvePPtr(record.computeShaderInstanceID));
    if (shader == nullptr || record.kernel < 0)
        return;
    Texture* texture = dynamic_cast<Texture*>(ResolvePPtr(record.textureInstanceID));
    if (texture == nullptr)
    {
        RenderTexture* resolved = nullptr;
        // The table index is -1 because this record names its texture by instance id and not
        // through the buffer's table.
        const CommandTargetReference reference{-1, record.builtinType, record.targetNameID};
        if (buffer.ResolveCommandBufferTarget(reference, "SetComputeTextureParam", resolved))
            texture = resolved;
    }
    // Also reached when the reference resolves to the back buffer, which comes back as null.
    if (texture == nullptr)
        texture = GetBlackTexture();
    if (texture == nullptr)
        return;
    shader->SetTextureParam(static_cast<uint32_t>(record.kernel), record.nameID, texture->GetTextureID(),
                            texture->GetDimension());
}

// Resolves source and destination and passes the copy to the camera service. A destination that
// fails to resolve drops the blit; a source that fails does not.
void CommandBufferExecution::Blit(const BlitRecord& record)
{
    static const int mainTexture = FastPropertyName::GetID("_MainTex");
    Texture* source = TableTexture(record.source);
    // The current active target is left out here and filled in further down, after the
    // main-texture flag has been worked out.
    if (source == nullptr && record.source.builtinType != kBuiltinTargetCurrentActive)
    {
        RenderTexture* resolved = nullptr;
        // A source that does not resolve stays null; the blit still runs.
        buffer.ResolveCommandBufferTarget(record.source, "Blit source", resolved);
        source = resolved;
    }
    Material* material = SlotMaterial(record.materialSlot);
    // Depends on the order: for a current-active source without a table texture, the source is
    // still null at this point, so the flag stays false. Moving the substitution below above this
    // line would change that.
    const bool bindMainTexture = source != nullptr && material != nullptr && material->HasProperty(mainTexture);
    if (record.source.builtinType == kBuiltinTargetCurrentActive)
        source = RenderTexture::GetActive(0);
    // Seeds the in/out argument: for a table reference the resolve call leaves it alone, and for a
    // built-in or temporary one it is overwritten.
    RenderTexture* destination = TableTarget(record.destination);
    if (!buffer.ResolveCommandBufferTarget(record.destination, "Blit destination", destination))
        return;
    Cameras().Blit(dynamic_cast<RenderTexture*>(source), destination, material, record.pass, bindMainTexture,
                   Vector2f(record.scale[0], record.scale[1]), Vector2f(record.offset[0], record.offset[1]));
    // The binding happens inside the camera service, so the flag is set here for
    // RestoreDeviceState to bind the saved surfaces again.
    targetsChanged = true;
}

// Tries the texture table first for both ends and treats a miss as a target reference, so that
// render textures and plain textures can be mixed. If either end fails to resolve, nothing is
// copied.
void CommandBufferExecution::CopyTextureCommand(const CopyTextureRecord& record)
{
    Texture* source = TableTexture(record.source);
    Texture* destination = TableTexture(record.destination);
    RenderTexture* resolved = nullptr;
    if (source == nullptr)
    {
        if (!buffer.ResolveCommandBufferTarget(record.source, "Copy source", resolved))
            return;
        source = resolved;
    }
    if (destination == nullptr)
    {
        // Reset because the variable may still hold the source, and a reference with no type and
        // no name would leave it untouched and make the source its own destination.
        resolved = nullptr;
        if (!buffer.ResolveCommandBufferTarget(record.destination, "Copy destination", resolved))
            return;
        destination = resolved;
    }
    // The mode decides which fields of the record count: mode 1 ignores the elements, mips and
    // offsets, mode 3 uses elements and mips, and mode 4 uses all of them. Other values copy
    // nothing.
    switch (record.mode)
    {
    case 1: CopyTexture(source, destination); return;
    case 2: CopyTextureElement(source, record.sourceElement, destination, record.destinationElement); return;
    case 3:
        CopyTextureElementMip(source, record.sourceElement, record.sourceMip, destination, record.destinationElement,
                              record.destinationMip);
        return;
    case 4:
        CopyTextureRegion(source, record.sourceElement, record.sourceMip, record.sourceX, record.sourceY, record.width,
                          record.height, destination, record.destinationElement, record.destinationMip,
                          record.destinationX, record.destinationY);
        return;
    default: return;
    }
}

// Binds the texture to the slot, or id 0 when there is none. A reference that fails to resolve
// returns early and leaves the slot as it was.
void CommandBufferExecution::SetRandomWriteTarget(const SetRandomWriteTargetRecord& record)
{
    RenderTexture* target = TableTarget(record.target);
    if (!buffer.ResolveCommandBufferTarget(record.target, "SetRWTexture target", target))
        return;
    TextureID id = 0;
    if (target != nullptr)
    {
        if ((target->GetDescriptor().flags & kRTFlagEnableRandomWrite) != 0)
        {
            // Created before its id is read, as a render texture may be used here before anything
            // has rendered into it.
            if (!target->IsCreated())
                target->Create();
            id = target->GetTextureID();
        }
        else
            LogMessageOnce(FormatString("CommandBuffer: RenderTexture '%s' cannot be used with SetRandomWriteTarget "
                                        "because it does not have random write enabled",
                                        target->GetName()),
                           kLogModeError, target->GetInstanceID());
    }
    // Also reached after the error above, with id 0, so a texture without random write does not
    // leave the previous one in the slot.
    device.SetRandomWriteTargetTexture(static_cast<int>(record.slot), id);
}

// Shared by the direct and the indirect procedural draw. No draw entry is involved, since there is
// no mesh or renderer; the world matrix is set once and the material is applied per pass.
template<typename DrawPass>
void CommandBufferExecution::DrawProceduralPasses(const Matrix4x4f& matrix, uint32_t materialSlot, int pass,
                                                  int32_t sheet, const char* command, DrawPass&& drawPass)
{
    Material* material = SlotMaterial(materialSlot);
    int first = 0, last = -1;
    if (material == nullptr || !CheckPass(*material, pass, command, first, last))
        return;
    device.SetWorldMatrix(matrix);
    for (int index = first; index <= last; ++index)
    {
        if (material->SetPass(index, context, ActiveSubShader(*material), true) == -1)
            continue;
        // Has to follow SetPass and precede the draw, so that the sheet's values reach the
        // programs the pass made active.
        if (const ShaderPropertySheet* properties = buffer.GetPropertySheet(sheet))
            device.ApplyShaderPrograms(properties);
        drawPass();
    }
}

// An id of 0 succeeds with a null buffer, which is how a binding is removed; a non-zero id that is
// unknown fails. Callers must therefore look at the result and not at the pointer.
bool CommandBufferExecution::ResolveComputeBuffer(int32_t id, const char* command, GfxBuffer*& found) const
{
    found = id != 0 ? device.GetComputeBufferByID(id) : nullptr;
    if (found != nullptr || id == 0)
        return true;
    LogMessageOnce(FormatString("CommandBuffer: compute buffer %d not found while executing %s (%s)", id,
                                buffer.m_Name.c_str(), command),
                   kLogModeError, 0);
    return false;
}

void CommandBufferExecution::DispatchCompute(const DispatchComputeRecord& record)
{
    auto* shader = dynamic_cast<ComputeShader*>(ResolvePPtr(record.computeShaderInstanceID));
    if (shader == nullptr || record.kernel < 0)
        return;
    const auto kernel = static_cast<uint32_t>(record.kernel);
    // The group counts are used only on this path. With an indirect buffer they are ignored and
    // the counts come from that buffer.
    if (record.indirectBuffer == 0)
    {
        shader->Dispatch(kernel, static_cast<int>(record.groups[0]), static_cast<int>(record.groups[1]),
                         static_cast<int>(record.groups[2]));
        return;
    }
    GfxBuffer* arguments = nullptr;
    if (ResolveComputeBuffer(static_cast<int32_t>(record.indirectBuffer), "DispatchCompute", arguments))
        shader->DispatchIndirect(kernel, arguments, record.argumentsOffset);
}

void CommandBufferExecution::FenceOperation(int id, const FenceOperationRecord& record)
{
    // Only fences the buffer holds a reference of are passed on: the stream
    // keeps bare pointers, which outlive the references after a clean-up.
    if (!buffer.HoldsFence(record.fence))
    {
        LogMessageOnce(FormatString("CommandBuffer: fence command %d of %s names no fence the buffer holds", id,
                                    buffer.m_Name.c_str()),
                       kLogModeError, 0);
        return;
    }
    if (id == kCommandFirstFenceOperation)
        device.PooledObjectOperationA(record.fence, static_cast<int>(record.stage));
    else
        device.PooledObjectOperationB(record.fence, static_cast<int>(record.stage));
}

// Collects the surfaces first and binds them in one call at the end. A reference that fails to
// resolve therefore leaves the current targets in place, although textures met before it may
// already have been created.
void CommandBufferExecution::SetRenderTargetMulti(const SetRenderTargetMultiRecord& record)
{
    // The count comes from the stream and indexes fixed arrays of 8 entries: 12 is cut to 8, and
    // -1 becomes 0, which binds depth alone.
    const int count = std::clamp(record.colorCount, 0, kMaxColorRenderTargets);
    // Hides the member of the same name on purpose of scope: the member holds the surfaces saved
    // for RestoreDeviceState and must not be written here.
    RenderSurfaceHandle colors[kMaxColorRenderTargets] = {};
    RenderTexture* owner = nullptr;
    for (int i = 0; i < count; ++i)
    {
        const CommandTargetReference reference{record.colorTableIndices[i], record.colorBuiltinTypes[i],
                                               record.colorNameIDs[i]};
        RenderTexture* texture = TableTarget(reference);
        if (!buffer.ResolveCommandBufferTarget(reference, "SetRenderTarget color buffer", texture))
            return;
        // The surface is asked for right below, so a texture not yet created has to be created
        // first. The depth texture is treated the same way.
        if (texture != nullptr && !texture->IsCreated())
            texture->Create();
        colors[i] = texture != nullptr ? texture->GetColorSurface() : device.GetBackBufferColorSurface();
        // The first colour target that is a texture becomes the owner, so back-buffer entries are
        // skipped. Without one, the depth texture takes that part in the call below.
        if (owner == nullptr)
            owner = texture;
    }
    RenderTexture* depthTexture = TableTarget(record.depth);
    if (!buffer.ResolveCommandBufferTarget(record.depth, "SetRenderTarget depth buffer", depthTexture))
        return;
    if (depthTexture != nullptr && !depthTexture->IsCreated())
        depthTexture->Create();
    const RenderSurfaceHandle depthSurface =
        depthTexture != nullptr ? depthTexture->GetDepthSurface() : device.GetBackBufferDepthSurface();
    RenderTexture::SetActiveSurfaces(count, colors, depthSurface, owner != nullptr ? owner : depthTexture,
                                     record.mipLevel, record.cubeFace, record.depthSlice, 0);
    targetsChanged = true;
}

void CommandBufferExecution::SetShadowSamplingMode(const SetShadowSamplingModeRecord& record)
{
    constexpr int kShadowMapFormat = 3;
    RenderTexture* texture = TableTarget(record.target);
    // The resolve call runs first because it may replace the table entry; the null and format
    // tests then apply to its result. Textures of another format are left unchanged.
    if (!buffer.ResolveCommandBufferTarget(record.target, "Shadowmap", texture) || texture == nullptr ||
        texture->GetDescriptor().colorFormat != kShadowMapFormat)
        return;
    texture->SetShadowSamplingMode(record.mode);
    shadowMapFilterMode = texture->GetSettings().m_FilterMode;
    if (record.mode == 1)
        texture->SetFilterMode(0);
    // Remembered so that RestoreDeviceState can set the sampling mode back to 0 at the end of the
    // run.
    shadowMap = texture;
}

bool CommandBufferExecution::ResolvePluginTarget(const PluginTargetReference& reference, const char* what,
                                                 RenderTexture*& object)
{
    if (reference.instanceID != 0)
    {
        // An instance id that names no render texture gives null and still returns true: the other
        // two fields are not tried as a fallback.
        object = dynamic_cast<RenderTexture*>(ResolvePPtr(reference.instanceID));
        return true;
    }
    object = nullptr;
    return buffer.ResolveCommandBufferTarget({-1, reference.builtinType, reference.nameID}, what, object);
}

// Ignores whether the references resolve: the callback is invoked either way, with texture id 0 or
// a null surface for an end that is missing.
void CommandBufferExecution::PluginCustomBlit(const PluginCustomBlitRecord& record)
{
    RenderTexture* source = nullptr;
    RenderTexture* destination = nullptr;
    ResolvePluginTarget(record.source, "Plugin Custom Blit Source", source);
    ResolvePluginTarget(record.destination, "Plugin Custom Blit Destination", destination);
    PluginCustomBlitParameters parameters{source != nullptr ? source->GetTextureID() : 0,
                                          destination != nullptr ? destination->GetColorSurface() : nullptr,
                                          record.command, record.userData, record.flags};
    device.InvokeRenderCallback(record.callback, &parameters, static_cast<int>(record.command), sizeof(parameters));
}

// The render-target counterpart of TableTexture, with the same rule that an index outside the
// table gives null. The result is the starting value for ResolveCommandBufferTarget.
RenderTexture* CommandBufferExecution::TableTarget(const CommandTargetReference& reference) const
{
    const dynamic_array<RenderTexture*>& table = buffer.m_RenderTargets;
    if (reference.tableIndex < 0 || static_cast<size_t>(reference.tableIndex) >= table.size())
        return nullptr;
    return table[static_cast<size_t>(reference.tableIndex)];
}

// Walks the stream record by record. A float command at offset 0 has its id at 0 and 8 block bytes
// at 4, so the next id is at 12. A keyword block of 5 bytes ends at 9, and the next id is again at
// 12. An unknown id or a block that does not fit ends the run.
void CommandBufferExecution::Run(int queueKind)
{
    const dynamic_array<uint8_t, 64>& stream = buffer.m_Stream;
    const size_t end = stream.size();
    // One past the last id, here 43, so that a message about the first record shows a previous
    // command that cannot be real.
    int previous = kLastRenderingCommand + 1;
    bool asyncReported = false;
    size_t offset = 0;
    // Fewer than 4 bytes left after alignment end the walk without a message, so trailing padding
    // is allowed.
    while (AlignCommandOffset(offset, 4) + sizeof(int32_t) <= end)
    {
        offset = AlignCommandOffset(offset, 4);
        int32_t id;
        std::memcpy(&id, stream.data() + offset, sizeof(id));
        // The id indexes both tables below, so it is checked first. The run stops and does not
        // skip ahead, since without a known size the next record cannot be found.
        if (id < 0 || id > kLastRenderingCommand)
        {
            LogMessageOnce(FormatString("Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s", id,
                                        previous, buffer.m_Name.c_str()),
                           kLogModeError, 0);
            return;
        }
        // Depends on the id's position: for an 8-byte block, an id at offset 0 puts the block at 8
        // with 4 bytes of padding, while an id at 12 puts it at 16 with none.
        const size_t blockStart = AlignCommandOffset(offset + sizeof(id), kAligned8[id] ? 8 : 4);
        size_t size = kBlockSizes[id];
        CountedLayout counted;
        if (GetCountedLayout(id, counted))
        {
            // Stays -1 when the header itself does not fit, which the test below treats as a bad
            // count.
            int32_t count = -1;
            const size_t countOffset =
                id == kCommandSetComputeValueParam ? offsetof(SetComputeValueParamHeader, byteCount) : 4;
            if (blockStart + counted.header <= end)
                std::memcpy(&count, stream.data() + blockStart + countOffset, sizeof(count));
            // Dividing the room left avoids an overflowing product. With the end at 100, the block
            // at 20, a header of 8 and elements of 16, 72 bytes hold 4; a count of 5 sets the size
            // to 81, one more than the 80 available, so the check below refuses it. A negative
            // count stops the test before the unsigned subtraction could wrap.
            if (count < 0 || static_cast<uint64_t>(count) > (end - blockStart - counted.header) / counted.element)
                size = end + 1 - blockStart;
            else
                size = counted.header + static_cast<size_t>(count) * counted.element;
        }
        // The first half guards the second: after an id that ends at 20, an 8-byte block would
        // start at 24, and with the end at 20 the subtraction would wrap to a huge number.
        if (blockStart > end || size > end - blockStart)
        {
            LogMessageOnce(FormatString("RenderingCommandBuffer: command %d runs past the end of the stream of %s", id,
                                        buffer.m_Name.c_str()),
                           kLogModeError, 0);
            return;
        }
        // Execute relies on the check above: it reads the block without a length of its own.
        Execute(id, stream.data() + blockStart);
        // A graphics command on an async queue is still executed; it is only reported, and once
        // per run, so one such buffer does not fill the log.
        if (queueKind != kCommandBufferGraphicsQueue && !IsAsyncComputeCommand(id) && !asyncReported)
        {
            asyncReported = true;
            LogMessageOnce(FormatString("Command buffer %s contains at least one command (command type: %d) that is not "
                                        "suitable to be executed in async compute: (previous command: %d)",
                                        buffer.m_Name.c_str(), id, previous),
                           kLogModeError, 0);
        }
        previous = id;
        // Measured from the aligned block start, not from the id, so that padding in front of the
        // block is counted.
        offset = blockStart + size;
    }
}

// Copies the block into its record type and acts on it. A command whose objects are missing
// returns without stopping the run. The record type must match the size listed for the id, because
// Run moves on by the table and not by what is read here.
void CommandBufferExecution::Execute(int id, const uint8_t* block)
{
    switch (id)
    {
    case kCommandDrawRenderer: DrawRenderer(ReadRecord<DrawRendererRecord>(block)); return;
    case kCommandDrawMesh: DrawMesh(ReadRecord<DrawMeshRecord>(block)); return;
    case kCommandDrawProcedural:
    {
        const auto record = ReadRecord<DrawProceduralRecord>(block);
        DrawProceduralPasses(record.matrix, record.materialSlot, record.pass, record.sheet, "DrawProcedural", [&] {
            ::DrawProcedural(static_cast<int>(record.topology), static_cast<int>(record.vertexCount),
                             static_cast<int>(record.instanceCount));
        });
        return;
    }
    case kCommandDrawProceduralIndirect:
    {
        const auto record = ReadRecord<DrawProceduralIndirectRecord>(block);
        GfxBuffer* arguments = nullptr;
        // Resolved before any pass is applied, so an unknown buffer id drops the whole draw and
        // leaves the world matrix untouched.
        if (!ResolveComputeBuffer(record.argumentsBuffer, "DrawProceduralIndirect", arguments))
            return;
        DrawProceduralPasses(record.matrix, record.materialSlot, record.pass, record.sheet, "DrawProceduralIndirect",
                             [&] {
                                 ::DrawProceduralIndirect(static_cast<int>(record.topology), arguments,
                                                          record.argumentsOffset);
                             });
        return;
    }
    case kCommandDrawMeshInstanced: DrawMeshInstanced(ReadRecord<DrawMeshInstancedRecord>(block)); return;
    case kCommandDrawMeshInstancedIndirect:
        DrawMeshInstancedIndirect(ReadRecord<DrawMeshInstancedIndirectRecord>(block));
        return;
    case kCommandSetComputeValueParam:
    {
        // The value bytes start right after this 12-byte header, and Run has already checked that
        // byteCount of them lie within the stream.
        const auto header = ReadRecord<SetComputeValueParamHeader>(block);
        if (auto* shader = dynamic_cast<ComputeShader*>(ResolvePPtr(header.computeShaderInstanceID)))
            shader->SetValueParam(header.nameID, static_cast<size_t>(header.byteCount), block + sizeof(header));
        return;
    }
    case kCommandSetComputeTextureParam: SetComputeTextureParam(ReadRecord<SetComputeTextureParamRecord>(block)); return;
    case kCommandSetComputeBufferParam:
    {
        const auto record = ReadRecord<SetComputeBufferParamRecord>(block);
        auto* shader = dynamic_cast<ComputeShader*>(ResolvePPtr(record.computeShaderInstanceID));
        GfxBuffer* bound = nullptr;
        // The buffer is looked up last, so a missing one is reported only when the shader and
        // kernel could have used it. Id 0 counts as found and passes null on, which unbinds.
        if (shader != nullptr && record.kernel >= 0 &&
            ResolveComputeBuffer(record.buffer, "SetComputeBufferParam", bound))
            shader->SetBufferParam(static_cast<uint32_t>(record.kernel), record.nameID, bound);
        return;
    }
    case kCommandSetGlobalBuffer:
    {
        const auto record = ReadRecord<SetGlobalBufferRecord>(block);
        // The descriptor id is stored as given, without the lookup that SetComputeBufferParam
        // makes, so an unknown id is not reported at this point.
        context.properties.SetBuffer(record.nameID, record.buffer, 0);
        return;
    }
    case kCommandDispatchCompute: DispatchCompute(ReadRecord<DispatchComputeRecord>(block)); return;
    case kCommandFirstFenceOperation:
    case kCommandSecondFenceOperation:
        FenceOperation(id, ReadRecord<FenceOperationRecord>(block, kFenceOperationBlockSize));
        return;
    case kCommandCopyCounterValue:
    {
        const auto record = ReadRecord<CopyCounterValueRecord>(block, kCopyCounterValueBlockSize);
        if (record.source == nullptr || record.destination == nullptr)
            return;
        // An offset of 8 passes; 6 is reported and the copy is skipped.
        if (record.destinationOffset % 4 != 0)
        {
            LogMessageOnce("dstOffsetBytes must be a multiple of 4", kLogModeScriptingWarning, 0);
            return;
        }
        device.CopyComputeBufferCount(record.source, record.destination, record.destinationOffset);
        return;
    }
    case kCommandSetRenderTargetMulti: SetRenderTargetMulti(ReadRecord<SetRenderTargetMultiRecord>(block)); return;
    case kCommandSetRandomWriteTarget: SetRandomWriteTarget(ReadRecord<SetRandomWriteTargetRecord>(block)); return;
    case kCommandSetRandomWriteBuffer:
    {
        const auto record = ReadRecord<SetRandomWriteBufferRecord>(block);
        // The counter is reset before the buffer is bound, unless the record asks to keep it. A
        // null buffer skips the reset and goes to the slot as null.
        if (record.buffer != nullptr && record.preserveCounter == 0)
            device.SetComputeBufferCounter(record.buffer, 0);
        device.SetRandomWriteTargetBuffer(static_cast<int>(record.slot), record.buffer);
        return;
    }
    case kCommandSetShadowSamplingMode: SetShadowSamplingMode(ReadRecord<SetShadowSamplingModeRecord>(block)); return;
    // The stream comes only from the engine's in-memory writer, so its callbacks are the engine's own.
    case kCommandIssuePluginEvent:
    {
        const auto record = ReadRecord<PluginEventRecord>(block, kPluginEventBlockSize);
        device.InvokeRenderCallbackEvent(record.callback, static_cast<int>(record.eventID));
        return;
    }
    case kCommandIssuePluginEventAndData:
    {
        const auto record = ReadRecord<PluginEventAndDataRecord>(block);
        device.InvokeRenderCallback(record.callback, record.data, static_cast<int>(record.eventID), 0);
        return;
    }
    case kCommandIssuePluginCustomBlit:
        PluginCustomBlit(ReadRecord<PluginCustomBlitRecord>(block, kPluginCustomBlitBlockSize));
        return;
    case kCommandIssuePluginCustomTextureUpdate:
    {
        const auto record = ReadRecord<PluginCustomTextureUpdateRecord>(block);
        // Splits the 64-bit value into two words, the high one first: 0x0000000500000007 gives 5
        // and then 7.
        PluginCustomTextureUpdateParameters parameters{{0, 0}, static_cast<uint32_t>(record.value >> 32),
                                                       static_cast<uint32_t>(record.value), {0, 0, 0, 0}};
        if (record.callback != nullptr)
            device.UpdateTextureFromCallback(record.callback, 0, &parameters);
        return;
    }
    case kCommandClearRandomWriteTargets: device.ClearRandomWriteTargets(); return;
    case kCommandCopyTexture: CopyTextureCommand(ReadRecord<CopyTextureRecord>(block)); return;
    case kCommandBlit: Blit(ReadRecord<BlitRecord>(block)); return;
    case kCommandSetGlobalMatrix:
    {
        const auto record = ReadRecord<SetGlobalMatrixRecord>(block);
        const uint32_t id32 = static_cast<uint32_t>(record.nameID);
        // The top bits of a name id can mark a device built-in. Such a matrix goes into the
        // device's own value table, and other names become ordinary global properties.
        if ((id32 & kBuiltinTagMask) == kBuiltinMatrixTag)
        {
            BuiltinParamValues& builtins = device.GetBuiltinParamValues();
            const uint32_t index = id32 & 0x3FFFFFFFu;
            // The low 30 bits are the index into that table. One past its end is dropped and does
            // not fall through to the properties, where the tagged id would be taken for a name.
            if (index < kBuiltinMatrixCount)
            {
                builtins.matrices[index] = record.value;
                // Marks the table as modified; writing the matrix alone would not show that a
                // value differs.
                builtins.changed = 1;
            }
            return;
        }
        context.properties.SetMatrix(record.nameID, record.value, 0);
        return;
    }
    case kCommandSetGlobalTexture:
    {
        const auto record = ReadRecord<SetGlobalTextureRecord>(block);
        // Uses the table index as a signed number, so 0xFFFFFFFF becomes -1 and means no table
        // entry.
        const CommandTargetReference reference{static_cast<int32_t>(record.tableIndex), record.builtinType,
                                               record.targetNameID};
        Texture* texture = TableTexture(reference);
        // With a type of -1 the table texture is used as it is. Otherwise it goes through the
        // target rules, which know render textures only, hence the cast.
        if (record.builtinType != -1)
        {
            RenderTexture* resolved = dynamic_cast<RenderTexture*>(texture);
            if (!buffer.ResolveCommandBufferTarget(reference, "SetGlobalTexture", resolved))
                return;
            texture = resolved;
        }
        // A null result, such as a camera target that is the back buffer, leaves the property with
        // its earlier value.
        if (texture != nullptr)
            context.properties.SetTexture(record.nameID, texture->GetTextureID(), texture->GetDimension(),
                                          texture->GetSecondaryTextureID());
        return;
    }
    case kCommandSetGlobalFloatArray:
    case kCommandSetGlobalVectorArray:
    case kCommandSetGlobalMatrixArray:
    {
        // Run has checked the count against the stream using 4, 16 or 64 bytes per element, so the
        // kinds chosen here must keep to those sizes.
        const auto header = ReadRecord<ArrayHeaderRecord>(block);
        const ShaderPropertyKind kind = id == kCommandSetGlobalFloatArray    ? kShaderPropertyFloat
                                        : id == kCommandSetGlobalVectorArray ? kShaderPropertyVector
                                                                             : kShaderPropertyMatrix;
        context.properties.SetArrayProperty(header.nameID, kind, block + sizeof(header), header.count);
        return;
    }
    case kCommandSetViewProjectionMatrices:
    {
        SetViewProjectionRecord record;
        std::memcpy(static_cast<void*>(&record), block, kSetViewProjectionBlockSize);
        // The two flags make either matrix optional. With a projection alone no view is set, so
        // the combined matrix is updated by a call of its own further down.
        if (record.hasProjection != 0)
            device.SetProjectionMatrix(record.projection);
        if (record.hasView != 0)
            device.SetViewMatrix(record.view);
        else if (record.hasProjection != 0)
            device.UpdateViewProjectionMatrix();
        // Refreshed even if neither flag was set, and only after both matrices are in place, since
        // the built-ins are taken from the device.
        RefreshCameraBuiltins();
        return;
    }
    case kCommandGenerateMips:
    {
        // The block is a bare instance id. One that names no render texture makes the command do
        // nothing.
        if (auto* texture = dynamic_cast<RenderTexture*>(ResolvePPtr(ReadRecord<int32_t>(block))))
            texture->GenerateMips();
        return;
    }
    case kCommandSetRenderTarget:
    {
        const auto record = ReadRecord<SetRenderTargetRecord>(block);
        RenderTexture* target = TableTarget(record.target);
        // A failed resolve keeps the current target, so later draws and clears of the buffer go to
        // whatever was bound before.
        if (!buffer.ResolveCommandBufferTarget(record.target, "SetRenderTarget", target))
            return;
        RenderTexture::SetActive(target, record.mipLevel, record.cubeFace, record.depthSlice, 0);
        targetsChanged = true;
        return;
    }
    case kCommandSetViewport:
    {
        const auto record = ReadRecord<SetViewportRecord>(block);
        // The casts cut toward zero: a width of 99.9 gives 99.
        device.SetViewport(RectInt{static_cast<int>(record.x), static_cast<int>(record.y),
                                   static_cast<int>(record.width), static_cast<int>(record.height)});
        return;
    }
    case kCommandClearRenderTarget:
    {
        const auto record = ReadRecord<ClearRenderTargetRecord>(block);
        ClearRenderTarget(record.clearFlags, record.color, record.depth, record.stencil, context);
        return;
    }
    case kCommandGetTemporaryRT:
    {
        GetTemporaryRTRecord record{};
        std::memcpy(&record, block, kGetTemporaryRTBlockSize);
        RenderTextureDescriptor descriptor;
        std::memcpy(&descriptor, record.descriptor, sizeof(descriptor));
        // Replaces whatever the descriptor said about stereo by the device's present mode, so the
        // same recording suits both. Without the flag the descriptor's value stands.
        if (record.stereo != 0)
            descriptor.vrUsage = device.GetSinglePassStereo() != 0 ? 2 : 0;
        RenderBufferManager* pool = GetRenderBufferManager();
        RenderTexture* texture = pool != nullptr ? pool->GetTempBuffer(descriptor) : nullptr;
        // Nothing is listed on failure, so later commands that name this temporary are told it was
        // not found.
        if (texture == nullptr)
            return;
        texture->SetFilterMode(record.filterMode);
        // Listing it makes the name resolvable and marks the texture for release, by a command or
        // by the clean-up. A second entry under one name is allowed; lookups return the first.
        buffer.m_ActiveTemporaries->push_back({record.nameID, texture});
        context.properties.SetTexture(record.nameID, texture->GetTextureID(), texture->GetDimension(),
                                      texture->GetSecondaryTextureID());
        return;
    }
    case kCommandReleaseTemporaryRT:
    {
        const auto nameID = ReadRecord<int32_t>(block);
        CommandBufferTemporaries& temporaries = *buffer.m_ActiveTemporaries;
        // A name that is not listed is ignored, so releasing twice returns the texture to the pool
        // once.
        if (CommandBufferTemporary* found = buffer.FindTempRTPair(nameID))
        {
            if (RenderBufferManager* pool = GetRenderBufferManager())
                pool->ReleaseTempBuffer(found->texture);
            *found = temporaries.back();
            // The last entry has been moved into the gap, so nothing else shifts: releasing A from
            // A, B, C leaves C, B. For the last entry itself the move is a self-copy.
            temporaries.pop_back();
        }
        return;
    }
    case kCommandSetGlobalFloat:
    {
        const auto record = ReadRecord<SetGlobalFloatRecord>(block);
        context.properties.SetFloat(record.nameID, 0, record.value);
        return;
    }
    case kCommandSetGlobalVector:
    {
        const auto record = ReadRecord<SetGlobalVectorRecord>(block);
        const Vector4f value(record.value[0], record.value[1], record.value[2], record.value[3]);
        const uint32_t id32 = static_cast<uint32_t>(record.nameID);
        // The same split as for matrices: tagged ids write into the device's vector table if the
        // index is in range, and other names become global properties.
        if ((id32 & kBuiltinTagMask) == kBuiltinVectorTag)
        {
            BuiltinParamValues& builtins = device.GetBuiltinParamValues();
            const uint32_t index = id32 & 0x3FFFFFFFu;
            if (index < kBuiltinVectorCount)
            {
                builtins.vectors[index] = value;
                builtins.changed = 1;
            }
            return;
        }
        context.properties.SetVector(record.nameID, value, 0);
        return;
    }
    case kCommandSetShaderKeyword:
    {
        SetShaderKeywordRecord record{};
        std::memcpy(&record, block, kSetShaderKeywordBlockSize);
        // The index comes straight from the stream and selects a place in a fixed-size set, so one
        // outside it is dropped. The change lasts beyond this buffer, as the restore does not
        // cover keywords.
        if (record.keywordIndex < 0 || record.keywordIndex >= ShaderKeywordSet::kMaxKeywords)
            return;
        if (record.enable != 0)
            context.keywords.Enable(record.keywordIndex);
        else
            context.keywords.Disable(record.keywordIndex);
        return;
    }
    case kCommandSetGlobalDepthBias:
    {
        const auto record = ReadRecord<SetGlobalDepthBiasRecord>(block);
        device.SetUserDepthBias(record.bias, record.slopeBias);
        return;
    }
    default:
        // 35 and 36 have no effect.
        return;
    }
}

// Runs the whole buffer once. The resolved objects and the buffer's own temporaries are still held
// on return, so the caller has to follow up with CleanupAfterExecution.
void ExecuteCommandBuffer(RenderingCommandBuffer& buffer, PassApplyContext& context, RenderNodeQueue& queue,
                          uint32_t flags, CommandBufferTemporaries* temporaries, int queueKind,
                          RenderTexture* cameraTargetOverride)
{
    // Returns before Prepare, so an empty buffer acquires no material data and adds no nodes to
    // the queue.
    if (buffer.GetStream().empty() || !IsGfxDeviceCreated())
        return;
    CommandBufferExecution execution(buffer, context, queue, GetGfxDevice());
    execution.Prepare(temporaries, cameraTargetOverride);
    // Saved after Prepare, so whatever its callbacks and uploads leave on the device counts as the
    // state to come back to.
    execution.SaveDeviceState();
    GfxDevice& device = GetGfxDevice();
    device.SetCommandBufferMode(queueKind);
    execution.Run(queueKind);
    // Switches back before the restore below, so that the saved state is set in graphics mode and
    // not on a compute queue.
    if (queueKind != kCommandBufferGraphicsQueue)
        device.SetCommandBufferMode(kCommandBufferGraphicsQueue);
    // With the flag set, the targets, matrices and depth bias stay as the buffer left them, as
    // does a changed shadow sampling mode.
    if ((flags & kCommandBufferSkipStateRestore) == 0)
        execution.RestoreDeviceState();
}
