#include "Runtime/Files/MemoryFileSystem.h"

#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/MemoryFileData.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringComparison.h"

namespace
{
MemoryFile* OpenFile(FileSystemEntry& entry)
{
    return static_cast<MemoryFile*>(entry.Data());
}

// Whether the key names the folder itself or a node below it.
bool IsPathBelow(const core::string& key, const core::string& folder)
{
    if (folder.empty())
        return true;
    if (key.size() < folder.size() || StrNICmp(key.c_str(), folder.c_str(), folder.size()) != 0)
        return false;
    return key.size() == folder.size() || key[folder.size()] == '/';
}

// The part of a key below the folder (without the "/" after the folder).
const char* PartBelow(const core::string& key, const core::string& folder)
{
    return key.c_str() + (folder.empty() ? 0 : folder.size() + 1);
}
}

MemoryFileSystem::MemoryFileSystem(const char* prefix) : m_Prefix(prefix, kMemFile)
{
    if (!m_Prefix.empty() && m_Prefix.back() == '/')
        m_Prefix.resize(m_Prefix.size() - 1);
    CreateNode(core::string(kMemFile), core::string(kMemFile), nullptr);
}

MemoryFileSystem::~MemoryFileSystem()
{
    for (auto& [key, node] : m_Nodes)
        DestroyNode(node);
}

core::string MemoryFileSystem::MakeDisplayPath(const char* path) const
{
    core::string display(SkipPathPrefix(path, m_Prefix.c_str(), m_Prefix.size(), false), kMemFile);
    if (!display.empty() && display.back() == '/')
        display.resize(display.size() - 1);
    return display;
}

core::string MemoryFileSystem::MakeKey(const char* path) const
{
    core::string key = MakeDisplayPath(path);
    for (char& c : key)
        c = ToLowerASCII(c);
    return key;
}

MemoryFileNode* MemoryFileSystem::Find(const core::string& key)
{
    auto found = m_Nodes.find(key);
    return found != m_Nodes.end() ? found->second : nullptr;
}

MemoryFileNode* MemoryFileSystem::CreateNode(const core::string& key, const core::string& displayPath, MemoryFileData* data)
{
    MemoryFileNode* node = FENRA_NEW(MemoryFileNode, kMemFile)();
    node->data = data;
    node->modificationTime = 0;
    node->state = kMemoryFileClosed;
    node->flags = 0;
    node->sharedData = false;
    node->displayPath = core::string(kMemFile);
    if (displayPath != key)
        node->displayPath = displayPath;
    m_Nodes.emplace(key, node);
    return node;
}

void MemoryFileSystem::DestroyNode(MemoryFileNode* node)
{
    if (node->data != nullptr)
        node->data->Release();
    FENRA_DELETE(node, kMemFile);
}

MemoryFileNode* MemoryFileSystem::Create(const char* path, bool isDirectory)
{
    Mutex::AutoLock lock(m_Mutex);
    core::string key = MakeKey(path);
    if (MemoryFileNode* existing = Find(key))
        return existing;
    MemoryFileData* data = isDirectory ? nullptr : FENRA_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile);
    return CreateNode(key, MakeDisplayPath(path), data);
}

bool MemoryFileSystem::Open(FileSystemEntry& entry, FilePermission permission, FileOpenBehavior)
{
    if (permission > kFilePermissionAppend)
        return false;
    if (entry.Data() != nullptr)
        Close(entry);

    MemoryFile* file = nullptr;
    {
        Mutex::AutoLock lock(m_Mutex);
        if (permission == kFilePermissionRead)
        {
            MemoryFileNode* node = FindForPath(entry.Path());
            if (node == nullptr || (node->data != nullptr && node->state == kMemoryFileOpenForWrite))
                return false;
            node->state = kMemoryFileOpenForRead;
            file = FENRA_NEW(MemoryFile, kMemFile)(kMemFile, node->data, kFilePermissionRead);
        }
        else
        {
            MemoryFileNode* node = Create(entry.Path(), false);
            if (node->data == nullptr || node->state == kMemoryFileOpenForWrite)
                return false;
            if (node->sharedData)
            {
                // Contents held by another node, or by open readers, stay as they are.
                if (node->data->GetRefCount() > 1)
                {
                    MemoryFileData* own = node->data->Clone();
                    node->data->Release();
                    node->data = own;
                }
                node->sharedData = false;
            }
            node->state = kMemoryFileOpenForWrite;
            file = FENRA_NEW(MemoryFile, kMemFile)(kMemFile, node->data, permission);
            if (permission == kFilePermissionWrite)
                file->SetLength(0);
            else if (permission == kFilePermissionAppend && !file->Seek(0, kFileOriginEnd))
                file->Close();
        }
    }

    if (!file->IsValid())
    {
        FENRA_DELETE(file, kMemFile);
        entry.SetError(kFileSystemErrorFailed);
        return false;
    }
    entry.SetHandlers(this, this);
    entry.SetData(file);
    return true;
}

