/*
 * Sends the device's requests to GL through the loaded entry points and records what was last
 * sent, so that repeated state changes can be skipped. Init makes the object current for
 * GetCurrentGLESApi, loads the entry points, detects the capabilities and builds the translation
 * tables from them. ResetState sends a known baseline with the cache switched off, then switches
 * it on for the setters. Shaders pass through compile, check, attach, link and check again; a
 * failed check logs the reason, deletes the object and overwrites the caller's name. GL state
 * changed behind these records stays unnoticed until the next ResetState.
 */
#include "Runtime/GfxDevice/opengles/GLESApi.h"

#include <cstring>
#include <initializer_list>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/opengles/GLESTranslation.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLESDetection.h"
#include "Runtime/GfxDevice/opengles/GLESPlatformService.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
GLESApi* gCurrentGLESApi = nullptr;

// Desktop GL capabilities the OpenGL ES headers do not name.
constexpr GLenum kGLLineSmooth = 0x0B20;
constexpr GLenum kGLMultisample = 0x809D;
constexpr GLenum kGLPolygonOffsetLine = 0x2A02;
constexpr GLenum kGLTextureCubeMapSeamless = 0x884F;
constexpr GLenum kGLProgramPointSize = 0x8642;
constexpr GLenum kGLDepthClamp = 0x864F;
constexpr GLenum kGLFramebufferSRGB = 0x8DB9;
constexpr GLenum kGLClipDistance0 = 0x3000;
constexpr GLenum kGLLine = 0x1B01;
constexpr GLenum kGLFill = 0x1B02;

// Indexed by GLESCap, so the order here must follow that enum. The same index picks the bit in
// enabledCaps: entry 4, GL_DEPTH_TEST, is tracked by bit 1 << 4 = 16.
constexpr GLenum kCapEnums[kGLESCapCount] = {
    GL_BLEND,          GL_CULL_FACE,        GL_DEBUG_OUTPUT,        GL_DEBUG_OUTPUT_SYNCHRONOUS,
    GL_DEPTH_TEST,     GL_DITHER,           kGLFramebufferSRGB,     kGLLineSmooth,
    kGLMultisample,    GL_POLYGON_OFFSET_FILL, kGLPolygonOffsetLine, GL_RASTERIZER_DISCARD,
    GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SCISSOR_TEST, GL_STENCIL_TEST, kGLTextureCubeMapSeamless,
    kGLProgramPointSize, kGLDepthClamp};

const char* GetGLErrorText(GLenum error)
{
    switch (error)
    {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM: enum argument out of range";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE: Numeric argument out of range";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION: Operation illegal in current state";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW_KHR: OpenGL stack overflow";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW_KHR: OpenGL stack underflow";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY: Not enough memory left to execute command";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "GL_INVALID_FRAMEBUFFER_OPERATION: Framebuffer is not complete or incompatible with command";
    default: return "Unknown error";
    }
}

// Two values stand for no object: 0, as in GL itself, and kGLESNoName, which the delete methods
// write back into the caller's variable.
bool IsValidName(uint32_t name)
{
    return name != 0 && name != kGLESNoName;
}
} // namespace

GLESApi* GetCurrentGLESApi()
{
    return gCurrentGLESApi;
}

void SetCurrentGLESApi(GLESApi* api)
{
    gCurrentGLESApi = api;
}

const GraphicsCapsGLES& GetGraphicsCapsGLES()
{
    return GetGraphicsCaps().gles;
}

GLESApi::GLESApi()
    : framebufferBinding{{0, ~0ull}, {0, ~0ull}}, probeFramebuffer{kGLESNoName, kGLESNoContext},
      vertexArrayBinding{0, ~0ull}, ownerThread(CurrentThread::GetID())
{
    translation = FENRA_NEW(GLESTranslation, kMemGfxDevice)();
    debugMarker = FENRA_NEW(GLESDebugMarker, kMemGfxDevice)();
    debugMarker->owner = this;
}

GLESApi::~GLESApi()
{
    // Another instance may have become current since; its registration has to survive this
    // destructor.
    if (gCurrentGLESApi == this)
        gCurrentGLESApi = nullptr;
    FENRA_DELETE(translation, kMemGfxDevice);
    FENRA_DELETE(debugMarker, kMemGfxDevice);
}

