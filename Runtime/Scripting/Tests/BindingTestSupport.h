#pragma once

// Calling internal calls in the binding tests as managed code does: through a
// call cell resolved by the full name with its parameter list.

#include "Platform/Orrery/InternalCall.h"

namespace scripting_test
{
template<typename Signature, typename... A>
auto CallInternal(const char* name, A... arguments)
{
    orrery::InternalCall<Signature> cell(name);
    return cell(arguments...);
}
}
