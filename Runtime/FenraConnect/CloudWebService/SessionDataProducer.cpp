#include "Runtime/FenraConnect/CloudWebService/SessionDataProducer.h"

#include "Platform/Host/Clock.h"
#include "Runtime/Utilities/StringFormat.h"

namespace FenraEngine::CloudWebService
{
namespace
{
// The tag of the container an event belongs in: "3|<url>", "1", "2" or "".
core::string GroupTagOf(const QueuedEvent& event)
{
    if (event.formatCode == kEventFormatOwnUrl)
        return FormatString("%u|%s", unsigned(kEventFormatOwnUrl), event.url.c_str());
    if (event.formatCode == kEventFormatGrouped || event.formatCode == kEventFormatLines)
        return FormatString("%d", event.formatCode);
    return core::string(kMemString);
}
}

bool SessionDataProducer::Initialize(const core::string& archiveFolder, ICloudJobScheduler* scheduler)
{
    if (GetState() != kUninitialized)
        return false;
    m_Scheduler = scheduler;
    m_CurrentSlot.store(kSlotCount, std::memory_order_release);
    for (int32_t index = 0; index < kSlotCount; ++index)
    {
        m_Slots[index].Reset();
        m_Slots[index].SetSlotIndex(uint16_t(index));
        m_Slots[index].SetArchiveFolder(archiveFolder);
        m_Slots[index].SetOwner(this);
    }
    m_State.store(kIdle, std::memory_order_release);
    return true;
}

bool SessionDataProducer::Shutdown()
{
    if (GetState() == kUninitialized)
        return false;
    m_State.store(kUninitialized, std::memory_order_release);
    return true;
}

bool SessionDataProducer::Start(const core::string& sessionHeader, int32_t maxEventsPerContainer,
                                int32_t maxContainerAgeSeconds)
{
    const int32_t state = GetState();
    if (state == kUninitialized)
        return false;
    if (state == kRunning)
        return true;
    {
        Mutex::AutoLock lock(m_HeaderLock);
        m_SessionHeader = sessionHeader;
    }
    m_MaxEventsPerContainer.store(maxEventsPerContainer, std::memory_order_release);
    m_MaxContainerAgeSeconds.store(maxContainerAgeSeconds, std::memory_order_release);
    m_AgeTimerArmed.store(0, std::memory_order_release);
    m_TimedToken.store(0, std::memory_order_release);
    m_SeenToken = 0;
    m_State.store(kRunning, std::memory_order_release);
    return true;
}

bool SessionDataProducer::Pause(bool closeCurrent)
{
    int32_t running = kRunning;
    if (!m_State.compare_exchange_strong(running, kPaused, std::memory_order_acq_rel))
        return false;
    if (closeCurrent)
        ScheduleClose();
    return true;
}

bool SessionDataProducer::Flush()
{
    if (GetState() == kUninitialized)
        return false;
    ScheduleClose();
    return true;
}

bool SessionDataProducer::Stop()
{
    const int32_t state = GetState();
    if (state != kRunning && state != kPaused)
        return false;
    m_State.store(kIdle, std::memory_order_release);
    m_AgeTimerArmed.store(0, std::memory_order_release);
    if (m_PendingEvents.load(std::memory_order_acquire) == 0)
        CloseCurrent();
    return true;
}

bool SessionDataProducer::IsAccepting() const
{
    const int32_t state = GetState();
    return state == kRunning || state == kPaused;
}

bool SessionDataProducer::QueueEvent(QueuedEvent* event)
{
    if (!IsAccepting() || m_Scheduler == nullptr)
        return false;
    m_PendingEvents.fetch_add(1, std::memory_order_acq_rel);
    event->owner = this;
    event->Retain();
    if (m_Scheduler->ScheduleJob(&AddEventJob, event))
        return true;
    event->Release();
    m_PendingEvents.fetch_sub(1, std::memory_order_acq_rel);
    return false;
}

void SessionDataProducer::AddEventJob(void* userData)
{
    auto* event = static_cast<QueuedEvent*>(userData);
    SessionDataProducer& producer = *event->owner;
    producer.AddEvent(*event);
    event->Release();
    producer.m_PendingEvents.fetch_sub(1, std::memory_order_acq_rel);
}

uint64_t SessionDataProducer::TimerToken(const SessionContainer& container)
{
    return (uint64_t(container.GetSlotIndex()) << 32) | container.GetCreationTime();
}

SessionContainer* SessionDataProducer::AcquireContainer()
{
    for (int32_t index = 0; index < kSlotCount; ++index)
    {
        SessionContainer& container = m_Slots[index];
        if (container.inUse)
            continue;
        container.inUse = true;
        {
            Mutex::AutoLock lock(m_HeaderLock);
            container.SetSessionHeader(m_SessionHeader);
        }
        m_CurrentSlot.store(index, std::memory_order_release);
        return &container;
    }
    return nullptr;
}

void SessionDataProducer::AddEvent(QueuedEvent& event)
{
    const core::string tag = GroupTagOf(event);
    SessionContainer* container = nullptr;
    for (;;)
    {
        const int32_t current = GetCurrentSlot();
        container = current < kSlotCount ? &m_Slots[current] : AcquireContainer();
        // Every slot is still being posted: the event is dropped.
        if (container == nullptr)
            return;
        if (tag.empty() && container->GetGroupTag().empty())
            break;
        if (container->GetEventCount() == 0)
        {
            container->SetGroupTag(tag);
            break;
        }
        if (container->GetGroupTag() == tag && event.formatCode != kEventFormatOwnUrl)
            break;
        CloseContainer(*container);
    }
    container->AddEvent(&event);
    const int32_t maxEvents = m_MaxEventsPerContainer.load(std::memory_order_acquire);
    bool full = container->GetEventCount() >= size_t(maxEvents < 0 ? 0 : maxEvents);
    if (!IsAccepting())
    {
        // Stopped meanwhile: the last event still queued closes the container.
        if (full || m_PendingEvents.load(std::memory_order_acquire) == 1)
            CloseContainer(*container);
        return;
    }
    if (event.flags & QueuedEvent::kCloseContainer)
    {
        full = true;
    }
    else if (event.flags & QueuedEvent::kSaveContainer)
    {
        container->Save();
        if (container->GetEventCount() == 1 && m_Listener != nullptr)
            m_Listener->OnContainerStarted(*container);
    }
    if (!container->ageTimerArmed && !full)
    {
        m_TimedToken.store(TimerToken(*container), std::memory_order_release);
        container->ageTimerArmed = true;
        container->ageExpired = false;
        m_AgeTimerArmed.store(1, std::memory_order_release);
    }
    if (full)
        CloseContainer(*container);
}

void SessionDataProducer::CloseContainer(SessionContainer& container)
{
    int32_t slot = container.GetSlotIndex();
    m_CurrentSlot.compare_exchange_strong(slot, kSlotCount, std::memory_order_acq_rel);
    container.ageTimerArmed = false;
    container.ageExpired = false;
    if (container.HasUnsavedEvents())
        container.Save();
    if (m_Listener != nullptr && IsAccepting())
        m_Listener->OnContainerReady(container);
    if (!container.takenByDispatcher)
        container.Reset();
}

void SessionDataProducer::CloseCurrent()
{
    const int32_t current = GetCurrentSlot();
    if (current >= kSlotCount)
        return;
    m_AgeTimerArmed.store(0, std::memory_order_release);
    CloseContainer(m_Slots[current]);
}

void SessionDataProducer::CloseCurrentJob(void* producer)
{
    static_cast<SessionDataProducer*>(producer)->CloseCurrent();
}

void SessionDataProducer::ScheduleClose()
{
    if (m_Scheduler != nullptr)
        m_Scheduler->ScheduleJob(&CloseCurrentJob, this);
}

void SessionDataProducer::TimedCloseJob(void* userData)
{
    auto* container = static_cast<SessionContainer*>(userData);
    SessionDataProducer& producer = *container->GetOwner();
    // Only the container the timer watched, if it is still filling.
    if (container->ageTimerArmed && container->inUse &&
        TimerToken(*container) == producer.m_ExpiredToken.load(std::memory_order_acquire) && producer.IsAccepting())
    {
        container->ageExpired = true;
        producer.CloseContainer(*container);
    }
}

void SessionDataProducer::Update()
{
    if (GetState() != kRunning || m_AgeTimerArmed.load(std::memory_order_acquire) == 0)
        return;
    const uint32_t now = uint32_t(PlatformHost::GetTimeSinceStartup());
    const uint64_t token = m_TimedToken.load(std::memory_order_acquire);
    if (token != m_SeenToken)
    {
        m_SeenToken = token;
        m_SeenSince = now;
    }
    if (int64_t(now) - int64_t(m_SeenSince) < m_MaxContainerAgeSeconds.load(std::memory_order_acquire))
        return;
    m_AgeTimerArmed.store(0, std::memory_order_release);
    m_ExpiredToken.store(token, std::memory_order_release);
    if (m_Scheduler != nullptr)
        m_Scheduler->ScheduleJob(&TimedCloseJob, &m_Slots[token >> 32]);
}
}
