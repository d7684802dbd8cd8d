#include "Runtime/GI/ForwardLighting.h"

#include <cmath>
#include <cstring>

#include "Runtime/Camera/PerObjectShaderParameters.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GI/Enlighten/LightCulling.h"
#include "Runtime/GI/Enlighten/LightShaderConstants.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"

namespace
{
constexpr float kFactorTolerance = 1e-6f;

bool Near(float a, float b)
{
    return std::fabs(a - b) <= kFactorTolerance;
}
} // namespace

LightingEnvironment CaptureLightingEnvironment()
{
    LightingEnvironment environment;
    environment.ambientProbe.Clear();
    return environment;
}

void AppendForwardLightBlock(dynamic_array<uint8_t>& buffer, const LightingEnvironment& environment,
                             uint32_t objectFlags)
{
    ForwardLightBlock block{};
    block.lightingMode = int32_t((objectFlags & kForwardObjectLightingModeMask) >> kForwardObjectLightingModeShift);
    if (block.lightingMode == 0 || block.lightingMode == 1)
        std::memcpy(block.sh, environment.ambientProbe.coefficients, sizeof(block.sh));
    block.mainLightFactor = 1.0f;
    block.lastPixelLightFade = 1.0f;
    block.lastVertexLightFade = 1.0f;
    // Until the per-object light lists are built: the main light lights the
    // base pass and every other light in view is a pixel light of every object.
    const ActiveLights* lights = environment.activeLights;
    const bool lit = lights != nullptr && (objectFlags & kForwardObjectVertexLit) == 0;
    if (lit && lights->hasMainLight)
        block.mainLight = &lights->lights[0];
    const int first = lit && lights->hasMainLight ? 1 : 0;
    const int inView = lit ? lights->directionalCount + lights->spotCount + lights->pointCount : 0;
    const bool additive = (objectFlags & (kForwardObjectNoForwardAdd | kForwardObjectOnlyDirectional)) == 0;
    block.pixelLightCount = additive ? inView - first : 0;
    const size_t at = buffer.size();
    buffer.resize_uninitialized(at + block.GetByteSize());
    std::memcpy(buffer.data() + at, &block, sizeof(block));
    auto* stored = reinterpret_cast<ForwardLightBlock*>(buffer.data() + at);
    auto** pointers = const_cast<const ActiveLight**>(stored->GetLights());
    auto* factors = const_cast<float*>(stored->GetLightFactors());
    for (int i = 0; i < block.pixelLightCount; ++i)
    {
        pointers[i] = &lights->lights[size_t(first + i)];
        factors[i] = lights->lights[size_t(first + i)].fade;
    }
}

bool ForwardLightBlocksEqual(const ForwardLightBlock& a, const ForwardLightBlock& b)
{
    if (a.mainLight != b.mainLight || a.pixelLightCount != b.pixelLightCount ||
        a.vertexLightCount != b.vertexLightCount || !Near(a.mainLightFactor, b.mainLightFactor) ||
        !Near(a.lastPixelLightFade, b.lastPixelLightFade) || !Near(a.lastVertexLightFade, b.lastVertexLightFade))
        return false;
    const int count = a.GetLightCount();
    for (int i = 0; i < count; ++i)
    {
        if (a.GetLights()[i] != b.GetLights()[i] || !Near(a.GetLightFactors()[i], b.GetLightFactors()[i]))
            return false;
    }
    return true;
}

namespace
{
LightTextureReference TextureReferenceOf(const Texture2D* texture)
{
    return texture != nullptr ? LightTextureReference{texture->GetTextureID(), kTexDim2D} : LightTextureReference{};
}

// The cookie and the defaults of a light's light texture: the spot lights'
// default cookie is white while the render settings keep none; point lights
// fall back to the attenuation texture.
void SetupLightOfPass(const ActiveLight& light, float fade, bool additive, GfxDevice& device, PassApplyContext& context)
{
    const LightTextureReference cookie{light.cookieData.textureID, light.cookieData.dimension};
    const LightTextureReference spotCookie = TextureReferenceOf(GetWhiteTexture());
    const LightTextureReference attenuation = TextureReferenceOf(GetAttenuationTexture());
    if (additive)
    {
        SetupForwardAddLight(*light.lightData, device, context, light.hasCookie ? &cookie : nullptr, spotCookie,
                             attenuation, fade);
        return;
    }
    BuiltinParamValues& builtins = device.GetBuiltinParamValues();
    const Vector3f forward = light.lightData->GetForward();
    SetBuiltinVectorByName(builtins, "_WorldSpaceLightPos0", Vector4f(-forward.x, -forward.y, -forward.z, 0.0f));
    Matrix4x4f worldToLight;
    if (CalculateWorldToLightMatrix(*light.lightData, worldToLight))
        SetBuiltinMatrixByName(builtins, "fenra_WorldToLight", worldToLight);
    SetLightKeywords(*light.lightData, context.keywords);
    SetLightColorAndCookie(*light.lightData, device, context, light.hasCookie ? &cookie : nullptr, spotCookie,
                           attenuation, fade);
}
}

void SetupForwardBaseLights(const ForwardLightBlock& block, GfxDevice& device, PassApplyContext& context)
{
    static const int vertexLightKeyword = ShaderKeywordRegistry::Register("VERTEXLIGHT_ON");
    BuiltinParamValues& builtins = device.GetBuiltinParamValues();
    // No block carries vertex lights until the per-object light lists are built.
    AssertMsg(block.vertexLightCount == 0, "forward light block with vertex lights");
    context.keywords.Disable(vertexLightKeyword);
    if (block.mainLight != nullptr)
    {
        SetupLightOfPass(*block.mainLight, block.mainLightFactor, false, device, context);
        return;
    }
    const Vector4f zero(0, 0, 0, 0);
    SetBuiltinVectorByName(builtins, "_WorldSpaceLightPos0", zero);
    SetBuiltinVectorByName(builtins, "_LightColor0", zero);
}

void SetupForwardAddLightOfBlock(const ForwardLightBlock& block, int lightIndex, GfxDevice& device,
                                 PassApplyContext& context)
{
    if (lightIndex < 0 || lightIndex >= block.pixelLightCount)
        return;
    float fade = block.GetLightFactors()[lightIndex];
    if (lightIndex == block.pixelLightCount - 1)
        fade *= block.lastPixelLightFade;
    SetupLightOfPass(*block.GetLights()[lightIndex], fade, true, device, context);
}

namespace
{
float ActiveFogDensity()
{
    const RenderSettings* renderSettings = GetRenderSettings();
    return renderSettings != nullptr ? renderSettings->GetActiveFogDensity() : 0.0f;
}
}  // namespace

void InstallLightingCalls()
{
    LightingCalls& lighting = GetLightingCalls();
    lighting.captureLightingEnvironment = &CaptureLightingEnvironment;
    lighting.appendForwardLightBlock = &AppendForwardLightBlock;
    lighting.forwardLightBlocksEqual = &ForwardLightBlocksEqual;
    lighting.setupForwardBaseLights = &SetupForwardBaseLights;
    lighting.setupForwardAddLight = &SetupForwardAddLightOfBlock;
    lighting.activeFogDensity = &ActiveFogDensity;
}

void RemoveLightingCalls()
{
    GetLightingCalls() = LightingCalls();
}
