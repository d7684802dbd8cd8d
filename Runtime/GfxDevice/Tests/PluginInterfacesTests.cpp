/*
 * Exercises the plug-in side of the graphics layer: event id reservation, interface lookup by
 * two-part identifiers, keyword and flag collection, and the hook lists that render and shader
 * events consult. The registries and hook lists are reached through global functions, so what one
 * test adds is still there for the next, and the hook test empties both lists itself. Its hook
 * functions report back through one counter, which is set to zero before each measured call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/PluginInterfaces.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"

// Runs first in its suite: no device has announced itself yet, and no event id is reserved.
TEST(PluginInterfaces, EventIDsFollowNineAndTheRendererIsNoneBeforeAnyDevice)
{
    EXPECT_EQ(4, GetPluginRenderer());
    // The results fit a running total that starts at 9 and is returned after the count is added: 9
    // + 1 = 10, then 10 + 5 = 15. An earlier reservation anywhere in the process would shift both.
    EXPECT_EQ(10, ReservePluginEventIDRange(1));
    EXPECT_EQ(15, ReservePluginEventIDRange(5));
}

TEST(PluginInterfaces, TheFirstRegistrationOfAnIdentifierStays)
{
    int first = 1;
    int second = 2;
    const PluginInterfaceGUID guid = {0x1234, 0x5678};
    EXPECT_EQ(nullptr, GetPluginInterface(&guid));
    RegisterPluginInterface(&guid, &first);
    // Spells the same identifier as two integers, so it collides with the line above and the
    // address of second is dropped.
    RegisterPluginInterfaceSplit(0x1234, 0x5678, &second);
    EXPECT_EQ(&first, GetPluginInterface(&guid));
    EXPECT_EQ(&first, GetPluginInterfaceSplit(0x1234, 0x5678));
    // The low half tells identifiers apart too.
    EXPECT_EQ(nullptr, GetPluginInterfaceSplit(0x1234, 0x5679));

    // Plug-ins reach the same through the registry's table, and the graphics interface in it.
    const PluginInterfaceRegistry& registry = GetPluginInterfaceRegistry();
    EXPECT_EQ(&first, registry.GetInterfaceSplit(0x1234, 0x5678));
    auto* graphics = static_cast<GraphicsPluginInterface*>(registry.GetInterface(&kGraphicsPluginInterfaceGUID));
    ASSERT_NE(nullptr, graphics);
    EXPECT_EQ(GetPluginRenderer(), graphics->GetRenderer());
}

TEST(PluginInterfaces, KeywordsSetOneBitEachAndFlagsAccumulate)
{
    FenraShaderCompilerExtPluginConfigure configure;
    configure.EnableKeyword("PLUGIN_TEST_KEYWORD");
    configure.EnableKeyword("PLUGIN_TEST_KEYWORD");
    // A repeated name sets its bit again and a null name adds nothing, so the count stays 1.
    configure.EnableKeyword(nullptr);
    EXPECT_EQ(1, configure.GetKeywords().CountEnabled());

    // Names until one takes index 200: bit 8 of the fourth word.
    int index = 0;
    // The keyword limit ends the loop if index 200 never comes up, and the assertion then stops
    // the test. Index 200 is 3 * 64 + 8, hence word 3 and bit 8.
    for (int i = 0; index < 200 && i < ShaderKeywordRegistry::kMaxKeywords; ++i)
        index = ShaderKeywordRegistry::Register(("PLUGIN_TEST_FILL_" + std::to_string(i)).c_str());
    ASSERT_EQ(200, index);
    FenraShaderCompilerExtPluginConfigure indexed;
    indexed.EnableKeyword(ShaderKeywordRegistry::GetName(200));
    EXPECT_EQ(uint64_t(1) << 8, indexed.GetKeywords().GetWord(3));

    configure.AddFlags(0x5);
    configure.AddFlags(0x2);
    configure.AddSecondaryFlags(0x40);
    EXPECT_EQ(0x7u, configure.GetFlags());
    EXPECT_EQ(0x40u, configure.GetSecondaryFlags());
}

namespace
{
int s_HookCalls = 0;
// Packs both arguments into the counter, so (2, 3) adds 23 and swapped arguments would show as 32.
void CountCameraHook(int a, int b)
{
    s_HookCalls += a * 10 + b;
}
bool AnswerTrue(int)
{
    ++s_HookCalls;
    return true;
}
bool AnswerFalse(int)
{
    ++s_HookCalls;
    return false;
}
}

TEST(PluginInterfaces, RenderEventsAnswerByTheirTypeAndShaderHooksByTheirMasks)
{
    dynamic_array<RenderPluginHookEntry>& hooks = GetRenderPluginHooks();
    for (int type : {0, 1, 2, 3, -1})
        EXPECT_FALSE(InvokeRenderPluginEvent(7, type)) << "no entries, type " << type;

    // Type 0 asks both entries and turns a true answer into false. Type 1 stops at the first true,
    // hence one call for {true, false}. Type 2 calls both but returns false, and type 3 calls
    // nobody.
    struct Case
    {
        std::vector<bool (*)(int)> answers;
        int type;
        bool result;
        int calls;
    } cases[] = {
        {{&AnswerFalse, &AnswerFalse}, 0, true, 2},  {{&AnswerFalse, &AnswerTrue}, 0, false, 2},
        {{&AnswerFalse, &AnswerFalse}, 1, false, 2}, {{&AnswerTrue, &AnswerFalse}, 1, true, 1},
        {{&AnswerTrue, &AnswerTrue}, 2, false, 2},   {{&AnswerTrue}, 3, false, 0},
    };
    for (const Case& c : cases)
    {
        hooks.clear();
        for (auto answer : c.answers)
            hooks.push_back({&CountCameraHook, answer, nullptr});
        s_HookCalls = 0;
        EXPECT_EQ(InvokeRenderPluginEvent(7, c.type), c.result) << "type " << c.type;
        EXPECT_EQ(s_HookCalls, c.calls) << "type " << c.type;
    }
    s_HookCalls = 0;
    InvokeRenderPluginHook(2, 3);
    EXPECT_EQ(s_HookCalls, 23);
    hooks.clear();

    dynamic_array<ShaderPluginHookEntry>& shaderHooks = GetShaderPluginHooks();
    EXPECT_FALSE(AnyShaderHookWantsEvent(3));
    shaderHooks.push_back({1u << 3, 1u << 31, {}});
    EXPECT_TRUE(AnyShaderHookWantsEvent(3));
    EXPECT_TRUE(AnyShaderHookWantsEvent(35));  // the bit modulo 32
    EXPECT_FALSE(AnyShaderHookWantsEvent(4));
    EXPECT_TRUE(AnyShaderHookWantsSecondaryEvent(31));
    EXPECT_FALSE(AnyShaderHookWantsSecondaryEvent(3));
    shaderHooks.clear();

    const int keyword = ShaderKeywordRegistry::Register("PLUGIN_TEST_WANTED");
    ShaderKeywordSet asked;
    asked.Enable(keyword);
    EXPECT_FALSE(ShaderCompilerExtWantsKeywords(asked));
    // Changes the shared configuration, so the refusal above has to be checked first.
    GetShaderCompilerExtPluginConfigure().EnableKeyword("PLUGIN_TEST_WANTED");
    EXPECT_TRUE(ShaderCompilerExtWantsKeywords(asked));
    EXPECT_FALSE(ShaderCompilerExtWantsKeywords(ShaderKeywordSet()));
}
