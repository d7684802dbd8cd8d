/*
 * Sets the keywords, textures and constants for an object's lightmaps and shadow masks, and
 * decides whether quality settings allow a pass. GetLightmapBakeTypeAndMode reduces a light's
 * baking output to a type and a mode, and the shadow functions branch on that pair. Writes to the
 * device's built-in values are skipped while no device exists, but the keywords are still set, so
 * the chosen shader variant does not depend on it.
 */
#include "Runtime/GI/Enlighten/ObjectLightingState.h"

#include "Runtime/Camera/PerObjectShaderParameters.h"
#include "Runtime/GI/Enlighten/SharedLightData.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/ShaderKeywordSet.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Materials/TexturePropertyDimensionCheck.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/Shader.h"

namespace
{
constexpr int kLightmapOnKeyword = 11;
constexpr int kDirectionalLightmapKeyword = 12;
constexpr int kDynamicLightmapKeyword = 13;
constexpr int kShadowMixingKeyword = 14;
constexpr int kShadowMaskKeyword = 15;
constexpr uint16_t kFirstNoLightmapIndex = 0xFFFE;
constexpr int32_t kMixedShadowMask = 2;

void BindBuiltinTexture(const char* name, int32_t textureID)
{
    if (!IsGfxDeviceCreated())
        return;
    int index = 0;
    // A name that is not a built-in texture is ignored, and nothing is marked as changed.
    if (!FindBuiltinTexture(name, &index))
        return;
    BuiltinParamValues& builtins = GetGfxDevice().GetBuiltinParamValues();
    // Texture id 0 is passed with dimension 0 instead of 2D, so an empty slot does not claim a
    // dimension.
    TexturePropertyDimensionCheck(builtins.textures[index], textureID, textureID != 0 ? kTexDim2D : 0, 0, 0, name);
    builtins.changed = 1;
}

int32_t WhiteTextureID()
{
    const Texture2D* white = GetWhiteTexture();
    return white != nullptr ? white->GetTextureID() : 0;
}

void SetKeyword(ShaderKeywordSet& keywords, int keyword, bool on)
{
    if (on)
        keywords.Enable(keyword);
    else
        keywords.Disable(keyword);
}

bool IsMixedWithShadowMask(const SharedLightData& light)
{
    const auto [type, mode] = GetLightmapBakeTypeAndMode(light);
    return type == kLightmapMixed && mode == kMixedShadowMask;
}
}  // namespace

LightmapTextureIDs LightmapTables::Static(int index) const
{
    // An index outside the table, negative ones included, gives a default entry instead of reading
    // past the array.
    return index >= 0 && index < staticCount ? staticMaps[index] : LightmapTextureIDs();
}

LightmapTextureIDs LightmapTables::Dynamic(int index) const
{
    return index >= 0 && index < dynamicCount ? dynamicMaps[index] : LightmapTextureIDs();
}

std::pair<int32_t, int32_t> GetLightmapBakeTypeAndMode(const SharedLightData& light)
{
    const LightBakingOutput& output = light.m_BakingOutput;
    const int32_t mode = output.lightmapBakeMode.mixedLightingMode;
    // Area lights count as baked whatever their baking output says; the mode is still passed
    // through.
    if (light.m_Type == kLightArea)
        return {kLightmapBaked, mode};
    // The stored bake type counts only once the light is marked as baked; until then the light is
    // realtime.
    return {output.isBaked ? output.lightmapBakeMode.lightmapBakeType : int32_t(kLightmapRealtime), mode};
}

void SetupLightmaps(const LightmapTables& lightmaps, uint16_t staticIndex, uint16_t dynamicIndex,
                    ShaderKeywordSet& keywords)
{
    // One valid index, static or dynamic, is enough for the directional keyword to follow the
    // lightmap mode; it is forced off only when both are missing.
    if (staticIndex >= kFirstNoLightmapIndex && dynamicIndex >= kFirstNoLightmapIndex)
        keywords.Disable(kDirectionalLightmapKeyword);
    else
        SetKeyword(keywords, kDirectionalLightmapKeyword, lightmaps.lightmapsMode == 1 && lightmaps.modeWord != 2);
    if (staticIndex >= kFirstNoLightmapIndex)
    {
        // Only the keyword changes here; the lightmap textures bound earlier stay in place.
        keywords.Disable(kLightmapOnKeyword);
    }
    else
    {
        keywords.Enable(kLightmapOnKeyword);
        const LightmapTextureIDs entry = lightmaps.Static(staticIndex);
        BindBuiltinTexture("fenra_Lightmap", entry.colorTexture);
        BindBuiltinTexture("fenra_LightmapInd", entry.directionalTexture);
    }
    if (dynamicIndex >= kFirstNoLightmapIndex)
    {
        keywords.Disable(kDynamicLightmapKeyword);
    }
    else
    {
        keywords.Enable(kDynamicLightmapKeyword);
        const LightmapTextureIDs entry = lightmaps.Dynamic(dynamicIndex);
        BindBuiltinTexture("fenra_DynamicLightmap", entry.colorTexture);
        // The dynamic directional texture is bound only for a nonzero lightmap mode, whereas the
        // static one above is bound regardless.
        if (lightmaps.lightmapsMode != 0)
            BindBuiltinTexture("fenra_DynamicDirectionality", entry.directionalTexture);
    }
}

