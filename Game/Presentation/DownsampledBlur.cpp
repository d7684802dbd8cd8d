/*
 * Blurs the camera image through a smaller temporary texture: the source is reduced into it, the
 * inherited iterations blur it, and the result is stretched to the destination. CheckResources
 * must succeed first; otherwise the image is copied unchanged.
 */
#include "Game/Presentation/DownsampledBlur.h"

#include "Game/Presentation/ImageEffectTexts.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Singleton.h"
#include "Runtime/Export/Camera/Drawing.h"

namespace Game
{
namespace
{
using FenraEngine::Graphics;
using FenraEngine::RenderTexture;

// The caller owns the result and must hand it to ReleaseTemporary.
RenderTexture* BilinearTemporary(int32_t width, int32_t height, RenderTexture* like)
{
    RenderTexture* texture = RenderTexture::GetTemporary(width, height, 0, like->get_format());
    texture->set_filterMode(FenraEngine::FilterMode::Bilinear);
    return texture;
}
}

void DownsampledBlur::Construct()
{
    SetContentDefaults();
    blurMaterial = nullptr;
    ScreenEffectBase::Construct();
}

bool DownsampledBlur::CheckResources()
{
    return CheckBlurResources(blurShader, blurMaterial);
}

void DownsampledBlur::OnDisable()
{
    if (Live(blurMaterial))
        FenraEngine::Object::DestroyImmediate(blurMaterial);
}

void DownsampledBlur::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CheckResources() || !Live(blurMaterial))
    {
        Graphics::Blit(source, destination);
        return;
    }
    // The offset shrinks with the image: downsample 1 and blurSize 3 give f 0.5 and offsets of 1.5
    // and -1.5.
    const float f = 1.0f / static_cast<float>(1 << downsample);
    orrery::String* offsets = Text(image_effect_texts::kOffsetsProperty);
    blurMaterial->SetVector(offsets, FenraEngine::Vector4(blurSize * f, -blurSize * f, 0.0f, 0.0f));
    source->set_filterMode(FenraEngine::FilterMode::Bilinear);
    const int32_t width = source->get_width() >> downsample;
    const int32_t height = source->get_height() >> downsample;
    RenderTexture* current = BilinearTemporary(width, height, source);
    Graphics::Blit(source, current, blurMaterial, kDownsamplePass);
    // The iterations may return a different texture, so current is reassigned and only the
    // returned one is released here.
    current = RunBlurIterations(current, blurMaterial, iterations, f * blurSize, blurType == 0 ? 1 : 3, true);
    Graphics::Blit(current, destination);
    RenderTexture::ReleaseTemporary(current);
}
}
