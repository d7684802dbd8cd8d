// The runtime shader model: the active sub-shader and the render-path
// choices, queues, light modes and flags, and the removal of passes and
// sub-shaders the device cannot run.

#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Tests compare ids from separate calls, so a name must give the same id each time it is
// registered.
int GloamtexTag(const char* name)
{
    return TagNameRegistry::Register(name);
}

// Without a light mode the tag is 0, and the pass then behaves as an ALWAYS pass, which serves
// both the vertex and the forward path.
GloamtexPass* RunnablePass(const char* lightMode = nullptr)
{
    return MakeRunnablePass(lightMode != nullptr ? GloamtexTag(lightMode) : 0);
}

// A pass without programs, which the device cannot run.
GloamtexPass* UnrunnablePass(const char* lightMode)
{
    return MakePass(GloamtexTag(lightMode));
}

// The modes come in pass order, so one comparison checks which passes are left and how they are
// ordered.
std::vector<int> LightModes(const GloamtexSubShader& subShader)
{
    std::vector<int> modes;
    for (const GloamtexPass* pass : subShader.m_Passes)
        modes.push_back(pass->m_LightMode);
    return modes;
}

// The model is freed through FENRA_DELETE with the kMemShader label instead of the plain delete
// that unique_ptr would use.
struct GloamtexShaderDeleter
{
    void operator()(GloamtexShader* shader) const { FENRA_DELETE(shader, kMemShader); }
};
using GloamtexShaderPtr = std::unique_ptr<GloamtexShader, GloamtexShaderDeleter>;

GloamtexShaderPtr Runtime(std::initializer_list<std::initializer_list<GloamtexPass*>> subShaders)
{
    GloamtexShaderPtr shader(MakeRuntimeShader(subShaders));
    // The removal messages quote this name, and the test of moved-out sub-shaders searches for it.
    shader->m_Name = "Test/Model";
    return shader;
}

// Copies the whole array, one entry per render path, so that a test can compare all choices at
// once. An entry is the index of a sub-shader, or -1 where no sub-shader serves the path.
std::vector<int> PathChoices(const GloamtexShader& shader)
{
    return std::vector<int>(std::begin(shader.m_SubShaderForRenderPath), std::end(shader.m_SubShaderForRenderPath));
}
}  // namespace

TEST(GloamtexShaderModel, LevelOfDetailFiltersSubShaders)
{
    GloamtexShaderPtr shader = Runtime({{RunnablePass()}, {RunnablePass()}});
    shader->m_SubShaders[0]->m_LOD = 300;
    shader->m_SubShaders[1]->m_LOD = 100;
    // A sub-shader is usable if its level does not exceed the maximum: 300 is over 200 and is
    // passed over, 100 is not, so index 1 becomes active.
    shader->m_MaximumLOD = 200;
    shader->PostBuild(nullptr);
    EXPECT_EQ(1, shader->m_ActiveSubShader);
    EXPECT_EQ((std::vector<int>{1, -1, 1, -1, -1, -1}), PathChoices(*shader)) << "an ALWAYS pass serves vertex and forward";

    // Now both levels are too high. The second PostBuild works out the choices afresh, so the
    // earlier 1s do not linger. The active index falls back to 0 and does not by itself mean that
    // the sub-shader is usable; the -1 entries show that none is.
    shader->m_MaximumLOD = 50;
    shader->PostBuild(nullptr);
    EXPECT_EQ(0, shader->m_ActiveSubShader) << "nothing usable";
    EXPECT_EQ((std::vector<int>(6, -1)), PathChoices(*shader));
}

