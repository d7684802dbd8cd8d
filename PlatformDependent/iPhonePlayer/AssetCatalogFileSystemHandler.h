#pragma once

// Read-only files of the application's asset catalog under the path prefix
// "res:": "res:name" (and "res:/name", "res://name") is the file "name" of
// one folder of the bundle. There are no directories. A name with a ".."
// component is refused, so no path reaches outside the folder.

#include "Runtime/Files/FileSystemHandler.h"

class AssetCatalogFileSystemHandler : public FileSystemHandler
{
public:
    static constexpr const char* kDefaultRoot = "res:";
    // The folder of the bundle that holds the catalog's files.
    static constexpr const char* kBundleFolderName = "AssetCatalog";

    // The root prefix and the folder its names are looked up in.
    AssetCatalogFileSystemHandler(const char* root, const char* folder);

    // The name of a path below the root: the prefix and the '/' after it
    // removed. Empty for a path outside the root.
    core::string AssetName(const char* path) const;

    bool Open(FileSystemEntry& entry, FilePermission permission, FileOpenBehavior behavior) override;
    bool ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Write(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Close(FileSystemEntry& entry) override;
    // From the end, the offset counts from the length as with local files
    // (0 is the end, -1 the last byte). Past the end fails and keeps the
    // position; an unknown origin puts the position at 0.
    bool Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin) override;
    int64_t Position(FileSystemEntry& entry) override;
    bool SetLength(FileSystemEntry& entry, uint64_t length) override;
    uint64_t Size(FileSystemEntry& entry) override;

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
    bool IsReadOnly(FileSystemEntry& entry) override;
    DateTimeTicks GetModificationTime(FileSystemEntry& entry) override;
    bool IsLocked(FileSystemEntry& entry) override;
    bool ExistsWithOption(FileSystemEntry& entry, uint32_t option) override;
    bool ReservedOperation(FileSystemEntry& entry) override;
    bool SetFlags(FileSystemEntry& entry, uint32_t mask, uint32_t value) override;
    bool CreateFile(FileSystemEntry& entry) override;
    bool CreateDirectory(FileSystemEntry& entry) override;
    bool Delete(FileSystemEntry& entry, bool recursive) override;
    bool DeleteRecursive(FileSystemEntry& entry) override;
    bool GetRealPath(FileSystemEntry& entry, FileSystemEntry& out) override;
    bool Lock(FileSystemEntry& entry, FileLockOperation operation) override;
    bool SetReadOnly(FileSystemEntry& entry, bool readOnly) override;
    bool CopyFile(const char* from, const char* to) override;
    bool Move(FileSystemEntry& from, FileSystemEntry& to) override;
    bool Enumerate(FileSystemEntry& entry, FileSystemEntryList& list, bool recursive, void* context, uint32_t filterFlags) override;
    bool Touch(FileSystemEntry& entry) override;

private:
    bool HasRootPrefix(const char* path) const;
    // The file of the path's asset name; empty when the name is refused.
    core::string FilePathOf(const char* path) const;

    core::string m_Root;
    core::string m_Folder;
};

// Mounts one handler for "res:" over the bundle's catalog folder into the
// file system; once at launch, before the engine starts.
void MountAssetCatalogFileSystem();
