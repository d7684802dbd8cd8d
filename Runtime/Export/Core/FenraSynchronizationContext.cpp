#include "Runtime/Export/Core/FenraSynchronizationContext.h"

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/OrreryApi.h"

namespace FenraEngine
{
namespace
{
constexpr int32_t kInitialQueueCapacity = 20;

int32_t CurrentManagedThreadId()
{
    const orrery::ManagedThread* thread = orrery_api_current_thread();
    return thread != nullptr ? thread->m_ManagedThreadId : 0;
}

// Signals the handle when the scope ends, also by a managed exception.
struct SignalOnExit
{
    orrery::ManualResetEvent* handle;
    ~SignalOnExit()
    {
        if (handle != nullptr)
            handle->Set();
    }
};
}

void FenraSynchronizationContext::WorkRequest::Invoke()
{
    SignalOnExit signal{m_WaitHandle};
    orrery::NullCheck(m_DelegateCallback)->Invoke(m_DelegateState);
}

void FenraSynchronizationContext::Construct()
{
    m_AsyncWorkQueue = orrery::Queue<WorkRequest>::New(kInitialQueueCapacity);
    m_MainThreadID = CurrentManagedThreadId();
}

void FenraSynchronizationContext::Enqueue(const WorkRequest& request)
{
    orrery::MonitorScope lock(m_AsyncWorkQueue);
    m_AsyncWorkQueue->Enqueue(request);
}

void FenraSynchronizationContext::Post(orrery::SendOrPostCallback* callback, orrery::Object* state)
{
    Enqueue({callback, state, nullptr});
}

void FenraSynchronizationContext::Send(orrery::SendOrPostCallback* callback, orrery::Object* state)
{
    if (CurrentManagedThreadId() == m_MainThreadID)
    {
        orrery::NullCheck(callback)->Invoke(state);
        return;
    }
    auto* done = orrery::New<orrery::ManualResetEvent>();
    done->Construct(false);
    Enqueue({callback, state, done});
    done->WaitOne();
}

orrery::SynchronizationContext* FenraSynchronizationContext::CreateCopy()
{
    auto* copy = orrery::New<FenraSynchronizationContext>();
    copy->m_AsyncWorkQueue = m_AsyncWorkQueue;
    copy->m_MainThreadID = m_MainThreadID;
    return copy;
}

void FenraSynchronizationContext::Exec()
{
    int32_t pending;
    {
        orrery::MonitorScope lock(m_AsyncWorkQueue);
        pending = m_AsyncWorkQueue->get_Count();
    }
    for (; pending > 0; --pending)
    {
        WorkRequest request;
        {
            orrery::MonitorScope lock(m_AsyncWorkQueue);
            request = m_AsyncWorkQueue->Dequeue();
        }
        request.Invoke();
    }
}

void FenraSynchronizationContext::InitializeSynchronizationContext()
{
    if (orrery::SynchronizationContext::get_Current() != nullptr)
        return;
    auto* context = orrery::New<FenraSynchronizationContext>();
    context->Construct();
    orrery::SynchronizationContext::SetSynchronizationContext(context);
}

void FenraSynchronizationContext::ExecuteTasks()
{
    orrery::SynchronizationContext* current = orrery::SynchronizationContext::get_Current();
    if (current != nullptr && current->GetClass() == orrery::ClassOf<FenraSynchronizationContext>())
        static_cast<FenraSynchronizationContext*>(current)->Exec();
}
}
