#include "Runtime/Serialization/PathNamePersistentManager.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Utilities/StringComparison.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constinit PathNamePersistentManager* s_PersistentManager = nullptr;

constexpr const char* kBuiltinResourcePaths[] = {"library/fenra default resources", "library/fenra editor resources"};

core::string LowerCased(const char* text)
{
    core::string lower(text, kMemSerialization);
    for (char& c : lower)
        c = ToLowerASCII(c);
    return lower;
}
} // namespace

// FileIDMap -------------------------------------------------------------------

int32_t FileIDMap::Find(int32_t key) const
{
    auto found = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), key,
                                  [](const Pair& pair, int32_t wanted) { return pair.key < wanted; });
    return found != m_Pairs.end() && found->key == key ? found->value : -1;
}

void FileIDMap::Insert(int32_t key, int32_t value)
{
    auto found = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), key,
                                  [](const Pair& pair, int32_t wanted) { return pair.key < wanted; });
    if (found != m_Pairs.end() && found->key == key)
    {
        found->value = value;
        return;
    }
    size_t at = static_cast<size_t>(found - m_Pairs.begin());
    m_Pairs.push_back(Pair{key, value});
    std::rotate(m_Pairs.begin() + at, m_Pairs.end() - 1, m_Pairs.end());
}

// InstanceIDRemapper ------------------------------------------------------------

int InstanceIDRemapper::SerializedObjectIdentifierToInstanceID(const SerializedObjectIdentifier& identifier)
{
    if (identifier.fileIndex == -1)
        return 0;
    if (m_ActiveFileIndex != -1 && identifier.fileIndex == m_ActiveFileIndex)
        return static_cast<int>(static_cast<uint32_t>(m_ActiveFirst) + 2u * static_cast<uint32_t>(identifier.localIdentifier));
    auto found = m_ByIdentifier.find(identifier);
    if (found != m_ByIdentifier.end())
        return found->second;
    m_HighestInstanceID += 2;
    m_ByIdentifier.emplace(identifier, m_HighestInstanceID);
    m_ByInstanceID.emplace(m_HighestInstanceID, identifier);
    return m_HighestInstanceID;
}

bool InstanceIDRemapper::InstanceIDToSerializedObjectIdentifier(int instanceID,
                                                                SerializedObjectIdentifier& identifier) const
{
    if (m_ActiveFileIndex != -1 && instanceID >= m_ActiveFirst && instanceID <= m_ActiveLast)
    {
        identifier = SerializedObjectIdentifier{m_ActiveFileIndex, (instanceID - m_ActiveFirst) / 2};
        return true;
    }
    auto found = m_ByInstanceID.find(instanceID);
    if (found == m_ByInstanceID.end())
    {
        identifier = SerializedObjectIdentifier{};
        return false;
    }
    identifier = found->second;
    return true;
}

void InstanceIDRemapper::Remove(int instanceID)
{
    auto found = m_ByInstanceID.find(instanceID);
    if (found == m_ByInstanceID.end())
        return;
    m_ByIdentifier.erase(found->second);
    m_ByInstanceID.erase(found);
}

void InstanceIDRemapper::SetActiveRange(int32_t fileIndex, int64_t highestLocalIdentifier)
{
    m_ActiveFirst = m_HighestInstanceID + 2;
    m_ActiveLast = static_cast<int32_t>(m_ActiveFirst + 2 * highestLocalIdentifier);
    m_HighestInstanceID = m_ActiveLast;
    m_ActiveFileIndex = fileIndex;
}

void InstanceIDRemapper::ClearActiveRange()
{
    m_ActiveFirst = 0;
    m_ActiveLast = 0;
    m_ActiveFileIndex = -1;
}

// Creation ------------------------------------------------------------------------

void CreatePersistentManager()
{
    s_PersistentManager = FENRA_NEW(PathNamePersistentManager, kMemManager)();
    SetPersistentManagerPtr(s_PersistentManager);
    RegisterAllowedTypeConversions();
}

