#include "Platform/Orrery/ClassLibrary/Coroutine.h"

#include "Platform/Orrery/ClassLibrary/Exceptions.h"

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
        Dispose();
        throw;
    }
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
    if (m_Frame == nullptr)
        return;
    FrameHandle::from_address(m_Frame).destroy();
    m_Frame = nullptr;
    m_Current = nullptr;
}
}
