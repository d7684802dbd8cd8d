#pragma once

// The work of one engine service beneath the services client: its folders
// under the persistent data path (Fenra/<identifier>/<service> with
// "ArchivedEvents" inside), its cloud job scheduler, the producer that packs
// its events into archived containers and the dispatcher that posts them, its
// small state files and a queue of file downloads run one at a time from the
// per-frame update.
// Reference counted: the manager's map holds the first reference.

#include <atomic>
#include <cstdint>

#include "Modules/FenraWebRequest/Public/RestClient.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/FenraConnect/CloudWebService/CloudJobScheduler.h"
#include "Runtime/FenraConnect/CloudWebService/DataDispatcher.h"
#include "Runtime/FenraConnect/CloudWebService/DispatchConfig.h"
#include "Runtime/FenraConnect/CloudWebService/SessionDataProducer.h"
#include "Runtime/FenraConnect/CloudWebService/WebFileDownloader.h"

namespace FenraEngine::CloudWebService
{
enum CloudServiceType : int32_t
{
    kCloudServiceUnknown = 0,
    kCloudServiceAnalytics = 1,
    kCloudServiceEditor = 2,
    kCloudServiceTypeCount = 3,
};

// "UnknownType", "Analytics", "Editor": the services' names, which name their folders.
const char* GetCloudServiceName(int32_t type);

class ICloudServiceHandlerListener
{
public:
    // A queued download finished; on the main thread.
    virtual void OnFileDownloaded(const core::string& fileName, const core::string& etag, bool contentChanged,
                                  int32_t responseCode) = 0;
    // A ReadFileAsync finished; on the scheduler's worker.
    virtual void OnFileRead(const core::string& fileName, const core::string& contents, bool ok) = 0;
    virtual ~ICloudServiceHandlerListener() = default;
};

using ServiceFileDownloader = WebFileDownloader<WebRequestRestClient, WebRequestRestHeaderMap>;

class CloudServiceHandler
{
public:
    // Initialize's cleanup flags.
    static constexpr uint32_t kDeleteArchivedEvents = 1;
    static constexpr uint32_t kDeleteServiceFolder = 2;
    static constexpr uint32_t kReadBufferSize = 2048;

    explicit CloudServiceHandler(int32_t type);
    // Shuts down and leaves the manager's map.
    ~CloudServiceHandler();
    CloudServiceHandler(const CloudServiceHandler&) = delete;
    CloudServiceHandler& operator=(const CloudServiceHandler&) = delete;

    void SetListener(ICloudServiceHandlerListener* listener) { m_Listener.store(listener, std::memory_order_release); }
    void Retain() { m_RefCount.fetch_add(1, std::memory_order_acq_rel); }
    // At zero the handler is shut down and freed.
    void Release();

    // Makes the folders (after the cleanup the flags ask for) and starts the
    // worker; false when started already.
    bool Initialize(const core::string& identifier, uint32_t cleanupFlags);
    // Drains the worker and drops the queued downloads; false when not started.
    bool Shutdown();
    bool IsStarted() const { return m_Started.load(std::memory_order_acquire); }

    // The producer's session: the header text every container shares, and when a container closes.
    bool StartEventSession(const core::string& sessionHeader, int32_t maxEventsPerContainer,
                           int32_t maxContainerAgeSeconds);
    bool PauseEventSession(bool closeCurrent);
    bool StopEventSession();
    // Any thread; the event is packed on the worker.
    bool QueueEvent(QueuedEvent* event);

    // Keeps a copy of config, sets the extra headers on the dispatcher's client and starts it.
    bool StartDispatching(const DispatchConfig& config, const dynamic_array<HeaderHelper::Entry>& extraHeaders);
    bool StopDispatching();
    void ResetDispatchRetry();
    // Closes the current container and looks through the archive; false when not started.
    bool Flush();

    // Downloads url into the service folder's fileName: a GET, or a POST of
    // postData when it is not empty. One runs at a time, in queue order.
    bool QueueFileDownload(const core::string& fileName, const core::string& url,
                           const dynamic_array<HeaderHelper::Entry>& headers, const core::string& postData);
    // True only when every byte was written to the service folder's fileName.
    bool WriteFile(const core::string& fileName, const void* data, uint32_t length);
    // The whole file; false for a missing or empty one.
    bool ReadFile(const core::string& fileName, core::string& contents);
    // ReadFile on the worker, answered through the listener's OnFileRead.
    bool ReadFileAsync(const core::string& fileName);

    // The per-frame work; true when the handler should leave the update list
    // (stopped, or an "Editor" handler).
    bool Update();

    int32_t GetType() const { return m_Type; }
    const core::string& GetServiceFolder() const { return m_ServiceFolder; }
    const core::string& GetArchiveFolder() const { return m_ArchiveFolder; }
    size_t GetQueuedDownloadCount();
    const DispatchConfig& GetDispatchConfig() const { return m_DispatchConfig; }
    DataDispatcher& GetDispatcher() { return m_Dispatcher; }
    SessionDataProducer& GetProducer() { return m_Producer; }
    // The handler's worker, for the jobs of the service that drives it.
    ICloudJobScheduler& GetScheduler() { return m_Scheduler; }

private:
    struct ReadRequest;
    static void ReadFileJob(void* request);

    bool SetUpFolders(uint32_t cleanupFlags);
    core::string ServiceFilePath(const core::string& fileName) const;
    void ProcessDownloads();
    static void StartDownload(ServiceFileDownloader& downloader);

    int32_t m_Type;
    core::string m_Identifier{kMemString};
    core::string m_ServiceName{kMemString};
    core::string m_ServiceFolder{kMemString};
    core::string m_ArchiveFolder{kMemString};
    DispatchConfig m_DispatchConfig;
    CloudJobScheduler m_Scheduler;
    SessionDataProducer m_Producer;
    DataDispatcher m_Dispatcher{&m_RestClient};
    // Only the dispatcher's posts.
    WebRequestRestClient m_RestClient;
    // Lent to the dispatcher for reading archived events.
    char* m_ReadBuffer = nullptr;
    std::atomic<bool> m_Started{false};
    std::atomic<int32_t> m_RefCount{1};
    // Added to from the main thread and the worker; passed over once a frame.
    Mutex m_DownloadLock;
    dynamic_array<ServiceFileDownloader*> m_Downloads{kMemCloudService};
    // Read by the worker's file reads and the per-frame downloads.
    std::atomic<ICloudServiceHandlerListener*> m_Listener{nullptr};
};
}
