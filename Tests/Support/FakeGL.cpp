/*
 * Answers the GL entry-point lookups with local functions, so code that resolves GL through them
 * runs without a driver. Constructing a FakeGL publishes it in gFakeGL and installs both lookups;
 * a name then resolves to a hand-written answer in kAnswers, else to a generated stub in kStubs,
 * else to null. Answers and stubs log into the same lists, and the answers read the instance's
 * fields at call time, so a test can change them between calls. The functions use gFakeGL without
 * checking it, so a resolved pointer may be called only while the instance lives.
 */
#include "Tests/Support/FakeGL.h"

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <type_traits>

#include "Runtime/GfxDevice/opengles/GLESApi.h"

namespace
{
// GL functions take no context argument, so the free functions reach their state through this
// global. It holds one instance: a constructor overwrites it and a destructor resets it to null,
// so lifetimes must not overlap.
FakeGL* gFakeGL = nullptr;

// Pointers need the detour through uintptr_t because they do not convert to double directly; the
// discarded branch is not instantiated. Integers are exact up to 2^53.
template<typename T>
double ArgumentValue(T value)
{
    if constexpr (std::is_pointer_v<T>)
        return double(reinterpret_cast<uintptr_t>(value));
    else
        return double(value);
}

// Splits a function-pointer type into result and arguments, so that Call gets exactly that
// signature. The primary template stays undefined, so a listed type that is not a plain function
// pointer fails to compile.
template<typename Function>
struct RecordingStub;
template<typename Result, typename... Arguments>
struct RecordingStub<Result (*)(Arguments...)>
{
    // The name is a template argument because the signature has no room for it: each name yields
    // its own function, with its own text to record.
    template<const char* Name>
    static Result Call(Arguments... arguments)
    {
        // Braces evaluate left to right, so the values are stored in parameter order; a call
        // without parameters stores an empty list.
        gFakeGL->Record(Name, {ArgumentValue(arguments)...});
        // A stub with a result returns its zero value: 0 for a number, null for a pointer.
        if constexpr (!std::is_void_v<Result>)
            return Result{};
    }
};

// A string literal cannot be a template argument, but an array with static storage can, so every
// name gets one.
#define FAKE_GL_NAME(name, type) constexpr char kName_##name[] = #name;
FENRA_GLES_ENTRY_POINTS(FAKE_GL_NAME)
#undef FAKE_GL_NAME

struct Entry
{
    const char* name;
    // The signature is lost here; whoever calls the address must cast it back to the entry point's
    // own type.
    void* address;
};

// An entry foo becomes the pair of the text "foo" and the address of Call<kName_foo>.
#define FAKE_GL_STUB(name, type) {#name, reinterpret_cast<void*>(&RecordingStub<type>::template Call<kName_##name>)},
// A name that also stands in kAnswers is not served from here, since FindSlot searches that table
// first.
const Entry kStubs[] = {FENRA_GLES_ENTRY_POINTS(FAKE_GL_STUB)};
#undef FAKE_GL_STUB

const GLubyte* GetString(GLenum name)
{
    FakeGL& gl = *gFakeGL;
    gl.Record("glGetString");
    // The returned pointer aims into this string, so it holds only until the next query that
    // assigns it, even one for a different name.
    static std::string answer;
    switch (name)
    {
    case GL_VENDOR: answer = gl.vendor; break;
    case GL_RENDERER: answer = gl.renderer; break;
    case GL_VERSION: answer = gl.version; break;
    case GL_EXTENSIONS:
        // Extensions "GL_A" and "GL_B" give "GL_A GL_B"; an empty list gives an empty string, not
        // null.
        answer.clear();
        for (const std::string& extension : gl.extensions)
            answer += (answer.empty() ? "" : " ") + extension;
        break;
    default: return nullptr;
    }
    return reinterpret_cast<const GLubyte*>(answer.c_str());
}

// The result points into the extensions list itself, so changing that list can invalidate it.
const GLubyte* GetStringi(GLenum name, GLuint index)
{
    FakeGL& gl = *gFakeGL;
    gl.Record("glGetStringi");
    if (name != GL_EXTENSIONS || index >= gl.extensions.size())
        return nullptr;
    return reinterpret_cast<const GLubyte*>(gl.extensions[index].c_str());
}

void GetIntegerv(GLenum name, GLint* value)
{
    FakeGL& gl = *gFakeGL;
    gl.Record("glGetIntegerv");
    // Counted from the list so that it agrees with the indices GetStringi accepts; an entry for
    // this name in integers has no effect.
    if (name == GL_NUM_EXTENSIONS)
    {
        *value = GLint(gl.extensions.size());
        return;
    }
    // A name without an entry answers 0, so the caller's variable is always written.
    auto found = gl.integers.find(name);
    *value = found != gl.integers.end() ? found->second : 0;
}

// Hands out each queued error once, oldest first, then GL_NO_ERROR, so a loop that drains errors
// ends.
GLenum GetError()
{
    FakeGL& gl = *gFakeGL;
    gl.Record("glGetError");
    if (gl.errors.empty())
        return GL_NO_ERROR;
    const GLenum error = gl.errors.front();
    gl.errors.pop_front();
    return error;
}

// The log length counts the terminator, as GL does: "abc" reports 4, an empty log 0. Names other
// than the length get the status.
void GetObjectiv(GLint status, GLenum name, GLint* value)
{
    const GLint logLength = gFakeGL->infoLog.empty() ? 0 : GLint(gFakeGL->infoLog.size() + 1);
    *value = name == GL_INFO_LOG_LENGTH ? logLength : status;
}

void GetShaderiv(GLuint, GLenum name, GLint* value)
{
    gFakeGL->Record("glGetShaderiv");
    GetObjectiv(gFakeGL->compileStatus, name, value);
}

// The order decides who wins: the uniform count comes from the list, then programIntegers may
// override the rest, including the link status and log length.
void GetProgramiv(GLuint, GLenum name, GLint* value)
{
    gFakeGL->Record("glGetProgramiv");
    if (name == GL_ACTIVE_UNIFORMS)
        *value = GLint(gFakeGL->uniforms.size());
    else if (const auto found = gFakeGL->programIntegers.find(name); found != gFakeGL->programIntegers.end())
        *value = found->second;
    else
        GetObjectiv(gFakeGL->linkStatus, name, value);
}

void GetActiveUniform(GLuint, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type, GLchar* name)
{
    gFakeGL->Record("glGetActiveUniform", {double(index)});
    // An index past the list or a buffer without room for the terminator leaves the outputs
    // untouched.
    if (index >= gFakeGL->uniforms.size() || bufSize <= 0)
        return;
    const FakeGL::Uniform& uniform = gFakeGL->uniforms[index];
    // One byte is kept for the terminator: a buffer of 4 receives "col" from "color", and the
    // reported length is 3.
    const size_t count = std::min(size_t(bufSize - 1), uniform.name.size());
    std::memcpy(name, uniform.name.data(), count);
    name[count] = 0;
    if (length != nullptr)
        *length = GLsizei(count);
    *size = uniform.size;
    *type = uniform.type;
}

// Matches the exact spelling, so an array listed as "a[0]" is not found as "a". The first match
// wins, and -1 means not found, as in GL.
GLint GetUniformLocation(GLuint, const GLchar* name)
{
    gFakeGL->Record("glGetUniformLocation");
    for (const FakeGL::Uniform& uniform : gFakeGL->uniforms)
        if (uniform.name == name)
            return uniform.location;
    return -1;
}

void CopyInfoLog(GLsizei size, GLchar* log)
{
    if (size <= 0)
        return;
    // Cuts the log to fit with its terminator: size 4 turns "error" into "err".
    const size_t count = std::min(size_t(size - 1), gFakeGL->infoLog.size());
    std::memcpy(log, gFakeGL->infoLog.data(), count);
    log[count] = 0;
}

void GetShaderInfoLog(GLuint, GLsizei size, GLsizei*, GLchar* log)
{
    gFakeGL->Record("glGetShaderInfoLog");
    CopyInfoLog(size, log);
}

void GetProgramInfoLog(GLuint, GLsizei size, GLsizei*, GLchar* log)
{
    gFakeGL->Record("glGetProgramInfoLog");
    CopyInfoLog(size, log);
}

GLuint CreateShader(GLenum)
{
    gFakeGL->Record("glCreateShader");
    // One counter serves shaders, programs, generated objects and fences, so a name is not reused
    // across kinds. It starts at 1 because GL keeps 0 for no object.
    return gFakeGL->nextName++;
}

GLuint CreateProgram()
{
    gFakeGL->Record("glCreateProgram");
    return gFakeGL->nextName++;
}

void GetShaderPrecisionFormat(GLenum, GLenum, GLint* range, GLint* precision)
{
    gFakeGL->Record("glGetShaderPrecisionFormat");
    const GLint bits = gFakeGL->highFloatPrecision;
    // The shader stage and precision type are ignored. 23 bits come with a range of 127 on both
    // ends, as for 32-bit floats; 0 bits make the range 0 too, which reads as unsupported.
    range[0] = range[1] = bits ? 127 : 0;
    *precision = bits;
}

// Records the count and writes consecutive names: with the counter at 5, a count of 3 gives 5, 6
// and 7 and leaves 8.
void GenNames(GLsizei count, GLuint* names, const char* function)
{
    gFakeGL->Record(function, {double(count)});
    for (GLsizei i = 0; i < count; ++i)
        names[i] = gFakeGL->nextName++;
}

// The wrappers give GenNames the two-argument signature GL callers use, and supply the name to
// record.
void GenTextures(GLsizei count, GLuint* names)
{
    GenNames(count, names, "glGenTextures");
}
void GenBuffers(GLsizei count, GLuint* names)
{
    GenNames(count, names, "glGenBuffers");
}
void GenFramebuffers(GLsizei count, GLuint* names)
{
    GenNames(count, names, "glGenFramebuffers");
}
void GenRenderbuffers(GLsizei count, GLuint* names)
{
    GenNames(count, names, "glGenRenderbuffers");
}
void GenSamplers(GLsizei count, GLuint* names)
{
    GenNames(count, names, "glGenSamplers");
}
void GenVertexArrays(GLsizei count, GLuint* names)
{
    GenNames(count, names, "glGenVertexArrays");
}

void GetTexParameteriv(GLenum target, GLenum name, GLint* value)
{
    gFakeGL->Record("glGetTexParameteriv", {double(target), double(name)});
    // Only the parameter name selects the answer; the target is recorded but shared by all.
    auto found = gFakeGL->textureParameters.find(name);
    *value = found != gFakeGL->textureParameters.end() ? found->second : 0;
}

void GetInternalformativ(GLenum target, GLenum format, GLenum name, GLsizei, GLint* value)
{
    gFakeGL->Record("glGetInternalformativ", {double(target), double(format), double(name)});
    auto found = gFakeGL->internalFormatAnswers.find(name);
    *value = found != gFakeGL->internalFormatAnswers.end() ? found->second : 0;
}

GLenum CheckFramebufferStatus(GLenum target)
{
    gFakeGL->Record("glCheckFramebufferStatus", {double(target)});
    return gFakeGL->framebufferStatus;
}

void* MapBufferRange(GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access)
{
    gFakeGL->Record("glMapBufferRange", {double(target), double(offset), double(length), double(access)});
    // Every mapping starts over with 0xcd bytes, so bytes the caller did not write stay
    // recognisable. A later mapping may move the memory, so only the newest pointer counts.
    gFakeGL->mapped.assign(size_t(length), 0xcd);
    return gFakeGL->mapped.data();
}

GLsync FenceSync(GLenum condition, GLbitfield flags)
{
    gFakeGL->Record("glFenceSync", {double(condition), double(flags)});
    // The handle is a counter value in pointer form: it can be compared and passed back, but not
    // dereferenced.
    return reinterpret_cast<GLsync>(uintptr_t(gFakeGL->nextName++));
}

// Returns the configured result at once; the flags and timeout play no part.
GLenum ClientWaitSync(GLsync sync, GLbitfield, GLuint64)
{
    gFakeGL->Record("glClientWaitSync", {double(reinterpret_cast<uintptr_t>(sync))});
    return gFakeGL->clientWaitResult;
}

// Calls that pass a list of enums record its entries after the count.
void RecordList(const char* function, std::vector<double> values, GLsizei count, const GLenum* list)
{
    // Two attachments on a target record as target, 2, first, second; a null list records just the
    // leading values.
    for (GLsizei i = 0; i < count && list != nullptr; ++i)
        values.push_back(double(list[i]));
    gFakeGL->Record(function, std::move(values));
}

void InvalidateFramebuffer(GLenum target, GLsizei count, const GLenum* attachments)
{
    RecordList("glInvalidateFramebuffer", {double(target), double(count)}, count, attachments);
}

void DrawBuffers(GLsizei count, const GLenum* buffers)
{
    RecordList("glDrawBuffers", {double(count)}, count, buffers);
}

// The casts hide the signatures from the compiler, so each function must match its GL entry point
// by hand, and each text must be the exact name looked up.
const Entry kAnswers[] = {
    {"glInvalidateFramebuffer", reinterpret_cast<void*>(&InvalidateFramebuffer)},
    {"glDrawBuffers", reinterpret_cast<void*>(&DrawBuffers)},
    {"glGenTextures", reinterpret_cast<void*>(&GenTextures)},
    {"glGenBuffers", reinterpret_cast<void*>(&GenBuffers)},
    {"glGenFramebuffers", reinterpret_cast<void*>(&GenFramebuffers)},
    {"glGenRenderbuffers", reinterpret_cast<void*>(&GenRenderbuffers)},
    {"glGenSamplers", reinterpret_cast<void*>(&GenSamplers)},
    {"glGenVertexArrays", reinterpret_cast<void*>(&GenVertexArrays)},
    {"glGetTexParameteriv", reinterpret_cast<void*>(&GetTexParameteriv)},
    {"glGetInternalformativ", reinterpret_cast<void*>(&GetInternalformativ)},
    {"glCheckFramebufferStatus", reinterpret_cast<void*>(&CheckFramebufferStatus)},
    {"glMapBufferRange", reinterpret_cast<void*>(&MapBufferRange)},
    {"glFenceSync", reinterpret_cast<void*>(&FenceSync)},
    {"glClientWaitSync", reinterpret_cast<void*>(&ClientWaitSync)},
    {"glGetString", reinterpret_cast<void*>(&GetString)},
    {"glGetStringi", reinterpret_cast<void*>(&GetStringi)},
    {"glGetIntegerv", reinterpret_cast<void*>(&GetIntegerv)},
    {"glGetError", reinterpret_cast<void*>(&GetError)},
    {"glGetShaderiv", reinterpret_cast<void*>(&GetShaderiv)},
    {"glGetProgramiv", reinterpret_cast<void*>(&GetProgramiv)},
    {"glGetActiveUniform", reinterpret_cast<void*>(&GetActiveUniform)},
    {"glGetUniformLocation", reinterpret_cast<void*>(&GetUniformLocation)},
    {"glGetShaderInfoLog", reinterpret_cast<void*>(&GetShaderInfoLog)},
    {"glGetProgramInfoLog", reinterpret_cast<void*>(&GetProgramInfoLog)},
    {"glCreateShader", reinterpret_cast<void*>(&CreateShader)},
    {"glCreateProgram", reinterpret_cast<void*>(&CreateProgram)},
    {"glGetShaderPrecisionFormat", reinterpret_cast<void*>(&GetShaderPrecisionFormat)},
};

// The hand-written answers go first so that they replace the generic stub of the same name.
void* FindSlot(const std::string& name)
{
    for (const Entry& entry : kAnswers)
        if (name == entry.name)
            return entry.address;
    for (const Entry& entry : kStubs)
        if (name == entry.name)
            return entry.address;
    return nullptr;
}

void* LookupCore(const char* name)
{
    // Checked before the tables so that a test can hide an entry point they contain.
    if (gFakeGL->missing.count(name))
        return nullptr;
    return FindSlot(name);
}

// A suffixed name answers the slot it fills.
void* LookupExtension(const char* name)
{
    // Logged before the answer is known, so names that end in null are listed too.
    gFakeGL->extensionLookups.emplace_back(name);
    if (gFakeGL->missing.count(name))
        return nullptr;
    std::string slot = name;
    // Dropping the suffix would not lead to the core name here, so it is mapped by hand; its calls
    // are recorded as glInvalidateFramebuffer.
    if (slot == "glDiscardFramebufferEXT")
        return FindSlot("glInvalidateFramebuffer");
    // An entry listed with its suffix keeps its own stub; stripping is the fallback.
    if (void* exact = FindSlot(slot))
        return exact;
    // "glGenVertexArraysOES" resolves to glGenVertexArrays and records under that name. The
    // stripped name is not checked against missing, so hiding a function fully means listing both
    // spellings.
    for (const char* suffix : {"OES", "EXT", "ARB", "KHR", "NV", "IMG", "APPLE", "OVR"})
    {
        const size_t length = std::strlen(suffix);
        if (slot.size() > length && slot.compare(slot.size() - length, length, suffix) == 0)
            return FindSlot(slot.substr(0, slot.size() - length));
    }
    return nullptr;
}
} // namespace

