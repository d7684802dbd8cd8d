/*
 * Bounces light between a system's patches and turns the result into float texels or encoded
 * texture texels. An update first works out what each patch sends out, then gathers it over the
 * sparse rows of sources and weights into the irradiance, which feeds back into the next update.
 * The output functions read that irradiance through the texel-to-patch map, so they show the state
 * of the last update. A scaled copy of what was last written to the textures lets a caller tell
 * whether another write is worthwhile.
 */
#include "Platform/GISolver/RadiositySystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/GISolver/GeoData.h"

namespace gisolver
{
// Checks the sizes and indices that the loops below rely on without testing them again. Patch i
// owns the entries from rowStart[i] up to but not including rowStart[i + 1], so the starts must
// begin at 0, never fall and end at the entry count. The row start size is checked before front()
// and back() because those need a non-empty vector.
bool RadiosityData::IsConsistent() const
{
    const uint32_t count = PatchCount();
    if (normals.size() != count || rowStart.size() != size_t(count) + 1 || rowStart.front() != 0 ||
        rowStart.back() != sources.size() || weights.size() != sources.size())
        return false;
    for (uint32_t i = 0; i < count; ++i)
        if (rowStart[i] > rowStart[i + 1])
            return false;
    for (uint32_t source : sources)
        if (source >= count)
            return false;
    // Negative sides are refused before the casts, which would turn them into huge sizes.
    if (outputWidth < 0 || outputHeight < 0 || texelPatches.size() != size_t(outputWidth) * size_t(outputHeight))
        return false;
    for (int32_t patch : texelPatches)
        if (patch < -1 || patch >= int32_t(count))
            return false;
    return (skyVisibility.empty() || skyVisibility.size() == count) && occluders.size() % 3 == 0;
}

RadiositySystem::RadiositySystem(const Hash128& guid, const RadiosityData& data)
    : m_Guid(guid), m_Data(data), m_Albedo(data.PatchCount()), m_Emission(data.PatchCount()),
      m_DirectLight(data.PatchCount()), m_Radiosity(data.PatchCount()), m_Irradiance(data.PatchCount())
{
}

// Runs one bounce per call, so light reaches further patches over successive updates. The two
// loops must stay separate: the first reads the irradiance that the second overwrites, and merging
// them would make the result depend on patch order. With no emission, albedo 0.5, direct light 1
// and indirect light 0.2, a patch sends out 0.5 * 1.2 = 0.6.
void RadiositySystem::Update(float bounceScale)
{
    const uint32_t count = PatchCount();
    // What each patch sends out now: its emission, and its albedo times today's direct light and the last
    // update's indirect light, so a light's change shows at the next update.
    for (uint32_t i = 0; i < count; ++i)
    {
        const Rgb& albedo = m_Albedo[i];
        const Rgb& direct = m_DirectLight[i];
        const Rgb& indirect = m_Irradiance[i];
        m_Radiosity[i] = {m_Emission[i].r + albedo.r * (direct.r + indirect.r),
                          m_Emission[i].g + albedo.g * (direct.g + indirect.g),
                          m_Emission[i].b + albedo.b * (direct.b + indirect.b)};
    }
    const uint32_t* rows = m_Data.rowStart.data();
    const uint32_t* sources = m_Data.sources.data();
    const float* weights = m_Data.weights.data();
    const Rgb* radiosity = m_Radiosity.data();
    Rgb* irradiance = m_Irradiance.data();
    for (uint32_t i = 0; i < count; ++i)
    {
        float r = 0.0f, g = 0.0f, b = 0.0f;
        for (uint32_t k = rows[i]; k < rows[i + 1]; ++k)
        {
            const Rgb& from = radiosity[sources[k]];
            r += weights[k] * from.r;
            g += weights[k] * from.g;
            b += weights[k] * from.b;
        }
        // The scale is stored with the irradiance, so it also affects what the next update sends
        // out and compounds over bounces. A patch with an empty row gets zero.
        irradiance[i] = {r * bounceScale, g * bounceScale, b * bounceScale};
    }
}

// The buffer must hold four floats for each output texel. The values are the gathered light alone,
// without the patch's own direct light or any output scale.
void RadiositySystem::WriteIrradiance(float* rgba) const
{
    for (size_t texel = 0; texel < m_Data.texelPatches.size(); ++texel)
    {
        const int32_t patch = m_Data.texelPatches[texel];
        const Rgb light = patch >= 0 ? m_Irradiance[size_t(patch)] : Rgb();
        rgba[texel * 4 + 0] = light.r;
        rgba[texel * 4 + 1] = light.g;
        rgba[texel * 4 + 2] = light.b;
        rgba[texel * 4 + 3] = 1.0f;
    }
}
}  // namespace gisolver

