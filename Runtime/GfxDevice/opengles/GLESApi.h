#pragma once

// The OpenGL ES device's GL layer: the entry-point table, the translation
// tables and a cache of the current context's GL state. Every GL call of the
// back end goes through it; a wrapper skips a call whose effect is in place.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/GfxDevice/opengles/GLESEntryPoints.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceLevelGL.h"
#include "Runtime/GfxDevice/GfxRenderStateDesc.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"

struct GraphicsCaps;
struct GLESTranslation;
struct GfxTextureSamplingParams;

// The handle that stands for no native context.
inline constexpr uint64_t kGLESNoContext = 0xdeaddeaddeaddeadull;
inline constexpr uint32_t kGLESNoName = 0xffffffffu;
inline constexpr int kGLESMaxTextureUnits = 32;
inline constexpr int kGLESMaxVertexAttributes = 15;
inline constexpr int kGLESBufferBindingCount = 106;
inline constexpr int kGLESMaxUniformBufferBindings = 64;
inline constexpr int kGLESMaxTransformFeedbackBindings = 4;
inline constexpr int kGLESMaxStorageBufferBindings = 24;
inline constexpr int kGLESMaxAtomicCounterBindings = 8;
// Stop reporting after this many errors, plus one.
inline constexpr int kGLESMaxReportedErrors = 10;

// A name that belongs to one GL context.
struct GLESContextName
{
    uint64_t name;
    uint64_t context;
};

// Bits of enabledCaps and the capability each stands for.
enum GLESCap
{
    kGLESCapBlend = 0,
    kGLESCapCullFace,
    kGLESCapDebugOutput,
    kGLESCapDebugOutputSynchronous,
    kGLESCapDepthTest,
    kGLESCapDither,
    kGLESCapFramebufferSRGB,
    kGLESCapLineSmooth,
    kGLESCapMultisample,
    kGLESCapPolygonOffsetFill,
    kGLESCapPolygonOffsetLine,
    kGLESCapRasterizerDiscard,
    kGLESCapSampleAlphaToCoverage,
    kGLESCapScissorTest,
    kGLESCapStencilTest,
    kGLESCapTextureCubeMapSeamless,
    kGLESCapProgramPointSize,
    kGLESCapDepthClamp,
    kGLESCapCount
};

// Indices of bufferBinding; 0..9 are also the target indices of BindBuffer.
enum GLESBufferBinding
{
    kGLESBindElementArray = 0,
    kGLESBindArray = 1,
    kGLESBindCopyWrite = 2,
    kGLESBindCopyRead = 3,
    kGLESBindDispatchIndirect = 4,
    kGLESBindDrawIndirect = 5,
    kGLESBindUniform = 6,
    kGLESBindTransformFeedback = 7,
    kGLESBindShaderStorage = 8,
    kGLESBindAtomicCounter = 9,
    kGLESBufferTargetCount = 10,
    // Per-slot records of the indexed targets.
    kGLESBindUniformFirst = 6,
    kGLESBindTransformFeedbackFirst = 70,
    kGLESBindShaderStorageFirst = 74,
    kGLESBindAtomicCounterFirst = 98,
};

enum GLESShaderStage
{
    kGLESStageVertex = 0,
    kGLESStageTessControl,
    kGLESStageTessEvaluation,
    kGLESStageGeometry,
    kGLESStageFragment,
    kGLESStageCompute,
    kGLESStageCount
};

// Kinds of object labels.
enum GLESObjectKind
{
    kGLESObjectBuffer = 0,
    kGLESObjectShader,
    kGLESObjectProgram,
    kGLESObjectVertexArray,
    kGLESObjectQuery,
    kGLESObjectTransformFeedback,
    kGLESObjectSampler,
    kGLESObjectTexture,
    kGLESObjectRenderbuffer,
    kGLESObjectFramebuffer,
    kGLESObjectKindCount
};

struct TranslatedBlendTarget
{
    uint16_t srcColor, dstColor, srcAlpha, dstAlpha;
    uint16_t colorEquation, alphaEquation;
    // Bit 0 min or max, bit 1 an advanced equation.
    uint16_t blendClass;
};

struct TranslatedBlendState
{
    GfxBlendState source;
    TranslatedBlendTarget targets[kBlendTargetCount];
    bool needsBlending;
};

struct TranslatedStencilState
{
    GfxStencilState source;
    // Compare, pass, fail, depth-fail: front, then back.
    uint16_t front[4];
    uint16_t back[4];
};