// Needs the GL context to be current on the calling thread. The steps depend on each other:
// detection is handed this object with its entry points loaded, and the translation tables are
// built from the detected capabilities.
GraphicsCaps& GLESApi::Init(int& level)
{
    void* context = GetGLESPlatform().CurrentContext();
    contextHandle = context ? uint64_t(reinterpret_cast<uintptr_t>(context)) : kGLESNoContext;
    gCurrentGLESApi = this;
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.gles.glesLevel = level;
    LoadEntryPoints(level);
    InitGraphicsCapsGLES(*this, caps, level);
    GLESTranslation::Build(*translation, caps, level);
    for (uint32_t& target : textureTarget)
        target = GL_TEXTURE_2D;
    // The per-texture-format support bytes follow from caps.formatUsage once the
    // texture formats map to graphics formats.
    return caps;
}

// Only records the handle that framebuffer bindings are compared with; it does not make a context
// current. The "no context" value is refused and the previous handle stays.
bool GLESApi::SetContext(uint64_t handle)
{
    if (handle == kGLESNoContext)
        return false;
    contextHandle = handle;
    return true;
}

// Returns true when GL had no error queued, and also when glGetError is not loaded. GL can hold
// several error flags and each glGetError call clears one, so the loop drains them until
// GL_NO_ERROR and logs each with the caller's file and line.
bool GLESApi::CheckError(const char* message, const char* file, int line)
{
    if (!gl.glGetError)
        return true;
    for (int reported = 0;;)
    {
        const GLenum error = gl.glGetError();
        if (error == GL_NO_ERROR)
            return reported == 0;
        const char* text = GetGLErrorText(error);
        core::string entry(kMemTempAlloc);
        if (message)
        {
            entry = message;
            entry += ": ";
        }
        entry += text;
        ReportLogMessage(entry.c_str(), 0, file ? file : "", line, kLogModeAssert, 0);
        // Bounds the loop in case the driver keeps returning errors. The test follows the
        // increment, so with a limit of 5 the sixth error is still logged before the loop stops.
        if (++reported > kGLESMaxReportedErrors)
        {
            // Further errors stay queued in GL.
            ConsolePrintf("GLES: error count exceeds %i, stop reporting errors\n", kGLESMaxReportedErrors);
            return false;
        }
    }
}

// Does not look at the result; CheckShader asks for the compile status and logs a failure.
uint32_t GLESApi::CompileShader(int stage, const char* source)
{
    const GLuint shader = gl.glCreateShader(TranslateShaderStage(stage));
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    return shader;
}

// On failure the shader is deleted and the caller's variable becomes kGLESNoName, so the old name
// must not be kept elsewhere. On success nothing is changed.
bool GLESApi::CheckShader(uint32_t& shader)
{
    GLint status = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 1)
        return true;
    GLint logLength = 0;
    gl.glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength > 0)
    {
        char* log = static_cast<char*>(FENRA_MALLOC(kMemTempAlloc, size_t(logLength)));
        std::memset(log, 0, size_t(logLength));
        gl.glGetShaderInfoLog(shader, logLength, nullptr, log);
        // The length GL reports includes the terminator, so the last byte is never log text.
        // Setting it keeps the buffer a valid C string even if the driver wrote less or nothing.
        log[logLength - 1] = 0;
        ConsolePrintf("%s\n", log);
        FENRA_FREE(kMemTempAlloc, log);
    }
    else
    {
        ReportLogMessage("GLSL compilation failed, no infolog provided", 0, "", 0, kLogModeError, 0);
    }
    DeleteShader(shader);
    return false;
}

void GLESApi::DeleteShader(uint32_t& shader)
{
    if (IsValidName(shader))
        gl.glDeleteShader(shader);
    shader = kGLESNoName;
}

