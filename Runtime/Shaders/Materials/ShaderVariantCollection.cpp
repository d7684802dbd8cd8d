/*
 * Draws with listed shader variants ahead of use so that the device has met them, and reads and
 * writes those lists. WarmUp makes sure a frame is open, fills one small vertex chunk and passes
 * it to WarmUpShaders, which searches each shader for passes matching its variants. WarmUpPass
 * applies a match and draws the chunk, once or at several instance counts. These draws share the
 * chunk, so it must be written and released before the first of them. TransferFields converts
 * between m_Shaders and temporary Stored types, whose nesting and field names define the
 * serialized layout.
 */
#include "Runtime/Shaders/Materials/ShaderVariantCollection.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/InstancedDrawing.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Serialization/PPtr.h"
#include "Runtime/Shaders/Materials/KeywordText.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/GloamtexSubProgram.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"

// The base pointer ties the class into the chain of type records. With constinit the record is
// initialized at compile time, so it does not depend on the order in which static objects are
// constructed.
constinit ClassTypeRecord ShaderVariantCollection::s_ClassTypeRecord{
    .base = &NamedObject::s_ClassTypeRecord,
    .factory = &ObjectFactory<ShaderVariantCollection>,
    .className = "ShaderVariantCollection",
    .persistentTypeID = 200,
    .size = sizeof(ShaderVariantCollection)};

void RegisterClass_ShaderVariantCollection(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&ShaderVariantCollection::s_ClassTypeRecord});
}

namespace
{
// Three-component position and normal (12 bytes each), a packed colour (4), two texture
// coordinates (8 each) and a tangent (16) add up to 60. Three such vertices take 180 bytes.
constexpr uint32_t kWarmUpVertexStride = 60;
constexpr uint32_t kWarmUpVertexCount = 3;
constexpr uint32_t kWarmUpChannels = 0x9F;
constexpr int kWarmUpDrawMode = 1;
constexpr uint32_t kLastWarmedPassType = 14;
constexpr uint32_t kInstanceCountStep = 32;
constexpr int kInstancingOnKeyword = 26;

WarmUpDeclarationFunction gWarmUpDeclaration = nullptr;

// The stored form: "m_Shaders" a "map" of (shader, "ShaderInfo") pairs,
// "variants" declared a "set" although it is an array.
struct StoredVariant
{
    static const char* GetTypeString() { return "VariantInfo"; }
    static constexpr uint64_t kMinimumStoredSize = 8;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The align flag pads after the text, so that keywords of any length leave passType on an
        // aligned position.
        transfer.Transfer(keywords, "keywords", kAlignBytesFlag);
        transfer.Transfer(passType, "passType");
    }

    core::string keywords{kMemTempAlloc};
    int32_t passType = 0;
};

struct StoredVariantSet
{
    static const char* GetTypeString() { return "set"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(entries);
    }
    dynamic_array<StoredVariant> entries{kMemTempAlloc};
};

struct StoredShaderInfo
{
    static const char* GetTypeString() { return "ShaderInfo"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(variants, "variants");
    }
    StoredVariantSet variants;
};

struct StoredShaderEntry
{
    static const char* GetTypeString() { return "pair"; }
    static constexpr uint64_t kMinimumStoredSize = 12 + 4;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
    PPtr<Shader> first;
    StoredShaderInfo second;
};

struct StoredShaderMap
{
    static const char* GetTypeString() { return "map"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(entries);
    }
    dynamic_array<StoredShaderEntry> entries{kMemTempAlloc};
};

// Draws the zeroed warm-up chunk with the pass's channels.
void DrawWarmUpChunk(GfxDevice& device, const DynamicVBOChunkHandle& chunk, uint32_t channelMask)
{
    VertexDeclaration* declaration = gWarmUpDeclaration != nullptr ? gWarmUpDeclaration(channelMask) : nullptr;
    device.GetDynamicVBO().DrawChunk(chunk, channelMask, kWarmUpChannels, declaration, nullptr, 0);
}

