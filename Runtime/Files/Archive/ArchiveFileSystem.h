#pragma once

// The handler that serves what mounted archives contain as read-only paths
// below a mount point. Each mounted archive is one shared storage reader;
// each opened path is an ArchiveReadFile over one directory entry.

#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/IFile.h"

class ArchiveStorageReader;
struct ArchiveStorageNode;

// One file inside an archive; holds a reference and an open count of the reader.
class ArchiveReadFile final : public IFile
{
public:
    ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveStorageNode* node);
    ~ArchiveReadFile() override;

    bool IsValid() override { return m_Reader != nullptr; }
    bool Close() override;
    // At the file's size: true with 0 bytes; beyond it: false.
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(uint64_t, uint64_t, const void*, uint64_t* bytesWritten) override;
    bool Write(uint64_t, const void*, uint64_t* bytesWritten) override;
    // Origins as the local files have them: from the end means size + offset.
    // The target may be the size itself, not beyond it.
    bool Seek(int64_t offset, FileOrigin origin) override;
    int64_t Position() override { return static_cast<int64_t>(m_Position); }
    bool SetLength(uint64_t) override { return false; }
    uint64_t Size() override;

private:
    ArchiveStorageReader* m_Reader;
    const ArchiveStorageNode* m_Node;
    uint64_t m_Position;
};

class ArchiveFileSystem final : public FileSystemHandler
{
public:
    ArchiveFileSystem(MemLabelId label, const char* mountPoint);
    ~ArchiveFileSystem() override;

    // Mounts the archive file; its files become the prefix (or nothing)
    // followed by their archive paths. False when it cannot be read or is
    // mounted already. A later mount replaces files of the same path.
    bool Mount(const char* archivePath, const char* prefix = nullptr);

    // The path inside the archives: the rest after the mount point or a
    // mounted archive's folder, without one leading "/".
    core::string GetArchivePath(const char* path);
    // The path of the archive file that holds the path; empty when none does.
    core::string GetArchiveFileOf(const char* path);

    // Only reading opens; a failed open of the archive file fails the open.
    bool Open(FileSystemEntry& entry, FilePermission permission, FileOpenBehavior behavior) override;
    bool ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Write(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    // False for an entry that is not open.
    bool Close(FileSystemEntry& entry) override;
    bool Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin) override;
    int64_t Position(FileSystemEntry& entry) override;
    bool SetLength(FileSystemEntry& entry, uint64_t length) override;
    uint64_t Size(FileSystemEntry& entry) override;

    // Paths below the mount point or a mounted archive's folder.
    bool Accepts(const char* path) override;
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
    bool ExistsWithOption(FileSystemEntry& entry, uint32_t option) override;
    bool SetFlags(FileSystemEntry& entry, uint32_t mask, uint32_t value) override;

    bool CreateFile(FileSystemEntry& entry) override;
    bool CreateDirectory(FileSystemEntry& entry) override;
    bool Delete(FileSystemEntry& entry, bool recursive) override;
    bool DeleteRecursive(FileSystemEntry& entry) override;
    bool GetRealPath(FileSystemEntry& entry, FileSystemEntry& out) override;
    bool Lock(FileSystemEntry& entry, FileLockOperation operation) override;
    bool CopyFile(const char* from, const char* to) override;
    bool Enumerate(FileSystemEntry& entry, FileSystemEntryList& list, bool recursive, void* context, uint32_t filterFlags) override;
    bool Touch(FileSystemEntry& entry) override;

private:
    struct FileRecord
    {
        ArchiveStorageReader* reader;
        const ArchiveStorageNode* node;
    };
    using FileTable = std::map<core::string, FileRecord, std::less<>,
                               stl_allocator<std::pair<const core::string, FileRecord>, kMemFileId>>;

    // False when an archive of that path is mounted already.
    bool AddMountedReader(ArchiveStorageReader* reader);
    // Under the lock.
    const FileRecord* FindFile(const char* path);
    bool IsBelowMountedFolder(const char* path);
    static ArchiveReadFile* OpenFileOf(FileSystemEntry& entry) { return static_cast<ArchiveReadFile*>(entry.Data()); }

    core::string m_MountPoint;
    dynamic_array<ArchiveStorageReader*> m_Archives;
    FileTable m_Files;
    Mutex m_Lock;
};
