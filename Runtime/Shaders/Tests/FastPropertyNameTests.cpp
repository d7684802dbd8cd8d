/*
 * Checks the two-way mapping between shader property names and integer ids, the lookup of a name
 * by its hash, and the defaults of a new GraphicsCaps. Built-in names get ids made of a table tag
 * in the top bits and a place in that table, while other names are numbered as they are first
 * asked for. The registry is shared by the whole process, so ids handed out in one test remain in
 * the others. For that reason the tests compare running ids with each other and use names of their
 * own instead of fixed numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/RunTogether.h"

namespace
{
// Registered by static initialisers, before the registry exists.
struct EarlyProperties
{
    // Two properties ask for the same name during static initialisation, so that a later test can
    // check that both end up with one id.
    EarlyProperties()
    {
        first.Init("_MainTex");
        second.Init("_MainTex");
    }
    FastPropertyName first;
    FastPropertyName second;
};
EarlyProperties s_EarlyProperties;

int Tagged(uint32_t tag, int index)
{
    // The tag is combined as an unsigned value because 0x80000000 does not fit a positive int. Ids
    // of the two upper tables come out negative: 0x80000000 with place 6 is -2147483642.
    return static_cast<int>(tag | static_cast<uint32_t>(index));
}
}

TEST(FastPropertyName, BuiltinNamesCarryTheirTableAndPlace)
{
    struct BuiltinCase
    {
        const char* name;
        int id;
        const char* primaryName;
    };
    // Two of the names are aliases. glstate_light2_position shares place 10 with
    // fenra_LightPosition2, and fenra_WorldToShadow shares place 6 with its numbered form, so
    // GetName answers with the primary name and not with the one asked for.
    const BuiltinCase cases[] = {
        {"_Time", Tagged(0x40000000u, 74), "_Time"},
        {"glstate_light2_position", Tagged(0x40000000u, 10), "fenra_LightPosition2"},
        {"fenra_WorldToShadow", Tagged(0x80000000u, 6), "fenra_WorldToShadow0"},
        {"white", Tagged(0xC0000000u, 0), "white"},
    };
    for (const BuiltinCase& test : cases)
    {
        FastPropertyName property;
        property.Init(test.name);
        EXPECT_EQ(test.id, property.index) << test.name;
        EXPECT_TRUE(property.IsBuiltin()) << test.name;
        EXPECT_STREQ(test.primaryName, property.GetName()) << test.name;
        EXPECT_EQ(test.id, FastPropertyName::GetID(test.name)) << "a second time from the map: " << test.name;
    }
}

TEST(FastPropertyName, OtherNamesGetRunningIdsThatKeepTheirName)
{
    EXPECT_EQ(0, FastPropertyName::GetID(""));
    EXPECT_EQ(-1, FastPropertyName::GetID("<noninit>"));
    int first = FastPropertyName::GetID("_FirstTestColor");
    int second = FastPropertyName::GetID("_SecondTestColor");
    EXPECT_GT(first, 0);
    // Neighbouring ids are certain just when both names are new and nothing else registers in
    // between, so these two names should not be used anywhere else.
    EXPECT_EQ(first + 1, second);
    EXPECT_EQ(first, FastPropertyName::GetID("_FirstTestColor"));
    EXPECT_NE(first, FastPropertyName::GetID("_firstTestColor"));
    EXPECT_STREQ("_SecondTestColor", FastPropertyName::GetName(second));
}

TEST(FastPropertyName, IdsWithoutANameAnswerNoninit)
{
    // The value -1 has all bits set and so looks like an id with the tag 0xC0000000, but it must
    // still have no name. The id after _LastRegisteredForThisTest is free as long as that name is
    // the newest one, and 0x3FFFFFFF is the largest id without a tag.
    for (int id : {-1, Tagged(0x40000000u, 117), Tagged(0x80000000u, 22), Tagged(0xC0000000u, 23),
                   FastPropertyName::GetID("_LastRegisteredForThisTest") + 1, 0x3FFFFFFF})
        EXPECT_STREQ("<noninit>", FastPropertyName::GetName(id)) << id;
}

TEST(FastPropertyName, StaticInitialisersReceiveTheirIdsAtStartUp)
{
    EXPECT_TRUE(s_EarlyProperties.first.IsValid());
    EXPECT_EQ(s_EarlyProperties.first, s_EarlyProperties.second);
    EXPECT_EQ(s_EarlyProperties.first.index, FastPropertyName::GetID("_MainTex"));
}

TEST(FastPropertyName, ThreadsRegisteringOneNameShareOneId)
{
    constexpr int kThreads = 4;
    // Each thread writes to its own 50 slots, for example thread 2 puts name 7 into slot 107. The
    // vector thus needs no lock, and the registry is the one thing the threads contend for.
    std::vector<int> ids(kThreads * 50, -1);
    RunTogetherOnThreads(kThreads, [&](int t) {
        for (int i = 0; i < 50; ++i)
            ids[t * 50 + i] = FastPropertyName::GetID(("_Raced" + std::to_string(i)).c_str());
    });
    for (int t = 1; t < kThreads; ++t)
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(ids[i], ids[t * 50 + i]);
    // The strings passed to GetID were temporaries and are long gone, so this also shows that the
    // registry keeps its own copy of a name.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ("_Raced" + std::to_string(i), FastPropertyName::GetName(ids[i]));
}

TEST(FastPropertyName, HashNameIsTheCrc32InTwentyEightBits)
{
    struct HashCase
    {
        const char* name;
        uint32_t hash;
    };
    // crc32 of the bytes & 0x0FFFFFFF.
    const HashCase cases[] = {
        {"", 0u}, {"a", 0x08B7BE43u}, {"123456789", 0x0BF43926u}, {"_MainTex", 0x0D6A83C9u},
    };
    // The mask drops the top four bits: the crc32 of "123456789" is 0xCBF43926, which leaves
    // 0x0BF43926.
    for (const HashCase& test : cases)
        EXPECT_EQ(test.hash, FastPropertyName::HashName(test.name)) << test.name;
}

TEST(FastPropertyName, FindByNameHashTakesTheLastNameInNameOrder)
{
    // Two names whose hashes agree in the low 28 bits (0x02CEF904).
    const int later = FastPropertyName::GetID("_Hash4420602");
    // This name is registered second but sorts first, since '3' comes before '4'. Expecting the
    // other id below therefore tells name order apart from the order of registration.
    const int earlier = FastPropertyName::GetID("_Hash3985819");
    ASSERT_EQ(FastPropertyName::HashName("_Hash4420602"), FastPropertyName::HashName("_Hash3985819"));
    ASSERT_NE(later, earlier);
    int found = 0;
    FastPropertyName::FindByNameHash(&found, 0x02CEF904u);
    EXPECT_EQ(later, found);

    FastPropertyName::FindByNameHash(&found, FastPropertyName::HashName("_Time"));
    EXPECT_EQ(FastPropertyName::GetID("_Time"), found) << "built-in names asked for are found too";
    FastPropertyName::FindByNameHash(&found, FastPropertyName::HashName("_NeverRegisteredName"));
    // A hash without a match overwrites the result with -1, so the id found by the previous call
    // does not linger.
    EXPECT_EQ(-1, found);
}

TEST(GraphicsCaps, StartsWithTheEngineDefaults)
{
    GraphicsCaps caps;
    EXPECT_EQ(1u, caps.shaderCaps);
    EXPECT_EQ(2, caps.gpuProgramKind);
    EXPECT_EQ(8, caps.programResourceLimits[0]);
    EXPECT_EQ(0, caps.programResourceLimits[1]);
    EXPECT_EQ(1, caps.maxMRTs);
    EXPECT_TRUE(caps.rendererString.empty());
    EXPECT_FALSE(caps.usesReverseZ);
    // Callers change the caps through the returned reference, which works because each call gives
    // the same object.
    EXPECT_EQ(&GetGraphicsCaps(), &GetGraphicsCaps());
}
