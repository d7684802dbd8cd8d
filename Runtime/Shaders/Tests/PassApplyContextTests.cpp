// The global pass context and the text form of keyword sets.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Shaders/Materials/KeywordText.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"

namespace
{
// The set starts with keyword 100 on, so a KeywordSetFromText that only added to its argument
// would fail the comparisons in the tests below.
ShaderKeywordSet FromText(const std::string& text)
{
    ShaderKeywordSet keywords;
    keywords.Enable(100);
    KeywordSetFromText(core::string(text.c_str()), keywords);
    return keywords;
}

// The text starts non-empty for the same reason: KeywordSetToText has to replace what the string
// holds, not append to it.
std::string ToText(const ShaderKeywordSet& keywords)
{
    core::string text("left over");
    KeywordSetToText(keywords, text);
    return text.c_str();
}
}

TEST(KeywordText, SplitsAtSpacesOnly)
{
    const int fog = ShaderKeywordRegistry::Register("FOG_LINEAR");
    const int lightmap = ShaderKeywordRegistry::Register("LIGHTMAP_ON");
    ShaderKeywordSet expected;
    expected.Enable(fog);
    expected.Enable(lightmap);
    // Leading, repeated and trailing spaces must not count as names, which would show as extra
    // keywords in the set.
    EXPECT_EQ(expected, FromText("  FOG_LINEAR   LIGHTMAP_ON "));
    EXPECT_EQ(ShaderKeywordSet(), FromText(""));
    EXPECT_EQ(ShaderKeywordSet(), FromText("    "));

    const ShaderKeywordSet tabbed = FromText("TEXT_A\tTEXT_B");
    EXPECT_EQ(1, tabbed.CountEnabled()) << "a tab is part of the name";
    EXPECT_TRUE(tabbed.IsEnabled(ShaderKeywordRegistry::Register("TEXT_A\tTEXT_B")));
}

TEST(KeywordText, ALongTextIsSplitLikeAShortOne)
{
    std::string text;
    ShaderKeywordSet expected;
    for (int i = 0; i < 40; ++i)
    {
        // Ten names of 99 characters and thirty of 100, each followed by two spaces, add up to
        // 4070 characters, well over the bound asserted below.
        const std::string name = "LONG_TEXT_KEYWORD_" + std::to_string(i) + std::string(80, 'X');
        text += name + "  ";
        expected.Enable(ShaderKeywordRegistry::Register(name.c_str()));
    }
    ASSERT_GT(text.size(), 1998u);
    EXPECT_EQ(expected, FromText(text));
    EXPECT_EQ(expected, FromText(ToText(expected))) << "the text gives back the set";
}

TEST(KeywordText, NamesAreListedInByteOrder)
{
    ShaderKeywordSet keywords;
    keywords.Enable(kKeywordEmission);
    keywords.Enable(kKeywordFogLinear);
    keywords.Enable(ShaderKeywordRegistry::Register("LIGHTMAP_ON"));
    // This is not the order of enabling: '_' is 0x5F and sorts after the capital letters, which
    // end at 0x5A.
    EXPECT_EQ("FOG_LINEAR LIGHTMAP_ON _EMISSION", ToText(keywords));
    EXPECT_EQ("", ToText(ShaderKeywordSet()));

    ShaderKeywordSet prefixed;
    prefixed.Enable(ShaderKeywordRegistry::Register("FOG_EXP2"));
    // FOG_EXP is a prefix of FOG_EXP2 and is enabled after it, so only the comparison of the names
    // can put it first.
    prefixed.Enable(ShaderKeywordRegistry::Register("FOG_EXP"));
    dynamic_array<core::string> names(kMemTempAlloc);
    names.emplace_back("stale", kMemString);
    KeywordSetToNames(prefixed, names);
    ASSERT_EQ(2u, names.size());
    EXPECT_STREQ("FOG_EXP", names[0].c_str());
    EXPECT_STREQ("FOG_EXP2", names[1].c_str());
}

TEST(PassApplyContext, ALocalCopyLeavesTheGlobalContextAlone)
{
    // The context is global to the process, so one left behind by an earlier test stops this one
    // here.
    ASSERT_EQ(nullptr, gGlobalPassApplyContext);
    CreateGlobalPassApplyContext();
    ASSERT_NE(nullptr, gGlobalPassApplyContext);
    PassApplyContext& global = *gGlobalPassApplyContext;
    EXPECT_TRUE(global.keywords.IsEmpty());
    EXPECT_TRUE(global.properties.IsEmpty());
    EXPECT_TRUE(global.applyStencil);
    EXPECT_EQ(1, global.properties.GetRefCount());
    global.keywords.Enable(kKeywordFogExp);
    global.properties.SetFloat(FastPropertyName::GetID("_GlobalFloat"), 0, 2.0f);

    PassApplyContext local;
    // A vector that only the local context has shows that CopyFrom replaces the properties and
    // does not merge into them: afterwards the lookup gives -1.
    local.properties.SetVector(FastPropertyName::GetID("_Replaced"), Vector4f(1, 1, 1, 1), 0);
    local.CopyFrom(global);
    EXPECT_EQ(global.keywords, local.keywords);
    EXPECT_EQ(-1, local.properties.FindVectorIndex(FastPropertyName::GetID("_Replaced")));
    EXPECT_EQ(2.0f, local.properties.GetFloat(local.properties.FindFloatIndex(FastPropertyName::GetID("_GlobalFloat"))));

    local.keywords.Enable(kKeywordSpot);
    local.keywords.Disable(kKeywordFogExp);
    // This name is in both contexts after the copy. Shared storage would turn the global 2.0 into
    // 5.0, and _LocalFloat would raise the global property count to 2.
    local.properties.SetFloat(FastPropertyName::GetID("_GlobalFloat"), 0, 5.0f);
    local.properties.SetFloat(FastPropertyName::GetID("_LocalFloat"), 0, 1.0f);
    local.applyStencil = false;
    EXPECT_TRUE(global.keywords.IsEnabled(kKeywordFogExp));
    EXPECT_FALSE(global.keywords.IsEnabled(kKeywordSpot));
    EXPECT_EQ(1, global.properties.GetPropertyCount());
    EXPECT_EQ(2.0f, global.properties.GetFloat(0));
    EXPECT_TRUE(global.applyStencil);

    DestroyGlobalPassApplyContext();
    EXPECT_EQ(nullptr, gGlobalPassApplyContext);
    // The second call finds the pointer already null and has to accept that.
    DestroyGlobalPassApplyContext();
}
