#pragma once

// A path bound to the file-system handler that serves it, and the listing
// that handlers fill when they enumerate a folder.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Files/FileSystemTypes.h"
#include "Runtime/Utilities/DateTime.h"

class FileAccessor;
class FileAccessorHandler;
class FileSystemHandler;

// Every operation on the path is asked of the entry's handler; an unbound
// entry (no handler) answers false or 0. A path longer than
// kFileSystemMaxPathLength is refused, never cut: the entry then stays
// unbound, so no operation reaches a shorter path that names another file.
class FileSystemEntry
{
public:
    FileSystemEntry();
    explicit FileSystemEntry(const char* path);
    FileSystemEntry(const FileSystemEntry& other);
    FileSystemEntry& operator=(const FileSystemEntry& other);
    ~FileSystemEntry();

    // Ends the current binding, stores the path with every "\" turned into "/"
    // and binds it to the handler that the file system chooses for the path as
    // given. False (and an unbound, empty entry) when the path is too long.
    bool SetPath(const char* path);
    // Binds the path, unchanged, to the given handler.
    bool SetPathWithHandler(const char* path, FileSystemHandler* handler);

    const char* Path() const { return m_Path; }
    FileSystemHandler* Handler() const { return m_Handler; }
    FileAccessorHandler* AccessorHandler() const { return m_AccessorHandler; }
    void SetHandlers(FileSystemHandler* handler, FileAccessorHandler* accessorHandler)
    {
        m_Handler = handler;
        m_AccessorHandler = accessorHandler;
    }

    // Per-open state of the accessor handler; null while not open.
    void* Data() const { return m_Data; }
    void SetData(void* data) { m_Data = data; }

    FileSystemError Error() const { return m_Error; }
    void SetError(FileSystemError error) { m_Error = error; }

    bool Exists();
    bool IsDirectory();
    bool IsExistingDirectory();
    bool CreateFile();
    bool CreateDirectory();
    bool Delete(bool recursive);
    bool SetFlags(uint32_t mask, uint32_t value);
    bool IsLocked();
    uint64_t Size();
    // Takes or releases an advisory lock. When it succeeds and accessorOut is
    // given, the accessor reads and writes through the descriptor the lock
    // opened (without owning it).
    bool Lock(FileLockOperation operation, FileAccessor* accessorOut = nullptr);

private:
    void Unbind();
    void CopyFrom(const FileSystemEntry& other);

    char m_Path[kFileSystemPathCapacity];
    FileSystemHandler* m_Handler;
    FileAccessorHandler* m_AccessorHandler;
    void* m_Data;
    FileSystemError m_Error;
};

// One listed item.
struct FileEntryInfo
{
    char path[kFileSystemPathCapacity];
    DateTimeTicks modificationTime;
    uint8_t isDirectory;
    uint8_t isSymbolicLink;
    uint8_t isHidden;
};

// The items an enumeration listed, kept in blocks of 32 that never move.
class FileSystemEntryList
{
public:
    static constexpr size_t kBlockSize = 32;

    FileSystemEntryList();
    ~FileSystemEntryList();
    FileSystemEntryList(const FileSystemEntryList&) = delete;
    FileSystemEntryList& operator=(const FileSystemEntryList&) = delete;

    // A new, zeroed element for the handler to fill.
    FileEntryInfo& AddEntry();
    size_t Count() const { return static_cast<size_t>(m_Count); }
    FileEntryInfo& operator[](size_t index) { return m_Blocks[index / kBlockSize][index % kBlockSize]; }
    const FileEntryInfo& operator[](size_t index) const { return m_Blocks[index / kBlockSize][index % kBlockSize]; }

private:
    uint64_t m_Count;
    dynamic_array<FileEntryInfo*> m_Blocks;
};

// Copies a path into a buffer of kFileSystemPathCapacity characters; false
// (with an error logged and an empty buffer) when it does not fit.
bool CopyFileSystemPath(char* destination, const char* source);
