/*
 * Generates one recording function per player-loop slot and swaps the process's callback tables
 * for empty ones while a ScopedPlayerLoopTable lives.
 */
#include "Runtime/Misc/Tests/PlayerLoopTestSupport.h"

#include <array>
#include <utility>

std::vector<int> g_CalledSlots;

namespace
{
// A slot function takes no argument, so the index has to be part of the function's type
// instantiation.
template<int Slot>
void RecordSlot()
{
    g_CalledSlots.push_back(Slot);
}

template<int... Slots>
constexpr std::array<PlayerLoopFunction, sizeof...(Slots)> MakeRecorders(std::integer_sequence<int, Slots...>)
{
    return {&RecordSlot<Slots>...};
}

// The sequence counts up from 0, so element 5 records 5. GetSlotRecorder relies on that and needs
// a slot from 0 to kPlayerLoopSlotCount - 1.
constexpr auto kRecorders = MakeRecorders(std::make_integer_sequence<int, kPlayerLoopSlotCount>());
}

PlayerLoopFunction GetSlotRecorder(int slot)
{
    return kRecorders[slot];
}

ScopedPlayerLoopTable::ScopedPlayerLoopTable()
    : m_Saved(GetPlayerLoopCallbacks()), m_SavedSubsystemCalls(GetPlayerLoopSubsystemCalls())
{
    // The member initializers have already copied both tables, so emptying them here loses
    // nothing.
    GetPlayerLoopCallbacks() = {};
    GetPlayerLoopSubsystemCalls() = {};
    g_CalledSlots.clear();
}

ScopedPlayerLoopTable::~ScopedPlayerLoopTable()
{
    GetPlayerLoopCallbacks() = m_Saved;
    GetPlayerLoopSubsystemCalls() = m_SavedSubsystemCalls;
}

void ScopedPlayerLoopTable::FillWithRecorders()
{
    for (int slot = 0; slot < kPlayerLoopSlotCount; ++slot)
        GetPlayerLoopCallbacks().slots[slot] = GetSlotRecorder(slot);
}
