#pragma once

// A file object over memory file data, with a position and an open mode.

#include <cstdint>

#include "Runtime/Files/IFile.h"

class MemoryFileData;

class MemoryFile : public IFile
{
public:
    // Holds a reference to data; without data the file starts empty, with
    // multi-block data of the label.
    MemoryFile(MemLabelId label, MemoryFileData* data, FilePermission mode);
    ~MemoryFile() override;

    bool IsValid() override { return m_Data != nullptr; }
    // Drops the data reference; the file is invalid afterwards.
    bool Close() override;
    // Reads need mode read or read-write. At the end of the data a read of
    // nothing succeeds; beyond it, it fails.
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override;
    // Writes need any mode but read.
    bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Write(uint64_t size, const void* data, uint64_t* bytesWritten) override;
    // As the local files: from the end, the offset is added to the size. A
    // target before the start or beyond the end is refused.
    bool Seek(int64_t offset, FileOrigin origin) override;
    int64_t Position() override { return static_cast<int64_t>(m_Position); }
    // The position stays where it was.
    bool SetLength(uint64_t length) override;
    uint64_t Size() override;

    MemoryFileData* GetData() const { return m_Data; }

private:
    MemoryFileData* m_Data;
    FilePermission m_Mode;
    uint64_t m_Position;
};

// An adapter entry (see MakeAdapterEntry) serving a memory file over the
// bytes: with bytes and a size the file refers to them without copying, and
// with takeOwnership frees them with the label when it goes; with no bytes
// it starts empty with room for size bytes. Closing the entry destroys the file.
FileSystemEntry CreateMemoryFileEntry(MemLabelId label, FilePermission permission, void* bytes, uint64_t size, bool takeOwnership);
