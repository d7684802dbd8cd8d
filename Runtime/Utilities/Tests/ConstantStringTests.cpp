#include <gtest/gtest.h>

#include "Runtime/Core/Containers/String.h"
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

    first.Assign("Villain", kMemTest);
    EXPECT_STREQ(copy.c_str(), "Hero");
    EXPECT_STREQ(first.c_str(), "Villain");

    ConstantString assigned;
    assigned = copy;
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
    name.Assign(name.c_str(), kMemTest);
    EXPECT_STREQ(name.c_str(), "Self");
    name = name;
    EXPECT_STREQ(name.c_str(), "Self");
}
}
