#pragma once

// The receiver of a REST response body. The REST client's download adapter
// hands it the bytes and the end of the transfer on the web request's
// transport thread; the owner reads the outcome on its own thread.
// RestDownloader itself discards the body and records only the outcome.

#include <atomic>
#include <cstdint>

namespace FenraEngine::CloudWebService
{
class RestDownloader;

class IRestDownloaderListener
{
public:
    virtual void OnDownloadFinished(RestDownloader& downloader) = 0;
    virtual ~IRestDownloaderListener() = default;
};

class RestDownloader
{
public:
    explicit RestDownloader(IRestDownloaderListener* listener = nullptr) : m_Listener(listener) {}
    virtual ~RestDownloader() = default;
    RestDownloader(const RestDownloader&) = delete;
    RestDownloader& operator=(const RestDownloader&) = delete;

    // The bytes consumed: all of them, none kept.
    virtual uint32_t OnReceiveData(const void* data, uint32_t length);
    virtual void OnReceiveContentLength(uint64_t length);
    // Done and not failed, then the listener is told.
    virtual void OnDownloadComplete();
    // Done and failed, then the listener is told.
    virtual void OnDownloadFailed();
    virtual bool IsDone() const;
    virtual bool HasFailed() const;
    virtual void Reset();

private:
    void Finish(bool failed);

    // Both words are one outcome: done in bit 0, failed in bit 1, written together.
    static constexpr uint8_t kDone = 1;
    static constexpr uint8_t kFailed = 2;
    std::atomic<uint8_t> m_Outcome{0};
    IRestDownloaderListener* m_Listener;
};
}
