#pragma once

// The tables from engine values (graphics formats, vertex formats, texture
// dimensions, object kinds, state values) to GL enumerants, built once per
// GL layer after capability detection.

#include <cstdint>
#include <utility>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/GfxDevice/TextureDimension.h"

enum GLESFormatFlags : uint32_t
{
    // Allocated with immutable storage.
    kGLESFormatImmutable = 1,
};

struct GLESFormatDesc
{
    uint32_t internalFormat;
    uint32_t format;
    uint32_t type;
    uint32_t flags;
};

enum GLESVertexFormatFlags : uint32_t
{
    kGLESVertexFormatInteger = 1,
    kGLESVertexFormatNormalized = 2,
};

struct GLESVertexFormatDesc
{
    uint32_t type;
    uint32_t flags;
};

struct GLESTranslation
{
    static void Build(GLESTranslation& translation, const GraphicsCaps& caps, int level);

    const GLESFormatDesc& GetFormatDesc(GfxFormat format) const { return formats[format]; }
    const GLESVertexFormatDesc& GetVertexFormat(int format) const { return vertexFormats[format]; }
    GLenum GetLabelKind(GLESObjectKind kind) const { return objectLabelKind[kind]; }
    // Binding point 0 draws, 1 reads.
    GLenum GetFramebufferTarget(int point) const { return framebufferTarget[point]; }
    // The dimension of a GL target or sampler type, -1 when it is neither.
    int GetTextureDimension(GLenum targetOrSampler) const;
    int GetSamplerDimension(GLenum samplerType) const;
    static bool IsMultisampleSampler(GLenum samplerType) { return samplerType == GL_SAMPLER_2D_MULTISAMPLE; }
    // Targets a texture of a dimension may have; target 0 is the default.
    int GetTargetCount(int dimension) const;
    GLenum GetTarget(int dimension, int index) const;
    // Lets textures of a dimension have one more GL target.
    void AddExtraTarget(int dimension, GLenum target);

    GLenum framebufferTarget[2] = {};
    dynamic_array<GLenum> extraTargets[kTexDimLast - kTexDimFirst + 1] = {
        dynamic_array<GLenum>(kMemGfxDevice), dynamic_array<GLenum>(kMemGfxDevice),
        dynamic_array<GLenum>(kMemGfxDevice), dynamic_array<GLenum>(kMemGfxDevice),
        dynamic_array<GLenum>(kMemGfxDevice), dynamic_array<GLenum>(kMemGfxDevice)};
    // (sampler uniform type, dimension), sorted by type.
    std::pair<GLenum, int> samplerDimension[20] = {};
    GLESFormatDesc formats[kGfxFormatCount] = {};
    GLESVertexFormatDesc vertexFormats[kChannelFormatCount] = {};
    // The GL object kind of each GLESObjectKind for the labelling calls in use.
    GLenum objectLabelKind[kGLESObjectKindCount] = {};
};

// The default GL target of a texture dimension, 0 outside 2..7.
GLenum GetDefaultTextureTarget(int dimension);
// The graphics format of a texture made outside the engine; unknown formats give RGBA8.
GfxFormat GetGraphicsFormatFromGL(GLenum internalFormat);

// Engine value to GL enumerant; out-of-range values give the first entry.
GLenum TranslateBlendFactor(int factor);
GLenum TranslateBlendOp(int op);
GLenum TranslateCompareFunction(int function);
GLenum TranslateStencilOp(int op);
GLenum TranslateShaderStage(int stage);
// Topology 0..5 to its GL mode (quads have none: 0).
GLenum TranslateTopology(int topology);
