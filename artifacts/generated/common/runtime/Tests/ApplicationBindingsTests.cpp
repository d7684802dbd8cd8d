// Internal calls of the application, system information, logging and preferences.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Core/Logging/LogOutput.h"
#include "Runtime/Core/Version.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Misc/PlatformIdentity.h"
#include "Runtime/Misc/ProcessExit.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Tests/BindingTestSupport.h"
#include "Runtime/Scripting/Tests/ScriptingTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "artifacts/generated/common/runtime/ApplicationBindings.h"

namespace scripting_test
{
namespace
{
// Calls the application, log and preference functions by their managed names, as scripts reach
// them, and checks the answers as well as the effects on the native side. The fixture points the
// preferences at a file in a temporary folder. Tests that change graphics caps, delete callbacks
// or the exit handler put them back before they end, because that state is shared by the whole
// process.
std::string Text(ScriptingStringPtr string)
{
    return ScriptingStringToCoreString(string).c_str();
}

using StringGetter = ScriptingStringPtr();
using Log = void(int, ScriptingStringPtr, ScriptingObjectPtr);

class ApplicationBindingsTest : public ScriptingRuntimeTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and taken down last, so the runtime is there whenever
        // the preferences file is switched.
        ScriptingRuntimeTest::SetUp();
        UsePlayerPrefsFile((m_Folder / "PlayerPrefs").c_str());
    }
    void TearDown() override
    {
        // The store is moved off the file the test used before the runtime goes down and before
        // the folder member is destroyed.
        UsePlayerPrefsFile((m_Folder / "unused").c_str());
        ScriptingRuntimeTest::TearDown();
    }
    // GoogleTest makes a new fixture object for each test, so no test sees a preferences file left
    // by another.
    TemporaryFolder m_Folder;
};

TEST_F(ApplicationBindingsTest, AnswersTheFixedFacts)
{
    // Asking twice shows that the answers stay the same after the first call.
    for (int call = 0; call < 2; ++call)
    {
        EXPECT_EQ(CallInternal<int()>("FenraEngine.Application::get_platform"), 8);
        EXPECT_FALSE(CallInternal<bool()>("FenraEngine.Application::get_isEditor"));
    }
    EXPECT_EQ(Text(CallInternal<StringGetter>("FenraEngine.Application::get_fenraVersion")), "7.4.10d1");
    EXPECT_EQ(Text(CallInternal<StringGetter>("FenraEngine.SystemInfo::get_deviceModel")), "LinuxHost");
    // With a start position of 0, rfind can match at the beginning alone, so a result of 0 means
    // the text starts with "Linux ".
    EXPECT_EQ(Text(CallInternal<StringGetter>("FenraEngine.SystemInfo::get_operatingSystem")).rfind("Linux ", 0), 0u);
    EXPECT_EQ(CallInternal<int()>("FenraEngine.SystemInfo::get_operatingSystemFamily"), 0);
    EXPECT_GT(CallInternal<int()>("FenraEngine.SystemInfo::get_systemMemorySize"), 0);
    EXPECT_EQ(CallInternal<int()>("FenraEngine.iOS.Device::get_generation"), 0);

    GraphicsCaps& caps = GetGraphicsCaps();
    // The compute shader answer has to follow bit 14 of these caps in both directions. EXPECT
    // failures don't end the test, so the saved value is put back even when one of the checks
    // fails.
    const uint32_t savedCaps = caps.shaderCaps;
    caps.shaderCaps |= 1u << 14;
    EXPECT_TRUE(CallInternal<bool()>("FenraEngine.SystemInfo::get_supportsComputeShaders"));
    caps.shaderCaps &= ~(1u << 14);
    EXPECT_FALSE(CallInternal<bool()>("FenraEngine.SystemInfo::get_supportsComputeShaders"));
    caps.shaderCaps = savedCaps;
}

// The mapping is called directly and needs no scripting runtime. The mode for type 7 is the one
// the next test expects on a real log entry.
TEST(ApplicationBindings, LogModes)
{
    EXPECT_EQ(LogModeForManagedLogType(0), 0x4100);
    EXPECT_EQ(LogModeForManagedLogType(3), 0x4400);
    EXPECT_EQ(LogModeForManagedLogType(7), 0x204000);
}

