// The procedural material's inputs and animation; its stored form:
// ProceduralMaterialTransfers.cpp.
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/ProceduralTextureService.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Shaders/Procedural/SubstanceLinking.h"
#include "Runtime/Shaders/Procedural/SubstanceSystem.h"
#include "Runtime/Utilities/StringFormat.h"

constinit ClassTypeRecord ProceduralMaterial::s_ClassTypeRecord{.base = &Material::s_ClassTypeRecord,
                                                                .factory = &ObjectFactory<ProceduralMaterial>,
                                                                .className = "ProceduralMaterial",
                                                                .persistentTypeID = 185,
                                                                .size = sizeof(ProceduralMaterial)};

void RegisterClass_ProceduralMaterial(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&ProceduralMaterial::s_ClassTypeRecord, &ProceduralMaterial::InitializeClass, nullptr,
                            &ProceduralMaterial::CleanupClass});
}

namespace
{
// Answers null for a material that is not procedural, so the installed factory produces copies of
// procedural materials only.
Material* CloneIfProcedural(Material& source)
{
    auto* procedural = dynamic_cast<ProceduralMaterial*>(&source);
    return procedural != nullptr ? ProceduralMaterial::Clone(*procedural) : nullptr;
}

// What the texture settings, below, ask of the procedural textures.
class ProceduralTextures final : public ProceduralTextureService
{
public:
    void RegenerateAfterTextureReload() override { ProceduralMaterial::RegenerateAfterTextureLimitChange(true, true); }
};

ProceduralTextures s_ProceduralTextures;
}

void ProceduralMaterial::InitializeClass()
{
    // The procedural system exists before the first procedural material.
    CreateSubstanceSystem();
    Material::SetInstanceFactory(&CloneIfProcedural);
    ServiceRegistry::Install<ProceduralTextureService>(s_ProceduralTextures);
}

void ProceduralMaterial::CleanupClass()
{
    // Undoes InitializeClass in reverse: the service and the factory are withdrawn first, so
    // neither can lead to procedural work once the system is destroyed.
    ServiceRegistry::Uninstall<ProceduralTextureService>(s_ProceduralTextures);
    Material::SetInstanceFactory(nullptr);
    DestroySubstanceSystem();
}

ProceduralMaterial::ProceduralMaterial(MemLabelId label, ObjectCreationMode mode) : Material(label, mode) {}

ProceduralMaterial::~ProceduralMaterial() = default;

void ProceduralMaterial::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Material::AwakeAfterLoad(mode);
    m_SubstanceData.materialID = GetInstanceID();
    // Needs the material id set just above, and must come before the test of kProceduralFailed
    // below, since attaching is what sets that flag for a missing package or texture. The alpha
    // sources are resolved afterwards because they read the output records filled here.
    AttachSubstanceData();
    m_SubstanceData.m_Flags |= kProceduralRegenerateAll;
    ResolveAlphaSourceUIDs();
    SubstanceSystem* system = GetSubstanceSystem();
    if (system == nullptr)
        return;
    const int32_t behavior = m_SubstanceData.m_LoadingBehavior;
    if ((behavior == kProceduralLoadingGenerate || behavior == kProceduralLoadingCache) &&
        (m_SubstanceData.m_Flags & kProceduralFailed) == 0)
    {
        // The count is set to 1, not incremented, so awaking again starts the count afresh.
        // Behaviours other than Generate and Cache queue nothing here.
        m_PendingGenerations = 1;
        system->QueueSubstance(*this, false);
    }
    // Listing does not depend on the loading behaviour or on failure; an animated material is
    // listed even when no generation was queued above.
    if ((m_SubstanceData.m_Flags & kProceduralAnimated) != 0)
        system->AddAnimatedMaterial(*this);
}

void ProceduralMaterial::CleanupBeforeDestroy()
{
    Material::CleanupBeforeDestroy();
    ReleaseSubstanceData();
    if ((m_SubstanceData.m_Flags & kProceduralAnimated) != 0)
    {
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->RemoveAnimatedMaterial(GetInstanceID());
    }
}