// Attaches the stages but does not link, which leaves room for settings that must come before
// LinkProgram. A stage the program does not have is passed as 0.
uint32_t GLESApi::CreateProgram(uint32_t vertex, uint32_t tessControl, uint32_t tessEvaluation, uint32_t geometry,
                                uint32_t fragment)
{
    const GLuint program = gl.glCreateProgram();
    // The hint only takes effect at the next link, so it has to be set here, ahead of LinkProgram.
    if (GetGraphicsCaps().gles.hasRetrievableProgramBinary && gl.glProgramParameteri)
        gl.glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, 1);
    for (uint32_t shader : {vertex, tessControl, tessEvaluation, geometry, fragment})
        if (shader != 0)
            gl.glAttachShader(program, shader);
    return program;
}

// For programs made of one shader, such as compute: it links at once, and the caller still has to
// call CheckProgram for the result.
uint32_t GLESApi::CreateProgramFromShader(uint32_t shader)
{
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, shader);
    gl.glLinkProgram(program);
    return program;
}

uint32_t GLESApi::CreateProgramRaw()
{
    return gl.glCreateProgram();
}

void GLESApi::DetachShaders(uint32_t program, uint32_t vertex, uint32_t tessControl, uint32_t tessEvaluation,
                            uint32_t geometry, uint32_t fragment)
{
    for (uint32_t shader : {vertex, tessControl, tessEvaluation, geometry, fragment})
        if (shader != 0)
            gl.glDetachShader(program, shader);
}

void GLESApi::LinkProgram(uint32_t program)
{
    gl.glLinkProgram(program);
}

// Works like CheckShader: a failed program is logged, deleted and its name replaced by
// kGLESNoName.
bool GLESApi::CheckProgram(uint32_t& program)
{
    GLint status = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == 1)
        return true;
    GLint logLength = 0;
    gl.glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength > 0)
    {
        char* log = static_cast<char*>(FENRA_MALLOC(kMemTempAlloc, size_t(logLength)));
        std::memset(log, 0, size_t(logLength));
        gl.glGetProgramInfoLog(program, logLength, nullptr, log);
        log[logLength - 1] = 0;
        core::string text(kMemTempAlloc);
        text = "-------- GLSL link error: ";
        text += log;
        text += "\n\n";
        ReportLogMessage(text.c_str(), 0, "", 0, kLogModeError, 0);
        FENRA_FREE(kMemTempAlloc, log);
    }
    else
    {
        ReportLogMessage("-------- GLSL link failed, no info log provided.", 0, "", 0, kLogModeError, 0);
    }
    DeleteProgram(program);
    return false;
}

void GLESApi::DeleteProgram(uint32_t& program)
{
    if (!IsValidName(program))
        return;
    // GL only marks a program for deletion while it is in use. Unbinding it first frees it now,
    // and clearing the record keeps a later program that is given the same name from being taken
    // for the one already bound.
    if (program == currentProgram)
    {
        currentProgram = 0;
        currentProgramUsesPatches = 0;
        gl.glUseProgram(0);
    }
    gl.glDeleteProgram(program);
    program = kGLESNoName;
}

void GLESApi::ApplyProgram(uint32_t program, bool usesPatches)
{
    currentProgram = program;
    currentProgramUsesPatches = usesPatches ? 1 : 0;
    gl.glUseProgram(program);
}

// The record is updated in every case, but the GL call is skipped only if the cache is on and the
// bit already had the wanted value. With the cache off the call always goes out, which ResetState
// relies on.
void GLESApi::SetCap(GLESCap cap, bool on)
{
    const uint32_t bit = 1u << cap;
    const bool isOn = (enabledCaps & bit) != 0;
    enabledCaps = on ? enabledCaps | bit : enabledCaps & ~bit;
    if (cacheEnabled && isOn == on)
        return;
    if (on)
        gl.glEnable(kCapEnums[cap]);
    else
        gl.glDisable(kCapEnums[cap]);
}

// Mode 0 turns culling off, 1 culls front faces and 2 culls back faces. Another value is recorded
// without any GL call.
void GLESApi::ApplyCullMode(int mode)
{
    cullMode = mode;
    if (mode == 0)
    {
        Disable(kGLESCapCullFace);
    }
    else if (mode == 1 || mode == 2)
    {
        gl.glCullFace(mode == 1 ? GL_FRONT : GL_BACK);
        Enable(kGLESCapCullFace);
    }
}