// The instance counts handed to the device for a pass whose set-up reports N
// instances: 32, 64, ... up to N, each drawn; then 0.
void DrawInstancedWarmUp(GfxDevice& device, GloamtexSubProgram* const (&programs)[kShaderStageCount],
                         const DynamicVBOChunkHandle& chunk, uint32_t channelMask)
{
    const GpuProgramParamTable* tables[kInstancingProgramTableCount] = {};
    // Bounded by both counts, as the two arrays may differ in length. A stage without a program
    // leaves its table null.
    for (int stage = 0; stage < kShaderStageCount && stage < kInstancingProgramTableCount; ++stage)
        tables[stage] = programs[stage] != nullptr ? &programs[stage]->GetParams() : nullptr;
    InstanceDataLayout layout;
    BuildInstanceDataLayout(layout, tables);
    if (FillWarmUpInstance(device, layout))
    {
        const uint32_t instances = layout.maxInstances;
        // The bound lets the last, partial step through, and std::min then cuts it to the limit.
        // With 70 instances the counts are 32, 64 and 70; with 64 they are 32 and 64, since 96 <
        // 96 fails; with 0 nothing is drawn.
        for (uint32_t k = 1; kInstanceCountStep * k < instances + kInstanceCountStep; ++k)
        {
            device.SetConstantBuffers(nullptr, nullptr, 0, int(std::min(instances, kInstanceCountStep * k)));
            DrawWarmUpChunk(device, chunk, channelMask);
        }
    }
    // Reached even when no instance data could be filled, so that no instance count is left behind
    // for later ordinary draws.
    device.SetConstantBuffers(nullptr, nullptr, 0, 0);
}

void WarmUpPass(GfxDevice& device, GloamtexPass& pass, const ShaderVariantCollection::VariantInfo& variant,
                PassApplyContext& context, const Shader& shader, const GloamtexShader& runtime,
                const DynamicVBOChunkHandle& chunk)
{
    GloamtexSubProgram* programs[kShaderStageCount] = {};
    // ApplyPass fills in the programs and returns the channels to draw with. The result stays
    // signed until -1 has been ruled out, because as an unsigned mask it would have every bit set.
    const int channelMask = pass.ApplyPass(0, runtime.m_DefaultProperties, context, &shader, nullptr, &programs, nullptr);
    if (channelMask == -1)
        return;
    // The keyword alone is not enough: the pass must have an instancing variant and the device
    // must support instancing, otherwise the variant gets a plain draw.
    if (variant.keywords.IsEnabled(kInstancingOnKeyword) && pass.m_HasInstancingVariant != 0 && IsInstancingSupported())
        DrawInstancedWarmUp(device, programs, chunk, uint32_t(channelMask));
    else
        DrawWarmUpChunk(device, chunk, uint32_t(channelMask));
}

// The collection's passes on the device, with the warm-up chunk ready.
void WarmUpShaders(GfxDevice& device, const ShaderVariantCollection::ShaderMap& shaders,
                   const DynamicVBOChunkHandle& chunk)
{
    // Applying and drawing need matrices of their own, and the caller may be in the middle of a
    // frame, so all three are saved here and put back at the end.
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(Matrix4x4f::identity);

    // Starts from the global context, when there is one, so that passes see its current state;
    // only the keywords are replaced below.
    PassApplyContext context;
    if (gGlobalPassApplyContext != nullptr)
        context.CopyFrom(*gGlobalPassApplyContext);
    const int maximumLOD = Shader::GetGlobalMaximumLOD();
    for (const auto& [instanceID, info] : shaders)
    {
        Object* object = ResolvePPtr(instanceID);
        // The id may no longer resolve, or may resolve to an object of another type, so the type
        // is checked before the cast.
        if (object == nullptr || !object->IsDerivedFrom(Shader::s_ClassTypeRecord))
            continue;
        const Shader& shader = static_cast<const Shader&>(*object);
        GloamtexShader* runtime = shader.GetGloamtexShader();
        if (runtime == nullptr)
            continue;
        for (const ShaderVariantCollection::VariantInfo& variant : info.variants)
        {
            // The unsigned cast rejects negative values with the same test: -1 becomes 4294967295,
            // which is above 14.
            if (uint32_t(variant.passType) > kLastWarmedPassType)
                continue;
            for (const GloamtexSubShader* subShader : runtime->m_SubShaders)
            {
                // Every subshader within the limit is warmed up, not just the first that fits.
                // With a maximum of 200, subshaders of LOD 300, 200 and 100 give the last two.
                if (subShader->m_LOD > maximumLOD)
                    continue;
                for (GloamtexPass* pass : subShader->m_Passes)
                {
                    if (pass->m_LightMode != variant.passType || pass->m_Kind != kGloamtexPassNormal)
                        continue;
                    // Assigned again for each pass because the context is shared and passed on as
                    // mutable; the pass must be applied with exactly this variant's keywords.
                    context.keywords = variant.keywords;
                    WarmUpPass(device, *pass, variant, context, shader, *runtime, chunk);
                }
            }
        }
    }

    device.SetProjectionMatrix(savedProjection);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}
}  // namespace

