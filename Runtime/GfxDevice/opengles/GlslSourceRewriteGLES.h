#pragma once

// Adapts a vertex or fragment GLSL text to the GPU before it is compiled:
// vertex texturing is refused where the vertex stage cannot sample, one GPU
// family loses an extension directive it rejects, and OpenGL ES fragment
// texts get a default float precision.

#include "Runtime/Core/Containers/String.h"

struct GlslPreambleSplit
{
    core::string preamble;
    core::string rest;
};

// The leading run of white space, preprocessor lines and comments, and the
// text after it; their concatenation is the input.
GlslPreambleSplit SplitGlslPreamble(const core::string& text);

// The capability inputs of the rewrites.
struct GlslRewriteCaps
{
    int glesLevel;
    bool hasVertexTextures;
    bool hasHighpFragment;
    bool isNVIDIA;
};
GlslRewriteCaps GetGlslRewriteCaps();

// False (with the error logged) when the text must not be compiled.
bool RewriteVertexStage(const core::string& text, const GlslRewriteCaps& caps, core::string& out);
core::string RewriteFragmentStage(const core::string& text, const GlslRewriteCaps& caps);
