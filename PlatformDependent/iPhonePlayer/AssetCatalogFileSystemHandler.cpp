/*
 * Serves files from one folder under a virtual root path, for reading only. Paths that start with
 * the root are mapped onto the folder by FilePathOf, which Open, Exists and Size share. Open loads
 * the whole file into an OpenAsset kept in the entry's data; reads and seeks then work on that
 * memory until Close frees it. Writing and changing operations fail, and queries without an answer
 * here set a not-supported error. MountAssetCatalogFileSystem creates the handler and mounts it
 * once.
 */
#include "PlatformDependent/iPhonePlayer/AssetCatalogFileSystemHandler.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "Platform/Host/PlatformFolders.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
// The whole file, read at open: later changes of the file are not seen.
struct OpenAsset
{
    // Owned by this struct's user: freed in Close, or in Open when the read fails. Null for an
    // empty file.
    uint8_t* data = nullptr;
    uint64_t length = 0;
    uint64_t position = 0;
};

// Null when the entry is not open, which is how the other methods tell the two states apart.
OpenAsset* OpenAssetOf(FileSystemEntry& entry)
{
    return static_cast<OpenAsset*>(entry.Data());
}

// Looks at whole components between slashes: "a/../b" is caught at its second component, while
// "a..b" and "..." pass.
bool HasParentComponent(const core::string& name)
{
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == core::string::npos)
            end = name.size();
        if (end - start == 2 && name[start] == '.' && name[start + 1] == '.')
            return true;
        start = end + 1;
    }
    return false;
}

// The size of a regular file; false for anything else.
bool RegularFileSize(const core::string& path, uint64_t& size)
{
    struct stat status;
    // stat follows symbolic links, so a link to a regular file counts as one. The empty path is
    // what FilePathOf returns for a refused name.
    if (path.empty() || stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    size = uint64_t(status.st_size);
    return true;
}

// Lets a query fail with a reason in one statement; the methods that return plain false leave the
// entry's error as it was.
bool Unsupported(FileSystemEntry& entry)
{
    entry.SetError(kFileSystemErrorNotSupported);
    return false;
}
}

AssetCatalogFileSystemHandler::AssetCatalogFileSystemHandler(const char* root, const char* folder)
    : m_Root(root != nullptr ? root : kDefaultRoot), m_Folder(folder != nullptr ? folder : "")
{
}

core::string AssetCatalogFileSystemHandler::AssetName(const char* path) const
{
    if (!HasRootPrefix(path))
        return core::string();
    const char* name = path + m_Root.size();
    // Any number of slashes after the root is dropped, so the name is relative before it is joined
    // to the folder.
    while (*name == '/')
        ++name;
    return core::string(name);
}

core::string AssetCatalogFileSystemHandler::FilePathOf(const char* path) const
{
    const core::string name = AssetName(path);
    // An empty result stands for "no such asset": the path is outside the root, is the root
    // itself, or has a ".." component that would climb out of the folder.
    if (name.empty() || HasParentComponent(name))
        return core::string();
    return AppendPathName(m_Folder, name);
}

bool AssetCatalogFileSystemHandler::Open(FileSystemEntry& entry, FilePermission permission, FileOpenBehavior)
{
    // An entry that already has data is refused, since a second open would overwrite the pointer
    // and leak the first copy.
    if (permission != kFilePermissionRead || entry.Data() != nullptr)
        return false;
    const core::string file = FilePathOf(entry.Path());
    uint64_t length = 0;
    if (!RegularFileSize(file, length))
        return false;
    FILE* stream = std::fopen(file.c_str(), "rb");
    if (stream == nullptr)
        return false;
    OpenAsset* asset = FENRA_NEW(OpenAsset, kMemFile)();
    asset->length = length;
    asset->data = length != 0 ? static_cast<uint8_t*>(FENRA_MALLOC(kMemFile, size_t(length))) : nullptr;
    // The size was taken before the file was opened, so a file that has shrunk since then gives a
    // short read and the open fails instead of exposing unfilled memory.
    const bool read = length == 0 || std::fread(asset->data, 1, size_t(length), stream) == length;
    std::fclose(stream);
    if (!read)
    {
        FENRA_FREE(kMemFile, asset->data);
        FENRA_DELETE(asset, kMemFile);
        return false;
    }
    // Reached only after a full read, so a failed open leaves the entry's handlers and data
    // untouched.
    entry.SetHandlers(this, this);
    entry.SetData(asset);
    return true;
}