bool MemoryFileSystem::Close(FileSystemEntry& entry)
{
    if (MemoryFile* file = OpenFile(entry))
    {
        FENRA_DELETE(file, kMemFile);
        entry.SetError(kFileSystemErrorNone);
        entry.SetData(nullptr);
    }
    Mutex::AutoLock lock(m_Mutex);
    MemoryFileNode* node = FindForPath(entry.Path());
    if (node != nullptr && (node->data == nullptr || node->data->GetRefCount() == 1))
        node->state = kMemoryFileClosed;
    return true;
}

bool MemoryFileSystem::ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    MemoryFile* file = OpenFile(entry);
    return file != nullptr && file->ReadAt(position, size, buffer, bytesRead);
}

bool MemoryFileSystem::Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    MemoryFile* file = OpenFile(entry);
    return file != nullptr && file->Read(size, buffer, bytesRead);
}

bool MemoryFileSystem::WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    MemoryFile* file = OpenFile(entry);
    return file != nullptr && file->WriteAt(position, size, data, bytesWritten);
}

bool MemoryFileSystem::Write(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    MemoryFile* file = OpenFile(entry);
    return file != nullptr && file->Write(size, data, bytesWritten);
}

bool MemoryFileSystem::Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin)
{
    MemoryFile* file = OpenFile(entry);
    return file != nullptr && file->Seek(offset, origin);
}

int64_t MemoryFileSystem::Position(FileSystemEntry& entry)
{
    MemoryFile* file = OpenFile(entry);
    return file != nullptr ? file->Position() : 0;
}

bool MemoryFileSystem::SetLength(FileSystemEntry& entry, uint64_t length)
{
    MemoryFile* file = OpenFile(entry);
    return file != nullptr && file->SetLength(length);
}

uint64_t MemoryFileSystem::Size(FileSystemEntry& entry)
{
    if (MemoryFile* file = OpenFile(entry))
        return file->Size();
    Mutex::AutoLock lock(m_Mutex);
    MemoryFileNode* node = FindForPath(entry.Path());
    return node != nullptr && node->data != nullptr ? node->data->GetSize() : 0;
}

bool MemoryFileSystem::Accepts(const char* path)
{
    return std::strstr(path, m_Prefix.c_str()) != nullptr;
}

core::string MemoryFileSystem::ToAbsolute(const char* path)
{
    if (IsAbsolute(path))
        return core::string(path);
    return AppendPathName(m_Prefix, core::string(path));
}

bool MemoryFileSystem::IsAbsolute(const char* path)
{
    return BeginsWith(path, m_Prefix.c_str());
}

void MemoryFileSystem::AttachEntry(FileSystemEntry& entry)
{
    entry.SetHandlers(this, this);
}

void MemoryFileSystem::DetachEntry(FileSystemEntry&)
{
}

const char* MemoryFileSystem::GetName()
{
    return "Memory";
}

bool MemoryFileSystem::GetParentDirectory(const char* path, core::string& parent)
{
    parent = DeleteLastPathNameComponent(core::string(path));
    Mutex::AutoLock lock(m_Mutex);
    return FindForPath(parent.c_str()) != nullptr;
}

const char* MemoryFileSystem::GetLastPathComponent(const char* path)
{
    return FindLastPathComponent(path);
}

bool MemoryFileSystem::Exists(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    return FindForPath(entry.Path()) != nullptr;
}

bool MemoryFileSystem::IsDirectory(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    MemoryFileNode* node = FindForPath(entry.Path());
    return node != nullptr && node->data == nullptr;
}

bool MemoryFileSystem::IsSymbolicLink(FileSystemEntry&)
{
    return false;
}

bool MemoryFileSystem::HasFlag4(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    MemoryFileNode* node = FindForPath(entry.Path());
    return node != nullptr && (node->flags & kFileFlag4) != 0;
}

