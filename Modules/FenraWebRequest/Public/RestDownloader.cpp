#include "Modules/FenraWebRequest/Public/RestDownloader.h"

namespace FenraEngine::CloudWebService
{
uint32_t RestDownloader::OnReceiveData(const void*, uint32_t length)
{
    return length;
}

void RestDownloader::OnReceiveContentLength(uint64_t)
{
}

void RestDownloader::OnDownloadComplete()
{
    Finish(false);
}

void RestDownloader::OnDownloadFailed()
{
    Finish(true);
}

void RestDownloader::Finish(bool failed)
{
    m_Outcome.store(failed ? kDone | kFailed : kDone, std::memory_order_release);
    if (m_Listener != nullptr)
        m_Listener->OnDownloadFinished(*this);
}

bool RestDownloader::IsDone() const
{
    return (m_Outcome.load(std::memory_order_acquire) & kDone) != 0;
}

bool RestDownloader::HasFailed() const
{
    return (m_Outcome.load(std::memory_order_acquire) & kFailed) != 0;
}

void RestDownloader::Reset()
{
    m_Outcome.store(0, std::memory_order_release);
}
}
