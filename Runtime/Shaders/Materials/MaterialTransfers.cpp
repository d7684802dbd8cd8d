// The stored form of a Material (version 6), after its NamedObject part.
// The override tags and disabled passes live in the built state as tag ids
// and are stored as their names ("stringTagMap", "disabledShaderPasses");
// the keyword set is parsed from "m_ShaderKeywords" after the load.
#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Materials/SharedMaterialData.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/GfxDevice/TagNameRegistry.h"
#include "Runtime/Shaders/Serialized/SerializedFieldTransfers.h"

namespace
{
constexpr int16_t kMaterialVersion = 6;

using TagNameMap = std::map<core::string, core::string, std::less<core::string>,
                            stl_allocator<std::pair<const core::string, core::string>, kMemTempAllocId>>;
}

// Both directions go through temporary containers of names: a write turns each id into its name, a
// read registers each name to get an id back. The map orders the tags by name, so their stored
// order does not depend on the id values.
template<typename TransferFunction>
void Material::TransferTagsAndDisabledPasses(TransferFunction& transfer)
{
    TagNameMap tags;
    dynamic_array<core::string> disabledPasses(kMemTempAlloc);
    if constexpr (!TransferFunction::IsReading())
    {
        // With no state the two fields are still written, just empty, so the stored layout stays
        // the same.
        if (m_SharedMaterialData != nullptr)
        {
            for (const SharedMaterialData::TagPair& tag : m_SharedMaterialData->GetTags())
                tags[TagNameRegistry::GetName(tag.first)] = TagNameRegistry::GetName(tag.second);
            for (int32_t pass : m_SharedMaterialData->disabledPasses)
                disabledPasses.push_back(TagNameRegistry::GetName(pass));
        }
        WriteOrderedMapField<core::string, core::string>(tags, "stringTagMap", transfer);
        TransferVectorField(disabledPasses, "disabledShaderPasses", transfer);
    }
    else
    {
        const bool tagsRead = ReadOrderedMapField<core::string, core::string>(tags, "stringTagMap", transfer);
        TransferVectorField(disabledPasses, "disabledShaderPasses", transfer);
        // A converting read may find the field absent. The question concerns the last field
        // transferred, so it has to come straight after the disabledShaderPasses transfer.
        bool passesRead = true;
        if constexpr (kIsConvertingRead<TransferFunction>)
            passesRead = transfer.DidReadLastField();
        // The state may be missing or shared at this point. The reference is taken only after both
        // calls, since they may set the pointer, and writing to a state still shared would change
        // it for its other users too.
        CreateSharedMaterialDataIfMissing();
        UnshareMaterialData();
        SharedMaterialData& state = *m_SharedMaterialData;
        // Tags that were read replace the old ones completely; if the field was not read, the old
        // ones stay.
        if (tagsRead)
        {
            state.ClearTags();
            for (const auto& [name, value] : tags)
                state.SetTag(TagNameRegistry::Register(name), TagNameRegistry::Register(value));
        }
        if (passesRead)
        {
            state.disabledPasses.clear();
            for (const core::string& name : disabledPasses)
                state.disabledPasses.push_back(TagNameRegistry::Register(name));
        }
    }
}

template<typename TransferFunction>
void Material::TransferFields(TransferFunction& transfer)
{
    // A remap only concerns references, so it skips the version, the plain values and the tags.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        transfer.Transfer(m_Shader, "m_Shader");
        m_SavedProperties.TransferPPtrRemap(transfer);
    }
    else
    {
        // This has to precede the m_SavedProperties transfer at the end, so that the added
        // defaults are part of the same write.
        if constexpr (std::is_same_v<TransferFunction, StreamWriteTransfer>)
        {
            // An unbuilt material still stores its shader's defaults.
            const Shader* shader = GetShader();
            const bool built = m_SharedMaterialData != nullptr && m_SharedMaterialData->IsBuilt();
            if (!built && shader != nullptr && shader->GetGloamtexShader() != nullptr &&
                shader->GetGloamtexShader()->m_DefaultProperties != nullptr)
                AddMissingSavedDefaults(*shader->GetGloamtexShader()->m_DefaultProperties);
        }
        transfer.SetVersion(kMaterialVersion);
        // The call order is the stored field order, so moving a field here changes the layout.
        transfer.Transfer(m_Shader, "m_Shader");
        transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
        transfer.Transfer(m_LightmapFlags, "m_LightmapFlags");
        transfer.Transfer(m_EnableInstancingVariants, "m_EnableInstancingVariants");
        transfer.Transfer(m_DoubleSidedGI, "m_DoubleSidedGI", kAlignBytesFlag);
        transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");
        TransferTagsAndDisabledPasses(transfer);
        TransferRecordField(m_SavedProperties, "m_SavedProperties", transfer);
    }
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(Material, NamedObject)
