#include "Runtime/Files/LocalFileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "Platform/Host/PlatformFolders.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
constexpr uint64_t kCopyChunkSize = 64 * 1024;
// The most one read(2) or write(2) moves on Linux.
constexpr uint64_t kLargestTransfer = 0x7ffff000;

FileSystemError MapSystemError(int error)
{
    switch (error)
    {
        case 0: return kFileSystemErrorNone;
        case EPERM:
        case EACCES: return kFileSystemErrorAccessDenied;
        case ENOENT: return kFileSystemErrorNotFound;
        case EXDEV: return kFileSystemErrorCrossDevice;
        default: return kFileSystemErrorFailed;
    }
}

template<typename Call>
auto RetryOnInterrupt(Call call)
{
    decltype(call()) result;
    do
        result = call();
    while (result == -1 && errno == EINTR);
    return result;
}

// The open descriptor of the entry, or -1.
int Descriptor(const FileSystemEntry& entry)
{
    const int* cell = static_cast<const int*>(entry.Data());
    return cell != nullptr ? *cell : -1;
}

core::string HomeDirectory()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return core::string(home);
    const passwd* user = getpwuid(getuid());
    return core::string(user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "");
}
}

bool LocalFileSystemPosix::Open(FileSystemEntry& entry, FilePermission permission, FileOpenBehavior)
{
    if (entry.Data() != nullptr)
        Close(entry);

    int flags;
    switch (permission)
    {
        case kFilePermissionWrite: flags = O_WRONLY | O_CREAT | O_TRUNC; break;
        case kFilePermissionReadWrite: flags = O_RDWR; break;
        case kFilePermissionAppend: flags = O_WRONLY | O_APPEND | O_CREAT; break;
        default: flags = O_RDONLY; break;
    }
    const char* path = entry.Path();
    int fd = RetryOnInterrupt([&] { return open(path, flags | O_CLOEXEC, 0666); });
    // A read-write open creates the file only when it does not exist; an
    // existing file is never emptied because its open failed.
    if (fd == -1 && permission == kFilePermissionReadWrite && errno == ENOENT)
        fd = RetryOnInterrupt([&] { return open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0666); });
    int error = fd == -1 ? errno : 0;
    if (fd != -1 && permission == kFilePermissionAppend && lseek(fd, 0, SEEK_END) == -1)
        error = errno;

    int* cell = static_cast<int*>(FENRA_MALLOC(kMemFile, sizeof(int)));
    *cell = fd;
    entry.SetData(cell);
    entry.SetHandlers(this, this);
    entry.SetError(MapSystemError(error));
    return error == 0;
}

bool LocalFileSystemPosix::ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    if (!Seek(entry, static_cast<int64_t>(position), kFileOriginBegin))
        return false;
    return Read(entry, size, buffer, bytesRead);
}

bool LocalFileSystemPosix::Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    int fd = Descriptor(entry);
    if (fd == -1)
        return false;
    size_t request = static_cast<size_t>(size < kLargestTransfer ? size : kLargestTransfer);
    ssize_t count = RetryOnInterrupt([&] { return read(fd, buffer, request); });
    if (count > 0)
    {
        *bytesRead = static_cast<uint64_t>(count);
        return true;
    }
    *bytesRead = 0;
    if (count < 0)
        entry.SetError(MapSystemError(errno));
    return false;
}

bool LocalFileSystemPosix::WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    if (!Seek(entry, static_cast<int64_t>(position), kFileOriginBegin))
        return false;
    return Write(entry, size, data, bytesWritten);
}

bool LocalFileSystemPosix::Write(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    *bytesWritten = 0;
    int fd = Descriptor(entry);
    if (fd == -1)
        return false;
    // write(2) may take fewer bytes than asked; the rest follows until every
    // byte is written or the system refuses, which is a failure.
    const char* bytes = static_cast<const char*>(data);
    while (*bytesWritten < size)
    {
        uint64_t remaining = size - *bytesWritten;
        size_t request = static_cast<size_t>(remaining < kLargestTransfer ? remaining : kLargestTransfer);
        ssize_t count = RetryOnInterrupt([&] { return write(fd, bytes + *bytesWritten, request); });
        if (count <= 0)
        {
            entry.SetError(count < 0 ? MapSystemError(errno) : kFileSystemErrorFailed);
            return false;
        }
        *bytesWritten += static_cast<uint64_t>(count);
    }
    return true;
}

