#pragma once

// The interfaces of file-system handlers. FileAccessorHandler serves the file
// operations of an open entry; FileSystemHandler adds the path operations.
// Handlers are shared by every thread and guard their own state.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/FileSystemTypes.h"
#include "Runtime/Utilities/DateTime.h"

class FileAccessorHandler
{
public:
    FileAccessorHandler() = default;
    FileAccessorHandler(const FileAccessorHandler&) = delete;
    FileAccessorHandler& operator=(const FileAccessorHandler&) = delete;
    virtual ~FileAccessorHandler() = default;

    // On success the entry's data holds the open state.
    virtual bool Open(FileSystemEntry& entry, FilePermission permission, FileOpenBehavior behavior) = 0;
    virtual bool ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten) = 0;
    virtual bool Write(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) = 0;
    // Ends the open state and clears the entry's data.
    virtual bool Close(FileSystemEntry& entry) = 0;
    virtual bool Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin) = 0;
    virtual int64_t Position(FileSystemEntry& entry) = 0;
    virtual bool SetLength(FileSystemEntry& entry, uint64_t length) = 0;
    // Bytes in the file; 0 when unknown.
    virtual uint64_t Size(FileSystemEntry& entry) = 0;
};

class FileSystemHandler : public FileAccessorHandler
{
public:
    // Whether this handler serves the path.
    virtual bool Accepts(const char* path) = 0;
    virtual core::string ToAbsolute(const char* path) = 0;
    virtual bool IsAbsolute(const char* path) = 0;
    // Whether the file system may let this handler make relative paths absolute.
    virtual bool ResolvesRelativePaths(const char* path);

    // Called when an entry is bound to this handler and when the binding ends.
    virtual void AttachEntry(FileSystemEntry& entry) = 0;
    virtual void DetachEntry(FileSystemEntry& entry) = 0;
    virtual const char* GetName() = 0;

    virtual bool GetParentDirectory(const char* path, core::string& parent) = 0;
    // The part of the path after its last separator.
    virtual const char* GetLastPathComponent(const char* path) = 0;

    virtual bool Exists(FileSystemEntry& entry) = 0;
    virtual bool IsDirectory(FileSystemEntry& entry) = 0;
    virtual bool IsSymbolicLink(FileSystemEntry& entry) = 0;
    // The path's attribute flags hold kFileFlag4.
    virtual bool HasFlag4(FileSystemEntry& entry) = 0;
    virtual bool IsReadOnly(FileSystemEntry& entry);
    virtual DateTimeTicks GetModificationTime(FileSystemEntry& entry) = 0;
    // Another holder keeps the file (or any file below a folder) locked or open for writing.
    virtual bool IsLocked(FileSystemEntry& entry) = 0;
    // No handler here gives the next four a meaning of their own; they answer
    // with the defaults (false, an all-zero record, and for the reserved
    // operation error 15), the local handler's ExistsWithOption excepted.
    virtual bool QueryPathFlag(FileSystemEntry& entry, uint32_t value);
    virtual FilePathInfo GetPathInfo(FileSystemEntry& entry);
    virtual bool ExistsWithOption(FileSystemEntry& entry, uint32_t option) = 0;
    virtual bool ReservedOperation(FileSystemEntry& entry);
    virtual bool SetFlags(FileSystemEntry& entry, uint32_t mask, uint32_t value) = 0;

    // Creates an empty file; false when the path exists.
    virtual bool CreateFile(FileSystemEntry& entry) = 0;
    // Creates one folder level.
    virtual bool CreateDirectory(FileSystemEntry& entry) = 0;
    // Deletes a file or folder; with recursive a folder's contents go first.
    // Symbolic links are removed, never followed.
    virtual bool Delete(FileSystemEntry& entry, bool recursive) = 0;
    virtual bool DeleteRecursive(FileSystemEntry& entry);
    // Resolves links and relative parts and binds out to the result.
    virtual bool GetRealPath(FileSystemEntry& entry, FileSystemEntry& out) = 0;
    // Takes or releases an advisory lock, opening the entry read-write for it
    // when it is not open and closing it when the lock is released.
    virtual bool Lock(FileSystemEntry& entry, FileLockOperation operation) = 0;
    virtual bool SetReadOnly(FileSystemEntry& entry, bool readOnly);
    // Copies the file's bytes, replacing the destination.
    virtual bool CopyFile(const char* from, const char* to) = 0;
    // Renames; the error goes to the from entry.
    virtual bool Move(FileSystemEntry& from, FileSystemEntry& to);
    // Appends the items below the entry's path to the list; false when the
    // path cannot be listed or an item could not be listed whole.
    virtual bool Enumerate(FileSystemEntry& entry, FileSystemEntryList& list, bool recursive, void* context, uint32_t filterFlags) = 0;
    // Sets the modification time to now.
    virtual bool Touch(FileSystemEntry& entry) = 0;
};

// The part of the path after its last "/", else after its last "\", else the
// whole path: the last component as the handlers here give it.
const char* FindLastPathComponent(const char* path);

// Whether the filter flags leave the item out of a listing.
bool EnumerateFilter(const char* name, bool isDirectory, bool isHidden, uint32_t filterFlags);
