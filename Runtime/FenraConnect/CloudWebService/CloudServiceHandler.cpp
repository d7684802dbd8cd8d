/*
 * Runs one service's folders, event pipeline and file transfers between Initialize and Shutdown.
 * Events go through the producer and the dispatcher, which share one worker and the archive
 * folder. Downloads wait in a locked queue whose head is polled by Update and replaced when done.
 * File calls refuse work until Initialize has succeeded, going by a started flag that the worker's
 * read jobs check too. Shutdown lowers that flag first and drains the worker before it frees the
 * read buffer and the downloads.
 */
#include "Runtime/FenraConnect/CloudWebService/CloudServiceHandler.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/FenraConnect/CloudWebService/CloudWebServicesManager.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"

namespace FenraEngine::CloudWebService
{
namespace
{
constexpr const char* kServiceNames[kCloudServiceTypeCount] = {"UnknownType", "Analytics", "Editor"};

// One folder name: not empty, no separator, not a parent reference.
bool IsFolderName(const core::string& name)
{
    return !name.empty() && std::strchr(name.c_str(), '/') == nullptr && name != "." && name != "..";
}
}

const char* GetCloudServiceName(int32_t type)
{
    // Values outside the table, such as -1 or 3, give "UnknownType" instead of indexing past the
    // array.
    return type >= 0 && type < kCloudServiceTypeCount ? kServiceNames[type] : kServiceNames[kCloudServiceUnknown];
}

// Made by ReadFileAsync and freed by ReadFileJob, or by ReadFileAsync itself when the scheduler
// refuses the job. The handler pointer is borrowed.
struct CloudServiceHandler::ReadRequest
{
    core::string fileName;
    CloudServiceHandler* handler;
};

CloudServiceHandler::CloudServiceHandler(int32_t type) : m_Type(type)
{
    m_ServiceName.assign(GetCloudServiceName(type));
}

CloudServiceHandler::~CloudServiceHandler()
{
    // Joins the worker while the members its jobs use still exist. RemoveHandler then clears the
    // manager's entries, so no later lookup returns this pointer.
    Shutdown();
    if (CloudWebServicesManager* manager = GetCloudWebServicesManager())
        manager->RemoveHandler(this);
}

void CloudServiceHandler::Release()
{
    // fetch_sub returns the count before the decrement: 2 means another holder remains, 1 means
    // this was the last.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        FENRA_DELETE(this, kMemCloudService);
}

bool CloudServiceHandler::SetUpFolders(uint32_t cleanupFlags)
{
    core::string base = GetPersistentDataPath();
    if (base.empty())
        base = GetTemporaryCachePath();
    // Without either folder the paths would start at the file-system root.
    if (base.empty() || !IsFolderName(m_Identifier))
    {
        ErrorString(FormatString("Cloud service folder cannot be made for '%s'.", m_Identifier.c_str()).c_str());
        return false;
    }
    // With base "/data", identifier "abc" and the Analytics type this gives
    // "/data/Fenra/abc/Analytics".
    m_ServiceFolder = FormatString("%s%c%s%c%s%c%s", base.c_str(), '/', "Fenra", '/', m_Identifier.c_str(), '/',
                                   m_ServiceName.c_str());
    // Cleanup comes before creation, so the archive folder is made anew below. Flag 2 takes the
    // archive along with the state files, since it lies inside; flag 1 removes the archive alone.
    if (cleanupFlags & kDeleteServiceFolder)
        DeleteFileOrDirectory(m_ServiceFolder, true);
    m_ArchiveFolder = AppendPathName(m_ServiceFolder, core::string("ArchivedEvents"));
    if (cleanupFlags & kDeleteArchivedEvents)
        DeleteFileOrDirectory(m_ArchiveFolder, true);
    if (!IsDirectoryCreated(m_ArchiveFolder))
        CreateDirectoryRecursive(m_ArchiveFolder);
    return true;
}

bool CloudServiceHandler::Initialize(const core::string& identifier, uint32_t cleanupFlags)
{
    if (IsStarted())
        return false;
    // Stored first because SetUpFolders builds the path from it.
    m_Identifier = identifier;
    if (!SetUpFolders(cleanupFlags))
        return false;
    // The worker and the buffer come first: the producer and the dispatcher are handed pointers to
    // them.
    m_Scheduler.Initialize();
    m_ReadBuffer = static_cast<char*>(FENRA_MALLOC(kMemCloudService, kReadBufferSize));
    m_Producer.Initialize(m_ArchiveFolder, &m_Scheduler);
    m_Dispatcher.Initialize(m_ArchiveFolder, m_ReadBuffer, kReadBufferSize, &m_Scheduler);
    m_Producer.SetListener(&m_Dispatcher);
    if (CloudWebServicesManager* manager = GetCloudWebServicesManager())
        manager->AddToUpdateList(this);
    // Raised last, so a thread that sees the handler started also sees its folders, buffer and
    // worker set up.
    m_Started.store(true, std::memory_order_release);
    return true;
}

bool CloudServiceHandler::Shutdown()
{
    if (!IsStarted())
        return false;
    // Lowered before the drain: a read job still queued runs and frees its request, but its
    // ReadFile returns false and the listener is not called.
    m_Started.store(false, std::memory_order_release);
    if (CloudWebServicesManager* manager = GetCloudWebServicesManager())
        manager->RemoveFromUpdateList(this);
    // Neither takes work any more; the jobs already queued still run.
    m_Producer.Shutdown();
    m_Dispatcher.Shutdown();
    // Joins the worker, so no job is left to use the read buffer freed below.
    m_Scheduler.Shutdown();
    // A post still in flight reaches the dispatcher no more; its container stays archived.
    m_RestClient.Abort();
    FENRA_FREE(kMemCloudService, m_ReadBuffer);
    m_ReadBuffer = nullptr;
    Mutex::AutoLock lock(m_DownloadLock);
    for (ServiceFileDownloader* downloader : m_Downloads)
    {
        // The queue owns its downloaders. Those dropped here are never reported through
        // OnFileDownloaded.
        downloader->GetRestClient().Abort();
        FENRA_DELETE(downloader, kMemCloudService);
    }
    m_Downloads.clear();
    return true;
}

bool CloudServiceHandler::StartEventSession(const core::string& sessionHeader, int32_t maxEventsPerContainer,
                                            int32_t maxContainerAgeSeconds)
{
    return m_Producer.Start(sessionHeader, maxEventsPerContainer, maxContainerAgeSeconds);
}

bool CloudServiceHandler::PauseEventSession(bool closeCurrent)
{
    return m_Producer.Pause(closeCurrent);
}

bool CloudServiceHandler::StopEventSession()
{
    return m_Producer.Stop();
}

bool CloudServiceHandler::QueueEvent(QueuedEvent* event)
{
    return m_Producer.QueueEvent(event);
}

bool CloudServiceHandler::StartDispatching(const DispatchConfig& config,
                                           const dynamic_array<HeaderHelper::Entry>& extraHeaders)
{
    // A running dispatcher keeps its configuration, which its jobs and the
    // post's completion read on their own threads.
    if (&config != &m_DispatchConfig && m_Dispatcher.GetState() != DataDispatcher::kRunning)
        m_DispatchConfig = config;
    for (const HeaderHelper::Entry& header : extraHeaders)
        m_RestClient.SetRequestHeader(header.name.c_str(), header.value.c_str());
    // The dispatcher gets the member's address, not the caller's, so the configuration outlives
    // this call.
    return m_Dispatcher.Start(&m_DispatchConfig);
}

bool CloudServiceHandler::StopDispatching()
{
    return m_Dispatcher.Stop();
}

void CloudServiceHandler::ResetDispatchRetry()
{
    m_Dispatcher.ResetRetry();
}

bool CloudServiceHandler::Flush()
{
    if (!IsStarted())
        return false;
    m_Dispatcher.ScheduleDispatch();
    // The result is the producer's alone; the dispatcher's scan does not affect it.
    return m_Producer.Flush();
}

core::string CloudServiceHandler::ServiceFilePath(const core::string& fileName) const
{
    return AppendPathName(m_ServiceFolder, fileName);
}

// Both callers hold m_DownloadLock. Get and Post return true on failure, hence the name of the
// flag.
void CloudServiceHandler::StartDownload(ServiceFileDownloader& downloader)
{
    WebRequestRestClient& client = downloader.GetRestClient();
    const core::string& postData = downloader.GetPostData();
    bool failedToStart;
    if (postData.empty())
    {
        client.SetPostData(nullptr, 0);
        failedToStart = client.Get();
    }
    else
    {
        client.SetPostData(postData.c_str(), postData.size());
        failedToStart = client.Post();
    }
    // A request that never starts would hold the queue: it ends as a failed download.
    if (failedToStart)
        downloader.OnDownloadFailed();
}

bool CloudServiceHandler::QueueFileDownload(const core::string& fileName, const core::string& url,
                                            const dynamic_array<HeaderHelper::Entry>& headers,
                                            const core::string& postData)
{
    if (!IsStarted())
        return false;
    auto* downloader = FENRA_NEW(ServiceFileDownloader, kMemCloudService)();
    downloader->GetRestClient().SetUrl(url.c_str());
    // A refused path ends here, before the downloader enters the queue, so it is freed at once and
    // the listener hears nothing.
    if (!downloader->SetFilePath(ServiceFilePath(fileName)))
    {
        FENRA_DELETE(downloader, kMemCloudService);
        return false;
    }
    // The listener hears of the download by the name it was queued under.
    downloader->SetFileName(fileName);
    for (const HeaderHelper::Entry& header : headers)
        downloader->GetRestClient().SetRequestHeader(header.name.c_str(), header.value.c_str());
    downloader->SetPostData(postData);
    Mutex::AutoLock lock(m_DownloadLock);
    m_Downloads.push_back(downloader);
    // A size of 1 means the queue was empty and nothing else would start this download. Otherwise
    // ProcessDownloads starts it once those ahead have finished. True means queued, not
    // downloaded.
    if (m_Downloads.size() == 1)
        StartDownload(*downloader);
    return true;
}

size_t CloudServiceHandler::GetQueuedDownloadCount()
{
    Mutex::AutoLock lock(m_DownloadLock);
    return m_Downloads.size();
}

// Handles at most one finished download per call. Only the head is polled, as the others have not
// been started.
void CloudServiceHandler::ProcessDownloads()
{
    ServiceFileDownloader* finished = nullptr;
    ServiceFileDownloader* next = nullptr;
    {
        Mutex::AutoLock lock(m_DownloadLock);
        if (m_Downloads.empty())
            return;
        ServiceFileDownloader* first = m_Downloads[0];
        if (first->GetRestClient().NeedsPolling())
            first->GetRestClient().Poll();
        if (!first->IsDone())
            return;
        finished = first;
        // Once out of the queue the downloader belongs to this call, so the listener below runs
        // without the lock and may itself queue a download or ask for the count.
        m_Downloads.erase(m_Downloads.begin());
        next = m_Downloads.empty() ? nullptr : m_Downloads[0];
    }
    WebRequestRestClient& client = finished->GetRestClient();
    // Content counts as unchanged only when the response's ETag equals the If-None-Match that was
    // sent: "a1" against "a1" gives false, "a1" against "b2" gives true. With either header absent
    // it stays true.
    bool contentChanged = true;
    core::string etag;
    if (const core::string* received = client.GetResponseHeader("ETag"))
    {
        etag = *received;
        if (const core::string* sent = client.GetRequestHeader("If-None-Match"))
            contentChanged = *sent != etag;
    }
    finished->SetETag(etag);
    finished->SetContentChanged(contentChanged);
    if (ICloudServiceHandlerListener* listener = m_Listener.load(std::memory_order_acquire))
        listener->OnFileDownloaded(finished->GetFileName(), etag, contentChanged, client.GetResponseCode());
    // Freed only after the callback, which is passed the downloader's own file name.
    FENRA_DELETE(finished, kMemCloudService);
    if (next != nullptr)
    {
        Mutex::AutoLock lock(m_DownloadLock);
        // The lock was released meanwhile, so next is used only if it still heads the queue. Say A
        // finishes with B behind it and the listener queues C: the size becomes 2, C does not
        // start itself, and B is started here.
        if (!m_Downloads.empty() && m_Downloads[0] == next)
            StartDownload(*next);
    }
}

bool CloudServiceHandler::WriteFile(const core::string& fileName, const void* data, uint32_t length)
{
    if (!IsStarted())
        return false;
    // Borrows the download writer for a local write; if it takes 60 of 100 bytes the result is
    // false.
    RestFileDownloader writer;
    return writer.SetFilePath(ServiceFilePath(fileName)) && writer.OnReceiveData(data, length) == length;
}

bool CloudServiceHandler::ReadFile(const core::string& fileName, core::string& contents)
{
    // Cleared before any check, so every failure leaves an empty string and not the caller's old
    // text.
    contents.clear();
    if (!IsStarted())
        return false;
    FileAccessor file;
    if (!file.Open(ServiceFilePath(fileName).c_str(), kFilePermissionRead))
        return false;
    const uint64_t size = file.Size();
    if (size == 0)
        return false;
    contents.resize(size_t(size));
    uint64_t read = 0;
    // A short read counts as failure, and the partly filled text is dropped.
    if (!file.Read(size, contents.data(), &read) || read != size)
    {
        contents.clear();
        return false;
    }
    return true;
}

void CloudServiceHandler::ReadFileJob(void* userData)
{
    auto* request = static_cast<ReadRequest*>(userData);
    CloudServiceHandler& handler = *request->handler;
    core::string contents;
    const bool ok = handler.ReadFile(request->fileName, contents);
    ICloudServiceHandlerListener* listener = handler.m_Listener.load(std::memory_order_acquire);
    // Checked after the read, because Shutdown may have begun while the file was being read.
    if (handler.IsStarted() && listener != nullptr)
        listener->OnFileRead(request->fileName, contents, ok);
    FENRA_DELETE(request, kMemCloudService);
}

bool CloudServiceHandler::ReadFileAsync(const core::string& fileName)
{
    if (!IsStarted())
        return false;
    auto* request = FENRA_NEW(ReadRequest, kMemCloudService)(ReadRequest{fileName, this});
    // On success the job owns the request, which may already be freed when this returns, so it is
    // not touched again.
    if (m_Scheduler.ScheduleJob(&ReadFileJob, request))
        return true;
    FENRA_DELETE(request, kMemCloudService);
    return false;
}

bool CloudServiceHandler::Update()
{
    // True takes the handler off the update list; only another Initialize puts it back.
    if (!IsStarted() || m_Type == kCloudServiceEditor)
        return true;
    ProcessDownloads();
    m_Producer.Update();
    m_Dispatcher.Update();
    return false;
}
}
