#pragma once

// The base of every texture object: the device's texture id, the texel size,
// the usage and colour-space values and the fallback settings, with the
// queries that shader property sheets read. So far only the part that
// property sheets need; the sampler settings, uploads and the texture
// registry come with the texture classes.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/NamedObject.h"

class Texture : public NamedObject
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    Texture(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    ~Texture() override;

    // The id to bind (a 2D texture may answer another id while it is in an alternate state).
    virtual TextureID GetTextureID() const { return m_TexID; }
    // The size of the texture on the device (by default its data size).
    virtual int GetGPUWidth() const { return GetDataWidth(); }
    virtual int GetGPUHeight() const { return GetDataHeight(); }
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    // TextureDimension.h.
    virtual int GetDimension() const = 0;
    // Only render textures have a second surface and id, and can be unusable
    // as a shader input.
    virtual TextureID GetSecondaryTextureID() const { return 0; }
    virtual bool HasSecondarySurface() const { return false; }
    virtual bool IsUnusableAsShaderInput() const { return false; }

    // The texture id field itself.
    TextureID GetUnmodifiedTextureID() const { return m_TexID; }
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    // m_LightmapFormat: how the texel data is used (the first argument of GetTextureDecodeValues, Image/TextureDecodeValues.h).
    int GetUsageMode() const { return m_LightmapFormat; }
    // 1 for sRGB-encoded texel data, 0 for linear data.
    int GetStoredColorSpace() const { return m_ColorSpace; }
    int GetForcedFallbackFormat() const { return m_ForcedFallbackFormat; }
    bool GetDownscaleFallback() const { return m_DownscaleFallback; }

    FENRA_DECLARE_OBJECT_TRANSFERS;

protected:
    TextureID m_TexID = 0;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
    int m_LightmapFormat = 0;
    int m_ColorSpace = 0;
    // TextureFormat RGBA32.
    int m_ForcedFallbackFormat = 4;
    bool m_DownscaleFallback = false;
};

class ClassTypeRegistry;
void RegisterClass_Texture(ClassTypeRegistry& registry);