// imageIndex counts image inputs only. With inputs float, image A, image B, the entries 0 and 1
// belong to A and B; changing B to C resets the decoded image of entry 1 and leaves entry 0 alone.
// The reset drops just this material's reference, so a request copy that shares the image keeps
// it. Entries are added when short but not removed.
void ProceduralMaterial::SyncImageInputs()
{
    SubstanceRequestData& data = m_SubstanceData;
    size_t imageIndex = 0;
    for (const SubstanceInput& input : data.m_Inputs)
    {
        if (input.internalType != kSubstanceImageInput)
            continue;
        const int32_t textureID = input.value.texture.GetInstanceID();
        if (imageIndex == data.imageInputs.size())
            data.imageInputs.push_back(ProceduralImageInput{});
        ProceduralImageInput& entry = data.imageInputs[imageIndex++];
        if (entry.textureID != textureID)
            entry.decoded.reset();
        entry.textureID = textureID;
    }
}

void ProceduralMaterial::AttachSubstanceData()
{
    // A material without textures is left untouched and is not marked failed. Clone relies on this
    // when it awakes the new object before copying anything into it.
    if (m_Textures.empty())
        return;
    SubstanceRequestData& data = m_SubstanceData;
    if (SubstanceArchive* archive = m_SubstancePackage)
    {
        data.packageData = archive->GetRuntimeData();
    }
    else
    {
        m_SubstancePackage.SetInstanceID(0);
        // BakeAndDiscard can go on without a package, so only its package data is cleared. For the
        // other behaviours the material fails here, before its inputs or outputs are touched.
        if (data.m_LoadingBehavior != kProceduralLoadingBakeAndDiscard)
        {
            data.m_Flags |= kProceduralFailed;
            return;
        }
        data.packageData.reset();
    }

    for (SubstanceInput& input : data.m_Inputs)
    {
        // A reference that does not resolve to a Texture2D is reduced to id 0, before
        // SyncImageInputs copies the ids into the image entries.
        if (input.internalType == kSubstanceImageInput && static_cast<Texture2D*>(input.value.texture) == nullptr)
            input.value.texture.SetInstanceID(0);
    }
    SyncImageInputs();

    data.outputs.resize_fill(m_Textures.size(), ProceduralOutputRecord{});
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        ProceduralTexture* texture = m_Textures[i];
        if (texture == nullptr)
        {
            m_Textures[i].SetInstanceID(0);
            data.outputs[i] = ProceduralOutputRecord{};
            data.m_Flags |= kProceduralFailed;
            // The first texture that does not resolve ends the loop, so the textures after it
            // neither hand over their records nor get an owner.
            break;
        }
        ProceduralOutputRecord record = texture->GetOutputRecord();
        // The usage and the generated mark are taken from the texture's present state, not from
        // its stored record. A texture counts as generated only if it has data and a width other
        // than 0.
        record.usage = texture->GetUsageMode();
        record.generated = texture->HasData() && texture->GetDataWidth() != 0;
        data.outputs[i] = record;
        // Ownership is taken only when the recorded owner no longer exists. A clone that still
        // shares its source's textures therefore does not take them from a living source.
        if (Object::FindLiveObject(texture->GetOwnerID()) == nullptr)
            texture->SetOwnerID(GetInstanceID());
    }
}

void ProceduralMaterial::ResolveAlphaSourceUIDs()
{
    for (ProceduralOutputRecord& record : m_SubstanceData.outputs)
    {
        // The upper 32 bits are the package half; a UID that already has one is kept. For example,
        // alphaSourceUID 0x7 with a matching output whose textureUID is 0x1200000003 becomes
        // 0x1200000007. The first output of the wanted type decides.
        if (record.alphaSource == 0 || (record.alphaSourceUID >> 32) != 0)
            continue;
        for (const ProceduralOutputRecord& source : m_SubstanceData.outputs)
        {
            if (source.type == record.alphaSource)
            {
                record.alphaSourceUID |= source.textureUID & 0xFFFFFFFF00000000ull;
                break;
            }
        }
    }
}

