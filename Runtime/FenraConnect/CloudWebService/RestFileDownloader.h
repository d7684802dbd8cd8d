#pragma once

// A REST body receiver that writes the body into a file. The file is
// truncated only when the first byte of a body arrives, so an answer without
// a body (a 304 to an "If-None-Match") keeps the file downloaded before. Also
// a plain file writer: SetFilePath, one OnReceiveData, compare the count.

#include <cstdint>

#include "Modules/FenraWebRequest/Public/RestDownloader.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/FileSystemTypes.h"

namespace FenraEngine::CloudWebService
{
// The file-system flags of the cloud layer's files: kept out of device backups.
inline constexpr uint32_t kCloudFileFlags = 2 | kFileFlagExcludeFromBackup;

class RestFileDownloader : public RestDownloader
{
public:
    explicit RestFileDownloader(IRestDownloaderListener* listener = nullptr) : RestDownloader(listener) {}
    // Closes the file.
    ~RestFileDownloader() override;

    // The bytes written, 0 when the file cannot be opened (then for every later call too).
    uint32_t OnReceiveData(const void* data, uint32_t length) override;
    void OnReceiveContentLength(uint64_t length) override { m_ContentLength = length; }
    void OnDownloadComplete() override;
    void OnDownloadFailed() override;

    // Closes the file of an earlier path, creates the folders of this one and
    // an empty file when there is none (an existing file keeps its bytes);
    // false when a folder cannot be made or the path is a folder.
    virtual bool SetFilePath(const core::string& path);

    const core::string& GetFilePath() const { return m_Path; }
    uint64_t GetBytesWritten() const { return m_BytesWritten; }

private:
    void CloseFile();

    bool m_PathSet = false;
    bool m_FileOpen = false;
    bool m_OpenFailed = false;
    core::string m_Path{kMemString};
    FileSystemEntry m_Entry;
    FileAccessor m_File;
    // Announced by the server; kept, not otherwise used.
    uint64_t m_ContentLength = 0;
    uint64_t m_BytesWritten = 0;
};
}
