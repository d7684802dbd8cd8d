#include "Runtime/Files/FileUtilities.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/LocalFileSystem.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
// The entry of the path made absolute; unbound without a file system.
FileSystemEntry AbsoluteEntry(const core::string& path)
{
    FileSystemEntry entry;
    if (FileSystem* fileSystem = GetFileSystem())
        entry.SetPath(fileSystem->ToAbsolutePath(path.c_str()).c_str());
    return entry;
}
}

core::string PathToAbsolutePath(const core::string& path)
{
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr ? fileSystem->ToAbsolutePath(path.c_str()) : path;
}

bool IsAbsoluteFilePath(const core::string& path)
{
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr && fileSystem->IsAbsolutePath(path.c_str());
}

bool ResolvePathInsideDataFolder(const core::string& stored, core::string& resolved)
{
    FileSystem* fileSystem = GetFileSystem();
    if (stored.empty() || fileSystem == nullptr)
        return false;
    if (fileSystem->FindHandler(stored.c_str()) != fileSystem->GetRoot())
    {
        resolved = stored;
        return true;
    }
    const core::string folder = fileSystem->GetCurrentDirectory();
    const core::string absolute = fileSystem->ToAbsolutePath(stored.c_str());
    // The steps after the folder, "." and ".." taken; one that climbs out of it refuses the path.
    if (folder.empty() || std::strncmp(absolute.c_str(), folder.c_str(), folder.size()) != 0 ||
        (absolute.size() > folder.size() && absolute[folder.size()] != '/' && folder.back() != '/'))
        return false;
    core::string normal = folder;
    size_t depth = 0;
    size_t start = folder.size();
    while (start < absolute.size())
    {
        size_t end = absolute.find('/', start);
        if (end == core::string::npos)
            end = absolute.size();
        const core::string step = absolute.substr(start, end - start);
        start = end + 1;
        if (step.empty() || step == ".")
            continue;
        if (step == "..")
        {
            if (depth == 0)
                return false;
            --depth;
            normal = DeleteLastPathNameComponent(normal);
            continue;
        }
        ++depth;
        normal = AppendPathName(normal, step);
    }
    if (depth == 0)
        return false;
    resolved = normal;
    return true;
}

bool IsFileOrDirectoryCreated(const core::string& path)
{
    return !path.empty() && AbsoluteEntry(path).Exists();
}

bool IsDirectoryCreated(const core::string& path)
{
    return AbsoluteEntry(path).IsExistingDirectory();
}

bool IsExistingFile(const core::string& path)
{
    FileSystemEntry entry = AbsoluteEntry(path);
    return entry.Exists() && !entry.IsDirectory();
}

bool CreateDirectory(const core::string& path)
{
    FileSystemEntry entry = AbsoluteEntry(path);
    if (entry.Exists())
        return entry.IsDirectory();
    if (entry.CreateDirectory())
        return true;
    FileSystem* fileSystem = GetFileSystem();
    ConsolePrintf("CreateDirectory '%s' failed: %s (current dir: %s)\n", entry.Path(),
                  fileSystem != nullptr ? fileSystem->GetLastErrorText().c_str() : "",
                  fileSystem != nullptr ? fileSystem->GetCurrentDirectory().c_str() : "");
    return false;
}

bool CreateDirectoryRecursive(const core::string& path)
{
    if (path.empty())
        return CreateDirectory(path);
    if (IsDirectoryCreated(path))
        return true;
    core::string parent = DeleteLastPathNameComponent(path);
    if (IsDirectoryCreated(parent))
        return !IsFileOrDirectoryCreated(path) && CreateDirectory(path);
    if (parent.empty())
        return true;
    return CreateDirectoryRecursive(parent) && CreateDirectoryRecursive(path);
}

bool CreateDirectoryAtPath(const core::string& path, bool recursive)
{
    FileSystemEntry entry = AbsoluteEntry(path);
    if (entry.Exists())
        return entry.IsDirectory();
    return recursive ? CreateDirectoryRecursive(path) : entry.CreateDirectory();
}

bool CreateEmptyFile(const core::string& path)
{
    FileSystemEntry entry = AbsoluteEntry(path);
    if (entry.Exists())
        return !entry.IsDirectory();
    return entry.CreateFile();
}

bool DeleteFileOrDirectory(const core::string& path, bool recursive)
{
    FileSystemEntry entry = AbsoluteEntry(path);
    return entry.Exists() && entry.Handler()->Delete(entry, recursive);
}

bool DeleteRecursive(const core::string& path)
{
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr && fileSystem->DeletePath(path.c_str(), true);
}

uint64_t GetFileLength(const core::string& path)
{
    return AbsoluteEntry(path).Size();
}

bool SetFileFlags(const core::string& path, uint32_t mask, uint32_t flags)
{
    return AbsoluteEntry(path).SetFlags(mask, flags);
}

bool IsFileInUse(const core::string& path)
{
    return FileSystemEntry(path.c_str()).IsLocked();
}

bool ReadTextFile(core::string& out, const core::string& path)
{
    FileSystemEntry entry = AbsoluteEntry(path);
    const uint64_t size = entry.Size();
    FileAccessor file;
    const bool opened = file.OpenEntry(entry, kFilePermissionRead);
    uint64_t total = 0;
    if (opened)
    {
        out.resize(static_cast<size_t>(size));
        while (total < size)
        {
            uint64_t read = 0;
            if (!file.Read(size - total, out.data() + total, &read))
                break;
            total += read;
        }
        file.Close();
    }
    if (!opened || total < size)
    {
        out.clear();
        return false;
    }
    return true;
}

bool ReadFromFile(const core::string& path, void* buffer, uint64_t position, uint64_t size)
{
    FileAccessor file;
    if (!file.Open(path.c_str(), kFilePermissionRead))
        return false;
    uint64_t total = 0;
    while (total < size)
    {
        uint64_t read = 0;
        if (!file.ReadAt(position + total, size - total, static_cast<char*>(buffer) + total, &read))
            return false;
        total += read;
    }
    return file.Close();
}

bool GetFolderContentsAtPath(const core::string& path, uint32_t filterFlags, PathSet& out, FolderContentsMode mode,
                             const core::string& basePath)
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return true;
    FileSystemEntryList list;
    fileSystem->Enumerate(fileSystem->ToAbsolutePath(path.c_str()).c_str(), list, false, filterFlags);

    core::string base = mode == kFolderContentsRelativeToCurrentDirectory ? fileSystem->GetCurrentDirectory() : basePath;
    for (size_t i = 0; i < list.Count(); ++i)
    {
        const char* listed = list[i].path;
        if (mode == kFolderContentsFullPath)
            out.insert(core::string(listed));
        else
            out.insert(core::string(SkipPathPrefix(listed, base.c_str(), base.size(), true)));
    }
    return true;
}

bool GetFolderContents(const core::string& path, PathSet& out, FolderContentsMode mode, const core::string& basePath)
{
    return GetFolderContentsAtPath(path, 0, out, mode, basePath);
}

core::string GetCurrentDirectory()
{
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr ? fileSystem->GetCurrentDirectory() : core::string();
}

void SetCurrentDirectory(const core::string& path)
{
    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->SetCurrentDirectory(path.c_str());
}

core::string GetApplicationFolder()
{
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr ? fileSystem->GetLocal().GetApplicationPath() : core::string();
}
