/*
 * Gathers render nodes under one applied material pass and hands each batch to the nodes' own draw
 * functions. Control runs from BeginNode, which flushes and applies the pass, through AddNode,
 * which collects node and sub-mesh indices, to Flush and Submit, which choose the single or the
 * batch draw. The instancing flags and instance layout left by ApplyPass decide which path AddNode
 * and Submit take. AddNode compares neither materials nor custom properties, so its caller has to
 * consult the BatchKey comparisons and NodeBatchCompatibility first and flush when they return
 * non-zero.
 */
#include "Runtime/Camera/NodeDrawBatcher.h"

#include <cstring>

#include "Runtime/Camera/PerObjectShaderParameters.h"
#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Shaders/Materials/SharedMaterialData.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/GloamtexSubProgram.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"

namespace
{
constexpr size_t kInitialBatchCapacity = 128;
constexpr uint32_t kStencilLayerBits = 0xF;

int InstancingKeyword()
{
    static const int keyword = ShaderKeywordRegistry::Register("INSTANCING_ON");
    return keyword;
}

int ProceduralInstancingKeyword()
{
    static const int keyword = ShaderKeywordRegistry::Register("PROCEDURAL_INSTANCING_ON");
    return keyword;
}
} // namespace

// The first difference wins, so a pair that differs in several ways reports one code. Flags 0x8000
// against 0x40000 change both the scale bit and the shadow bit and give 5, not 6.
int BatchKey::Compare(const BatchKey& current, const BatchKey& next)
{
    if (current.material != next.material)
        return 3;
    if (current.pass != next.pass)
        return 4;
    if (current.flags != next.flags)
    {
        const uint32_t changed = current.flags ^ next.flags;
        if ((changed & kOddNegativeScale) != 0)
            return 5;
        if ((changed & kReceivesShadows) != 0)
            return 6;
        return 1;
    }
    // The scale and offsets are compared as bytes, so 0.0 and -0.0 count as different; that costs
    // an extra flush but never merges unequal values.
    if (current.lightmapIndices != next.lightmapIndices ||
        std::memcmp(current.lightmapScaleOffsets, next.lightmapScaleOffsets, sizeof(current.lightmapScaleOffsets)) != 0)
        return 14;
    return 0;
}

// A reference going from 0x12 to 0x13 changes a low bit and gives 8; from 0x12 to 0x22 the changed
// bits are 0x30, outside the low four, which gives 1.
int BatchKey::CompareWithStencil(const BatchKey& current, const BatchKey& next)
{
    if (const int code = Compare(current, next); code != 0)
        return code;
    const uint32_t changed = uint32_t(current.stencilRef ^ next.stencilRef);
    if ((changed & kStencilLayerBits) != 0)
        return 8;
    return changed != 0 ? 1 : 0;
}

// Only a reference to the node queue is kept, so the queue has to outlive the batcher, whose
// destructor may still draw from it.
NodeDrawBatcher::NodeDrawBatcher(const RenderNodeQueue& nodes, bool dynamicBatchingAllowed, bool instancingAllowed)
    : m_Device(GetGfxDevice()),
      m_Nodes(nodes),
      m_PerDrawSheet(kMemTempJobAlloc),
      m_BatchNodes(kMemTempJobAlloc),
      m_BatchSubMeshes(kMemTempJobAlloc),
      m_DynamicBatchingAllowed(dynamicBatchingAllowed),
      m_InstancingSupported(instancingAllowed && IsInstancingSupported())
{
    m_BatchNodes.reserve(kInitialBatchCapacity);
    m_BatchSubMeshes.reserve(kInitialBatchCapacity);
}

NodeDrawBatcher::~NodeDrawBatcher()
{
    Flush();
}

