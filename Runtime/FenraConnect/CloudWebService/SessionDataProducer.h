#pragma once

// Packs a service handler's events into session containers: four slots, one
// of them filling at a time. A container closes when it is full, when an
// event asks for it, when a differently tagged event arrives, when it grew
// older than the maximum age, or on a flush; a closed container is saved in
// the archive and handed to the listener (the dispatcher). Events are added
// by jobs on the handler's scheduler, so the slots need no lock.

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/FenraConnect/CloudWebService/CloudJobScheduler.h"
#include "Runtime/FenraConnect/CloudWebService/DataProducerListener.h"
#include "Runtime/FenraConnect/CloudWebService/QueuedEvent.h"
#include "Runtime/FenraConnect/CloudWebService/SessionContainer.h"

namespace FenraEngine::CloudWebService
{
class SessionDataProducer
{
public:
    enum State : int32_t
    {
        kUninitialized = 0,
        kRunning = 1,
        kPaused = 2,
        kIdle = 3,
    };
    static constexpr int32_t kSlotCount = 4;

    SessionDataProducer() = default;
    SessionDataProducer(const SessionDataProducer&) = delete;
    SessionDataProducer& operator=(const SessionDataProducer&) = delete;

    bool Initialize(const core::string& archiveFolder, ICloudJobScheduler* scheduler);
    bool Shutdown();
    bool Start(const core::string& sessionHeader, int32_t maxEventsPerContainer, int32_t maxContainerAgeSeconds);
    // With closeCurrent the filling container closes.
    bool Pause(bool closeCurrent);
    bool Flush();
    // Closes the filling container at once when no event is still being added.
    bool Stop();
    // Any thread: takes a reference and adds the event on the worker.
    bool QueueEvent(QueuedEvent* event);
    // Main thread, each frame: closes a container that grew too old.
    void Update();

    void SetListener(IDataProducerListener* listener) { m_Listener = listener; }
    int32_t GetState() const { return m_State.load(std::memory_order_acquire); }
    SessionContainer& GetSlot(int32_t index) { return m_Slots[index]; }
    // kSlotCount while none fills.
    int32_t GetCurrentSlot() const { return m_CurrentSlot.load(std::memory_order_acquire); }

private:
    static void AddEventJob(void* event);
    static void CloseCurrentJob(void* producer);
    static void TimedCloseJob(void* container);
    static uint64_t TimerToken(const SessionContainer& container);

    bool IsAccepting() const;
    void AddEvent(QueuedEvent& event);
    SessionContainer* AcquireContainer();
    void CloseCurrent();
    void CloseContainer(SessionContainer& container);
    void ScheduleClose();

    std::atomic<int32_t> m_State{kUninitialized};
    // Set by Start on the main thread while jobs may still add events.
    std::atomic<int32_t> m_MaxEventsPerContainer{0};
    std::atomic<int32_t> m_MaxContainerAgeSeconds{0};
    // Copied into each new container under the lock.
    core::string m_SessionHeader{kMemString};
    Mutex m_HeaderLock;
    ICloudJobScheduler* m_Scheduler = nullptr;
    IDataProducerListener* m_Listener = nullptr;
    SessionContainer m_Slots[kSlotCount];
    std::atomic<int32_t> m_CurrentSlot{kSlotCount};
    std::atomic<int32_t> m_PendingEvents{0};
    std::atomic<int32_t> m_AgeTimerArmed{0};
    // Slot index and creation time of the container the age timer watches;
    // the token last seen by Update, when it first saw it; the token a timed close is for.
    std::atomic<uint64_t> m_TimedToken{0};
    uint64_t m_SeenToken = 0;
    uint32_t m_SeenSince = 0;
    std::atomic<uint64_t> m_ExpiredToken{0};
};
}
