/*
 * Builds cache folders on disk below a temporary library folder and checks how Cache and
 * CachingManager index, measure and empty them. A test lays out item folders first and then opens
 * a Cache on them, because the index is built from what the disk holds; the helper waits for it
 * before handing the cache out. From there the tests compare two views of one state: the entries
 * the cache reports and the folders that still exist. The item info format is tested without a
 * cache, and the manager test also covers the temporary entries beside the shared cache.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Host/PlatformFolders.h"
#include "Runtime/Files/CachingManager.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/FileUtilities.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// In seconds, the unit of the cache's times: 151 * kDay is 13046400 seconds.
constexpr int64_t kDay = 24 * 60 * 60;

// Copies the engine strings into standard ones, so that gtest can compare whole lists and print
// both on a mismatch.
std::vector<std::string> Strings(const dynamic_array<core::string>& list)
{
    std::vector<std::string> out;
    for (const core::string& text : list)
        out.emplace_back(text.c_str());
    return out;
}

// A cache folder below a temporary library folder.
class CacheTest : public testing::Test
{
protected:
    // The cache folders are looked up below this root, so it has to be set before the manager asks
    // for one.
    void SetUp() override { PlatformHost::SetFolderRoot(m_Root.Path().c_str()); }
    void TearDown() override
    {
        // The caches are released while the root still points at the temporary folder, and before
        // m_Root, which is destroyed after TearDown.
        for (Cache* cache : m_Caches)
            cache->Release();
        PlatformHost::SetFolderRoot(nullptr);
    }

    std::string CachePath() const { return m_Root / "Library/FenraCache/Shared"; }
    std::string ItemPath(const std::string& name) const { return CachePath() + "/" + name; }

    // An item folder with one file of the size and, unless time is negative, an info file.
    std::string MakeItem(const std::string& name, size_t size, int64_t time)
    {
        // The info file adds to the item, so one made with size 100 takes more than 100 bytes on
        // disk unless time is negative.
        m_Root.WriteFile("Library/FenraCache/Shared/" + name + "/data", std::string(size, 'x'));
        if (time >= 0)
        {
            dynamic_array<core::string> files(kMemTest);
            files.push_back(core::string("data"));
            // EXPECT rather than ASSERT, as gtest's fatal assertions can only be used in functions
            // returning void.
            EXPECT_TRUE(WriteItemInfo(core::string(ItemPath(name).c_str()), files, time));
        }
        return ItemPath(name);
    }

    Cache& OpenCache(int64_t maximumBytes = Cache::kUnlimitedBytes)
    {
        std::filesystem::create_directories(CachePath());
        Cache* cache = FENRA_NEW(Cache, kMemDefault)(kMemDefault);
        // Recorded before Open, so TearDown releases the cache whatever follows; the returned
        // reference is valid until then. Calling this twice in a test gives two Cache objects over
        // one folder.
        m_Caches.push_back(cache);
        cache->Open(core::string("Shared"), core::string(CachePath().c_str()), maximumBytes);
        // Indexing may still be running when Open returns; without the wait a test could read a
        // partial list or look for a deletion too early.
        cache->WaitForIndex();
        EXPECT_TRUE(cache->IsIndexDone());
        return *cache;
    }

    std::vector<std::string> IndexedNames(Cache& cache)
    {
        dynamic_array<CacheEntry> entries(kMemTest);
        // The order GetEntries gives is kept, since the tests check it: least recently used first.
        cache.GetEntries(entries);
        std::vector<std::string> names;
        for (const CacheEntry& entry : entries)
            names.push_back(std::filesystem::path(entry.path.c_str()).filename().string());
        return names;
    }

    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

    TemporaryFolder m_Root;
    std::vector<Cache*> m_Caches;
};

TEST_F(CacheTest, ItemInfoFilesReadBackAndDamagedOnesAreRefused)
{
    const std::string folder = m_Root / "item";
    std::filesystem::create_directories(folder);
    // The lines of an info file are a negative marker, the time of last use, the number of files,
    // then one name per line. The lines -1, 100, 2, a, b thus read as time 100 with the files a
    // and b.
    auto readWith = [&](const std::string& text, int64_t& time, dynamic_array<core::string>& files) {
        m_Root.WriteFile("item/__info", text);
        files.clear();
        return ReadItemInfo(core::string(folder.c_str()), &time, &files);
    };
    int64_t time = 0;
    dynamic_array<core::string> files(kMemTest);
    LogCapture log;
    ASSERT_TRUE(readWith("-1\n100\n2\na\nb\n", time, files));
    EXPECT_EQ(time, 100);
    EXPECT_EQ(Strings(files), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(readWith("-1\n100\n2\na\n", time, files)) << "a file line is missing";
    EXPECT_FALSE(readWith("1\n100\n2\na\nb\n", time, files)) << "the marker must be negative";
    EXPECT_FALSE(readWith("-1\n100\n", time, files));
    EXPECT_FALSE(readWith("-1\n100\n2000000000\na\n", time, files)) << "a count beyond the lines is refused";
    // Times past 2038 keep their 64 bits.
    ASSERT_TRUE(readWith("-1\n4102444800\n0\nextra\n", time, files));
    // 4102444800 is above 2147483647, so a signed 32-bit step in the parsing would change it.
    EXPECT_EQ(time, 4102444800);
    // The count decides, not the lines present: with a count of 0 the name "extra" is not taken.
    EXPECT_TRUE(files.empty());

    dynamic_array<core::string> written(kMemTest);
    written.push_back(core::string("mesh.bin"));
    written.push_back(core::string("texture.bin"));
    ASSERT_TRUE(WriteItemInfo(core::string(folder.c_str()), written, 4102444801));
    ASSERT_TRUE(ReadItemInfo(core::string(folder.c_str()), &time, &files));
    EXPECT_EQ(time, 4102444801);
    EXPECT_EQ(Strings(files), Strings(written));
}

TEST_F(CacheTest, TheIndexDropsExpiredItemsAndOrdersTheRestByLastUse)
{
    const int64_t now = GetCacheTimeNow();
    const std::string expired = MakeItem("expired", 50, now - 151 * kDay);
    MakeItem("recent", 10, now - kDay);
    MakeItem("untimed", 20, -1);
    MakeItem("mesh@42", 30, now - 2 * kDay);
    // A folder without files is left out of the index, as the expected names below show.
    std::filesystem::create_directories(ItemPath("empty"));

    Cache& cache = OpenCache();
    EXPECT_FALSE(Exists(expired));
    // "untimed" has no info file and counts as used at time 0, ahead of "mesh@42" at two days ago
    // and "recent" at one.
    EXPECT_EQ(IndexedNames(cache), (std::vector<std::string>{"untimed", "mesh@42", "recent"}));
    dynamic_array<CacheEntry> entries(kMemTest);
    cache.GetEntries(entries);
    EXPECT_EQ(entries[0].lastUsed, 0);
    // The version is the number after the @ in the folder name; a name without one gives 0.
    EXPECT_EQ(entries[1].version, 42);
    EXPECT_EQ(entries[2].version, 0);
    // Item sizes count every file, the info file included; the expired item counts nothing.
    int64_t expected = 0;
    for (const char* name : {"untimed", "mesh@42", "recent"})
        for (const auto& file : std::filesystem::recursive_directory_iterator(ItemPath(name)))
            expected += static_cast<int64_t>(file.file_size());
    EXPECT_EQ(cache.GetBytesUsed(), expected);

    // The cache's info file: expiration, format 1, the oldest indexed time.
    core::string info;
    ASSERT_TRUE(ReadTextFile(info, core::string((CachePath() + "/__info").c_str())));
    // The 0 on the last line comes from "untimed", whose time is the smallest in the index.
    EXPECT_EQ(std::string(info.c_str()), std::to_string(cache.GetExpirationTime()) + "\n1\n0\n");

    // Equal times keep the order in which the entries took them.
    cache.UpdateEntryTime(core::string(ItemPath("recent").c_str()), now);
    // Both items now carry the same time and "recent" took it first, so it stays ahead of
    // "untimed"; "mesh@42", still two days back, leads.
    cache.UpdateEntryTime(core::string(ItemPath("untimed").c_str()), now);
    EXPECT_EQ(IndexedNames(cache), (std::vector<std::string>{"mesh@42", "recent", "untimed"}));
}

TEST_F(CacheTest, TheStoredExpirationTimeIsReadWithAll64Bits)
{
    // The file has to be there before OpenCache, which is when the value is read. Cut to a signed
    // 32 bits, 4102444800 would come back as -192522496.
    m_Root.WriteFile("Library/FenraCache/Shared/__info", "4102444800\n1\n0\n");
    Cache& cache = OpenCache();
    EXPECT_EQ(cache.GetExpirationTime(), 4102444800);
}

TEST_F(CacheTest, FreeSpaceDeletesTheLeastRecentlyUsedFirstAndNeverAnItemInUse)
{
    const int64_t now = GetCacheTimeNow();
    const std::string oldest = MakeItem("oldest", 100, now - 3 * kDay);
    const std::string older = MakeItem("older", 100, now - 2 * kDay);
    const std::string newest = MakeItem("newest", 100, now - kDay);

    Cache& unlimited = OpenCache();
    EXPECT_TRUE(unlimited.FreeSpace(1000));
    EXPECT_TRUE(Exists(oldest) && Exists(older) && Exists(newest)) << "nothing is deleted while there is room";

    // The limit equals what the three items take, so the free space starts at 0. The first cache
    // does not make the deletions that follow, so only this one is asked from here on.
    Cache& limited = OpenCache(unlimited.GetBytesUsed());
    EXPECT_EQ(limited.GetAvailableSpace(), 0);
    ASSERT_TRUE(limited.MarkItemInUse(core::string(oldest.c_str())));
    // By last use "oldest" would go first, but it is marked. Removing "older" gives back its 100
    // bytes and a small info file, short of 150, so "newest" goes as well.
    EXPECT_TRUE(limited.FreeSpace(150));
    EXPECT_TRUE(Exists(oldest)) << "an item in use stays";
    EXPECT_FALSE(Exists(older));
    EXPECT_FALSE(Exists(newest));
    EXPECT_EQ(IndexedNames(limited), std::vector<std::string>{"oldest"});

    EXPECT_FALSE(limited.FreeSpace(limited.GetAvailableSpace() + 1000)) << "only the item in use is left";
    // Releasing removes the lock file and makes the item a candidate again; asking for one byte
    // more than is free is then enough to have it deleted.
    limited.ReleaseItemInUse(core::string(oldest.c_str()));
    EXPECT_FALSE(Exists(oldest + "/__lock"));
    EXPECT_TRUE(limited.FreeSpace(limited.GetAvailableSpace() + 1));
    EXPECT_FALSE(Exists(oldest));
}

TEST_F(CacheTest, AnItemWithADamagedInfoFileIsIndexedAsNeverUsedWithAnError)
{
    MakeItem("fine", 10, GetCacheTimeNow());
    m_Root.WriteFile("Library/FenraCache/Shared/damaged/data", "bytes");
    m_Root.WriteFile("Library/FenraCache/Shared/damaged/__info", "garbage\n\n");
    // Capturing starts before the cache opens because the error is logged while the index is
    // built.
    LogCapture log;
    Cache& cache = OpenCache();
    // "damaged" is placed like an item without an info file, so it sorts ahead of "fine".
    EXPECT_EQ(IndexedNames(cache), (std::vector<std::string>{"damaged", "fine"}));
    EXPECT_TRUE(log.HasMessage("damaged"));
}

TEST_F(CacheTest, TheManagerOpensTheSharedCacheAndCleansUnlockedTemporaryEntries)
{
    // Three kinds of temporary entry: "abandoned" has no lock file, "released" has one that nobody
    // holds, and "held" has one that is locked below. A lock actually held keeps an entry; the
    // mere presence of the file does not.
    m_Root.WriteFile("Library/FenraCache/Temp/abandoned/part", "x");
    m_Root.WriteFile("Library/FenraCache/Temp/held/part", "x");
    const std::string heldLock = m_Root.WriteFile("Library/FenraCache/Temp/held/__lock", "");
    m_Root.WriteFile("Library/FenraCache/Temp/released/__lock", "");
    FileSystemEntry lock(heldLock.c_str());
    // The lock has to last through Initialize, which does the cleaning; without it "held" would be
    // removed too.
    ASSERT_TRUE(lock.Lock(kFileLockExclusive));

    CachingManager& manager = GetCachingManager();
    manager.Initialize();
    EXPECT_TRUE(manager.IsInitialized());
    ASSERT_NE(manager.GetCurrentCache(), nullptr);
    EXPECT_EQ(manager.GetCurrentCache()->GetName(), "Shared");
    EXPECT_EQ(std::string(manager.GetCurrentCache()->GetPath().c_str()), CachePath());
    EXPECT_EQ(std::string(GetCachingFolder(core::string(), false).c_str()), m_Root / "Library/FenraCache");
    EXPECT_FALSE(Exists(m_Root / "Library/FenraCache/Temp/abandoned"));
    EXPECT_FALSE(Exists(m_Root / "Library/FenraCache/Temp/released"));
    EXPECT_TRUE(Exists(m_Root / "Library/FenraCache/Temp/held"));
    lock.Lock(kFileLockUnlock);

    // The path is available before the index has been waited for. With true the folder is created
    // as well, including the parent "new".
    const core::string item = manager.GetCurrentCache()->GetItemPath(core::string("new/item"), true);
    EXPECT_EQ(std::string(item.c_str()), CachePath() + "/new/item");
    EXPECT_TRUE(std::filesystem::is_directory(item.c_str()));
    manager.GetCurrentCache()->WaitForIndex();
    // A second Initialize has to leave a usable current cache. It is fetched anew after the call,
    // and its index is waited for so that no indexing outlasts the test's folder.
    manager.Initialize();
    manager.GetCurrentCache()->WaitForIndex();
}
}
