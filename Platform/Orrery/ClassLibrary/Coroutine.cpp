/*
 * Runs iterator bodies by resuming their frames. Promise and enumerator point at each other:
 * yields store m_Current through one link, MoveNext resumes through the other. A null m_Frame
 * means ended, by return, exception or Dispose.
 */
#include "Platform/Orrery/ClassLibrary/Coroutine.h"

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/Metadata.h"

namespace orrery
{
namespace
{
using FrameHandle = std::coroutine_handle<Enumerator::promise_type>;
}

Enumerator Enumerator::promise_type::get_return_object()
{
    enumerator = New<CoroutineEnumerator>();
    enumerator->m_Frame = FrameHandle::from_promise(*this).address();
    return Enumerator(enumerator);
}

bool CoroutineEnumerator::MoveNext()
{
    if (m_Frame == nullptr)
        return false;
    FrameHandle frame = FrameHandle::from_address(m_Frame);
    try
    {
        frame.resume();
    }
    catch (...)
    {
        // After a throw the coroutine counts as finally suspended: it may be destroyed but not
        // resumed.
        Dispose();
        throw;
    }
    // final_suspend keeps the finished frame alive for done(); a body with two yields gives true,
    // true, false.
    if (!frame.done())
        return true;
    Dispose();
    return false;
}

void CoroutineEnumerator::Reset()
{
    ThrowNew<NotSupportedException>("Specified method is not supported.");
}

void CoroutineEnumerator::Dispose()
{
    // Finalize can follow an earlier end, and destroying a frame twice is undefined.
    if (m_Frame == nullptr)
        return;
    FrameHandle::from_address(m_Frame).destroy();
    m_Frame = nullptr;
    m_Current = nullptr;
}

bool EnumeratorMoveNext(Object* enumerator)
{
    if (NullCheck(enumerator)->GetClass() == ClassOf<CoroutineEnumerator>())
        return static_cast<CoroutineEnumerator*>(enumerator)->MoveNext();
    const Method* moveNext = FindMethodInHierarchy(ClassOf<IEnumerator>(), "MoveNext", 0);
    // Dispatch hands the bool back boxed.
    return Unbox<bool>(NullCheck(InvokeInterfaceMethod(moveNext, enumerator, nullptr)));
}
}
