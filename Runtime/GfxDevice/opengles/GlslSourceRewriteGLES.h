#pragma once

// Adapts a vertex or fragment GLSL text to the GPU before it is compiled:
// vertex texturing is refused where the vertex stage cannot sample, one GPU
// family loses an extension directive it rejects, OpenGL ES fragment texts
// get a default float precision, and lowered precisions are raised to highp.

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

// The text with every "lowp" and "mediump" qualifier made "highp" where the
// stage has high precision (a vertex stage always does; a fragment stage when
// `hasHighpFragment`). Mesa's GLES compiler evaluates lowered precisions in
// 16-bit floats, which the Metal device's Vulkan compiler does not: raised,
// both devices compute a shader in the same 32-bit floats.
core::string RaisePrecision(const core::string& text, bool vertexStage, const GlslRewriteCaps& caps);
