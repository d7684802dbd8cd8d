#pragma once

// Shared helpers of the OpenGL ES tests: process arguments for one test, and
// a GL layer initialised on the fake GL with its log kept quiet.

#include <string>
#include <vector>

#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Tests/Support/FakeGL.h"
#include "Tests/Support/LogCapture.h"

// Process arguments while it lives ("-no-extensions", ...).
class ScopedCommandLine
{
public:
    explicit ScopedCommandLine(std::vector<std::string> switches) : m_Arguments(std::move(switches))
    {
        m_Pointers.push_back("FenraTests");
        for (const std::string& argument : m_Arguments)
            m_Pointers.push_back(argument.c_str());
        ParseCommandLine(int(m_Pointers.size()), m_Pointers.data());
    }
    ~ScopedCommandLine()
    {
        static const char* const kProgramOnly[] = {"FenraTests"};
        ParseCommandLine(1, kProgramOnly);
    }

private:
    std::vector<std::string> m_Arguments;
    std::vector<const char*> m_Pointers;
};

// Puts the capability record back as it was when the scope ends.
class ScopedGraphicsCaps
{
public:
    ScopedGraphicsCaps() : m_Saved(GetGraphicsCaps()) {}
    ~ScopedGraphicsCaps() { GetGraphicsCaps() = m_Saved; }
    ScopedGraphicsCaps(const ScopedGraphicsCaps&) = delete;
    ScopedGraphicsCaps& operator=(const ScopedGraphicsCaps&) = delete;

private:
    GraphicsCaps m_Saved;
};

// The arguments of the nth call of a function (empty when there is none).
inline std::vector<double> NthCall(const FakeGL& gl, const std::string& function, size_t n = 0)
{
    const std::vector<std::vector<double>> all = gl.ArgumentsOf(function);
    return n < all.size() ? all[n] : std::vector<double>();
}

// Runs the GL layer's start-up on the fake GL at the requested level; returns the resolved level.
inline int InitOnFakeGL(GLESApi& api, int level)
{
    LogCapture quiet;
    GetGraphicsCaps().shaderCaps = 0;
    api.Init(level);
    return level;
}
