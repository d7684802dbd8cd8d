// The core phases that drive the time and input managers.
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Misc/InputManager.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Misc/Tests/PlayerLoopTestSupport.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/ManagerSlots.h"

namespace
{
// Every slot records itself, except those the core fills; the core's own
// fixed-step query asks the time manager.
class PlayerLoopManagerTest : public testing::Test
{
protected:
    PlayerLoopManagerTest()
    {
        CreateBehaviourManagers();
        table.FillWithRecorders();
        for (int slot : {kPlayerLoopTimeUpdate, kPlayerLoopProcessInput, kPlayerLoopLatchGuiInputReset,
                         kPlayerLoopResetInputFrame, kPlayerLoopResetGuiInput})
            GetPlayerLoopCallbacks().slots[slot] = nullptr;
        SetFixedStepQuery(nullptr);
        RegisterPlayerLoopCallbacks();
    }
    ~PlayerLoopManagerTest() override { SetFixedStepQuery(nullptr); }

    int RunFrameAndCountFixedSteps()
    {
        g_CalledSlots.clear();
        PlayerLoop();
        return static_cast<int>(std::count(g_CalledSlots.begin(), g_CalledSlots.end(), kPlayerLoopFixedUpdateScripts));
    }

    ScopedVirtualClock clock{10.0};
    ScopedManager<TimeManager> time{kTimeManagerSlot};
    ScopedManager<InputManager> input{kInputManagerSlot};
    ScopedPlayerLoopTable table;
};

// Sets the GUI input reset flag after the latch and before the clean-up.
InputManager* s_Input = nullptr;
void RequestGuiInputReset()
{
    s_Input->SetResetGUIInput(true);
}
}

TEST_F(PlayerLoopManagerTest, EachFrameAdvancesTimeAndRunsTheFixedStepsThatAreDue)
{
    time->ResetTime(true);
    time->SetFixedDeltaTime(0.005f);
    // The frame after a reset holds the time and runs the first fixed step; the
    // next takes the nominal 0.02 s, four fixed steps of 0.005 s.
    EXPECT_EQ(1, RunFrameAndCountFixedSteps());
    EXPECT_EQ(1, time->GetFrameCount());
    EXPECT_EQ(4, RunFrameAndCountFixedSteps());
    EXPECT_EQ(2, time->GetFrameCount());
    // Real time stood still: the minimum step makes no fixed step due.
    EXPECT_EQ(0, RunFrameAndCountFixedSteps());
}

TEST_F(PlayerLoopManagerTest, TheAxesAreResetOnlyWhenTheGuiAskedDuringTheFrame)
{
    s_Input = input.Get();
    const int kSpace = 32;

    input->SetKeyState(kSpace, true);
    input->SetResetGUIInput(true);
    PlayerLoop();
    EXPECT_TRUE(input->GetKey(kSpace)) << "the flag was already set when latched";

    input->SetResetGUIInput(false);
    GetPlayerLoopCallbacks().slots[kPlayerLoopUpdateScripts] = &RequestGuiInputReset;
    PlayerLoop();
    EXPECT_FALSE(input->GetKey(kSpace));
    s_Input = nullptr;
}
