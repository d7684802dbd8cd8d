/*
 * Manages item folders on disk and chooses which of them to delete. Opening a cache takes its
 * expiration time from disk, then leaves the folder to a background thread that sizes each item,
 * deletes the long unused ones and files the rest by last-use time. Room is made by walking that
 * index from its oldest end, passing over items held in use. One mutex per cache guards the byte
 * count, index and in-use map; some methods take it again while holding it, so it has to be
 * re-entrant.
 */
#include "Runtime/Files/CachingManager.h"

#include <cstring>
#include <ctime>
#include <set>

#include "Platform/Host/PlatformFolders.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Initialization/RuntimeStatic.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/FileSystemTypes.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Utilities/NumberParsing.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/StringSplit.h"

namespace
{
RuntimeStatic<CachingManager> s_CachingManager(kMemCachingManager, "Files", "CachingManager",
                                               kRuntimeStaticCreateOnFirstUse);

constexpr const char* kCacheFolderName = "FenraCache";
constexpr const char* kInfoFileName = "__info";
constexpr const char* kLockFileName = "__lock";
constexpr const char* kTemporaryFolderName = "Temp";
// Second line of a cache's info file; Open parses the first line alone and does not compare this
// one.
constexpr int kCacheInfoFormat = 1;
// First line of an item's info. ReadItemInfo accepts any negative number there, so a cache's own
// info, which starts with a positive time, is refused as an item's.
constexpr int64_t kItemInfoMarker = -1;
// Cache info files are kept out of device backups.
constexpr uint32_t kInfoFileFlags = 10;

// Incremented before use, so the first cache gets handle 1.
std::atomic<int32_t> s_NextCacheHandle{0};

Mutex& FolderCreationMutex()
{
    static Mutex mutex;
    return mutex;
}

// Returns the path, or an empty string when the folder could not be made. The first check runs
// without the mutex, so callers whose folder exists never wait for another thread's creation.
core::string EnsureFolder(const core::string& path)
{
    if (IsDirectoryCreated(path))
        return path;
    Mutex::AutoLock lock(FolderCreationMutex());
    return CreateDirectoryRecursive(path) ? path : core::string();
}

bool WriteTextWithInfoFlags(const core::string& path, const core::string& text)
{
    File file;
    if (!file.Open(path, kFilePermissionWrite))
        return false;
    // The write result is kept until the end so that the flags are set and the file is closed even
    // after a failed write.
    const bool written = file.Write(text.c_str(), text.size());
    SetFileFlags(path, kInfoFileFlags, kInfoFileFlags);
    // Close comes first in the condition: with the operands swapped, a failed write would skip it.
    return file.Close() && written;
}

// Folders below the path, each with the bytes its files (recursively) hold.
int64_t FolderSize(const core::string& folder)
{
    PathSet items;
    GetFolderContentsAtPath(folder, 0, items, kFolderContentsFullPath, core::string());
    int64_t total = 0;
    // Subfolders add their own total: files of 100 and 50 bytes beside a subfolder holding 30 give
    // 180.
    for (const core::string& item : items)
        total += IsDirectoryCreated(item) ? FolderSize(item) : static_cast<int64_t>(GetFileLength(item));
    return total;
}

// A whole line holding one decimal number, optionally negative.
bool ParseNumberLine(const core::string& line, int64_t& value)
{
    // "-12" and "007" pass; an empty line, a lone "-" and "12a" fail and leave value untouched.
    const char* text = line.c_str();
    const char* digits = text[0] == '-' ? text + 1 : text;
    if (digits[0] == '\0')
        return false;
    for (const char* c = digits; *c != '\0'; ++c)
    {
        if (*c < '0' || *c > '9')
            return false;
    }
    value = StringToLong(text);
    return true;
}

int32_t VersionOfFolder(const core::string& folder)
{
    const core::string name = GetLastPathNameComponent(folder);
    // Searching from the right lets the name itself contain the sign: "a@2@7" gives 7.
    const char* at = std::strrchr(name.c_str(), '@');
    return at != nullptr ? static_cast<int32_t>(StringToLong(at + 1)) : 0;
}
}

int64_t GetCacheTimeNow()
{
    return static_cast<int64_t>(std::time(nullptr));
}

core::string GetCachingFolder(const core::string& sub, bool create)
{
    const char* library = PlatformHost::GetLibraryDirectoryPath();
    const core::string base = library[0] != '\0' ? AppendPathName(core::string(library), core::string(kCacheFolderName))
                                                 : core::string();
    // Without a library folder the result is empty even when create is set. An empty sub without
    // create gives the base path, whether or not it exists.
    if (base.empty() || (sub.empty() && !create))
        return base;
    const core::string path = AppendPathName(base, sub);
    return create ? EnsureFolder(path) : path;
}

