#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Utilities/CommandLine.h"

namespace
{
// Parses the arguments for one test and empties the store afterwards.
class CommandLineStore : public testing::Test
{
protected:
    void Parse(std::vector<const char*> arguments)
    {
        m_Arguments = std::move(arguments);
        ParseCommandLine(static_cast<int>(m_Arguments.size()), m_Arguments.data());
    }
    void TearDown() override { ParseCommandLine(0, nullptr); }

    std::vector<const char*> m_Arguments;
};

TEST_F(CommandLineStore, SwitchesMatchWholeArgumentsIgnoringCase)
{
    struct Case
    {
        const char* argument;
        bool batchMode;
    };
    const Case cases[] = {
        {"-batchmode", true}, {"-BATCHMODE", true}, {"--batchmode", false}, {"-batchmode=1", false}, {"batchmode", false},
    };
    for (const Case& c : cases)
    {
        Parse({"player", c.argument});
        EXPECT_EQ(IsBatchMode(), c.batchMode) << c.argument;
        EXPECT_EQ(HasCommandLineArgument("batchmode"), c.batchMode) << c.argument;
    }
}

TEST_F(CommandLineStore, ProgramPathCountsAsAnArgument)
{
    Parse({"-automated"});
    EXPECT_TRUE(HasCommandLineArgument("automated"));
    EXPECT_FALSE(IsInteractiveSession());
}

TEST_F(CommandLineStore, InteractiveUnlessBatchTestOrAutomated)
{
    for (const char* argument : {"-batchmode", "-runTests", "-runEditorTests", "-automated"})
    {
        Parse({"player", argument});
        EXPECT_FALSE(IsInteractiveSession()) << argument;
    }
    Parse({"player", "-systemallocator"});
    EXPECT_TRUE(IsInteractiveSession());

    SetBatchMode(true);
    EXPECT_TRUE(IsBatchMode());
    EXPECT_FALSE(IsInteractiveSession());
}

TEST(CommandLineOption, DashAndNegativeNumbersAreValues)
{
    EXPECT_TRUE(IsCommandLineOption("-x"));
    EXPECT_TRUE(IsCommandLineOption("--x"));
    EXPECT_TRUE(IsCommandLineOption("-\xC3\xA9"));
    EXPECT_FALSE(IsCommandLineOption("-"));
    EXPECT_FALSE(IsCommandLineOption("-5"));
    EXPECT_FALSE(IsCommandLineOption("x"));
    EXPECT_FALSE(IsCommandLineOption(""));
}
}
