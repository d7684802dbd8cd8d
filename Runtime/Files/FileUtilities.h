#pragma once

// Short file operations through the virtual file system. Paths are made
// absolute (FileSystem::ToAbsolutePath) before they are bound to an entry,
// except where a function says otherwise.

#include <cstdint>
#include <set>

#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Core/Containers/String.h"

using PathSet = std::set<core::string, std::less<core::string>, stl_allocator<core::string, kMemStringId>>;

core::string PathToAbsolutePath(const core::string& path);
bool IsAbsoluteFilePath(const core::string& path);
// A path stored in data, to a file of the data folder (the folder relative
// paths resolve against): relative to it, or absolute inside it, its "." and
// ".." steps taken; a mounted file system's path (an archive's) as it is.
// False, with resolved untouched, for an empty path or one leading elsewhere.
bool ResolvePathInsideDataFolder(const core::string& stored, core::string& resolved);

// False for an empty path.
bool IsFileOrDirectoryCreated(const core::string& path);
bool IsDirectoryCreated(const core::string& path);
bool IsExistingFile(const core::string& path);

// True for an existing folder; otherwise creates one level and prints the
// reason when that fails.
bool CreateDirectory(const core::string& path);
// Creates the missing parents first; false when a level exists as a file or
// cannot be created.
bool CreateDirectoryRecursive(const core::string& path);
bool CreateDirectoryAtPath(const core::string& path, bool recursive);
// True for an existing file; otherwise creates an empty one.
bool CreateEmptyFile(const core::string& path);

// False when nothing is there. With recursive a folder's contents go first;
// symbolic links are removed, never followed.
bool DeleteFileOrDirectory(const core::string& path, bool recursive);
bool DeleteRecursive(const core::string& path);

uint64_t GetFileLength(const core::string& path);
bool SetFileFlags(const core::string& path, uint32_t mask, uint32_t flags);
// The lock test on the path exactly as given.
bool IsFileInUse(const core::string& path);

// The whole file into out; false (and out empty) when not every byte arrived.
bool ReadTextFile(core::string& out, const core::string& path);
// size bytes at position of the path exactly as given.
bool ReadFromFile(const core::string& path, void* buffer, uint64_t position, uint64_t size);

// How GetFolderContentsAtPath writes the listed paths.
enum FolderContentsMode
{
    kFolderContentsRelativeToCurrentDirectory = 0,
    kFolderContentsRelativeToBase = 1,
    kFolderContentsFullPath = 2,
};

// Lists one level of the folder into out; paths outside the base are inserted whole.
bool GetFolderContentsAtPath(const core::string& path, uint32_t filterFlags, PathSet& out, FolderContentsMode mode,
                             const core::string& basePath);
bool GetFolderContents(const core::string& path, PathSet& out, FolderContentsMode mode, const core::string& basePath);

core::string GetCurrentDirectory();
void SetCurrentDirectory(const core::string& path);
core::string GetApplicationFolder();