namespace gisolver
{
namespace
{
// Takes the pointer by reference and nulls it, so a second call on the same member does nothing.
void ReleaseTexture(IGpuTexture*& texture)
{
    if (texture != nullptr)
        texture->Release();
    texture = nullptr;
}

// A null texture is refused silently, since it means no output is wanted; only a texture without
// an updater or with another format is reported.
bool UsableTexture(IGpuTexture* texture, int format)
{
    if (texture == nullptr)
        return false;
    if (texture->GetUpdater() != nullptr && texture->GetUpdater()->HasTextureFormat(format))
        return true;
    GeoLogMessage(kGeoLogError, "SetGpuTexture: incompatible texture format");
    return false;
}

}  // namespace

void EncodeRGBM(float r, float g, float b, bool gammaSpace, uint8_t texel[4])
{
    constexpr float kGamma = 2.2f;
    const auto encoded = [&](float value) {
        value = std::max(value, 0.0f);
        return gammaSpace ? std::pow(value, 1.0f / kGamma) : value;
    };
    const float value[3] = {encoded(r), encoded(g), encoded(b)};
    // The smallest stored multiplier whose decoded form covers the largest channel.
    const float largest = std::max({value[0], value[1], value[2], 1e-6f}) / kRGBMRange;
    const float stored = std::min(gammaSpace ? std::pow(largest, kGamma) : largest, 1.0f);
    // Rounding up keeps the largest channel's ratio at or below 1 while it is within range;
    // rounding down would clip it. The minimum of 1 keeps the division below from dividing by zero
    // for black.
    const uint8_t alpha = uint8_t(std::clamp(std::ceil(stored * 255.0f), 1.0f, 255.0f));
    const float decodedMultiplier = gammaSpace ? std::pow(float(alpha) / 255.0f, 1.0f / kGamma) : float(alpha) / 255.0f;
    const float scale = 1.0f / (decodedMultiplier * kRGBMRange);
    for (int c = 0; c < 3; ++c)
        texel[c] = uint8_t(std::clamp(value[c] * scale, 0.0f, 1.0f) * 255.0f + 0.5f);
    texel[3] = alpha;
}

// The largest channel picks the exponent all three share. For (1, 0.5, 0) the exponent is 16 and
// the denominator 1/256, giving mantissas 256, 128 and 0. Negative input becomes 0 and large input
// stops at 65408, the biggest value the format holds.
uint32_t PackRGB9E5(float r, float g, float b)
{
    constexpr int kMantissaBits = 9, kBias = 15, kMaxExponent = 31;
    constexpr float kMax = float((1 << kMantissaBits) - 1) / float(1 << kMantissaBits) * float(1 << (kMaxExponent - kBias));
    r = std::clamp(r, 0.0f, kMax);
    g = std::clamp(g, 0.0f, kMax);
    b = std::clamp(b, 0.0f, kMax);
    const float largest = std::max({r, g, b});
    // The tiny floor avoids the logarithm of zero, and the lower bound brings black and very dark
    // colours to exponent 0.
    int exponent = std::max(-kBias - 1, int(std::floor(std::log2(std::max(largest, 1e-30f))))) + 1 + kBias;
    float denominator = std::ldexp(1.0f, exponent - kBias - kMantissaBits);
    // Rounding can carry the largest mantissa to 512, which needs a tenth bit and would be masked
    // to 0. For 0.9999 the denominator 1/512 gives 512, so it doubles to 1/256 and the mantissa
    // becomes 256.
    if (int(std::floor(largest / denominator + 0.5f)) == (1 << kMantissaBits))
    {
        denominator *= 2.0f;
        ++exponent;
    }
    const auto mantissa = [&](float value) { return uint32_t(std::floor(value / denominator + 0.5f)) & 0x1FF; };
    return mantissa(r) | mantissa(g) << 9 | mantissa(b) << 18 | uint32_t(std::clamp(exponent, 0, kMaxExponent)) << 27;
}

RadiositySystem::~RadiositySystem()
{
    ReleaseTexture(m_IrradianceTexture);
    ReleaseTexture(m_DirectionalityTexture);
}

// Takes over both textures whether or not they are accepted: a rejected one is released here, an
// accepted one when it is replaced or the system is destroyed. Clearing the written copy makes the
// next comparison report a difference for a system with patches, so new textures get filled.
void RadiositySystem::SetOutputTextures(IGpuTexture* irradiance, IGpuTexture* directionality, int irradianceFormat)
{
    ReleaseTexture(m_IrradianceTexture);
    ReleaseTexture(m_DirectionalityTexture);
    m_WrittenOutput.clear();
    m_IrradianceFormat = irradianceFormat;
    if (UsableTexture(irradiance, irradianceFormat))
        m_IrradianceTexture = irradiance;
    else if (irradiance != nullptr)
        irradiance->Release();
    if (UsableTexture(directionality, kTextureFormatRGBA8))
        m_DirectionalityTexture = directionality;
    else if (directionality != nullptr)
        directionality->Release();
}

// The threshold counts steps of 1/255 in scaled light, so 2 allows a change of about 0.0078 per
// channel. Since the written copy includes its output scale, a changed scale alone can also
// trigger a write.
bool RadiositySystem::OutputDiffersFromWritten(float outputScale, float threshold) const
{
    if (m_WrittenOutput.size() != m_Irradiance.size())
        return true;
    const float limit = threshold / 255.0f;
    for (size_t i = 0; i < m_Irradiance.size(); ++i)
    {
        const Rgb& now = m_Irradiance[i];
        const Rgb& written = m_WrittenOutput[i];
        if (std::fabs(now.r * outputScale - written.r) > limit || std::fabs(now.g * outputScale - written.g) > limit ||
            std::fabs(now.b * outputScale - written.b) > limit)
            return true;
    }
    // A threshold of 0 writes every pass.
    return threshold <= 0.0f;
}

// Needs texels from at least one of the two textures and fills whichever has them. When neither
// has any it returns before touching the written copy, so a pending change is still seen next
// time.
bool RadiositySystem::WriteOutputTextures(float outputScale)
{
    IGpuTextureUpdater* irradiance = m_IrradianceTexture != nullptr ? m_IrradianceTexture->GetUpdater() : nullptr;
    IGpuTextureUpdater* directionality =
        m_DirectionalityTexture != nullptr ? m_DirectionalityTexture->GetUpdater() : nullptr;
    if ((irradiance == nullptr || irradiance->GetTexels() == nullptr) &&
        (directionality == nullptr || directionality->GetTexels() == nullptr))
        return false;
    for (int y = 0; y < m_Data.outputHeight; ++y)
        for (int x = 0; x < m_Data.outputWidth; ++x)
        {
            const int32_t patch = m_Data.texelPatches[size_t(y) * size_t(m_Data.outputWidth) + size_t(x)];
            const Rgb gathered = patch >= 0 ? m_Irradiance[size_t(patch)] : Rgb();
            const Rgb light{gathered.r * outputScale, gathered.g * outputScale, gathered.b * outputScale};
            if (irradiance != nullptr && irradiance->GetTexels() != nullptr)
            {
                // Rows are stepped by the updater's pitch in bytes, which may exceed four bytes
                // times the width.
                uint8_t* row = static_cast<uint8_t*>(irradiance->GetTexels()) + size_t(y) * size_t(irradiance->GetRowPitch());
                if (m_IrradianceFormat == kTextureFormatRGB9E5)
                {
                    const uint32_t packed = PackRGB9E5(light.r, light.g, light.b);
                    std::memcpy(row + size_t(x) * 4, &packed, 4);
                }
                else
                {
                    EncodeRGBM(light.r, light.g, light.b, irradiance->IsGammaColorSpace(), row + size_t(x) * 4);
                }
            }
            if (directionality != nullptr && directionality->GetTexels() != nullptr)
            {
                // The light's main direction: the sources' light-weighted directions, or the normal.
                Vector3f direction(0, 0, 0);
                if (patch >= 0)
                {
                    const Vector3f at = m_Data.positions[size_t(patch)];
                    for (uint32_t k = m_Data.rowStart[size_t(patch)]; k < m_Data.rowStart[size_t(patch) + 1]; ++k)
                    {
                        const Rgb& from = m_Radiosity[m_Data.sources[k]];
                        const Vector3f toSource = m_Data.positions[m_Data.sources[k]] - at;
                        const float distance = Magnitude(toSource);
                        // Dividing by the distance makes each direction unit length, so only
                        // weight and brightness decide its share; a source at the patch's own
                        // position has no direction and is skipped.
                        if (distance > 1e-6f)
                            direction = direction + toSource * (m_Data.weights[k] * (from.r + from.g + from.b) / distance);
                    }
                    const float length = Magnitude(direction);
                    // The sum vanishes when no light arrives or opposite directions cancel, and
                    // normalising it would then divide by almost zero.
                    direction = length > 1e-6f ? direction / length : m_Data.normals[size_t(patch)];
                }
                uint8_t* texel = static_cast<uint8_t*>(directionality->GetTexels()) +
                                 size_t(y) * size_t(directionality->GetRowPitch()) + size_t(x) * 4;
                // Maps -1 to 1 onto bytes: -1 becomes 0, 0 becomes 128 and 1 becomes 255. A texel
                // without a patch keeps the zero direction and stores 128 in all three channels.
                texel[0] = uint8_t(std::clamp(direction.x * 0.5f + 0.5f, 0.0f, 1.0f) * 255.0f + 0.5f);
                texel[1] = uint8_t(std::clamp(direction.y * 0.5f + 0.5f, 0.0f, 1.0f) * 255.0f + 0.5f);
                texel[2] = uint8_t(std::clamp(direction.z * 0.5f + 0.5f, 0.0f, 1.0f) * 255.0f + 0.5f);
                texel[3] = 255;
            }
        }
    // Recorded per patch and already scaled, in the form the difference test compares against.
    m_WrittenOutput.resize(m_Irradiance.size());
    for (size_t i = 0; i < m_Irradiance.size(); ++i)
        m_WrittenOutput[i] = {m_Irradiance[i].r * outputScale, m_Irradiance[i].g * outputScale,
                              m_Irradiance[i].b * outputScale};
    return true;
}
}  // namespace gisolver
