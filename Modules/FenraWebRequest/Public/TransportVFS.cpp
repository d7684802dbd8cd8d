#include "Modules/FenraWebRequest/Public/TransportVFS.h"

#include <strings.h>

#include "Modules/FenraWebRequest/Public/DownloadHandler/DownloadHandler.h"
#include "Modules/FenraWebRequest/Public/WebRequestErrors.h"
#include "Runtime/Files/FileAccessor.h"

namespace
{
constexpr const char* kFileScheme = "file://";
constexpr size_t kFileSchemeLength = 7;
constexpr size_t kLoopbackHostLength = 9;

bool BeginsWithLoopbackHost(const char* text)
{
    return strncasecmp(text, "localhost", kLoopbackHostLength) == 0 ||
           strncasecmp(text, "127.0.0.1", kLoopbackHostLength) == 0;
}
}

bool IsLocalFileUrl(const char* url)
{
    if (strncasecmp(url, kFileScheme, kFileSchemeLength) != 0)
        return false;
    const char* rest = url + kFileSchemeLength;
    if (rest[0] == '/')
        return rest[1] != '/';
    return BeginsWithLoopbackHost(rest);
}

core::string LocalPathFromUrl(const char* url)
{
    if (strncasecmp(url, kFileScheme, kFileSchemeLength) != 0)
        return core::string(url, kMemWebRequest);
    const char* rest = url + kFileSchemeLength;
    if (BeginsWithLoopbackHost(rest))
        rest += kLoopbackHostLength;
    return core::string(rest, kMemWebRequest);
}

int32_t TransportVFS::GetCurrentError() const
{
    return m_Aborted.load(std::memory_order_acquire) ? kWebErrorAborted : 0;
}

int32_t TransportVFS::Send(const TransportRequest& request)
{
    if (m_Aborted.load(std::memory_order_acquire))
        return kWebErrorAborted;
    if (request.method != kWebRequestMethodGet)
        return kWebErrorInvalidMethod;
    FileAccessor file;
    if (!file.Open(LocalPathFromUrl(request.url.c_str()).c_str(), kFilePermissionRead))
    {
        m_ResponseCode = 404;
        return kWebErrorGenericHttpError;
    }
    m_ResponseCode = 200;
    uint64_t remaining = file.Size();
    DownloadHandler* handler = request.downloadHandler;
    if (handler != nullptr)
        handler->OnReceiveContentLength(remaining);
    uint8_t buffer[kChunkSize];
    while (remaining > 0)
    {
        uint64_t read = 0;
        if (!file.Read(std::min<uint64_t>(remaining, kChunkSize), buffer, &read))
            break;
        if (m_Aborted.load(std::memory_order_acquire))
        {
            file.Close();
            return kWebErrorAborted;
        }
        if (handler != nullptr && handler->OnReceiveData(buffer, static_cast<uint32_t>(read)) < read)
            m_Aborted.store(true, std::memory_order_release);
        remaining -= std::min(read, remaining);
        if (read == 0)
            break;
    }
    file.Close();
    return remaining == 0 ? 0 : kWebErrorReadError;
}
