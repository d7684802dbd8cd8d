#include "Runtime/Files/Archive/ArchiveFileSystem.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
bool StartsWith(const char* path, const core::string& prefix)
{
    return std::strncmp(path, prefix.c_str(), prefix.size()) == 0;
}
}

ArchiveReadFile::ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveStorageNode* node)
    : m_Reader(reader), m_Node(node), m_Position(0)
{
    m_Reader->Retain();
}

ArchiveReadFile::~ArchiveReadFile()
{
    Close();
}

bool ArchiveReadFile::Close()
{
    if (m_Reader != nullptr)
    {
        m_Reader->CloseIfIdle();
        m_Reader->Release();
        m_Reader = nullptr;
    }
    return true;
}

bool ArchiveReadFile::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    *bytesRead = 0;
    if (m_Reader == nullptr || position > m_Node->size)
        return false;
    uint64_t length = std::min(size, m_Node->size - position);
    bool result = length == 0 || m_Reader->ReadAt(m_Node->offset + position, length, buffer, bytesRead);
    m_Position = result ? position + *bytesRead : position;
    return result;
}

bool ArchiveReadFile::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return ReadAt(m_Position, size, buffer, bytesRead);
}

bool ArchiveReadFile::WriteAt(uint64_t, uint64_t, const void*, uint64_t* bytesWritten)
{
    *bytesWritten = 0;
    return false;
}

bool ArchiveReadFile::Write(uint64_t, const void*, uint64_t* bytesWritten)
{
    *bytesWritten = 0;
    return false;
}

bool ArchiveReadFile::Seek(int64_t offset, FileOrigin origin)
{
    int64_t base = origin == kFileOriginEnd ? static_cast<int64_t>(m_Node->size)
                   : origin == kFileOriginCurrent ? static_cast<int64_t>(m_Position)
                                                  : 0;
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0 ||
        static_cast<uint64_t>(base + offset) > m_Node->size)
        return false;
    m_Position = static_cast<uint64_t>(base + offset);
    return true;
}

uint64_t ArchiveReadFile::Size()
{
    return m_Node->size;
}

ArchiveFileSystem::ArchiveFileSystem(MemLabelId label, const char* mountPoint)
    : m_MountPoint(mountPoint, label), m_Archives(label)
{
    if (!m_MountPoint.empty() && m_MountPoint[m_MountPoint.size() - 1] == '/')
        m_MountPoint.erase(m_MountPoint.size() - 1);
}

ArchiveFileSystem::~ArchiveFileSystem()
{
    m_Files.clear();
    for (ArchiveStorageReader* reader : m_Archives)
        reader->Release();
}

bool ArchiveFileSystem::Mount(const char* archivePath, const char* prefix)
{
    ArchiveStorageReader* reader = FENRA_NEW(ArchiveStorageReader, kMemFile)(kMemFile);
    FileSystemEntry archive(archivePath);
    if (reader->Initialize(archive, 0, true) != kArchiveOk)
    {
        reader->Release();
        return false;
    }
    reader->SetPrefix(prefix);
    // A reader's file lock is never taken under this handler's lock: opening
    // the archive file asks this handler's Accepts, which takes them the other way.
    const bool mounted = AddMountedReader(reader);
    reader->CloseIfIdle();
    if (!mounted)
        reader->Release();
    return mounted;
}

bool ArchiveFileSystem::AddMountedReader(ArchiveStorageReader* reader)
{
    Mutex::AutoLock lock(m_Lock);
    for (ArchiveStorageReader* mounted : m_Archives)
        if (std::strcmp(mounted->GetArchivePath(), reader->GetArchivePath()) == 0)
            return false;
    reader->SetBasePath(DeleteLastPathNameComponent(reader->GetArchivePath()));
    m_Archives.push_back(reader);
    for (const ArchiveStorageNode& node : reader->GetDirectory())
    {
        core::string path(reader->GetPrefix(), kMemFile);
        path += node.path;
        m_Files.insert_or_assign(std::move(path), FileRecord{reader, &node});
    }
    return true;
}

