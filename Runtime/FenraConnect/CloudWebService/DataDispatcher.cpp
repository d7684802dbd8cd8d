#include "Runtime/FenraConnect/CloudWebService/DataDispatcher.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "Platform/Host/Clock.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/SpookyHash.h"
#include "Runtime/Utilities/StringFormat.h"

namespace FenraEngine::CloudWebService
{
namespace
{
// The wait after a failed post when no retry list is configured.
constexpr int32_t kDefaultRetryWaitSeconds = 60;

uint32_t SecondsSinceStart()
{
    return uint32_t(PlatformHost::GetTimeSinceStartup());
}

uint32_t UnixTime()
{
    return uint32_t(std::time(nullptr));
}

// A client error counts as delivered and is never sent again; anything but
// a whole 2xx answer is sent again later, so no batch is lost to a server error.
bool IsDelivered(bool transferFailed, int32_t code)
{
    if (code >= 400 && code <= 499)
        return true;
    return !transferFailed && code >= 200 && code <= 299;
}

// 32 lower-case hex digits: both halves of the body's 128-bit hash, least significant byte first.
core::string DataBlockId(const core::string& body)
{
    uint64_t halves[2] = {0, 0};
    SpookyHash::Hash128(body.data(), body.size(), &halves[0], &halves[1]);
    core::string id(kMemString);
    for (uint64_t half : halves)
        for (int byte = 0; byte < 8; ++byte)
            id += FormatString("%02x", unsigned((half >> (8 * byte)) & 0xff));
    return id;
}

core::string UnsignedText(uint64_t value)
{
    return FormatString("%llu", static_cast<unsigned long long>(value));
}
}

DataDispatcher::DataDispatcher(IRestClient* restClient) : m_RestClient(restClient)
{
}

bool DataDispatcher::Initialize(const core::string& archiveFolder, char* buffer, uint32_t bufferSize,
                                ICloudJobScheduler* scheduler)
{
    if (GetState() != kUninitialized)
        return false;
    m_Buffer = buffer;
    m_BufferSize = bufferSize;
    m_Scheduler.store(scheduler, std::memory_order_release);
    m_Current = nullptr;
    m_Scratch.Reset();
    m_Scratch.SetArchiveFolder(archiveFolder);
    m_ProducingFolder.clear();
    m_ArchiveFolder = archiveFolder;
    m_RestClient->SetDownloader(&m_Downloader);
    m_State.store(kIdle, std::memory_order_release);
    return true;
}

bool DataDispatcher::Shutdown()
{
    if (GetState() == kUninitialized)
        return false;
    m_State.store(kUninitialized, std::memory_order_release);
    m_Scheduler.store(nullptr, std::memory_order_release);
    return true;
}

bool DataDispatcher::Start(const DispatchConfig* config)
{
    const int32_t state = GetState();
    if (state == kUninitialized)
        return false;
    if (state == kRunning)
        return true;
    m_Config = config;
    m_State.store(kRunning, std::memory_order_release);
    if (m_Current == nullptr)
        Schedule(&DispatchNextJob);
    return true;
}

bool DataDispatcher::Stop()
{
    int32_t running = kRunning;
    return m_State.compare_exchange_strong(running, kIdle, std::memory_order_acq_rel);
}

void DataDispatcher::ScheduleDispatch()
{
    if (GetState() != kUninitialized)
        Schedule(&DispatchNextJob);
}

void DataDispatcher::ResetRetry()
{
    m_RetryIndex = 0;
    if (m_RetryWait.load(std::memory_order_acquire) != 0 && m_Config != nullptr && !m_Config->retryWaitSeconds.empty())
        m_RetryWait.store(m_Config->retryWaitSeconds[0], std::memory_order_release);
}

void DataDispatcher::Update()
{
    if (GetState() != kRunning)
        return;
    if (m_RestClient->NeedsPolling())
        m_RestClient->Poll();
    const int32_t wait = m_RetryWait.load(std::memory_order_acquire);
    if (wait != 0 && SecondsSinceStart() - m_RetryStart.load(std::memory_order_acquire) >= uint32_t(wait))
    {
        m_RetryWait.store(0, std::memory_order_release);
        Schedule(&RetryTimerJob);
    }
}

void DataDispatcher::Schedule(JobFunction job)
{
    if (ICloudJobScheduler* scheduler = m_Scheduler.load(std::memory_order_acquire))
        scheduler->ScheduleJob(job, this);
}

void DataDispatcher::DispatchNextJob(void* dispatcher)
{
    static_cast<DataDispatcher*>(dispatcher)->DispatchNext();
}

void DataDispatcher::PostSucceededJob(void* dispatcher)
{
    static_cast<DataDispatcher*>(dispatcher)->OnPostSucceeded();
}

void DataDispatcher::RetryTimerJob(void* dispatcher)
{
    static_cast<DataDispatcher*>(dispatcher)->OnRetryTimer();
}

void DataDispatcher::PutBackAfterFailedPostJob(void* dispatcher)
{
    static_cast<DataDispatcher*>(dispatcher)->PutBackAfterFailedPost();
}

void DataDispatcher::OnContainerStarted(SessionContainer& container)
{
    m_ProducingFolder = container.GetFolderName();
}

void DataDispatcher::OnContainerReady(SessionContainer& container)
{
    m_ProducingFolder.clear();
    if (IsIdle())
        BeginContainer(container);
}

void DataDispatcher::DispatchNext()
{
    while (m_Current == nullptr)
    {
        SessionContainer* next = IsRunning() ? FindNextArchivedContainer() : nullptr;
        if (next == nullptr)
        {
            m_Idle.store(true, std::memory_order_release);
            m_ContinuousRequests = 0;
            return;
        }
        BeginContainer(*next);
    }
}

bool DataDispatcher::HasExpired(uint32_t creationTime) const
{
    const uint32_t now = UnixTime();
    const int32_t expiry = m_Config != nullptr ? m_Config->archivedSessionExpirySeconds : 0;
    return creationTime >= 1 && creationTime <= now && expiry != 0 && now - creationTime >= uint32_t(expiry);
}

void DataDispatcher::RemoveArchivedFolder(const core::string& folderName)
{
    m_Scratch.Reset();
    m_Scratch.SetFolderName(folderName);
    if (m_Scratch.RemoveFolder())
        m_FailedFolders.erase(folderName);
    else
        ++m_FailedFolders[folderName];
    m_Scratch.Reset();
}

SessionContainer* DataDispatcher::FindNextArchivedContainer()
{
    // A second listing finds what arrived while the first was walked.
    for (int listing = 0; listing < 2; ++listing)
    {
        PathSet entries;
        if (!GetFolderContentsAtPath(m_ArchiveFolder, 0, entries, kFolderContentsFullPath, core::string()) ||
            entries.empty())
            return nullptr;
        for (const core::string& entry : entries)
        {
            if (!IsRunning())
                return nullptr;
            const core::string name = GetLastPathNameComponent(entry);
            if (name == m_ProducingFolder)
                return nullptr;
            if (m_FailedFolders.find(name) == m_FailedFolders.end())
            {
                if (HasExpired(SessionContainer::CreationTimeOfFolderName(name)))
                {
                    m_ExpiredDropped.fetch_add(1, std::memory_order_acq_rel);
                }
                else
                {
                    m_Scratch.Reset();
                    m_Scratch.SetFolderName(name);
                    if (!m_Scratch.IsDispatched() && m_Scratch.Load(name, m_Buffer, m_BufferSize))
                        return &m_Scratch;
                }
            }
            RemoveArchivedFolder(name);
        }
    }
    return nullptr;
}

void DataDispatcher::BeginContainer(SessionContainer& container)
{
    if (!IsRunning())
        return;
    m_Idle.store(false, std::memory_order_release);
    container.inUse = true;
    container.takenByDispatcher = true;
    m_Current = &container;
    if (PostNextBatch(container) != 0)
        return;
    // Nothing left to post. A folder that resists removal is only retried by later scans.
    if (!container.RemoveFolder())
        ++m_FailedFolders[container.GetFolderName()];
    ReleaseCurrent(container);
}

int32_t DataDispatcher::ContainerFormat(const SessionContainer& container) const
{
    if (!container.GetGroupTag().empty())
        return int32_t(std::strtol(container.GetGroupTag().c_str(), nullptr, 10));
    return m_Config->protocol;
}

uint32_t DataDispatcher::PostNextBatch(SessionContainer& container)
{
    for (;;)
    {
        size_t count = container.GetEventCount();
        const int32_t groupLimit = m_Config->maxEventsInGroup;
        if (groupLimit > 0 && size_t(groupLimit) < count)
            count = size_t(groupLimit);
        if (count == 0)
            return 0;
        const int32_t format = ContainerFormat(container);
        core::string url(kMemString);
        if (format == kEventFormatOwnUrl)
        {
            const core::string& tag = container.GetGroupTag();
            const char* bar = std::strchr(tag.c_str(), '|');
            url.assign(bar != nullptr && bar[1] != '\0' ? bar + 1 : tag.c_str());
            m_Body = container.GetEvent(0).eventText;
            m_BatchSize = 1;
            m_InvalidCount = 0;
        }
        else if (format == kEventFormatGrouped)
        {
            url = m_Config->protocol1Url;
            m_BatchSize = container.BuildGroupedBody(count, *m_Config, m_Body, m_InvalidCount);
        }
        else
        {
            url = m_Config->protocol2Url;
            m_BatchSize = container.BuildLineBody(count, *m_Config, m_Body, m_InvalidCount);
        }
        // A batch of nothing but invalid events goes without a request.
        if (m_InvalidCount == count)
        {
            container.RemoveSentEvents(count);
            continue;
        }
        SetBatchHeaders(url);
        ++m_ContinuousRequests;
        if (m_Config->maxContinuousRequests != 0 && m_ContinuousRequests > m_Config->maxContinuousRequests &&
            m_Config->continuousRequestTimeoutSeconds != 0)
        {
            // Held: the retry timer sends it after the pause.
            m_RetryStart.store(SecondsSinceStart(), std::memory_order_release);
            m_RetryWait.store(m_Config->continuousRequestTimeoutSeconds, std::memory_order_release);
            m_ContinuousRequests = 1;
            return m_BatchSize;
        }
        SendPost();
        return m_BatchSize;
    }
}

void DataDispatcher::SetBatchHeaders(const core::string& url)
{
    m_AttemptCount = 0;
    m_RestClient->SetUrl(url.c_str());
    m_RestClient->SetRequestHeader("Accept", "*/*");
    m_RestClient->SetRequestHeader("Content-Type", "application/json");
    m_RestClient->SetRequestHeader("event_count", UnsignedText(m_BatchSize).c_str());
    m_RestClient->SetPostData(m_Body.data(), m_Body.size());
    m_RestClient->SetRequestHeader("data_block_id", DataBlockId(m_Body).c_str());
    const int32_t expired = m_ExpiredDropped.exchange(0, std::memory_order_acq_rel);
    m_RestClient->SetRequestHeader("expired_session_dropped", UnsignedText(uint32_t(expired)).c_str());
}

void DataDispatcher::SendPost()
{
    ++m_AttemptCount;
    m_RestClient->SetRequestHeader("data_retry_count", UnsignedText(m_AttemptCount).c_str());
    m_RestClient->SetRequestHeader("continuous_request", UnsignedText(uint32_t(m_ContinuousRequests)).c_str());
    m_Downloader.Reset();
    // A request that cannot start ends as a failed post, to be sent again.
    if (m_RestClient->Post())
        m_Downloader.OnDownloadFailed();
}

void DataDispatcher::OnDownloadFinished(RestDownloader& downloader)
{
    const bool delivered = IsDelivered(downloader.HasFailed(), m_RestClient->GetResponseCode());
    // The container belongs to the scheduler's worker, where the producer fills
    // and closes its slots: after a stop it is put back there, not here.
    if (!IsRunning())
    {
        Schedule(delivered ? &PostSucceededJob : &PutBackAfterFailedPostJob);
        return;
    }
    if (!delivered)
    {
        uint64_t waitSeconds = kDefaultRetryWaitSeconds;
        if (m_Config != nullptr && !m_Config->retryWaitSeconds.empty())
        {
            if (m_RetryIndex + 1 < m_Config->retryWaitSeconds.size())
                ++m_RetryIndex;
            waitSeconds = uint64_t(m_Config->retryWaitSeconds[size_t(m_RetryIndex)]);
        }
        m_RetryStart.store(SecondsSinceStart(), std::memory_order_release);
        m_RetryWait.store(int32_t(waitSeconds), std::memory_order_release);
        return;
    }
    m_RetryWait.store(0, std::memory_order_release);
    m_RetryIndex = 0;
    Schedule(&PostSucceededJob);
}

void DataDispatcher::OnPostSucceeded()
{
    if (SessionContainer* container = m_Current)
    {
        container->RemoveSentEvents(m_BatchSize + m_InvalidCount);
        if (!IsRunning())
        {
            AbandonContainer(*container);
            return;
        }
        if (PostNextBatch(*container) != 0)
            return;
        if (!FinishContainer(*container))
            return;
    }
    DispatchNext();
}

void DataDispatcher::PutBackAfterFailedPost()
{
    if (SessionContainer* container = m_Current)
        ReleaseCurrent(*container);
    // Started again before the put-back: the container is sent from the archive.
    if (IsRunning())
        DispatchNext();
}

void DataDispatcher::OnRetryTimer()
{
    if (!IsRunning())
        return;
    SessionContainer* container = m_Current;
    if (container == nullptr)
    {
        // A failed error report is not sent again; the archive is looked through instead.
        DispatchNext();
        return;
    }
    if (HasExpired(container->GetCreationTime()))
    {
        m_ExpiredDropped.fetch_add(1, std::memory_order_acq_rel);
        if (FinishContainer(*container))
            DispatchNext();
        return;
    }
    SendPost();
}

bool DataDispatcher::FinishContainer(SessionContainer& container)
{
    if (!container.RemoveFolder())
    {
        container.MarkDispatched();
        PostErrorReport(container);
        return false;
    }
    ReleaseCurrent(container);
    return true;
}

void DataDispatcher::AbandonContainer(SessionContainer& container)
{
    if (container.GetEventCount() == 0)
        container.RemoveFolder();
    else
        container.SaveEvents();
    ReleaseCurrent(container);
}

void DataDispatcher::ReleaseCurrent(SessionContainer& container)
{
    container.Reset();
    m_Current = nullptr;
    m_Idle.store(true, std::memory_order_release);
}

void DataDispatcher::PostErrorReport(SessionContainer& container)
{
    m_FailedFolders[container.GetFolderName()] = 1;
    const int32_t format = ContainerFormat(container);
    const bool reported = format == kEventFormatGrouped || format == kEventFormatLines;
    core::string url(kMemString);
    if (reported)
    {
        url = format == kEventFormatGrouped ? m_Config->protocol1Url : m_Config->protocol2Url;
        container.BuildErrorReportBody(format, *m_Config, m_Body);
        m_BatchSize = 1;
        m_InvalidCount = 0;
    }
    ReleaseCurrent(container);
    if (!reported)
        return;
    SetBatchHeaders(url);
    SendPost();
}
}
