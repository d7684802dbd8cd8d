#include "Runtime/FenraConnect/CloudWebService/RestFileDownloader.h"

#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace FenraEngine::CloudWebService
{
RestFileDownloader::~RestFileDownloader()
{
    CloseFile();
}

void RestFileDownloader::CloseFile()
{
    if (m_FileOpen)
        m_File.Close();
    m_FileOpen = false;
}

bool RestFileDownloader::SetFilePath(const core::string& path)
{
    CloseFile();
    m_PathSet = false;
    m_OpenFailed = false;
    m_BytesWritten = 0;
    m_Path = PathToAbsolutePath(path);
    const core::string folder = DeleteLastPathNameComponent(m_Path);
    if (!folder.empty() && !CreateDirectoryRecursive(folder))
        return false;
    if (!m_Entry.SetPath(m_Path.c_str()))
        return false;
    const bool isFile = m_Entry.Exists() ? !m_Entry.IsDirectory() : m_Entry.CreateFile();
    if (!isFile)
        return false;
    m_PathSet = true;
    return true;
}

uint32_t RestFileDownloader::OnReceiveData(const void* data, uint32_t length)
{
    if (m_OpenFailed || !m_PathSet)
        return 0;
    if (!m_FileOpen)
    {
        m_Entry.SetFlags(kCloudFileFlags, kCloudFileFlags);
        if (!m_File.OpenEntry(m_Entry, kFilePermissionWrite))
        {
            m_OpenFailed = true;
            return 0;
        }
        m_FileOpen = true;
    }
    uint64_t written = 0;
    if (!m_File.Write(length, data, &written))
        written = 0;
    m_BytesWritten += written;
    return uint32_t(written);
}

void RestFileDownloader::OnDownloadComplete()
{
    CloseFile();
    RestDownloader::OnDownloadComplete();
}

void RestFileDownloader::OnDownloadFailed()
{
    CloseFile();
    RestDownloader::OnDownloadFailed();
}
}