bool ReadItemInfo(const core::string& folder, int64_t* time, dynamic_array<core::string>* files)
{
    core::string text;
    if (!ReadTextFile(text, AppendPathName(folder, core::string(kInfoFileName))))
        return false;
    dynamic_array<core::string> lines = SplitString(text.c_str(), text.size(), '\n');
    int64_t marker = 0;
    int64_t storedTime = 0;
    int64_t count = 0;
    if (lines.size() < 3 || !ParseNumberLine(lines[0], marker) || marker >= 0 || !ParseNumberLine(lines[1], storedTime) ||
        !ParseNumberLine(lines[2], count))
    {
        ErrorString(FormatString("The cache item info in '%s' is damaged.", folder.c_str()));
        return false;
    }
    // Times are 64-bit: they are written that way and pass 2038.
    if (time != nullptr)
        *time = storedTime;
    // The time has already been handed over here, so a caller can receive it even though the file
    // list is then rejected and the result is false.
    if (files == nullptr)
        return true;
    // The count comes from the file: it is checked against the lines present before anything is allocated.
    if (lines.size() < 4 || count < 0 || static_cast<uint64_t>(count) > lines.size() - 3)
        return false;
    files->resize_fill(static_cast<size_t>(count));
    for (size_t i = 0; i < static_cast<size_t>(count); ++i)
        (*files)[i] = lines[3 + i];
    return true;
}

bool WriteItemInfo(const core::string& folder, const dynamic_array<core::string>& files, int64_t time)
{
    // Two files "a" and "b" at time 100 give the lines -1, 100, 2, a, b. The reader splits at line
    // breaks, so a file name must not contain one.
    core::string text = Int64ToString(kItemInfoMarker) + "\n" + Int64ToString(time) + "\n" +
                        IntToString(static_cast<int32_t>(files.size())) + "\n";
    for (const core::string& file : files)
    {
        text += file;
        text += "\n";
    }
    return WriteTextWithInfoFlags(AppendPathName(folder, core::string(kInfoFileName)), text);
}

bool WriteItemInfoNow(const core::string& folder, const dynamic_array<core::string>& files)
{
    return WriteItemInfo(folder, files, GetCacheTimeNow());
}

// Cache ----------------------------------------------------------------------

Cache::Cache(MemLabelId label) : m_Label(label), m_Handle(++s_NextCacheHandle)
{
    m_IndexThread.SetName("ReadCacheIndex");
}

Cache::~Cache()
{
    // The flag ends the indexing loop of ReadIndex, and the thread must be gone before the maps it
    // fills are taken apart.
    m_IndexDone.store(true, std::memory_order_release);
    m_IndexThread.WaitForExit(true);
    Mutex::AutoLock lock(m_Mutex);
    // ReleaseInUse leaves the map alone, which keeps this iteration valid; the freed pointers go
    // with the clear that follows.
    for (auto& [folder, entry] : m_InUse)
        ReleaseInUse(entry, folder);
    m_InUse.clear();
    m_Index.clear();
}

void Cache::Release()
{
    // fetch_sub returns the count before the decrement, so 1 marks the last holder. The count
    // starts at 1, which makes the creator a holder that must release too.
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        FENRA_DELETE(this, m_Label);
}

void Cache::Open(const core::string& name, const core::string& path, int64_t maximumBytes)
{
    m_Name = name;
    m_Path = path;
    m_MaximumBytes = maximumBytes;

    // Default of 150 days from now, kept when the info file is missing or its first line is not a
    // number.
    m_ExpirationTime = GetCacheTimeNow() + m_ExpirationDelay;
    core::string info;
    if (ReadTextFile(info, AppendPathName(m_Path, core::string(kInfoFileName))))
    {
        // The expiration time is 64-bit, as it is written.
        dynamic_array<core::string> lines = SplitString(info.c_str(), info.size(), '\n');
        int64_t expiration = 0;
        if (!lines.empty() && ParseNumberLine(lines[0], expiration))
            m_ExpirationTime = expiration;
        else if (!lines.empty())
            ErrorString(FormatString("The cache info of '%s' is damaged.", m_Path.c_str()));
    }

    // Cleared before the thread starts; set afterwards, it could overwrite the thread's own "done"
    // and leave the cache looking unfinished for good.
    m_IndexDone.store(false, std::memory_order_release);
    {
        Mutex::AutoLock lock(m_Mutex);
        m_BytesUsed = 0;
        m_Index.clear();
    }
    m_IndexThread.Run(&Cache::ReadIndexThread, this);
}

void Cache::WaitForIndex()
{
    m_IndexThread.WaitForExit(false);
}

void* Cache::ReadIndexThread(void* cache)
{
    static_cast<Cache*>(cache)->ReadIndex();
    return nullptr;
}

