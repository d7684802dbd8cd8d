#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/PluginInterfaces.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"

// Runs first in its suite: no device has announced itself yet, and no event id is reserved.
TEST(PluginInterfaces, EventIDsFollowNineAndTheRendererIsNoneBeforeAnyDevice)
{
    EXPECT_EQ(4, GetPluginRenderer());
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
    configure.EnableKeyword(nullptr);
    EXPECT_EQ(1, configure.GetKeywords().CountEnabled());

    // Names until one takes index 200: bit 8 of the fourth word.
    int index = 0;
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
