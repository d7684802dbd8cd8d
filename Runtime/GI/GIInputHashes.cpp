#include "Runtime/GI/GIInputHashes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GI/Enlighten/Light.h"
#include "Runtime/GI/Enlighten/LightManager.h"
#include "Runtime/GI/Enlighten/SharedLightData.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Utilities/SpookyHash.h"

namespace
{
int32_t Quantise(float value)
{
    return int32_t(value * 1000.0f + 0.5f);
}

// Hashes each piece with the running words as its seed.
struct ChainedHash
{
    uint64_t first = 0;
    uint64_t second = 0;

    template<typename T>
    void Add(const T& value)
    {
        SpookyHash::Hash128(&value, sizeof(T), &first, &second);
    }
    Hash128 Result() const { return Hash128(first, second); }
};
}  // namespace

int EffectiveLightBakeType(const Light& light)
{
    const SharedLightData& data = light.GetLightData();
    if (data.m_Type == kLightArea)
        return kLightmapBaked;
    return data.m_BakingOutput.isBaked ? data.m_BakingOutput.lightmapBakeMode.lightmapBakeType : int(kLightmapRealtime);
}

void CollectGILights(std::vector<const Light*>& lights)
{
    const LightManager* manager = GetLightManager();
    if (manager == nullptr)
        return;
    for (const Light* light = manager->First(); light != nullptr; light = manager->Next(*light))
    {
        const GameObject* owner = light->GetGameObjectPtr();
        if (!light->GetEnabled() || owner == nullptr || !owner->IsActiveInHierarchy() ||
            !(light->GetLightData().m_Intensity > 0.0f) || EffectiveLightBakeType(*light) != kLightmapRealtime)
            continue;
        lights.push_back(light);
    }
}

Hash128 ComputeGILightHash(const Light& light)
{
    const SharedLightData& data = light.GetLightData();
    Matrix4x4f world = data.lightToWorld;
    if (data.m_Type == kLightDirectional)
    {
        world.m_Data[12] = world.m_Data[13] = world.m_Data[14] = 0.0f;
        world.m_Data[15] = 1.0f;
    }
    int32_t quantised[16];
    for (int i = 0; i < 16; ++i)
        quantised[i] = Quantise(world.m_Data[i]);
    uint64_t matrixFirst = 0, matrixSecond = 0;
    SpookyHash::Hash128(quantised, sizeof(quantised), &matrixFirst, &matrixSecond);
    const GraphicsSettings& settings = GetGraphicsSettings();
    ChainedHash hash;
    hash.Add(data.m_Type);
    hash.Add(Hash128(matrixFirst, matrixSecond));
    hash.Add(data.GetRange());
    hash.Add(data.m_SpotAngle);
    hash.Add(data.m_Color);
    hash.Add(data.m_Intensity);
    hash.Add(data.m_BounceIntensity);
    hash.Add(data.m_Shadows.m_Type);
    hash.Add(data.m_ColorTemperature);
    hash.Add(uint8_t(settings.GetLightsUseLinearIntensity() ? 1 : 0));
    hash.Add(uint8_t(settings.GetLightsUseColorTemperature() ? 1 : 0));
    hash.Add(int32_t(0));
    hash.Add(int32_t(0));
    hash.Add(int64_t(0));
    return hash.Result();
}

namespace
{
ColorRGBAf LinearColour(const ColorRGBAf& colour)
{
    return ColorRGBAf(GammaToLinearSpace(colour.r), GammaToLinearSpace(colour.g), GammaToLinearSpace(colour.b), colour.a);
}

void FillFace(float* face, int resolution, const ColorRGBAf& colour)
{
    for (int texel = 0; texel < resolution * resolution; ++texel)
    {
        face[texel * 4 + 0] = colour.r;
        face[texel * 4 + 1] = colour.g;
        face[texel * 4 + 2] = colour.b;
        face[texel * 4 + 3] = colour.a;
    }
}

// A colour as a face written in gamma space gets it: clamped, stored in bytes, made linear, alpha 1.
ColorRGBAf FaceColourFromBytes(const ColorRGBAf& colour)
{
    const auto channel = [](float value) {
        const float stored = std::round(std::clamp(value, 0.0f, 1.0f) * 255.0f) / 255.0f;
        return GammaToLinearSpace(stored);
    };
    return ColorRGBAf(channel(colour.r), channel(colour.g), channel(colour.b), 1.0f);
}
}  // namespace

bool RenderGIEnvironment(int resolution, float* output)
{
    const RenderSettings* settings = GetRenderSettings();
    if (output == nullptr || resolution < 1 || settings == nullptr)
        return false;
    const size_t faceFloats = size_t(resolution) * size_t(resolution) * 4;
    if (settings->GetAmbientMode() == kAmbientThreeColor)
    {
        // +X, -X, +Y, -Y, +Z, -Z: the sky above, the ground below, the equator around.
        const ColorRGBAf sky = FaceColourFromBytes(settings->GetAmbientSkyColor());
        const ColorRGBAf equator = FaceColourFromBytes(settings->GetAmbientEquatorColor());
        const ColorRGBAf ground = FaceColourFromBytes(settings->GetAmbientGroundColor());
        const ColorRGBAf faces[6] = {equator, equator, sky, ground, equator, equator};
        for (int face = 0; face < 6; ++face)
            FillFace(output + size_t(face) * faceFloats, resolution, faces[face]);
        return true;
    }
    // Flat ambient, and a skybox without its material: the sky colour everywhere.
    const ColorRGBAf sky = LinearColour(settings->GetAmbientSkyColor());
    for (int face = 0; face < 6; ++face)
        FillFace(output + size_t(face) * faceFloats, resolution, sky);
    return settings->GetAmbientMode() != kAmbientSkybox || settings->GetSkyboxMaterial() == nullptr;
}

Hash128 ComputeGIEnvironmentHash()
{
    ChainedHash hash;
    const RenderSettings* settings = GetRenderSettings();
    if (settings == nullptr)
        return Hash128();
    const int32_t mode = settings->GetAmbientMode();
    if (mode == kAmbientSkybox && settings->GetSkyboxMaterial() != nullptr)
    {
        // The skybox's own colours enter through its material's instance id until materials have GI hashes.
        const int32_t material = settings->GetSkyboxMaterial()->GetInstanceID();
        hash.Add(material);
        const uint8_t zeros[16] = {};
        hash.Add(zeros);
        Vector3f sun(0, 0, -1);
        if (const Light* light = settings->GetSun(); light != nullptr && light->GetGameObjectPtr() != nullptr)
            sun = light->GetLightData().GetForward();
        const int32_t quantised[3] = {Quantise(sun.x), Quantise(sun.y), Quantise(sun.z)};
        ChainedHash sunHash;
        sunHash.Add(quantised);
        hash.Add(sunHash.Result());
        hash.Add(settings->GetAmbientIntensity());
    }
    else if (mode == kAmbientThreeColor)
    {
        hash.Add(LinearColour(settings->GetAmbientSkyColor()));
        hash.Add(LinearColour(settings->GetAmbientEquatorColor()));
        hash.Add(LinearColour(settings->GetAmbientGroundColor()));
    }
    else
    {
        const ColorRGBAf& sky = settings->GetAmbientSkyColor();
        if (sky.r != 0.0f || sky.g != 0.0f || sky.b != 0.0f)
            hash.Add(LinearColour(sky));
    }
    hash.Add(mode);
    const int32_t version = 201512230;
    hash.Add(version);
    return hash.Result();
}
