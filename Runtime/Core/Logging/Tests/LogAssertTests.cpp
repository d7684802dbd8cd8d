/*
 * Checks how a log report travels: its mode bits select a log type and a console level, the
 * stack-trace table selects the trace it carries, listeners see the entry, and a line goes to the
 * console. The table, the provider and the writer hook outlive a test, so the fixture resets them.
 * The nesting depth is kept per thread and is not part of that reset. Tests that register a
 * listener unregister it themselves, because the callback list outlives them too.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/LogOutput.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Restores the default stack-trace table, provider and hook after each test.
class LogTest : public testing::Test
{
protected:
    void TearDown() override
    {
        SetStackTraceProvider(nullptr);
        SetConsoleWriterHook(nullptr);
        // The order matters: the call for all types would overwrite the None entry of kLogTypeLog
        // if it came second.
        SetStackTraceLogTypeForAll(kStackTraceLogScriptOnly);
        SetStackTraceLogType(kLogTypeLog, kStackTraceLogNone);
    }
};
}

TEST_F(LogTest, ModesMapToLogTypesInTestOrder)
{
    struct Case
    {
        int mode;
        LogType expected;
    };
    // Several bits can be set at once, and the order of the tests decides between them. 0x4 alone
    // is a log but 0x804 is an error; 0x20001 is an exception although 0x1 alone is an error;
    // 0x200002 | 0x80 stays an assert despite the warning bit 0x80.
    const Case cases[] = {
        {0, kLogTypeLog},          {0x1, kLogTypeError},         {0x11, kLogTypeError},
        {0x8011, kLogTypeError},   {0x2, kLogTypeAssert},        {0x4, kLogTypeLog},
        {0x200, kLogTypeWarning},  {0x804, kLogTypeError},       {0x40001, kLogTypeError},
        {0x40200, kLogTypeWarning}, {0x20001, kLogTypeException}, {0x200100, kLogTypeError},
        {0x20100, kLogTypeException}, {0x100000, kLogTypeError},  {0x2000, kLogTypeError},
        {0x40, kLogTypeError},     {0x80, kLogTypeWarning},      {0x1000, kLogTypeWarning},
        {0x200000, kLogTypeAssert}, {0x200002 | 0x80, kLogTypeAssert}, {0x400, kLogTypeLog},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, LogTypeFromMode(c.mode)) << "mode 0x" << std::hex << c.mode;
}

TEST_F(LogTest, ManagedLogTypesMapToModes)
{
    EXPECT_EQ(0x4100, LogModeForManagedLogType(0));
    EXPECT_EQ(0x204000, LogModeForManagedLogType(1));
    EXPECT_EQ(0x4200, LogModeForManagedLogType(2));
    EXPECT_EQ(0x4400, LogModeForManagedLogType(3));
    EXPECT_EQ(0x24000, LogModeForManagedLogType(4));
    // Values outside 0 to 4 fall back to the mode of type 1.
    EXPECT_EQ(0x204000, LogModeForManagedLogType(5));
    EXPECT_EQ(0x204000, LogModeForManagedLogType(-1));
}

TEST_F(LogTest, ConsoleLevelFollowsTheMode)
{
    struct Case
    {
        int mode;
        int level;
    };
    // The level does not follow from the log type: mode 0 is a log yet shares level 0 with the
    // error 0x1, and 0x804 is an error yet has level 3. When bits compete, 0x4 beats 0x200, so
    // 0x204 gives 3 and not 2.
    const Case cases[] = {{0, 0}, {0x1, 0}, {0x4, 3}, {0x804, 3}, {0x400, 3}, {0x200, 2},
                          {0x80, 2}, {0x2, 1}, {0x200000, 1}, {0x204, 3}, {0x20100, 0}};
    for (const Case& c : cases)
    {
        LogCapture log;
        ReportLogMessage("level", 0, "", 1, c.mode, 0);
        ASSERT_EQ(1u, log.GetConsoleLines().size());
        EXPECT_EQ(c.level, log.GetConsoleLines()[0].level) << "mode 0x" << std::hex << c.mode;
    }
}

TEST_F(LogTest, ConsoleLineTakesTheLongOrShortForm)
{
    struct Case
    {
        const char* name;
        int mode;
        int errorNumber;
        LogType tableType;
        int tableValue;
        const char* expected;
    };
    // The long form adds the trace and the location and ends with a blank line; the short form is
    // the message alone. With the table at None, 0x1 gets the short form, but 0x200 and 0x100
    // still get the long one. An empty trace shows as the single space on the line before the
    // location.
    const Case cases[] = {
        {"error with the default table", 0x1, 0, kLogTypeError, kStackTraceLogScriptOnly,
         "message\n \n(Filename:  Line: 42)\n\n"},
        {"log with the default table", 0x0, 0, kLogTypeLog, kStackTraceLogNone, "message\n"},
        {"error number", 0x1, 7, kLogTypeError, kStackTraceLogScriptOnly,
         "message\n \n(Error: 7 Filename:  Line: 42)\n\n"},
        {"full trace", 0x1, 0, kLogTypeError, kStackTraceLogFull,
         "message\nStacktrace is not supported on this platform. \n(Filename:  Line: 42)\n\n"},
        {"full trace refused by the mode", 0x40001, 0, kLogTypeError, kStackTraceLogFull,
         "message\n \n(Filename:  Line: 42)\n\n"},
        {"unknown table value", 0x4, 0, kLogTypeLog, 3, "message\n \n(Filename:  Line: 42)\n\n"},
        {"warning with no trace", 0x200, 0, kLogTypeWarning, kStackTraceLogNone,
         "message\n \n(Filename:  Line: 42)\n\n"},
        {"error with no trace", 0x1, 0, kLogTypeError, kStackTraceLogNone, "message\n"},
        {"scripting error with no trace", 0x100, 0, kLogTypeError, kStackTraceLogNone,
         "message\n \n(Filename:  Line: 42)\n\n"},
    };
    for (const Case& c : cases)
    {
        SetStackTraceLogType(c.tableType, static_cast<StackTraceLogType>(c.tableValue));
        LogCapture log;
        ReportLogMessage("message", c.errorNumber, "", 42, c.mode, 0);
        EXPECT_EQ(c.expected, log.GetConsoleText()) << c.name;
        // Called by hand because the table entry set above would otherwise stay for the next case;
        // the framework calls it once, after the whole test.
        TearDown();
    }
}

TEST_F(LogTest, AnEntryWithoutTraceUsesALineFeedOnlyForAMultiLineMessage)
{
    LogEntry entry;
    entry.file = "File.cpp";
    entry.line = 3;
    entry.mode = kLogModeError;
    // With a null trace the location follows the message directly, without the separate trace line
    // that an empty trace produces.
    entry.stackTrace = nullptr;
    {
        LogCapture log;
        entry.message = "one line";
        OutputLogEntry(entry);
        EXPECT_EQ("one line (Filename: File.cpp Line: 3)\n", log.GetConsoleText());
    }
    {
        LogCapture log;
        entry.message = "two\nlines";
        OutputLogEntry(entry);
        EXPECT_EQ("two\nlines \n(Filename: File.cpp Line: 3)\n\n", log.GetConsoleText());
    }
}

TEST_F(LogTest, ListenersReceiveTheEntryTypeAndThread)
{
    LogCapture log("[test]");
    ReportLogMessage("[test] on main", 0, "", 0, kLogModeScriptingWarning, 12);
    // Joining at once fixes the order of the entries: the worker's report is complete before the
    // next output starts, so it is entry 1.
    std::thread([] { ReportLogMessage("[test] on worker", 0, "", 0, kLogModeLog, 0); }).join();

    LogEntry silent;
    silent.message = "[test] not for listeners";
    // Such an entry still reaches the console but no listener, so three outputs leave two entries.
    silent.notifyListeners = false;
    OutputLogEntry(silent);

    ASSERT_EQ(2u, log.GetEntries().size());
    EXPECT_EQ("[test] on main", log.GetEntries()[0].message);
    EXPECT_EQ(kLogTypeWarning, log.GetEntries()[0].logType);
    EXPECT_EQ(12, log.GetEntries()[0].instanceID);
    EXPECT_TRUE(log.GetEntries()[0].onMainThread);
    EXPECT_FALSE(log.GetEntries()[1].onMainThread);
    EXPECT_NE(std::string::npos, log.GetConsoleText().find("[test] not for listeners"));
}

namespace
{
// Answers "first" with "second" and "second" with "third" from inside the callback, so one report
// tries to nest two levels deep. "third" matches no branch, which ends the chain.
void ReportFromListener(const LogEntry& entry, LogType, bool)
{
    std::string message = entry.message;
    if (message == "first")
        ReportLogMessage("second", 0, "", 0, kLogModeLog, 0);
    else if (message == "second")
        ReportLogMessage("third", 0, "", 0, kLogModeLog, 0);
}
}

TEST_F(LogTest, OutputNestedMoreThanOnceIsDropped)
{
    LogCapture log;
    GlobalCallbacks::Get().logEntry.Register(&ReportFromListener);
    ReportLogMessage("first", 0, "", 0, kLogModeLog, 0);
    GlobalCallbacks::Get().logEntry.Unregister(&ReportFromListener);

    // "third" is reported while two outputs are already running on this thread, so it is missing
    // from both the entries and the console.
    ASSERT_EQ(2u, log.GetEntries().size());
    EXPECT_EQ("first", log.GetEntries()[0].message);
    EXPECT_EQ("second", log.GetEntries()[1].message);
    // Listeners run before the entry's own console line is written, so the nested "second" is
    // printed ahead of "first".
    EXPECT_EQ("second\nfirst\n", log.GetConsoleText());

    // The depth is back at zero afterwards.
    log.Clear();
    ReportLogMessage("again", 0, "", 0, kLogModeLog, 0);
    EXPECT_EQ("again\n", log.GetConsoleText());
}

namespace
{
struct ListenerFailure
{
};
void ThrowFromListener(const LogEntry&, LogType, bool)
{
    throw ListenerFailure();
}
}

TEST_F(LogTest, TheRuntimeCleanupStartsTheDepthAgainFromZero)
{
    // A listener that throws leaves this thread's depth counted up.
    GlobalCallbacks::Get().logEntry.Register(&ThrowFromListener);
    EXPECT_THROW(ReportLogMessage("lost", 0, "", 0, kLogModeLog, 0), ListenerFailure);
    GlobalCallbacks::Get().logEntry.Unregister(&ThrowFromListener);
    {
        LogCapture log;
        GlobalCallbacks::Get().logEntry.Register(&ReportFromListener);
        ReportLogMessage("first", 0, "", 0, kLogModeLog, 0);
        GlobalCallbacks::Get().logEntry.Unregister(&ReportFromListener);
        // The depth left at one makes "first" count as nested already: it is still output, but the
        // "second" it triggers is one level too deep and is dropped.
        ASSERT_EQ(1u, log.GetEntries().size());
    }

    // The cleanup resets the depth; the initializations follow at once so that the rest of the run
    // does not continue in the cleaned-up state.
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    LogCapture log;
    GlobalCallbacks::Get().logEntry.Register(&ReportFromListener);
    ReportLogMessage("first", 0, "", 0, kLogModeLog, 0);
    GlobalCallbacks::Get().logEntry.Unregister(&ReportFromListener);
    ASSERT_EQ(2u, log.GetEntries().size());
    EXPECT_EQ("second", log.GetEntries()[1].message);
}

namespace
{
int s_HookResult = 1;
std::string s_HookText;
// Formats the arguments itself, which shows that the hook receives the format together with its
// argument list. vsnprintf cuts a text of more than 255 characters to fit the buffer.
int RecordingHook(int, const char* format, va_list arguments)
{
    char buffer[256];
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    s_HookText = buffer;
    return s_HookResult;
}
}

TEST_F(LogTest, TheHookResultDecidesWhetherTheStandardOutputGetsTheLine)
{
    SetConsoleWriterHook(&RecordingHook);

    s_HookResult = 1;
    testing::internal::CaptureStdout();
    ConsolePrintf("%s %d|", "passed", 42);
    std::string passed = testing::internal::GetCapturedStdout();

    // With 0 the hook keeps the line: nothing reaches standard output, though the hook still got
    // the text. With 1 the line was passed on.
    s_HookResult = 0;
    testing::internal::CaptureStdout();
    ConsolePrintf("%s %d|", "kept", 7);
    std::string kept = testing::internal::GetCapturedStdout();

    SetConsoleWriterHook(nullptr);
    EXPECT_EQ("passed 42|", passed);
    EXPECT_EQ("", kept);
    EXPECT_EQ("kept 7|", s_HookText);
}

TEST_F(LogTest, LongMessagesPrintLineByLine)
{
    {
        LogCapture log;
        PrintLongMessageInLines("\r\n\r\nabc\r\n", -1);
        ASSERT_EQ(1u, log.GetConsoleLines().size());
        EXPECT_EQ("abc\n", log.GetConsoleLines()[0].text);
        EXPECT_EQ(5, log.GetConsoleLines()[0].level);
    }
    {
        LogCapture log;
        // A run of mixed line breaks counts as one separator, so no empty line appears between
        // "one" and "two".
        PrintLongMessageInLines("one\n\n\rtwo\nthree", -1);
        EXPECT_EQ("one\ntwo\nthree\n", log.GetConsoleText());
    }
    {
        std::string text(2500, 'x');
        // With -1 a piece holds at most 1023 characters plus the added line feed. 2500 characters
        // give 1023, 1023 and 454, hence the sizes 1024, 1024 and 455. The 'y' at index 1023 must
        // open the second piece, which shows that the cut neither loses nor repeats a character.
        text[1023] = 'y';
        LogCapture log;
        PrintLongMessageInLines(text.c_str(), -1);
        ASSERT_EQ(3u, log.GetConsoleLines().size());
        EXPECT_EQ(1024u, log.GetConsoleLines()[0].text.size());
        EXPECT_EQ(1024u, log.GetConsoleLines()[1].text.size());
        EXPECT_EQ(455u, log.GetConsoleLines()[2].text.size());
        EXPECT_EQ('y', log.GetConsoleLines()[1].text[0]);
    }
    {
        LogCapture log;
        PrintLongMessageInLines("abcdefg", 3);
        EXPECT_EQ("abc\ndef\ng\n", log.GetConsoleText());
        log.Clear();
        // A limit of 0 does not lead to empty pieces: the message is printed whole.
        PrintLongMessageInLines("abc", 0);
        EXPECT_EQ("abc\n", log.GetConsoleText());
    }
}

TEST_F(LogTest, StackTraceTableSettersCoverEveryType)
{
    SetStackTraceLogTypeForAll(kStackTraceLogFull);
    for (int type = 0; type < kLogTypeCount; ++type)
        EXPECT_EQ(kStackTraceLogFull, GetStackTraceLogType(static_cast<LogType>(type)));

    LogCapture log;
    SetStackTraceLogType(static_cast<LogType>(6), kStackTraceLogNone);
    EXPECT_TRUE(log.HasMessage("Invalid log type 6"));
}

namespace
{
// Keeps the arguments of one provider call as copies, because the provider overwrites file and
// line through its references right after recording them.
struct ProviderCall
{
    std::string message;
    int errorNumber;
    std::string file;
    int line;
    int mode;
    int instanceID;
};
std::vector<ProviderCall> s_ProviderCalls;

// Gives the test's own entries a script trace and moves them to the script's file and line.
void ScriptTraceProvider(const core::string& message, core::string& processedStackTrace, core::string& stackTrace,
                         int errorNumber, core::string& file, int& line, int mode, int instanceID)
{
    if (message.find("[test]") == core::string::npos)
        return;
    s_ProviderCalls.push_back(ProviderCall{message.c_str(), errorNumber, file.c_str(), line, mode, instanceID});
    // Only the first recorded call reports again. If the provider were entered for its own report,
    // this limit would stop the recursion and the call count would show it.
    if (s_ProviderCalls.size() == 1)
        ReportLogMessage("[test] reported by the provider", 0, "", 0, kLogModeError, 0);
    // The two traces differ so that the test can tell them apart: listeners find the processed one
    // in the entry, while the other one is printed on the console.
    processedStackTrace = "Game.Update ()";
    stackTrace = "Game.Update () (at Game.cs:12)";
    file = "Game.cs";
    line = 12;
}
}

TEST_F(LogTest, TheProviderFillsScriptTracesOnlyWhereTheTypeAsksForThem)
{
    s_ProviderCalls.clear();
    SetStackTraceProvider(&ScriptTraceProvider);
    LogCapture log("[test]");

    // The provider's own report is output without a second provider call.
    ReportLogMessage("[test] scripted", 3, "Native.cpp", 40, kLogModeError, 9);
    ASSERT_EQ(1u, s_ProviderCalls.size());
    ASSERT_EQ(2u, log.GetEntries().size());
    // The nested report comes out first, because the provider runs before the outer entry is
    // output. It carries no trace, since the provider is not entered again.
    EXPECT_EQ("[test] reported by the provider", log.GetEntries()[0].message);
    EXPECT_EQ("", log.GetEntries()[0].processedStackTrace);
    EXPECT_EQ("[test] scripted", s_ProviderCalls[0].message);
    EXPECT_EQ(3, s_ProviderCalls[0].errorNumber);
    EXPECT_EQ("Native.cpp", s_ProviderCalls[0].file);
    EXPECT_EQ(40, s_ProviderCalls[0].line);
    EXPECT_EQ(kLogModeError, s_ProviderCalls[0].mode);
    EXPECT_EQ(9, s_ProviderCalls[0].instanceID);
    EXPECT_EQ("[test] reported by the provider\n \n(Filename:  Line: 0)\n\n"
              "[test] scripted\nGame.Update () (at Game.cs:12) \n(Error: 3 Filename: Game.cs Line: 12)\n\n",
              log.GetConsoleText());
    EXPECT_EQ("Game.Update ()", log.GetEntries()[1].processedStackTrace);

    // No provider call for a log (None), a refused trace, or a Full table entry.
    ReportLogMessage("[test] plain log", 0, "", 0, kLogModeLog, 0);
    ReportLogMessage("[test] no trace", 0, "", 0, kLogModeDontExtractStacktrace | kLogModeError, 0);
    SetStackTraceLogType(kLogTypeWarning, kStackTraceLogFull);
    ReportLogMessage("[test] full", 0, "", 0, kLogModeScriptingWarning, 0);
    // Still the one call from the start. The three reports add three entries to the first two, so
    // the full one is at index 4.
    EXPECT_EQ(1u, s_ProviderCalls.size());
    ASSERT_EQ(5u, log.GetEntries().size());
    EXPECT_EQ("Stacktrace is not supported on this platform.", log.GetEntries()[4].processedStackTrace);

    SetStackTraceProvider(nullptr);
    log.Clear();
    ReportLogMessage("[test] without provider", 0, "", 5, kLogModeError, 0);
    EXPECT_EQ("[test] without provider\n \n(Filename:  Line: 5)\n\n", log.GetConsoleText());
    ASSERT_EQ(1u, log.GetEntries().size());
    EXPECT_EQ("", log.GetEntries()[0].processedStackTrace);
}
