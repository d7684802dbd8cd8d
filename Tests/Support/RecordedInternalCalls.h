#pragma once

// Stand-ins a test registers over the engine's internal calls under their full
// names, and removes again in its tear-down so that the engine's own shorter
// names answer once more.

#include <span>

#include "Platform/Orrery/InternalCall.h"

struct RecordedInternalCall
{
    const char* name;
    const void* function;
};

inline void RegisterRecordedInternalCalls(std::span<const RecordedInternalCall> calls)
{
    for (const RecordedInternalCall& call : calls)
        orrery::RegisterInternalCall(call.name, call.function);
}

inline void UnregisterRecordedInternalCalls(std::span<const RecordedInternalCall> calls)
{
    for (const RecordedInternalCall& call : calls)
        orrery::UnregisterInternalCall(call.name);
}
