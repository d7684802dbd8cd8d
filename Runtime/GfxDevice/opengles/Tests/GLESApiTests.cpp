// The GL layer on the fake GL: entry-point loading, extension queries, the
// error check, the state cache and the program checks.

#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/GfxDevice/opengles/GLESTranslation.h"
#include "Runtime/GfxDevice/opengles/Tests/GLESTestSupport.h"

namespace
{
bool WasLookedUp(const FakeGL& gl, const std::string& name)
{
    return std::find(gl.extensionLookups.begin(), gl.extensionLookups.end(), name) != gl.extensionLookups.end();
}
} // namespace

// The limit is tested after an error has been taken and reported: ten pass, the eleventh exceeds
// 10 and ends the loop, leaving one of the twelve queued. The bound matters because a driver that
// keeps returning errors would otherwise hold the loop forever.
TEST(GLESApi, CheckErrorReportsElevenErrorsThenStops)
{
    FakeGL gl;
    GLESApi api;
    api.LoadEntryPoints(kGfxLevelES3);
    gl.errors.assign(12, GL_INVALID_VALUE);
    LogCapture log;
    EXPECT_FALSE(api.CheckError("Draw", "file.cpp", 7));
    int reported = 0;
    for (const LogCapture::Entry& entry : log.GetEntries())
        reported += entry.message == "Draw: GL_INVALID_VALUE: Numeric argument out of range";
    EXPECT_EQ(reported, 11);
    EXPECT_NE(log.GetConsoleText().find("GLES: error count exceeds 10, stop reporting errors"), std::string::npos);
    EXPECT_EQ(gl.errors.size(), 1u) << "the errors after the limit stay queued";
}

TEST(GLESApi, CheckErrorTextsAndEmptyQueues)
{
    FakeGL gl;
    GLESApi api;
    EXPECT_TRUE(api.CheckError("x", "", 0)) << "without glGetError nothing is called";
    EXPECT_TRUE(gl.calls.empty());

    api.LoadEntryPoints(kGfxLevelES3);
    EXPECT_TRUE(api.CheckError("x", "", 0));
    gl.errors = {GL_OUT_OF_MEMORY, 0x1234};
    LogCapture log;
    EXPECT_FALSE(api.CheckError(nullptr, "", 0));
    ASSERT_EQ(log.GetEntries().size(), 2u);
    EXPECT_EQ(log.GetEntries()[0].message, "GL_OUT_OF_MEMORY: Not enough memory left to execute command");
    EXPECT_EQ(log.GetEntries()[1].message, "Unknown error");
}

TEST(GLESApi, ExtensionWordsMatchExactlyAtLevelOne)
{
    FakeGL gl;
    // The longer name stands first, so a plain substring search meets GL_OES_texture_float inside
    // GL_OES_texture_float_linear. The query must reject that hit because of the character after
    // it and go on to the whole word later in the list.
    gl.extensions = {"GL_OES_texture_float_linear", "GL_EXT_a", "GL_OES_texture_float", "GL_OES_texture"};
    GLESApi api;
    InitOnFakeGL(api, kGfxLevelES2);
    EXPECT_TRUE(api.QueryExtension("GL_OES_texture_float"));
    EXPECT_TRUE(api.QueryExtension("GL_OES_texture"));
    EXPECT_FALSE(api.QueryExtension("GL_OES_texture_f"));
    EXPECT_FALSE(api.QueryExtension("GL_EXT"));

    gl.extensions = {"GL_OES_texture_float_linear"};
    EXPECT_FALSE(api.QueryExtension("GL_OES_texture_float")) << "a longer name holds no shorter one";
    EXPECT_EQ(api.GetExtensionString(), "GL_OES_texture_float_linear");
}

TEST(GLESApi, ExtensionListAtLaterLevels)
{
    FakeGL gl;
    gl.extensions = {"GL_EXT_one", "GL_EXT_two"};
    GLESApi api;
    InitOnFakeGL(api, kGfxLevelES3);
    EXPECT_TRUE(api.QueryExtension("GL_EXT_two"));
    EXPECT_FALSE(api.QueryExtension("GL_EXT_tw"));
    EXPECT_EQ(api.GetExtensionString(), " GL_EXT_one GL_EXT_two");
}

