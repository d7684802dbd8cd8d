#pragma once

// A file opened for sequential reads and writes through the virtual file
// system, with optional retries of the open. It belongs to one thread at a time.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Files/FileSystemTypes.h"

class FileAccessor;
class FileSystemEntry;

class File
{
public:
    // Open flags.
    enum
    {
        // A failing open is tried up to four more times, 0.2 seconds apart.
        kRetryOpen = 2,
    };

    File();
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Closes what was open, then opens the path made absolute.
    bool Open(const core::string& path, FilePermission permission, uint32_t flags = 0);
    bool OpenEntry(const FileSystemEntry& entry, FilePermission permission, uint32_t flags = 0);

    // Bytes read at the position; the file's position moves past them.
    uint64_t ReadAt(uint64_t position, void* buffer, uint64_t size);
    // Bytes read at the file's position.
    uint64_t Read(void* buffer, uint64_t size);
    // True only when every byte was written.
    bool Write(const void* data, uint64_t size);
    uint64_t GetFileLength();
    uint64_t GetPosition() const { return m_Position; }

    // Reports a failing close; the file is closed afterwards in every case.
    bool Close();
    bool IsOpen() const { return m_Entry != nullptr && m_Accessor != nullptr; }

private:
    FileSystemEntry* m_Entry;
    FileAccessor* m_Accessor;
    uint64_t m_Position;
};
