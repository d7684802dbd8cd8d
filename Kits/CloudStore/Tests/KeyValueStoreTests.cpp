// The cloud key-value store's replicas: a second device's changes merged key
// by key (the later change wins, removing all keys drops older values), the
// replica written whole, merged with a second player's writes of this
// device, and a damaged replica (a stamp below 1 too) kept aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Kits/CloudStore/KeyValueStore.h"
#include "Platform/Host/PlatformFolders.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace cloud_store_test
{
namespace
{
using CloudStore::KeyValueStore;
using Keys = std::vector<std::string>;

// Every test runs on its own fixture object, so it gets its own m_Folder and no replica carries
// over. The root is set before the body opens a store, and TearDown takes it back while m_Folder
// still exists, because members are destroyed after TearDown.
class KeyValueStoreTest : public testing::Test
{
protected:
    void SetUp() override { PlatformHost::SetFolderRoot(m_Folder.Path().c_str()); }
    void TearDown() override { PlatformHost::SetFolderRoot(nullptr); }
    std::string ReplicaPath(const std::string& device) const
    {
        return m_Folder / ("Library/CloudStore/" + device + "/KeyValueStore.json");
    }
    TemporaryFolder m_Folder;
};

TEST_F(KeyValueStoreTest, ASecondDevicesLaterChangesMergeInAndTheChangedKeysAreReported)
{
    KeyValueStore here("ThisDevice");
    here.SetInteger("coins", 10);
    here.SetInteger("level", 1);
    // The result is empty because a device's own changes are not reported, only those the merge
    // brings in. The call also writes the replica, which is what OtherDevice reads when it opens
    // below.
    EXPECT_EQ(here.Synchronize(), Keys{});

    KeyValueStore other("OtherDevice");
    EXPECT_EQ(other.GetInteger("coins"), 10) << "a new device starts from the account's values";
    // With stamps 1 and 2 already seen from the first device, this change takes stamp 3 and
    // "distance" takes 4. So level 2 at stamp 3 beats level 1 at stamp 2.
    other.SetInteger("level", 2);
    other.SetInteger("distance", 500);
    ASSERT_TRUE(other.Flush());

    // The keys come in key order, not in the order they were set, and "coins" is absent because
    // its value stayed the same.
    EXPECT_EQ(here.Synchronize(), (Keys{"distance", "level"}));
    EXPECT_EQ(here.GetInteger("level"), 2);
    EXPECT_EQ(here.GetInteger("coins"), 10);
    EXPECT_FALSE(here.HasKey("missing"));
    EXPECT_EQ(here.GetInteger("missing"), 0);

    // This device's change after the merge is the later one.
    here.SetInteger("level", 3);
    // Having seen stamp 4 in the merge, this device gave level 3 the stamp 5, so OtherDevice's
    // older value at stamp 3 cannot come back.
    EXPECT_EQ(here.Synchronize(), Keys{});
    EXPECT_EQ(other.Synchronize(), Keys{"level"});
    EXPECT_EQ(other.GetInteger("level"), 3);

    // Reopened from its file, the device keeps everything.
    KeyValueStore reopened("ThisDevice");
    EXPECT_EQ(reopened.GetInteger("level"), 3);
    EXPECT_EQ(reopened.GetInteger("distance"), 500);
}

TEST_F(KeyValueStoreTest, RemovingAllKeysDropsOlderValuesOnEveryDeviceButNotLaterOnes)
{
    KeyValueStore here("ThisDevice");
    here.SetInteger("a", 1);
    here.SetInteger("b", 2);
    ASSERT_TRUE(here.Flush());
    // OtherDevice must open before the removal, so that it already holds "a" and "b" at stamps 1
    // and 2. The removal then takes stamp 3 and "c" takes 4: a merge drops the first two and keeps
    // "c".
    KeyValueStore other("OtherDevice");
    here.RemoveAllKeys();
    here.SetInteger("c", 3);
    EXPECT_FALSE(here.HasKey("a"));
    ASSERT_TRUE(here.Flush());

    // A key that the merge removes counts as changed, just like one that it adds.
    EXPECT_EQ(other.Synchronize(), (Keys{"a", "b", "c"}));
    EXPECT_FALSE(other.HasKey("a"));
    EXPECT_FALSE(other.HasKey("b"));
    EXPECT_EQ(other.GetInteger("c"), 3);
}

TEST_F(KeyValueStoreTest, ADamagedReplicaIsMovedAsideLoggedAndTheDeviceStartsEmpty)
{
    // The text breaks off inside the entry for "coins", so even the part that could be read must
    // not be used.
    const std::string damaged = R"({"version": 1, "cleared": 0, "values": {"coins": {"value": 1)";
    m_Folder.WriteFile("Library/CloudStore/ThisDevice/KeyValueStore.json", damaged);
    m_Folder.WriteFile("Library/CloudStore/OtherDevice/KeyValueStore.json", "not json");
    // The capture has to exist before the store does, since the constructor reads both replicas
    // and logs about them.
    LogCapture log("CloudStore");
    KeyValueStore here("ThisDevice");
    EXPECT_TRUE(log.HasMessage("moved to " + ReplicaPath("ThisDevice") + ".corrupt"));
    EXPECT_TRUE(log.HasMessage("the replica " + ReplicaPath("OtherDevice") + " is damaged"));
    EXPECT_FALSE(here.HasKey("coins"));
    EXPECT_TRUE(std::filesystem::exists(ReplicaPath("ThisDevice") + ".corrupt"));
    EXPECT_TRUE(std::filesystem::exists(ReplicaPath("OtherDevice"))) << "another device's file is never moved";

    // Once the damaged file is out of the way the device can write again. The second store is
    // opened from disk, so the 5 it returns was really saved.
    here.SetInteger("coins", 5);
    ASSERT_TRUE(here.Flush());
    EXPECT_EQ(KeyValueStore("ThisDevice").GetInteger("coins"), 5);
}

TEST_F(KeyValueStoreTest, AReplicaNestedPastTheLimitIsRefusedNamingItAndKeptAside)
{
    // The newline puts the brackets on the second line, which is the line the message has to name.
    // A million of them is far beyond the limit of 512 levels.
    m_Folder.WriteFile("Library/CloudStore/ThisDevice/KeyValueStore.json",
                       "{\"version\": 1,\n\"values\": " + std::string(1000000, '['));
    LogCapture log("CloudStore");
    KeyValueStore here("ThisDevice");
    EXPECT_TRUE(log.HasMessage("the replica " + ReplicaPath("ThisDevice") +
                               " is damaged (line 2: the text nests objects and arrays deeper than 512 levels)"));
    EXPECT_TRUE(std::filesystem::exists(ReplicaPath("ThisDevice") + ".corrupt"));
    here.SetInteger("coins", 5);
    ASSERT_TRUE(here.Flush());
    EXPECT_EQ(KeyValueStore("ThisDevice").GetInteger("coins"), 5);
}

TEST_F(KeyValueStoreTest, ReplicaTextsThatAreNotWholeAreRefused)
{
    // Each text breaks one rule: no text at all, an array as the root, another version, no
    // "cleared", an entry without its device, and a value given as a string.
    const char* texts[] = {"", "[]", R"({"version": 2, "cleared": 0, "values": {}})", R"({"version": 1, "values": {}})",
                           R"({"version": 1, "cleared": 0, "values": {"k": {"value": 1, "stamp": 1}}})",
                           R"({"version": 1, "cleared": 0, "values": {"k": {"value": "1", "stamp": 1, "device": "d"}}})"};
    for (const char* text : texts)
    {
        // A fresh replica and error for each text keep an earlier message from satisfying the
        // check on a later one.
        KeyValueStore::Replica replica;
        std::string error;
        EXPECT_FALSE(CloudStore::ReadReplicaText(text, replica, error)) << text;
        EXPECT_FALSE(error.empty());
    }
    KeyValueStore::Replica replica;
    replica.cleared = 4;
    // The stamp 5 lies above the cleared stamp 4, so this entry is one that the removal does not
    // drop. The negative value shows that the lower limit on stamps does not apply to values.
    replica.values["k"] = {-7, 5, "d"};
    KeyValueStore::Replica read;
    std::string error;
    ASSERT_TRUE(CloudStore::ReadReplicaText(CloudStore::WriteReplicaText(replica), read, error)) << error;
    EXPECT_EQ(read.cleared, 4);
    EXPECT_EQ(read.values["k"].value, -7);
    EXPECT_EQ(read.values["k"].device, "d");
}

TEST_F(KeyValueStoreTest, StampsBelowOneAreRefusedAndAKeyWithANulByteStaysWhole)
{
    // The first two texts sit below the lowest entry stamp, 1, and the third below the lowest
    // "cleared", 0. Their form is otherwise whole, so the range check alone must refuse them.
    const char* texts[] = {
        R"({"version": 1, "cleared": 0, "values": {"coins": {"value": 500, "stamp": -1, "device": "ThisDevice"}}})",
        R"({"version": 1, "cleared": 0, "values": {"coins": {"value": 500, "stamp": 0, "device": "ThisDevice"}}})",
        R"({"version": 1, "cleared": -1, "values": {}})"};
    for (const char* text : texts)
    {
        KeyValueStore::Replica replica;
        std::string error;
        EXPECT_FALSE(CloudStore::ReadReplicaText(text, replica, error)) << text;
        EXPECT_NE(error.find("stamp"), std::string::npos) << error;
    }
    // Read as a replica of this device, the refused one is kept aside and named, not read as no coins.
    m_Folder.WriteFile("Library/CloudStore/ThisDevice/KeyValueStore.json", texts[0]);
    LogCapture log("CloudStore");
    KeyValueStore here("ThisDevice");
    EXPECT_TRUE(log.HasMessage("the stamp of \"coins\" is below 1"));
    EXPECT_TRUE(std::filesystem::exists(ReplicaPath("ThisDevice") + ".corrupt"));

    KeyValueStore::Replica replica;
    std::string error;
    // In a raw string the backslash stays as written, so the reader receives the six-character
    // JSON escape and has to turn it into one NUL byte.
    const std::string nul = R"({"version": 1, "cleared": 0, "values": {)"
                            R"("PlayerData\u0000.coins": {"value": 500, "stamp": 2, "device": "d"},)"
                            R"("PlayerData": {"value": 1, "stamp": 1, "device": "d"}}})";
    ASSERT_TRUE(CloudStore::ReadReplicaText(nul, replica, error)) << error;
    // The length is given because a plain C string would end at the NUL: 10 characters, the NUL
    // and 6 more make 17. If the key had been cut short, operator[] would add an empty entry here
    // and the value would be 0.
    EXPECT_EQ(replica.values[std::string("PlayerData\0.coins", 17)].value, 500);
    EXPECT_EQ(replica.values["PlayerData"].value, 1) << "the name up to the NUL is another key";
}

// Two players sharing one data folder are both this device: each write merges the other's in.
TEST_F(KeyValueStoreTest, TwoPlayersOfOneDeviceKeepEachOthersWrites)
{
    // Both stores open before either writes, so neither holds the other's key in memory. The
    // second Flush can keep "first.coins" only by merging the file on disk before writing over it.
    KeyValueStore first("ThisDevice");
    KeyValueStore second("ThisDevice");
    first.SetInteger("first.coins", 10);
    second.SetInteger("second.coins", 20);
    ASSERT_TRUE(first.Flush());
    ASSERT_TRUE(second.Flush());
    // The first store last touched the file before the second one wrote, so this Flush has to pick
    // up "second.coins". Its own change takes stamp 2 and beats the 10 saved at stamp 1.
    first.SetInteger("first.coins", 11);
    ASSERT_TRUE(first.Flush());
    const KeyValueStore later("ThisDevice");
    EXPECT_EQ(later.GetInteger("first.coins"), 11);
    EXPECT_EQ(later.GetInteger("second.coins"), 20);
    // The temporary file is renamed over the replica, so a finished write leaves none behind.
    EXPECT_FALSE(std::filesystem::exists(ReplicaPath("ThisDevice") + ".tmp"));
}
}
}