// Does nothing on OpenGL ES, which has no polygon mode. Offset for lines is switched together with
// the mode, because GL_POLYGON_OFFSET_FILL does not affect polygons drawn as lines.
void GLESApi::SetWireframe(bool on)
{
    if (!GetGraphicsCaps().gles.isDesktopGL || (cacheEnabled && (wireframe != 0) == on))
        return;
    wireframe = on ? 1 : 0;
    SetCap(kGLESCapPolygonOffsetLine, on);
    if (gl.glPolygonMode)
        gl.glPolygonMode(GL_FRONT_AND_BACK, on ? kGLLine : kGLFill);
}

void GLESApi::SetClipDistances(uint32_t mask)
{
    if (!GetGraphicsCaps().gles.hasClipDistance)
        return;
    // Only the distances that differ are touched. Going from mask 0b0011 to 0b0110 gives 0b0101:
    // distance 0 is disabled, distance 2 enabled and distance 1 left alone. With the cache off all
    // eight are sent.
    const uint32_t changed = cacheEnabled ? mask ^ clipDistanceMask : ~0u;
    clipDistanceMask = mask;
    if (changed == 0)
        return;
    for (uint32_t bit = 0; bit < 8; ++bit)
    {
        if (!(changed & (1u << bit)))
            continue;
        if (mask & (1u << bit))
            gl.glEnable(kGLClipDistance0 + bit);
        else
            gl.glDisable(kGLClipDistance0 + bit);
    }
}

void GLESApi::SetPatchVertices(int count)
{
    if (cacheEnabled && patchVertices == count)
        return;
    patchVertices = count;
    if (gl.glPatchParameteri)
        gl.glPatchParameteri(GL_PATCH_VERTICES, count);
}

// The cache compares the pointer, not the contents, so a state object must not be altered in place
// once applied. A null state is ignored and leaves the previous one active.
void GLESApi::SetStencilState(const TranslatedStencilState* state, int ref)
{
    if (!state || (stencilState == state && stencilRef == ref))
        return;
    stencilState = state;
    stencilRef = ref;
    SetCap(kGLESCapStencilTest, state->source.enabled != 0);
    const GLuint readMask = state->source.readMask;
    gl.glStencilFuncSeparate(GL_FRONT, state->front[0], ref, readMask);
    // GL expects stencil fail, depth fail, then pass, while the translated array holds the compare
    // function at 0, pass at 1, fail at 2 and depth fail at 3; hence the order 2, 3, 1.
    gl.glStencilOpSeparate(GL_FRONT, state->front[2], state->front[3], state->front[1]);
    gl.glStencilFuncSeparate(GL_BACK, state->back[0], ref, readMask);
    gl.glStencilOpSeparate(GL_BACK, state->back[2], state->back[3], state->back[1]);
    gl.glStencilMask(state->source.writeMask);
}

// Gives 0 when the entry point is not loaded or GL rejects the name, since the value is preset and
// GL then writes nothing.
int GLESApi::GetInteger(GLenum pname) const
{
    GLint value = 0;
    if (gl.glGetIntegerv)
        gl.glGetIntegerv(pname, &value);
    return value;
}

// Kind 0 only pushes the queued commands to the driver; kind 1 also blocks until the GPU has
// completed them. Other kinds do nothing.
void GLESApi::Submit(int kind)
{
    if (kind == 0)
        gl.glFlush();
    else if (kind == 1)
        gl.glFinish();
}

void GLESApi::SetObjectLabel(GLESObjectKind kind, uint32_t name, const char* text)
{
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    // Name 0 is no object yet (a buffer whose storage is made on first write).
    if (!caps.hasDebugLabel || kind < 0 || kind >= kGLESObjectKindCount || name == 0)
        return;
    const GLenum glKind = translation->objectLabelKind[kind];
    // Both extensions accept null-terminated text, but KHR_debug marks it by a negative length and
    // EXT_debug_label by a length of 0.
    if (caps.hasKHRDebug)
    {
        if (gl.glObjectLabel)
            gl.glObjectLabel(glKind, name, -1, text);
    }
    else if (gl.glLabelObjectEXT)
    {
        gl.glLabelObjectEXT(glKind, name, 0, text);
    }
}

