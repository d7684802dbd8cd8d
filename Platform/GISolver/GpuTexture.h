#pragma once

// The output textures the solver writes a system's irradiance and
// directionality into: the embedder implements them. The solver reaches the
// texels through the texture's updater and writes them in the kit format the
// updater names (kTextureFormatRGBA8: RGBA bytes, irradiance as RGBM of
// range kRGBMRange; kTextureFormatRGB9E5: shared-exponent floats). RGBM for
// a gamma-space project holds gamma-space light, decoded as
// rgb * range * a^(1/2.2); otherwise linear light, decoded as rgb * range * a.

#include <cstdint>

namespace gisolver
{
inline constexpr int kTextureFormatRGBA8 = 3;
inline constexpr int kTextureFormatRGB9E5 = 11;
inline constexpr float kRGBMRange = 5.0f;

class IGeoReleasable
{
public:
    virtual void Release() = 0;

protected:
    virtual ~IGeoReleasable() = default;
};

class IGpuTextureUpdater : public IGeoReleasable
{
public:
    // The first texel of the output and the bytes between two rows.
    virtual void* GetTexels() const = 0;
    virtual int32_t GetRowPitch() const = 0;
    virtual int32_t GetSliceIndex() const = 0;
    virtual bool IsReady() const = 0;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual bool HasTextureFormat(int32_t format) const = 0;
    // The project works in gamma space: RGBM texels take gamma-space light.
    virtual bool IsGammaColorSpace() const { return false; }
};

class IGpuTexture : public IGeoReleasable
{
public:
    virtual IGpuTextureUpdater* GetUpdater() const = 0;
};

// One texel of RGB9e5 from linear RGB.
uint32_t PackRGB9E5(float r, float g, float b);
// One RGBM texel (RGBA bytes) of linear RGB, for a gamma-space project or not.
void EncodeRGBM(float r, float g, float b, bool gammaSpace, uint8_t texel[4]);
}  // namespace gisolver