void DestroyPersistentManager()
{
    if (GetPersistentManagerPtr() == s_PersistentManager)
        SetPersistentManagerPtr(nullptr);
    FENRA_DELETE(s_PersistentManager, kMemManager);
    s_PersistentManager = nullptr;
}

PathNamePersistentManager* GetPathNamePersistentManagerPtr()
{
    return s_PersistentManager;
}

PathNamePersistentManager::PathNamePersistentManager()
    : m_Slots(kMemManager),
      m_GlobalToLocal(kMemSerialization),
      m_LocalToGlobal(kMemSerialization),
      m_Remapper(FENRA_NEW(InstanceIDRemapper, kMemSerialization)()),
      m_PathRemaps(kMemSerialization),
      m_ThreadedObjects(kMemSerialization),
      m_Paths(kMemSerialization)
{
}

PathNamePersistentManager::~PathNamePersistentManager()
{
    for (auto& bucket : m_ThreadedObjects)
    {
        DeleteObjectInPlace(bucket.value->object);
        FENRA_DELETE(bucket.value, kMemSerialization);
    }
    m_ThreadedObjects.clear();
    for (size_t index = 0; index < m_Slots.size(); ++index)
    {
        CloseFile(static_cast<int>(index), true);
        FENRA_DELETE(m_GlobalToLocal[index], kMemSerialization);
        FENRA_DELETE(m_LocalToGlobal[index], kMemSerialization);
    }
    FENRA_DELETE(m_Remapper, kMemSerialization);
}

// Paths and files -------------------------------------------------------------------

int PathNamePersistentManager::InsertPathName(const char* path, bool create)
{
    core::string key = LowerCased(path);
    auto found = m_PathIndex.find(key);
    if (found != m_PathIndex.end())
        return found->second;
    if (!create)
        return -1;
    int index = static_cast<int>(m_Paths.size());
    m_Paths.push_back(core::string(path, kMemSerialization));
    m_PathIndex.emplace(std::move(key), index);
    m_Slots.push_back(SerializedFileSlot{});
    m_GlobalToLocal.push_back(FENRA_NEW(FileIDMap, kMemSerialization)());
    m_LocalToGlobal.push_back(FENRA_NEW(FileIDMap, kMemSerialization)());
    return index;
}

int PathNamePersistentManager::InsertFileIdentifier(const FileIdentifier& identifier, bool create)
{
    return InsertPathName(identifier.path.c_str(), create);
}

core::string PathNamePersistentManager::PathIDToPathName(int fileIndex) const
{
    if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_Paths.size())
        return core::string();
    return m_Paths[static_cast<size_t>(fileIndex)];
}

size_t PathNamePersistentManager::LowerBoundPathRemap(const char* path) const
{
    auto found = std::lower_bound(m_PathRemaps.begin(), m_PathRemaps.end(), path,
                                  [](const PathRemap& remap, const char* wanted) {
                                      return StrICmp(remap.path.c_str(), wanted) < 0;
                                  });
    return static_cast<size_t>(found - m_PathRemaps.begin());
}

bool PathNamePersistentManager::HasPathRemapAt(size_t at, const char* path) const
{
    return at < m_PathRemaps.size() && StrICmp(m_PathRemaps[at].path.c_str(), path) == 0;
}

core::string PathNamePersistentManager::ResolvedPathOf(const core::string& path) const
{
    size_t remap = LowerBoundPathRemap(path.c_str());
    return HasPathRemapAt(remap, path.c_str()) ? m_PathRemaps[remap].target : PathToAbsolutePath(path);
}

void PathNamePersistentManager::SetPathRemap(const char* path, const char* target)
{
    Mutex::AutoLock lock(m_FileLock);
    size_t at = LowerBoundPathRemap(path);
    bool exists = HasPathRemapAt(at, path);
    if (target == nullptr || target[0] == '\0')
    {
        if (exists)
            m_PathRemaps.erase(m_PathRemaps.begin() + at);
        return;
    }
    if (exists)
        return;
    PathRemap remap{core::string(path, kMemSerialization), core::string(target, kMemSerialization)};
    m_PathRemaps.insert(m_PathRemaps.begin() + at, std::move(remap));
}