DateTimeTicks MemoryFileSystem::GetModificationTime(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    MemoryFileNode* node = FindForPath(entry.Path());
    return node != nullptr ? node->modificationTime : 0;
}

bool MemoryFileSystem::ExistsWithOption(FileSystemEntry&, uint32_t)
{
    return false;
}

MemoryFileState MemoryFileSystem::GetOpenState(const char* path)
{
    Mutex::AutoLock lock(m_Mutex);
    MemoryFileNode* node = FindForPath(path);
    return node != nullptr ? node->state : kMemoryFileClosed;
}

bool MemoryFileSystem::IsLocked(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    MemoryFileNode* node = FindForPath(entry.Path());
    return node != nullptr && node->data != nullptr && node->state == kMemoryFileOpenForWrite;
}

bool MemoryFileSystem::SetFlags(FileSystemEntry& entry, uint32_t mask, uint32_t value)
{
    Mutex::AutoLock lock(m_Mutex);
    MemoryFileNode* node = FindForPath(entry.Path());
    if (node == nullptr)
        return false;
    node->flags = value | (node->flags & ~mask);
    return true;
}

bool MemoryFileSystem::CreateFile(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    if (FindForPath(entry.Path()) != nullptr)
        return false;
    Create(entry.Path(), false);
    return true;
}

bool MemoryFileSystem::CreateDirectory(FileSystemEntry& entry)
{
    core::string path = StripLeadingSlash(core::string(entry.Path()));
    Mutex::AutoLock lock(m_Mutex);
    if (FindForPath(path.c_str()) != nullptr)
        return false;
    Create(path.c_str(), true);
    return true;
}

bool MemoryFileSystem::Delete(FileSystemEntry& entry, bool recursive)
{
    core::string key = MakeKey(entry.Path());
    if (key.empty())
        return false;
    Mutex::AutoLock lock(m_Mutex);
    auto found = m_Nodes.find(key);
    if (found == m_Nodes.end())
        return false;

    dynamic_array<NodeMap::iterator> below(kMemTempAlloc);
    if (found->second->data == nullptr)
    {
        // Keys that begin with the folder's key follow it; only those that
        // continue with "/" lie below it (dir.txt is a sibling of dir).
        for (auto next = std::next(found); next != m_Nodes.end() && BeginsWith(next->first.c_str(), key.c_str()); ++next)
        {
            if (next->first[key.size()] != '/')
                continue;
            if (!recursive)
                return false;
            below.push_back(next);
        }
    }
    for (NodeMap::iterator item : below)
    {
        DestroyNode(item->second);
        m_Nodes.erase(item);
    }
    DestroyNode(found->second);
    m_Nodes.erase(found);
    return true;
}

bool MemoryFileSystem::DeleteRecursive(FileSystemEntry&)
{
    return false;
}

bool MemoryFileSystem::GetRealPath(FileSystemEntry&, FileSystemEntry&)
{
    return false;
}

bool MemoryFileSystem::Lock(FileSystemEntry&, FileLockOperation)
{
    Mutex::AutoLock lock(m_Mutex);
    return false;
}

bool MemoryFileSystem::CopyFile(const char* from, const char* to)
{
    Mutex::AutoLock lock(m_Mutex);
    MemoryFileNode* source = FindForPath(from);
    if (source == nullptr || source->data == nullptr || source->state == kMemoryFileOpenForWrite)
        return false;
    core::string destinationKey = MakeKey(to);
    MemoryFileNode* destination = Find(destinationKey);
    if (destination == source)
        return true;
    // A folder keeps its contents, and a writer's file is not replaced under it.
    if (destination != nullptr && (destination->data == nullptr || destination->state == kMemoryFileOpenForWrite))
        return false;
    if (destination == nullptr)
        destination = CreateNode(destinationKey, MakeDisplayPath(to), nullptr);
    else
        destination->data->Release();

    source->data->AddRef();
    destination->data = source->data;
    // Both sides clone before their first write, so neither changes the other.
    destination->sharedData = true;
    source->sharedData = true;
    return true;
}

