#pragma once

// A camera effect that blurs every frame: the image is reduced by
// 2^downsample in each direction, then blurred by a number of two-pass
// iterations, each sampling one reduced texel wider than the last.

#include "Game/Presentation/ScreenEffectBase.h"
#include "Game/Util/ContentFields.h"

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

#define GAME_DOWNSAMPLED_BLUR_FIELDS(FIELD)          \
    FIELD(int32_t, downsample, 1)                    \
    FIELD(float, blurSize, 3.0f)                     \
    FIELD(int32_t, iterations, 2)                    \
    FIELD(int32_t, blurType, 0)                      \
    FIELD(FenraEngine::Shader*, blurShader, nullptr)
    GAME_CONTENT_FIELDS(DownsampledBlur, GAME_DOWNSAMPLED_BLUR_FIELDS)
    FenraEngine::Material* blurMaterial;
};
}
