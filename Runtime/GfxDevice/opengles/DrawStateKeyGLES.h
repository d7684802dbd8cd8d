#pragma once

// What a software GL driver compiles a shader variant for at a draw: the
// program, each sampled texture's kind and sampling, the vertex attribute
// formats, the fixed-function state and the target's formats. A draw state
// list holds one key a line (FormatDrawStateKey's text); the device records the
// keys its draws meet ("-record-draw-states FILE") and, at the start-up
// warm-up, draws each key of the data folder's list once so that the driver
// compiles its variants before the frames that need them.

#include <cstdint>
#include <map>
#include <set>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"

class GfxDeviceGLES;
struct TextureGLES;

// The data folder's list: one key a line, lines starting with '#' are comments.
inline constexpr const char* kDrawStateListFileName = "draw-states.txt";

// The capabilities a key keeps: those that select what a driver compiles.
inline constexpr GLESCap kDrawStateKeyCaps[] = {
    kGLESCapBlend,         kGLESCapCullFace,          kGLESCapDepthTest,         kGLESCapStencilTest,
    kGLESCapSampleAlphaToCoverage, kGLESCapPolygonOffsetFill, kGLESCapRasterizerDiscard, kGLESCapFramebufferSRGB,
    kGLESCapDepthClamp};

struct DrawStateTextureGLES
{
    int32_t unit;
    uint32_t target;
    // The GfxFormat of the texture's storage.
    int32_t format;
    // Bit 0 power-of-two width, bit 1 power-of-two height, bit 2 more than one mip level.
    int32_t shape;
    int32_t minFilter, magFilter, wrapS, wrapT, wrapR, compareMode;
};

struct DrawStateAttributeGLES
{
    int32_t location;
    // The device's vertex format and component count (GLESApi::SetVertexAttrib).
    int32_t format, components, stride;
    // From the first attribute of the same stream; streams numbered in order of first use.
    int32_t offset, stream;
};

struct DrawStateKeyGLES
{
    static constexpr int kMaxTextures = 16;
    static constexpr int kMaxAttributes = 15;
    static constexpr int kMaxColorTargets = 8;
    // Source, destination colour and alpha factors, colour and alpha equations.
    static constexpr int kBlendValues = 6;
    // Front then back: function, value mask, fail, depth-fail, pass operations, write mask.
    static constexpr int kStencilValues = 12;

    // A hash of the program's GLSL text and the instancing array size of its variant.
    uint64_t program = 0;
    int32_t instancingArraySize = 0;
    // GLESCap bits that change what is compiled (blend, cull, depth, stencil, ...).
    uint32_t caps = 0;
    int32_t blend[kBlendValues] = {};
    // Red, green, blue, alpha writes in bits 0..3.
    int32_t colorMask = 0;
    int32_t depthFunc = 0;
    int32_t depthWrite = 0;
    int32_t cullFace = 0;
    int32_t frontFace = 0;
    int32_t stencil[kStencilValues] = {};
    int32_t textureCount = 0;
    DrawStateTextureGLES textures[kMaxTextures] = {};
    int32_t attributeCount = 0;
    DrawStateAttributeGLES attributes[kMaxAttributes] = {};
    // Colour target GfxFormats (the back buffer's own when drawing into it), the depth one (0 none), samples.
    int32_t colorTargetCount = 0;
    int32_t colorFormats[kMaxColorTargets] = {};
    int32_t depthFormat = 0;
    int32_t samples = 1;
};

// The key's line (no line break): "p" the program's hash in hex and its instancing size, "s" the
// fixed-function values, "t" the texture count and each texture's values, "a" the same for the
// attributes, "r" the colour target count, their formats, the depth format and the samples, in the
// order of the fields above. ParseDrawStateKey reads it back, false on any other text.
core::string FormatDrawStateKey(const DrawStateKeyGLES& key);
bool ParseDrawStateKey(const char* line, DrawStateKeyGLES& key);

// The storage of a bound texture as its record gives it, by GL name.
struct DrawStateTextureStorageGLES
{
    int32_t format, width, height, levels;
};
using DrawStateTextureStoragesGLES = std::map<uint32_t, DrawStateTextureStorageGLES>;

// The key of the device's draw about to be issued; false when its program is not one of the device's programs.
bool CaptureDrawStateKey(GfxDeviceGLES& device, const DrawStateTextureStoragesGLES& storages, DrawStateKeyGLES& key);

// Collects the distinct keys of a run's draws and keeps the list file up to date with them, sorted.
class DrawStateRecorderGLES
{
public:
    explicit DrawStateRecorderGLES(const char* path) : m_Path(path) {}
    void NoteTexture(const TextureGLES& texture);
    void RecordDraw(GfxDeviceGLES& device);

private:
    void WriteList() const;

    core::string m_Path;
    DrawStateTextureStoragesGLES m_Storages;
    std::set<core::string> m_Keys;
    mutable bool m_ReportedWriteFailure = false;
};

// A 64-bit FNV-1a hash of a program's text.
uint64_t HashProgramText(const char* text, size_t length);