void TranslateBlendState(const GfxBlendState& state, TranslatedBlendState& out);
void TranslateStencilState(const GfxStencilState& state, TranslatedStencilState& out);

struct GLESVertexAttrib
{
    uint32_t buffer;
    uint16_t format;
    uint8_t components;
    int32_t stride;
    uint64_t offset;
};

struct GLESDebugMarker
{
    class GLESApi* owner;
    uint64_t words[3];
};

// The name of a GL library function, or null: core names from the GLES library.
void* GetGLProcAddress(const char* name);

// How entry points are found by name: core names, and suffixed names (asked
// only when their extension is listed). Tests install a fake GL's.
using GLProcLookup = void* (*)(const char* name);
void SetGLProcLookups(GLProcLookup core, GLProcLookup extension);

// A texture's storage when GL can commit pages of it on demand.
struct GLESSparseInfo
{
    int pageWidth;
    int pageHeight;
    int firstNonSparseLevel;
};

// Read buffers of a blit: 0 none, 1 leave the read buffer alone, 2 back, 3..10 colour attachments 0..7.
enum GLESReadBuffer
{
    kGLESReadBufferNone = 0,
    kGLESReadBufferKeep = 1,
    kGLESReadBufferBack = 2,
    kGLESReadBufferColor0 = 3,
};

// Buffers of a blit.
enum GLESBlitMask
{
    kGLESBlitColor = 0,
    kGLESBlitDepth = 1,
    kGLESBlitStencil = 2,
    kGLESBlitColorDepth = 3,
};

class GLESApi
{
public:
    GLESApi();
    ~GLESApi();
    GLESApi(const GLESApi&) = delete;
    GLESApi& operator=(const GLESApi&) = delete;

    // Loads the entry points, detects the capabilities (the level may drop) and
    // becomes the current GL layer.
    GraphicsCaps& Init(int& level);
    void LoadEntryPoints(int level);
    bool QueryExtension(const char* name) const;
    // The extension names for the log; at levels above 1 each name has a leading space.
    core::string GetExtensionString() const;
    const char* GetDriverString(int kind) const;

    bool SetContext(uint64_t handle);
    uint64_t GetContextHandle() const { return contextHandle; }
    // Issues every state the cache tracks with the cache off, then turns it on;
    // binds the context's own vertex array (0 without vertex array objects).
    void ResetState(uint32_t contextVertexArray = 0);

    bool CheckError(const char* message, const char* file, int line);

    uint32_t CompileShader(int stage, const char* source);
    bool CheckShader(uint32_t& shader);
    void DeleteShader(uint32_t& shader);
    uint32_t CreateProgram(uint32_t vertex, uint32_t tessControl, uint32_t tessEvaluation, uint32_t geometry,
                           uint32_t fragment);
    uint32_t CreateProgramFromShader(uint32_t shader);
    uint32_t CreateProgramRaw();
    void DetachShaders(uint32_t program, uint32_t vertex, uint32_t tessControl, uint32_t tessEvaluation,
                       uint32_t geometry, uint32_t fragment);
    void LinkProgram(uint32_t program);
    bool CheckProgram(uint32_t& program);
    void DeleteProgram(uint32_t& program);
    // The cache hits of the hot wrappers are inline.
    void UseProgram(uint32_t program, bool usesPatches)
    {
        if (cacheEnabled && currentProgram == program)
            return;
        ApplyProgram(program, usesPatches);
    }
    void Enable(GLESCap cap)
    {
        if (cacheEnabled && (enabledCaps & (1u << cap)))
            return;
        SetCap(cap, true);
    }
    void Disable(GLESCap cap)
    {
        if (cacheEnabled && !(enabledCaps & (1u << cap)))
            return;
        SetCap(cap, false);
    }
    // 0 off, 1 front, 2 back.
    void SetCullMode(int mode)
    {
        if (cacheEnabled && cullMode == mode)
            return;
        ApplyCullMode(mode);
    }
    void SetWireframe(bool on);
    void SetClipDistances(uint32_t mask);
    void SetPatchVertices(int count);
    void SetStencilState(const TranslatedStencilState* state, int ref);
    int GetInteger(GLenum pname) const;
    // 0 glFlush, 1 glFinish.
    void Submit(int kind);
    void SetObjectLabel(GLESObjectKind kind, uint32_t name, const char* text);
    void GetObjectLabel(GLESObjectKind kind, uint32_t name, int size, int* length, char* text);

