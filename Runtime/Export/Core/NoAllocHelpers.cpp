/*
 * Binds the managed method that hands out a list's backing array to a native function found by
 * name.
 */
#include "Runtime/Export/Core/NoAllocHelpers.h"

#include "Platform/Orrery/InternalCall.h"

namespace FenraEngine
{
orrery::Array* NoAllocHelpers::ExtractArrayFromList(orrery::Object* list)
{
    static orrery::InternalCall<orrery::Array*(orrery::Object*)> s_Call(
        "FenraEngine.NoAllocHelpers::ExtractArrayFromList(System.Object)");
    return s_Call(list);
}
}