core::string ArchiveFileSystem::GetArchivePath(const char* path)
{
    const char* rest = path;
    if (StartsWith(path, m_MountPoint))
        rest = path + m_MountPoint.size();
    else
    {
        Mutex::AutoLock lock(m_Lock);
        for (ArchiveStorageReader* reader : m_Archives)
            if (StartsWith(path, reader->GetBasePath()))
            {
                rest = path + reader->GetBasePath().size();
                break;
            }
    }
    if (*rest == '/')
        ++rest;
    return core::string(rest, kMemFile);
}

core::string ArchiveFileSystem::GetArchiveFileOf(const char* path)
{
    Mutex::AutoLock lock(m_Lock);
    const FileRecord* found = FindFile(path);
    return core::string(found != nullptr ? found->reader->GetArchivePath() : "", kMemFile);
}

const ArchiveFileSystem::FileRecord* ArchiveFileSystem::FindFile(const char* path)
{
    FileTable::const_iterator found = m_Files.find(GetArchivePath(path));
    return found != m_Files.end() ? &found->second : nullptr;
}

bool ArchiveFileSystem::IsBelowMountedFolder(const char* path)
{
    if (StartsWith(path, m_MountPoint))
        return true;
    Mutex::AutoLock lock(m_Lock);
    for (ArchiveStorageReader* reader : m_Archives)
        if (StartsWith(path, reader->GetBasePath()))
            return true;
    return false;
}

bool ArchiveFileSystem::Open(FileSystemEntry& entry, FilePermission permission, FileOpenBehavior)
{
    if (permission != kFilePermissionRead)
        return false;
    FileRecord record;
    {
        Mutex::AutoLock lock(m_Lock);
        const FileRecord* found = FindFile(entry.Path());
        if (found == nullptr)
            return false;
        record = *found;
    }
    // Mounted readers and their directories stay until this handler goes.
    if (!record.reader->OpenFile())
        return false;
    ArchiveReadFile* file = FENRA_NEW(ArchiveReadFile, kMemFile)(record.reader, record.node);
    entry.SetHandlers(this, this);
    entry.SetData(file);
    return true;
}

bool ArchiveFileSystem::ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    *bytesRead = 0;
    ArchiveReadFile* file = OpenFileOf(entry);
    return file != nullptr && file->ReadAt(position, size, buffer, bytesRead);
}

bool ArchiveFileSystem::Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    *bytesRead = 0;
    ArchiveReadFile* file = OpenFileOf(entry);
    return file != nullptr && file->Read(size, buffer, bytesRead);
}

bool ArchiveFileSystem::WriteAt(FileSystemEntry&, uint64_t, uint64_t, const void*, uint64_t* bytesWritten)
{
    *bytesWritten = 0;
    return false;
}

bool ArchiveFileSystem::Write(FileSystemEntry&, uint64_t, const void*, uint64_t* bytesWritten)
{
    *bytesWritten = 0;
    return false;
}

bool ArchiveFileSystem::Close(FileSystemEntry& entry)
{
    ArchiveReadFile* file = OpenFileOf(entry);
    if (file == nullptr)
        return false;
    FENRA_DELETE(file, kMemFile);
    entry.SetData(nullptr);
    entry.SetError(kFileSystemErrorNone);
    return true;
}

bool ArchiveFileSystem::Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin)
{
    ArchiveReadFile* file = OpenFileOf(entry);
    return file != nullptr && file->Seek(offset, origin);
}

int64_t ArchiveFileSystem::Position(FileSystemEntry& entry)
{
    ArchiveReadFile* file = OpenFileOf(entry);
    return file != nullptr ? file->Position() : 0;
}

bool ArchiveFileSystem::SetLength(FileSystemEntry&, uint64_t)
{
    return false;
}

uint64_t ArchiveFileSystem::Size(FileSystemEntry& entry)
{
    if (ArchiveReadFile* file = OpenFileOf(entry))
        return file->Size();
    Mutex::AutoLock lock(m_Lock);
    const FileRecord* record = FindFile(entry.Path());
    return record != nullptr ? record->node->size : 0;
}

bool ArchiveFileSystem::Accepts(const char* path)
{
    return IsBelowMountedFolder(path);
}

core::string ArchiveFileSystem::ToAbsolute(const char* path)
{
    return AppendPathName(m_MountPoint, path);
}

bool ArchiveFileSystem::IsAbsolute(const char* path)
{
    return IsBelowMountedFolder(path);
}

