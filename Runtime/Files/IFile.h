#pragma once

// A file object that is not reached by path (a file in memory, a block read
// from an archive), and the adapter that serves an entry from one.

#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/FileSystemTypes.h"

class IFile
{
public:
    IFile() = default;
    IFile(const IFile&) = delete;
    IFile& operator=(const IFile&) = delete;
    virtual ~IFile() = default;

    virtual bool IsValid() = 0;
    virtual bool Close() = 0;
    virtual bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten) = 0;
    virtual bool Write(uint64_t size, const void* data, uint64_t* bytesWritten) = 0;
    virtual bool Seek(int64_t offset, FileOrigin origin) = 0;
    virtual int64_t Position() = 0;
    virtual bool SetLength(uint64_t length) = 0;
    virtual uint64_t Size() = 0;
};

// An entry with an empty path and no path handler, whose file operations are
// served from the file by an adapter allocated with the label. Open it with
// FileAccessor::OpenEntry; closing it destroys the adapter and, when
// ownsFile is set, the file (which must have been allocated with the label).
FileSystemEntry MakeAdapterEntry(MemLabelId label, IFile* file, bool ownsFile);
