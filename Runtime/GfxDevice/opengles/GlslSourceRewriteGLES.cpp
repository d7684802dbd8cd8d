/*
 * Edits GLSL source as plain text, without parsing it, according to a small set of device
 * capabilities passed in by the caller. The vertex rewrite can refuse a text, while the fragment
 * and precision rewrites return the input unchanged when they do not apply. The fragment rewrite
 * uses the preamble split to find where a declaration may be inserted.
 */
#include "Runtime/GfxDevice/opengles/GlslSourceRewriteGLES.h"

#include <cctype>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// The terminator counts as a line end, so scans for one stop at the end of the text.
bool IsEndOfLine(char c)
{
    return c == '\0' || c == '\n' || c == '\r';
}

// The cast matters because std::isalnum is undefined for negative char values.
bool IsIdentifierCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Past the "*/" closing the comment opened at `at` ("/*"), or the end.
const char* SkipBlockComment(const char* at)
{
    const char* close = std::strstr(at + 2, "*/");
    return close != nullptr ? close + 2 : at + std::strlen(at);
}
}  // namespace

GlslPreambleSplit SplitGlslPreamble(const core::string& text)
{
    const char* const start = text.c_str();
    const char* cursor = start;
    for (;;)
    {
        while (*cursor != '\0' && std::isspace(static_cast<unsigned char>(*cursor)))
            ++cursor;
        if (*cursor == '#' || (cursor[0] == '/' && cursor[1] == '/'))
        {
            const bool directive = *cursor == '#';
            while (!IsEndOfLine(*cursor))
            {
                // A block comment inside a directive may span lines. Skipping it whole keeps the
                // split from landing inside it; after "//" the same characters open nothing.
                if (directive && cursor[0] == '/' && cursor[1] == '*')
                    cursor = SkipBlockComment(cursor);
                else
                    ++cursor;
            }
        }
        else if (cursor[0] == '/' && cursor[1] == '*')
        {
            cursor = SkipBlockComment(cursor);
        }
        else
        {
            break;
        }
    }
    const size_t length = static_cast<size_t>(cursor - start);
    return {core::string(start, length, text.get_memory_label()),
            core::string(cursor, text.size() - length, text.get_memory_label())};
}

GlslRewriteCaps GetGlslRewriteCaps()
{
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    return {gles.glesLevel, gles.hasVertexTextures, gles.hasHighpFragment, gles.isNVIDIA};
}

bool RewriteVertexStage(const core::string& text, const GlslRewriteCaps& caps, core::string& out)
{
    // Checked before out is assigned, so a refused text leaves out untouched.
    if (!caps.hasVertexTextures && (text.find("texture2D") != core::string::npos ||
                                    text.find("tex2D") != core::string::npos))
    {
        ErrorString("GLES20: vprog textures are used, but not supported.\n");
        return false;
    }
    out = text;
    if (!caps.hasVertexTextures && caps.isNVIDIA)
    {
        const size_t name = out.find("GL_OES_EGL_image_external");
        // Searches backwards from the extension name to the directive that holds it. The erased
        // range stops before the newline, so later lines keep their numbers.
        const size_t directive = name != core::string::npos ? out.rfind("#extension", name) : core::string::npos;
        if (directive != core::string::npos)
        {
            const size_t lineEnd = out.find('\n', directive);
            out.erase(directive, lineEnd == core::string::npos ? core::string::npos : lineEnd - directive);
        }
    }
    return true;
}

core::string RewriteFragmentStage(const core::string& text, const GlslRewriteCaps& caps)
{
    const bool esLevel = caps.glesLevel >= 1 && caps.glesLevel <= 4;
    // ES fragment shaders have no default float precision, so one is added unless the text already
    // states it.
    if (!esLevel || text.find("precision highp float") != core::string::npos ||
        text.find("precision mediump float") != core::string::npos)
        return text;
    GlslPreambleSplit split = SplitGlslPreamble(text);
    core::string result(text.get_memory_label());
    // The statement goes after the preamble because "#version" must come first and "#extension"
    // must precede ordinary code.
    result.append(split.preamble);
    result.append(caps.hasHighpFragment ? "precision highp float" : "precision mediump float");
    result.append(";\n");
    result.append(split.rest);
    return result;
}

core::string RaisePrecision(const core::string& text, bool vertexStage, const GlslRewriteCaps& caps)
{
    const bool esLevel = caps.glesLevel >= 1 && caps.glesLevel <= 4;
    if (!esLevel || (!vertexStage && !caps.hasHighpFragment))
        return text;
    core::string result(text.get_memory_label());
    result.reserve(text.size());
    const char* const start = text.c_str();
    const char* const end = start + text.size();
    for (const char* at = start; at < end;)
    {
        // Whole words are compared, so "lowp vec4 lowpass" becomes "highp vec4 lowpass". A default
        // such as "precision mediump float" is raised as well.
        if (IsIdentifierCharacter(*at))
        {
            const char* word = at;
            while (at < end && IsIdentifierCharacter(*at))
                ++at;
            const size_t length = static_cast<size_t>(at - word);
            const bool lowered = (length == 4 && std::strncmp(word, "lowp", 4) == 0) ||
                                 (length == 7 && std::strncmp(word, "mediump", 7) == 0);
            if (lowered)
                result.append("highp");
            else
                result.append(word, length);
        }
        else
            result.push_back(*at++);
    }
    return result;
}
