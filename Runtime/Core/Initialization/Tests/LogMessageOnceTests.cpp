#include <gtest/gtest.h>

#include "Runtime/Core/Initialization/LogMessageOnce.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Tests/Support/LogCapture.h"

TEST(LogMessageOnce, ReportsEachTextModeAndObjectOnceUntilCleared)
{
    ClearLoggedMessages();
    LogCapture log("[once]");
    core::string text("[once] A warning that repeats every frame of the game loop");
    LogMessageOnce(text, kLogModeScriptingWarning, 10);
    LogMessageOnce(text, kLogModeScriptingWarning, 10);
    EXPECT_EQ(1u, log.GetEntries().size());

    LogMessageOnce(text, kLogModeError, 10);
    LogMessageOnce(text, kLogModeScriptingWarning, 11);
    LogMessageOnce(core::string("[once] short"), kLogModeScriptingWarning, 10);
    LogMessageOnce(core::string("[once] short"), kLogModeScriptingWarning, 10);
    EXPECT_EQ(4u, log.GetEntries().size());
    EXPECT_EQ(11, log.GetEntries()[2].instanceID);

    ClearLoggedMessages();
    LogMessageOnce(text, kLogModeScriptingWarning, 10);
    EXPECT_EQ(5u, log.GetEntries().size());
}

TEST(LogMessageOnce, ReportsEveryTimeWhileTheSetDoesNotExist)
{
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    {
        LogCapture log("[once]");
        LogMessageOnce(core::string("[once] before the set"), kLogModeLog, 0);
        LogMessageOnce(core::string("[once] before the set"), kLogModeLog, 0);
        ClearLoggedMessages();
        EXPECT_EQ(2u, log.GetEntries().size());
    }
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
}