// Returns without writing length or text if labels are not supported or the kind or name is
// rejected, so the caller should preset both.
void GLESApi::GetObjectLabel(GLESObjectKind kind, uint32_t name, int size, int* length, char* text)
{
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    // Name 0 is no object yet (a buffer whose storage is made on first write).
    if (!caps.hasDebugLabel || kind < 0 || kind >= kGLESObjectKindCount || name == 0)
        return;
    const GLenum glKind = translation->objectLabelKind[kind];
    if (caps.hasKHRDebug)
    {
        if (gl.glGetObjectLabel)
            gl.glGetObjectLabel(glKind, name, size, length, text);
    }
    else if (gl.glGetObjectLabelEXT)
    {
        gl.glGetObjectLabelEXT(glKind, name, size, length, text);
    }
}

void GLESApi::BindFramebufferPoint(int point, GLenum target, uint64_t name, uint64_t context)
{
    // Framebuffer names are local to a context, so the same number in another context is a
    // different object and both parts must match to skip the bind.
    if (framebufferBinding[point].name == name && framebufferBinding[point].context == context)
        return;
    framebufferBinding[point] = {name, context};
    const bool foreign = name != 0 && context != contextHandle;
    gl.glBindFramebuffer(target, foreign ? kGLESNoName : GLuint(name));
}

// Unbinds the buffers in GL but records kGLESNoName rather than 0, so the records hold no buffer
// name. Targets the context does not support are left out, as binding them would raise GL errors.
void GLESApi::ResetBufferBindings(const GraphicsCaps& caps)
{
    const GraphicsCapsGLES& gles = caps.gles;
    for (int i = 0; i <= kGLESBindDrawIndirect; ++i)
        bufferBinding[i] = kGLESNoName;
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (gles.hasDrawIndirect)
        gl.glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
    if (gles.hasCopyBuffer)
    {
        gl.glBindBuffer(GL_COPY_READ_BUFFER, 0);
        gl.glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    }
    auto resetIndexed = [&](GLenum target, int first, int count) {
        for (int i = 0; i < count; ++i)
        {
            bufferBinding[first + i] = kGLESNoName;
            gl.glBindBufferBase(target, GLuint(i), 0);
        }
    };
    if (gles.hasUniformBuffers)
        resetIndexed(GL_UNIFORM_BUFFER, kGLESBindUniformFirst, caps.maxUniformBufferBindings);
    // No real patch size equals -1, so the next SetPatchVertices is certain to reach GL.
    patchVertices = -1;
    if (gles.hasTransformFeedbackBuffers)
        resetIndexed(GL_TRANSFORM_FEEDBACK_BUFFER, kGLESBindTransformFeedbackFirst, caps.maxTransformFeedbackBuffers);
    if (caps.shaderCaps & kGfxCapsCompute)
    {
        resetIndexed(GL_SHADER_STORAGE_BUFFER, kGLESBindShaderStorageFirst, caps.maxStorageBufferBindings);
        resetIndexed(GL_ATOMIC_COUNTER_BUFFER, kGLESBindAtomicCounterFirst, caps.maxAtomicCounterBindings);
        gl.glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, 0);
    }
}