TEST(GLESApi, SuffixedNamesAreAskedOnlyWhenTheirExtensionIsListed)
{
    FakeGL gl;
    GLESApi api;
    InitOnFakeGL(api, kGfxLevelES3);
    EXPECT_FALSE(WasLookedUp(gl, "glRenderbufferStorageMultisampleEXT"));
    EXPECT_NE(api.gl.glRenderbufferStorageMultisample, nullptr) << "the core function";
    EXPECT_EQ(api.gl.glFramebufferTexture2DMultisample, nullptr);

    gl.extensions = {"GL_EXT_multisampled_render_to_texture", "GL_KHR_debug"};
    gl.extensionLookups.clear();
    // A fresh layer is used so that no pointer from the first load remains in its table. The
    // multisample entry can be filled by the core function or by the EXT one, so a non-null
    // pointer cannot tell them apart; the lookup record does.
    GLESApi withExtensions;
    InitOnFakeGL(withExtensions, kGfxLevelES3);
    EXPECT_TRUE(WasLookedUp(gl, "glRenderbufferStorageMultisampleEXT")) << "the EXT function replaces the core one";
    EXPECT_NE(withExtensions.gl.glFramebufferTexture2DMultisample, nullptr);
    EXPECT_NE(withExtensions.gl.glObjectLabel, nullptr);
    EXPECT_FALSE(WasLookedUp(gl, "glRenderbufferStorageMultisampleIMG")) << "the IMG extension is not listed";
}

TEST(GLESApi, NoExtensionsLoadsOnlyUnsuffixedNames)
{
    ScopedCommandLine arguments({"-No-Extensions"});
    FakeGL gl;
    gl.extensions = {"GL_EXT_multisampled_render_to_texture", "GL_KHR_debug", "GL_OES_vertex_array_object"};
    GLESApi api;
    InitOnFakeGL(api, kGfxLevelES2);
    EXPECT_FALSE(api.QueryExtension("GL_KHR_debug"));
    EXPECT_TRUE(gl.extensionLookups.empty());
    EXPECT_NE(api.gl.glClear, nullptr);
    // glTexImage2DMultisample is not part of ES 2.0, yet its pointer is filled here. A non-null
    // unsuffixed pointer therefore does not show that the level supports the function.
    EXPECT_NE(api.gl.glTexImage2DMultisample, nullptr);
}

TEST(GLESApi, CacheSkipsRepeatedCallsOnlyOnceEnabled)
{
    FakeGL gl;
    GLESApi api;
    InitOnFakeGL(api, kGfxLevelES3);
    api.UseProgram(5, false);
    api.UseProgram(5, false);
    EXPECT_EQ(gl.CallCount("glUseProgram"), 2) << "the cache is off until the first reset";

    // Before the first reset the records may not match what GL really holds, so skipping a call on
    // their word could lose one that is needed.
    api.ResetState();
    EXPECT_TRUE(api.IsCacheEnabled());
    gl.ClearCalls();
    api.UseProgram(5, false);
    api.UseProgram(5, false);
    EXPECT_EQ(gl.CallCount("glUseProgram"), 1);

    api.SetCullMode(0);
    gl.ClearCalls();
    api.SetCullMode(0);
    // Cull mode 0 means culling off, and it shares its record with the generic capability switch,
    // so Disable finds nothing to do. Mode 1 needs both calls, the face and the enable.
    api.Disable(kGLESCapCullFace);
    EXPECT_TRUE(gl.calls.empty());
    api.SetCullMode(1);
    EXPECT_EQ(gl.calls, (std::vector<std::string>{"glCullFace", "glEnable"}));
}

TEST(GLESApi, StencilStateSkipsEqualStateEvenWithTheCacheOff)
{
    FakeGL gl;
    GLESApi api;
    InitOnFakeGL(api, kGfxLevelES3);
    const GfxStencilState desc = {1, 0xff, 0x0f, 0, {8, 2, 0, 0}, {8, 2, 0, 0}};
    TranslatedStencilState state;
    TranslateStencilState(desc, state);
    EXPECT_EQ(state.front[0], GL_ALWAYS);
    EXPECT_EQ(state.front[1], GL_REPLACE);
    api.SetStencilState(&state, 3);
    gl.ClearCalls();
    api.SetStencilState(&state, 3);
    EXPECT_TRUE(gl.calls.empty());
    // The reference value is an argument of glStencilFuncSeparate, so going from 3 to 4 issues it
    // again for front and back even though the translated state is the same.
    api.SetStencilState(&state, 4);
    EXPECT_EQ(gl.CallCount("glStencilFuncSeparate"), 2);
}