SerializedFileSlot* PathNamePersistentManager::GetFileSlot(int fileIndex)
{
    if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_Slots.size())
        return nullptr;
    Mutex::AutoLock lock(m_FileLock);
    if (m_Slots[static_cast<size_t>(fileIndex)].file == nullptr)
        OpenFile(fileIndex);
    return &m_Slots[static_cast<size_t>(fileIndex)];
}

void PathNamePersistentManager::OpenFile(int fileIndex)
{
    core::string path = PathIDToPathName(fileIndex);
    if (path.empty())
        return;
    const core::string resolved = ResolvedPathOf(path);
    if (!IsExistingFile(resolved))
        return;

    uint32_t options = 0;
    for (const char* builtin : kBuiltinResourcePaths)
    {
        if (StrICmp(path.c_str(), builtin) == 0)
            options = kTransferBuiltinResourceFile;
    }

    ResourceImageGroup images;
    for (int kind = 0; kind < kResourceImageStreaming; ++kind)
    {
        core::string imagePath = resolved;
        imagePath += ".";
        imagePath += kResourceImageExtensions[kind];
        if (IsExistingFile(imagePath))
            images.resourceImages[kind] = FENRA_NEW(ResourceImage, kMemResource)(imagePath);
    }

    SerializedFile* file = FENRA_NEW(SerializedFile, kMemSerialization)(kMemSerialization);
    SerializedFile::InitializeResult result =
        file->InitializeRead(resolved, images, kCacheBlockSize, false, options, 0, -1);
    m_Slots[static_cast<size_t>(fileIndex)].loadError = result;
    m_Slots[static_cast<size_t>(fileIndex)].invalidReason = file->GetInvalidReason();
    if (result != SerializedFile::kReadOK)
    {
        file->Release();
        return;
    }
    m_Slots[static_cast<size_t>(fileIndex)].file = file;

    SerializedFileSlot& slot = m_Slots[static_cast<size_t>(fileIndex)];
    slot.highestLocalIdentifier = std::max(slot.highestLocalIdentifier, file->GetHighestLocalIdentifier());
    int32_t localFileID = 1;
    for (const ExternalReference& external : file->GetExternalReferences())
    {
        // Inserting a path grows the slot and map arrays: index them afresh.
        int globalIndex = InsertFileIdentifier(external, true);
        m_LocalToGlobal[static_cast<size_t>(fileIndex)]->Insert(localFileID, globalIndex);
        m_GlobalToLocal[static_cast<size_t>(fileIndex)]->Insert(globalIndex, localFileID);
        ++localFileID;
    }
    m_LocalToGlobal[static_cast<size_t>(fileIndex)]->Insert(0, fileIndex);
    m_GlobalToLocal[static_cast<size_t>(fileIndex)]->Insert(fileIndex, 0);
}

void PathNamePersistentManager::CloseFile(int fileIndex, bool freeDestroyedList)
{
    SerializedFileSlot& slot = m_Slots[static_cast<size_t>(fileIndex)];
    if (slot.file != nullptr)
    {
        slot.file->Release();
        slot.file = nullptr;
    }
    if (freeDestroyedList && slot.destroyedLocalIdentifiers != nullptr)
    {
        FENRA_DELETE(slot.destroyedLocalIdentifiers, kMemSerialization);
        slot.destroyedLocalIdentifiers = nullptr;
    }
    m_GlobalToLocal[static_cast<size_t>(fileIndex)]->Clear();
    m_LocalToGlobal[static_cast<size_t>(fileIndex)]->Clear();
}

SerializedFile* PathNamePersistentManager::GetSerializedFile(const char* path)
{
    SerializedFileSlot* slot = GetFileSlot(InsertPathName(path, true));
    return slot != nullptr ? slot->file : nullptr;
}

