#pragma once

// The managed classes of the events' generic types: each closed C++ type
// (FenraAction<float>, InvokableCall<Object*>, ...) is made from its
// registration table on first request, under the generic definition whose
// tag class the core module registers for each arity.

#include "Platform/Orrery/Registration.h"

namespace FenraEngine::Events
{
template<class Definition, class Instance, class... Arguments>
orrery::Class* GenericInstanceClass(const orrery::ClassDefinition& instance)
{
    if (orrery::Class* klass = orrery::g_ClassSlot<Instance>.Get())
        return klass;
    orrery::Class* const arguments[] = {orrery::ClassOf<Arguments>()...};
    return orrery::InstantiateGenericClass(instance, orrery::ClassOf<Definition>(), arguments);
}

// Managed names by arity: "FenraAction", "FenraAction`1", ...
inline constexpr const char* kActionNames[] = {"FenraAction", "FenraAction`1", "FenraAction`2", "FenraAction`3",
                                               "FenraAction`4"};
inline constexpr const char* kCallNames[] = {"InvokableCall", "InvokableCall`1", "InvokableCall`2", "InvokableCall`3",
                                             "InvokableCall`4"};
inline constexpr const char* kEventNames[] = {"FenraEvent", "FenraEvent`1", "FenraEvent`2", "FenraEvent`3",
                                              "FenraEvent`4"};
inline constexpr const char* kEventsNamespace = "FenraEngine.Events";
}
