/*
 * Checks the callback lists by what they call: small recording functions append to one shared
 * vector, and each test compares it, or a list's count, with the expected sequence. The later
 * tests check the index of lists within GlobalCallbacks and the one-time start-up and re-creation
 * of the module lists. The recorded calls, the counters and the runtime initializers outlive a
 * single test, so tests reset or unregister what they would otherwise leave behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/ModuleCallbacks.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Tests/Support/LogCapture.h"

namespace
{
std::vector<std::string> s_Calls;

void CallA() { s_Calls.push_back("A"); }
void CallB() { s_Calls.push_back("B"); }
void CallC() { s_Calls.push_back("C"); }
// The user data must point to a null-terminated string, which becomes the recorded text.
void CallWithUserData(void* userData) { s_Calls.push_back(static_cast<const char*>(userData)); }
void CallWithNumber(int number) { s_Calls.push_back("number " + std::to_string(number)); }
void CallWithUserDataAndNumber(void* userData, int number)
{
    s_Calls.push_back(std::string(static_cast<const char*>(userData)) + " " + std::to_string(number));
}

class CallbackArrayTest : public testing::Test
{
protected:
    // Only tests on this fixture start with an empty record; the plain TEST cases below don't
    // clear it.
    void SetUp() override { s_Calls.clear(); }
};
}

TEST_F(CallbackArrayTest, HoldsSixtyFiveEntriesAndRefusesTheNextWithAnError)
{
    CallbackArray<> list;
    // Registering one function repeatedly can fill the list because Register makes no duplicate
    // check.
    for (uint32_t i = 0; i < kMaxCallback; ++i)
        EXPECT_TRUE(list.Register(&CallA));
    EXPECT_EQ(65u, list.GetCount());

    LogCapture log("Callback registration failed");
    EXPECT_FALSE(list.Register(&CallB));
    EXPECT_EQ(65u, list.GetCount());
    ASSERT_EQ(1u, log.GetEntries().size());
    EXPECT_EQ("Callback registration failed. Increase kMaxCallback.", log.GetEntries()[0].message);
    // The mode that RegisterEntry passes for a full list, kLogModeError and kLogModeFatal
    // combined.
    EXPECT_EQ(0x11, log.GetEntries()[0].mode);

    list.Invoke();
    EXPECT_EQ(std::vector<std::string>(65, "A"), s_Calls);
}

TEST_F(CallbackArrayTest, UnregisterRemovesTheFirstMatchAndKeepsTheOrder)
{
    CallbackArray<> list;
    list.Register(&CallA);
    list.Register(&CallB);
    list.Register(&CallC);
    list.Register(&CallA);

    // Takes the A at index 0 out of A, B, C, A; the later one moves from index 3 to 2 and still
    // runs.
    list.Unregister(&CallA);
    list.Invoke();
    EXPECT_EQ((std::vector<std::string>{"B", "C", "A"}), s_Calls);

    // A missing pair, or the right function with other user data, changes nothing.
    int other = 0;
    list.Unregister(&CallA, &other);
    list.Unregister(&CallWithUserData, &other);
    EXPECT_EQ(3u, list.GetCount());
}

TEST_F(CallbackArrayTest, UserDataIsPassedOnlyToEntriesRegisteredWithIt)
{
    char label[] = "with user data";
    CallbackArray<int> list;
    list.Register(&CallWithNumber);
    // The null first argument makes Register take the second function and mark the entry as having
    // user data, so Invoke passes the label ahead of the 7.
    list.Register(nullptr, &CallWithUserDataAndNumber, label);
    list.Invoke(7);
    EXPECT_EQ((std::vector<std::string>{"number 7", "with user data 7"}), s_Calls);

    list.Unregister(&CallWithUserDataAndNumber, label);
    EXPECT_FALSE(list.IsRegistered(&CallWithUserDataAndNumber, label));
    // Found with the default null user data, because that is what its registration stored.
    EXPECT_TRUE(list.IsRegistered(&CallWithNumber));
}

TEST_F(CallbackArrayTest, RegisterOnceSkipsAPresentPair)
{
    char first[] = "first";
    char second[] = "second";
    CallbackArray<> list;
    list.RegisterOnce(nullptr, &CallWithUserData, first);
    list.RegisterOnce(nullptr, &CallWithUserData, first);
    // Same function but other user data makes a different pair, so this one is added. Of the five
    // calls, three leave an entry.
    list.RegisterOnce(nullptr, &CallWithUserData, second);
    list.RegisterOnce(&CallA);
    list.RegisterOnce(&CallA);
    list.Invoke();
    EXPECT_EQ((std::vector<std::string>{"first", "second", "A"}), s_Calls);
}

namespace
{
// At namespace scope because AppendAnother is a plain function without user data and needs a way
// to reach the list it is called from.
CallbackArray<> s_GrowingList;
void AppendAnother()
{
    s_Calls.push_back("append");
    s_GrowingList.Register(&CallB);
}
}

TEST_F(CallbackArrayTest, AnEntryAppendedDuringInvokeRunsInTheSamePass)
{
    s_GrowingList.Register(&AppendAnother);
    // The count is 1 when AppendAnother runs at index 0 and 2 when the loop tests index 1, so B
    // follows at once. B appends nothing, which ends the pass.
    s_GrowingList.Invoke();
    EXPECT_EQ((std::vector<std::string>{"append", "B"}), s_Calls);
    // The list outlives the test; entries left in it would change the result if the test ran again
    // in the same process.
    s_GrowingList.Unregister(&AppendAnother);
    s_GrowingList.Unregister(&CallB);
}

TEST_F(CallbackArrayTest, ANullFunctionIsRefused)
{
    LogCapture log("Callback registration failed");
    CallbackArray<> list;
    // With both functions null, Register takes the user-data branch and hands on a null function,
    // which RegisterEntry refuses before it touches the array.
    EXPECT_FALSE(list.Register(nullptr, nullptr, nullptr));
    EXPECT_EQ(0u, list.GetCount());
    EXPECT_EQ(1u, log.GetEntries().size());
}

TEST(GlobalCallbacks, ListsKeepTheirIndices)
{
    GlobalCallbacks& lists = GlobalCallbacks::Get();
    // Turns a list's byte offset into an index. This works because a list's argument types change
    // only its function signatures, not its storage, so all lists have the same size.
    auto indexOf = [&](const CallbackArrayBase& list) {
        return (reinterpret_cast<const char*>(&list) - reinterpret_cast<const char*>(&lists)) /
               static_cast<std::ptrdiff_t>(sizeof(CallbackArray<>));
    };
    EXPECT_EQ(&lists, &GlobalCallbacks::Get());
    EXPECT_EQ(2, indexOf(lists.sceneUnloaded));
    EXPECT_EQ(12, indexOf(lists.initializedEngineNoGraphics));
    EXPECT_EQ(30, indexOf(lists.pauseStateChanged));
    EXPECT_EQ(39, indexOf(lists.beforeFirstSceneLoad));
    // The array fills indices 43 to 54, which puts logEntry at 55.
    EXPECT_EQ(43, indexOf(lists.rendererCullingFinished[0]));
    EXPECT_EQ(55, indexOf(lists.logEntry));
    EXPECT_EQ(60, indexOf(lists.afterLoadingIntegration));
    EXPECT_EQ(61, indexOf(lists.reserved61));
}

namespace
{
int s_PostRegistrationCalls = 0;
int s_LateInitializerCalls = 0;
void CountPostRegistration(ModuleCallbacks&) { ++s_PostRegistrationCalls; }
void CountLateInitializer(void*) { ++s_LateInitializerCalls; }
}

TEST(ModuleCallbacks, InitializeModulesOnceRunsOnce)
{
    s_PostRegistrationCalls = 0;
    s_LateInitializerCalls = 0;
    // A local object, so the process's own lists and their modulesInitialized flag stay as they
    // were.
    ModuleCallbacks modules;
    modules.postRegistration.Register(&CountPostRegistration);
    // Constructing the object registers the initializer; InitializeModulesOnce then runs it
    // through ExecuteInitializations.
    RegisterRuntimeInitializeAndCleanup early(&CountLateInitializer, nullptr);

    modules.InitializeModulesOnce(nullptr);
    EXPECT_TRUE(modules.modulesInitialized);
    EXPECT_EQ(1, s_PostRegistrationCalls);
    EXPECT_EQ(1, s_LateInitializerCalls);

    // The second call returns at once: the new initializer waits for the next pass.
    RegisterRuntimeInitializeAndCleanup late(&CountLateInitializer, nullptr);
    modules.InitializeModulesOnce(nullptr);
    EXPECT_EQ(1, s_PostRegistrationCalls);
    EXPECT_EQ(1, s_LateInitializerCalls);

    // Runs only the waiting one: the count goes from 1 to 2, where a rerun of the early
    // initializer would make it 3.
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_EQ(2, s_LateInitializerCalls);
}

TEST(ModuleCallbacks, TheProcessListsAreCreatedOnFirstUseAndMadeAnewAfterTheRuntimeCleanup)
{
    ModuleCallbacks& modules = GetModuleCallbacks();
    EXPECT_EQ(&modules, &GetModuleCallbacks());
    EXPECT_EQ(0u, modules.initialize.GetCount());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(&modules) % 16);
    // A mark to recognise the old lists by: its absence further down shows that they were made
    // anew, which an address could not prove, since memory can be reused.
    modules.cleanup.Register(&CallA);

    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    // Fetched again, since the reference taken before the clean-up refers to the old lists.
    ModuleCallbacks& remade = GetModuleCallbacks();
    EXPECT_EQ(0u, remade.cleanup.GetCount());
    EXPECT_FALSE(remade.modulesInitialized);
}