core::string PathNamePersistentManager::GetLoadErrorMessage(const char* path)
{
    Mutex::AutoLock lock(m_FileLock);
    int fileIndex = InsertPathName(path, false);
    int32_t error = fileIndex >= 0 ? m_Slots[static_cast<size_t>(fileIndex)].loadError : SerializedFile::kReadInvalid;
    if (error == SerializedFile::kReadOK || error == SerializedFile::kReadTooLarge)
        return core::string();
    const core::string name = NameInMessages(path);
    if (error == SerializedFile::kReadNewerFormat)
        return FormatString("Failed to load '%s' because its serialized file version is higher than what this "
                            "version of Fenra supports.",
                            name.c_str());
    if (fileIndex >= 0 && !m_Slots[static_cast<size_t>(fileIndex)].invalidReason.empty())
        return FormatString("Failed to load '%s': %s.", name.c_str(),
                            m_Slots[static_cast<size_t>(fileIndex)].invalidReason.c_str());
    return FormatString("Unknown error occurred while loading '%s'.", name.c_str());
}

core::string PathNamePersistentManager::GetReadErrorMessage(const char* path)
{
    Mutex::AutoLock lock(m_FileLock);
    int fileIndex = InsertPathName(path, false);
    const SerializedFile* file = fileIndex >= 0 ? m_Slots[static_cast<size_t>(fileIndex)].file : nullptr;
    if (file == nullptr || !file->HasReadErrors())
        return core::string();
    return FormatString("The file '%s' could not be read whole.", NameInMessages(path).c_str());
}

core::string PathNamePersistentManager::GetFileNameInMessagesOf(int instanceID)
{
    Mutex::AutoLock lock(m_FileLock);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return core::string();
    return NameInMessages(PathIDToPathName(identifier.fileIndex).c_str());
}

core::string PathNamePersistentManager::NameInMessages(const char* path) const
{
    core::string name(path, kMemSerialization);
    if (FileSystem* fileSystem = GetFileSystem())
        name += fileSystem->GetArchiveNoteOf(ResolvedPathOf(name).c_str());
    return name;
}

bool PathNamePersistentManager::IsFileLoaded(const char* path)
{
    Mutex::AutoLock lock(m_KeptLoadedLock);
    return m_KeptLoadedPaths.find(core::string(path, kMemSerialization)) != m_KeptLoadedPaths.end();
}

void PathNamePersistentManager::SetFileSceneHandle(const char* path, int32_t sceneHandle)
{
    Mutex::AutoLock lock(m_FileLock);
    const int fileIndex = InsertPathName(path, true);
    if (fileIndex >= 0)
        m_Slots[static_cast<size_t>(fileIndex)].sceneHandle = sceneHandle;
}

int32_t PathNamePersistentManager::GetFileSceneHandle(const char* path)
{
    Mutex::AutoLock lock(m_FileLock);
    const int fileIndex = InsertPathName(path, false);
    return fileIndex >= 0 ? m_Slots[static_cast<size_t>(fileIndex)].sceneHandle : 0;
}

void PathNamePersistentManager::MarkFileInUse(const char* path, bool inUse)
{
    Mutex::AutoLock lock(m_FileLock);
    const int fileIndex = InsertPathName(path, true);
    if (fileIndex >= 0)
        m_Slots[static_cast<size_t>(fileIndex)].inUse = inUse;
}

bool PathNamePersistentManager::IsFileInUse(const char* path)
{
    Mutex::AutoLock lock(m_FileLock);
    const int fileIndex = InsertPathName(path, false);
    return fileIndex >= 0 && m_Slots[static_cast<size_t>(fileIndex)].inUse;
}

void PathNamePersistentManager::UnloadStream(const char* path, bool freeDestroyedList)
{
    {
        Mutex::AutoLock lock(m_FileLock);
        int fileIndex = InsertPathName(path, false);
        if (fileIndex >= 0 && m_Slots[static_cast<size_t>(fileIndex)].file != nullptr)
            CloseFile(fileIndex, freeDestroyedList);
    }
    Mutex::AutoLock lock(m_KeptLoadedLock);
    m_KeptLoadedPaths.erase(core::string(path, kMemSerialization));
}