// Two full passes, so an input whose name matches wins over an earlier one that matches by label
// only.
SubstanceInput* ProceduralMaterial::FindInput(const core::string& name)
{
    for (SubstanceInput& input : m_SubstanceData.m_Inputs)
    {
        if (input.name == name)
            return &input;
    }
    for (SubstanceInput& input : m_SubstanceData.m_Inputs)
    {
        if (input.label == name)
            return &input;
    }
    return nullptr;
}

bool ProceduralMaterial::CheckBakeAndDiscard() const
{
    if (!IsPlayModeActive() || m_SubstanceData.m_LoadingBehavior != kProceduralLoadingBakeAndDiscard)
        return false;
    WarningStringWithInstanceID(
        FormatString("ProceduralMaterial %s is in 'BakeAndDiscard' mode and its inputs cannot be set.", GetName())
            .c_str(),
        GetInstanceID());
    return true;
}

void ProceduralMaterial::SetInputValue(const core::string& name, const SubstanceValue& newValue)
{
    if (CheckBakeAndDiscard())
        return;
    SubstanceInput* input = FindInput(name);
    if (input == nullptr || (m_SubstanceData.m_Flags & kProceduralFailed) != 0)
        return;

    // Clamping works on a copy, so the comparison below sees the value as it would be stored. If a
    // request beyond the range clamps to the value already held, nothing is marked as changed.
    SubstanceValue candidate = newValue;
    input->ClampValue(candidate);
    bool changed = false;
    if (input->type == kSubstanceInputString)
    {
        changed = input->value.stringvalue != candidate.stringvalue;
        input->value.stringvalue = candidate.stringvalue;
    }
    else if (input->type == kSubstanceInputTexture)
    {
        changed = input->value.texture.GetInstanceID() != candidate.texture.GetInstanceID();
        input->value.texture = candidate.texture;
        if (changed)
            SyncImageInputs();
    }
    else
    {
        const size_t bytes = sizeof(float) * size_t(input->GetComponentCount());
        // Only the components this input type uses are compared, and by their bytes: 0.0 and -0.0
        // count as a change, while a NaN with identical bits does not.
        changed = std::memcmp(input->value.scalar, candidate.scalar, bytes) != 0;
        std::memcpy(input->value.scalar, candidate.scalar, bytes);
    }

    if (changed)
    {
        input->flags |= kSubstanceInputModified;
        const int32_t behavior = m_SubstanceData.m_LoadingBehavior;
        // For the caching behaviours one changed input makes all outputs regenerate and all inputs
        // be pushed again, and the flag records that the inputs no longer match the cache.
        if (behavior == kProceduralLoadingCache || behavior == kProceduralLoadingDoNothingAndCache)
        {
            m_SubstanceData.m_Flags |= kProceduralInputsChangedSinceCache | kProceduralRegenerateAll;
            for (SubstanceInput& each : m_SubstanceData.m_Inputs)
                each.flags |= kSubstanceInputForced;
        }
    }

    // Size and seed fixed as constants at linking: linked anew with them free.
    if ((m_SubstanceData.m_Flags & kProceduralConstantSizeAndSeed) != 0 &&
        (input->name == "$outputsize" || input->name == "$randomseed"))
    {
        m_SubstanceData.m_Flags &= ~uint32_t(kProceduralConstantSizeAndSeed);
        ReleaseSubstanceData();
        if (SubstanceArchive* archive = m_SubstancePackage)
            m_SubstanceData.packageData = archive->GetRuntimeData();
    }
}

