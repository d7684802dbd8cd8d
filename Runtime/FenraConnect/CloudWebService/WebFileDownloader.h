#pragma once

// One queued configuration download: a file downloader with its own REST
// client, the ETag of the answer and whether the content changed. The service
// handler fills the client's URL, headers and body, sends it and polls it.

#include "Runtime/Core/Containers/String.h"
#include "Runtime/FenraConnect/CloudWebService/RestFileDownloader.h"

namespace FenraEngine::CloudWebService
{
template<class TRestClient, class THeaderMap>
class WebFileDownloader : public RestFileDownloader
{
public:
    // The client, a member, is destroyed (and cut off) before the file is closed.
    WebFileDownloader() { m_RestClient.SetDownloader(this); }

    bool SetFilePath(const core::string& path) override
    {
        m_FileName = path;
        return RestFileDownloader::SetFilePath(path);
    }

    TRestClient& GetRestClient() { return m_RestClient; }
    const core::string& GetFileName() const { return m_FileName; }
    void SetFileName(const core::string& fileName) { m_FileName = fileName; }
    const core::string& GetETag() const { return m_ETag; }
    void SetETag(const core::string& etag) { m_ETag = etag; }
    bool HasContentChanged() const { return m_ContentChanged; }
    void SetContentChanged(bool changed) { m_ContentChanged = changed; }
    // The body of a POST, empty for a GET; the client sends these bytes.
    const core::string& GetPostData() const { return m_PostData; }
    void SetPostData(const core::string& data) { m_PostData = data; }

private:
    TRestClient m_RestClient;
    core::string m_ETag{kMemString};
    bool m_ContentChanged = false;
    core::string m_FileName{kMemString};
    core::string m_PostData{kMemString};
};
}
