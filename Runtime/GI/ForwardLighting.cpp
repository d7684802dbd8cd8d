#include "Runtime/GI/ForwardLighting.h"

#include <cmath>
#include <cstring>

#include "Runtime/Camera/PerObjectShaderParameters.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"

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
    const size_t at = buffer.size();
    buffer.resize_uninitialized(at + block.GetByteSize());
    std::memcpy(buffer.data() + at, &block, sizeof(block));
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

void SetupForwardBaseLights(const ForwardLightBlock& block, GfxDevice& device, PassApplyContext& context)
{
    static const int vertexLightKeyword = ShaderKeywordRegistry::Register("VERTEXLIGHT_ON");
    BuiltinParamValues& builtins = device.GetBuiltinParamValues();
    // Until light records exist no block carries a vertex or main light: every value is cleared.
    AssertMsg(block.mainLight == nullptr && block.vertexLightCount == 0, "forward light block with lights");
    const Vector4f zero(0, 0, 0, 0);
    for (const char* name : {"fenra_4LightPosX0", "fenra_4LightPosY0", "fenra_4LightPosZ0"})
        SetBuiltinVectorByName(builtins, name, zero);
    SetBuiltinVectorByName(builtins, "fenra_4LightAtten0", Vector4f(1, 1, 1, 1));
    for (const char* name : {"fenra_LightColor0", "fenra_LightColor1", "fenra_LightColor2", "fenra_LightColor3"})
        SetBuiltinVectorByName(builtins, name, zero);
    context.keywords.Disable(vertexLightKeyword);
    SetBuiltinVectorByName(builtins, "_WorldSpaceLightPos0", zero);
    SetBuiltinVectorByName(builtins, "_LightColor0", zero);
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
    lighting.activeFogDensity = &ActiveFogDensity;
}

void RemoveLightingCalls()
{
    GetLightingCalls() = LightingCalls();
}
