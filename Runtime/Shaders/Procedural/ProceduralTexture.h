#pragma once

// A 2D texture whose pixels are one output of a procedural material: the
// description of that output, the parameters of the data on the device, and
// the baked pixels stored with the asset (or, for a readable material, the
// CPU copy of the last generated pixels). Main thread.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Shaders/Procedural/ProceduralOutputCache.h"
#include "Runtime/Shaders/Procedural/SubstanceRecords.h"

class ProceduralMaterial;

// Bits of ProceduralOutputRecord::flags.
enum ProceduralOutputFlags : uint32_t
{
    kProceduralOutputUploaded = 0x2,
    // Still to be bound into the material's texture properties.
    kProceduralOutputBindPending = 0x4,
    kProceduralOutputCloned = 0x8,
};

// What the device holds of a procedural texture.
enum ProceduralUploadState : int32_t
{
    kProceduralUploadNothing = 0,
    kProceduralUploadPlaceholder = 1,
    kProceduralUploadBaked = 3,
    kProceduralUploadGenerated = 4,
};

// One output of a procedural material's graph.
struct ProceduralOutputRecord
{
    int32_t textureID = 0;
    int32_t type = 0;
    uint32_t flags = 0;
    int32_t alphaSource = 0;
    uint32_t selectedUID = 0;
    int32_t engineFormat = 0;
    // Stored "Format", 0 to 3; 1 is uncompressed RAW.
    int32_t format = 0;
    bool alphaSourceIsGrayscale = true;
    bool alphaSourceIsInverted = false;
    int32_t mipmaps = 0;
    // Upper half the output's UID in the package, lower half its UID in the linked binary.
    uint64_t textureUID = 0;
    uint64_t alphaSourceUID = 0;
    int32_t uploadState = kProceduralUploadNothing;
    bool generated = false;
    int32_t usage = 0;
};

class ProceduralTexture : public Texture
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    static constexpr int32_t kRawFormat = 1;

    ProceduralTexture(MemLabelId label, ObjectCreationMode mode);
    ~ProceduralTexture() override;

    FENRA_DECLARE_OBJECT_TRANSFERS;

    void CleanupBeforeDestroy() override;
    // Uploads the baked pixels, or the placeholder while there are none.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    bool HasMipMap() const override { return m_TextureParameters.mipLevels != 1; }
    int GetMipmapCount() const override { return m_TextureParameters.mipLevels; }
    int GetDataWidth() const override { return m_TextureParameters.width; }
    int GetDataHeight() const override { return m_TextureParameters.height; }
    int GetDimension() const override;
    void UnloadFromGfxDevice(bool forceAll) override;
    void UploadToGfxDevice() override {}
    // Reloaded by its material after a master texture limit change, not by the generic reload.
    bool IsReloadable() const override { return false; }
    bool ExtractImage(const ImageReference& destination, ImageBlitMode blitMode, bool chooseMip, int image) override;

    // A new texture of the material (may be null) taking the source's output
    // record, name, usage and colour space, to be bound in the material's
    // properties at its first generated upload.
    static ProceduralTexture* Create(const ProceduralTexture& source, const ProceduralMaterial* material);

    // One generated output: pixels of every mip level, its size, kit format
    // and mip count (0: a full chain, written back). The caller keeps the pixels.
    void UploadGeneratedOutput(const uint8_t* pixels, ProceduralOutputDescriptor& descriptor);
    // A 1 x 1 opaque red texel until the output is generated.
    void UploadPlaceholder();
    // The baked pixels with their parameters; the bytes are released afterwards.
    void UploadBakedTexture();
    // The CPU copy as 32-bit RGBA: only for RAW outputs of readable materials (warned otherwise).
    bool ReadPixels32(ColorRGBA32* destination);

    // The engine format of a kit output format; an unknown one is logged and read as 32-bit RGBA.
    static int32_t EngineFormatForKitFormat(int kitFormat);
    // The engine format the kit is asked for: from "Format" 0 gives 33, 2
    // gives 32, 1 and 3 give 32-bit RGBA.
    static int32_t EngineFormatForOutputFormat(int32_t format);

    ProceduralOutputRecord& GetOutputRecord() { return m_Output; }
    const ProceduralOutputRecord& GetOutputRecord() const { return m_Output; }
    const TextureParameters& GetTextureParameters() const { return m_TextureParameters; }
    const TextureParameters& GetBakedParameters() const { return m_BakedParameters; }
    dynamic_array<uint8_t>& GetBakedData() { return m_BakedData; }
    int GetSubstanceMaterialID() const { return m_SubstanceMaterial.GetInstanceID(); }
    void SetSubstanceMaterialID(int instanceID) { m_SubstanceMaterial.SetInstanceID(instanceID); }
    int GetOwnerID() const { return m_OwnerID; }
    void SetOwnerID(int instanceID) { m_OwnerID = instanceID; }
    bool HasData() const { return m_HasData; }
    void ClearHasData() { m_HasData = false; }
    // The baked pixels again: from memory, else re-read from the texture's file.
    void Reload();
    // Points the owner's texture properties that show the source texture at this one.
    void BindInMaterial();

private:
    // Through the shared texture upload, with the texture's usage, colour space and the master texture limit.
    void UploadPixels(const uint8_t* data, uint64_t size, const TextureParameters& parameters);
    // Registers the id and applies the sampler settings after an upload.
    void FinishUpload(bool hasMips);
    // A "Format" above 3 (unsigned) is corrected to 0.
    void CorrectFormat();

    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    int32_t m_OwnerID = 0;
    TextureParameters m_TextureParameters;
    dynamic_array<uint8_t> m_BakedData{kMemSubstance};
    TextureParameters m_BakedParameters;
    TextureID m_SourceTextureID = 0;
    ProceduralOutputRecord m_Output;
    bool m_HasData = false;
};

void RegisterClass_ProceduralTexture(ClassTypeRegistry& registry);
