// The stored form of a ProceduralTexture, after its Texture part. The record
// has no version of its own; a "Format" above 3 is corrected to 0 by every
// kind of transfer.
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Shaders/Serialized/SerializedFieldTransfers.h"

// A single field walk serves each transfer type: a PPtr remap visits the material reference alone,
// while the others move the output's description, the baked pixels with their parameters, and the
// sampler and colour settings in this fixed order, which is the stored layout and must not be
// rearranged.
template<typename TransferFunction>
void ProceduralTexture::TransferFields(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        // The one object reference among these fields; the rest are plain values that a remap need
        // not see.
        transfer.Transfer(m_SubstanceMaterial, "m_SubstanceMaterial");
        CorrectFormat();
    }
    else
    {
        transfer.Transfer(m_SubstanceMaterial, "m_SubstanceMaterial");
        transfer.Transfer(m_Output.textureUID, "m_SubstanceTextureUID");
        transfer.Transfer(m_Output.type, "Type");
        transfer.Transfer(m_Output.alphaSource, "AlphaSource");
        transfer.Transfer(m_Output.alphaSourceUID, "m_AlphaSourceUID");
        transfer.Transfer(m_Output.alphaSourceIsGrayscale, "AlphaSourceIsGrayscale");
        transfer.Transfer(m_Output.alphaSourceIsInverted, "m_AlphaSourceIsInverted", kAlignBytesFlag);
        transfer.Transfer(m_Output.mipmaps, "m_Mipmaps");
        transfer.Transfer(m_Output.format, "Format");
        // Placed directly after "Format" so a value just read is corrected before use: 7 becomes
        // 0, and so does -1, which is huge as unsigned.
        CorrectFormat();
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        TransferVectorField(m_BakedData, "m_BakedData", transfer);
        transfer.Transfer(m_BakedParameters, "m_BakedParameters");
        transfer.Transfer(m_TextureParameters, "m_TextureParameters");
        transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    }
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(ProceduralTexture, Texture)