bool MemoryFileSystem::Move(FileSystemEntry& from, FileSystemEntry& to)
{
    const core::string fromKey = MakeKey(from.Path());
    if (fromKey.empty())
        return false;
    const core::string toKey = MakeKey(to.Path());
    const core::string toDisplay = MakeDisplayPath(to.Path());

    Mutex::AutoLock lock(m_Mutex);
    MemoryFileNode* target = Find(toKey);
    if (target != nullptr && target->data == nullptr)
        return false;
    auto found = m_Nodes.find(fromKey);
    if (found == m_Nodes.end() || target == found->second)
        return false;
    if (target != nullptr && target->state == kMemoryFileOpenForWrite)
        return false;
    // A folder cannot move below itself.
    if (found->second->data == nullptr && toKey.size() > fromKey.size() && IsPathBelow(toKey, fromKey))
        return false;

    dynamic_array<NodeMap::iterator> items(kMemTempAlloc);
    items.push_back(found);
    if (found->second->data == nullptr)
    {
        for (auto next = std::next(found); next != m_Nodes.end() && BeginsWith(next->first.c_str(), fromKey.c_str()); ++next)
        {
            if (next->first[fromKey.size()] == '/')
                items.push_back(next);
        }
    }
    for (NodeMap::iterator item : items)
    {
        if (item->second->data != nullptr && item->second->state == kMemoryFileOpenForWrite)
            return false;
    }

    // Every moved node leaves the map before any arrives, so that no arrival
    // replaces a node that is still to move.
    struct Moved
    {
        core::string key;
        core::string displayPath;
        MemoryFileNode* node;
    };
    dynamic_array<Moved> moved(kMemTempAlloc);
    moved.reserve(items.size());
    for (NodeMap::iterator item : items)
    {
        const core::string& key = item->first;
        const core::string& display = item->second->displayPath.empty() ? key : item->second->displayPath;
        const char* rest = key.c_str() + fromKey.size();
        moved.push_back(Moved{toKey + rest, toDisplay + (display.c_str() + fromKey.size()), item->second});
        m_Nodes.erase(item);
    }
    for (Moved& item : moved)
    {
        MemoryFileNode* destination = Find(item.key);
        if (destination != nullptr)
        {
            if (destination->data != nullptr)
                destination->data->Release();
        }
        else
        {
            destination = CreateNode(item.key, item.displayPath, nullptr);
        }
        destination->data = item.node->data;
        destination->modificationTime = item.node->modificationTime;
        destination->flags = item.node->flags;
        destination->sharedData = item.node->sharedData;
        FENRA_DELETE(item.node, kMemFile);
    }
    return true;
}

bool MemoryFileSystem::Enumerate(FileSystemEntry& entry, FileSystemEntryList& list, bool recursive, void*, uint32_t filterFlags)
{
    const bool absolute = IsAbsolute(entry.Path());
    const core::string key = MakeKey(entry.Path());

    Mutex::AutoLock lock(m_Mutex);
    auto start = m_Nodes.find(key);
    if (start == m_Nodes.end())
        return false;

    bool complete = true;
    auto candidate = std::next(start);
    while (candidate != m_Nodes.end() && !IsPathBelow(candidate->first, key))
        ++candidate;
    for (; candidate != m_Nodes.end() && IsPathBelow(candidate->first, key); ++candidate)
    {
        const MemoryFileNode& node = *candidate->second;
        if (!recursive && std::strchr(PartBelow(candidate->first, key), '/') != nullptr)
            continue;

        core::string listed(kMemTempAlloc);
        if (absolute)
        {
            listed = m_Prefix;
            listed += "/";
        }
        listed += node.displayPath.empty() ? candidate->first : node.displayPath;

        const bool isDirectory = node.data == nullptr;
        if (filterFlags != 0 && EnumerateFilter(GetLastPathComponent(listed.c_str()), isDirectory, false, filterFlags))
            continue;

        // An item whose path does not fit is left out and makes the listing incomplete.
        char checkedPath[kFileSystemPathCapacity];
        if (!CopyFileSystemPath(checkedPath, listed.c_str()))
        {
            complete = false;
            continue;
        }
        FileEntryInfo& info = list.AddEntry();
        std::memcpy(info.path, checkedPath, std::strlen(checkedPath) + 1);
        info.modificationTime = node.modificationTime;
        info.isDirectory = isDirectory;
        info.isSymbolicLink = 0;
        info.isHidden = 0;
    }
    return complete;
}

bool MemoryFileSystem::Touch(FileSystemEntry&)
{
    Mutex::AutoLock lock(m_Mutex);
    return false;
}