bool LocalFileSystemPosix::Close(FileSystemEntry& entry)
{
    int* cell = static_cast<int*>(entry.Data());
    if (cell == nullptr)
        return true;
    int fd = *cell;
    FENRA_FREE(kMemFile, cell);
    entry.SetData(nullptr);
    if (fd == -1)
        return true;
    entry.SetError(kFileSystemErrorNone);
    // The descriptor is released even when close(2) is interrupted, so it is
    // never closed twice.
    if (close(fd) == 0 || errno == EINTR)
        return true;
    entry.SetError(MapSystemError(errno));
    return false;
}

bool LocalFileSystemPosix::Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin)
{
    int fd = Descriptor(entry);
    if (fd == -1)
        return false;
    int whence = origin == kFileOriginCurrent ? SEEK_CUR : origin == kFileOriginEnd ? SEEK_END : SEEK_SET;
    return RetryOnInterrupt([&] { return lseek(fd, offset, whence); }) != -1;
}

int64_t LocalFileSystemPosix::Position(FileSystemEntry& entry)
{
    int fd = Descriptor(entry);
    if (fd == -1)
        return 0;
    return RetryOnInterrupt([&] { return lseek(fd, 0, SEEK_CUR); });
}

bool LocalFileSystemPosix::SetLength(FileSystemEntry& entry, uint64_t length)
{
    return truncate(entry.Path(), static_cast<off_t>(length)) == 0;
}

