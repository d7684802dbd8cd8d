#pragma once

// The handler of the machine's own file system, over the POSIX calls.

#include <cstdint>

#include "Runtime/Files/FileSystemHandler.h"

// Adds the standard folders and the free-space query to the handler interface.
class LocalFileSystemHandler : public FileSystemHandler
{
public:
    virtual core::string GetApplicationPath() = 0;
    virtual core::string GetApplicationContentsPath() = 0;
    virtual core::string GetManagedFolder() = 0;
    virtual core::string GetDataFolder() = 0;
    virtual core::string GetApplicationBundlePath() = 0;
    virtual core::string GetCachesFolder() = 0;
    virtual core::string GetLibraryFolder() = 0;
    // HOME/.config/fenra3d, created (one level, mode 0700) when missing; empty without HOME.
    virtual core::string GetUserConfigFolder() = 0;
    virtual core::string GetLastErrorText() = 0;
    virtual int32_t GetLastErrorCode() = 0;
    // Bytes available to unprivileged users on the volume of the path.
    virtual bool GetFreeSpace(const char* path, uint64_t& bytes) = 0;
};

// Every operation over POSIX; the application folders are the platform's.
// Interrupted system calls are repeated.
class LocalFileSystemPosix : public LocalFileSystemHandler
{
public:
    bool Open(FileSystemEntry& entry, FilePermission permission, FileOpenBehavior behavior) override;
    bool ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Write(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Close(FileSystemEntry& entry) override;
    bool Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin) override;
    int64_t Position(FileSystemEntry& entry) override;
    bool SetLength(FileSystemEntry& entry, uint64_t length) override;
    uint64_t Size(FileSystemEntry& entry) override;

    bool Accepts(const char* path) override;
    // Absolute paths stay; "~" is the home directory; anything else is joined
    // to the file system's current directory.
    core::string ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    bool ResolvesRelativePaths(const char* path) override;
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
    // False when option bit 0 is set, otherwise Exists.
    bool ExistsWithOption(FileSystemEntry& entry, uint32_t option) override;

    bool CreateFile(FileSystemEntry& entry) override;
    bool CreateDirectory(FileSystemEntry& entry) override;
    bool Delete(FileSystemEntry& entry, bool recursive) override;
    bool GetRealPath(FileSystemEntry& entry, FileSystemEntry& out) override;
    bool Lock(FileSystemEntry& entry, FileLockOperation operation) override;
    bool SetReadOnly(FileSystemEntry& entry, bool readOnly) override;
    bool CopyFile(const char* from, const char* to) override;
    bool Move(FileSystemEntry& from, FileSystemEntry& to) override;
    bool Enumerate(FileSystemEntry& entry, FileSystemEntryList& list, bool recursive, void* context, uint32_t filterFlags) override;
    bool Touch(FileSystemEntry& entry) override;

    core::string GetManagedFolder() override;
    core::string GetDataFolder() override;
    core::string GetApplicationBundlePath() override;
    core::string GetUserConfigFolder() override;
    core::string GetLastErrorText() override;
    int32_t GetLastErrorCode() override;
    bool GetFreeSpace(const char* path, uint64_t& bytes) override;
};

// The device's local file system: the application folders come from the
// platform layer, and the backup-exclusion flag bits go to the platform's
// backup attribute.
class LocalFileSystemiPhone : public LocalFileSystemPosix
{
public:
    core::string GetApplicationPath() override;
    core::string GetApplicationContentsPath() override;
    core::string GetCachesFolder() override;
    core::string GetLibraryFolder() override;
    bool SetFlags(FileSystemEntry& entry, uint32_t mask, uint32_t value) override;
};