void ProceduralMaterial::UpdateAnimation(float time)
{
    if (m_AnimationUpdateRate <= 0)
        return;
    // The rate is in milliseconds and the time in seconds: at rate 42, after a step at 10.0, the
    // next one comes past 10.042 or as soon as the time drops below 10.0. Written as a negation,
    // the test also rejects a NaN time, which would otherwise be stored as the last step.
    if (!(time < m_LastAnimationTime || time > m_LastAnimationTime + float(m_AnimationUpdateRate) / 1000.0f))
        return;
    m_LastAnimationTime = time;
    SubstanceValue value;
    value.scalar[0] = time;
    SetInputValue(core::string("$time"), value);
    RequestGeneration();
}

void ProceduralMaterial::ReleaseSubstanceData()
{
    SubstanceSystem* system = GetSubstanceSystem();
    // The handle is read through linkedSubstance, so the material must be taken off it before the
    // pointer is reset.
    if (m_SubstanceData.linkedSubstance != nullptr && system != nullptr)
        system->RemoveMaterialFromHandle(m_SubstanceData.linkedSubstance->handle, GetInstanceID());
    m_SubstanceData.linkedSubstance.reset();
    m_SubstanceData.packageData.reset();
    for (SubstanceInput& input : m_SubstanceData.m_Inputs)
        input.flags |= kSubstanceInputForced;
    m_SubstanceData.m_Flags |= kProceduralRegenerateAll;
}

void ProceduralMaterial::NameEmptyPrototype()
{
    if (m_SubstanceData.m_PrototypeName.empty())
        m_SubstanceData.m_PrototypeName = GetName();
}

void ProceduralMaterial::InterpretReadFlags()
{
    // The behaviour must be read before the bit is cleared, and can only become 0 or 1. Flags
    // 0x20005 give behaviour 1 and leave 0x4.
    m_SubstanceData.m_LoadingBehavior = int32_t(m_SubstanceData.m_Flags & kProceduralLegacyLoadingBit);
    m_SubstanceData.m_Flags &= ~uint32_t(kProceduralLegacyLoadingBit | kProceduralInputsChangedSinceCache);
}

// Generation ---------------------------------------------------------------------------------------

bool ProceduralMaterial::CheckIfFrozen(const char* operationName) const
{
    if ((m_SubstanceData.m_Flags & kProceduralFrozen) == 0)
        return false;
    ErrorStringWithInstanceID(FormatString("ProceduralMaterial %s has been frozen with FreezeAndReleaseSourceData() "
                                           "and %s() cannot be used anymore.",
                                           GetName(), operationName)
                                  .c_str(),
                              GetInstanceID());
    return true;
}

void ProceduralMaterial::RequestGeneration()
{
    // A clone's first request goes to CloneTextures, which does its own queueing, hence the
    // return. The pending flag is cleared there, so later requests take the ordinary path below.
    if ((m_SubstanceData.m_Flags & kProceduralCloneTexturesPending) != 0)
    {
        CloneTextures(true);
        return;
    }
    if (IsPlayModeActive() && m_SubstanceData.m_LoadingBehavior == kProceduralLoadingBakeAndDiscard)
        return;
    SubstanceSystem* system = GetSubstanceSystem();
    if (system == nullptr)
        return;
    ++m_PendingGenerations;
    system->QueueSubstance(*this, false);
}

