#pragma once

// The on-disk cache below the application's library folder, in "FenraCache".
// A cache is a folder of item folders; each item folder holds the item's
// files and an "__info" file with its last-use time and file list, and the
// cache folder holds an "__info" with the cache's expiration time. Opening a
// cache starts a "ReadCacheIndex" thread that walks the folder, deletes items
// unused for 150 days and builds a time-ordered index of the others with
// their sizes; when space is needed the least recently used items go first,
// never an item in use.

#include <atomic>
#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"

class FileSystemEntry;

// Seconds since 1970.
int64_t GetCacheTimeNow();

// The library folder joined with "FenraCache", joined with sub when it is
// given; with create the folder is made when missing (empty when that fails).
core::string GetCachingFolder(const core::string& sub, bool create);

// An item folder's "__info": the time and the file list, each when asked for.
bool ReadItemInfo(const core::string& folder, int64_t* time, dynamic_array<core::string>* files);
bool WriteItemInfo(const core::string& folder, const dynamic_array<core::string>& files, int64_t time);
bool WriteItemInfoNow(const core::string& folder, const dynamic_array<core::string>& files);

struct CacheEntry
{
    core::string path;
    int64_t size;
    // The number after the last "@" of the folder name; 0 without one.
    int32_t version;
    int64_t lastUsed;
};

class Cache
{
public:
    static constexpr int64_t kNoExpiration = 2147483647;
    static constexpr int32_t kExpirationDelay = 12960000;  // 150 days
    static constexpr int64_t kUnlimitedBytes = INT64_MAX;

    explicit Cache(MemLabelId label);
    // Stops the index thread and releases the items held in use.
    ~Cache();
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    // Sets the cache up on its folder and starts reading its index on the "ReadCacheIndex" thread.
    void Open(const core::string& name, const core::string& path, int64_t maximumBytes);
    // Waits until the index thread has ended.
    void WaitForIndex();
    bool IsIndexDone() const { return m_IndexDone.load(std::memory_order_acquire); }

    core::string GetItemPath(const core::string& name, bool create);
    void AddEntry(const core::string& folder, int64_t size);
    void UpdateEntryTime(const core::string& folder, int64_t time);
    // Deletes the least recently used items until the bytes are available;
    // answers whether they are.
    bool FreeSpace(int64_t bytes);
    int64_t GetAvailableSpace();

    // Holds the item in use: a "__lock" file in its folder, locked until
    // released. In-use items are never deleted to make room.
    bool MarkItemInUse(const core::string& folder);
    void ReleaseItemInUse(const core::string& folder);

    void Retain() { m_ReferenceCount.fetch_add(1, std::memory_order_relaxed); }
    // The last release destroys the cache and frees it with its label.
    void Release();

    const core::string& GetName() const { return m_Name; }
    const core::string& GetPath() const { return m_Path; }
    int32_t GetHandle() const { return m_Handle; }
    int64_t GetExpirationTime() const { return m_ExpirationTime; }
    int64_t GetBytesUsed();
    // The indexed entries, oldest first.
    void GetEntries(dynamic_array<CacheEntry>& entries);
    void SetReadOnly(bool readOnly) { m_ReadOnly = readOnly; }

private:
    using EntryIndex = std::multimap<int64_t, CacheEntry, std::less<int64_t>,
                                     stl_allocator<std::pair<const int64_t, CacheEntry>, kMemDefaultId>>;
    using InUseMap = std::map<core::string, FileSystemEntry*, std::less<core::string>,
                              stl_allocator<std::pair<const core::string, FileSystemEntry*>, kMemDefaultId>>;

    static void* ReadIndexThread(void* cache);
    void ReadIndex();
    void WriteCacheInfo(bool updateExpiration);
    void ReleaseInUse(FileSystemEntry* lock, const core::string& folder);

    MemLabelId m_Label;
    std::atomic<int32_t> m_ReferenceCount{1};
    int32_t m_Handle;
    bool m_ReadOnly = false;
    core::string m_Name;
    core::string m_Path;
    int64_t m_ExpirationTime = kNoExpiration;
    int64_t m_BytesUsed = 0;
    int64_t m_MaximumBytes = kUnlimitedBytes;
    int32_t m_ExpirationDelay = kExpirationDelay;
    Thread m_IndexThread;
    Mutex m_Mutex;  // bytes used, the entry index and the in-use map
    // Set by the index thread when it is done and by destruction to stop it.
    std::atomic<bool> m_IndexDone{true};
    EntryIndex m_Index;
    InUseMap m_InUse;
};

class CachingManager
{
public:
    CachingManager();
    ~CachingManager();
    CachingManager(const CachingManager&) = delete;
    CachingManager& operator=(const CachingManager&) = delete;

    // Releases every cache, opens the default one ("Shared", no limit) and
    // cleans the temporary folder of entries nobody holds locked.
    void Initialize();
    // The cache the users work with; null before initialisation or after clean-up.
    Cache* GetCurrentCache() const { return m_CurrentCache; }
    bool IsInitialized() const { return m_Initialized; }

private:
    void ReleaseAllCaches();

    dynamic_array<Cache*> m_Caches;
    Cache* m_CurrentCache = nullptr;
    bool m_Initialized = false;
};

// Created and initialised on first use; destroyed by the runtime clean-up.
CachingManager& GetCachingManager();
