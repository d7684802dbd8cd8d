#pragma once

// One solver system: a surface cut into patches (clusters of texels), each
// with its position, normal, albedo, emission and direct light, and the form
// factors through which it gathers the light of the others. An update is one
// gather step: each patch sends out its emission and its albedo times its
// direct light and the last step's indirect light, and each patch's new
// indirect light is the form-factor-weighted light of its sources; light
// travels one more bounce per update, and a change of the direct light shows
// at the next update. The output is
// each patch's indirect irradiance, written into an irradiance texture
// through the system's texel-to-patch map.

#include <cstdint>
#include <vector>

#include "Platform/GISolver/GpuTexture.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/Hash128.h"

namespace gisolver
{
struct Rgb
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

// The precomputed data of a system: its patches and form factors (rows of
// sources per patch), and which patch each output texel shows (-1: none).
struct RadiosityData
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    // Patch i gathers from sources[rowStart[i] .. rowStart[i + 1]) with the weights beside them.
    std::vector<uint32_t> rowStart;
    std::vector<uint32_t> sources;
    std::vector<float> weights;
    int outputWidth = 0;
    int outputHeight = 0;
    std::vector<int32_t> texelPatches;
    // How much of the sky each patch sees (0 to 1); empty: none.
    std::vector<float> skyVisibility;
    // The system's surfaces as triangles (three corners each): they block the lights' direct light on its
    // way to any system's patches. Empty: they block nothing.
    std::vector<Vector3f> occluders;

    uint32_t PatchCount() const { return uint32_t(positions.size()); }
    // Rows, sources and texels name existing patches; false with the first fault.
    bool IsConsistent() const;
};

class RadiositySystem
{
public:
    RadiositySystem(const Hash128& guid, const RadiosityData& data);
    // Releases the output textures.
    virtual ~RadiositySystem();
    RadiositySystem(const RadiositySystem&) = delete;
    RadiositySystem& operator=(const RadiositySystem&) = delete;

    const Hash128& GetGuid() const { return m_Guid; }
    const RadiosityData& GetData() const { return m_Data; }
    uint32_t PatchCount() const { return m_Data.PatchCount(); }

    void SetAlbedo(const std::vector<Rgb>& albedo) { m_Albedo = albedo; m_Albedo.resize(PatchCount()); }
    void SetEmission(const std::vector<Rgb>& emission) { m_Emission = emission; m_Emission.resize(PatchCount()); }
    // The direct light arriving at each patch (the update manager's lights fill it).
    std::vector<Rgb>& DirectLight() { return m_DirectLight; }
    const std::vector<Rgb>& DirectLight() const { return m_DirectLight; }

    // One gather step with the bounce scale.
    void Update(float bounceScale);
    // Incident indirect light per patch after the last update.
    const std::vector<Rgb>& GetIrradiance() const { return m_Irradiance; }
    // The light each patch sent out in the last update.
    const std::vector<Rgb>& GetRadiosity() const { return m_Radiosity; }
    // RGBA floats, outputWidth x outputHeight; texels of no patch are black.
    void WriteIrradiance(float* rgba) const;

    // The textures the output goes to after each update (owned, released with the system or when
    // replaced); a texture whose updater has another format than asked is reported and not used.
    // Irradiance in irradianceFormat, directionality in kTextureFormatRGBA8.
    void SetOutputTextures(IGpuTexture* irradiance, IGpuTexture* directionality, int irradianceFormat);
    // Writes the last update's output, the irradiance times outputScale, into the textures; false when
    // there are none.
    bool WriteOutputTextures(float outputScale = 1.0f);
    // Some patch's output (times outputScale) differs by more than threshold / 255 in a channel from what
    // the textures were last given, or they were never written.
    bool OutputDiffersFromWritten(float outputScale, float threshold) const;
    // After the output was written (solver side).
    virtual void OnOutputWritten() {}

private:
    Hash128 m_Guid;
    RadiosityData m_Data;
    std::vector<Rgb> m_Albedo;
    std::vector<Rgb> m_Emission;
    std::vector<Rgb> m_DirectLight;
    // The light each patch sends out: emission plus its albedo times what reaches it.
    std::vector<Rgb> m_Radiosity;
    std::vector<Rgb> m_Irradiance;
    // The scaled irradiance the textures last got; empty until then.
    std::vector<Rgb> m_WrittenOutput;
    IGpuTexture* m_IrradianceTexture = nullptr;
    IGpuTexture* m_DirectionalityTexture = nullptr;
    int m_IrradianceFormat = kTextureFormatRGBA8;
};
}  // namespace gisolver
