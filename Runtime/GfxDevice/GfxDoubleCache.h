#pragma once

// A map that many threads read without locking while one writer at a time
// changes it: an open-addressing hash table behind an atomically published
// pointer, and a write mutex. A published table is never written again: each
// change is made in a copy (which follows the table's own growth and shrink
// rules), the copy is published and the old table retired, so readers that
// loaded it may still use it until the deferred release frees it. Readers
// must not keep the table across frames.

#include <atomic>
#include <cstdint>
#include <cstddef>
#include <functional>
#include <iterator>
#include <limits>
#include <utility>

#include <sparsehash/internal/densehashtable.h>
#include <xxhash.h>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/GfxDevice/GfxDeferredRelease.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// XXH32 of the key's bytes.
template<typename Key>
struct GfxGenericHash
{
    static constexpr uint32_t kSeed = 0x8f37154b;
    size_t operator()(const Key& key) const { return XXH32(&key, sizeof(key), kSeed); }
};

// The empty and deleted key markers: the two largest values of the key type.
template<typename Key>
struct GfxDoubleCacheDefaultEmptyDeletedGenerator
{
    static constexpr Key Empty() { return static_cast<Key>(~static_cast<std::make_unsigned_t<Key>>(0) >> 1); }
    static constexpr Key Deleted() { return static_cast<Key>(Empty() - 1); }
};

// The empty and deleted key markers of keys that use their whole range: every byte 0xFE, every byte 0xFF.
template<typename Key>
struct GfxDoubleCacheByteMarkers
{
    static constexpr Key Empty() { return static_cast<Key>(~static_cast<std::make_unsigned_t<Key>>(0) / 0xFF * 0xFE); }
    static constexpr Key Deleted() { return static_cast<Key>(~static_cast<std::make_unsigned_t<Key>>(0)); }
};

// The tables' blocks, under the GfxDevice label, with the member types the hash table expects.
template<typename T>
struct GfxCacheAllocator
{
    using value_type = T;
    using size_type = size_t;
    using difference_type = ptrdiff_t;
    using pointer = T*;
    using const_pointer = const T*;
    using reference = T&;
    using const_reference = const T&;
    template<typename U>
    struct rebind
    {
        using other = GfxCacheAllocator<U>;
    };

    GfxCacheAllocator() = default;
    template<typename U>
    GfxCacheAllocator(const GfxCacheAllocator<U>&)
    {
    }

    pointer allocate(size_type count) { return static_cast<pointer>(FENRA_MALLOC(kMemGfxDevice, count * sizeof(T))); }
    void deallocate(pointer block, size_type) { FENRA_FREE(kMemGfxDevice, block); }
    size_type max_size() const { return std::numeric_limits<size_type>::max() / sizeof(T); }
    bool operator==(const GfxCacheAllocator&) const { return true; }
};

template<typename Key, typename Value, typename Hash = GfxGenericHash<Key>,
         typename Markers = GfxDoubleCacheDefaultEmptyDeletedGenerator<Key>>
class GfxDoubleCache
{
    using Entry = std::pair<Key, Value>;
    struct SelectKey
    {
        using result_type = Key;
        const Key& operator()(const Entry& entry) const { return entry.first; }
    };
    struct SetKey
    {
        void operator()(Entry* entry, const Key& key) const { entry->first = key; }
    };
    using Table = google::dense_hashtable<Entry, Key, Hash, SelectKey, SetKey, std::equal_to<Key>,
                                          GfxCacheAllocator<Entry>>;

    // A replaced table on its way to the deferred release.
    class RetiredTable final : public GfxRetiredObject
    {
    public:
        explicit RetiredTable(Table* table) : m_Table(table) {}
        void Destroy() override
        {
            FENRA_DELETE(m_Table, kMemGfxDevice);
            FENRA_DELETE(this, kMemGfxDevice);
        }
        RetiredTable* next = nullptr;