void ProceduralMaterial::CloneTextures(bool rename)
{
    // Cleared before the early return, so a BakeAndDiscard clone in play mode goes on sharing its
    // source's textures and does not try again at the next request.
    m_SubstanceData.m_Flags &= ~uint32_t(kProceduralCloneTexturesPending);
    if (IsPlayModeActive() && m_SubstanceData.m_LoadingBehavior == kProceduralLoadingBakeAndDiscard)
        return;
    for (PPtr<ProceduralTexture>& reference : m_Textures)
    {
        ProceduralTexture* source = reference;
        if (source == nullptr)
            continue;
        ProceduralTexture* texture = ProceduralTexture::Create(*source, this);
        if (rename)
            texture->SetName(FormatString("%s (Clone)", source->GetName()).c_str());
        reference.SetInstanceID(texture->GetInstanceID());
    }
    for (SubstanceInput& input : m_SubstanceData.m_Inputs)
        input.flags |= kSubstanceInputForced;
    m_SubstanceData.m_Flags |= kProceduralRegenerateAll;
    // The output records still describe the source's textures; attaching again rebuilds them from
    // the new ones. It must follow the loop that replaces the references.
    AttachSubstanceData();
    const int32_t behavior = m_SubstanceData.m_LoadingBehavior;
    if (behavior == kProceduralLoadingDoNothing || behavior == kProceduralLoadingDoNothingAndCache)
        m_SubstanceData.m_Flags |= kProceduralGenerationRequested;
    if (SubstanceSystem* system = GetSubstanceSystem())
    {
        if (!system->QueueForPacking(*this))
            ++m_PendingGenerations;
    }
}