    bool IsCacheEnabled() const { return cacheEnabled; }

    // Textures. Operations that bind a texture to work on it restore the
    // active unit's previous binding afterwards.
    void BindTexture(int unit, uint32_t name, GLenum target);
    void SetActiveTextureUnit(int unit);
    void BindTextureOnActiveUnit(uint32_t name, GLenum target);
    uint32_t GenTexture();
    uint32_t CreateTexture(GLenum target, GfxFormat format, int levels, int samples, int width, int height,
                           int depth);
    // Returns the level count the storage got (block formats lose their smallest levels).
    int AllocateTexture(uint32_t name, GLenum target, GfxFormat format, int levels, int samples, int width, int height,
                        int depth);
    void DeleteTexture(uint32_t& name);
    void UploadTextureLevel(uint32_t name, GLenum target, int faceOrSlice, GfxFormat format, int level, int width,
                            int height, int depth, int byteSize, const void* data);
    void UploadTextureRegion(uint32_t name, GLenum target, GfxFormat format, int level, int x, int y, int z, int width,
                             int height, int depth, int byteSize, const void* data);
    void CopyTextureRegion(uint32_t source, uint32_t destination, GLenum target, int sourceLevel, int sourceX,
                           int sourceY, int sourceSlice, int destinationLevel, int destinationX, int destinationY,
                           int destinationSlice, int width, int height, int depth, int levelCount, int sliceCount);
    void GenerateMipmaps(uint32_t name, GLenum target);
    // On the texture bound to target of the active unit; sRGB decode index 0 skips decoding, 1 decodes.
    void SetSamplerParams(GLenum target, const GfxTextureSamplingParams& params, int srgbDecode);
    // Components: 0 red, 1 green, 2 blue, 3 alpha, 4 zero, 5 one.
    void SetTextureSwizzle(GLenum target, int r, int g, int b, int a);
    uint32_t CreateSampler(int filter, int wrapU, int wrapV, int wrapW, int anisotropy);
    void DeleteSampler(uint32_t& sampler);
    void BindSampler(int unit, uint32_t sampler);
    void SetTextureBuffer(uint32_t name, GfxFormat format, uint32_t buffer);
    // On the texture bound by the caller; false (logged) when the size is not a multiple of the page size.
    bool CreateSparseTexture(GLenum target, GfxFormat format, int levels, int width, int height, GLESSparseInfo& out);
    void CommitSparsePage(GLenum target, int level, int x, int y, int z, int width, int height, int depth,
                          bool commit);
    // The GL target of a texture name made outside the engine, 0 when it cannot be found.
    GLenum GetTextureTarget(int dimension, uint32_t name);

    // Framebuffers and renderbuffers. Point 0 draws, point 1 reads.
    GLESContextName GenFramebuffer();
    void BindFramebuffer(int point, GLESContextName framebuffer);
    GLESContextName GetFramebufferBinding(int point) const { return framebufferBinding[point]; }
    void DeleteFramebuffer(GLESContextName& framebuffer, GLESContextName fallback);
    void BlitFramebuffer(GLESContextName source, int readBuffer, GLESContextName destination,
                         GLESContextName intermediate, const RectInt& sourceRect, const RectInt& destinationRect,
                         int mask);
    void BlitFramebufferIfSupported(GLESContextName source, int readBuffer, GLESContextName destination, int width,
                                    int height, int mask);
    void SetDrawBuffers(int count, const GLenum* buffers);
    uint32_t CreateRenderbuffer(int samples, GfxFormat format, int width, int height);
    void DeleteRenderbuffer(uint32_t& name);

    // Buffers: the target index is one of GLESBufferBinding 0..9.
    GLenum BindBuffer(uint32_t name, int targetIndex);
    void UnbindBuffer(int targetIndex);
    void BindElementArrayBuffer(uint32_t name);
    void BindUniformBuffer(int slot, uint32_t name);
    void BindTransformFeedbackBuffer(int slot, uint32_t name);
    void BindStorageBuffer(int slot, uint32_t name);
    void BindAtomicCounterBuffer(int slot, uint32_t name);
    uint32_t CreateBuffer(int targetIndex, size_t size, const void* data, GLenum usage);
    void BufferData(uint32_t name, int targetIndex, size_t size, const void* data, GLenum usage);
    void BufferSubData(uint32_t name, int targetIndex, size_t offset, size_t size, const void* data);
    void* MapBuffer(uint32_t name, int targetIndex, size_t offset, size_t length, GLbitfield access);
    void UnmapBuffer(uint32_t name, int targetIndex);
    void FlushMappedBuffer(uint32_t name, int targetIndex, size_t offset, size_t length);
    void CopyBufferSubData(uint32_t source, uint32_t destination, size_t sourceOffset, size_t destinationOffset,
                           size_t size);
    void ClearBuffer(uint32_t name, int targetIndex, size_t offset, size_t length);
    void DeleteBuffer(uint32_t& name);

