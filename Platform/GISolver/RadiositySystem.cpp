#include "Platform/GISolver/RadiositySystem.h"

namespace gisolver
{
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
    if (outputWidth < 0 || outputHeight < 0 || texelPatches.size() != size_t(outputWidth) * size_t(outputHeight))
        return false;
    for (int32_t patch : texelPatches)
        if (patch < -1 || patch >= int32_t(count))
            return false;
    return true;
}

RadiositySystem::RadiositySystem(const Hash128& guid, const RadiosityData& data)
    : m_Guid(guid), m_Data(data), m_Albedo(data.PatchCount()), m_Emission(data.PatchCount()),
      m_DirectLight(data.PatchCount()), m_Radiosity(data.PatchCount()), m_Irradiance(data.PatchCount())
{
}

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
        irradiance[i] = {r * bounceScale, g * bounceScale, b * bounceScale};
    }
}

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
