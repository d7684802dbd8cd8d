#pragma once

// Internal calls: managed members without a managed body, bound by name to a
// native function. Native code registers implementations under their full
// name ("FenraEngine.Time::get_deltaTime"); the managed side resolves a name
// once and keeps the function in its call cell:
//
//   float Time::get_deltaTime() {
//       static InternalCall<float()> s_Call("FenraEngine.Time::get_deltaTime()");
//       return s_Call();
//   }
//
// A name is looked up as given, then by its text before the first "(". A
// name that nobody registered raises MissingMethodException, with the name as
// its message, in the managed caller. A cell resolves again after any
// registration, so that a replaced function reaches the cells that had
// resolved the earlier one.

#include <atomic>
#include <cstdint>

namespace orrery
{
// Registering a name again replaces the earlier function.
void RegisterInternalCall(const char* name, const void* function);
// Forgets the function registered under exactly this name; a shorter name's function answers again.
void UnregisterInternalCall(const char* name);
// Advances with every registration and removal; starts at 1, so a cell that never resolved holds 0.
// Read inline: every call through a cell compares it.
extern std::atomic<uint32_t> g_InternalCallGeneration;
inline uint32_t InternalCallGeneration()
{
    return g_InternalCallGeneration.load(std::memory_order_acquire);
}
// The function registered under the name, or else under the text before "("; null when neither is.
const void* LookupInternalCall(const char* name);
// The same, raising MissingMethodException for a miss.
const void* ResolveInternalCall(const char* name);

template<class Signature>
class InternalCall;

template<class R, class... A>
class InternalCall<R(A...)>
{
public:
    using Function = R (*)(A...);

    constexpr explicit InternalCall(const char* name) : m_Name(name) {}

    R operator()(A... arguments) const
    {
        Function function = m_Function.load(std::memory_order_acquire);
        if (m_Generation.load(std::memory_order_acquire) != InternalCallGeneration())
            function = Resolve();
        return function(arguments...);
    }

private:
    Function Resolve() const
    {
        const uint32_t generation = InternalCallGeneration();
        auto function = reinterpret_cast<Function>(const_cast<void*>(ResolveInternalCall(m_Name)));
        m_Function.store(function, std::memory_order_release);
        m_Generation.store(generation, std::memory_order_release);
        return function;
    }

    const char* m_Name;
    mutable std::atomic<Function> m_Function{nullptr};
    mutable std::atomic<uint32_t> m_Generation{0};
};
}