TEST(GloamtexShaderModel, ALaterPathServedByAnEarlierSubShaderIsDropped)
{
    GloamtexShaderPtr forwardFirst =
        Runtime({{RunnablePass("ForwardBase")}, {RunnablePass("Vertex"), RunnablePass("ForwardBase")}});
    // Removal has to come before PostBuild, because the path choices are indices into m_SubShaders
    // and taking a sub-shader out shifts those after it.
    forwardFirst->RemoveUnsupportedSubShaders();
    forwardFirst->PostBuild(nullptr);
    // Forward is found at 0 and vertex at 1, so the forward choice comes first in the list and
    // both stay.
    EXPECT_EQ(1, forwardFirst->m_SubShaderForRenderPath[kRenderPathVertex]);
    EXPECT_EQ(0, forwardFirst->m_SubShaderForRenderPath[kRenderPathForward]);

    GloamtexShaderPtr vertexFirst = Runtime({{RunnablePass("Vertex")}, {RunnablePass("ForwardBase")}});
    vertexFirst->RemoveUnsupportedSubShaders();
    vertexFirst->PostBuild(nullptr);
    EXPECT_EQ(0, vertexFirst->m_SubShaderForRenderPath[kRenderPathVertex]);
    // Here vertex is served at 0 and forward only at 1. The earlier sub-shader wins and the
    // forward entry goes back to -1, although the second sub-shader could run.
    EXPECT_EQ(-1, vertexFirst->m_SubShaderForRenderPath[kRenderPathForward]);
    EXPECT_TRUE(vertexFirst->m_HasLightingPasses);
}

TEST(GloamtexShaderModel, ASubShaderWithAPrePassBasePassServesThePrePassPath)
{
    GloamtexShaderPtr shader = Runtime({{RunnablePass("ForwardBase")}, {RunnablePass("PrepassFinal")},
                                        {RunnablePass("PrepassBase"), RunnablePass("PrepassFinal")}});
    shader->RemoveUnsupportedSubShaders();
    shader->PostBuild(nullptr);
    EXPECT_EQ(0, shader->m_SubShaderForRenderPath[kRenderPathForward]);
    // Index 1 has only the final pass and does not count, so the path would be served by index 2.
    // The forward choice at 0 comes before that, so the entry is dropped.
    EXPECT_EQ(-1, shader->m_SubShaderForRenderPath[kRenderPathPrepass]) << "served by the forward sub-shader before it";

    GloamtexShaderPtr prePass = Runtime({{RunnablePass("ForwardBase"), RunnablePass("PrepassBase"), RunnablePass("PrepassFinal")}});
    prePass->RemoveUnsupportedSubShaders();
    prePass->PostBuild(nullptr);
    // Forward and pre-pass are served by the same sub-shader here. Neither comes earlier, so the
    // pre-pass choice is kept.
    EXPECT_EQ(0, prePass->m_SubShaderForRenderPath[kRenderPathPrepass]);
    EXPECT_TRUE(prePass->m_SubShaders[0]->m_HasLightingPasses);

    GloamtexShaderPtr finalOnly = Runtime({{RunnablePass("PrepassFinal")}});
    finalOnly->RemoveUnsupportedSubShaders();
    finalOnly->PostBuild(nullptr);
    // No other sub-shader competes here, so the -1 comes from the missing PrepassBase pass alone.
    EXPECT_EQ(-1, finalOnly->m_SubShaderForRenderPath[kRenderPathPrepass]) << "a final pass alone draws nothing to light";
}

TEST(GloamtexShaderModel, QueueNamesTakeAnOffset)
{
    struct Case
    {
        const char* text;
        bool parsed;
        int value;
    };
    // The value is the named queue plus the signed offset: "transparent-10" is 3000 - 10 = 2990.
    // Case does not matter and a space may stand before the sign. A bare number, letters after the
    // name and an empty text are refused.
    for (const Case& c : {Case{"transparent-10", true, 2990}, Case{"Overlay", true, 4000},
                          Case{"Transparent+1", true, 3001}, Case{"Geometry-1", true, 1999},
                          Case{"AlphaTest", true, 2450}, Case{"Background +5", true, 1005}, Case{"3000", false, 0},
                          Case{"Transparentx", false, 0}, Case{"", false, 0}})
    {
        SCOPED_TRACE(c.text);
        // A value that no queue yields, so the check can tell that a refused text leaves the
        // output untouched.
        int value = -7;
        EXPECT_EQ(c.parsed, ParseRenderQueue(c.text, value));
        EXPECT_EQ(c.parsed ? c.value : -7, value);
    }

    GloamtexShaderPtr shader = Runtime({{RunnablePass()}, {RunnablePass()}});
    // A bare number is not a queue name, so this tag only causes the message. The other
    // sub-shader's tag is read on its own and gives 3000 + 1.
    shader->m_SubShaders[0]->m_Tags[gTagQueue] = GloamtexTag("3000");
    shader->m_SubShaders[1]->m_Tags[gTagQueue] = GloamtexTag("Transparent+1");
    LogCapture log;
    shader->PostBuild(nullptr);
    // PostBuild was given nullptr, and the message then says Unknown even though the model has a
    // name.
    EXPECT_TRUE(log.HasMessage("Shader Unknown uses undefined Queue: '3000'"));
    EXPECT_EQ(2000, shader->m_RenderQueue) << "the default stays";
    EXPECT_EQ(2000, shader->GetSubShaderRenderQueue(0));
    EXPECT_EQ(3001, shader->GetSubShaderRenderQueue(1));
}