void PathNamePersistentManager::UnloadIdleSerializedFiles()
{
    Mutex::AutoLock lock(m_FileLock);
    int closed = 0;
    int kept = 0;
    for (size_t index = 0; index < m_Slots.size(); ++index)
    {
        SerializedFileSlot& slot = m_Slots[index];
        if (slot.file == nullptr)
            continue;
        if (slot.destroyedLocalIdentifiers != nullptr)
        {
            ++kept;
            continue;
        }
        CloseFile(static_cast<int>(index), true);
        ++closed;
    }
    ConsolePrintf("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n", closed, kept);
}

bool PathNamePersistentManager::IsDestroyed(const SerializedFileSlot& slot, int64_t localIdentifier) const
{
    const dynamic_array<int64_t>* destroyed = slot.destroyedLocalIdentifiers;
    return destroyed != nullptr && std::find(destroyed->begin(), destroyed->end(), localIdentifier) != destroyed->end();
}

SerializedFile* PathNamePersistentManager::FindFileWithObject(const SerializedObjectIdentifier& identifier)
{
    SerializedFileSlot* slot = GetFileSlot(identifier.fileIndex);
    if (slot == nullptr || slot->file == nullptr || !slot->file->IsAvailable(identifier.localIdentifier) ||
        IsDestroyed(*slot, identifier.localIdentifier))
        return nullptr;
    return slot->file;
}

// Identifiers -----------------------------------------------------------------------

int PathNamePersistentManager::GetInstanceIDFromPathAndFileID(const char* path, int64_t localIdentifier)
{
    Mutex::AutoLock lock(m_FileLock);
    int fileIndex = InsertPathName(path, true);
    return m_Remapper->SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier{fileIndex, localIdentifier});
}

int PathNamePersistentManager::SerializedObjectIdentifierToInstanceID(const SerializedObjectIdentifier& identifier)
{
    Mutex::AutoLock lock(m_FileLock);
    return m_Remapper->SerializedObjectIdentifierToInstanceID(identifier);
}

bool PathNamePersistentManager::InstanceIDToSerializedObjectIdentifier(int instanceID,
                                                                       SerializedObjectIdentifier& identifier)
{
    Mutex::AutoLock lock(m_FileLock);
    return m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier);
}

int PathNamePersistentManager::FileReferenceToInstanceID(const FileReference& reference)
{
    if (reference.pathID == 0)
        return 0;
    // Outside a read there is no file whose ids the reference could name.
    if (m_ReadingFileIndex < 0)
    {
        ErrorString("An object reference can only be resolved while its serialized file is being read.");
        return 0;
    }
    return ReferenceInFileToInstanceID(m_ReadingFileIndex, reference);
}

int PathNamePersistentManager::ReferenceInFileToInstanceID(int32_t fileIndex, const FileReference& reference)
{
    int32_t globalIndex = fileIndex;
    if (reference.fileID != 0)
    {
        globalIndex = m_LocalToGlobal[static_cast<size_t>(fileIndex)]->Find(reference.fileID);
        if (globalIndex < 0)
            return 0;
    }
    return m_Remapper->SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier{globalIndex, reference.pathID});
}

FileReference PathNamePersistentManager::InstanceIDToFileReference(int instanceID)
{
    if (instanceID == 0)
        return FileReference{};
    Mutex::AutoLock lock(m_FileLock);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return FileReference{};
    // Outside a write there is no file whose ids the reference could be stored in.
    if (m_WritingFileIndex < 0)
    {
        ErrorString("An object reference can only be stored while its serialized file is being written.");
        return FileReference{};
    }
    const size_t writing = static_cast<size_t>(m_WritingFileIndex);
    int32_t localFileID = m_GlobalToLocal[writing]->Find(identifier.fileIndex);
    if (localFileID < 0)
    {
        SerializedFile* file = m_Slots[writing].file;
        if (file == nullptr)
            return FileReference{};
        ExternalReference external;
        external.path = PathIDToPathName(identifier.fileIndex);
        file->AddExternalReference(external);
        localFileID = static_cast<int32_t>(file->GetExternalReferences().size());
        m_GlobalToLocal[writing]->Insert(identifier.fileIndex, localFileID);
        m_LocalToGlobal[writing]->Insert(localFileID, identifier.fileIndex);
    }
    return FileReference{localFileID, identifier.localIdentifier};
}

