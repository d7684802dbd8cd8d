// The stored form of a ProceduralMaterial, after its Material part. The
// record has no version of its own: Material's version (6) is the record's,
// and versions 2 and older stored one "m_MaximumSize" for both sides.
#include "Runtime/Serialization/Hash128Transfer.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Serialized/SerializedFieldTransfers.h"

// Transfers both side lengths. A converting read of a record at version 2 or older looks for the
// single "m_MaximumSize" instead, so a stored 512 becomes 512 by 512. If that field is absent,
// both sides keep the values they had.
template<typename TransferFunction>
void ProceduralMaterial::TransferSize(TransferFunction& transfer)
{
    if constexpr (kIsConvertingRead<TransferFunction>)
    {
        if (transfer.IsVersionAtMost(2))
        {
            int32_t maximumSize = 0;
            if (transfer.TransferIfPresent(maximumSize, "m_MaximumSize"))
                m_Width = m_Height = maximumSize;
            // A record this old has no separate width and height, so the two transfers below must
            // not run for it.
            return;
        }
    }
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
}

template<typename TransferFunction>
void ProceduralMaterial::TransferFields(TransferFunction& transfer)
{
    SubstanceRequestData& data = m_SubstanceData;
    // The remapping pass visits just the object references: the textures, the package and the
    // texture of each input. A new reference field has to be added to this branch as well as to
    // the one below.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        transfer.Transfer(m_Textures, "m_Textures");
        transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
        for (SubstanceInput& input : data.m_Inputs)
            transfer.Transfer(input.value.texture, "texture");
        NameEmptyPrototype();
    }
    else
    {
        TransferSize(transfer);
        transfer.Transfer(m_GenerateMipmaps, "m_GenerateMipmaps", kAlignBytesFlag);
        if constexpr (kIsConvertingRead<TransferFunction>)
        {
            // A converting read that finds no mipmap field turns mipmaps on. This must directly
            // follow the mipmap transfer, because it asks about the last field read.
            if (!transfer.DidReadLastField())
                m_GenerateMipmaps = true;
        }
        TransferVectorField(m_Textures, "m_Textures", transfer);
        transfer.Transfer(data.m_Flags, "m_Flags");
        // InterpretReadFlags runs before the loading behavior, inputs and hash of this record are
        // read, so it cannot depend on them.
        if constexpr (TransferFunction::IsReading())
            InterpretReadFlags();
        else
            data.m_Flags &= ~uint32_t(kProceduralInputsChangedSinceCache);
        transfer.Transfer(data.m_LoadingBehavior, "m_LoadingBehavior");
        transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
        TransferVectorField(data.m_Inputs, "m_Inputs", transfer);
        transfer.Transfer(data.m_PrototypeName, "m_PrototypeName");
        // The name has to be transferred first, so that an empty name coming from the record is
        // seen here.
        NameEmptyPrototype();
        transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
        transfer.Transfer(data.m_Hash, "m_Hash");
    }
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(ProceduralMaterial, Material)
