/*
 * Follows exceptions from native code into managed callers and from there back to the test, and
 * checks how log entries get their managed stack trace. Two native functions are registered as
 * internal calls; the tests invoke managed methods that reach them and read the class and message
 * of what was raised. The log tests go the other way: they report entries from native code and
 * compare the trace that was attached, using switches to make the managed side throw or return
 * nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptDomainManager.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/Tests/ScriptingTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using namespace scripting_test;

// The limit itself is refused, since the comparison is strict, while exactly zero is accepted.
// Writing the test as a negated "greater than" also refuses NaN, which fails every ordered
// comparison and is not equal to zero.
void InvokeRepeatingNative(float repeatRate)
{
    if (!(repeatRate > 0.00001f) && repeatRate != 0.0f)
        RaiseEngineException("Invoke repeat rate has to be larger than 0.00001F)");
}

// The fixed underlying type matches the int32_t that travels through the managed method to
// RaiseNative.
enum RaisedKind : int32_t
{
    kRaiseLongArgument,
    kRaiseNullCheck,
    kRaiseArgumentNull,
    kRaiseInvalidOperation,
    kRaiseEmptyNullReference,
    kRaiseCreatedLater,
    kRaiseSystemClass,
};

// Control doesn't come back from the raising functions, so their cases need no break; if one did
// return, the next case would raise a different exception. The null check is written as an
// ordinary statement with a break after it.
void RaiseNative(int32_t kind)
{
    switch (kind)
    {
    case kRaiseLongArgument:
        RaiseArgumentException("%s", std::string(6000, 'x').c_str());
    case kRaiseNullCheck:
        ScriptingNullCheck(static_cast<int*>(nullptr));
        break;
    case kRaiseArgumentNull:
        RaiseArgumentNullException("target");
    case kRaiseInvalidOperation:
        RaiseInvalidOperationException("state %d of %s", 3, "clip");
    case kRaiseEmptyNullReference:
        RaiseNullExceptionForObject(nullptr);
    case kRaiseCreatedLater:
        // Creating and raising are separate steps here, so an exception can be built first and
        // raised later.
        ScriptingRaiseException(CreateManagedException("System", "NotSupportedException", "not %s", "here"));
    case kRaiseSystemClass:
        RaiseSystemException("IndexOutOfRangeException", "index %d", 9);
    }
}

class ScriptingExceptionsTest : public ScriptingRuntimeTest
{
protected:
    void SetUp() override
    {
        // The native functions are registered before the inherited set-up and LoadManager, so
        // their names are already known when the managed classes come up.
        ScriptingAddInternalCall("FenraEngine.Tests::InvokeRepeating",
                                 reinterpret_cast<const void*>(&InvokeRepeatingNative));
        ScriptingAddInternalCall("FenraEngine.Tests::Raise", reinterpret_cast<const void*>(&RaiseNative));
        ScriptingRuntimeTest::SetUp();
        LoadManager();
    }

    // The exception a managed call raised, unlogged.
    ScriptingExceptionPtr Call(const char* method, void (*addArgument)(ScriptingInvocation&))
    {
        ScriptingInvocation invocation(FindScriptingMethod("Game.dll", "Game", "NativeCaller", method));
        // With logging off, the exception is only handed back. Expected failures then leave no
        // entries in the log.
        invocation.logException = false;
        addArgument(invocation);
        // It stays null when the call returns normally, which is how the tests recognise an
        // accepted argument.
        ScriptingExceptionPtr exception = nullptr;
        invocation.Invoke(&exception);
        return exception;
    }
    ScriptingExceptionPtr Raise(int32_t kind)
    {
        // Call takes a plain function pointer, and a lambda with captures can't convert to one.
        // The static variable carries the value instead, so this helper must not be used from two
        // threads at once.
        static int32_t s_Kind;
        s_Kind = kind;
        return Call("Raise", [](ScriptingInvocation& invocation) { invocation.AddInt(s_Kind); });
    }

    static std::string ClassName(ScriptingExceptionPtr exception)
    {
        ScriptingClassPtr klass = ScriptingObjectGetClass(exception);
        return std::string(ScriptingClassGetNamespace(klass)) + "." + ScriptingClassGetName(klass);
    }
    // The message is read straight from the exception object's field. A null message and an empty
    // one both come out as an empty string.
    static std::string Message(ScriptingExceptionPtr exception)
    {
        return ScriptingStringToCoreString(static_cast<orrery::Exception*>(exception)->m_Message).c_str();
    }
};

TEST_F(ScriptingExceptionsTest, TheEngineExceptionReachesTheManagedCallerWithItsMessage)
{
    EXPECT_EQ(Call("InvokeRepeating", [](ScriptingInvocation& invocation) { invocation.AddFloat(0.5f); }), nullptr);
    EXPECT_EQ(Call("InvokeRepeating", [](ScriptingInvocation& invocation) { invocation.AddFloat(0.0f); }), nullptr);
    // The smallest refused positive rate is the limit itself: 0.00001 is not greater than 0.00001.
    ScriptingExceptionPtr exception =
        Call("InvokeRepeating", [](ScriptingInvocation& invocation) { invocation.AddFloat(0.00001f); });
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(ClassName(exception), "FenraEngine.FenraException");
    EXPECT_EQ(Message(exception), "Invoke repeat rate has to be larger than 0.00001F)");
    EXPECT_TRUE(ScriptingClassIsSubclassOf(ScriptingObjectGetClass(exception), orrery::ClassOf<orrery::Exception>()));
}

TEST_F(ScriptingExceptionsTest, RaisedExceptionsCarryTheirClassAndFormattedMessage)
{
    struct Case
    {
        RaisedKind kind;
        const char* className;
        std::string message;
    };
    // The first case feeds 6000 characters and expects 5119, so an overlong message is cut, not
    // refused. For the null argument only the parameter name is passed, and the two-line text is
    // built around it.
    const Case cases[] = {
        {kRaiseLongArgument, "System.ArgumentException", std::string(5119, 'x')},
        {kRaiseNullCheck, "System.NullReferenceException", "(null)"},
        {kRaiseArgumentNull, "System.ArgumentNullException", "Value cannot be null.\nParameter name: target"},
        {kRaiseInvalidOperation, "System.InvalidOperationException", "state 3 of clip"},
        {kRaiseEmptyNullReference, "System.NullReferenceException", ""},
        {kRaiseCreatedLater, "System.NotSupportedException", "not here"},
        {kRaiseSystemClass, "System.IndexOutOfRangeException", "index 9"},
    };
    for (const Case& c : cases)
    {
        ScriptingExceptionPtr exception = Raise(c.kind);
        // The class and message helpers read the exception object, so the test has to stop here if
        // nothing was raised.
        ASSERT_NE(exception, nullptr) << c.className;
        EXPECT_EQ(ClassName(exception), c.className);
        EXPECT_EQ(Message(exception), c.message) << c.className;
    }
    // Exceptions that were created but never raised can be inspected in the same way.
    EXPECT_EQ(Message(CreateEmptyNullReferenceException()), "");
    EXPECT_EQ(ClassName(CreateArgumentNullException("x")), "System.ArgumentNullException");
}

TEST_F(ScriptingExceptionsTest, LogEntriesGetTheManagedStackTraceWithTheirSourcePosition)
{
    LogCapture log("entry");
    ReportLogMessage("entry with position", 0, "Game/Player.cs", 12, kLogModeError, 0);
    ReportLogMessage("entry from managed code", 0, "Game/Player.cs", 12, kLogModeScriptingError | kLogModeFromManagedCode, 0);
    ReportLogMessage("entry without trace", 0, "Game/Player.cs", 12, kLogModeError | kLogModeDontExtractStacktrace, 0);
    std::thread worker([] { ReportLogMessage("entry of a worker", 0, "Game/Player.cs", 12, kLogModeError, 0); });
    // Joining first makes sure the worker's entry is present and is the last of the four.
    worker.join();

    ASSERT_EQ(log.GetEntries().size(), 4u);
    // The source position is appended for an entry reported by native code. The second entry is
    // marked as coming from managed code and gets the trace alone, and the third asks for no trace
    // at all.
    EXPECT_EQ(log.GetEntries()[0].processedStackTrace, "processed: at Game.Player.Update()\n[Game/Player.cs line 12]");
    EXPECT_EQ(log.GetEntries()[1].processedStackTrace, "processed: at Game.Player.Update()");
    EXPECT_EQ(log.GetEntries()[2].processedStackTrace, "");
    EXPECT_EQ(log.GetEntries()[3].processedStackTrace, "") << "the worker never ran managed code";
}

TEST_F(ScriptingExceptionsTest, AFailedOrEmptyExtractionLeavesTheEntryWithoutTrace)
{
    LogCapture log("orrery");
    Switches().extractThrows = true;
    ReportLogMessage("orrery entry", 0, "Game/Player.cs", 12, kLogModeError, 0);
    // Resetting the switches ends the throwing case, so the second entry tests the empty trace
    // alone.
    Switches() = ManagedSwitches{};
    Switches().stackTrace = "";
    ReportLogMessage("orrery entry", 0, "Game/Player.cs", 12, kLogModeError, 0);

    // Both entries survive although their trace could not be had. The failed extraction adds no
    // entry of its own; its text appears in the console output only.
    ASSERT_EQ(log.GetEntries().size(), 2u);
    EXPECT_EQ(log.GetEntries()[0].processedStackTrace, "");
    EXPECT_EQ(log.GetEntries()[1].processedStackTrace, "");
    EXPECT_NE(log.GetConsoleText().find("Failed to extract orrery stacktrace from Log message"), std::string::npos);
}

TEST_F(ScriptingExceptionsTest, TheProviderLeavesWithTheManager)
{
    DestroyAndFreeObject(m_Manager);
    // The member is cleared at once so that it doesn't keep pointing at the destroyed manager.
    m_Manager = nullptr;
    LogCapture log("entry");
    ReportLogMessage("entry", 0, "Game/Player.cs", 12, kLogModeError, 0);
    // Logging goes on without the manager; the entry merely has no trace.
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].processedStackTrace, "");
}
}
