#pragma once

// Helpers of the player-loop tests: a table that records which slots a frame
// calls (Tests/Support/FakeGfxDevice records what the frame asks of the device).

#include <vector>

#include "Runtime/Misc/PlayerLoop.h"

// The slot indices called, in call order.
extern std::vector<int> g_CalledSlots;

// A function for each slot that appends its index to g_CalledSlots.
PlayerLoopFunction GetSlotRecorder(int slot);

// Empties the process's table and subsystem calls for the test and puts them
// back afterwards.
class ScopedPlayerLoopTable
{
public:
    ScopedPlayerLoopTable();
    ~ScopedPlayerLoopTable();
    ScopedPlayerLoopTable(const ScopedPlayerLoopTable&) = delete;
    ScopedPlayerLoopTable& operator=(const ScopedPlayerLoopTable&) = delete;

    // Every slot records its own index.
    void FillWithRecorders();

private:
    PlayerLoopCallbacks m_Saved;
    PlayerLoopSubsystemCalls m_SavedSubsystemCalls;
};
