/*
 * Checks how a TagManager maps tag ids and layer indices to names and back, and how it orders its
 * sorting layers. Definitions reach the manager by direct registration, by a read from an
 * in-memory struct of stored fields, by a binary stream, and by a serialized object file with type
 * trees. The fixture gives each test a new manager holding just the defaults, so an expectation
 * can mix built-in names with what the test added. Stored data comes in two versions that differ
 * in how layers are kept, and both are read through the struct and through a file.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Tests/ObjectFileSupport.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"
#include "Runtime/Serialization/BlockMemoryCacheWriter.h"
#include "Runtime/Serialization/MemoryCacherReadBlocks.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Strings = dynamic_array<core::string>;

// An entry's position becomes its tag id or layer index once the manager reads the array, so empty
// texts serve as placeholders for unused positions.
Strings MakeStrings(std::initializer_list<const char*> texts)
{
    Strings strings(kMemTest);
    for (const char* text : texts)
        strings.push_back(core::string(text));
    return strings;
}

// Stored fields by name, as a converting read of stored data offers them.
struct StoredTagManagerFields
{
    // Version 2 data holds the layers as one array, while version 1 holds one named field per
    // layer. Tests that leave this alone take the array path.
    int version = 2;
    // An unset optional stands for a field that is absent from the stored data, which is not the
    // same as a field that is present with an empty array.
    std::optional<Strings> tags;
    std::optional<Strings> layers;
    std::map<std::string, std::string> namedLayers;
    std::optional<dynamic_array<SortingLayerEntry>> sortingLayers;

    // The match is exact, so version 2 data answers false when asked about version 1.
    bool IsVersion(int n) const { return version == n; }
    // When the field is absent, value keeps what the caller put there and the result is false.
    // Every name other than "tags" is answered from layers, so another string array field would
    // need a branch of its own.
    bool TransferIfPresent(Strings& value, const char* name)
    {
        std::optional<Strings>& field = std::string(name) == "tags" ? tags : layers;
        if (field)
            value = *field;
        return field.has_value();
    }
    bool TransferIfPresent(core::string& value, const char* name)
    {
        // The key is the full field name, such as "User Layer 9".
        auto found = namedLayers.find(name);
        if (found == namedLayers.end())
            return false;
        value = found->second.c_str();
        return true;
    }
    // The name goes unused because a single stored field has this type.
    bool TransferIfPresent(dynamic_array<SortingLayerEntry>& value, const char*)
    {
        if (sortingLayers)
            value = *sortingLayers;
        return sortingLayers.has_value();
    }
};

SortingLayerEntry Layer(const char* name, uint32_t id)
{
    SortingLayerEntry entry;
    entry.name = name;
    entry.uniqueID = id;
    return entry;
}

// GoogleTest constructs the fixture anew for each test, so definitions registered in one test
// cannot show up in another.
class TagManagerTest : public testing::Test
{
protected:
    TagManagerTest()
    {
        // Runs once per test, so it has to tolerate repeated calls in one process.
        RegisterObjectTestClasses();
        manager = static_cast<TagManager*>(Object::ProduceObject(
            TagManager::s_ClassTypeRecord, &TagManager::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    }
    // Freeing in the destructor also covers a test that returns early from a failed ASSERT.
    ~TagManagerTest() override { DestroyAndFreeObject(manager); }

    TagManager* manager;
};

TEST_F(TagManagerTest, BuiltInTagsAndLayersAreNamed)
{
    EXPECT_EQ(manager->TagNameToID("Player"), 6);
    EXPECT_EQ(manager->TagNameToID("GameController"), 7);
    EXPECT_EQ(manager->TagIDToName(0), "Untagged");
    // An id without a tag gives an empty name, while the lookup by name reports a miss as -1.
    EXPECT_TRUE(manager->TagIDToName(4).empty());
    EXPECT_EQ(manager->TagNameToID("Enemy"), -1);
    EXPECT_EQ(manager->LayerNameToIndex("Ignore Raycast"), 2);
    EXPECT_EQ(manager->LayerIndexToName(4), "Water");
    // Index 3 is within range but unnamed, so the name is empty just as it is for an index out of
    // range.
    EXPECT_TRUE(manager->LayerIndexToName(3).empty());
    EXPECT_EQ(manager->LayerNameToIndex("Nothing"), -1);
    EXPECT_TRUE(manager->SkipsReferenceTracking());
}

TEST_F(TagManagerTest, LayerIndicesOutOfRangeAreReportedAndGiveAnEmptyName)
{
    // 32 is the first index past the last layer, 31, and -1 is the first one below zero.
    for (int index : {32, 40, -1, -100})
    {
        // A new capture for each index lets the count below start from zero every time.
        LogCapture log;
        EXPECT_TRUE(manager->LayerIndexToName(index).empty());
        ASSERT_EQ(log.GetEntries().size(), 1u) << index;
        EXPECT_EQ(log.GetEntries()[0].message, "Layer index out of bounds");
        EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeError);
        // The error names no object, unlike the duplicate tag message, which carries the manager's
        // instance id.
        EXPECT_EQ(log.GetEntries()[0].instanceID, 0);
    }
}

// Tags get ids from 20000 up by position: "A" 20000, "B" 20001 and "Player" 20002, although
// "Player" is already the built-in tag 6.
TEST_F(TagManagerTest, VersionTwoDataAddsProjectTagsAndUserLayersOnly)
{
    StoredTagManagerFields stored;
    stored.tags = MakeStrings({"A", "B", "Player"});
    Strings layers = MakeStrings({"", "", "", "", "Lava"});
    // Pads the array to ten entries so that index 9 exists before it is assigned.
    while (layers.size() < 10)
        layers.push_back(core::string());
    layers[9] = "Enemies";
    stored.layers = layers;

    LogCapture log;
    manager->ReadStoredDefinitions(stored);
    EXPECT_EQ(manager->TagNameToID("B"), 20001);
    EXPECT_EQ(manager->TagIDToName(20000), "A");
    // The two directions are separate tables. The name keeps its first id, 6, while the new id
    // 20002 still gets the name, so only the name side counts as a duplicate.
    EXPECT_EQ(manager->TagNameToID("Player"), 6);
    EXPECT_EQ(manager->TagIDToName(20002), "Player");
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "Default GameObject Tag: Player already registered");
    EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeLog);
    EXPECT_EQ(log.GetEntries()[0].instanceID, manager->GetInstanceID());

    // The stored "Lava" at index 4 is dropped in favour of the built-in name. It leaves no message
    // either, as the single entry counted above belongs to the tag.
    EXPECT_EQ(manager->LayerIndexToName(4), "Water");
    EXPECT_EQ(manager->LayerNameToIndex("Lava"), -1);
    EXPECT_EQ(manager->LayerIndexToName(9), "Enemies");
    EXPECT_EQ(manager->LayerNameToIndex("Enemies"), 9);
}

TEST_F(TagManagerTest, VersionOneDataNamesUserLayersByField)
{
    StoredTagManagerFields stored;
    stored.version = 1;
    stored.namedLayers = {{"Builtin Layer 4", "Lava"}, {"User Layer 9", "Enemies"}, {"User Layer 31", "Last"}};
    // Version 1 data must not be read from the array. The last entry is index 9 and is spelled
    // differently, so a wrong read would both replace "Enemies" and make "Ignored" findable.
    stored.layers = MakeStrings({"ignored", "ignored", "ignored", "ignored", "ignored", "ignored", "ignored",
                                 "ignored", "ignored", "Ignored"});

    manager->ReadStoredDefinitions(stored);
    EXPECT_EQ(manager->LayerIndexToName(4), "Water");
    EXPECT_EQ(manager->LayerIndexToName(9), "Enemies");
    EXPECT_EQ(manager->LayerIndexToName(31), "Last");
    // No field is stored for index 8, so that layer stays unnamed.
    EXPECT_TRUE(manager->LayerIndexToName(8).empty());
    EXPECT_EQ(manager->LayerNameToIndex("Ignored"), -1);
}

TEST_F(TagManagerTest, ReadingReplacesEarlierDefinitionsAndKeepsDefaultsForAbsentFields)
{
    // The stored data below has no fields at all, yet the read still has to drop this tag:
    // definitions are reset first, not merged.
    manager->RegisterTag(20000, "Old");
    StoredTagManagerFields stored;
    manager->ReadStoredDefinitions(stored);
    EXPECT_EQ(manager->TagNameToID("Old"), -1);
    ASSERT_EQ(manager->GetSortingLayers().size(), 1u);
    EXPECT_EQ(manager->GetSortingLayers()[0].uniqueID, 0u);
}

TEST_F(TagManagerTest, SortingLayersWithoutDefaultGetOneFirst)
{
    StoredTagManagerFields stored;
    dynamic_array<SortingLayerEntry> layers(kMemTest);
    layers.push_back(Layer("Back", 11));
    layers.push_back(Layer("Front", 12));
    stored.sortingLayers = layers;
    manager->ReadStoredDefinitions(stored);

    ASSERT_EQ(manager->GetSortingLayers().size(), 3u);
    EXPECT_EQ(manager->GetSortingLayers()[0].name, "Default");
    EXPECT_EQ(manager->GetSortingLayers()[0].uniqueID, 0u);
    EXPECT_EQ(manager->GetDefaultSortingLayerPosition(), 0);
    // The default is put in at index 0, which moves "Back" to 1 and "Front" to 2. Value 2
    // therefore gives id 12.
    EXPECT_EQ(manager->GetSortingLayerUniqueIDFromValue(2), 12u);
    EXPECT_EQ(manager->GetSortingLayerValueFromUniqueID(11), 1);
}

// A sorting layer's value is its position minus the default's position. With the default at index
// 2, "Far" is -2, "Near" -1, "Default" 0 and "Top" 1.
TEST_F(TagManagerTest, SortingLayerValuesCountFromTheDefaultPosition)
{
    StoredTagManagerFields stored;
    dynamic_array<SortingLayerEntry> layers(kMemTest);
    layers.push_back(Layer("Far", 21));
    layers.push_back(Layer("Near", 22));
    layers.push_back(Layer("Default", 0));
    layers.push_back(Layer("Top", 23));
    stored.sortingLayers = layers;
    manager->ReadStoredDefinitions(stored);

    EXPECT_EQ(manager->GetDefaultSortingLayerPosition(), 2);
    EXPECT_EQ(manager->GetSortingLayerUniqueIDFromValue(-2), 21u);
    // Value 5 would be position 7 of a four-entry list and value -3 would be position -1. Both
    // fall back to the default layer's id, 0.
    EXPECT_EQ(manager->GetSortingLayerUniqueIDFromValue(5), 0u);
    EXPECT_EQ(manager->GetSortingLayerUniqueIDFromValue(-3), 0u);
    EXPECT_EQ(manager->GetSortingLayerValueFromUniqueID(23), 1);
    // An unknown id also gives 0, the same value as the default layer, so only
    // IsSortingLayerUniqueIDValid can tell the two apart.
    EXPECT_EQ(manager->GetSortingLayerValueFromUniqueID(99), 0);
    EXPECT_TRUE(manager->IsSortingLayerUniqueIDValid(0));
    EXPECT_TRUE(manager->IsSortingLayerUniqueIDValid(22));
    EXPECT_FALSE(manager->IsSortingLayerUniqueIDValid(99));
}

TEST_F(TagManagerTest, DuplicateRegistrationsKeepTheFirstAndAreLogged)
{
    LogCapture log;
    // Id 6 is taken but the name is new. The id keeps "Player", and "Hero" still becomes a second
    // name that leads to 6.
    manager->RegisterTag(6, "Hero");
    // Here the name is taken and the index is free, the opposite clash; the name keeps leading to
    // 0.
    manager->RegisterLayer(9, "Default");
    manager->RegisterLayer(0, "Ground");
    EXPECT_EQ(manager->TagIDToName(6), "Player");
    EXPECT_EQ(manager->TagNameToID("Hero"), 6);
    EXPECT_EQ(manager->LayerNameToIndex("Default"), 0);
    EXPECT_EQ(manager->LayerIndexToName(0), "Default");
    ASSERT_EQ(log.GetEntries().size(), 3u);
    // The words "for name:" appear when the id or index was already taken. Without them, the name
    // was the duplicate.
    EXPECT_EQ(log.GetEntries()[0].message, "Default GameObject Tag for name: Hero already registered");
    EXPECT_EQ(log.GetEntries()[1].message, "Default GameObject BitMask: Default already registered");
    EXPECT_EQ(log.GetEntries()[2].message, "Default GameObject BitMask for name: Ground already registered");
}

struct StreamCase
{
    uint32_t flags;
    // Counts the project tags left in the stream, empty ones included when they are written.
    size_t expectedTags;
};

TEST_F(TagManagerTest, TheStreamFormRoundTripsAndFileReferencesLeaveOutEmptyTags)
{
    for (StreamCase c : {StreamCase{kNoTransferInstructionFlags, 3}, StreamCase{kTransferFileReferences, 2}})
    {
        // Both passes share the fixture's manager, so the first pass's definitions must go before
        // the same ids are registered again.
        manager->ResetToDefaults();
        manager->RegisterTag(20000, "A");
        // The empty tag sits between two named ones, so leaving it out moves "C" from 20002 to
        // 20001.
        manager->RegisterTag(20001, "");
        manager->RegisterTag(20002, "C");
        manager->RegisterTag(30001, "Beyond");
        manager->RegisterLayer(12, "Water Deep");

        BlockMemoryCacheWriter sink(kMemTest);
        StreamWriteTransfer writer(c.flags);
        writer.GetCachedWriter().InitWrite(sink);
        manager->TransferStreamWrite(writer);
        ASSERT_TRUE(writer.GetCachedWriter().CompleteWriting());
        // The written data ends on a four-byte boundary.
        EXPECT_EQ(sink.GetFileLength() % 4, 0u);

        TagManager* loaded = static_cast<TagManager*>(Object::ProduceObject(
            TagManager::s_ClassTypeRecord, &TagManager::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        // The reader has to use the writer's own block size to find the right block for an offset.
        MemoryCacherReadBlocks source(sink.GetBlocks(), sink.GetFileLength(), BlockMemoryCacheWriter::kBlockSize);
        // The reader gets no flags in either case, so leaving out empty tags is purely the
        // writer's work.
        StreamReadTransfer reader(kNoTransferInstructionFlags, kMemBaseObject);
        reader.GetCachedReader().InitRead(source, 0, sink.GetFileLength());
        {
            LogCapture log;
            loaded->TransferStreamRead(reader);
        }
        // The read must stop exactly where the write did; any difference would mean the two sides
        // disagree about the layout.
        EXPECT_EQ(reader.GetCachedReader().End(), sink.GetFileLength());

        EXPECT_EQ(loaded->TagIDToName(20000), "A");
        // With three tags this asks for id 20002, and with two for 20001.
        EXPECT_EQ(loaded->TagIDToName(20000 + uint32_t(c.expectedTags) - 1), "C");
        EXPECT_EQ(loaded->TagNameToID("Beyond"), -1);
        EXPECT_EQ(loaded->LayerIndexToName(12), "Water Deep");
        EXPECT_EQ(loaded->GetSortingLayers().size(), 1u);
        DestroyAndFreeObject(loaded);
    }
}

// The first stored form: one field per layer, named by its index.
struct TagManagerVersionOne : SerializedFileWritable
{
    Strings tags{kMemTest};
    core::string layers[TagManager::kLayerCount];
    dynamic_array<SortingLayerEntry> sortingLayers{kMemTest};

    // The type tree and the data are both produced by this one function, which keeps the described
    // fields in step with the bytes.
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(tags, "tags", kAlignBytesFlag);
        for (int i = 0; i < TagManager::kLayerCount; ++i)
        {
            char name[64];
            // Index 4 gives "Builtin Layer 4" and index 9 gives "User Layer 9"; the prefix changes
            // at 8.
            std::snprintf(name, sizeof(name), i < 8 ? "Builtin Layer %d" : "User Layer %d", i);
            transfer.Transfer(layers[i], name);
        }
        transfer.Transfer(sortingLayers, "m_SortingLayers", kAlignBytesFlag);
    }
    int32_t GetPersistentClassID() const override { return 78; }
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override
    {
        transfer.BeginTransfer("Base", "TagManager", this, 0);
        // The version goes into the type tree alone, as the stream write below emits just the
        // fields.
        transfer.SetVersion(1);
        Transfer(transfer);
        transfer.EndTransfer();
    }
    void TransferStreamWrite(StreamWriteTransfer& transfer) override { Transfer(transfer); }
};

TEST_F(TagManagerTest, AVersionOneFileNamesUserLayersByFieldAndGetsTheDefaultSortingLayer)
{
    TagManagerVersionOne stored;
    stored.tags = MakeStrings({"Enemy", "Pickup"});
    stored.layers[4] = "Lava";
    stored.layers[9] = "Enemies";
    stored.layers[31] = "Last";
    stored.sortingLayers.push_back(Layer("Back", 11));
    // Type trees carry the version and field names that a converting read goes by.
    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
    writer.AddObject(3, stored);
    StoredObjectFile file(writer);

    ASSERT_TRUE(file.ConvertingRead(3, *manager));
    EXPECT_EQ(manager->TagNameToID("Pickup"), 20001);
    EXPECT_EQ(manager->LayerIndexToName(4), "Water");
    EXPECT_EQ(manager->LayerIndexToName(9), "Enemies");
    EXPECT_EQ(manager->LayerIndexToName(31), "Last");
    EXPECT_TRUE(manager->LayerIndexToName(8).empty());
    // Only "Back" was stored, so the default goes in ahead of it and value 1 leads to id 11.
    ASSERT_EQ(manager->GetSortingLayers().size(), 2u);
    EXPECT_EQ(manager->GetSortingLayers()[0].name, "Default");
    EXPECT_EQ(manager->GetSortingLayerUniqueIDFromValue(1), 11u);
}

TEST_F(TagManagerTest, AVersionTwoFileReadsBackByConversionAndByStream)
{
    manager->RegisterTag(20000, "A");
    manager->RegisterTag(20001, "B");
    manager->RegisterLayer(9, "Enemies");
    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
    WritableObject writable(*manager);
    writer.AddObject(3, writable);
    StoredObjectFile file(writer);

    // The same file is read by field name and then as plain bytes in order, and both must give the
    // same result.
    for (bool converting : {true, false})
    {
        SCOPED_TRACE(converting);
        // A new object for each pass keeps the second read from passing on what the first one left
        // behind.
        TagManager* loaded = ProduceTestObject<TagManager>();
        ASSERT_TRUE(converting ? file.ConvertingRead(3, *loaded) : file.StreamRead(3, *loaded));
        EXPECT_EQ(loaded->TagNameToID("B"), 20001);
        EXPECT_EQ(loaded->TagIDToName(20000), "A");
        EXPECT_EQ(loaded->LayerIndexToName(9), "Enemies");
        EXPECT_EQ(loaded->LayerIndexToName(4), "Water");
        ASSERT_EQ(loaded->GetSortingLayers().size(), 1u);
        EXPECT_EQ(loaded->GetDefaultSortingLayerPosition(), 0);
        DestroyAndFreeObject(loaded);
    }
}
}
