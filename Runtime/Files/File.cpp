/*
 * Keeps a read and write position over a heap-allocated entry and accessor, which are created and
 * destroyed together and whose presence means the file is open. Opening hands the accessor a copy
 * of the entry; reads and writes pass it explicit offsets, and the position advances here. Closing
 * deletes both, also after a failed open.
 */
#include "Runtime/Files/File.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"

namespace
{
constexpr int kRetriedOpenAttempts = 5;
constexpr double kRetryPauseSeconds = 0.2;
}

File::File() : m_Entry(nullptr), m_Accessor(nullptr), m_Position(0)
{
}

File::~File()
{
    Close();
}

bool File::Open(const core::string& path, FilePermission permission, uint32_t flags)
{
    Close();
    FileSystem* fileSystem = GetFileSystem();
    FileSystemEntry entry;
    if (fileSystem != nullptr)
        entry.SetPath(fileSystem->ToAbsolutePath(path.c_str()).c_str());
    return OpenEntry(entry, permission, flags);
}

bool File::OpenEntry(const FileSystemEntry& entry, FilePermission permission, uint32_t flags)
{
    Close();
    m_Entry = FENRA_NEW(FileSystemEntry, kMemResource)(entry);
    m_Accessor = FENRA_NEW(FileAccessor, kMemResource)();

    // With the retry flag, five opens are tried with four pauses between them, so a failing call
    // spends about 0.8 seconds asleep.
    int attempts = (flags & kRetryOpen) ? kRetriedOpenAttempts : 1;
    while (!m_Accessor->OpenEntry(*m_Entry, permission))
    {
        if (--attempts == 0)
        {
            Close();
            return false;
        }
        Thread::Sleep(kRetryPauseSeconds);
    }
    return true;
}

uint64_t File::ReadAt(uint64_t position, void* buffer, uint64_t size)
{
    if (!IsOpen())
        return 0;
    uint64_t total = 0;
    // A single accessor read may be short: of 100 bytes, a first 60 leaves 40 to fetch at position
    // + 60. Failure or zero bytes ends the loop with the total so far.
    while (total < size)
    {
        uint64_t read = 0;
        if (!m_Accessor->ReadAt(position + total, size - total, static_cast<char*>(buffer) + total, &read) || read == 0)
            break;
        total += read;
    }
    m_Position = position + total;
    return total;
}

uint64_t File::Read(void* buffer, uint64_t size)
{
    return ReadAt(m_Position, buffer, size);
}

bool File::Write(const void* data, uint64_t size)
{
    if (!IsOpen())
        return false;
    uint64_t written = 0;
    bool complete = m_Accessor->WriteAt(m_Position, size, data, &written) && written == size;
    // Moves by the bytes reported written, even when that is fewer than size.
    m_Position += written;
    return complete;
}

uint64_t File::GetFileLength()
{
    return IsOpen() ? m_Entry->Size() : 0;
}

bool File::Close()
{
    if (!IsOpen())
        return true;
    bool closed = m_Accessor->Close();
    if (!closed)
    {
        core::string message("Closing file ");
        message += m_Entry->Path();
        ReportLogMessage(message.c_str(), 0, "", __LINE__, kLogModeError, 0);
    }
    FENRA_DELETE(m_Accessor, kMemResource);
    FENRA_DELETE(m_Entry, kMemResource);
    m_Accessor = nullptr;
    m_Entry = nullptr;
    return closed;
}
