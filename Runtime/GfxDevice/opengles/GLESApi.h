#pragma once

// The OpenGL ES device's GL layer: the entry-point table, the translation
// tables and a cache of the current context's GL state. Every GL call of the
// back end goes through it; a wrapper skips a call whose effect is in place.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/GfxDevice/opengles/GLESEntryPoints.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceLevelGL.h"
#include "Runtime/GfxDevice/opengles/GfxRenderStateDesc.h"

struct GraphicsCaps;
struct GLESTranslation;

// The handle that stands for no native context.
inline constexpr uint64_t kGLESNoContext = 0xdeaddeaddeaddeadull;
inline constexpr uint32_t kGLESNoName = 0xffffffffu;
inline constexpr int kGLESMaxTextureUnits = 32;
inline constexpr int kGLESMaxVertexAttributes = 15;
inline constexpr int kGLESBufferBindingCount = 106;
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

// Indices of bufferBinding.
enum GLESBufferBinding
{
    kGLESBindElementArray = 0,
    kGLESBindArray = 1,
    kGLESBindCopyWrite = 2,
    kGLESBindCopyRead = 3,
    kGLESBindDispatchIndirect = 4,
    kGLESBindDrawIndirect = 5,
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
    kGLESObjectProgramPipeline,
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
    int32_t targetQuery[6] = {};

private:
    void SetCap(GLESCap cap, bool on);
    void ApplyProgram(uint32_t program, bool usesPatches);
    void ApplyCullMode(int mode);
    void BindFramebufferPoint(int point, GLenum target, uint64_t name, uint64_t context);
    void ResetBufferBindings(const GraphicsCaps& caps);
};

// The GL layer of the context current on the render thread, or null.
GLESApi* GetCurrentGLESApi();
void SetCurrentGLESApi(GLESApi* api);
// The OpenGL ES block of the capability record, for fast tests.
const struct GraphicsCapsGLES& GetGraphicsCapsGLES();
