#pragma once

// Managed iterator methods as C++20 coroutines. A function returning
// Enumerator is a coroutine whose frame lives on the managed heap; calling it
// gives a System.Collections.IEnumerator whose MoveNext runs the body to its
// next co_yield, and whose Current is the yielded object:
//
//   Enumerator Fader::FadeOut() {
//       for (int i = 0; i < 10; ++i)
//           co_yield nullptr;
//       co_yield New<WaitForSeconds>();
//   }
//
// Values held across a co_yield must be managed references or plain values.

#include <coroutine>
#include <cstddef>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"

namespace orrery
{
class CoroutineEnumerator : public Object
{
public:
    bool MoveNext();
    Object* get_Current() { return m_Current; }
    // Raises NotSupportedException, as compiled iterators do.
    void Reset();
    // Ends the coroutine early, running the destructors of its frame.
    void Dispose();
    void Finalize() override { Dispose(); }

    Object* m_Current;
    void* m_Frame;  // null once the coroutine has ended
};

void* AllocateCoroutineFrame(size_t size);

class Enumerator
{
public:
    struct promise_type
    {
        static void* operator new(size_t size) { return AllocateCoroutineFrame(size); }
        // The collector reclaims the frame.
        static void operator delete(void*) noexcept {}

        Enumerator get_return_object();
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(Object* value)
        {
            enumerator->m_Current = value;
            return {};
        }
        void return_void() {}
        // The exception leaves through MoveNext; the coroutine has then ended.
        void unhandled_exception() { throw; }

        CoroutineEnumerator* enumerator = nullptr;
    };

    CoroutineEnumerator* Get() const { return m_Enumerator; }
    Object* AsObject() const { return m_Enumerator; }

private:
    explicit Enumerator(CoroutineEnumerator* enumerator) : m_Enumerator(enumerator) {}
    CoroutineEnumerator* m_Enumerator;
};

template<>
struct ManagedClassOf<Enumerator>
{
    static Class* Get() { return g_ClassSlot<IEnumerator>.Get(); }
};

// IEnumerator.MoveNext of any enumerator, through the interface (the runtime's
// own coroutine enumerators directly). NullReferenceException for null,
// MissingMethodException for an object that is no enumerator.
bool EnumeratorMoveNext(Object* enumerator);

// The object frame of a coroutine enumerator, for the reachability walk; null once ended.
inline void* CoroutineFrameOf(Object* enumerator)
{
    return static_cast<CoroutineEnumerator*>(enumerator)->m_Frame;
}
}
