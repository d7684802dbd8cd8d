/*
 * Checks how ConstantString shares its text and when it needs no heap block at all. Copies point
 * at the same text, so many checks compare addresses and not only characters. Empty text and names
 * in the common string pool resolve to built-in storage, which IsHeapText reports as false. The
 * later tests look at that pool directly, through its lookup table and its buffer.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Utilities/CommonStrings.h"
#include "Runtime/Utilities/ConstantString.h"

namespace
{
TEST(ConstantStringTest, CopiesShareTheTextUntilTheLastOneGoes)
{
    ConstantString first;
    first.Assign("Hero", kMemTest);
    const char* text = first.c_str();
    ConstantString copy(first);
    EXPECT_EQ(copy.c_str(), text);

    // Gives first a new text while copy still holds the old one, which must neither change nor be
    // freed.
    first.Assign("Villain", kMemTest);
    EXPECT_STREQ(copy.c_str(), "Hero");
    EXPECT_STREQ(first.c_str(), "Villain");

    ConstantString assigned;
    assigned = copy;
    // Leaves assigned as the last holder of the original text, still at its first address.
    copy.AssignEmpty();
    EXPECT_EQ(assigned.c_str(), text);
    EXPECT_STREQ(assigned.c_str(), "Hero");
}

TEST(ConstantStringTest, EmptyNamesUseTheBuiltInText)
{
    ConstantString name;
    EXPECT_TRUE(name.empty());
    EXPECT_FALSE(name.IsHeapText());
    name.Assign("", kMemTest);
    EXPECT_FALSE(name.IsHeapText());
    name.Assign(nullptr, kMemTest);
    EXPECT_STREQ(name.c_str(), "");
}

TEST(ConstantStringTest, CommonStringsUseTheirBuiltInCopy)
{
    ConstantString first;
    ConstantString second;
    // Keeps the name at an address outside the pool, so the match has to be made by content.
    core::string text("m_Name");
    first.Assign(text.c_str(), kMemTest);
    second.Assign("m_Name", kMemTest);
    EXPECT_EQ(first.c_str(), second.c_str());
    EXPECT_FALSE(first.IsHeapText());
    ConstantString copy(first);
    EXPECT_EQ(copy.c_str(), first.c_str());
}

TEST(ConstantStringTest, AssigningItsOwnTextKeepsIt)
{
    ConstantString name;
    name.Assign("Self", kMemTest);
    // The source is the object's own storage; letting go of the old text before reading the new
    // one would read freed memory.
    name.Assign(name.c_str(), kMemTest);
    EXPECT_STREQ(name.c_str(), "Self");
    name = name;
    EXPECT_STREQ(name.c_str(), "Self");
}
}

namespace
{
TEST(CommonStringTableTest, TextsFindTheirPoolCopyAndPoolPointersComeBackUnchanged)
{
    const CommonStringTable& table = GetCommonStringTable();
    core::string copy("PPtr<Transform>");
    const char* pooled = FindCommonString(table, copy.c_str());
    ASSERT_NE(pooled, nullptr);
    EXPECT_NE(pooled, copy.c_str());
    EXPECT_STREQ(pooled, "PPtr<Transform>");
    EXPECT_TRUE(CommonStringBuffer::IsCommonString(pooled));
    EXPECT_EQ(FindCommonString(table, pooled), pooled);
    // Any pointer into the pool is a pool string, also one into the middle of a name.
    EXPECT_EQ(FindCommonString(table, pooled + 5), pooled + 5);
    EXPECT_EQ(FindCommonString(table, nullptr), nullptr);
    // Lacks the closing bracket: a prefix of a pooled name is not a match.
    EXPECT_EQ(FindCommonString(table, "PPtr<Transform"), nullptr);
    EXPECT_EQ(FindCommonString(table, "m_Width"), nullptr);
    // The built-in empty string is the terminating zero of the pool's last name.
    EXPECT_TRUE(CommonStringBuffer::IsCommonString(CommonStringBuffer::EmptyText()));
    EXPECT_STREQ(CommonStringBuffer::EmptyText(), "");
    // "BoundsInt" has 9 characters, so 9 steps back from its terminating zero reach its first
    // letter. A new last name in the pool changes both the count and the text here.
    EXPECT_STREQ(CommonStringBuffer::EmptyText() - 9, "BoundsInt");
}

TEST(CommonStringTableTest, AssigningACommonNameTwiceSharesThePoolTextWithoutABlock)
{
    core::string first("m_Name");
    core::string second("m_Name");
    ConstantString a;
    ConstantString b;
    a.Assign(first.c_str(), kMemTest);
    b.Assign(second.c_str(), kMemTest);
    EXPECT_EQ(a.c_str(), b.c_str());
    EXPECT_EQ(a.c_str(), CommonStringBuffer::Find("m_Name"));
    EXPECT_FALSE(a.IsHeapText());
    EXPECT_FALSE(b.IsHeapText());
}
} // namespace
