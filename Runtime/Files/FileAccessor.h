#pragma once

// An open file: the entry it was opened through and the operations that its
// accessor handler serves. The destructor closes what it opened.

#include <cstdint>

#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/FileSystemTypes.h"

class FileAccessor
{
public:
    FileAccessor();
    ~FileAccessor();
    FileAccessor(const FileAccessor&) = delete;
    FileAccessor& operator=(const FileAccessor&) = delete;

    bool Open(const char* path, FilePermission permission, FileOpenBehavior behavior = kFileOpenDefault);
    // Opens an entry the caller prepared (for example an adapter entry).
    bool OpenEntry(const FileSystemEntry& entry, FilePermission permission, FileOpenBehavior behavior = kFileOpenDefault);
    // True when never opened; otherwise the accessor handler's close.
    bool Close();

    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead);
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead);
    bool Write(uint64_t size, const void* data, uint64_t* bytesWritten);
    bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten);
    bool Seek(int64_t offset, FileOrigin origin);
    int64_t Position();
    uint64_t Size();

    FileSystemEntry& Entry() { return m_Entry; }
    bool WasOpened() const { return m_Opened; }

    // Serves reads and writes through the descriptor that a lock on the entry
    // opened, without taking it over: the lock's owner closes it.
    void UseLockedEntry(const FileSystemEntry& lockedEntry);

private:
    FileSystemEntry m_Entry;
    bool m_Opened;
};