    private:
        Table* m_Table;
    };

public:
    GfxDoubleCache() { m_Table.store(NewTable(nullptr), std::memory_order_release); }
    ~GfxDoubleCache()
    {
        FENRA_DELETE(m_Table.load(std::memory_order_relaxed), kMemGfxDevice);
        while (RetiredTable* retired = m_KeptTables)
        {
            m_KeptTables = retired->next;
            retired->Destroy();
        }
    }
    GfxDoubleCache(const GfxDoubleCache&) = delete;
    GfxDoubleCache& operator=(const GfxDoubleCache&) = delete;

    // Any thread, without locking: the value, or the default when absent or null.
    Value Find(const Key& key, Value defaultValue) const
    {
        const Table* table = m_Table.load(std::memory_order_acquire);
        auto found = table->find(key);
        if (found == table->end() || found->second == Value())
            return defaultValue;
        return found->second;
    }

    // Under the write mutex: inserts the pair when the key is absent; a present key keeps its value.
    // With nextFrame, the replaced table waits for the end of the next frame.
    Value Insert(const Key& key, const Value& value, bool nextFrame)
    {
        Mutex::AutoLock lock(m_WriteMutex);
        Table* table = m_Table.load(std::memory_order_relaxed);
        auto found = table->find(key);
        if (found != table->end())
            return found->second;
        Table* changed = NewTable(table);
        changed->insert(Entry(key, value));
        Publish(changed, table, nextFrame);
        return value;
    }

    // Any thread: the key's value; on a miss, under the write mutex, the value
    // another caller stored meanwhile or a new one from create(), inserted.
    template<typename Create>
    Value Get(const Key& key, Create&& create, bool nextFrame)
    {
        const Value found = Find(key, Value());
        if (found != Value())
            return found;
        Mutex::AutoLock lock(m_WriteMutex);
        Table* table = m_Table.load(std::memory_order_relaxed);
        auto stored = table->find(key);
        if (stored != table->end() && stored->second != Value())
            return stored->second;
        const Value value = create();
        Table* changed = NewTable(table);
        changed->erase(key);
        changed->insert(Entry(key, value));
        Publish(changed, table, nextFrame);
        return value;
    }

    // Under the write mutex: removes the key.
    void Erase(const Key& key, bool nextFrame)
    {
        Mutex::AutoLock lock(m_WriteMutex);
        Table* table = m_Table.load(std::memory_order_relaxed);
        if (table->find(key) == table->end())
            return;
        Table* changed = NewTable(table);
        changed->erase(key);
        Publish(changed, table, nextFrame);
    }

    // Under the write mutex: empties the cache, as when the values it holds are gone.
    void Clear(bool nextFrame)
    {
        Mutex::AutoLock lock(m_WriteMutex);
        Table* table = m_Table.load(std::memory_order_relaxed);
        if (table->empty())
            return;
        Publish(NewTable(nullptr), table, nextFrame);
    }

    size_t GetBucketCount() const { return m_Table.load(std::memory_order_acquire)->bucket_count(); }

private:
    static Table* NewTable(const Table* source)
    {
        Table* table = source != nullptr ? FENRA_NEW(Table, kMemGfxDevice)(*source)
                                         : FENRA_NEW(Table, kMemGfxDevice)();
        if (source == nullptr)
        {
            table->set_empty_key(Entry(Markers::Empty(), Value()));
            table->set_deleted_key(Markers::Deleted());
        }
        return table;
    }

    void Publish(Table* changed, Table* previous, bool nextFrame)
    {
        m_Table.store(changed, std::memory_order_release);
        Retire(previous, nextFrame);
    }

    void Retire(Table* table, bool nextFrame)
    {
        RetiredTable* retired = FENRA_NEW(RetiredTable, kMemGfxDevice)(table);
        if (GfxDeferredReleaseFunction release = GetGfxDeferredReleaseFunction())
        {
            release(retired, nextFrame);
            return;
        }
        // Without the deferred release the old tables live as long as the cache.
        retired->next = m_KeptTables;
        m_KeptTables = retired;
    }

    std::atomic<Table*> m_Table{nullptr};
    Mutex m_WriteMutex;
    RetiredTable* m_KeptTables = nullptr;
};