bool AssetCatalogFileSystemHandler::ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    OpenAsset* asset = OpenAssetOf(entry);
    if (asset == nullptr)
        return false;
    uint64_t count = 0;
    // Comparing with what is left avoids overflow in position + size. With a length of 100, a read
    // of 20 at 90 gives 10 bytes; at 100 it gives none and still succeeds, so callers see the end
    // by the byte count.
    if (position <= asset->length)
        count = size < asset->length - position ? size : asset->length - position;
    if (count != 0)
        std::memcpy(buffer, asset->data + position, size_t(count));
    if (bytesRead != nullptr)
        *bytesRead = count;
    // A positioned read moves the current position too; Read relies on this to advance.
    asset->position = position + count;
    return true;
}

bool AssetCatalogFileSystemHandler::Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    OpenAsset* asset = OpenAssetOf(entry);
    return asset != nullptr && ReadAt(entry, asset->position, size, buffer, bytesRead);
}

bool AssetCatalogFileSystemHandler::WriteAt(FileSystemEntry&, uint64_t, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool AssetCatalogFileSystemHandler::Write(FileSystemEntry&, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool AssetCatalogFileSystemHandler::Close(FileSystemEntry& entry)
{
    OpenAsset* asset = OpenAssetOf(entry);
    if (asset == nullptr)
        return false;
    FENRA_FREE(kMemFile, asset->data);
    FENRA_DELETE(asset, kMemFile);
    // Clearing the pointer makes a second Close return false instead of freeing twice.
    entry.SetData(nullptr);
    entry.SetError(kFileSystemErrorNone);
    return true;
}

bool AssetCatalogFileSystemHandler::Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin)
{
    OpenAsset* asset = OpenAssetOf(entry);
    if (asset == nullptr)
        return false;
    // Negative offsets work through unsigned wrap-around: from position 10, an offset of -4 gives
    // 6. From position 2, -5 wraps to a huge value, which the length check below rejects.
    uint64_t target = 0;
    switch (origin)
    {
        case kFileOriginBegin: target = uint64_t(offset); break;
        case kFileOriginCurrent: target = asset->position + uint64_t(offset); break;
        case kFileOriginEnd: target = asset->length + uint64_t(offset); break;
        default:
            // An unknown origin rewinds to the start and ignores the offset.
            asset->position = 0;
            return true;
    }
    // The end itself is a valid target; a refused seek keeps the old position.
    if (target > asset->length)
        return false;
    asset->position = target;
    return true;
}

int64_t AssetCatalogFileSystemHandler::Position(FileSystemEntry& entry)
{
    OpenAsset* asset = OpenAssetOf(entry);
    return asset != nullptr ? int64_t(asset->position) : 0;
}

bool AssetCatalogFileSystemHandler::SetLength(FileSystemEntry&, uint64_t)
{
    return false;
}

uint64_t AssetCatalogFileSystemHandler::Size(FileSystemEntry& entry)
{
    // An open entry reports the length of its copy; otherwise the file on disk is asked. Zero
    // means either empty or missing, and Exists tells which.
    if (OpenAsset* asset = OpenAssetOf(entry))
        return asset->length;
    uint64_t length = 0;
    return RegularFileSize(FilePathOf(entry.Path()), length) ? length : 0;
}

bool AssetCatalogFileSystemHandler::Accepts(const char* path)
{
    return HasRootPrefix(path);
}

core::string AssetCatalogFileSystemHandler::ToAbsolute(const char* path)
{
    // Puts the root in front without checking whether it is already there, so the path should be
    // relative to the root.
    return AppendPathName(m_Root, core::string(path != nullptr ? path : ""));
}

bool AssetCatalogFileSystemHandler::IsAbsolute(const char* path)
{
    return HasRootPrefix(path);
}

bool AssetCatalogFileSystemHandler::HasRootPrefix(const char* path) const
{
    // A case-sensitive comparison of the first characters; null never matches.
    return path != nullptr && std::strncmp(path, m_Root.c_str(), m_Root.size()) == 0;
}

void AssetCatalogFileSystemHandler::AttachEntry(FileSystemEntry& entry)
{
    // Gives the entry its handlers without opening it, so Exists and Size can be asked first.
    // There is nothing to undo in DetachEntry.
    entry.SetHandlers(this, this);
}

void AssetCatalogFileSystemHandler::DetachEntry(FileSystemEntry&)
{
}

const char* AssetCatalogFileSystemHandler::GetName()
{
    return "AssetCatalog";
}

bool AssetCatalogFileSystemHandler::GetParentDirectory(const char*, core::string&)
{
    return false;
}

const char* AssetCatalogFileSystemHandler::GetLastPathComponent(const char* path)
{
    return FindLastPathComponent(path);
}

bool AssetCatalogFileSystemHandler::Exists(FileSystemEntry& entry)
{
    uint64_t length = 0;
    return RegularFileSize(FilePathOf(entry.Path()), length);
}

bool AssetCatalogFileSystemHandler::IsDirectory(FileSystemEntry&)
{
    return false;
}

bool AssetCatalogFileSystemHandler::IsSymbolicLink(FileSystemEntry& entry)
{
    return Unsupported(entry);
}

bool AssetCatalogFileSystemHandler::HasFlag4(FileSystemEntry& entry)
{
    return Unsupported(entry);
}

bool AssetCatalogFileSystemHandler::IsReadOnly(FileSystemEntry& entry)
{
    return Unsupported(entry);
}

DateTimeTicks AssetCatalogFileSystemHandler::GetModificationTime(FileSystemEntry& entry)
{
    // The error on the entry is what tells this default time from a real one.
    Unsupported(entry);
    return DateTimeTicks();
}

bool AssetCatalogFileSystemHandler::IsLocked(FileSystemEntry& entry)
{
    return Unsupported(entry);
}

bool AssetCatalogFileSystemHandler::ExistsWithOption(FileSystemEntry& entry, uint32_t)
{
    return Unsupported(entry);
}

bool AssetCatalogFileSystemHandler::ReservedOperation(FileSystemEntry& entry)
{
    return Unsupported(entry);
}

bool AssetCatalogFileSystemHandler::SetFlags(FileSystemEntry& entry, uint32_t, uint32_t)
{
    return Unsupported(entry);
}

bool AssetCatalogFileSystemHandler::CreateFile(FileSystemEntry&)
{
    return false;
}

bool AssetCatalogFileSystemHandler::CreateDirectory(FileSystemEntry&)
{
    return false;
}

bool AssetCatalogFileSystemHandler::Delete(FileSystemEntry&, bool)
{
    return false;
}

bool AssetCatalogFileSystemHandler::DeleteRecursive(FileSystemEntry& entry)
{
    Delete(entry, true);
    return true;
}

bool AssetCatalogFileSystemHandler::GetRealPath(FileSystemEntry& entry, FileSystemEntry&)
{
    return Unsupported(entry);
}

bool AssetCatalogFileSystemHandler::Lock(FileSystemEntry&, FileLockOperation)
{
    // Succeeds without locking anything; the contents are a private copy that is never written.
    return true;
}

bool AssetCatalogFileSystemHandler::SetReadOnly(FileSystemEntry& entry, bool)
{
    return Unsupported(entry);
}

bool AssetCatalogFileSystemHandler::CopyFile(const char*, const char*)
{
    return false;
}

bool AssetCatalogFileSystemHandler::Move(FileSystemEntry& from, FileSystemEntry&)
{
    return Unsupported(from);
}

bool AssetCatalogFileSystemHandler::Enumerate(FileSystemEntry&, FileSystemEntryList&, bool, void*, uint32_t)
{
    return false;
}

bool AssetCatalogFileSystemHandler::Touch(FileSystemEntry& entry)
{
    return Unsupported(entry);
}

void MountAssetCatalogFileSystem()
{
    static AssetCatalogFileSystemHandler* handler = nullptr;
    FileSystem* fileSystem = GetFileSystem();
    // If there is no file system yet, handler stays null, so a later call can still mount. After a
    // success, further calls do nothing.
    if (handler != nullptr || fileSystem == nullptr)
        return;
    const core::string folder = AppendPathName(PlatformHost::GetBundlePath(), AssetCatalogFileSystemHandler::kBundleFolderName);
    handler = FENRA_NEW(AssetCatalogFileSystemHandler, kMemFile)(AssetCatalogFileSystemHandler::kDefaultRoot, folder.c_str());
    fileSystem->Mount(handler);
}
