// The procedural material's inputs and animation; its stored form:
// ProceduralMaterialTransfers.cpp.
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Utilities/StringFormat.h"

constinit ClassTypeRecord ProceduralMaterial::s_ClassTypeRecord{.base = &Material::s_ClassTypeRecord,
                                                                .factory = &ObjectFactory<ProceduralMaterial>,
                                                                .className = "ProceduralMaterial",
                                                                .persistentTypeID = 185,
                                                                .size = sizeof(ProceduralMaterial)};

void RegisterClass_ProceduralMaterial(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&ProceduralMaterial::s_ClassTypeRecord, nullptr, nullptr, nullptr});
}

ProceduralMaterial::ProceduralMaterial(MemLabelId label, ObjectCreationMode mode) : Material(label, mode) {}

ProceduralMaterial::~ProceduralMaterial() = default;

void ProceduralMaterial::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Material::AwakeAfterLoad(mode);
    m_SubstanceData.materialID = GetInstanceID();
    AttachSubstanceData();
    m_SubstanceData.m_Flags |= kProceduralRegenerateAll;
    ResolveAlphaSourceUIDs();
}

void ProceduralMaterial::AttachSubstanceData()
{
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
        if (data.m_LoadingBehavior != kProceduralLoadingBakeAndDiscard)
        {
            data.m_Flags |= kProceduralFailed;
            return;
        }
        data.packageData.reset();
    }

    size_t imageIndex = 0;
    for (SubstanceInput& input : data.m_Inputs)
    {
        if (input.internalType != 5)
            continue;
        Texture2D* texture = input.value.texture;
        if (texture == nullptr)
            input.value.texture.SetInstanceID(0);
        const int32_t textureID = texture != nullptr ? texture->GetInstanceID() : 0;
        if (imageIndex < data.imageInputs.size())
            data.imageInputs[imageIndex].textureID = textureID;
        else
            data.imageInputs.push_back(ProceduralImageInput{textureID});
        ++imageIndex;
    }

    data.outputs.resize_fill(m_Textures.size(), ProceduralOutputRecord{});
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        ProceduralTexture* texture = m_Textures[i];
        if (texture == nullptr)
        {
            m_Textures[i].SetInstanceID(0);
            data.outputs[i] = ProceduralOutputRecord{};
            data.m_Flags |= kProceduralFailed;
            break;
        }
        ProceduralOutputRecord record = texture->GetOutputRecord();
        record.usage = texture->GetUsageMode();
        record.generated = texture->HasData() && texture->GetDataWidth() != 0;
        data.outputs[i] = record;
        if (Object::FindLiveObject(texture->GetOwnerID()) == nullptr)
            texture->SetOwnerID(GetInstanceID());
    }
}

void ProceduralMaterial::ResolveAlphaSourceUIDs()
{
    for (ProceduralOutputRecord& record : m_SubstanceData.outputs)
    {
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
    }
    else
    {
        const size_t bytes = sizeof(float) * size_t(input->GetComponentCount());
        changed = std::memcmp(input->value.scalar, candidate.scalar, bytes) != 0;
        std::memcpy(input->value.scalar, candidate.scalar, bytes);
    }

    if (changed)
    {
        input->flags |= kSubstanceInputModified;
        const int32_t behavior = m_SubstanceData.m_LoadingBehavior;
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
    if (!(time < m_LastAnimationTime || time > m_LastAnimationTime + float(m_AnimationUpdateRate) / 1000.0f))
        return;
    m_LastAnimationTime = time;
    SubstanceValue value;
    value.scalar[0] = time;
    SetInputValue(core::string("$time"), value);
}

void ProceduralMaterial::ReleaseSubstanceData()
{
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
    m_SubstanceData.m_LoadingBehavior = int32_t(m_SubstanceData.m_Flags & kProceduralLegacyLoadingBit);
    m_SubstanceData.m_Flags &= ~uint32_t(kProceduralLegacyLoadingBit | kProceduralInputsChangedSinceCache);
}