// Brings GL and the records to one known baseline, whatever the context held before. The context
// must be current on the calling thread, which becomes the owner thread; contextVertexArray is the
// vertex array to use as this context's default.
void GLESApi::ResetState(uint32_t contextVertexArray)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = caps.gles;
    const int level = gles.glesLevel;
    void* context = GetGLESPlatform().CurrentContext();
    contextHandle = context ? uint64_t(reinterpret_cast<uintptr_t>(context)) : kGLESNoContext;
    ownerThread = CurrentThread::GetID();
    // The records may not match this context, so SetCap must not skip calls on their account.
    // Without this, the Disable calls below would find their bits already clear and send nothing.
    cacheEnabled = false;
    enabledCaps = 0;

    Disable(kGLESCapDepthTest);
    Disable(kGLESCapBlend);
    Disable(kGLESCapSampleAlphaToCoverage);
    Disable(kGLESCapStencilTest);
    Disable(kGLESCapPolygonOffsetFill);
    Disable(kGLESCapScissorTest);
    if (gles.hasFramebufferSRGBControl)
        Disable(kGLESCapFramebufferSRGB);
    Enable(kGLESCapDither);
    if (IsGfxLevelDesktop(level) && caps.hasMSAA)
        Enable(kGLESCapMultisample);
    if (gles.hasSeamlessCubeMap)
        Enable(kGLESCapTextureCubeMapSeamless);
    if (IsGfxLevelDesktop(level))
        Enable(kGLESCapProgramPointSize);

    gl.glDepthMask(GL_FALSE);
    // GL writes no depth while the depth test is disabled. The test therefore stays on and
    // GL_ALWAYS stands for "no test", leaving depth writes to the depth mask alone.
    Enable(kGLESCapDepthTest);
    gl.glDepthFunc(GL_ALWAYS);
    gl.glColorMask(1, 1, 1, 1);
    gl.glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    gl.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    for (GLenum face : {GL_FRONT, GL_BACK})
    {
        gl.glStencilFuncSeparate(face, GL_ALWAYS, 0, 255);
        gl.glStencilOpSeparate(face, GL_KEEP, GL_KEEP, GL_KEEP);
    }
    gl.glStencilMask(255);
    // SetStencilState does not look at cacheEnabled; forgetting the pointer is what makes it send
    // the next state in full.
    stencilState = nullptr;

    SetCullMode(2);
    gl.glFrontFace(GL_CW);
    if (IsGfxLevelDesktop(level))
        SetWireframe(false);
    SetClipDistances(0);

    const int units = caps.maxTextureUnits < kGLESMaxTextureUnits ? caps.maxTextureUnits : kGLESMaxTextureUnits;
    for (uint32_t& sampler : samplerBinding)
        sampler = kGLESNoName;
    if (gles.hasSamplerObjects && gl.glBindSampler)
        for (int unit = 0; unit < units; ++unit)
            gl.glBindSampler(GLuint(unit), 0);

    ResetBufferBindings(caps);

    currentProgram = 0;
    currentProgramUsesPatches = 0;
    gl.glUseProgram(0);

    activeTextureUnit = -1;
    // Counts down so that unit 0 is the last one made active, which is what activeTextureUnit then
    // records.
    for (int unit = units - 1; unit >= 0; --unit)
    {
        textureName[unit] = 0;
        gl.glActiveTexture(GL_TEXTURE0 + GLenum(unit));
        gl.glBindTexture(GL_TEXTURE_2D, 0);
    }
    if (units > 0)
        activeTextureUnit = 0;

    if (IsGfxLevelES3OrLater(level))
        gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Rows are tightly packed in both directions. With GL's default alignment of 4, a row of 5
    // RGB8 pixels would take 16 bytes instead of 15.
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // BindFramebufferPoint ignores cacheEnabled too, so the records get values that differ from
    // the default framebuffer; otherwise the binds below could be skipped.
    framebufferBinding[0] = {kGLESNoName, kGLESNoContext};
    framebufferBinding[1] = {kGLESNoName, kGLESNoContext};
    // The default framebuffer of an EGL context is framebuffer 0.
    BindFramebufferPoint(0, GL_FRAMEBUFFER, 0, contextHandle);
    BindFramebufferPoint(1, IsGfxLevelES3OrLater(level) ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER, 0, contextHandle);

    defaultVertexArray = {contextVertexArray, contextHandle};
    if (gles.hasVertexArrayObjects && gl.glBindVertexArray)
    {
        vertexArrayBinding = {contextVertexArray, contextHandle};
        gl.glBindVertexArray(GLuint(defaultVertexArray.name));
    }

    // Attribute enables belong to the bound vertex array, so this has to follow the bind above.
    const int attributes = caps.maxVertexAttributes;
    for (int i = 0; i < attributes; ++i)
        gl.glDisableVertexAttribArray(GLuint(i));
    enabledVertexAttribs = 0;
    std::memset(vertexAttrib, 0, sizeof(vertexAttrib));

    // Last, since only now do the records describe what GL holds.
    cacheEnabled = true;
}