ProceduralMaterial* ProceduralMaterial::Clone(ProceduralMaterial& source)
{
    auto* clone = static_cast<ProceduralMaterial*>(
        Object::ProduceObject(s_ClassTypeRecord, &s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    clone->ResetToDefaults();
    // Awake before the copy queues nothing: without textures the clone has no substance data yet.
    clone->AwakeAfterLoad(kAwakeAfterScriptCreation);
    const SubstanceRequestData& from = source.m_SubstanceData;
    SubstanceRequestData& to = clone->m_SubstanceData;
    clone->m_SubstancePackage = source.m_SubstancePackage;
    to.m_PrototypeName = from.m_PrototypeName;
    clone->m_Width = source.m_Width;
    clone->m_Height = source.m_Height;
    clone->m_GenerateMipmaps = source.m_GenerateMipmaps;
    clone->m_Textures = source.m_Textures;
    clone->m_AnimationUpdateRate = source.m_AnimationUpdateRate;
    to.m_Inputs = from.m_Inputs;
    to.packageData = from.packageData;
    to.m_LoadingBehavior = from.m_LoadingBehavior;
    to.m_Hash = from.m_Hash;
    // The source's flags carry over except the constant size and seed. For example, 0x24 becomes
    // 0x8C: 0x20 is dropped, 0x4 stays, and 0x8 and 0x80 are added. The linked substance itself is
    // not copied.
    to.m_Flags = (from.m_Flags & ~uint32_t(kProceduralConstantSizeAndSeed)) | kProceduralCloneTexturesPending |
                 kProceduralShareLinkedBinary;
    // A frozen source's clone keeps the package data copied above. Attaching would look the
    // package up again and, if it were gone, mark the clone failed unless it is BakeAndDiscard.
    if ((from.m_Flags & kProceduralFrozen) == 0)
        clone->AttachSubstanceData();
    // The awake's request found no package data and queued nothing.
    clone->m_PendingGenerations = 0;
    return clone;
}

void ProceduralMaterial::RegenerateAfterTextureLimitChange(bool rebuild, bool regenerate)
{
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfClass(s_ClassTypeRecord, materials, false);
    if (materials.empty())
        return;
    SubstanceSystem* system = GetSubstanceSystem();
    // Outstanding procedural work finishes before textures are unloaded and flags are changed
    // below.
    if (system != nullptr)
        system->WaitUntilIdle();
    for (Object* object : materials)
    {
        auto& material = static_cast<ProceduralMaterial&>(*object);
        bool otherState = false;
        if (rebuild)
        {
            for (ProceduralTexture* texture : material.CollectTextures())
            {
                const int32_t state = texture->GetOutputRecord().uploadState;
                if (state == kProceduralUploadBaked || state == kProceduralUploadGenerated)
                {
                    texture->ClearHasData();
                    texture->UnloadFromGfxDevice(false);
                }
                else
                {
                    // One texture in another upload state is enough to skip the regeneration of
                    // its material, though the reload request is still flagged.
                    otherState = true;
                }
            }
        }
        material.m_SubstanceData.m_Flags |= kProceduralReloadRequested;
        if (!regenerate || otherState)
            continue;
        // Baked textures are reloaded one by one, because RequestGeneration ignores this behaviour
        // in play mode.
        if (material.m_SubstanceData.m_LoadingBehavior == kProceduralLoadingBakeAndDiscard)
        {
            for (ProceduralTexture* texture : material.CollectTextures())
                texture->Reload();
            continue;
        }
        for (SubstanceInput& input : material.m_SubstanceData.m_Inputs)
            input.flags |= kSubstanceInputForced;
        material.m_SubstanceData.m_Flags |= kProceduralRegenerateAll | kProceduralReloadRequested;
        material.RequestGeneration();
    }
    // Waits again, now for the generations queued in the loop.
    if (system != nullptr)
        system->WaitUntilIdle();
}

dynamic_array<ProceduralTexture*> ProceduralMaterial::CollectTextures()
{
    dynamic_array<ProceduralTexture*> textures(kMemTempAlloc);
    for (PPtr<ProceduralTexture>& reference : m_Textures)
    {
        if (ProceduralTexture* texture = reference)
            textures.push_back(texture);
    }
    return textures;
}

void ProceduralMaterial::CopyForWorker(SubstanceRequestData& copy) const
{
    // Package data, linked substance and decoded images are shared pointers, so the copy shares
    // them with the material, while inputs and output records are duplicated.
    copy = m_SubstanceData;
    for (ProceduralOutputRecord& output : copy.outputs)
    {
        for (const PPtr<ProceduralTexture>& reference : m_Textures)
        {
            // Here generated means only that the texture object still exists, a looser test than
            // the one in AttachSubstanceData. An output whose texture is no longer listed keeps
            // the mark it had.
            if (reference.GetInstanceID() == output.textureID)
            {
                output.generated = Object::FindLiveObject(output.textureID) != nullptr;
                break;
            }
        }
    }
}

void ProceduralMaterial::ApplyWorkerRecord(const SubstanceRequestData& record)
{
    // The inputs are saved first because the next line replaces the whole block, flags included,
    // with the worker's record.
    const dynamic_array<SubstanceInput> kept = m_SubstanceData.m_Inputs;
    m_SubstanceData = record;
    const size_t common = std::min(kept.size(), m_SubstanceData.m_Inputs.size());
    for (size_t i = 0; i < common; ++i)
    {
        SubstanceInput& input = m_SubstanceData.m_Inputs[i];
        SubstanceValue& value = input.value;
        // A value set while the worker ran stays, and stays marked for the next generation.
        if (std::memcmp(value.scalar, kept[i].value.scalar, sizeof(value.scalar)) != 0 ||
            value.texture.GetInstanceID() != kept[i].value.texture.GetInstanceID() ||
            value.stringvalue != kept[i].value.stringvalue)
            input.flags |= kept[i].flags & kSubstanceInputModified;
        std::memcpy(value.scalar, kept[i].value.scalar, sizeof(value.scalar));
        value.texture = kept[i].value.texture;
        value.stringvalue = kept[i].value.stringvalue;
    }
    // The image entries came with the record but the texture values were just restored. Images the
    // worker had decoded stay, except where the texture has changed since the request.
    SyncImageInputs();
    for (ProceduralOutputRecord& output : m_SubstanceData.outputs)
    {
        auto* texture = dynamic_cast<ProceduralTexture*>(Object::FindLiveObject(output.textureID));
        if (texture == nullptr)
            continue;
        ProceduralOutputRecord& held = texture->GetOutputRecord();
        ProceduralOutputRecord updated = output;
        // The upload state and flags belong to the texture, which may have moved on since the
        // request, so its own values outlive the record's.
        updated.uploadState = held.uploadState;
        updated.flags = held.flags;
        const bool generated = texture->HasData() && texture->GetDataWidth() != 0;
        updated.generated = generated;
        output.generated = generated;
        held = updated;
    }
}