FakeGL::FakeGL()
{
    // Set before the lookups are installed, since they read it.
    gFakeGL = this;
    SetGLProcLookups(&LookupCore, &LookupExtension);
    // Defaults of a GL ES 3.0 context, which a test may change after construction. The 1024
    // uniform components are four for each of the 256 vectors.
    integers = {{GL_MAJOR_VERSION, 3},
                {GL_MINOR_VERSION, 0},
                {GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 32},
                {GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, 16},
                {GL_MAX_TEXTURE_SIZE, 4096},
                {GL_MAX_CUBE_MAP_TEXTURE_SIZE, 4096},
                {GL_MAX_ARRAY_TEXTURE_LAYERS, 256},
                {GL_MAX_RENDERBUFFER_SIZE, 4096},
                {GL_MAX_SAMPLES, 4},
                {GL_MAX_COLOR_ATTACHMENTS, 4},
                {GL_MAX_VERTEX_ATTRIBS, 16},
                {GL_MAX_VERTEX_UNIFORM_VECTORS, 256},
                {GL_MAX_VERTEX_UNIFORM_COMPONENTS, 1024},
                {GL_MAX_UNIFORM_BLOCK_SIZE, 16384},
                {GL_MAX_UNIFORM_BUFFER_BINDINGS, 24},
                {0x8E70 /* GL_MAX_TRANSFORM_FEEDBACK_BUFFERS */, 4}};
}

FakeGL::~FakeGL()
{
    // The lookups go first, while the instance they read is still published.
    SetGLProcLookups(nullptr, nullptr);
    gFakeGL = nullptr;
}

// Null when no instance lives.
FakeGL* FakeGL::Get()
{
    return gFakeGL;
}

int FakeGL::CallCount(const std::string& function) const
{
    return int(std::count(calls.begin(), calls.end(), function));
}

// Both lists grow together, so index i in one belongs to index i in the other.
void FakeGL::Record(const char* function, std::vector<double> values)
{
    calls.emplace_back(function);
    arguments.push_back(std::move(values));
}

// Yields one entry per call, so its size equals CallCount; a call without a stored list
// contributes an empty one.
std::vector<std::vector<double>> FakeGL::ArgumentsOf(const std::string& function) const
{
    std::vector<std::vector<double>> found;
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i] == function)
            found.push_back(i < arguments.size() ? arguments[i] : std::vector<double>());
    return found;
}