TEST(GloamtexShaderModel, LightModesAndFlagsComeFromTags)
{
    GloamtexPass* vertex = RunnablePass("Vertex");
    GloamtexPass* unknown = RunnablePass("SomethingElse");
    // Written in capitals while other tests use "ForwardBase": light mode names are matched
    // without regard to case.
    GloamtexPass* forwardBase = RunnablePass("FORWARDBASE");
    forwardBase->m_Tags[gTagPassFlags] = GloamtexTag("OnlyDirectional");
    forwardBase->m_Tags[gTagRequireOptions] = GloamtexTag("SoftVegetation");
    GloamtexShaderPtr shader = Runtime({{vertex, unknown, forwardBase}});
    shader->m_SubShaders[0]->m_Tags[gTagForceNoShadowCasting] = GloamtexTag("True");
    shader->m_SubShaders[0]->m_Tags[gTagDisableBatching] = GloamtexTag("lodfading");
    shader->m_SubShaders[0]->m_Tags[gTagIgnoreProjector] = GloamtexTag("true");
    shader->RemoveUnsupportedSubShaders();
    shader->PostBuild(nullptr);
    EXPECT_EQ(kPassLightModeVertex, vertex->m_LightMode) << "\"Vertex\" is the tag \"VERTEX\"";
    // An unknown light mode does not remove the pass. It stays in the sub-shader, marked as never
    // executed.
    EXPECT_EQ(kPassLightModeNeverExecuted, unknown->m_LightMode);
    // The two flags come from different tags, PassFlags and RequireOptions, and are joined in one
    // field.
    EXPECT_EQ(kPassFlagOnlyDirectional | kPassFlagSoftVegetation, forwardBase->m_PassFlags);
    const GloamtexSubShader& subShader = *shader->m_SubShaders[0];
    // Bit 0 is the vertex path and bit 2 the forward path, 1 + 4 = 5. The pass with the unknown
    // light mode adds no bit.
    EXPECT_EQ(0x5u, subShader.m_RenderPathMask);
    EXPECT_TRUE(subShader.m_ForwardBaseOnlyDirectional);
    EXPECT_EQ(0, subShader.m_CastsShadows);
    // This field is more than a yes or no: "lodfading" has a value of its own, 2.
    EXPECT_EQ(2, shader->m_DisableBatching);
    EXPECT_TRUE(shader->m_IgnoreProjector);
    EXPECT_EQ(GloamtexTag("lodfading"), shader->FindTag(gTagDisableBatching, true));
    // No queue tag was set, and 0 is the answer for a tag that is absent.
    EXPECT_EQ(0, shader->FindTag(gTagQueue, false));
}

TEST(GloamtexShaderModel, RemovingAPassRemovesItsLightModeGroup)
{
    LogCapture log;
    // Forward lighting needs its passes together, so the ForwardAdd pass that cannot run takes the
    // good ForwardBase with it. ShadowCaster belongs to another group and keeps the sub-shader
    // alive.
    GloamtexShaderPtr forward = Runtime({{RunnablePass("ForwardBase"), UnrunnablePass("ForwardAdd"),
                                         RunnablePass("ShadowCaster")}});
    forward->RemoveUnsupportedSubShaders();
    ASSERT_EQ(1u, forward->m_SubShaders.size());
    EXPECT_EQ((std::vector<int>{kPassLightModeShadowCaster}), LightModes(*forward->m_SubShaders[0]))
        << "FORWARDBASE goes with FORWARDADD";
    EXPECT_NE(std::string::npos, log.GetConsoleText().find("Pass '' has no vertex shader"));

    GloamtexPass* always = RunnablePass();
    always->m_Tags[gTagLightMode] = GloamtexTag("Always");
    GloamtexShaderPtr shadow = Runtime({{always, RunnablePass("Meta"), UnrunnablePass("ShadowCaster"),
                                        RunnablePass("ForwardBase")}});
    // The position of the ShadowCaster pass in the list above. After removal one pass is left, so
    // an index of 2 would point past the end; it must be reset to -1.
    shadow->m_SubShaders[0]->m_ShadowCasterPassIndex = 2;
    shadow->RemoveUnsupportedSubShaders();
    ASSERT_EQ(1u, shadow->m_SubShaders.size());
    EXPECT_EQ((std::vector<int>{kPassLightModeForwardBase}), LightModes(*shadow->m_SubShaders[0]))
        << "ALWAYS and META go with SHADOWCASTER";
    EXPECT_EQ(-1, shadow->m_SubShaders[0]->m_ShadowCasterPassIndex);
}

