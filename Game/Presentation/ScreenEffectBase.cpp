/*
 * Decides whether a camera effect can run on the device, gives it a material for its shader and
 * offers two drawing helpers, a texture border and a chain of blur passes. Start calls the virtual
 * CheckResources, where a derived effect can run the support check and request its materials. The
 * support check has to come first, because it sets isSupported back to true and would wipe out an
 * earlier failure. SimpleImageEffect shares only the material factory and keeps its material until
 * it is disabled.
 */
#include "Game/Presentation/ScreenEffectBase.h"

#include <string>

#include "Game/Presentation/ImageEffectTexts.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Singleton.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/SystemInfo.h"

namespace Game
{
namespace
{
using FenraEngine::HideFlags;
using FenraEngine::Material;
using FenraEngine::RenderTextureFormat;
using FenraEngine::Shader;
using FenraEngine::SystemInfo;

constexpr int32_t kQuads = 7;
constexpr float kBorderDepth = 0.1f;

std::string NameOf(FenraEngine::Object* object)
{
    orrery::String* name = object != nullptr ? object->get_name() : nullptr;
    return name != nullptr ? name->ToUtf8() : std::string();
}

std::string EffectLine(const char* text, FenraEngine::Object* effect)
{
    return std::string(text) + NameOf(effect);
}

std::string ShaderLine(const char* text, Shader* shader, FenraEngine::Object* effect)
{
    return std::string(text) + NameOf(shader) + image_effect_texts::kOnEffect + NameOf(effect);
}

Material* NewEffectMaterial(Shader* shader, HideFlags flags)
{
    auto* material = orrery::New<Material>();
    material->Construct(shader);
    material->set_hideFlags(flags);
    return Live(material);
}

// Wound clockwise on screen, the front face, so that materials culling back faces draw it too.
void Quad(float left, float bottom, float right, float top)
{
    using FenraEngine::GL;
    // Texture coordinates equal positions because DrawBorder loads a 0 to 1 orthographic view.
    // Each coordinate is set before its vertex, since GL attaches the current one to the vertex
    // that follows.
    GL::TexCoord2(left, bottom);
    GL::Vertex3(left, bottom, kBorderDepth);
    GL::TexCoord2(left, top);
    GL::Vertex3(left, top, kBorderDepth);
    GL::TexCoord2(right, top);
    GL::Vertex3(right, top, kBorderDepth);
    GL::TexCoord2(right, bottom);
    GL::Vertex3(right, bottom, kBorderDepth);
}
}

void ScreenEffectBase::Construct()
{
    SetContentDefaults();
}

void ScreenEffectBase::OnEnable()
{
    isSupported = true;
}

void ScreenEffectBase::Start()
{
    CheckResources();
}

Material* ScreenEffectBase::MaterialForShader(Shader* shader, Material* existing, bool switchOff)
{
    // A missing shader is logged for both callers, while an unsupported one is logged only when
    // switchOff is set, so CreateMaterial returns null for it without a message.
    if (!Live(shader))
    {
        FenraEngine::Debug::Log(Text(EffectLine(image_effect_texts::kMissingShader, this)));
        if (switchOff)
            set_enabled(false);
        return nullptr;
    }
    // Comparing the shaders makes a changed shader field yield a new material. The existing one is
    // not destroyed here, so it stays the caller's responsibility.
    if (shader->get_isSupported() && Live(existing) && FenraEngine::Object::op_Equality(existing->get_shader(), shader))
        return existing;
    if (!shader->get_isSupported())
    {
        if (switchOff)
        {
            NotSupported();
            FenraEngine::Debug::Log(Text(ShaderLine(image_effect_texts::kUnsupportedShader, shader, this)));
        }
        return nullptr;
    }
    return NewEffectMaterial(shader, HideFlags::DontSave);
}

Material* ScreenEffectBase::CreateMaterialForShader(Shader* shader, Material* existing)
{
    return MaterialForShader(shader, existing, true);
}

Material* ScreenEffectBase::CreateMaterial(Shader* shader, Material* existing)
{
    return MaterialForShader(shader, existing, false);
}

void ScreenEffectBase::NotSupported()
{
    set_enabled(false);
    isSupported = false;
}

bool ScreenEffectBase::CheckSupport()
{
    return CheckSupport(false);
}

bool ScreenEffectBase::CheckSupport(bool needDepth)
{
    // Starting from true lets a repeated check recover from a failed one. The HDR and compute
    // flags are refreshed before the early return, so they describe the device even when the
    // effect is refused.
    isSupported = true;
    supportHdrTextures = SystemInfo::SupportsRenderTextureFormat(static_cast<RenderTextureFormat>(kHalfFloatFormat));
    computeSupported = SystemInfo::get_graphicsShaderLevel() >= kComputeShaderLevel && SystemInfo::get_supportsComputeShaders();
    if (!SystemInfo::get_supportsImageEffects() ||
        (needDepth && !SystemInfo::SupportsRenderTextureFormat(static_cast<RenderTextureFormat>(kDepthFormat))))
    {
        NotSupported();
        return false;
    }
    if (needDepth)
    {
        // The depth bit is or-ed into the camera's mode, so bits that are already set survive.
        // Without a camera the step is skipped and the check still passes.
        if (FenraEngine::Camera* camera = Live(GetComponent<FenraEngine::Camera>()))
            camera->set_depthTextureMode(static_cast<FenraEngine::DepthTextureMode>(
                static_cast<int32_t>(camera->get_depthTextureMode()) | static_cast<int32_t>(FenraEngine::DepthTextureMode::Depth)));
    }
    return true;
}

bool ScreenEffectBase::CheckSupportHdr(bool needDepth, bool needHdr)
{
    if (!CheckSupport(needDepth))
        return false;
    if (needHdr && !supportHdrTextures)
    {
        NotSupported();
        return false;
    }
    return true;
}

bool ScreenEffectBase::CheckResources()
{
    FenraEngine::Debug::LogWarning(Text(EffectLine(image_effect_texts::kBaseCheckResources, this)));
    return isSupported;
}

void ScreenEffectBase::LogNotSupported()
{
    FenraEngine::Debug::LogWarning(Text(EffectLine(image_effect_texts::kSwitchedOff, this)));
}

bool ScreenEffectBase::CheckShader(Shader* shader)
{
    FenraEngine::Debug::Log(Text(ShaderLine(image_effect_texts::kCheckedShader, shader, this)));
    if (!Live(shader) || !shader->get_isSupported())
        NotSupported();
    return false;
}

void ScreenEffectBase::DrawBorder(FenraEngine::RenderTexture* destination, Material* material)
{
    using FenraEngine::GL;
    FenraEngine::RenderTexture::set_active(destination);
    GL::PushMatrix();
    GL::LoadOrtho();
    // The view is 1 unit wide and high, so a texel of a 200 by 100 texture measures 0.005 by 0.01
    // and the right strip runs from 0.995 to 1. The strips overlap in the corner texels.
    const float texelX = 1.0f / static_cast<float>(destination->get_width());
    const float texelY = 1.0f / static_cast<float>(destination->get_height());
    for (int32_t pass = 0; pass < material->get_passCount(); ++pass)
    {
        material->SetPass(pass);
        GL::Begin(kQuads);
        Quad(0.0f, 0.0f, texelX, 1.0f);
        Quad(1.0f - texelX, 0.0f, 1.0f, 1.0f);
        Quad(0.0f, 0.0f, 1.0f, texelY);
        Quad(0.0f, 1.0f - texelY, 1.0f, 1.0f);
        GL::End();
    }
    GL::PopMatrix();
}

bool ScreenEffectBase::CheckBlurResources(Shader* shader, Material*& material)
{
    // The result can be dropped because isSupported carries it. The material step may clear that
    // flag too, so the answer is read only after both.
    CheckSupport(false);
    material = CreateMaterialForShader(shader, material);
    if (!isSupported)
        LogNotSupported();
    return isSupported;
}

// Takes over the texture passed in: the first pass releases it, so it must come from GetTemporary
// and not be used afterwards. With zero iterations the same texture is returned. The caller
// releases the result.
FenraEngine::RenderTexture* ScreenEffectBase::RunBlurIterations(FenraEngine::RenderTexture* texture, Material* material,
                                                                int32_t iterations, float spread, int32_t firstPass,
                                                                bool bilinear)
{
    using FenraEngine::RenderTexture;
    orrery::String* offsets = Text(image_effect_texts::kOffsetsProperty);
    for (int32_t i = 0; i < iterations; ++i)
    {
        // With spread 0.5, two iterations and firstPass 2, the offsets are 0.5 and then 1.5, each
        // used by passes 2 and 3, which makes four blits.
        const float offset = spread + static_cast<float>(i);
        material->SetVector(offsets, FenraEngine::Vector4(offset, -offset, 0.0f, 0.0f));
        for (int32_t pass = firstPass; pass <= firstPass + 1; ++pass)
        {
            RenderTexture* next =
                RenderTexture::GetTemporary(texture->get_width(), texture->get_height(), 0, texture->get_format());
            if (bilinear)
                next->set_filterMode(FenraEngine::FilterMode::Bilinear);
            FenraEngine::Graphics::Blit(texture, next, material, pass);
            RenderTexture::ReleaseTemporary(texture);
            texture = next;
        }
    }
    return texture;
}

void SimpleImageEffect::Construct()
{
    SetContentDefaults();
    material = nullptr;
}

void SimpleImageEffect::Start()
{
    if (!SystemInfo::get_supportsImageEffects() || !Live(shader) || !shader->get_isSupported())
        set_enabled(false);
}

Material* SimpleImageEffect::get_Material()
{
    // Runs again after OnDisable has destroyed the material. The field keeps its old pointer then,
    // which is why Live is tested instead of null.
    if (!Live(material))
        material = NewEffectMaterial(shader, HideFlags::HideAndDontSave);
    return material;
}

void SimpleImageEffect::OnDisable()
{
    if (Live(material))
        FenraEngine::Object::DestroyImmediate(material);
}
}
