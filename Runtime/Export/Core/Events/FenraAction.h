#pragma once

// FenraEngine.Events.FenraAction and its one- to four-argument forms
// (FenraAction`1 ... FenraAction`4): delegates without result. Invoking a
// combined action calls its members in the order they were combined.
//
// FenraAction<> is the parameterless action, FenraAction<T0, ...> the generic
// ones; arguments are managed references or values.

#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Platform/Orrery/Metadata.h"
#include "Runtime/Export/Core/Events/GenericClasses.h"

namespace FenraEngine::Events
{
namespace detail
{
// An argument as the uniform invoker takes it: the object for a reference, the value's address otherwise.
template<class T>
void* ArgumentPointer(T& value)
{
    if constexpr (orrery::kIsManagedReference<T>)
        return value;
    else
        return &value;
}
}

template<class... T>
class FenraAction : public orrery::MulticastDelegate
{
public:
    void Invoke(T... arguments)
    {
        void* list[sizeof...(T) + 1] = {detail::ArgumentPointer(arguments)..., nullptr};
        if (m_InvocationList == nullptr) [[likely]]
            CallMember(this, list);
        else
            CallMembers(list);
    }

private:
    // A combined action, out of line: the single one's call keeps a caller's loop small.
    [[gnu::noinline]] void CallMembers(void** arguments)
    {
        for (orrery::Delegate* member : *m_InvocationList)
            CallMember(member, arguments);
    }
    static void CallMember(orrery::Delegate* member, void** arguments)
    {
        const orrery::Method* method = member->GetMethod();
        method->invoker(method, member->GetTarget(), arguments);
    }
};

// Tags of the generic definitions FenraAction`1 ... FenraAction`4.
template<int Arity>
class FenraActionDefinition : public orrery::Object
{
};

template<class... T>
struct FenraActionClass
{
    static constexpr orrery::MethodDefinition kMethods[] = {ORRERY_METHOD_NAMED("Invoke", &FenraAction<T...>::Invoke)};
    static constexpr orrery::ClassDefinition kDefinition{
        .namespaceName = kEventsNamespace,
        .name = kActionNames[sizeof...(T)],
        ORRERY_CLASS(FenraAction<T...>),
        .parent = &orrery::ClassOf<orrery::MulticastDelegate>,
        .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
        .methods = kMethods,
    };
};
}

template<class... T>
struct orrery::ManagedClassOf<FenraEngine::Events::FenraAction<T...>>
{
    static Class* Get()
    {
        using namespace FenraEngine::Events;
        if constexpr (sizeof...(T) == 0)
            return g_ClassSlot<FenraAction<>>.Get();
        else
            return GenericInstanceClass<FenraActionDefinition<sizeof...(T)>, FenraAction<T...>, T...>(
                FenraActionClass<T...>::kDefinition);
    }
};
