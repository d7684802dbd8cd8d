#pragma once

// Posts a service handler's session containers to the events endpoint: the
// containers the producer closes, from memory, and every container of the
// on-disk archive, also those of earlier runs. One post at a time through the
// handler's REST client, in batches described by request headers; a failed
// post is sent again after a wait from the retry list, long runs of posts
// pause, expired archived containers are dropped, and a container's folder
// goes once it was delivered. Its steps run as jobs on the handler's
// scheduler, so none of them overlap.

#include <atomic>
#include <cstdint>
#include <map>

#include "Modules/FenraWebRequest/Public/RestClient.h"
#include "Modules/FenraWebRequest/Public/RestDownloader.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/FenraConnect/CloudWebService/CloudJobScheduler.h"
#include "Runtime/FenraConnect/CloudWebService/DataProducerListener.h"
#include "Runtime/FenraConnect/CloudWebService/DispatchConfig.h"
#include "Runtime/FenraConnect/CloudWebService/SessionContainer.h"

namespace FenraEngine::CloudWebService
{
class DataDispatcher : public IDataProducerListener, public IRestDownloaderListener
{
public:
    enum State : int32_t
    {
        kUninitialized = 0,
        kRunning = 1,
        kIdle = 3,
    };

    // Used for every post; the dispatcher's downloader becomes its body receiver at Initialize.
    explicit DataDispatcher(IRestClient* restClient);
    DataDispatcher(const DataDispatcher&) = delete;
    DataDispatcher& operator=(const DataDispatcher&) = delete;

    // Only once from uninitialised; the buffer (lent) reads archived events.
    bool Initialize(const core::string& archiveFolder, char* buffer, uint32_t bufferSize,
                    ICloudJobScheduler* scheduler);
    bool Shutdown();
    // Runs with config (kept by the caller) and looks through the archive.
    bool Start(const DispatchConfig* config);
    // Only while running; a post already sent still ends, its container goes back to the archive.
    bool Stop();
    void ScheduleDispatch();
    // The next wait is the retry list's first.
    void ResetRetry();
    // Main thread, each frame: polls the client and fires a due retry.
    void Update();

    void OnContainerStarted(SessionContainer& container) override;
    void OnContainerReady(SessionContainer& container) override;
    // The end of a post, on the thread that completes the request; it touches
    // no container and leaves the rest of the post's end to a job.
    void OnDownloadFinished(RestDownloader& downloader) override;

    int32_t GetState() const { return m_State.load(std::memory_order_acquire); }
    bool IsIdle() const { return m_Idle.load(std::memory_order_acquire); }
    int32_t GetRetryWaitSeconds() const { return m_RetryWait.load(std::memory_order_acquire); }
    // Folders whose removal failed, by name, with the number of failed tries.
    const std::map<core::string, int32_t>& GetFailedFolders() const { return m_FailedFolders; }

private:
    bool IsRunning() const { return GetState() == kRunning; }
    void Schedule(JobFunction job);
    static void DispatchNextJob(void* dispatcher);
    static void PostSucceededJob(void* dispatcher);
    static void RetryTimerJob(void* dispatcher);
    static void PutBackAfterFailedPostJob(void* dispatcher);

    void DispatchNext();
    SessionContainer* FindNextArchivedContainer();
    // Deletes an archived folder, keeping count in the failure map of one that resists.
    void RemoveArchivedFolder(const core::string& folderName);
    void BeginContainer(SessionContainer& container);
    // The events of the batch posted (or held), 0 when nothing was left to post.
    uint32_t PostNextBatch(SessionContainer& container);
    int32_t ContainerFormat(const SessionContainer& container) const;
    void SetBatchHeaders(const core::string& url);
    void SendPost();
    void OnPostSucceeded();
    void OnRetryTimer();
    // A post that failed after Stop: its container goes back to the archive unchanged.
    void PutBackAfterFailedPost();
    bool HasExpired(uint32_t creationTime) const;
    bool FinishContainer(SessionContainer& container);
    void AbandonContainer(SessionContainer& container);
    void PostErrorReport(SessionContainer& container);
    void ReleaseCurrent(SessionContainer& container);

    std::atomic<int32_t> m_State{kUninitialized};
    const DispatchConfig* m_Config = nullptr;
    core::string m_ArchiveFolder{kMemString};
    std::atomic<ICloudJobScheduler*> m_Scheduler{nullptr};
    core::string m_ProducingFolder{kMemString};
    std::atomic<bool> m_Idle{true};
    char* m_Buffer = nullptr;
    uint32_t m_BufferSize = 0;
    uint32_t m_BatchSize = 0;
    uint32_t m_InvalidCount = 0;
    uint64_t m_AttemptCount = 0;
    uint64_t m_RetryIndex = 0;
    std::atomic<uint32_t> m_RetryStart{0};
    std::atomic<int32_t> m_RetryWait{0};
    int32_t m_ContinuousRequests = 0;
    std::atomic<int32_t> m_ExpiredDropped{0};
    IRestClient* m_RestClient;
    RestDownloader m_Downloader{this};
    core::string m_Body{kMemString};
    SessionContainer* m_Current = nullptr;
    SessionContainer m_Scratch;
    std::map<core::string, int32_t> m_FailedFolders;
};
}
