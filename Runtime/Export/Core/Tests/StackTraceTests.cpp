/*
 * Checks how stack traces and exceptions become the text the engine logs. The first tests call
 * StackTraceUtility directly with traces written by hand or with frames pushed onto the shadow
 * stack, so the expected text does not depend on the real call stack. The later ones follow the
 * same kind of exceptions through Debug::LogException and the handler for unhandled exceptions,
 * and read the result from a LogCapture. The last test covers console output, which reaches the
 * same capture as plain text.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/ClassLibrary/TextIO.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/ShadowStack.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/StackTraceUtility.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Export/Core/UnhandledExceptionHandler.h"
#include "Runtime/Misc/ProcessExit.h"
#include "Tests/Support/LogCapture.h"

namespace export_test
{
namespace
{
using FenraEngine::StackTraceUtility;

// Null stays null instead of becoming an empty string, so tests can also hand over a missing
// trace.
orrery::String* StackText(const char* utf8)
{
    return utf8 != nullptr ? orrery::String::New(utf8) : nullptr;
}

// The marker keeps a null result apart from an empty one when the two are compared as text.
std::string Utf8(orrery::String* text)
{
    return text != nullptr ? text->ToUtf8() : "<null>";
}

// Looks the method up through the runtime's API by assembly, class and name. The parameter count
// is part of the search, so it must be kept in step with the method's signature.
const orrery::Method* EngineMethod(const char* className, const char* methodName, int parameterCount)
{
    OrreryImage* image = orrery_api_image_of_assembly(orrery_api_open_assembly("FenraEngine.CoreModule"));
    return orrery_api_find_method(orrery_api_find_class(image, "FenraEngine", className), methodName, parameterCount);
}

// The exception is built but not thrown. Its trace is therefore exactly the text given here, and
// an inner exception can be attached without nested catches.
orrery::Exception* ExceptionOf(orrery::Class* exceptionClass, const char* message, const char* trace,
                               orrery::Exception* inner = nullptr)
{
    orrery::Exception* exception = orrery::MakeException(exceptionClass, message);
    exception->m_StackTrace = StackText(trace);
    exception->m_InnerException = inner;
    return exception;
}

TEST_F(ManagedApiTest, PostprocessingCleansRuntimeFramesAndStripsEngineOnes)
{
    // Each text is processed twice, with stripping and without it. Logging frames go in both. With
    // stripping, System frames go too, engine frames lose their location, and the trace stops at
    // SetupCoroutine, so Game.C:D() disappears; without it these frames stay as they are.
    const struct
    {
        const char* name;
        const char* text;
        const char* stripped;
        const char* kept;
    } cases[] = {
        {"raw frames get their location", "  at Game.Player:Jump(Single) in <Game\\Player.cpp>:42\n  at Game.Player:Update() (from native)\n  (native frames)",
         "Game.Player:Jump(Single) (at Game/Player.cpp:42)\nGame.Player:Update()\n",
         "Game.Player:Jump(Single) (at Game/Player.cpp:42)\nGame.Player:Update()\n"},
        {"logging frames go", "FenraEngine.Debug:Log(Object)\n\n  FenraEngine.Logger:Log(LogType, Object)\r\nGame.A:B() (at Game/A.cpp:7)",
         "Game.A:B() (at Game/A.cpp:7)\n", "Game.A:B() (at Game/A.cpp:7)\n"},
        {"system frames", "  at System.Collections.ArrayList:Add(Object) in <x.cpp>:1\n  at FenraEngine.Object:Destroy(Object) in <e.cpp>:2\n  at Game.A:B() in <g.cpp>:3",
         "FenraEngine.Object:Destroy(Object)\nGame.A:B() (at g.cpp:3)\n",
         "System.Collections.ArrayList:Add(Object) (at x.cpp:1)\nFenraEngine.Object:Destroy(Object) (at e.cpp:2)\nGame.A:B() (at g.cpp:3)\n"},
        {"the engine's entry ends the trace", "Game.A:B()\nFenraEngine.SetupCoroutine:InvokeMoveNext(IEnumerator, IntPtr)\nGame.C:D()",
         "Game.A:B()\n", "Game.A:B()\nFenraEngine.SetupCoroutine:InvokeMoveNext(IEnumerator, IntPtr)\nGame.C:D()\n"},
        {"wrapper frames without location", "FenraEngine.StackTraceUtility:ExtractStackTrace()\nGame.A:B()", "Game.A:B()\n",
         "FenraEngine.StackTraceUtility:ExtractStackTrace()\nGame.A:B()\n"},
        {"null", nullptr, "", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Utf8(StackTraceUtility::PostprocessStacktrace(StackText(c.text), true)), c.stripped) << c.name;
        EXPECT_EQ(Utf8(StackTraceUtility::PostprocessStacktrace(StackText(c.text), false)), c.kept) << c.name;
    }

    // The project folder, given with backslashes, is removed from every line.
    StackTraceUtility::SetProjectFolder(StackText("C:\\Work\\"));
    // The folder and the path both get forward slashes, so "C:\Work\Game\A.cpp" is left as
    // "Game/A.cpp".
    EXPECT_EQ(Utf8(StackTraceUtility::PostprocessStacktrace(StackText("  at Game.A:B() in <C:\\Work\\Game\\A.cpp>:3"), true)),
              "Game.A:B() (at Game/A.cpp:3)\n");
}

TEST_F(ManagedApiTest, FormattedTracesNameEachFrameAndShortenProjectFiles)
{
    // Frames are pushed in order of declaration and printed from the innermost, so the Debug frame
    // comes first in the text although it is declared second.
    orrery::MethodFrame outer(EngineMethod("StackTraceUtility", "PostprocessStacktrace", 2), true, "/project/Game/Prefs.cpp", 12);
    orrery::MethodFrame logging(EngineMethod("Debug", "Log", 1), false, "/project/Runtime/Debug.cpp", 30);
    // The Debug frame shows no location although it was pushed with a file and a line. The text
    // stops after "(at ", so each expectation adds just the path it is about.
    const std::string frames = "FenraEngine.Debug:Log(Object)\nFenraEngine.StackTraceUtility:PostprocessStacktrace(String, Boolean) (at ";

    EXPECT_EQ(Utf8(StackTraceUtility::ExtractFormattedStackTrace(orrery::StackTrace::New(0, true))),
              frames + "/project/Game/Prefs.cpp:12)\n");
    StackTraceUtility::SetProjectFolder(StackText("/project/"));
    EXPECT_EQ(Utf8(StackTraceUtility::ExtractFormattedStackTrace(orrery::StackTrace::New(0, true))),
              frames + "Game/Prefs.cpp:12)\n");
    // The trace is taken without file information here, so the second frame loses its "(at ...)"
    // as well.
    EXPECT_EQ(Utf8(StackTraceUtility::ExtractFormattedStackTrace(orrery::StackTrace::New(0, false))),
              "FenraEngine.Debug:Log(Object)\nFenraEngine.StackTraceUtility:PostprocessStacktrace(String, Boolean)\n");
    // An empty folder turns the shortening off, and the full path is back.
    StackTraceUtility::SetProjectFolder(StackText(""));
    EXPECT_EQ(Utf8(StackTraceUtility::ExtractFormattedStackTrace(orrery::StackTrace::New(0, true))),
              frames + "/project/Game/Prefs.cpp:12)\n");

    // Called from native code, its own frame is left out.
    OrreryObject* exception = nullptr;
    // Nothing is pushed for this call by the test: the runtime adds the frame of ExtractStackTrace
    // itself. The expected text equals the earlier one, without that frame at its head.
    OrreryObject* trace = orrery_api_call_method(const_cast<orrery::Method*>(EngineMethod("StackTraceUtility", "ExtractStackTrace", 0)),
                                                 nullptr, nullptr, &exception);
    EXPECT_EQ(Utf8(static_cast<orrery::String*>(trace)), frames + "/project/Game/Prefs.cpp:12)\n");
}

TEST_F(ManagedApiTest, ExceptionChainsGiveTheInnerMessageAndEveryTrace)
{
    // Both frames are on the stack during the calls below, but the extracting method's own frame
    // is left out, so the current stack adds a single line, Time:get_frameCount().
    orrery::MethodFrame current(EngineMethod("Time", "get_frameCount", 0), true);
    orrery::MethodFrame utility(EngineMethod("StackTraceUtility", "ExtractStringFromExceptionInternal", 3));
    orrery::Exception* inner = ExceptionOf(orrery::ClassOf<orrery::InvalidOperationException>(), "inner failed", "  at Game.Inner:Run()");
    orrery::Exception* outer = ExceptionOf(orrery::ClassOf<orrery::ArgumentException>(), "outer failed", "  at Game.Outer:Run()", inner);

    orrery::String* message = nullptr;
    orrery::String* trace = nullptr;
    // The message is that of the innermost exception, the original cause. The trace runs outwards
    // from it: the inner frames, a "Rethrow as" line with the outer type and message, the outer
    // frames, and last the current stack.
    StackTraceUtility::ExtractStringFromExceptionInternal(outer, &message, &trace);
    EXPECT_EQ(Utf8(message), "InvalidOperationException: inner failed");
    EXPECT_EQ(Utf8(trace), "  at Game.Inner:Run()\nRethrow as ArgumentException: outer failed\n  at Game.Outer:Run()\n"
                           "FenraEngine.Time:get_frameCount()\n");

    // A message of white space alone leaves the type name; no trace leaves the current stack.
    StackTraceUtility::ExtractStringFromExceptionInternal(
        ExceptionOf(orrery::ClassOf<orrery::FormatException>(), " \t", nullptr), &message, &trace);
    EXPECT_EQ(Utf8(message), "FormatException");
    // The exception has no trace of its own, so the text begins with an empty line, followed by
    // the current stack.
    EXPECT_EQ(Utf8(trace), "\nFenraEngine.Time:get_frameCount()\n");

    // Known text in both outputs shows that a refused call writes to neither of them.
    message = trace = StackText("untouched");
    // Null, and an object that is not an exception. "ArgumentException" has 17 characters, so
    // comparing that many checks the whole type name and ignores the message.
    for (orrery::Object* refused : {static_cast<orrery::Object*>(nullptr), static_cast<orrery::Object*>(StackText("text"))})
        EXPECT_EQ(RaisedMessage([&] { StackTraceUtility::ExtractStringFromExceptionInternal(refused, &message, &trace); })
                      .substr(0, 17),
                  "ArgumentException");
    EXPECT_EQ(Utf8(message), "untouched");
    EXPECT_EQ(Utf8(trace), "untouched");
}

TEST_F(ManagedApiTest, SystemFramesAreKnownByPrefixAndOnlyStringsAreAsked)
{
    EXPECT_TRUE(StackTraceUtility::IsSystemStacktraceType(StackText("System.String:Concat()")));
    // The leading "at " does not hide the engine's namespace from the check.
    EXPECT_TRUE(StackTraceUtility::IsSystemStacktraceType(StackText("at FenraEngine.Object:Destroy(Object)")));
    EXPECT_FALSE(StackTraceUtility::IsSystemStacktraceType(StackText("Game.Player:Update()")));
    // The parameter is a plain object, so a boxed integer gets as far as the call and is refused
    // there by its type.
    EXPECT_EQ(RaisedMessage([] { StackTraceUtility::IsSystemStacktraceType(orrery::Box(int32_t{1})); }).substr(0, 20),
              "InvalidCastException");
}

TEST_F(ManagedApiTest, LoggedExceptionsCarryTheirProcessedTrace)
{
    LogCapture log("failed");
    FenraEngine::Debug::LogException(
        ExceptionOf(orrery::ClassOf<orrery::InvalidOperationException>(), "failed", "  at Game.A:B() in <Game/A.cpp>:9"));
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "InvalidOperationException: failed");
    EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeException);
    // The trace has gone through the same processing as above: the leading "at" is gone and "in
    // <Game/A.cpp>:9" has become "(at Game/A.cpp:9)".
    EXPECT_EQ(log.GetEntries()[0].processedStackTrace, "Game.A:B() (at Game/A.cpp:9)\n");
}

// At namespace scope because the handler's lambda captures nothing. The value -1 means that no
// exit was asked for, as the tests expect status 1.
int g_ExitStatus = -1;

TEST_F(ManagedApiTest, UnhandledExceptionsLogTheChainAndReachTheNativeHandler)
{
    // The script domain's start-up registered the handler.
    ASSERT_NE(orrery::AppDomain::get_CurrentDomain()->m_UnhandledException, nullptr);
    // The replacement notes the status and returns, so the test runs on after the exception. The
    // former handler is kept and put back near the end.
    const ProcessExitHandler previous = SetProcessExitHandler([](int status) { g_ExitStatus = status; });
    orrery::Exception* inner = ExceptionOf(orrery::ClassOf<orrery::InvalidOperationException>(), "inner failed", "  at Game.Inner:Run()");
    orrery::Exception* outer = ExceptionOf(orrery::ClassOf<orrery::ArgumentException>(), "outer failed", "  at Game.Outer:Run()", inner);
    {
        LogCapture log("failed");
        orrery::RaiseUnhandledException(outer, false);
        // The chain gives two entries, both with the innermost message. The native handler adds
        // the third, which names the outer exception and carries its trace unprocessed, with the
        // leading "at" still there.
        ASSERT_EQ(log.GetEntries().size(), 3u);
        EXPECT_EQ(log.GetEntries()[0].message, "InvalidOperationException: inner failed");
        EXPECT_EQ(log.GetEntries()[1].message, "InvalidOperationException: inner failed");
        EXPECT_EQ(log.GetEntries()[2].message, "Unhandled exception ArgumentException: outer failed\n  at Game.Outer:Run()");
    }
    EXPECT_EQ(g_ExitStatus, 1);

    // A thrown object that is not an exception reaches the native handler as three nulls.
    g_ExitStatus = -1;
    // The status is reset before this second round, so the 1 expected below cannot be left over
    // from the first.
    LogCapture log("Unhandled exception");
    orrery::RaiseUnhandledException(StackText("not an exception"), false);
    SetProcessExitHandler(previous);
    EXPECT_EQ(g_ExitStatus, 1);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    // The same pattern as the native text above, with type, message and trace all empty: what
    // remains is the colon, the space and the line break.
    EXPECT_EQ(log.GetEntries()[0].message, "Unhandled exception : \n");
}

TEST_F(ManagedApiTest, ConsoleOutputGoesToTheEnginesConsoleOnceInitialized)
{
    LogCapture log;
    FenraEngine::ClassLibraryInitializer::Init();
    // The same encoding object is expected, not merely an equal one, since the two pointers are
    // compared.
    EXPECT_EQ(orrery::Console::get_Out()->get_Encoding(), orrery::Encoding::get_UTF8());
    orrery::Console::Write(StackText("part "));
    orrery::Console::WriteLine(StackText("whole"));
    // Writing null adds nothing: the text stays "part " and "whole" with the one line break from
    // WriteLine.
    orrery::Console::Write(nullptr);
    EXPECT_EQ(log.GetConsoleText(), "part whole\n");
}
}
}
