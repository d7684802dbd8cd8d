#pragma once

// The solver's output textures as the engine gives them: an updater points
// into the CPU image of a realtime lightmap atlas at one system's rectangle,
// so that the solver writes its irradiance or directionality straight into
// the image the engine uploads. Neither owns a GPU resource; both come from
// the kit's allocator.

#include <cstdint>

#include "Platform/GISolver/GpuTexture.h"

class FenraGPUTextureUpdater : public gisolver::IGpuTextureUpdater
{
public:
    FenraGPUTextureUpdater(int32_t textureFormat, int32_t rowPitch, void* texels, int32_t width, int32_t height,
                           int32_t colorSpace, int32_t outputKind)
        : m_TextureFormat(textureFormat), m_RowPitch(rowPitch), m_Width(width), m_Height(height), m_Texels(texels),
          m_ColorSpace(colorSpace), m_OutputKind(outputKind)
    {
    }

    void Release() override;
    void* GetTexels() const override { return m_Texels; }
    int32_t GetRowPitch() const override { return m_RowPitch; }
    int32_t GetSliceIndex() const override { return 0; }
    bool IsReady() const override { return true; }
    void BeginUpdate() override {}
    void EndUpdate() override {}
    void BeginFrame() override {}
    void EndFrame() override {}
    bool HasTextureFormat(int32_t format) const override { return m_TextureFormat == format; }
    bool IsGammaColorSpace() const override { return m_ColorSpace == 0; }

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    int32_t GetColorSpace() const { return m_ColorSpace; }
    int32_t GetOutputKind() const { return m_OutputKind; }

protected:
    ~FenraGPUTextureUpdater() override {}

private:
    int32_t m_TextureFormat;
    int32_t m_RowPitch;
    int32_t m_Width;
    int32_t m_Height;
    void* m_Texels;
    int32_t m_ColorSpace;
    int32_t m_OutputKind;
};

class FenraGPUTexture : public gisolver::IGpuTexture
{
public:
    explicit FenraGPUTexture(FenraGPUTextureUpdater* updater) : m_Updater(updater) {}

    // Releases the updater with the texture.
    void Release() override;
    gisolver::IGpuTextureUpdater* GetUpdater() const override { return m_Updater; }

protected:
    ~FenraGPUTexture() override {}

private:
    FenraGPUTextureUpdater* m_Updater;
};

// Null when the allocation fails.
FenraGPUTextureUpdater* CreateFenraGPUTextureUpdater(int32_t textureFormat, int32_t rowPitch, void* texels,
                                                     int32_t width, int32_t height, int32_t colorSpace,
                                                     int32_t outputKind);
// Null for a null updater; else a texture that owns it.
FenraGPUTexture* CreateFenraGPUTexture(FenraGPUTextureUpdater* updater);