const ClassTypeRecord* PathNamePersistentManager::GetSerializedClassType(int instanceID)
{
    Mutex::AutoLock lock(m_FileLock);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return nullptr;
    SerializedFileSlot* slot = GetFileSlot(identifier.fileIndex);
    return slot != nullptr && slot->file != nullptr ? slot->file->GetClassRecord(identifier.localIdentifier) : nullptr;
}

void PathNamePersistentManager::GetSerializedClassTypes(const int* instanceIDs, size_t count,
                                                        dynamic_array<const ClassTypeRecord*>& records,
                                                        dynamic_array<SerializedObjectIdentifier>* identifiers)
{
    Mutex::AutoLock lock(m_FileLock);
    for (size_t i = 0; i < count; ++i)
    {
        SerializedObjectIdentifier identifier;
        m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceIDs[i], identifier);
        records.push_back(GetSerializedClassType(instanceIDs[i]));
        if (identifiers != nullptr)
            identifiers->push_back(identifier);
    }
}

void PathNamePersistentManager::GetAllFileIDs(const char* path, dynamic_array<int64_t>& localIdentifiers)
{
    Mutex::AutoLock lock(m_FileLock);
    SerializedFileSlot* slot = GetFileSlot(InsertPathName(path, true));
    if (slot == nullptr || slot->file == nullptr)
        return;
    size_t first = localIdentifiers.size();
    slot->file->GetAllLocalIdentifiers(localIdentifiers);
    auto destroyed = std::remove_if(localIdentifiers.begin() + first, localIdentifiers.end(),
                                    [this, slot](int64_t id) { return IsDestroyed(*slot, id); });
    localIdentifiers.resize_uninitialized(static_cast<size_t>(destroyed - localIdentifiers.begin()));
}

void PathNamePersistentManager::GetAllFileIDsAndTypes(const char* path, dynamic_array<int64_t>& localIdentifiers,
                                                      dynamic_array<const ClassTypeRecord*>& classRecords)
{
    Mutex::AutoLock lock(m_FileLock);
    size_t first = localIdentifiers.size();
    GetAllFileIDs(path, localIdentifiers);
    SerializedFile* file = GetSerializedFile(path);
    for (size_t i = first; i < localIdentifiers.size(); ++i)
        classRecords.push_back(file->GetClassRecord(localIdentifiers[i]));
}

// Objects and their files ---------------------------------------------------------------

void PathNamePersistentManager::MakeObjectUnpersistent(int instanceID, MakeUnpersistentMode mode)
{
    Object* live = Object::FindLiveObject(instanceID);
    if (live != nullptr && !live->IsPersistent())
        return;
    Mutex::AutoLock lock(m_FileLock);
    SerializedObjectIdentifier identifier;
    if (m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier) &&
        mode == kMakeUnpersistentDestroyFromFile && identifier.fileIndex >= 0 &&
        static_cast<size_t>(identifier.fileIndex) < m_Slots.size())
    {
        SerializedFileSlot& slot = m_Slots[static_cast<size_t>(identifier.fileIndex)];
        if (slot.destroyedLocalIdentifiers == nullptr)
            slot.destroyedLocalIdentifiers = FENRA_NEW(dynamic_array<int64_t>, kMemSerialization)(kMemSerialization);
        slot.destroyedLocalIdentifiers->push_back(identifier.localIdentifier);
    }
    m_Remapper->Remove(instanceID);
    if (live != nullptr)
        live->SetIsPersistent(false);
}

bool PathNamePersistentManager::IsObjectAvailableOnDisk(int instanceID)
{
    Mutex::AutoLock lock(m_FileLock);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return false;
    SerializedFile* file = FindFileWithObject(identifier);
    if (file == nullptr)
        return false;
    const ClassTypeRecord* record = file->GetClassRecord(identifier.localIdentifier);
    return record != nullptr && !record->isAbstract;
}