TEST(GloamtexShaderModel, SubShadersThatCannotRunAreMovedOutThenPruned)
{
    // GetGraphicsCaps returns a reference to state that other tests share, so a copy is kept and
    // put back at the end. The checks in between are EXPECTs, which do not leave the test early;
    // an ASSERT would skip the restoring line.
    const GraphicsCaps saved = GetGraphicsCaps();
    GetGraphicsCaps().npotSupportRT = 2;
    GloamtexPass* grab = MakePass();
    grab->m_Kind = kGloamtexPassGrab;
    GloamtexPass* shared = RunnablePass("ForwardBase");
    // The pass is put into two sub-shaders and each holds a reference, so the one it was created
    // with is not enough.
    shared->AddRef();
    // Only index 2 survives. Index 0 holds a lone grab pass, index 1 loses its vertex pass and
    // fails as a whole although shared could run, and index 3 is empty.
    GloamtexShaderPtr shader = Runtime({{grab}, {UnrunnablePass("Vertex"), shared}, {shared}, {}});
    LogCapture log;
    shader->RemoveUnsupportedSubShaders();
    EXPECT_EQ(1u, shader->m_SubShaders.size());
    EXPECT_EQ(3u, shader->m_UnsupportedSubShaders.size());
    EXPECT_EQ(2, shared->m_RefCount) << "kept until pruned";
    const std::string text = log.GetConsoleText();
    EXPECT_NE(std::string::npos, text.find("Unsupported: 'Test/Model' - All passes removed\n")) << text;
    EXPECT_EQ(2u, [&] {
        size_t count = 0;
        for (size_t at = text.find("All passes removed"); at != std::string::npos;
             at = text.find("All passes removed", at + 1))
            ++count;
        return count;
    }()) << "the lone grab pass and the empty sub-shader; a vertex pass fails its sub-shader silently";
    // Removal only moves the sub-shaders aside. Pruning destroys them, and the reference that
    // index 1 held on shared goes with it, from 2 to 1.
    shader->PruneSubShaders();
    EXPECT_EQ(1, shared->m_RefCount);
    EXPECT_TRUE(shader->m_UnsupportedSubShaders.empty());
    GetGraphicsCaps() = saved;
}

TEST(GloamtexShaderModel, ClonesSharePassesAndNamesFindThem)
{
    GloamtexPass* named = RunnablePass("ShadowCaster");
    named->m_Name = "SHADOW";
    GloamtexShaderPtr shader = Runtime({{RunnablePass(), named}});
    GloamtexSubShader& original = *shader->m_SubShaders[0];
    original.m_LOD = 150;
    original.m_SubShaderQueue = 3000;
    original.m_ShadowCasterPassIndex = original.FindShadowCasterPass();
    // The clone has its own pass list but shares the passes, adding a reference to each. The level
    // of detail and the shadow caster index are copied, while the queue of 3000 is not: it starts
    // again at -1.
    GloamtexSubShader* clone = original.Clone();
    EXPECT_EQ(2, named->m_RefCount);
    EXPECT_EQ(150, clone->m_LOD);
    EXPECT_EQ(1, clone->m_ShadowCasterPassIndex);
    EXPECT_EQ(-1, clone->m_SubShaderQueue);
    // The clone was never put into the model, so the test has to free it.
    FENRA_DELETE(clone, kMemShader);

    dynamic_array<GloamtexPass*> found(kMemTempAlloc);
    original.FindPassesByName("SHADOW", found);
    // Results are appended to the same array, so a match here would make two. Unlike light modes,
    // pass names are compared with regard to case.
    original.FindPassesByName("shadow", found);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(named, found[0]);
    // A found pass comes with a reference that the caller has to give back.
    found[0]->Release();
}
