// The tag and keyword registries and the lock they share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/GfxDevice/SharedSpinLock.h"
#include "Runtime/GfxDevice/TagNameRegistry.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RunTogether.h"

namespace
{
// Covers two registries that turn names into numbers, and a reader-writer spin lock. Tags are
// matched without regard to case, keywords with it; both number the built-in names first, give a
// new name the next free number and a known name its old one. The tag tests run against whatever
// has been registered so far, while the keyword fixture restarts its registry around each test,
// because exact indices are expected there.
int RegistryTag(const char* name)
{
    return TagNameRegistry::Register(core::string(name));
}

// The std::string makes the expectations compare text; two char pointers would be compared by
// address.
std::string TagName(int id)
{
    return TagNameRegistry::GetName(id).c_str();
}
}

TEST(TagNameRegistry, StartsWithTheBuiltinTagsInTheirOrder)
{
    struct TagCase
    {
        const char* name;
        int id;
    };
    const TagCase cases[] = {
        {"lightmode", 1}, {"LIGHTMODE", 1}, {"ShadowCaster", 2}, {"Vertex", 4}, {"VERTEX", 4}, {"true", 7},
        {"RenderType", 14}, {"RenderPipeline", 17}, {"ALWAYS", 18}, {"ForwardBase", 19}, {"FORWARDADD", 20},
        {"DEFERRED", 23}, {"SRPDEFAULTUNLIT", 27}, {"", 0},
    };
    for (const TagCase& test : cases)
        EXPECT_EQ(test.id, RegistryTag(test.name)) << test.name;

    EXPECT_EQ(4, RegistryTag("Vertex"));
    EXPECT_EQ("Vertex", TagName(4)) << "the first spelling stays";
    EXPECT_EQ("", TagName(0));
    EXPECT_EQ(1, gTagLightMode);
    EXPECT_EQ(17, gTagRenderPipeline);
    // Indexed by light mode, with the tag id as the value: mode 0 maps to 18 (ALWAYS) and mode 4
    // to 19 (ForwardBase).
    const int expectedLightModes[kPassLightModeCount] = {18, 4, 5, 6, 19, 20, 21, 22, 2, 3, 23, 24, 25, 26, 27};
    for (int mode = 0; mode < kPassLightModeCount; ++mode)
        EXPECT_EQ(expectedLightModes[mode], gLightModeTagIDs[mode]) << mode;
}

TEST(TagNameRegistry, NewNamesTakeTheNextIdAndUnusedIdsHaveNoName)
{
    // Built-in tags end at 27, and other tests may have added names, so just a lower bound is
    // known. Both names must be new to the registry, with no other registration between them, or
    // the ids would not be adjacent.
    const int first = RegistryTag("RegistryTestTagOne");
    EXPECT_GE(first, 28);
    EXPECT_EQ(first + 1, RegistryTag("RegistryTestTagTwo"));
    EXPECT_EQ(first, RegistryTag("registrytesttagone"));
    EXPECT_EQ("RegistryTestTagOne", TagName(first));
    EXPECT_EQ("<unknown tag>", TagName(first + 2));
    EXPECT_EQ("<unknown tag>", TagName(-5));
}

TEST(SharedSpinLock, ReadersShareAndAWriterExcludesThem)
{
    SharedSpinLock lock;
    // A plain int, so two writers inside the lock at once could lose an increment and end below 4
    // * 2000 = 8000.
    int counter = 0;
    RunTogetherOnThreads(4, [&](int) {
        for (int i = 0; i < 2000; ++i)
        {
            SharedSpinLock::WriteScope write(lock);
            ++counter;
        }
        for (int i = 0; i < 200; ++i)
        {
            SharedSpinLock::ReadScope read(lock);
            EXPECT_GE(counter, 0);
        }
    });
    EXPECT_EQ(8000, counter);
    // One thread takes the read lock twice, which would hang if readers excluded each other.
    // WriteLock then needs both reads to be released.
    lock.ReadLock();
    lock.ReadLock();
    lock.ReadUnlock();
    lock.ReadUnlock();
    lock.WriteLock();
    lock.WriteUnlock();
}

TEST(ShaderRegistries, RacingThreadsRegisteringOneNameGetOneId)
{
    constexpr int kThreads = 4;
    constexpr int kNames = 40;
    std::vector<int> tags(kThreads * kNames), keywords(kThreads * kNames);
    RunTogetherOnThreads(kThreads, [&](int t) {
        for (int i = 0; i < kNames; ++i)
        {
            const std::string name = "RACED_" + std::to_string(i);
            // Each thread fills its own row of the presized vectors, thread 2 writing name 5 to
            // slot 85, so the results need no lock.
            tags[t * kNames + i] = RegistryTag(name.c_str());
            keywords[t * kNames + i] = ShaderKeywordRegistry::Register(name.c_str());
        }
    });
    for (int i = 0; i < kNames; ++i)
    {
        for (int t = 1; t < kThreads; ++t)
        {
            EXPECT_EQ(tags[i], tags[t * kNames + i]);
            EXPECT_EQ(keywords[i], keywords[t * kNames + i]);
        }
        EXPECT_EQ("RACED_" + std::to_string(i), TagName(tags[i]));
        EXPECT_EQ("RACED_" + std::to_string(i), ShaderKeywordRegistry::GetName(keywords[i]));
        if (i > 0)
        {
            EXPECT_NE(tags[i - 1], tags[i]);
            EXPECT_NE(keywords[i - 1], keywords[i]);
        }
    }
}

