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
    void ClearCalls() { calls.clear(); }
    void Record(const char* function) { calls.emplace_back(function); }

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
    // Names both lookups answer null for.
    std::set<std::string> missing;

    // Records: GL calls in order, and the names asked of the extension lookup.
    std::vector<std::string> calls;
    std::vector<std::string> extensionLookups;
    GLuint nextName = 1;
};