void Cache::ReadIndex()
{
    // Sizes are gathered first, without the cache mutex, so other threads can use the cache during
    // the slow folder walk. The map is ordered by path, so items with equal times enter the index
    // in path order.
    std::map<core::string, int64_t, std::less<core::string>, stl_allocator<std::pair<const core::string, int64_t>, kMemTempAllocId>>
        records;
    PathSet folders;
    GetFolderContentsAtPath(m_Path, kEnumerateSkipHiddenFiles | kEnumerateSkipVisibleFiles, folders,
                            kFolderContentsFullPath, core::string());
    for (const core::string& folder : folders)
    {
        if (m_IndexThread.IsQuitSignaled())
            break;
        const int64_t size = FolderSize(folder);
        // Folders without any bytes are neither indexed nor deleted.
        if (size > 0)
            records.emplace(folder, size);
    }

    for (const auto& [folder, size] : records)
    {
        if (m_IndexDone.load(std::memory_order_acquire) || m_IndexThread.IsQuitSignaled())
            break;
        AddEntry(folder, size);
    }

    // Also reached after an early stop, so the info file may then describe a partial index.
    // WriteCacheInfo takes the same mutex again.
    Mutex::AutoLock lock(m_Mutex);
    WriteCacheInfo(false);
    m_IndexDone.store(true, std::memory_order_release);
}

void Cache::WriteCacheInfo(bool updateExpiration)
{
    // A missing cache folder is not created just to hold its info file.
    if (m_ReadOnly || !IsDirectoryCreated(m_Path))
        return;
    if (updateExpiration)
        m_ExpirationTime = GetCacheTimeNow() + m_ExpirationDelay;
    Mutex::AutoLock lock(m_Mutex);
    // The index is sorted by time, so its first key is the oldest use; an empty index writes 0.
    const unsigned long long oldest = m_Index.empty() ? 0ull : static_cast<unsigned long long>(m_Index.begin()->first);
    const core::string text = FormatString("%llu\n%d\n%llu\n", static_cast<unsigned long long>(m_ExpirationTime),
                                           kCacheInfoFormat, oldest);
    WriteTextWithInfoFlags(AppendPathName(m_Path, core::string(kInfoFileName)), text);
}

core::string Cache::GetItemPath(const core::string& name, bool create)
{
    const core::string path = AppendPathName(m_Path, name);
    return create ? EnsureFolder(path) : path;
}

void Cache::AddEntry(const core::string& folder, int64_t size)
{
    int64_t lastUsed = 0;
    // An item without readable info counts as last used at 0. The test below does not treat 0 as
    // expired, so the item is kept but stands first in line when space is needed.
    if (!ReadItemInfo(folder, &lastUsed, nullptr))
        lastUsed = 0;
    // With the clock at 1800000000 the limit is 1787040000: an item used before that is deleted,
    // one used exactly then is still indexed.
    if (lastUsed > 0 && lastUsed < GetCacheTimeNow() - m_ExpirationDelay)
    {
        DeleteFileOrDirectory(folder, true);
        return;
    }
    Mutex::AutoLock lock(m_Mutex);
    m_BytesUsed += size;
    // A multimap inserts after the entries with an equal time.
    m_Index.emplace(lastUsed, CacheEntry{folder, size, VersionOfFolder(folder), lastUsed});
}

// Changes the index only, not the item's info file. The index is keyed by time, so finding a path
// takes a linear search; an unknown path changes nothing.
void Cache::UpdateEntryTime(const core::string& folder, int64_t time)
{
    Mutex::AutoLock lock(m_Mutex);
    for (auto entry = m_Index.begin(); entry != m_Index.end(); ++entry)
    {
        if (entry->second.path == folder)
        {
            // A multimap key cannot be changed in place, so the entry is copied, erased and
            // inserted again. The copy must come before the erase, and the loop must end after it
            // because the iterator is gone.
            CacheEntry moved = entry->second;
            moved.lastUsed = time;
            m_Index.erase(entry);
            m_Index.emplace(time, moved);
            return;
        }
    }
}

int64_t Cache::GetAvailableSpace()
{
    Mutex::AutoLock lock(m_Mutex);
    // The smaller of the cache's remaining allowance and the free disk space. With a maximum of
    // 1000, 400 used and 250 free on disk the answer is 250; with 900 free it is 600. If the disk
    // cannot be asked, the allowance alone counts.
    int64_t available = m_BytesUsed < m_MaximumBytes ? m_MaximumBytes - m_BytesUsed : 0;
    uint64_t freeBytes = 0;
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem != nullptr && fileSystem->GetFreeSpace(m_Path.c_str(), freeBytes) &&
        freeBytes < static_cast<uint64_t>(available))
        available = static_cast<int64_t>(freeBytes);
    return available;
}

