// Pass application: the programs of a pass for the context's keywords go to
// the device with their values, then its device state objects; and the hash
// of what a pass's programs read from a material's sheet.

#include <xxhash.h>

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "Runtime/GfxDevice/GfxThreadableDevice.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/GloamtexSubProgram.h"
#include "Runtime/Shaders/Runtime/GrabPass.h"

namespace
{
// The index of the vertex programs in the arrays kept per stage.
constexpr int kApplyVertexStage = 1;

// The device as a threadable one, or null. The answer depends on the
// device's class alone, so the last class asked about is remembered.
GfxThreadableDevice* AsThreadableDevice(GfxDevice& device)
{
    // Each thread keeps its own pair, so no lock is needed. The first call on a thread finds null
    // and therefore asks.
    thread_local const std::type_info* s_LastClass = nullptr;
    thread_local bool s_LastIsThreadable = false;
    const std::type_info& deviceClass = typeid(device);
    if (s_LastClass != &deviceClass)
    {
        s_LastIsThreadable = dynamic_cast<GfxThreadableDevice*>(&device) != nullptr;
        s_LastClass = &deviceClass;
    }
    // The unchecked cast is valid only because the remembered answer belongs to exactly this
    // device's class.
    return s_LastIsThreadable ? static_cast<GfxThreadableDevice*>(&device) : nullptr;
}

// A device that binds programs on its own thread reads their values from the
// sheets there; the others (the client among them) from the sheets here.
void SetPassShaders(GfxDevice& device, const PassPrograms& selected, const ShaderPropertySheet* local,
                    const ShaderPropertySheet* context)
{
    GfxThreadableDevice* threadable = AsThreadableDevice(device);
    if (threadable == nullptr)
    {
        // The records live on the stack, so they are valid only until the call below returns.
        GpuProgramStageRecord stages[kShaderStageCount];
        for (int stage = 0; stage < kShaderStageCount; ++stage)
            stages[stage] = {selected.gpuPrograms[stage], selected.parameters[stage]};
        device.SetShadersMainThread(stages, local, context);
        return;
    }
    threadable->SetShadersFromSheets(selected.gpuPrograms, selected.parameters, local, context);
}

const ShaderPropertySheet* GlobalSheet()
{
    // There may be no global context yet; callers then pass on a null sheet.
    return gGlobalPassApplyContext != nullptr ? &gGlobalPassApplyContext->properties : nullptr;
}

void ClearOut(GloamtexSubProgram* (*out)[kShaderStageCount])
{
    if (out != nullptr)
        std::fill(std::begin(*out), std::end(*out), nullptr);
}
}  // namespace

