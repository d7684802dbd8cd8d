#pragma once

// A GL for tests of the OpenGL ES layer: while it lives, the entry-point
// lookups answer its functions, which record every call by name and answer
// queries from the fields below (strings, integers, extensions, queued errors).

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/opengles/GLESEntryPoints.h"

class FakeGL
{
public:
    FakeGL();
    ~FakeGL();
    FakeGL(const FakeGL&) = delete;
    FakeGL& operator=(const FakeGL&) = delete;

    static FakeGL* Get();

    int CallCount(const std::string& function) const;
    void ClearCalls()
    {
        calls.clear();
        arguments.clear();
    }
    // A call with its numeric arguments (pointers as addresses).
    void Record(const char* function, std::vector<double> values = {});
    // The arguments of every call of a function, in order.
    std::vector<std::vector<double>> ArgumentsOf(const std::string& function) const;

    // Answers.
    std::string vendor = "Fenra";
    std::string renderer = "Fenra Fake GPU";
    std::string version = "OpenGL ES 3.0 Fake 1.0";
    std::vector<std::string> extensions;
    std::map<GLenum, GLint> integers;
    std::deque<GLenum> errors;
    GLint compileStatus = 1;
    GLint linkStatus = 1;
    std::string infoLog;
    // The fragment shader's high float precision (0: none).
    GLint highFloatPrecision = 23;
    // glGetTexParameteriv and glGetInternalformativ answers by parameter name.
    std::map<GLenum, GLint> textureParameters;
    std::map<GLenum, GLint> internalFormatAnswers;
    GLenum framebufferStatus = GL_FRAMEBUFFER_COMPLETE;
    GLenum clientWaitResult = GL_ALREADY_SIGNALED;
    // The memory glMapBufferRange hands out.
    std::vector<unsigned char> mapped;
    // The active uniforms of every linked program (glGetActiveUniform,
    // glGetUniformLocation) and program integers answered before the status.
    struct Uniform
    {
        std::string name;
        GLint size;
        GLenum type;
        GLint location;
    };
    std::vector<Uniform> uniforms;
    std::map<GLenum, GLint> programIntegers;
    // Names both lookups answer null for.
    std::set<std::string> missing;

    // Records: GL calls in order, and the names asked of the extension lookup.
    std::vector<std::string> calls;
    std::vector<std::vector<double>> arguments;
    std::vector<std::string> extensionLookups;
    GLuint nextName = 1;
};
