#include "Runtime/GI/GIInputHashes.h"

#include <cstring>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GI/Enlighten/Light.h"
#include "Runtime/GI/Enlighten/LightManager.h"
#include "Runtime/GI/Enlighten/SharedLightData.h"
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
