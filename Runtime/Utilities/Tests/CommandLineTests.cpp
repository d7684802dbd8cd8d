/*
 * These tests feed argument lists to the parser and then query the result through free functions,
 * so the parsed options, batch mode and stack trace modes are state shared by the whole process.
 * The fixture parses a list, the test asks for switches or values, and the teardown parses an
 * empty list. Each test must therefore set up what it reads and restore what the teardown doesn't
 * cover. The last test needs no parsed list, since it checks only how one argument is classified.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogOutput.h"
#include "Runtime/Utilities/CommandLine.h"

namespace
{
// Parses the arguments for one test and empties the store afterwards.
class CommandLineStore : public testing::Test
{
protected:
    void Parse(std::vector<const char*> arguments)
    {
        // Moving the list into the fixture keeps the pointer array alive for the whole test, not
        // just for this call.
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
    // One dash is stripped and the rest must match in full: "--batchmode" leaves a dash over, and
    // "=1" counts as part of the name.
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
    // Interactive again although the loop parsed "-automated" last, so a new parse replaces the
    // earlier options.
    Parse({"player", "-systemallocator"});
    EXPECT_TRUE(IsInteractiveSession());

    SetBatchMode(true);
    EXPECT_TRUE(IsBatchMode());
    EXPECT_FALSE(IsInteractiveSession());
}

std::vector<std::string> Values(const char* name)
{
    std::vector<std::string> values;
    for (const core::string& value : GetCommandLineArgumentValues(name))
        values.emplace_back(value.c_str());
    return values;
}

using Strings = std::vector<std::string>;

TEST_F(CommandLineStore, ValuesRunToTheNextOption)
{
    // "-5" and "-" do not end the list of x, but "-y" does, which leaves three values for x and
    // one for y.
    Parse({"player", "-x", "-5", "-", "a", "-y", "b"});
    EXPECT_EQ(Values("x"), (Strings{"-5", "-", "a"}));
    EXPECT_EQ(Values("Y"), Strings{"b"});
    EXPECT_EQ(GetCommandLineArgumentValue("x"), "-5");
}

TEST_F(CommandLineStore, OnlyTheFirstOccurrenceIsRead)
{
    Parse({"player", "-x", "a", "-x", "b"});
    EXPECT_EQ(Values("x"), Strings{"a"});
}

TEST_F(CommandLineStore, SwitchesWithoutValues)
{
    Parse({"player", "-empty", "", "stray", "-last"});
    EXPECT_TRUE(Values("empty").empty());
    EXPECT_TRUE(Values("last").empty());
    EXPECT_TRUE(Values("absent").empty());
    EXPECT_EQ(GetCommandLineArgumentValue("last"), "");
}

TEST_F(CommandLineStore, StackTraceModeNeedsTheExactWord)
{
    struct Case
    {
        const char* value;
        StackTraceLogType expected;
    };
    const Case cases[] = {
        {"None", kStackTraceLogNone}, {"ScriptOnly", kStackTraceLogScriptOnly}, {"Full", kStackTraceLogFull},
        {"full", kStackTraceLogScriptOnly}, {"NONE", kStackTraceLogScriptOnly},
    };
    const LogType types[] = {kLogTypeError, kLogTypeAssert, kLogTypeWarning, kLogTypeLog, kLogTypeException};
    // The modes outlive the fixture, so they are saved here and put back at the end.
    StackTraceLogType saved[5];
    for (int i = 0; i < 5; ++i)
        saved[i] = GetStackTraceLogType(types[i]);
    for (const Case& c : cases)
    {
        // Without this reset the mode left by "Full" would still be set when "full" is parsed, and
        // an ignored word would look like an accepted one.
        SetStackTraceLogTypeForAll(kStackTraceLogScriptOnly);
        Parse({"player", "-stackTraceLogType", c.value});
        for (LogType type : types)
            EXPECT_EQ(GetStackTraceLogType(type), c.expected) << c.value;
    }
    SetStackTraceLogTypeForAll(kStackTraceLogScriptOnly);
    Parse({"player", "-stackTraceLogType"});
    EXPECT_EQ(GetStackTraceLogType(kLogTypeLog), kStackTraceLogScriptOnly);
    for (int i = 0; i < 5; ++i)
        SetStackTraceLogType(types[i], saved[i]);
}

TEST(CommandLineOption, DashAndNegativeNumbersAreValues)
{
    EXPECT_TRUE(IsCommandLineOption("-x"));
    EXPECT_TRUE(IsCommandLineOption("--x"));
    // The two bytes are the UTF-8 form of one accented letter, so an option name may start outside
    // ASCII.
    EXPECT_TRUE(IsCommandLineOption("-\xC3\xA9"));
    EXPECT_FALSE(IsCommandLineOption("-"));
    EXPECT_FALSE(IsCommandLineOption("-5"));
    EXPECT_FALSE(IsCommandLineOption("x"));
    EXPECT_FALSE(IsCommandLineOption(""));
}
}
