#pragma once

// The base of the camera's full-screen effects: the device support checks
// (image effects, depth textures, half-float targets, compute), the effect
// material made from its shader, and switching the effect off with a logged
// reason when it cannot run. SimpleImageEffect is a lighter stand-alone form
// for an effect of one shader whose material is made on first use.

#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Texture.h"

namespace Game
{
class ScreenEffectBase : public FenraEngine::ScriptBehaviour
{
public:
    // Half-float colour targets and depth targets (engine render-texture formats 2 and 1).
    static constexpr int32_t kHalfFloatFormat = 2;
    static constexpr int32_t kDepthFormat = 1;
    static constexpr int32_t kComputeShaderLevel = 50;

    void Construct();
    void OnEnable();
    void Start();

    // The effect's material for the shader: the existing one when it uses this
    // supported shader, else a new one; null (and the effect switched off)
    // without a shader or with an unsupported one.
    FenraEngine::Material* CreateMaterialForShader(FenraEngine::Shader* shader, FenraEngine::Material* existing);
    // The same without switching anything off.
    FenraEngine::Material* CreateMaterial(FenraEngine::Shader* shader, FenraEngine::Material* existing);
    void NotSupported();
    bool CheckSupport();
    bool CheckSupport(bool needDepth);
    bool CheckSupportHdr(bool needDepth, bool needHdr);
    // Each effect checks its resources; this one only says it should.
    virtual bool CheckResources();
    void LogNotSupported();
    bool CheckShader(FenraEngine::Shader* shader);
    bool HasComputeSupport() { return computeSupported; }
    // Draws one-texel strips along the four edges of the texture with each pass of the material.
    void DrawBorder(FenraEngine::RenderTexture* destination, FenraEngine::Material* material);

    // The blur effects' resource check: support without depth and the material of the shader.
    bool CheckBlurResources(FenraEngine::Shader* shader, FenraEngine::Material*& material);
    // Blur iterations on temporaries of the texture's size: iteration i sets the offsets property to
    // (spread + i, -(spread + i)) and runs the pass pair from firstPass; each step's texture replaces and
    // releases the one before. The last result, still held.
    static FenraEngine::RenderTexture* RunBlurIterations(FenraEngine::RenderTexture* texture,
                                                         FenraEngine::Material* material, int32_t iterations,
                                                         float spread, int32_t firstPass, bool bilinear);

#define GAME_SCREEN_EFFECT_BASE_FIELDS(FIELD) \
    FIELD(bool, supportHdrTextures, true)     \
    FIELD(bool, computeSupported, false)      \
    FIELD(bool, isSupported, true)
    GAME_CONTENT_FIELDS(ScreenEffectBase, GAME_SCREEN_EFFECT_BASE_FIELDS)

private:
    FenraEngine::Material* MaterialForShader(FenraEngine::Shader* shader, FenraEngine::Material* existing,
                                             bool switchOff);
};

class SimpleImageEffect : public FenraEngine::ScriptBehaviour
{
public:
    void Construct();
    void Start();
    void OnDisable();
    FenraEngine::Material* get_Material();

#define GAME_SIMPLE_IMAGE_EFFECT_FIELDS(FIELD)   \
    FIELD(FenraEngine::Shader*, shader, nullptr)
    GAME_CONTENT_FIELDS(SimpleImageEffect, GAME_SIMPLE_IMAGE_EFFECT_FIELDS)
    FenraEngine::Material* material;
};
}