void NodeDrawBatcher::ApplyPass(PassApplyContext& context, const SharedMaterialData& material, Shader& shader,
                                GloamtexPass& pass, int passIndex, uint32_t nodeDrawFlags, GrabTextureMap* grabs)
{
    // Instancing needs the device and caller to allow it, the material to enable it and the pass
    // to have a variant for it; the node's own wish is added below.
    const bool instancing = m_InstancingSupported && material.HasFlag(SharedMaterialData::kInstancingVariantsEnabled) &&
                            pass.m_HasInstancingVariant != 0;
    m_InstancingFlags = uint8_t((nodeDrawFlags & (kRenderNodeInstancingWanted | kRenderNodeProceduralInstancing)) << 1);
    const bool instanced = instancing && (nodeDrawFlags & kRenderNodeInstancingWanted) != 0;
    if (instanced)
    {
        context.keywords.Enable(InstancingKeyword());
        context.keywords.Disable(ProceduralInstancingKeyword());
        m_InstancingFlags |= kInstancingOn;
    }
    else
    {
        // Both keywords are set explicitly in either branch because the context may still carry
        // those of the previous pass, which would select the wrong variant.
        context.keywords.Disable(InstancingKeyword());
        if ((nodeDrawFlags & kRenderNodeProceduralInstancing) != 0)
            context.keywords.Enable(ProceduralInstancingKeyword());
        else
            context.keywords.Disable(ProceduralInstancingKeyword());
    }
    GloamtexSubProgram* programs[kShaderStageCount] = {};
    MaterialPassArguments arguments;
    arguments.grabTextures = grabs;
    arguments.appliedPrograms = &programs;
    const int channels = Material::ApplyPassWithSharedMaterialData(material, context, shader, pass, passIndex, arguments);
    // A negative channel mask means the pass could not be applied; the -1 stored here is what
    // makes AddNode and DrawNodeNow skip their draws.
    m_CurrentPass = channels >= 0 ? passIndex : -1;
    m_VertexChannels = channels >= 0 ? uint32_t(channels) : 0;
    if (m_CurrentPass >= 0 && instanced)
    {
        // The layout is derived from the programs' parameter tables, so it is rebuilt only when a
        // stage's program differs from the one it was built for.
        bool changed = false;
        for (int stage = 0; stage < kInstancingProgramTableCount; ++stage)
            changed |= m_InstancedPrograms[stage] != programs[stage];
        if (changed)
        {
            const GpuProgramParamTable* tables[kInstancingProgramTableCount] = {};
            for (int stage = 0; stage < kInstancingProgramTableCount; ++stage)
            {
                m_InstancedPrograms[stage] = programs[stage];
                tables[stage] = programs[stage] != nullptr ? &programs[stage]->GetParams() : nullptr;
            }
            ResetInstanceDataLayout(m_InstanceLayout);
            BuildInstanceDataLayout(m_InstanceLayout, tables);
        }
        // With a layout that cannot instance, the flag is dropped and nodes take the ordinary
        // paths of AddNode and Submit.
        if (!m_InstanceLayout.CanInstance())
            m_InstancingFlags &= uint8_t(~kInstancingOn);
    }
    else
    {
        // Layout and remembered programs are cleared together: if the programs stayed, the next
        // instanced pass using them would look unchanged and keep an empty layout.
        ResetInstanceDataLayout(m_InstanceLayout);
        for (GloamtexSubProgram*& program : m_InstancedPrograms)
            program = nullptr;
        m_InstancingFlags &= uint8_t(~kInstancingOn);
    }
}

void NodeDrawBatcher::BeginNode(PassApplyContext& context, const SharedMaterialData& material, Shader& shader,
                                GloamtexPass& pass, int passIndex, uint32_t nodeDrawFlags, bool noBatching,
                                uint32_t disableBatching, GrabTextureMap* grabs)
{
    // Pending nodes belong to the previous pass and its vertex channels, so they must be drawn
    // before ApplyPass replaces both.
    Flush();
    ApplyPass(context, material, shader, pass, passIndex, nodeDrawFlags, grabs);
    // The DisableBatching value sits above the two flag bits: noBatching with value 2 packs to 1 +
    // 2 + 8 = 11, and AddNode reads back (11 >> 2) & 3 = 2.
    m_PassFlags =
        kPassCanBatch | (noBatching ? uint32_t(kPassNoBatching) : 0u) | (disableBatching << kPassDisableBatchingShift);
}