void SetupLightmapDecodeValues(const Vector4f& staticDecode, const Vector4f& dynamicDecode, ShaderPropertySheet& sheet)
{
    static const int lightmapHDR = FastPropertyName::GetID("fenra_Lightmap_HDR");
    static const int dynamicLightmapHDR = FastPropertyName::GetID("fenra_DynamicLightmap_HDR");
    sheet.SetVector(lightmapHDR, staticDecode, 0);
    sheet.SetVector(dynamicLightmapHDR, dynamicDecode, 0);
}

void SetupLightShadowMaskState(bool blendWithLightmaps, const SharedLightData& light, ShaderKeywordSet& keywords)
{
    BuiltinParamValues* builtins = IsGfxDeviceCreated() ? &GetGfxDevice().GetBuiltinParamValues() : nullptr;
    const int channel = light.m_BakingOutput.occlusionMaskChannel;
    // Only channels 0 to 3 select a component: channel 2 gives (0, 0, 1, 0). The indexing relies
    // on the four floats lying next to each other.
    if (builtins != nullptr && channel >= 0 && channel < 4)
    {
        Vector4f selector(0, 0, 0, 0);
        (&selector.x)[channel] = 1.0f;
        SetBuiltinVectorByName(*builtins, "fenra_OcclusionMaskSelector", selector);
    }
    // For a mixed light with a shadow mask, the caller's blend choice decides the mixing keyword.
    // The return keeps the channel selector set above from being overwritten.
    if (IsMixedWithShadowMask(light))
    {
        keywords.Enable(kShadowMaskKeyword);
        SetKeyword(keywords, kShadowMixingKeyword, blendWithLightmaps);
        return;
    }
    // Without a shadow mask the selector goes back to the first channel, whatever channel the
    // light's baking output names.
    if (builtins != nullptr)
        SetBuiltinVectorByName(*builtins, "fenra_OcclusionMaskSelector", Vector4f(1, 0, 0, 0));
    keywords.Disable(kShadowMaskKeyword);
    const auto [type, mode] = GetLightmapBakeTypeAndMode(light);
    // Mixing is on for fully baked lights and for mixed lights of mode 1, so a realtime light
    // turns it off.
    SetKeyword(keywords, kShadowMixingKeyword, type == kLightmapBaked || (type == kLightmapMixed && mode == 1));
}

void SetupShadowMask(bool mixedWithShadowMask, const LightmapTables& lightmaps, uint16_t staticIndex,
                     ShaderKeywordSet& keywords)
{
    if (!mixedWithShadowMask)
    {
        keywords.Disable(kShadowMaskKeyword);
        // White holds 1 in each channel, so whichever channel the selector picks reads as 1.
        BindBuiltinTexture("fenra_ShadowMask", WhiteTextureID());
        return;
    }
    keywords.Enable(kShadowMaskKeyword);
    const int32_t mask = lightmaps.Static(staticIndex).shadowMaskTexture;
    // A lightmap entry with no mask texture falls back to white, though the keyword stays on.
    BindBuiltinTexture("fenra_ShadowMask", mask != 0 ? mask : WhiteTextureID());
}

void SetupMainLightShadowMask(bool blendWithLightmaps, const SharedLightData& light, const LightmapTables& lightmaps,
                              uint16_t staticIndex, ShaderKeywordSet& keywords)
{
    // The light's selector and mixing keyword are set first, then the object's mask texture. Both
    // calls derive the mask keyword from the same test, so the second does not undo the first.
    SetupLightShadowMaskState(blendWithLightmaps, light, keywords);
    SetupShadowMask(IsMixedWithShadowMask(light), lightmaps, staticIndex, keywords);
}

bool GetSoftVegetationEnabled()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Without quality settings, soft vegetation counts as off.
    return quality != nullptr && quality->GetCurrent().softVegetation;
}

// A pass that cannot be looked up, for want of a shader, an active subshader or a valid index, is
// allowed. Only a pass flagged for soft vegetation can be refused, and then only while that
// setting is off.
bool IsPassAllowedByQuality(int passIndex, const Material& material)
{
    const Shader* shader = material.GetShader();
    const GloamtexShader* runtime = shader != nullptr ? shader->GetGloamtexShader() : nullptr;
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : -1;
    if (runtime == nullptr || subShader < 0 || size_t(subShader) >= runtime->m_SubShaders.size())
        return true;
    const auto& passes = runtime->m_SubShaders[size_t(subShader)]->m_Passes;
    if (passIndex < 0 || size_t(passIndex) >= passes.size())
        return true;
    return (passes[size_t(passIndex)]->m_PassFlags & kPassFlagSoftVegetation) == 0 || GetSoftVegetationEnabled();
}
