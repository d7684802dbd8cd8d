#pragma once

// FenraEngine.SetupCoroutine: the two entry points through which the native
// coroutine driver steps an enumerator ("InvokeMoveNext") and calls a script
// method by name with the managed binder ("InvokeMember").

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"

namespace FenraEngine
{
class SetupCoroutine : public orrery::Object
{
public:
    // Stores MoveNext's result as one byte (1 or 0) at the address;
    // ArgumentException for a zero address.
    static void InvokeMoveNext(orrery::IEnumerator* enumerator, void* returnValueAddress);
    // The named method of the behaviour's class (public or not, instance
    // methods, bases included) called with the argument, or without one when
    // it is null. NullReferenceException for a null behaviour.
    static orrery::Object* InvokeMember(orrery::Object* behaviour, orrery::String* name, orrery::Object* variable);
};
}