void NodeDrawBatcher::ApplyPerDrawProperties()
{
    if (!m_PerDrawPending && !m_PerDrawSheet.HasDynamicData() && m_PerDrawSheet.IsEmpty())
        return;
    m_PerDrawSheet.CommitPendingProperties();
    if (!m_PerDrawSheet.IsEmpty())
        m_Device.ApplyShaderPrograms(&m_PerDrawSheet);
    // Emptying the sheet keeps one draw's values from being applied again for the next.
    m_PerDrawSheet.Clear(true);
    m_PerDrawPending = false;
}

void NodeDrawBatcher::AddNode(int nodeIndex, int subMeshIndex)
{
    if (m_CurrentPass < 0)
    {
        // Values meant for a draw that will not happen are discarded, so they cannot reach a node
        // of a later pass.
        m_PerDrawSheet.Clear(true);
        m_PerDrawPending = false;
        return;
    }
    // The values reach the device before this node is queued, so nodes already pending would draw
    // with them too; a caller must flush before it puts different values in the sheet.
    ApplyPerDrawProperties();
    const RenderNode& node = m_Nodes.GetNode(nodeIndex);
    // Submit calls the draw function of the first node for the whole batch, so a node with other
    // functions or draw flags has to start a new one.
    if (node.singleDraw != m_SingleDraw || node.batchDraw != m_BatchDraw || node.drawFlags != m_DrawFlags ||
        node.drawCompatibility != m_DrawCompatibility)
    {
        Flush();
        m_SingleDraw = node.singleDraw;
        m_BatchDraw = node.batchDraw;
        m_DrawFlags = node.drawFlags;
        m_DrawCompatibility = node.drawCompatibility;
    }
    // These exclusions apply to non-instanced drawing only; with instancing on, each node is
    // queued whatever its batchable flag or LOD fade.
    if (!IsInstancingOn())
    {
        const uint32_t disable = (m_PassFlags >> kPassDisableBatchingShift) & 3u;
        const bool alone = (m_PassFlags & kPassCanBatch) == 0 || (node.drawFlags & kRenderNodeBatchable) == 0 ||
                           disable == kBatchingDisabled ||
                           (disable == kBatchingDisabledWhileLODFading && node.lodFade != 0.0f);
        if (alone)
        {
            // The first flush keeps the drawing order by emitting earlier nodes; the second then
            // sees exactly one node and takes the single draw.
            Flush();
            m_BatchNodes.push_back(nodeIndex);
            m_BatchSubMeshes.push_back(subMeshIndex);
            m_PropertiesHash = node.customPropertiesHash;
            Flush();
            return;
        }
    }
    // The first node fixes the property hashes that NodeBatchCompatibility compares later
    // candidates with.
    if (m_BatchNodes.empty())
    {
        m_PropertiesHash = node.customPropertiesHash;
        if (IsInstancingOn())
        {
            m_PropertiesLayoutHash = node.customPropertiesLayoutHash;
            m_InstancingFlags &= uint8_t(~kInstancingAcceptsProperties);
            if (m_PropertiesLayoutHash != 0 && node.customProperties != nullptr)
            {
                // Properties that fit the instance layout may vary from node to node. Otherwise
                // the first node's sheet is applied once for the whole batch, and only nodes with
                // the same property hash may follow.
                if (IsPropertySheetInstanceable(m_InstanceLayout, *node.customProperties))
                    m_InstancingFlags |= kInstancingAcceptsProperties;
                else
                    m_Device.ApplyShaderProgramsForward(node.customProperties);
            }
        }
    }
    m_BatchNodes.push_back(nodeIndex);
    m_BatchSubMeshes.push_back(subMeshIndex);
}

