#pragma once

// A tree of files and folders in memory under a path prefix ("mem:" for the
// one the file system owns). Paths name nodes without regard to ASCII case:
// mem:/Dir/File and dir/file are the same node. Parent folders are never
// required. A copy shares the contents until one side is opened for writing.

#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/FileSystemHandler.h"

class MemoryFileData;

enum MemoryFileState : uint32_t
{
    kMemoryFileOpenForRead = 1,
    kMemoryFileOpenForWrite = 2,
    kMemoryFileClosed = 8,
};

// One file (with data) or folder (without).
struct MemoryFileNode
{
    MemoryFileData* data;  // one reference held by the node
    DateTimeTicks modificationTime;
    MemoryFileState state;
    uint32_t flags;
    // The data is shared with a copy: it is cloned before the node is written.
    bool sharedData;
    // The path as created (without the prefix), kept when it differs from the key.
    core::string displayPath;
};

class MemoryFileSystem : public FileSystemHandler
{
public:
    // One trailing "/" of the prefix is dropped.
    explicit MemoryFileSystem(const char* prefix);
    ~MemoryFileSystem() override;

    // Reading fails while the file is open for writing; writing fails on a
    // folder or a file already open for writing, and creates a missing file.
    bool Open(FileSystemEntry& entry, FilePermission permission, FileOpenBehavior behavior) override;
    bool ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Write(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Close(FileSystemEntry& entry) override;
    bool Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin) override;
    int64_t Position(FileSystemEntry& entry) override;
    bool SetLength(FileSystemEntry& entry, uint64_t length) override;
    // The open file's size, else the node's.
    uint64_t Size(FileSystemEntry& entry) override;

    // Paths that hold the prefix anywhere.
    bool Accepts(const char* path) override;
    core::string ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    void AttachEntry(FileSystemEntry& entry) override;
    void DetachEntry(FileSystemEntry& entry) override;
    const char* GetName() override;
    // True when a node exists for the parent.
    bool GetParentDirectory(const char* path, core::string& parent) override;
    const char* GetLastPathComponent(const char* path) override;

    bool Exists(FileSystemEntry& entry) override;
    bool IsDirectory(FileSystemEntry& entry) override;
    bool IsSymbolicLink(FileSystemEntry& entry) override;
    bool HasFlag4(FileSystemEntry& entry) override;
    DateTimeTicks GetModificationTime(FileSystemEntry& entry) override;
    // A file open for writing.
    bool IsLocked(FileSystemEntry& entry) override;
    bool ExistsWithOption(FileSystemEntry& entry, uint32_t option) override;
    bool SetFlags(FileSystemEntry& entry, uint32_t mask, uint32_t value) override;

    bool CreateFile(FileSystemEntry& entry) override;
    bool CreateDirectory(FileSystemEntry& entry) override;
    // A folder with nodes below it needs recursive. Open files keep their
    // contents; only the path goes.
    bool Delete(FileSystemEntry& entry, bool recursive) override;
    // Not supported: false, nothing deleted.
    bool DeleteRecursive(FileSystemEntry& entry) override;
    bool GetRealPath(FileSystemEntry& entry, FileSystemEntry& out) override;
    bool Lock(FileSystemEntry& entry, FileLockOperation operation) override;
    // Shares the source's contents; neither side sees the other's later writes.
    bool CopyFile(const char* from, const char* to) override;
    // Moves a file, or a folder with everything below it.
    bool Move(FileSystemEntry& from, FileSystemEntry& to) override;
    // Lists paths without the prefix, or with it when the entry's path has it.
    bool Enumerate(FileSystemEntry& entry, FileSystemEntryList& list, bool recursive, void* context, uint32_t filterFlags) override;
    bool Touch(FileSystemEntry& entry) override;

    // The node's key: the path after the prefix and the "/" that follow,
    // without one trailing "/", in lower case.
    core::string MakeKey(const char* path) const;
    // Creates a file (with empty contents) or folder node unless the path has
    // a node already, which is returned whatever its kind.
    MemoryFileNode* Create(const char* path, bool isDirectory);
    // How the node of the path is open, read under the lock; closed when it has none.
    MemoryFileState GetOpenState(const char* path);

private:
    using NodeMap = std::map<core::string, MemoryFileNode*, std::less<>,
                             stl_allocator<std::pair<const core::string, MemoryFileNode*>, kMemFileId>>;

    // The path as the key is made, keeping its case.
    core::string MakeDisplayPath(const char* path) const;
    MemoryFileNode* Find(const core::string& key);
    MemoryFileNode* FindForPath(const char* path) { return Find(MakeKey(path)); }
    // A node for the key (which must be free), with the display form of its path.
    MemoryFileNode* CreateNode(const core::string& key, const core::string& displayPath, MemoryFileData* data);
    void DestroyNode(MemoryFileNode* node);

    NodeMap m_Nodes;
    Mutex m_Mutex;
    core::string m_Prefix;
};
