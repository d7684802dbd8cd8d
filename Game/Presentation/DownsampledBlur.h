#pragma once

// A camera effect that blurs every frame: the image is reduced by
// 2^downsample in each direction, then blurred by a number of two-pass
// iterations, each sampling one reduced texel wider than the last.

#include "Game/Presentation/ScreenEffectBase.h"

namespace Game
{
class DownsampledBlur : public ScreenEffectBase
{
public:
    static constexpr int32_t kDownsamplePass = 0;

    void Construct();
    void OnDisable();
    bool CheckResources() override;
    void OnRenderImage(FenraEngine::RenderTexture* source, FenraEngine::RenderTexture* destination);

    int32_t downsample;
    float blurSize;
    int32_t iterations;
    int32_t blurType;
    FenraEngine::Shader* blurShader;
    FenraEngine::Material* blurMaterial;
};
}
