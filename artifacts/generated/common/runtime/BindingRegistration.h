#pragma once

// The registration entry of one internal call, placed after its implementation:
//
//   float Time_get_deltaTime() { ... }
//   FENRA_INTERNAL_CALL(Time, get_deltaTime)
//
// defines RegisterInternalCall_Time_get_deltaTime(), which registers
// Time_get_deltaTime under "FenraEngine.Time::get_deltaTime". Classes in a
// namespace below FenraEngine give their full name with FENRA_INTERNAL_CALL_NAMED.
// Every entry is listed once in InternalCallList.h.

#include "Runtime/Scripting/InternalCallRegistration.h"

#define FENRA_INTERNAL_CALL_NAMED(Class, Member, fullName)                                             \
    void RegisterInternalCall_##Class##_##Member()                                                     \
    {                                                                                                  \
        ScriptingAddInternalCall(fullName, reinterpret_cast<const void*>(&Class##_##Member));          \
    }

#define FENRA_INTERNAL_CALL(Class, Member) FENRA_INTERNAL_CALL_NAMED(Class, Member, "FenraEngine." #Class "::" #Member)