// With 100 bytes available and 250 wanted, deleting items of 80 and 90 reaches 270 and stops. When
// the result is false, the items deleted on the way are still gone.
bool Cache::FreeSpace(int64_t bytes)
{
    Mutex::AutoLock lock(m_Mutex);
    int64_t available = GetAvailableSpace();
    auto candidate = m_Index.begin();
    while (available < bytes && candidate != m_Index.end())
    {
        const CacheEntry& entry = candidate->second;
        // The delete stands last in the chain, so it runs only once the other tests have passed.
        const bool deletable = IsDirectoryCreated(entry.path) && m_InUse.find(entry.path) == m_InUse.end() &&
                               !IsFileInUse(entry.path) && DeleteFileOrDirectory(entry.path, true);
        if (!deletable)
        {
            ++candidate;
            continue;
        }
        // The size is read before the erase, which invalidates the entry reference; erase then
        // supplies the next candidate.
        m_BytesUsed -= entry.size;
        available += entry.size;
        candidate = m_Index.erase(candidate);
    }
    return available >= bytes;
}

// Marks are not counted: a second call for the same folder also answers true, and a single release
// ends the hold for both.
bool Cache::MarkItemInUse(const core::string& folder)
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_InUse.find(folder) != m_InUse.end())
        return true;
    const core::string lockPath = AppendPathName(folder, core::string(kLockFileName));
    CreateEmptyFile(lockPath);
    FileSystemEntry* entry = FENRA_NEW(FileSystemEntry, m_Label)(PathToAbsolutePath(lockPath).c_str());
    if (!entry->Lock(kFileLockExclusive))
    {
        FENRA_DELETE(entry, m_Label);
        return false;
    }
    // From here the map owns the entry, until ReleaseInUse frees it.
    m_InUse.emplace(folder, entry);
    return true;
}

void Cache::ReleaseItemInUse(const core::string& folder)
{
    Mutex::AutoLock lock(m_Mutex);
    auto found = m_InUse.find(folder);
    if (found == m_InUse.end())
        return;
    // The folder is passed as a reference to the map's own key, so the map entry may be erased
    // only after this call.
    ReleaseInUse(found->second, found->first);
    m_InUse.erase(found);
}

// Unlocks, removes the lock file, then frees the entry. Callers hold the mutex and drop the map
// entry themselves.
void Cache::ReleaseInUse(FileSystemEntry* lock, const core::string& folder)
{
    lock->Lock(kFileLockUnlock);
    DeleteFileOrDirectory(AppendPathName(folder, core::string(kLockFileName)), false);
    FENRA_DELETE(lock, m_Label);
}

int64_t Cache::GetBytesUsed()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_BytesUsed;
}

void Cache::GetEntries(dynamic_array<CacheEntry>& entries)
{
    Mutex::AutoLock lock(m_Mutex);
    // Copies are appended; whatever the array already holds stays in front.
    for (const auto& [time, entry] : m_Index)
        entries.push_back(entry);
}

// CachingManager -------------------------------------------------------------

CachingManager::CachingManager() : m_Caches(kMemCachingManager)
{
    Initialize();
}

CachingManager::~CachingManager()
{
    ReleaseAllCaches();
}

void CachingManager::ReleaseAllCaches()
{
    // Gives up the manager's reference only; a cache retained elsewhere lives on until its last
    // release.
    for (Cache* cache : m_Caches)
        cache->Release();
    m_Caches.clear();
    m_CurrentCache = nullptr;
    m_Initialized = false;
}

void CachingManager::Initialize()
{
    // Makes a repeated call start afresh instead of adding a second default cache.
    ReleaseAllCaches();

    // The label passed to the constructor must match the one allocated with, because Release frees
    // the cache through it.
    Cache* cache = FENRA_NEW_ALIGNED(Cache, kMemDefault, 16)(kMemDefault);
    m_Caches.push_back(cache);
    const core::string name = GetSharedDataFolder();
    // Returns while the index is still being read; WaitForIndex is for users who need it complete.
    // The folder is not created here.
    cache->Open(name, GetCachingFolder(name, false), Cache::kUnlimitedBytes);
    m_CurrentCache = cache;

    const core::string temporary = GetCachingFolder(core::string(kTemporaryFolderName), false);
    if (IsDirectoryCreated(temporary))
    {
        PathSet entries;
        GetFolderContentsAtPath(temporary, 0, entries, kFolderContentsFullPath, core::string());
        for (const core::string& entry : entries)
        {
            const core::string lockPath = AppendPathName(entry, core::string(kLockFileName));
            // The lock file's presence is not enough: one that nobody holds does not save its
            // entry from deletion.
            if (IsExistingFile(lockPath) && IsFileInUse(lockPath))
                continue;
            DeleteFileOrDirectory(entry, true);
        }
    }
    m_Initialized = true;
}

CachingManager& GetCachingManager()
{
    return s_CachingManager.Get();
}