    // Vertex input.
    GLESContextName GenVertexArray();
    void BindVertexArray(GLESContextName vertexArray);
    bool IsVertexArray(GLESContextName vertexArray);
    // Stride 0 feeds the attribute a constant chosen by format and offset.
    void SetVertexAttrib(int attribute, uint32_t buffer, int format, int components, int stride, size_t offset);
    void DisableVertexAttrib(int attribute);

    // Draws and dispatches. Index sizes are 2 or 4 bytes.
    void DrawArrays(int topology, int first, int count, int instances);
    void DrawElements(int topology, size_t indexOffset, int count, int baseVertex, int instances, int indexSize);
    void DrawCapturedArrays(int topology, int count);
    void DrawArraysIndirect(int topology, uint32_t buffer, size_t offset);
    void DrawElementsIndirect(int topology, uint32_t buffer, size_t offset, int indexSize);
    void DispatchCompute(int x, int y, int z);
    void DispatchComputeIndirect(uint32_t buffer, size_t offset);
    void Clear(GLbitfield mask, const float color[4], bool alphaOnly, int stencil, float depth);

    // The entry-point table: public so that the device's parts and the tests reach it.
    GLESEntryPoints gl;

    GLESTranslation* translation = nullptr;
    GLESDebugMarker* debugMarker = nullptr;
    uint32_t currentProgram = 0;
    uint32_t currentProgramUsesPatches = 0;
    GLESContextName framebufferBinding[2];
    GLESContextName probeFramebuffer;
    uint32_t bufferBinding[kGLESBufferBindingCount] = {};
    GLESContextName vertexArrayBinding;
    GLESVertexAttrib vertexAttrib[kGLESMaxVertexAttributes] = {};
    GLESContextName defaultVertexArray = {0, kGLESNoContext};
    uint32_t enabledVertexAttribs = 0;
    int32_t cullMode = 0;
    int32_t patchVertices = 0;
    const TranslatedStencilState* stencilState = nullptr;
    int32_t stencilRef = 0;
    uint32_t enabledCaps = 0;
    int32_t wireframe = 0;
    uint32_t clipDistanceMask = 0;
    int32_t activeTextureUnit = 0;
    uint32_t textureName[kGLESMaxTextureUnits] = {};
    uint32_t textureTarget[kGLESMaxTextureUnits] = {};
    uint32_t samplerBinding[kGLESMaxTextureUnits] = {};
    uint64_t contextHandle = kGLESNoContext;
    CurrentThread::ThreadID ownerThread;
    bool cacheEnabled = false;
    // How each texture dimension's target query finds a target (GLESTargetQuery).
    int32_t targetQuery[6] = {};
    // Set when a real element-array bind changes what the vertex input reads.
    bool vertexInputChanged = false;

private:
    void SetCap(GLESCap cap, bool on);
    void ApplyProgram(uint32_t program, bool usesPatches);
    void ApplyCullMode(int mode);
    void BindFramebufferPoint(int point, GLenum target, uint64_t name, uint64_t context);
    void ResetBufferBindings(const GraphicsCaps& caps);
    GLenum DrawMode(int topology) const;
    void BindIndexedBuffer(GLenum target, int first, int slot, uint32_t name);
    // Binds through the record of a target index; false when the cache skipped it.
    bool BindCachedBuffer(int index, uint32_t name);
    void ChooseTargetQuery(int dimension);
    GLenum QueryTextureTarget(int strategy, int dimension, uint32_t name);
};

// The GL layer of the context current on the render thread, or null.
GLESApi* GetCurrentGLESApi();
void SetCurrentGLESApi(GLESApi* api);
// The OpenGL ES block of the capability record, for fast tests.
const struct GraphicsCapsGLES& GetGraphicsCapsGLES();