// Each test starts from a fresh registry and leaves one behind.
class ShaderKeywordRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override { Restart(); }
    void TearDown() override { Restart(); }
    // Cleanup drops what earlier tests registered, then Initialize brings the built-in keywords
    // back. Otherwise the first new keyword might not get index 33.
    static void Restart()
    {
        ShaderKeywordRegistry::Cleanup();
        ShaderKeywordRegistry::Initialize();
    }
};

TEST_F(ShaderKeywordRegistryTest, BuiltinKeywordsComeFirstThenNamesInOrderOfRegistration)
{
    struct KeywordCase
    {
        const char* name;
        int index;
    };
    // Case matters here: fog_exp gets the new index 34 beside FOG_EXP at 18. Indices without a
    // name give an empty string, not a placeholder as with tags.
    const KeywordCase cases[] = {
        {"SPOT", 0}, {"SHADOWS_SCREEN", 6}, {"LIGHTMAP_ON", 11}, {"FOG_LINEAR", 17}, {"FOG_EXP", 18},
        {"FOG_EXP2", 19}, {"_EMISSION", 20}, {"FENRA_HDR_ON", 23}, {"EDITOR_VISUALIZATION", 32},
        {"MY_FIRST_KEYWORD", 33}, {"fog_exp", 34}, {"MY_FIRST_KEYWORD", 33},
    };
    for (const KeywordCase& test : cases)
        EXPECT_EQ(test.index, ShaderKeywordRegistry::Register(test.name)) << test.name;
    EXPECT_STREQ("fog_exp", ShaderKeywordRegistry::GetName(34));
    EXPECT_STREQ("POINT", ShaderKeywordRegistry::GetName(3));
    EXPECT_STREQ("", ShaderKeywordRegistry::GetName(35));
    EXPECT_STREQ("", ShaderKeywordRegistry::GetName(-1));
}

TEST_F(ShaderKeywordRegistryTest, AFullRegistryAnswers255AndListsEveryNameOnce)
{
    std::vector<std::string> names;
    // Indices 33 to 255 use up the places the built-in keywords leave.
    for (int index = kBuiltinKeywordCount; index < ShaderKeywordRegistry::kMaxKeywords; ++index)
    {
        names.push_back("KW_" + std::to_string(index));
        ASSERT_EQ(index, ShaderKeywordRegistry::Register(names.back().c_str()));
    }

    LogCapture log("Maximum number");
    // 255 is also the index of KW_255, so the return value alone does not tell a refused name from
    // that keyword.
    EXPECT_EQ(255, ShaderKeywordRegistry::Register("ONE_TOO_MANY"));
    EXPECT_EQ(255, ShaderKeywordRegistry::Register("ONE_TOO_MANY"));
    EXPECT_STREQ("KW_255", ShaderKeywordRegistry::GetName(255)) << "the name is not added";
    ASSERT_EQ(1u, log.GetEntries().size()) << "reported once";
    const std::string& message = log.GetEntries()[0].message;
    EXPECT_EQ(0u, message.find("Maximum number (256) of shader keywords exceeded, keyword ONE_TOO_MANY will be "
                               "ignored.\nYou will have to delete some shaders or make them use less keywords.\n"
                               "Keywords used in project now:"));
    // Byte-wise order: digits and capitals before the underscore.
    const std::string listed = message.substr(message.find("now:") + 4);
    EXPECT_EQ(0u, listed.find(" DIRECTIONAL DIRECTIONAL_COOKIE DIRLIGHTMAP_COMBINED DYNAMICLIGHTMAP_ON"));
    EXPECT_NE(std::string::npos, listed.find(" KW_100 KW_101 "));
    // The searched text has 10 characters, so this puts _EMISSION at the very end of the list.
    EXPECT_EQ(listed.size() - 10, listed.rfind(" _EMISSION"));
    // Each name is preceded by one space and contains none, so the spaces count the names.
    int spaces = 0;
    for (char c : listed)
        spaces += c == ' ';
    EXPECT_EQ(256, spaces);

    LogCapture second("Maximum number");
    EXPECT_EQ(255, ShaderKeywordRegistry::Register("ANOTHER_ONE"));
    EXPECT_EQ(1u, second.GetEntries().size()) << "every new name is reported once";
}
