#include "Runtime/GfxDevice/opengles/GLESTranslation.h"

#include <cstring>

#include "Runtime/Shaders/GraphicsCaps.h"

namespace
{
constexpr GLenum kBlendFactors[] = {GL_ZERO, GL_ONE, GL_DST_COLOR, GL_SRC_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,
                                    GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                    GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_SRC_ALPHA};
// Add, subtract, reverse subtract, min, max; the sixteen logical operations; the advanced equations.
constexpr GLenum kBlendOps[] = {
    GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX,
    0x1500 /*clear*/, 0x150F /*set*/, 0x1503 /*copy*/, 0x150C /*copy inverted*/, 0x1505 /*no-op*/,
    0x150A /*invert*/, 0x1501 /*and*/, 0x150E /*nand*/, 0x1507 /*or*/, 0x1508 /*nor*/, 0x1506 /*xor*/,
    0x1509 /*equivalent*/, 0x1502 /*and reverse*/, 0x1504 /*and inverted*/, 0x150B /*or reverse*/,
    0x150D /*or inverted*/,
    GL_MULTIPLY, GL_SCREEN, GL_OVERLAY, GL_DARKEN, GL_LIGHTEN, GL_COLORDODGE, GL_COLORBURN, GL_HARDLIGHT,
    GL_SOFTLIGHT, GL_DIFFERENCE, GL_EXCLUSION, GL_HSL_HUE, GL_HSL_SATURATION, GL_HSL_COLOR, GL_HSL_LUMINOSITY};
constexpr GLenum kCompareFunctions[] = {GL_ALWAYS, GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                        GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
constexpr GLenum kStencilOps[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP,
                                  GL_DECR_WRAP};
constexpr GLenum kShaderStages[] = {GL_VERTEX_SHADER,   GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER,
                                    GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER,     GL_COMPUTE_SHADER};
constexpr int kBlendOpMin = 3, kBlendOpMax = 4, kBlendOpFirstAdvanced = 21, kBlendOpLastAdvanced = 35;

template<size_t N>
GLenum Lookup(const GLenum (&table)[N], int index)
{
    return index >= 0 && size_t(index) < N ? table[index] : table[0];
}
} // namespace

GLenum TranslateBlendFactor(int factor)
{
    return Lookup(kBlendFactors, factor);
}
GLenum TranslateBlendOp(int op)
{
    return Lookup(kBlendOps, op);
}
GLenum TranslateCompareFunction(int function)
{
    return Lookup(kCompareFunctions, function);
}
GLenum TranslateStencilOp(int op)
{
    return Lookup(kStencilOps, op);
}
GLenum TranslateShaderStage(int stage)
{
    return Lookup(kShaderStages, stage);
}

void TranslateBlendState(const GfxBlendState& state, TranslatedBlendState& out)
{
    std::memcpy(&out.source, &state, sizeof(state));
    bool differsFromOpaque = false;
    for (int i = 0; i < kBlendTargetCount; ++i)
    {
        const GfxBlendTargetState& target = state.targets[i];
        TranslatedBlendTarget& gl = out.targets[i];
        gl.srcColor = uint16_t(TranslateBlendFactor(target.srcColor));
        gl.dstColor = uint16_t(TranslateBlendFactor(target.dstColor));
        gl.srcAlpha = uint16_t(TranslateBlendFactor(target.srcAlpha));
        gl.dstAlpha = uint16_t(TranslateBlendFactor(target.dstAlpha));
        gl.colorEquation = uint16_t(TranslateBlendOp(target.colorOp));
        gl.alphaEquation = uint16_t(TranslateBlendOp(target.alphaOp));
        auto isMinMax = [](int op) { return op == kBlendOpMin || op == kBlendOpMax; };
        auto isAdvanced = [](int op) { return op >= kBlendOpFirstAdvanced && op <= kBlendOpLastAdvanced; };
        gl.blendClass = uint16_t((isMinMax(target.colorOp) || isMinMax(target.alphaOp) ? 1 : 0) |
                                 (isAdvanced(target.colorOp) || isAdvanced(target.alphaOp) ? 2 : 0));
        differsFromOpaque = differsFromOpaque || target.srcColor != 1 || target.dstColor != 0 ||
                            target.srcAlpha != 1 || target.dstAlpha != 0 || target.colorOp != 0 ||
                            target.alphaOp != 0;
    }
    out.needsBlending = state.separateMRTBlend != 0 || differsFromOpaque;
}

void TranslateStencilState(const GfxStencilState& state, TranslatedStencilState& out)
{
    std::memcpy(&out.source, &state, sizeof(state));
    auto translateFace = [](const GfxStencilFaceState& face, uint16_t (&gl)[4]) {
        gl[0] = uint16_t(TranslateCompareFunction(face.compare));
        gl[1] = uint16_t(TranslateStencilOp(face.pass));
        gl[2] = uint16_t(TranslateStencilOp(face.fail));
        gl[3] = uint16_t(TranslateStencilOp(face.depthFail));
    };
    translateFace(state.front, out.front);
    translateFace(state.back, out.back);
}

void BuildGLESTranslation(GLESTranslation& translation, const GraphicsCaps& caps, int /*level*/)
{
    // The KHR names where KHR debug labels the objects, the EXT label names otherwise.
    const bool khr = caps.gles.hasKHRDebug;
    const GLenum kinds[kGLESObjectKindCount] = {
        khr ? GLenum(GL_BUFFER) : GLenum(GL_BUFFER_OBJECT_EXT),
        khr ? GLenum(GL_SHADER) : GLenum(GL_SHADER_OBJECT_EXT),
        khr ? GLenum(GL_PROGRAM) : GLenum(GL_PROGRAM_OBJECT_EXT),
        khr ? GLenum(GL_VERTEX_ARRAY) : GLenum(GL_VERTEX_ARRAY_OBJECT_EXT),
        khr ? GLenum(GL_QUERY) : GLenum(GL_QUERY_OBJECT_EXT),
        khr ? GLenum(GL_PROGRAM_PIPELINE) : GLenum(GL_PROGRAM_PIPELINE_OBJECT_EXT),
        GL_TRANSFORM_FEEDBACK,
        GL_SAMPLER,
        GL_TEXTURE,
        GL_RENDERBUFFER,
        GL_FRAMEBUFFER};
    std::memcpy(translation.objectLabelKind, kinds, sizeof(kinds));
}