void ArchiveFileSystem::AttachEntry(FileSystemEntry& entry)
{
    entry.SetHandlers(this, this);
}

void ArchiveFileSystem::DetachEntry(FileSystemEntry&)
{
}

const char* ArchiveFileSystem::GetName()
{
    return "Archive";
}

bool ArchiveFileSystem::GetParentDirectory(const char* path, core::string& parent)
{
    const char* slash = std::strrchr(path, '/');
    parent.assign(path, slash != nullptr ? static_cast<size_t>(slash - path) : 0);
    Mutex::AutoLock lock(m_Lock);
    return FindFile(parent.c_str()) != nullptr;
}

const char* ArchiveFileSystem::GetLastPathComponent(const char* path)
{
    return path;
}

bool ArchiveFileSystem::Exists(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Lock);
    return FindFile(entry.Path()) != nullptr;
}

bool ArchiveFileSystem::IsDirectory(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Lock);
    const FileRecord* record = FindFile(entry.Path());
    return record != nullptr && (record->node->flags & kArchiveNodeDirectory) != 0;
}

bool ArchiveFileSystem::IsSymbolicLink(FileSystemEntry&) { return false; }
bool ArchiveFileSystem::HasFlag4(FileSystemEntry&) { return false; }
DateTimeTicks ArchiveFileSystem::GetModificationTime(FileSystemEntry&) { return 0; }
bool ArchiveFileSystem::IsLocked(FileSystemEntry&) { return false; }
bool ArchiveFileSystem::ExistsWithOption(FileSystemEntry&, uint32_t) { return false; }
bool ArchiveFileSystem::SetFlags(FileSystemEntry&, uint32_t, uint32_t) { return false; }
bool ArchiveFileSystem::CreateFile(FileSystemEntry&) { return false; }
bool ArchiveFileSystem::CreateDirectory(FileSystemEntry&) { return false; }
bool ArchiveFileSystem::Delete(FileSystemEntry&, bool) { return false; }
bool ArchiveFileSystem::DeleteRecursive(FileSystemEntry&) { return false; }
bool ArchiveFileSystem::GetRealPath(FileSystemEntry&, FileSystemEntry&) { return false; }
bool ArchiveFileSystem::Lock(FileSystemEntry&, FileLockOperation) { return false; }
bool ArchiveFileSystem::CopyFile(const char*, const char*) { return false; }
bool ArchiveFileSystem::Touch(FileSystemEntry&) { return false; }

bool ArchiveFileSystem::Enumerate(FileSystemEntry& entry, FileSystemEntryList& list, bool recursive, void*, uint32_t filterFlags)
{
    core::string key = GetArchivePath(entry.Path());
    if (!key.empty() && key[key.size() - 1] == '/')
        key.erase(key.size() - 1);
    const bool absolute = IsAbsolute(entry.Path());

    Mutex::AutoLock lock(m_Lock);
    // A folder's items are the paths beginning with its path and "/": one
    // run of the ordered table.
    core::string childPrefix(kMemFile);
    if (!key.empty())
    {
        if (m_Files.find(key) == m_Files.end())
            return false;
        childPrefix = key;
        childPrefix += "/";
    }
    else if (m_Files.empty())
        return false;

    for (FileTable::const_iterator file = m_Files.lower_bound(childPrefix); file != m_Files.end(); ++file)
    {
        const core::string& path = file->first;
        if (!StartsWith(path.c_str(), childPrefix))
            break;
        if (!recursive && path.find('/', childPrefix.size()) != core::string::npos)
            continue;
        const bool isDirectory = (file->second.node->flags & kArchiveNodeDirectory) != 0;
        core::string name = GetLastPathNameComponent(path);
        if (EnumerateFilter(name.c_str(), isDirectory, false, filterFlags))
            continue;
        core::string listed(kMemFile);
        if (absolute)
        {
            listed = file->second.reader->GetBasePath();
            listed += "/";
        }
        listed += path;
        FileEntryInfo& info = list.AddEntry();
        size_t length = std::min<size_t>(listed.size(), kFileSystemMaxPathLength);
        std::memcpy(info.path, listed.c_str(), length);
        info.path[length] = '\0';
        info.modificationTime = 0;
        info.isDirectory = isDirectory ? 1 : 0;
    }
    return true;
}