TEST_F(ApplicationBindingsTest, ManagedLogLinesReachTheEngineLog)
{
    LogCapture log("managed line");
    CallInternal<Log>("FenraEngine.DebugLogHandler::Internal_Log", 7, ScriptingStringNew("managed line"), nullptr);
    // ASSERT stops the test here if there is no entry, since the next lines read the first one.
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].mode, 0x204000);
    // The log call was given a null object, which has to show up as instance id 0.
    EXPECT_EQ(log.GetEntries()[0].instanceID, 0);

    LogCapture console;
    // A null string must be accepted and must write nothing.
    CallInternal<void(ScriptingStringPtr)>("FenraEngine.FenraLogWriter::WriteStringToFenraLog", nullptr);
    EXPECT_EQ(console.GetConsoleText(), "");
}

TEST_F(ApplicationBindingsTest, PreferencesAndDeleteAllOrder)
{
    using SetInt = bool(ScriptingStringPtr, int);
    using GetInt = int(ScriptingStringPtr, int);
    EXPECT_TRUE(CallInternal<SetInt>("FenraEngine.PlayerPrefs::TrySetInt", ScriptingStringNew("a@b"), 5));
    // The value was stored under "a@b" and is found under "a_b", so the managed call replaces the
    // @ in the key with an underscore.
    EXPECT_EQ(CallInternal<GetInt>("FenraEngine.PlayerPrefs::GetInt", ScriptingStringNew("a_b"), 0), 5);
    // This entry doesn't come from a script call, yet DeleteAll has to remove it too, as the last
    // check on the store shows.
    PlayerPrefsSetApplicationString("language", "en");

    // Being static, the string can be used by the lambda without a capture. It also outlives the
    // test, so it is cleared for the case of a repeated run.
    static std::string order;
    order.clear();
    // On the call before the deletion the key must still exist; if it is already gone the text is
    // "late;". The expected "before;after;" therefore proves one call on each side of the
    // deletion, in that order.
    auto record = [](bool after) { order += after ? "after;" : (PlayerPrefs::HasKey("a_b") ? "before;" : "late;"); };
    GetPlayerPrefsDeleteAllCallbacks().Register(record);
    CallInternal<void()>("FenraEngine.PlayerPrefs::DeleteAll");
    GetPlayerPrefsDeleteAllCallbacks().Unregister(record);
    EXPECT_EQ(order, "before;after;");
    EXPECT_FALSE(CallInternal<bool(ScriptingStringPtr)>("FenraEngine.PlayerPrefs::HasKey", ScriptingStringNew("a@b")));
    EXPECT_FALSE(PlayerPrefs::HasKey("language"));
    // DeleteAll writes the file.
    EXPECT_TRUE(std::filesystem::exists(m_Folder / "PlayerPrefs"));
}

TEST_F(ApplicationBindingsTest, UnhandledExceptionOnTheMainThreadExitsWithOne)
{
    static int exitStatus = -1;
    // The replacement handler records the status instead of ending the process, so the test can go
    // on. The starting value of -1 would remain if the handler were not called.
    const ProcessExitHandler previous = SetProcessExitHandler([](int status) { exitStatus = status; });
    // The test doesn't save this value itself, so finding it at the end depends on the exception
    // handler having done so.
    PlayerPrefs::SetInt("kept", 3);
    LogCapture log("Unhandled exception");
    using Handler = void(ScriptingStringPtr, ScriptingStringPtr, ScriptingStringPtr);
    CallInternal<Handler>("FenraEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler",
        ScriptingStringNew("NullReferenceException"), ScriptingStringNew("boom"), ScriptingStringNew("at Game.Run"));
    SetProcessExitHandler(previous);
    EXPECT_EQ(exitStatus, 1);
    EXPECT_TRUE(log.HasMessage("NullReferenceException: boom"));
    // The preferences were written before the exit.
    UsePlayerPrefsFile((m_Folder / "PlayerPrefs").c_str());
    EXPECT_EQ(PlayerPrefs::GetInt("kept", 0), 3);
}
}
}
