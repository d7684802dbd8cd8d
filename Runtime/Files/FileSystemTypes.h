#pragma once

// The shared vocabulary of the virtual file system.

#include <cstdint>

// Room for a path bound to an entry or listed: at most 1039 characters and a NUL.
inline constexpr int kFileSystemPathCapacity = 1040;
inline constexpr int kFileSystemMaxPathLength = kFileSystemPathCapacity - 1;

// Left in an entry by a failing operation.
enum FileSystemError : uint32_t
{
    kFileSystemErrorNone = 0,
    kFileSystemErrorNotFound = 1,
    kFileSystemErrorAccessDenied = 9,
    kFileSystemErrorCrossDevice = 10,
    kFileSystemErrorFailed = 14,
    kFileSystemErrorNotSupported = 15,
};

enum FilePermission : int32_t
{
    kFilePermissionRead = 0,
    kFilePermissionWrite = 1,  // creates or truncates
    kFilePermissionReadWrite = 2,
    kFilePermissionAppend = 3,  // creates, writes at the end
};

enum FileOrigin : int32_t
{
    kFileOriginBegin = 1,
    kFileOriginCurrent = 2,
    kFileOriginEnd = 3,
};

// Advisory locks; a request never waits.
enum FileLockOperation : int32_t
{
    kFileLockShared = 1,
    kFileLockExclusive = 2,
    kFileLockUnlock = 8,
};

// openBehavior of FileAccessorHandler::Open.
enum FileOpenBehavior : int32_t
{
    kFileOpenDefault = 0,
    kFileOpenForLocking = 1,
};

// Attribute flags changed by SetFlags(mask, value): new = value | (old & ~mask).
enum FileFlags : uint32_t
{
    kFileFlagExcludeFromBackup = 8,
    // Bits that the device's backup-exclusion attribute follows.
    kFileFlagBackupExclusionBits = 1 | 8,
    kFileFlag4 = 4,
};

// The record of GetPathInfo; every handler here answers all zero.
struct FilePathInfo
{
    uint32_t first = 0;
    uint32_t second = 0;
    uint64_t third = 0;

    bool IsZero() const { return first == 0 && second == 0 && third == 0; }
};

// Items that Enumerate leaves out; 0 keeps everything.
enum FileEnumerateFilter : uint32_t
{
    kEnumerateSkipHiddenFiles = 2,
    kEnumerateSkipHiddenDirectories = 4,
    kEnumerateSkipVisibleFiles = 8,
    kEnumerateSkipVisibleDirectories = 16,
    // Names beginning with ".", the name "cvs" in any case, names ending with "~".
    kEnumerateSkipIgnoredNames = 32,
    // Files whose names end with ".tmp" in any case.
    kEnumerateSkipTemporaryFiles = 64,
};