void SetWarmUpDeclarationFunction(WarmUpDeclarationFunction function)
{
    gWarmUpDeclaration = function;
}

ShaderVariantCollection::~ShaderVariantCollection() = default;

void ShaderVariantCollection::WarmUp()
{
    if (m_WarmedUp)
        return;
    // Set before the checks below, so an empty collection, an absent device or a frame that fails
    // to start also counts as warmed up, and later calls return at once.
    m_WarmedUp = true;
    if (m_Shaders.empty() || !IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    // Only a frame begun here is ended here; one that the caller has open stays open.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
    {
        device.BeginFrame();
        if (!device.IsValidState())
        {
            device.EndFrame();
            return;
        }
    }
    DynamicVBOChunkHandle chunk;
    // With the null renderer, or when no chunk is to be had, the drawing is skipped but the frame
    // is still ended below.
    if (device.GetRenderer() != kGfxRendererNull &&
        device.GetDynamicVBO().GetChunk(kWarmUpVertexStride, kWarmUpVertexCount, 2, 0, kWarmUpDrawMode, chunk))
    {
        // All three vertices land on the same point, so the triangle has no area. The memory is
        // written before ReleaseChunk, which gives up write access and reports three vertices
        // used.
        std::memset(chunk.vertexPointer, 0, kWarmUpVertexStride * kWarmUpVertexCount);
        device.GetDynamicVBO().ReleaseChunk(chunk, kWarmUpVertexCount, 0);
        WarmUpShaders(device, m_Shaders, chunk);
        device.WarmUpDrawStates();
    }
    if (beganFrame)
        device.EndFrame();
}

// Runs in up to three steps: a transfer that does not read first copies m_Shaders into the stored
// form, the stored form is transferred, and the result is taken back if the transfer delivers one.
// A plain write stops after the second step.
template<typename TransferFunction>
void ShaderVariantCollection::TransferFields(TransferFunction& transfer)
{
    StoredShaderMap stored;
    if constexpr (!TransferFunction::IsReading())
    {
        for (const auto& [instanceID, info] : m_Shaders)
        {
            StoredShaderEntry& entry = stored.entries.emplace_back();
            entry.first = PPtr<Shader>(instanceID);
            for (const VariantInfo& variant : info.variants)
            {
                StoredVariant& written = entry.second.variants.entries.emplace_back();
                KeywordSetToText(variant.keywords, written.keywords);
                written.passType = variant.passType;
            }
        }
    }
    transfer.Transfer(stored, "m_Shaders");
    bool readBack = TransfersReferencesBack(transfer);
    // A converting read may not find the field in the data; m_Shaders is then left untouched
    // instead of being cleared.
    if constexpr (std::is_same_v<TransferFunction, ConvertingReadTransfer>)
        readBack = transfer.DidReadLastField();
    if (!readBack)
        return;
    if constexpr (TransferFunction::IsReading())
    {
        m_Shaders.clear();
        for (const StoredShaderEntry& entry : stored.entries)
        {
            // A shader listed twice keeps its first variants.
            auto [slot, inserted] = m_Shaders.try_emplace(entry.first.GetInstanceID());
            if (!inserted)
                continue;
            slot->second.variants.resize_fill(entry.second.variants.entries.size());
            for (size_t i = 0; i < entry.second.variants.entries.size(); ++i)
            {
                const StoredVariant& read = entry.second.variants.entries[i];
                VariantInfo& variant = slot->second.variants[i];
                KeywordSetFromText(read.keywords, variant.keywords);
                variant.passType = read.passType;
            }
        }
    }
    else
    {
        // The remap's answers replace the references.
        ShaderMap remapped;
        // Walks m_Shaders in step with the stored entries, which were built from it in the same
        // order. The iterator advances even when try_emplace finds the key taken, so the pairing
        // holds. If ids 10 and 20 both become 7, the variants of 10 are kept. A new map is needed
        // because map keys cannot be changed in place.
        auto old = m_Shaders.begin();
        for (const StoredShaderEntry& entry : stored.entries)
            remapped.try_emplace(entry.first.GetInstanceID(), std::move((old++)->second));
        m_Shaders.swap(remapped);
    }
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(ShaderVariantCollection, NamedObject)
