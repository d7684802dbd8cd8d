#pragma once

// A cube texture of six square faces: a Texture2D whose CPU image holds six
// images (one per face, each with its mip chain), uploaded through the
// device's cube upload without scaling or mip skipping, always sampled with
// clamp, and serialized with a list of source textures.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialization/PPtr.h"

class GfxDevice;

class Cubemap : public Texture2D
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    static constexpr int kFaceCount = 6;

    Cubemap(MemLabelId label, ObjectCreationMode mode);
    ~Cubemap() override;

    int GetImageCount() const override { return kFaceCount; }
    int GetDimension() const override;
    void PrepareAsyncUpload(AsyncUploadRequest& request, int mipSkip) override;
    void UploadTexture(bool dontUseSubImage) override;
    // Square faces, a power of two unless the device allows otherwise, six images.
    bool InitTexture(int width, int height, TextureFormat format, uint32_t flags, int imageCount, int mipCount,
                     intptr_t nativeTexture, int nativeDimension) override;
    void RebuildMipMap() override;

    const dynamic_array<PPtr<Texture2D>>& GetSourceTextures() const { return m_SourceTextures; }

    FENRA_DECLARE_OBJECT_TRANSFERS;

private:
    dynamic_array<PPtr<Texture2D>> m_SourceTextures;
};

// The six faces, each faceSize bytes, to the device (crunched faces are
// transcoded first); shared with the asynchronous upload.
bool UploadCubemapData(TextureID texture, const uint8_t* data, uint64_t totalSize, uint64_t faceSize, int side,
                       int mipCount, TextureFormat format, uint32_t uploadFlags, int colorSpace, GfxDevice& device);

class ClassTypeRegistry;
void RegisterClass_Cubemap(ClassTypeRegistry& registry);