TEST(GLESApi, FailedLinkOfTheCurrentProgramUnbindsBeforeDeleting)
{
    FakeGL gl;
    GLESApi api;
    InitOnFakeGL(api, kGfxLevelES3);
    uint32_t program = api.CreateProgramRaw();
    api.UseProgram(program, true);
    gl.linkStatus = 0;
    gl.infoLog = "missing main";
    gl.ClearCalls();
    LogCapture log;
    EXPECT_FALSE(api.CheckProgram(program));
    EXPECT_EQ(program, kGLESNoName);
    EXPECT_EQ(api.currentProgram, 0u);
    const auto use = std::find(gl.calls.begin(), gl.calls.end(), "glUseProgram");
    const auto remove = std::find(gl.calls.begin(), gl.calls.end(), "glDeleteProgram");
    // GL only marks a program for deletion while it is current, so it has to be unbound first.
    // find returns the end when a call is absent: the comparison then fails for a missing
    // glUseProgram, and the second condition catches a missing delete.
    EXPECT_TRUE(use < remove && remove != gl.calls.end());
    EXPECT_TRUE(log.HasMessage("-------- GLSL link error: missing main"));

    gl.compileStatus = 0;
    gl.infoLog.clear();
    uint32_t shader = api.CompileShader(kGLESStageFragment, "void main() {}");
    EXPECT_FALSE(api.CheckShader(shader));
    EXPECT_EQ(shader, kGLESNoName);
    EXPECT_TRUE(log.HasMessage("GLSL compilation failed, no infolog provided"));
}

TEST(GLESApi, ObjectLabelsWithoutTheirFunctionsDoNothing)
{
    FakeGL gl;
    gl.extensions = {"GL_EXT_debug_label"};
    // The extension is listed but its functions do not load, so the capability flag is true while
    // the pointers are null. The label calls must test the pointer, since the flag alone would
    // lead to a call through null.
    gl.missing = {"glLabelObjectEXT", "glGetObjectLabelEXT"};
    GLESApi api;
    InitOnFakeGL(api, kGfxLevelES3);
    ASSERT_TRUE(GetGraphicsCaps().gles.hasDebugLabel);
    char text[8] = "old";
    api.SetObjectLabel(kGLESObjectTexture, 3, "name");
    api.GetObjectLabel(kGLESObjectTexture, 3, sizeof(text), nullptr, text);
    EXPECT_STREQ(text, "old");

    gl.missing.clear();
    GLESApi labelled;
    InitOnFakeGL(labelled, kGfxLevelES3);
    gl.ClearCalls();
    labelled.SetObjectLabel(kGLESObjectTexture, 3, "name");
    EXPECT_EQ(gl.CallCount("glLabelObjectEXT"), 1);
}

TEST(GLESTranslation, BlendStates)
{
    GfxBlendState opaque = {};
    for (GfxBlendTargetState& target : opaque.targets)
        target = {15, 1, 0, 1, 0, 0, 0, 0};
    TranslatedBlendState out;
    TranslateBlendState(opaque, out);
    EXPECT_FALSE(out.needsBlending);
    EXPECT_EQ(out.targets[0].srcColor, GL_ONE);

    // One target is enough to turn blending on: target 2 changes only its colour operation and
    // target 3 only its alpha operation. GL_MIN is class 1, and GL_MULTIPLY, an equation of the
    // advanced blend extension, is class 2.
    GfxBlendState minimum = opaque;
    minimum.targets[2].colorOp = 3;
    minimum.targets[3].alphaOp = 21;
    TranslateBlendState(minimum, out);
    EXPECT_TRUE(out.needsBlending);
    EXPECT_EQ(out.targets[2].colorEquation, GL_MIN);
    EXPECT_EQ(out.targets[2].blendClass, 1);
    EXPECT_EQ(out.targets[3].alphaEquation, GL_MULTIPLY);
    EXPECT_EQ(out.targets[3].blendClass, 2);

    GfxBlendState separate = opaque;
    // The targets are still the opaque ones, with no factor or operation changed, so the flag
    // alone makes the translation report blending as needed.
    separate.separateMRTBlend = 1;
    TranslateBlendState(separate, out);
    EXPECT_TRUE(out.needsBlending);
}
