#pragma once

// A handler that forwards to a list of handlers, asking the last added first;
// it puts a mounted archive in front of the local files. It does not own them.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Files/FileSystemHandler.h"

class HandlerChain : public FileSystemHandler
{
public:
    HandlerChain();

    void Add(FileSystemHandler* handler) { m_Handlers.push_back(handler); }

    // The first handler that opens the entry becomes its handler.
    bool Open(FileSystemEntry& entry, FilePermission permission, FileOpenBehavior behavior) override;
    // An open entry is served by the handler that opened it, never by the chain.
    bool ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Write(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Close(FileSystemEntry& entry) override;
    bool Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin) override;
    int64_t Position(FileSystemEntry& entry) override;
    bool SetLength(FileSystemEntry& entry, uint64_t length) override;
    // The size of the first handler's file that exists.
    uint64_t Size(FileSystemEntry& entry) override;

    bool Accepts(const char* path) override;
    // The first conversion that changes the path.
    core::string ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    void AttachEntry(FileSystemEntry& entry) override;
    void DetachEntry(FileSystemEntry& entry) override;
    const char* GetName() override;
    bool GetParentDirectory(const char* path, core::string& parent) override;
    const char* GetLastPathComponent(const char* path) override;

    bool Exists(FileSystemEntry& entry) override;
    bool IsDirectory(FileSystemEntry& entry) override;
    bool IsSymbolicLink(FileSystemEntry& entry) override;
    bool HasFlag4(FileSystemEntry& entry) override;
    DateTimeTicks GetModificationTime(FileSystemEntry& entry) override;
    bool IsLocked(FileSystemEntry& entry) override;
    bool QueryPathFlag(FileSystemEntry& entry, uint32_t value) override;
    // The first record that is not all zero.
    FilePathInfo GetPathInfo(FileSystemEntry& entry) override;
    bool ExistsWithOption(FileSystemEntry& entry, uint32_t option) override;
    bool SetFlags(FileSystemEntry& entry, uint32_t mask, uint32_t value) override;

    bool CreateFile(FileSystemEntry& entry) override;
    bool CreateDirectory(FileSystemEntry& entry) override;
    bool Delete(FileSystemEntry& entry, bool recursive) override;
    bool GetRealPath(FileSystemEntry& entry, FileSystemEntry& out) override;
    bool Lock(FileSystemEntry& entry, FileLockOperation operation) override;
    bool CopyFile(const char* from, const char* to) override;
    bool Move(FileSystemEntry& from, FileSystemEntry& to) override;
    // Collects the items of every handler into the list.
    bool Enumerate(FileSystemEntry& entry, FileSystemEntryList& list, bool recursive, void* context, uint32_t filterFlags) override;
    // Not forwarded: always false.
    bool Touch(FileSystemEntry& entry) override;

private:
    // The first handler (last added first) whose Exists holds for the entry.
    FileSystemHandler* FirstHolding(FileSystemEntry& entry);
    template<typename Operation>
    bool AnyHandler(Operation operation);

    dynamic_array<FileSystemHandler*> m_Handlers;
};