// Needs a non-empty batch, since it reads element 0 unconditionally; Flush checks this.
void NodeDrawBatcher::Submit()
{
    const int count = int(m_BatchNodes.size());
    const RenderNode& first = m_Nodes.GetNode(m_BatchNodes[0]);
    RenderNodeDrawArguments arguments{m_VertexChannels, m_BatchSubMeshes[0], nullptr, false};
    // A lone node under instancing still goes to the batch draw, which is the path that receives
    // the instance layout.
    if (count == 1 && !IsInstancingOn())
    {
        if (first.singleDraw != nullptr)
        {
            SetupObjectMatrix(m_Device, first.worldMatrix, first.transformType);
            first.singleDraw(m_Nodes, m_BatchNodes[0], &arguments);
        }
        return;
    }
    if (first.batchDraw == nullptr)
        return;
    // The no-batching flag does not split the batch; it only tells the batch draw not to combine
    // the nodes dynamically.
    const bool batchingAllowed = (m_PassFlags & kPassNoBatching) == 0;
    arguments.subMeshIndices = m_BatchSubMeshes.data();
    arguments.dynamicBatching = m_DynamicBatchingAllowed && batchingAllowed;
    arguments.instancing = IsInstancingOn() ? &m_InstanceLayout : nullptr;
    first.batchDraw(m_Nodes, m_BatchNodes.data(), count, &arguments);
}

void NodeDrawBatcher::Flush()
{
    if (m_BatchNodes.empty())
        return;
    Submit();
    m_BatchNodes.clear();
    m_BatchSubMeshes.clear();
}

// Passing 0 as the node's draw flags turns instancing off, so the one node queued at the end
// reaches its single draw. The pass stays current afterwards, but m_PassFlags is left as BeginNode
// set it.
void NodeDrawBatcher::DrawNodeNow(PassApplyContext& context, const SharedMaterialData& material, Shader& shader,
                                  GloamtexPass& pass, int passIndex, int nodeIndex, int subMeshIndex,
                                  bool useCustomDraw, GrabTextureMap* grabs)
{
    Flush();
    ApplyPass(context, material, shader, pass, passIndex, 0, grabs);
    // Runs before the failure check so that the sheet is emptied even when the pass could not be
    // applied.
    ApplyPerDrawProperties();
    if (m_CurrentPass < 0)
        return;
    const RenderNode& node = m_Nodes.GetNode(nodeIndex);
    if (useCustomDraw && node.customDraw != nullptr)
    {
        RenderNodeDrawArguments arguments{m_VertexChannels, subMeshIndex, nullptr, false};
        SetupObjectMatrix(m_Device, node.worldMatrix, node.transformType);
        node.customDraw(m_Nodes, nodeIndex, &arguments);
        return;
    }
    m_BatchNodes.push_back(nodeIndex);
    m_BatchSubMeshes.push_back(subMeshIndex);
    Flush();
}

void SetWorldTransformSign(GfxDevice& device, bool oddNegativeScale)
{
    BuiltinParamValues& builtins = device.GetBuiltinParamValues();
    // The place is looked up by name once and then reused; while the lookup fails, nothing is
    // written.
    static int place = -1;
    if (place < 0 && !FindBuiltinVector("fenra_WorldTransformParams", &place))
        return;
    builtins.vectors[place].w = oddNegativeScale ? -1.0f : 1.0f;
    builtins.changed = 1;
}

int NodeBatchCompatibility(const NodeDrawBatcher& batcher, const RenderNode& node, uint32_t nodeDrawFlags)
{
    if (batcher.IsInstancingOn() && (nodeDrawFlags & kRenderNodeInstancingWanted) != 0)
    {
        // Differing values are fine when the layout takes them per instance: two nodes that set
        // the same property to different colours can share a draw, but a node with another set of
        // properties cannot.
        if (node.customPropertiesLayoutHash != batcher.GetPropertiesLayoutHash())
            return 1;
        return batcher.InstancingAcceptsProperties() || node.customPropertiesHash == batcher.GetPropertiesHash() ? 0 : 1;
    }
    return node.customPropertiesHash == batcher.GetPropertiesHash() ? 0 : 1;
}