uint64_t LocalFileSystemPosix::Size(FileSystemEntry& entry)
{
    struct stat status;
    return stat(entry.Path(), &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
}

bool LocalFileSystemPosix::Accepts(const char*)
{
    return true;
}

core::string LocalFileSystemPosix::ToAbsolute(const char* path)
{
    if (IsAbsolute(path))
        return core::string(path);
    if (path[0] == '~')
        return HomeDirectory() + (path + 1);
    FileSystem* fileSystem = GetFileSystem();
    return AppendPathName(fileSystem != nullptr ? fileSystem->GetCurrentDirectory() : core::string(), core::string(path));
}

bool LocalFileSystemPosix::IsAbsolute(const char* path)
{
    return path != nullptr && path[0] == '/';
}

bool LocalFileSystemPosix::ResolvesRelativePaths(const char*)
{
    return true;
}

void LocalFileSystemPosix::AttachEntry(FileSystemEntry& entry)
{
    entry.SetHandlers(this, this);
}

void LocalFileSystemPosix::DetachEntry(FileSystemEntry&)
{
}

const char* LocalFileSystemPosix::GetName()
{
    return "Local";
}

bool LocalFileSystemPosix::GetParentDirectory(const char* path, core::string& parent)
{
    core::string copy(path);
    ReplaceBackslashesWithSlashes(copy);
    size_t end = copy.size();
    while (end > 0 && copy[end - 1] == '/')
        --end;
    copy.resize(end);
    size_t slash = copy.rfind('/');
    if (slash == core::string::npos)
        return false;
    parent = copy.substr(0, slash);
    return true;
}

const char* LocalFileSystemPosix::GetLastPathComponent(const char* path)
{
    return FindLastPathComponent(path);
}

bool LocalFileSystemPosix::Exists(FileSystemEntry& entry)
{
    return access(entry.Path(), F_OK) == 0;
}

bool LocalFileSystemPosix::IsDirectory(FileSystemEntry& entry)
{
    struct stat status;
    return stat(entry.Path(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool LocalFileSystemPosix::IsSymbolicLink(FileSystemEntry& entry)
{
    struct stat status;
    return lstat(entry.Path(), &status) == 0 && S_ISLNK(status.st_mode);
}

bool LocalFileSystemPosix::HasFlag4(FileSystemEntry&)
{
    return false;
}

bool LocalFileSystemPosix::IsReadOnly(FileSystemEntry& entry)
{
    struct stat status;
    return lstat(entry.Path(), &status) == 0 && (status.st_mode & S_IWUSR) == 0;
}

DateTimeTicks LocalFileSystemPosix::GetModificationTime(FileSystemEntry& entry)
{
    struct stat status;
    return stat(entry.Path(), &status) == 0 ? DateTimeFromUnixTime(status.st_mtime) : 0;
}

bool LocalFileSystemPosix::ExistsWithOption(FileSystemEntry& entry, uint32_t option)
{
    return (option & 1) == 0 && Exists(entry);
}

bool LocalFileSystemPosix::IsLocked(FileSystemEntry& entry)
{
    if (entry.IsExistingDirectory())
    {
        FileSystemEntryList list;
        Enumerate(entry, list, false, nullptr, 0);
        for (size_t i = 0; i < list.Count(); ++i)
        {
            FileSystemEntry item(list[i].path);
            if (item.IsLocked())
                return true;
        }
        return false;
    }
    if (!Exists(entry))
        return false;

    FileSystemEntry probe(entry);
    if (!Open(probe, kFilePermissionRead, kFileOpenDefault))
    {
        Close(probe);
        return true;
    }
    int fd = Descriptor(probe);
    bool locked = RetryOnInterrupt([&] { return flock(fd, LOCK_EX | LOCK_NB); }) != 0;
    if (!locked)
        RetryOnInterrupt([&] { return flock(fd, LOCK_UN | LOCK_NB); });
    Close(probe);
    return locked;
}

bool LocalFileSystemPosix::CreateFile(FileSystemEntry& entry)
{
    int fd = RetryOnInterrupt([&] { return open(entry.Path(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
    if (fd == -1)
        return false;
    close(fd);
    return true;
}

bool LocalFileSystemPosix::CreateDirectory(FileSystemEntry& entry)
{
    return mkdir(entry.Path(), 0755) == 0;
}

bool LocalFileSystemPosix::Delete(FileSystemEntry& entry, bool recursive)
{
    const char* path = entry.Path();
    if (!IsDirectory(entry))
        return unlink(path) == 0;

    const bool isLink = IsSymbolicLink(entry);
    if (recursive && !isLink)
    {
        FileSystemEntryList list;
        Enumerate(entry, list, false, nullptr, 0);
        for (size_t i = 0; i < list.Count(); ++i)
        {
            FileSystemEntry item(list[i].path);
            if (item.Handler() != nullptr)
                item.Handler()->Delete(item, true);
        }
    }
    return (isLink ? unlink(path) : rmdir(path)) == 0;
}

bool LocalFileSystemPosix::GetRealPath(FileSystemEntry& entry, FileSystemEntry& out)
{
    char resolved[PATH_MAX];
    return realpath(entry.Path(), resolved) != nullptr && out.SetPath(resolved);
}

bool LocalFileSystemPosix::Lock(FileSystemEntry& entry, FileLockOperation operation)
{
    if (operation == kFileLockUnlock)
    {
        int fd = Descriptor(entry);
        if (fd == -1 || RetryOnInterrupt([&] { return flock(fd, LOCK_UN); }) != 0)
            return false;
        return Close(entry);
    }
    if (Descriptor(entry) == -1 && !Open(entry, kFilePermissionReadWrite, kFileOpenForLocking))
    {
        Close(entry);
        return false;
    }
    int fd = Descriptor(entry);
    if (RetryOnInterrupt([&] { return flock(fd, static_cast<int>(operation) | LOCK_NB); }) == 0)
        return true;
    Close(entry);
    return false;
}

bool LocalFileSystemPosix::SetReadOnly(FileSystemEntry& entry, bool readOnly)
{
    struct stat status;
    if (lstat(entry.Path(), &status) != 0)
        return false;
    mode_t mode = readOnly ? (status.st_mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)) : (status.st_mode | S_IWUSR);
    return chmod(entry.Path(), mode & 07777) == 0;
}

bool LocalFileSystemPosix::CopyFile(const char* from, const char* to)
{
    // Opening the destination empties it, so a file is never copied onto itself.
    struct stat fromStatus;
    struct stat toStatus;
    if (stat(from, &fromStatus) == 0 && stat(to, &toStatus) == 0 && fromStatus.st_dev == toStatus.st_dev &&
        fromStatus.st_ino == toStatus.st_ino)
    {
        return false;
    }

    FileAccessor source;
    FileAccessor destination;
    if (!source.Open(from, kFilePermissionRead) || !destination.Open(to, kFilePermissionWrite))
        return false;

    const uint64_t size = source.Size();
    const uint64_t chunk = size < kCopyChunkSize ? size : kCopyChunkSize;
    if (chunk == 0)
        return destination.Close();

    void* buffer = FENRA_MALLOC(kMemTempAlloc, static_cast<size_t>(chunk));
    uint64_t copied = 0;
    bool failed = false;
    while (copied != size && !failed)
    {
        uint64_t read = 0;
        uint64_t written = 0;
        failed = !source.Read(chunk, buffer, &read) || !destination.Write(read, buffer, &written);
        copied += written;
    }
    FENRA_FREE(kMemTempAlloc, buffer);
    bool closed = destination.Close();
    return !failed && closed;
}

bool LocalFileSystemPosix::Move(FileSystemEntry& from, FileSystemEntry& to)
{
    core::string source = ToAbsolute(from.Path());
    core::string destination = ToAbsolute(to.Path());
    int error = rename(source.c_str(), destination.c_str()) == 0 ? 0 : errno;
    from.SetError(MapSystemError(error));
    return error == 0;
}

bool LocalFileSystemPosix::Enumerate(FileSystemEntry& entry, FileSystemEntryList& list, bool recursive, void* context, uint32_t filterFlags)
{
    DIR* directory = opendir(entry.Path());
    if (directory == nullptr)
        return false;

    core::string base(entry.Path(), kMemTempAlloc);
    if (base.empty() || base.back() != '/')
        base += '/';

    bool complete = true;
    while (const dirent* item = readdir(directory))
    {
        const char* name = item->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        core::string fullPath(base, kMemTempAlloc);
        fullPath += name;

        struct stat status;
        const bool known = stat(fullPath.c_str(), &status) == 0;
        const bool isDirectory = known && S_ISDIR(status.st_mode);
        const bool isHidden = name[0] == '.';
        struct stat linkStatus;
        const bool isLink = lstat(fullPath.c_str(), &linkStatus) == 0 && S_ISLNK(linkStatus.st_mode);
        if (EnumerateFilter(name, isDirectory, isHidden, filterFlags))
            continue;

        // An item whose path does not fit is left out and makes the listing incomplete.
        char checkedPath[kFileSystemPathCapacity];
        if (!CopyFileSystemPath(checkedPath, fullPath.c_str()))
        {
            complete = false;
            continue;
        }
        FileEntryInfo& info = list.AddEntry();
        std::memcpy(info.path, checkedPath, std::strlen(checkedPath) + 1);
        info.isDirectory = isDirectory;
        info.isHidden = isHidden;
        info.isSymbolicLink = isLink;
        info.modificationTime = known ? DateTimeFromUnixTime(status.st_mtime) : 0;

        if (isDirectory && recursive)
        {
            FileSystemEntry child;
            child.SetPathWithHandler(checkedPath, this);
            if (!Enumerate(child, list, true, context, filterFlags))
            {
                closedir(directory);
                return false;
            }
        }
    }
    closedir(directory);
    return complete;
}

bool LocalFileSystemPosix::Touch(FileSystemEntry& entry)
{
    return utimensat(AT_FDCWD, entry.Path(), nullptr, 0) == 0;
}

core::string LocalFileSystemPosix::GetManagedFolder()
{
    return AppendPathName(GetDataFolder(), core::string("Managed"));
}

core::string LocalFileSystemPosix::GetDataFolder()
{
    return AppendPathName(GetApplicationContentsPath(), core::string("Data"));
}

core::string LocalFileSystemPosix::GetApplicationBundlePath()
{
    return GetApplicationPath();
}

core::string LocalFileSystemPosix::GetUserConfigFolder()
{
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        return core::string();
    core::string folder = AppendPathName(core::string(home), core::string(".config/fenra3d"));
    struct stat status;
    if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
    {
        ConsolePrintf("Creating user config folder: %s\n", folder.c_str());
        mkdir(folder.c_str(), 0700);
    }
    return folder;
}

core::string LocalFileSystemPosix::GetLastErrorText()
{
    return core::string();
}

int32_t LocalFileSystemPosix::GetLastErrorCode()
{
    return 0;
}

bool LocalFileSystemPosix::GetFreeSpace(const char* path, uint64_t& bytes)
{
    struct statvfs status;
    if (statvfs(path, &status) != 0)
    {
        ConsolePrintf("statvfs failed with errno=%d; path was %s\n", errno, path);
        return false;
    }
    bytes = static_cast<uint64_t>(status.f_bavail) * static_cast<uint64_t>(status.f_frsize);
    return true;
}

core::string LocalFileSystemiPhone::GetApplicationPath()
{
    return core::string(PlatformHost::GetBundlePath());
}

core::string LocalFileSystemiPhone::GetApplicationContentsPath()
{
    return GetApplicationPath();
}

core::string LocalFileSystemiPhone::GetCachesFolder()
{
    return core::string(PlatformHost::GetCachesDirectoryPath());
}

core::string LocalFileSystemiPhone::GetLibraryFolder()
{
    return core::string(PlatformHost::GetLibraryDirectoryPath());
}

bool LocalFileSystemiPhone::SetFlags(FileSystemEntry& entry, uint32_t mask, uint32_t value)
{
    if ((mask & kFileFlagBackupExclusionBits) == 0)
        return true;
    if (value & kFileFlagBackupExclusionBits)
        return PlatformHost::SetExcludedFromBackup(entry.Path(), true);
    if (mask & kFileFlagExcludeFromBackup)
        return PlatformHost::SetExcludedFromBackup(entry.Path(), false);
    return true;
}
