/*
 * Feeds short literal GLSL sources to the rewrite functions and compares the whole resulting text,
 * so a lost newline or a misplaced line fails just as a wrong keyword does. The driver is
 * represented by a GlslRewriteCaps value alone, and no device is created. Fragment and vertex
 * rewrites run over tables of cases, each with a description that is printed when it fails.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/opengles/GlslSourceRewriteGLES.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// In order: the graphics level, whether a vertex stage may sample textures, whether a fragment
// stage has highp, and whether the GPU is NVIDIA.
constexpr GlslRewriteCaps kES3 = {2, true, true, false};
}

// The default precision goes behind leading directives and comments, because GLSL wants #version
// first and #extension ahead of other code. A block comment opened inside a #define extends that
// preamble to the line where it closes.
TEST(GlslSourceRewrite, FragmentPrecisionFollowsThePreamble)
{
    struct Case
    {
        const char* what;
        GlslRewriteCaps caps;
        const char* source;
        const char* expected;
    } cases[] = {
        {"after the extension line", kES3, "#version 300 es\n#extension GL_EXT_x : enable\nuniform vec4 c;",
         "#version 300 es\n#extension GL_EXT_x : enable\nprecision highp float;\nuniform vec4 c;"},
        {"after a leading block comment", kES3, "/* a\n b */\nvoid main(){}",
         "/* a\n b */\nprecision highp float;\nvoid main(){}"},
        {"a comment opened in a define runs on", kES3, "#define A /* x\n y */ 1\nint b;",
         "#define A /* x\n y */ 1\nprecision highp float;\nint b;"},
        {"a line comment stays on its line", kES3, "// /* no\nint b;", "// /* no\nprecision highp float;\nint b;"},
        {"only directives", kES3, "#version 300 es\n", "#version 300 es\nprecision highp float;\n"},
        {"mediump without highp", {1, true, false, false}, "void main(){}", "precision mediump float;\nvoid main(){}"},
        {"a precision in a comment counts", kES3, "// precision mediump float\nvoid main(){}",
         "// precision mediump float\nvoid main(){}"},
        {"desktop levels add nothing", {6, true, true, false}, "void main(){}", "void main(){}"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.expected, RewriteFragmentStage(core::string(c.source), c.caps).c_str()) << c.what;
}

// Only whole qualifier words change: uv_lowp and slowp keep their names. The second argument marks
// a vertex stage, which is raised even when the fragment stage has no highp.
TEST(GlslSourceRewrite, LoweredPrecisionsAreRaisedWhereTheStageHasHighp)
{
    const char* source = "precision mediump float;\nuniform lowp vec4 _Color;\nin mediump vec2 uv_lowp;\nlowp float slowp;";
    const char* raised = "precision highp float;\nuniform highp vec4 _Color;\nin highp vec2 uv_lowp;\nhighp float slowp;";
    constexpr GlslRewriteCaps kNoHighpFragment = {1, true, false, false};
    EXPECT_STREQ(raised, RaisePrecision(core::string(source), false, kES3).c_str());
    EXPECT_STREQ(raised, RaisePrecision(core::string(source), true, kNoHighpFragment).c_str()) << "a vertex stage";
    EXPECT_STREQ(source, RaisePrecision(core::string(source), false, kNoHighpFragment).c_str()) << "no highp fragment";
    EXPECT_STREQ(source, RaisePrecision(core::string(source), false, {6, true, true, false}).c_str()) << "desktop";
}

// An unterminated comment belongs wholly to the preamble, which leaves the rest empty. Indentation
// and the carriage return survive.
TEST(GlslSourceRewrite, SplitKeepsEveryCharacter)
{
    const GlslPreambleSplit split = SplitGlslPreamble(core::string("  #version 300 es\r\n/* open"));
    EXPECT_STREQ("  #version 300 es\r\n/* open", split.preamble.c_str());
    EXPECT_STREQ("", split.rest.c_str());
}

// Removing the directive leaves its newline behind, so later lines keep their numbers. The refusal
// is a plain text search, which is why my_tex2Dish is refused too.
TEST(GlslSourceRewrite, VertexTexturingAndTheExternalImageDirective)
{
    const char* external = "#version 300 es\n#extension GL_OES_EGL_image_external : require\nin vec4 p;";
    struct Case
    {
        const char* what;
        GlslRewriteCaps caps;
        const char* source;
        bool accepted;
        const char* expected;
    } cases[] = {
        {"vertex textures supported", {2, true, true, true}, "texture2D(s, u)", true, "texture2D(s, u)"},
        {"refused without vertex textures", {2, false, true, false}, "texture2D(s, u)", false, ""},
        {"an identifier containing tex2D", {2, false, true, false}, "float my_tex2Dish;", false, ""},
        {"NVIDIA without vertex textures", {2, false, true, true}, external, true,
         "#version 300 es\n\nin vec4 p;"},
        {"other GPUs keep the directive", {2, false, true, false}, external, true, external},
        {"NVIDIA with vertex textures", {2, true, true, true}, external, true, external},
    };
    for (const Case& c : cases)
    {
        // A capture for each case keeps a refusal's message from counting for the next one.
        LogCapture log;
        core::string out;
        EXPECT_EQ(c.accepted, RewriteVertexStage(core::string(c.source), c.caps, out)) << c.what;
        EXPECT_EQ(!c.accepted, log.HasMessage("GLES20: vprog textures are used, but not supported.")) << c.what;
        if (c.accepted)
        {
            EXPECT_STREQ(c.expected, out.c_str()) << c.what;
        }
    }
}
