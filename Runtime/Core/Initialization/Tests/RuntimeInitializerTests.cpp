/*
 * Checks in which order, and how often, registered initialize and cleanup callbacks run, first on
 * a table of the test's own and then through the process-wide registrar and RuntimeStatic. The
 * ordering tests register callbacks that append a line to s_Calls, run a pass and compare the
 * whole list, so a missing, repeated or misplaced call fails alike. The last two tests run passes
 * over state the whole process shares, so they compare against counters that they reset or sample
 * first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Initialization/RuntimeStatic.h"

namespace
{
// Shared by the recording callbacks, which are plain functions and can't capture a test's locals.
// SetUp empties it, and tests clear it again between passes to compare one pass at a time.
std::vector<std::string> s_Calls;

struct Recorded
{
    const char* name;
};

// userData must point to a Recorded that is still alive when the pass runs, since the name is read
// then and not at registration.
void RecordInitialize(void* userData) { s_Calls.push_back(std::string("init ") + static_cast<Recorded*>(userData)->name); }
void RecordCleanup(void* userData) { s_Calls.push_back(std::string("cleanup ") + static_cast<Recorded*>(userData)->name); }

class RuntimeInitializerTest : public testing::Test
{
protected:
    void SetUp() override { s_Calls.clear(); }
    std::unique_ptr<RuntimeInitializerTable> table = std::make_unique<RuntimeInitializerTable>();
};
}

TEST_F(RuntimeInitializerTest, InitializeRunsInAscendingOrderAndCleanupInDescendingOrder)
{
    Recorded one{"1"}, minusOne{"-1"}, zero{"0"}, cleanupOnly{"cleanup only"};
    table->Register(&RecordInitialize, &RecordCleanup, 1, &one);
    table->Register(&RecordInitialize, &RecordCleanup, -1, &minusOne);
    // An entry without an initialize function is skipped by the initialize pass but still takes
    // its place in cleanup: order 5 puts it first there.
    table->Register(nullptr, &RecordCleanup, 5, &cleanupOnly);
    table->Register(&RecordInitialize, &RecordCleanup, 0, &zero);

    table->ExecuteInitializations();
    EXPECT_EQ((std::vector<std::string>{"init -1", "init 0", "init 1"}), s_Calls);

    s_Calls.clear();
    table->ExecuteCleanup();
    EXPECT_EQ((std::vector<std::string>{"cleanup cleanup only", "cleanup 1", "cleanup 0", "cleanup -1"}), s_Calls);
}

TEST_F(RuntimeInitializerTest, ASecondPassRunsOnlyNewEntriesAndCleanupRearmsAll)
{
    Recorded first{"first"}, second{"second"};
    table->Register(&RecordInitialize, nullptr, 0, &first);
    table->ExecuteInitializations();
    // Order -5 would sort before the first entry, but that one has already run, so the second pass
    // runs this entry alone and the third runs nothing.
    table->Register(&RecordInitialize, nullptr, -5, &second);
    table->ExecuteInitializations();
    table->ExecuteInitializations();
    EXPECT_EQ((std::vector<std::string>{"init first", "init second"}), s_Calls);

    s_Calls.clear();
    table->ExecuteCleanup();
    // Cleanup has made both entries due again, so they now run in one pass and sort by order: -5
    // before 0. Neither has a cleanup function, which leaves s_Calls empty until this pass.
    table->ExecuteInitializations();
    EXPECT_EQ((std::vector<std::string>{"init second", "init first"}), s_Calls);
}

namespace
{
RuntimeInitializerTable* s_TableUnderTest = nullptr;
Recorded s_Appended{"appended"};
void RegisterAnother(void*)
{
    s_Calls.push_back("init registering");
    // Order -100 lies before the entry that is running (order 0), so the test covers an entry
    // inserted ahead of the pass's current position.
    s_TableUnderTest->Register(&RecordInitialize, nullptr, -100, &s_Appended);
}
}

TEST_F(RuntimeInitializerTest, AnEntryRegisteredDuringThePassRunsInIt)
{
    // RegisterAnother receives no user data here and finds the table through this pointer, which
    // must be set before the pass starts.
    s_TableUnderTest = table.get();
    table->Register(&RegisterAnother, nullptr, 0, nullptr);
    table->ExecuteInitializations();
    EXPECT_EQ((std::vector<std::string>{"init registering", "init appended"}), s_Calls);
}

TEST_F(RuntimeInitializerTest, UnregisterRemovesOnlyThatEntry)
{
    Recorded a{"a"}, b{"b"}, c{"c"};
    table->Register(nullptr, &RecordCleanup, 0, &a);
    uint64_t idB = table->Register(nullptr, &RecordCleanup, 1, &b);
    table->Register(nullptr, &RecordCleanup, 2, &c);

    table->Unregister(idB);
    // No entry has this id, so the call must change nothing: the count stays at 2.
    table->Unregister(idB + 100);
    EXPECT_EQ(2, table->GetCount());
    table->ExecuteCleanup();
    EXPECT_EQ((std::vector<std::string>{"cleanup c", "cleanup a"}), s_Calls);
}

TEST_F(RuntimeInitializerTest, SevenHundredEntriesFitAndOneMoreEndsTheProcess)
{
    // Null functions are enough here, because only the number of entries matters and no pass is
    // run.
    for (int i = 0; i < RuntimeInitializerTable::kMaxEntries; ++i)
        table->Register(nullptr, nullptr, i, nullptr);
    EXPECT_EQ(700, table->GetCount());

    // In this style the child process runs the test again from its start, so it fills its own
    // table with 700 entries before it reaches the statement below.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            table->Register(nullptr, nullptr, 0, nullptr);
        },
        testing::ExitedWithCode(255), "RegisterRuntimeInitializeAndCleanup::Register has reached the limit 700 MaxLimit 700");
}

namespace
{
int s_RegistrarCalls = 0;
void CountRegistrar(void*) { ++s_RegistrarCalls; }
}

TEST(RegisterRuntimeInitializeAndCleanup, ARegistrarRunsInTheNextPassAndLeavesWithItsDestructor)
{
    s_RegistrarCalls = 0;
    {
        // The inner scope ends the registrar's life before the second pass, which must then leave
        // the counter at 1.
        RegisterRuntimeInitializeAndCleanup registrar(&CountRegistrar, nullptr, 3);
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        EXPECT_EQ(1, s_RegistrarCalls);
    }
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_EQ(1, s_RegistrarCalls);
}

namespace
{
struct Counted
{
    ~Counted() { ++s_Destroyed; }
    static int s_Destroyed;
};
int Counted::s_Destroyed = 0;

// A type apart from Counted, so that destroying s_AtInitialize doesn't add to the count the test
// compares.
struct MadeByInitializePass
{
};
RuntimeStatic<MadeByInitializePass> s_AtInitialize(kMemTest, "TestArea", "AtInitialize",
                                                   kRuntimeStaticCreateOnRuntimeInitialize);
}

TEST(RuntimeStatic, EachModeCreatesItsObjectAtItsTimeAndTheCleanupPassDestroysIt)
{
    // The process's initialize pass has run, and runs again after every cleanup pass.
    EXPECT_NE(nullptr, s_AtInitialize.GetIfExists());

    RuntimeStatic<Counted> atConstruction(kMemTest, "TestArea", "AtConstruction", kRuntimeStaticCreateOnConstruction);
    RuntimeStatic<Counted> onFirstUse(kMemTest, "An area name of more than thirty-one characters", "OnFirstUse",
                                      kRuntimeStaticCreateOnFirstUse);
    EXPECT_NE(nullptr, atConstruction.GetIfExists());
    EXPECT_EQ(nullptr, onFirstUse.GetIfExists());
    Counted& created = onFirstUse.Get();
    EXPECT_EQ(&created, onFirstUse.GetIfExists());
    EXPECT_EQ(&created, &onFirstUse.Get());
    // The name is cut to its first 31 characters.
    EXPECT_STREQ("An area name of more than thirt", onFirstUse.GetAreaName());
    EXPECT_STREQ("OnFirstUse", onFirstUse.GetObjectName());

    int destroyedBefore = Counted::s_Destroyed;
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    // The two are atConstruction and onFirstUse. The comparison is relative because s_Destroyed is
    // never reset.
    EXPECT_EQ(destroyedBefore + 2, Counted::s_Destroyed);
    EXPECT_EQ(nullptr, s_AtInitialize.GetIfExists());

    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_NE(nullptr, s_AtInitialize.GetIfExists());
    // An initialize pass brings back only the object whose mode asks for it; the other two stay
    // empty after cleanup.
    EXPECT_EQ(nullptr, atConstruction.GetIfExists());
    EXPECT_EQ(nullptr, onFirstUse.GetIfExists());
}
