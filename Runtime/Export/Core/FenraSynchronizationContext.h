#pragma once

// FenraEngine.FenraSynchronizationContext: the main thread's synchronization
// context. Work posted from any thread waits in its queue until the player
// loop drains it on the main thread once a frame (ExecuteTasks).

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/Queue.h"
#include "Platform/Orrery/ClassLibrary/Threading.h"

namespace FenraEngine
{
class FenraSynchronizationContext : public orrery::SynchronizationContext
{
public:
    // One callback with its state; the wait handle, when there is one, is
    // signalled once the callback has run (also when it threw).
    struct WorkRequest
    {
        orrery::SendOrPostCallback* m_DelegateCallback;
        orrery::Object* m_DelegateState;
        orrery::ManualResetEvent* m_WaitHandle;

        void Invoke();
    };

    // The context of the calling thread, which becomes its main thread.
    void Construct();
    // Queues the callback for the next drain.
    void Post(orrery::SendOrPostCallback* callback, orrery::Object* state) override;
    // On the main thread runs the callback at once; elsewhere queues it and
    // waits until the main thread has run it.
    void Send(orrery::SendOrPostCallback* callback, orrery::Object* state) override;
    orrery::SynchronizationContext* CreateCopy() override;

    // Runs the requests queued before the call, oldest first, each taken out
    // under the queue's lock and run after releasing it; a request posted
    // meanwhile waits for the next drain, and one that throws leaves the
    // later ones queued.
    void Exec();

    // Called by native code, by name: installs a context of this class on a
    // thread without one, and drains the current one when it is of this class.
    static void InitializeSynchronizationContext();
    static void ExecuteTasks();

    orrery::Queue<WorkRequest>* m_AsyncWorkQueue;
    int32_t m_MainThreadID;

private:
    void Enqueue(const WorkRequest& request);
};
}