// Returns the vertex input of the selected vertex program, or -1 without a device, for a pass that
// is not a normal one, or without a vertex program. On the two early exits the caller's program
// array is cleared, so it never keeps the programs of an earlier pass.
int GloamtexPass::ApplyPass(int stateKey, const ShaderPropertySheet* localSheet, PassApplyContext& context,
                            const Shader* shader, GrabTextureMap* grabs,
                            GloamtexSubProgram* (*outPrograms)[kShaderStageCount],
                            const DeviceStateOverride* stateOverride)
{
    if (!IsGfxDeviceCreated())
    {
        ClearOut(outPrograms);
        return -1;
    }
    GfxDevice& device = GetGfxDevice();
    device.AddBatchingStats();
    if (m_Kind != kGloamtexPassNormal)
    {
        if (m_Kind == kGloamtexPassGrab)
        {
            // With a map the grab was prepared beforehand and is only applied; without one it is
            // made on the spot. Neither way binds programs or state.
            if (grabs != nullptr)
                ApplyPreparedGrab(m_GrabTextureName, context, *grabs);
            else
                GrabPassImmediate(m_GrabTextureName, context);
        }
        ClearOut(outPrograms);
        return -1;
    }

    // The selection is returned by reference and may live in this local, so it has to stay in
    // scope until the vertex program is read at the end.
    PassPrograms unkept;
    const PassPrograms& selected = m_State.SelectPrograms(shader, context.keywords, unkept);
    if (outPrograms != nullptr)
        std::copy(std::begin(selected.programs), std::end(selected.programs), std::begin(*outPrograms));
    const ShaderPropertySheet* contextSheet = &context.properties;
    SetPassShaders(device, selected, localSheet, contextSheet);
    device.ClearMatricesChanged();

    // Declared outside the branch because objects may point to it until the state is set.
    DeviceStateSet uncached;
    const DeviceStateSet* objects = nullptr;
    if (m_State.UsesUndeclaredProperty())
    {
        // The key does not cover such a property, so the objects are made from the sheets of this
        // very call and not looked up.
        uncached = m_State.CreateStateObjects(localSheet, contextSheet);
        objects = &uncached;
    }
    else
    {
        objects = m_State.FindStateObjects(stateKey);
        // Built before there was a device: the key-0 objects are made now.
        if (objects == nullptr && m_State.EnsureStateObjects(0, GlobalSheet(), GlobalSheet()))
            objects = m_State.FindStateObjects(stateKey);
    }
    if (objects != nullptr)
    {
        // The overrides change this copy; the set kept by the pass stays as it is for later calls.
        DeviceStateSet applied = *objects;
        // The reference value is not part of the state objects, so it is resolved from the sheets
        // on each call, even when the objects come from the cache.
        int stencilRef = m_State.ResolveStencilRef(localSheet, contextSheet);
        if (stateOverride != nullptr)
        {
            const int mask = stateOverride->mask;
            if (mask & kOverrideBlend)
                applied.blend = stateOverride->blend;
            if (mask & kOverrideDepth)
                applied.depth = stateOverride->depth;
            if (mask & kOverrideRaster)
                applied.raster = stateOverride->raster;
            // The reference belongs to the overriding stencil state, so the two are replaced
            // together; the other overrides each replace a single object.
            if (mask & kOverrideStencil)
            {
                applied.stencil = stateOverride->stencil;
                stencilRef = stateOverride->stencilRef;
            }
        }
        device.SetStateObjects(applied.blend, applied.depth, applied.raster, applied.stencil, stencilRef,
                               context.applyStencil);
    }
    const GloamtexSubProgram* vertex = selected.programs[kApplyVertexStage];
    return vertex != nullptr ? vertex->GetVertexInput() : -1;
}

int32_t ComputePassParameterHash(GloamtexPass& pass, const ShaderKeywordSet& keywords,
                                 const ShaderPropertySheet& sheet)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    // The pass's address is hashed along with the values, so two passes that read equal values
    // still differ. The result therefore holds only within one run and must not be stored.
    const uint64_t identity = reinterpret_cast<uintptr_t>(&pass);
    bytes.resize_uninitialized(sizeof(identity) + sizeof(keywords));
    std::memcpy(bytes.data(), &identity, sizeof(identity));
    std::memcpy(bytes.data() + sizeof(identity), &keywords, sizeof(keywords));
    // The hash depends on the keywords alone, so one computation serves the lookups of all stages.
    const uint32_t keywordsHash = KeywordVariantCache::Hash(keywords);
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        GloamtexProgramSet* set = pass.m_State.GetProgramSet(stage);
        if (set == nullptr)
            continue;
        int status = kSelectFine;
        // Each program appends what it reads to the same bytes, in stage order, so equal input
        // gives an equal hash. A stage without a matching program adds nothing.
        if (GloamtexSubProgram* program = set->GetSubProgramForKeywords(keywords, keywordsHash, nullptr, status))
            WriteSheetOverrides(program->GetParams(), sheet, bytes);
    }
    // The cast only reinterprets the bits: a hash above 0x7fffffff comes out negative, and
    // negative results are as valid as others.
    return int32_t(XXH32(bytes.data(), bytes.size(), ShaderPropertySheet::kHashSeed));
}
