/*
 * Tests the format code on buffers in memory: some tests write with SerializedFileWriter and parse
 * the result, others parse FixtureWriter output, also in formats the writer does not produce.
 * Parsing fills a header and a metadata record and returns accepted, invalid or newer format.
 * Several refusal tests start from good bytes, alter one field at its byte offset and expect a
 * particular result. Those offsets are worked out from the layout, so a change to the fixture's
 * field order or version string shifts them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/SerializedFileFormat.h"
#include "Runtime/Serialization/SerializedFileWriter.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/Tests/SerializationSampleObjects.h"
#include "Runtime/Serialization/Tests/SerializedFileFixtures.h"
#include "Runtime/Utilities/CommonStrings.h"
#include "Tests/Support/LogCapture.h"

using namespace SerializedFileFormat;

namespace
{
HeaderResult ReadInfo(const std::vector<uint8_t>& bytes, SerializedFileHeader& header, SerializedFileMetadata& metadata)
{
    return ReadSerializedFileInfo(bytes.data(), bytes.size(), 0, header, metadata);
}

HeaderResult ReadInfo(const dynamic_array<uint8_t>& bytes, SerializedFileHeader& header, SerializedFileMetadata& metadata)
{
    return ReadSerializedFileInfo(bytes.data(), bytes.size(), 0, header, metadata);
}

// Patches a header field, which is big-endian even in a little-endian file. Metadata fields need
// the file's own order instead and are patched with memcpy.
void Put32BigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(value >> (24 - 8 * i));
}

SampleSettings MakeSettings()
{
    SampleSettings settings;
    settings.m_Width = 640;
    settings.m_Scale = 1.5f;
    settings.m_Enabled = true;
    settings.m_Name = "main camera";
    for (float v : {1.0f, 2.0f, 3.0f})
        settings.m_Values.push_back(v);
    return settings;
}

// The smallest tree a tool writes: a named root.
TypeTree NamedRoot()
{
    TypeTree tree;
    tree.SetTypeName(tree.Root(), "Sample");
    tree.SetName(tree.Root(), "Base");
    return tree;
}

// The file keeps a pointer to the tree, so the tree must outlive it. The object's 16 bytes from
// position 8 end at 24, inside the default data size of 64.
FixtureFile OneObjectFile(uint32_t version, bool bigEndian, const TypeTree& tree)
{
    FixtureFile file;
    file.version = version;
    file.bigEndian = bigEndian;
    file.types.push_back({SampleSettings::kClassID, &tree});
    FixtureObject object;
    object.localIdentifier = 5;
    object.byteStart = 8;
    object.byteSize = 16;
    // From format 16 the field is an index into the type list, and the one type is at 0. Earlier
    // formats find the type by class id.
    object.typeID = version >= 16 ? 0 : SampleSettings::kClassID;
    object.classID = int16_t(SampleSettings::kClassID);
    file.objects.push_back(object);
    file.externals.push_back("library/other.assets");
    return file;
}
} // namespace

TEST(SerializedFileWriterTest, FilesRoundTripWithAndWithoutTypeTrees)
{
    for (auto mode : {SerializedFileWriter::kWriteTypeTrees, SerializedFileWriter::kWithoutTypeTrees})
    {
        SCOPED_TRACE(mode);
        SampleSettings settings = MakeSettings();
        SampleCounter counter;
        // Needs more than 32 bits, so a count cut to an int would be noticed.
        counter.m_Count = -1234567890123ll;
        counter.m_Step = 7;
        SampleCounter second;
        second.m_Count = 3;

        SerializedFileWriter writer(mode);
        // Added as 9, 2, 4, so the sorted order seen below must come from the writer.
        writer.AddObject(9, second);
        writer.AddObject(2, settings);
        writer.AddObject(4, counter);
        writer.AddExternalReference("sharedassets0.assets");
        dynamic_array<uint8_t> file(kMemTest);
        ASSERT_TRUE(writer.Write(file));

        SerializedFileHeader header;
        SerializedFileMetadata metadata;
        ASSERT_EQ(ReadInfo(file, header, metadata), kHeaderAccepted);
        EXPECT_EQ(header.version, 17u);
        EXPECT_EQ(header.endianness, 0);
        EXPECT_EQ(header.fileSize, file.size());
        EXPECT_EQ(metadata.engineVersion, core::string("7.4.10d1"));
        EXPECT_EQ(metadata.targetPlatform, 9u);
        EXPECT_EQ(metadata.hasTypeTrees, mode == SerializedFileWriter::kWriteTypeTrees);
        ASSERT_EQ(metadata.types.size(), 2u);
        ASSERT_EQ(metadata.objects.size(), 3u);
        ASSERT_EQ(metadata.externals.size(), 1u);
        EXPECT_EQ(metadata.externals[0].path, core::string("sharedassets0.assets"));

        // Sorted by local identifier, each at a 4-aligned position.
        EXPECT_EQ(metadata.objects[0].localIdentifier, 2);
        EXPECT_EQ(metadata.objects[1].localIdentifier, 4);
        EXPECT_EQ(metadata.objects[2].localIdentifier, 9);
        EXPECT_EQ(metadata.objects[1].typeID, metadata.objects[2].typeID);
        for (const SerializedObjectRecord& object : metadata.objects)
            EXPECT_EQ((header.dataOffset + object.byteStart) % 4, 0u);

        if (mode == SerializedFileWriter::kWriteTypeTrees)
        {
            TypeTree built;
            BuildTypeTree(settings, built);
            const SerializedTypeRecord& type = metadata.types[metadata.objects[0].typeID];
            EXPECT_EQ(type.classID, SampleSettings::kClassID);
            EXPECT_TRUE(TypeTreeNodesEqual(type.typeTree.Root(), built.Root()));
        }

        // The stored bytes read back through the stream transfer.
        MemoryCacheReader source(file);
        const SerializedObjectRecord& record = metadata.objects[0];
        SampleSettings read;
        StreamReadTransfer transfer(0, kMemTest);
        // byteStart counts from the data offset, so the two are added to get a position in the
        // file.
        transfer.GetCachedReader().InitRead(source, header.dataOffset + record.byteStart, record.byteSize);
        read.Transfer(transfer);
        // End returns the position reached. Equality with the record's end proves that the read
        // consumed what was written, neither less nor more.
        EXPECT_EQ(transfer.GetCachedReader().End(), header.dataOffset + record.byteStart + record.byteSize);
        EXPECT_EQ(read.m_Width, 640);
        EXPECT_EQ(read.m_Scale, 1.5f);
        EXPECT_TRUE(read.m_Enabled);
        EXPECT_EQ(read.m_Name, core::string("main camera"));
        ASSERT_EQ(read.m_Values.size(), 3u);
        EXPECT_EQ(read.m_Values[2], 3.0f);

        SampleCounter readCounter;
        const SerializedObjectRecord& counterRecord = metadata.objects[1];
        StreamReadTransfer counterTransfer(0, kMemTest);
        counterTransfer.GetCachedReader().InitRead(source, header.dataOffset + counterRecord.byteStart,
                                                   counterRecord.byteSize);
        readCounter.Transfer(counterTransfer);
        counterTransfer.GetCachedReader().End();
        EXPECT_EQ(readCounter.m_Count, -1234567890123ll);
        EXPECT_EQ(readCounter.m_Step, 7);
    }
}

// A script behaviour as the writer sees one: class 114 with an aligned flag before its script reference.
struct SampleScriptHolder : SerializedFileWritable
{
    SampleScriptHolder(int32_t fileID, int64_t pathID) : m_ScriptFile(fileID), m_ScriptPath(pathID) {}

    bool m_Enabled = true;
    int32_t m_ScriptFile;
    int64_t m_ScriptPath;

    int32_t GetPersistentClassID() const override { return kScriptBehaviourClassID; }
    // Wraps the fields in a root node. The stream write calls Transfer without it, as the root
    // adds a level to the tree but no bytes to the data.
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override
    {
        transfer.BeginTransfer("Base", "ScriptBehaviour", this, 0);
        Transfer(transfer);
        transfer.EndTransfer();
    }
    void TransferStreamWrite(StreamWriteTransfer& transfer) override { Transfer(transfer); }
    // One template serves tree and data, which keeps their fields in the same order.
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The flag is one byte, and the alignment pads it to 4: the script's file id is at offset
        // 4 and its path id at 8, not at 1 and 5.
        transfer.Transfer(m_Enabled, "m_Enabled", kAlignBytesFlag);
        transfer.Transfer(m_ScriptFile, "m_Script");
        transfer.Transfer(m_ScriptPath, "m_ScriptPathID");
    }
};

// Behaviours of one script share a type that names it; another script, or none, takes a type of its own.
TEST(SerializedFileWriterTest, AScriptBehavioursTypeNamesItsScript)
{
    for (auto mode : {SerializedFileWriter::kWriteTypeTrees, SerializedFileWriter::kWithoutTypeTrees})
    {
        SCOPED_TRACE(mode);
        // Two behaviours of script (1, 7), one of (0, 9) and one with no script. This gives two
        // script references and three types, because the last needs a type without a script.
        SampleScriptHolder holders[] = {{1, 7}, {1, 7}, {0, 9}, {0, 0}};
        SerializedFileWriter writer(mode);
        for (int64_t local = 1; local <= 4; ++local)
            writer.AddObject(local, holders[local - 1]);
        dynamic_array<uint8_t> file(kMemTest);
        ASSERT_TRUE(writer.Write(file));

        SerializedFileHeader header;
        SerializedFileMetadata metadata;
        ASSERT_EQ(ReadInfo(file, header, metadata), kHeaderAccepted);
        ASSERT_EQ(metadata.scriptReferences.size(), 2u);
        EXPECT_EQ(metadata.scriptReferences[0].fileIndex, 1);
        EXPECT_EQ(metadata.scriptReferences[0].localIdentifier, 7);
        EXPECT_EQ(metadata.scriptReferences[1].fileIndex, 0);
        EXPECT_EQ(metadata.scriptReferences[1].localIdentifier, 9);
        ASSERT_EQ(metadata.types.size(), 3u);
        // Goes from the object to its type and from there to the script, because format 17 keeps
        // the script index with the type.
        const auto scriptOf = [&](size_t object) { return metadata.types[metadata.objects[object].typeID].scriptTypeIndex; };
        EXPECT_EQ(metadata.objects[0].typeID, metadata.objects[1].typeID);
        EXPECT_EQ(scriptOf(0), 0);
        EXPECT_EQ(scriptOf(2), 1);
        EXPECT_EQ(scriptOf(3), -1);
    }
}

TEST(SerializedFileWriterTest, RefusesDuplicateAndZeroIdentifiers)
{
    SampleCounter a, b;
    dynamic_array<uint8_t> file(kMemTest);
    {
        SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
        writer.AddObject(3, a);
        writer.AddObject(3, b);
        LogCapture log;
        EXPECT_FALSE(writer.Write(file));
        EXPECT_TRUE(log.HasMessage("distinct, non-zero local identifiers"));
    }
    {
        SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
        writer.AddObject(0, a);
        LogCapture log;
        EXPECT_FALSE(writer.Write(file));
    }
}

TEST(SerializedFileFormatTest, EveryAcceptedVersionParsesInBothByteOrders)
{
    SampleSettings settings = MakeSettings();
    TypeTree tree;
    BuildTypeTree(settings, tree);
    // Version 1 is left out because the reader refuses it, as HeaderChecks shows.
    for (uint32_t version : {0u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u, 16u, 17u})
    {
        for (bool bigEndian : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "version " << version << (bigEndian ? " big" : " little"));
            FixtureFile fixture = OneObjectFile(version, bigEndian, tree);
            std::vector<uint8_t> bytes = FixtureWriter(fixture).Build();
            SerializedFileHeader header;
            SerializedFileMetadata metadata;
            ASSERT_EQ(ReadInfo(bytes, header, metadata), kHeaderAccepted);
            EXPECT_EQ(header.endianness, bigEndian ? 1 : 0);
            // Files below format 9 have their metadata at the end and object positions counted
            // from the start, so the offset must read as 0.
            EXPECT_EQ(header.dataOffset, version >= 9 ? header.dataOffset : 0u);
            ASSERT_EQ(metadata.types.size(), 1u);
            EXPECT_EQ(metadata.types[0].classID, SampleSettings::kClassID);
            ASSERT_TRUE(metadata.types[0].hasTypeTree);
            const TypeTree& read = metadata.types[0].typeTree;
            // Format 3 stores no meta flags, so its trees lose the alignment flags.
            EXPECT_EQ(TypeTreeNodesEqual(read.Root(), tree.Root()), version != 3);
            EXPECT_STREQ(read.Root().FindByPath("m_Name.Array.data").TypeName(), "char");
            // The node index is missing from format 3 too, and the reader fills in -1.
            if (version != 3)
                EXPECT_EQ(read.Root().FindByPath("m_Scale").Node().index, tree.Root().FindByPath("m_Scale").Node().index);
            else
                EXPECT_EQ(read.Root().FindByPath("m_Scale").Node().index, -1);
            ASSERT_EQ(metadata.objects.size(), 1u);
            EXPECT_EQ(metadata.objects[0].localIdentifier, 5);
            EXPECT_EQ(metadata.objects[0].byteStart, 8u);
            EXPECT_EQ(metadata.objects[0].byteSize, 16u);
            if (version <= 15)
            {
                EXPECT_EQ(metadata.objects[0].classID, int16_t(SampleSettings::kClassID));
            }
            ASSERT_EQ(metadata.externals.size(), 1u);
            EXPECT_EQ(metadata.externals[0].path, core::string("library/other.assets"));
            EXPECT_EQ(metadata.engineVersion, core::string(version >= 7 ? "7.4.10d1" : ""));
        }
    }
}

TEST(SerializedFileFormatTest, TypeTreeFlagAndEmptyFiles)
{
    TypeTree tree;
    SampleCounter counter;
    BuildTypeTree(counter, tree);
    FixtureFile fixture;
    fixture.version = 13;
    // Format 13 is the first with this flag. Turned off, it leaves a type with its hashes and no
    // tree.
    fixture.typeTrees = false;
    // Class -1 also makes the fixture write the additional 16-byte hash, which the reader has to
    // consume or the counts after it would be misread.
    fixture.types.push_back({-1, &tree});
    SerializedFileHeader header;
    SerializedFileMetadata metadata;
    ASSERT_EQ(ReadInfo(FixtureWriter(fixture).Build(), header, metadata), kHeaderAccepted);
    EXPECT_FALSE(metadata.hasTypeTrees);
    EXPECT_EQ(metadata.types[0].classID, -1);

    // Before format 16 a negative class id is a script type.
    fixture.version = 12;
    // The fixture still has typeTrees false, yet format 12 has no such flag: the tree is written,
    // and the reader must report trees. The id -7 is to come back as -1.
    fixture.types[0].classID = -7;
    ASSERT_EQ(ReadInfo(FixtureWriter(fixture).Build(), header, metadata), kHeaderAccepted);
    EXPECT_TRUE(metadata.hasTypeTrees);
    EXPECT_EQ(metadata.types[0].classID, -1);

    FixtureFile empty;
    // An empty type list is accepted in format 16 and refused in 15, so this pair marks the
    // boundary.
    empty.version = 16;
    ASSERT_EQ(ReadInfo(FixtureWriter(empty).Build(), header, metadata), kHeaderAccepted);
    EXPECT_TRUE(metadata.types.empty());

    empty.version = 15;
    LogCapture log;
    EXPECT_EQ(ReadInfo(FixtureWriter(empty).Build(), header, metadata), kHeaderInvalid);
    EXPECT_TRUE(log.HasMessage("Unable to load type information from this file."));
}

TEST(SerializedFileFormatTest, LaterTypeRecordOfTheSameClassWinsBeforeFormat16)
{
    TypeTree first, second;
    first.SetTypeName(first.Root(), "First");
    second.SetTypeName(second.Root(), "Second");
    FixtureFile fixture;
    fixture.version = 15;
    // Format 15 objects refer to types by class id, so two records for class 4 would be ambiguous.
    // The reader keeps one, with the tree of the later.
    fixture.types.push_back({4, &first});
    fixture.types.push_back({4, &second});
    SerializedFileHeader header;
    SerializedFileMetadata metadata;
    ASSERT_EQ(ReadInfo(FixtureWriter(fixture).Build(), header, metadata), kHeaderAccepted);
    ASSERT_EQ(metadata.types.size(), 1u);
    EXPECT_STREQ(metadata.types[0].typeTree.Root().TypeName(), "Second");
}

TEST(SerializedFileFormatTest, LegacyTreesNormalizeIntNamesAndBlobTreesKeepThem)
{
    TypeTree tree;
    tree.SetTypeName(tree.Root(), "SInt32");
    tree.SetName(tree.Root(), "Base");
    SerializedFileHeader header;
    SerializedFileMetadata metadata;
    // Format 9 goes through the node-by-node layout, where SInt32 is renamed to int; format 17
    // goes through the blob, which keeps the name.
    for (uint32_t version : {9u, 17u})
    {
        FixtureFile fixture;
        fixture.version = version;
        fixture.types.push_back({1, &tree});
        ASSERT_EQ(ReadInfo(FixtureWriter(fixture).Build(), header, metadata), kHeaderAccepted);
        EXPECT_STREQ(metadata.types[0].typeTree.Root().TypeName(), version == 9 ? "int" : "SInt32");
    }
}

TEST(SerializedFileFormatTest, HeaderChecks)
{
    TypeTree tree = NamedRoot();
    FixtureFile fixture = OneObjectFile(17, false, tree);
    const std::vector<uint8_t> good = FixtureWriter(fixture).Build();
    SerializedFileHeader header;
    SerializedFileMetadata metadata;

    struct Case
    {
        const char* what;
        size_t at;
        uint32_t value;
        HeaderResult result;
    };
    // Positions are those of the header fields: 0 metadata size, 4 file size, 8 version, 12 data
    // offset. One field is broken per case while the others stay correct, so a result can be tied
    // to one check. Version 18 has a result of its own, unlike version 1.
    for (Case c : {Case{"metadata size of all ones", 0, 0xFFFFFFFFu, kHeaderInvalid},
                   Case{"version 1", 8, 1, kHeaderInvalid}, Case{"version 18", 8, 18, kHeaderNewerFormat},
                   Case{"file size 0", 4, 0, kHeaderInvalid}, Case{"file size past the region", 4, 100000, kHeaderInvalid},
                   Case{"data offset past the file", 12, 100000, kHeaderInvalid},
                   Case{"metadata past the file", 0, 100000, kHeaderInvalid}})
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        Put32BigEndian(bytes, c.at, c.value);
        EXPECT_EQ(ReadInfo(bytes, header, metadata), c.result);
    }
    std::vector<uint8_t> badEndianness = good;
    // A single byte, not a 32-bit field; 0 and 1 are the accepted values.
    badEndianness[16] = 2;
    EXPECT_EQ(ReadInfo(badEndianness, header, metadata), kHeaderInvalid);

    // A file inside a larger region: positions count from the start offset.
    std::vector<uint8_t> region(7 + good.size(), 0xEE);
    std::copy(good.begin(), good.end(), region.begin() + 7);
    EXPECT_EQ(ReadSerializedFileInfo(region.data(), region.size(), 7, header, metadata), kHeaderAccepted);
    EXPECT_EQ(ReadSerializedFileInfo(region.data(), region.size() - 1, 7, header, metadata), kHeaderInvalid);
    // A start near the top of 32 bits: adding the 20-byte header wraps to 4, so a check on a
    // 32-bit sum would take it for a position inside the region.
    EXPECT_EQ(ReadSerializedFileInfo(region.data(), region.size(), 0xFFFFFFF0u, header, metadata), kHeaderInvalid);

    FixtureFile old = OneObjectFile(8, false, tree);
    std::vector<uint8_t> oldBytes = FixtureWriter(old).Build();
    ASSERT_EQ(ReadInfo(oldBytes, header, metadata), kHeaderAccepted);
    // Format 8 locates its metadata by subtracting this size from the file size. 0 leaves no room
    // for the endianness byte, and one more than the file size would start before the file.
    Put32BigEndian(oldBytes, 0, 0);
    EXPECT_EQ(ReadInfo(oldBytes, header, metadata), kHeaderInvalid);
    Put32BigEndian(oldBytes, 0, uint32_t(oldBytes.size() + 1));
    EXPECT_EQ(ReadInfo(oldBytes, header, metadata), kHeaderInvalid);
}

TEST(SerializedFileFormatTest, WrongPlatformIsRefusedWithItsMessage)
{
    TypeTree tree = NamedRoot();
    // Big-endian output makes the message check stricter: an unswapped platform would be reported
    // as 218103808 instead of 13.
    FixtureFile fixture = OneObjectFile(17, true, tree);
    fixture.targetPlatform = 13;
    SerializedFileHeader header;
    SerializedFileMetadata metadata;
    LogCapture log;
    EXPECT_EQ(ReadInfo(FixtureWriter(fixture).Build(), header, metadata), kHeaderInvalid);
    EXPECT_TRUE(log.HasMessage("created for another build target"));
    EXPECT_TRUE(log.HasMessage("File's Build target is: 13\n"));
}

TEST(SerializedFileFormatTest, ObjectRangesMustEndInsideTheFile)
{
    TypeTree tree = NamedRoot();
    for (uint32_t version : {8u, 17u})
    {
        FixtureFile fixture = OneObjectFile(version, false, tree);
        fixture.dataSize = 24;
        fixture.objects[0].byteStart = 8;
        fixture.objects[0].byteSize = 16;
        SerializedFileHeader header;
        SerializedFileMetadata metadata;
        // Below format 9 the data starts at 0 and ends where the metadata begins (after the 20 header bytes).
        if (version < 9)
            fixture.objects[0].byteSize = 20 + 24 - 8;
        // For format 17 the object ends at 8 + 16 = 24, the data size. For format 8 it runs to 8 +
        // 36 = 44, the position of the endianness byte. Both are just accepted, and one byte more
        // is refused.
        EXPECT_EQ(ReadInfo(FixtureWriter(fixture).Build(), header, metadata), kHeaderAccepted);
        fixture.objects[0].byteSize += 1;
        EXPECT_EQ(ReadInfo(FixtureWriter(fixture).Build(), header, metadata), kHeaderInvalid);
        // The sum of start and size wraps in 32 bits, to 1 for format 17 (0xFFFFFFF0 + 17) and to
        // 21 for format 8 (0xFFFFFFF0 + 37), so it would look like an end inside the file.
        fixture.objects[0].byteStart = 0xFFFFFFF0u;
        EXPECT_EQ(ReadInfo(FixtureWriter(fixture).Build(), header, metadata), kHeaderInvalid);
    }
}

TEST(SerializedFileFormatTest, Int64IdentifiersAreAlignedFromTheMetadataStart)
{
    TypeTree tree;
    FixtureFile fixture;
    fixture.version = 14;
    fixture.typeTrees = false;
    fixture.engineVersion = "";
    fixture.types.push_back({1, &tree});
    // Cut to 32 bits this identifier would read as 1, so the final check proves that the full
    // width is stored. Type id 1 is the class id, as format 14 requires.
    fixture.objects.push_back({0x100000001ll, 0, 4, 1, 1});
    // "\0" (1) + platform (4) + flag (1) + type count (4) + class id (4) + hash (16) + skipped (0 in 14) + object count (4) = 34.
    FixtureWriter writer(fixture);
    std::vector<uint8_t> bytes = writer.Build();
    // Unpadded, the identifier's low byte 1 would be at 34; two zeros mean it starts at 36.
    EXPECT_EQ(writer.Metadata()[34], 0);
    EXPECT_EQ(writer.Metadata()[35], 0);
    SerializedFileHeader header;
    SerializedFileMetadata metadata;
    ASSERT_EQ(ReadInfo(bytes, header, metadata), kHeaderAccepted);
    EXPECT_EQ(metadata.objects[0].localIdentifier, 0x100000001ll);
}

TEST(SerializedFileFormatTest, MalformedFilesAreRefusedWithoutCrashing)
{
    SampleSettings settings = MakeSettings();
    SampleCounter counter;
    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
    writer.AddObject(1, settings);
    writer.AddObject(2, counter);
    dynamic_array<uint8_t> written(kMemTest);
    ASSERT_TRUE(writer.Write(written));
    std::vector<uint8_t> good(written.begin(), written.end());
    SerializedFileHeader header;
    SerializedFileMetadata metadata;

    // Every truncation is refused.
    for (size_t length = 0; length < good.size(); ++length)
    {
        // The header of a cut file still states the full size; a cut below 20 bytes does not even
        // hold the header.
        std::vector<uint8_t> cut(good.begin(), good.begin() + length);
        EXPECT_EQ(ReadInfo(cut, header, metadata), kHeaderInvalid) << length;
    }

    // Metadata truncated inside a file of unchanged size.
    ASSERT_EQ(ReadInfo(good, header, metadata), kHeaderAccepted);
    const uint32_t metadataSize = header.metadataSize;
    for (uint32_t shorter = 1; shorter < metadataSize; shorter += 7)
    {
        std::vector<uint8_t> bytes = good;
        // The file size is left alone, so the reader has to bound its reads by the metadata size
        // and not by the buffer.
        Put32BigEndian(bytes, 0, metadataSize - shorter);
        EXPECT_EQ(ReadInfo(bytes, header, metadata), kHeaderInvalid) << shorter;
    }

    // Every metadata byte flipped: refused or accepted, never a crash.
    for (size_t at = 20; at < 20 + metadataSize; ++at)
    {
        // As the top byte of a count these values make it negative or very large, and in a string
        // they can remove the terminating NUL.
        for (uint8_t value : {uint8_t(0xFF), uint8_t(0x7F), uint8_t(0x80)})
        {
            std::vector<uint8_t> bytes = good;
            bytes[at] = value;
            LogCapture quiet;
            ReadInfo(bytes, header, metadata);
        }
    }
}

TEST(SerializedFileFormatTest, CountsLargerThanTheBytesLeftAreRefused)
{
    TypeTree tree = NamedRoot();
    FixtureFile fixture = OneObjectFile(17, false, tree);
    FixtureWriter writer(fixture);
    std::vector<uint8_t> good = writer.Build();
    // The type count follows the version string (9), the platform (4) and the flag (1).
    const size_t typeCountAt = 20 + 9 + 4 + 1;
    SerializedFileHeader header;
    SerializedFileMetadata metadata;
    // A negative count must be refused, and so must a positive one that the bytes left in the
    // metadata could not hold.
    for (int32_t count : {0x7FFFFFFF, -1, 1000000})
    {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + typeCountAt, &count, 4);
        EXPECT_EQ(ReadInfo(bytes, header, metadata), kHeaderInvalid) << count;
    }
    // The node count of the tree sits after class id, stripped flag, script index and hash.
    const size_t nodeCountAt = typeCountAt + 4 + 4 + 1 + 2 + 16;
    // Here 0 is refused as well, because a tree has at least its root; an empty type list, by
    // contrast, is legal in format 16.
    for (int32_t count : {0x7FFFFFFF, 0x0AAAAAAB, -3, 0})
    {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + nodeCountAt, &count, 4);
        EXPECT_EQ(ReadInfo(bytes, header, metadata), kHeaderInvalid) << count;
    }
}

TEST(SerializedFileFormatTest, BlobNameOffsetsMustNameAString)
{
    TypeTree tree;
    tree.SetTypeName(tree.Root(), "Custom");
    tree.SetName(tree.Root(), "Base");
    // Seven bytes are "Custom" and its NUL. "Base" takes no room, so its offset points into the
    // common strings, and the limits tried below follow from this size.
    ASSERT_EQ(tree.GetStringBuffer().size(), 7u);
    SerializedFileHeader header;
    SerializedFileMetadata metadata;

    struct Case
    {
        uint32_t typeNameOffset;
        bool accepted;
    };
    // The top bit selects the common strings, where 222 is the start of "int". 223 falls inside
    // that word and is refused, while the tree's own buffer accepts 6, its closing NUL, as an
    // empty name and refuses 7, one past the end.
    for (Case c : {Case{0x80000000u | 222u, true}, Case{0, true}, Case{6, true}, Case{7, false}, Case{0x80000000u | 223u, false},
                   Case{0x80000000u | 5000u, false}, Case{0x7FFFFFFFu, false}})
    {
        TypeTree edited;
        edited.CopyFrom(tree);
        // Set on a copy, so a case does not inherit the offset of the one before. The fixture
        // writes it unchecked, and the bad value reaches the reader.
        edited.GetNode(edited.Root()).typeNameOffset = c.typeNameOffset;
        FixtureFile fixture;
        fixture.version = 17;
        fixture.types.push_back({1, &edited});
        LogCapture log;
        EXPECT_EQ(ReadInfo(FixtureWriter(fixture).Build(), header, metadata) == kHeaderAccepted, c.accepted)
            << c.typeNameOffset;
        if (c.accepted && c.typeNameOffset == (0x80000000u | 222u))
        {
            EXPECT_STREQ(metadata.types[0].typeTree.Root().TypeName(), "int");
        }
        if (!c.accepted)
        {
            EXPECT_TRUE(log.HasMessage("outside its string buffers"));
        }
    }
}

TEST(SerializedFileFormatTest, LegacyTreesLimitChildrenAndDepth)
{
    SerializedFileHeader header;
    SerializedFileMetadata metadata;

    TypeTree deep;
    TypeTreeCursor at = deep.Root();
    // Each step adds one child below the last node, giving 51 levels with the root; the tree below
    // has 50, the deepest accepted.
    for (int level = 1; level <= 50; ++level)
        at = deep.AddChildNode(at);
    TypeTree allowed;
    at = allowed.Root();
    for (int level = 1; level <= 49; ++level)
        at = allowed.AddChildNode(at);

    FixtureFile fixture;
    fixture.version = 9;
    fixture.types.push_back({1, &allowed});
    EXPECT_EQ(ReadInfo(FixtureWriter(fixture).Build(), header, metadata), kHeaderAccepted);
    fixture.types[0].tree = &deep;
    {
        LogCapture log;
        EXPECT_EQ(ReadInfo(FixtureWriter(fixture).Build(), header, metadata), kHeaderInvalid);
        EXPECT_TRUE(log.HasMessage("Fatal error while reading file. Header is invalid!"));
    }

    TypeTree flat;
    fixture.types[0].tree = &flat;
    FixtureWriter writer(fixture);
    std::vector<uint8_t> bytes = writer.Build();
    // The root's child count is its last field: after "7.4.10d1\0", platform, type count, class id,
    // two names ("\0\0"), byte size, index, array flag, version and meta flags.
    size_t childCountAt = 20 + 9 + 4 + 4 + 4 + 2 + 4 * 5 + 1 - 1;
    // 5001 is a plausible number that exceeds the limit, and 0xFFFFFFFF is -1 when read as signed,
    // which an upper bound alone would let through.
    for (uint32_t count : {5001u, 0xFFFFFFFFu})
    {
        std::vector<uint8_t> edited = bytes;
        // The position comes to 20 + 9 + 12 + 2 + 20 = 63, the last four bytes of the type record.
        std::memcpy(edited.data() + childCountAt, &count, 4);
        LogCapture log;
        EXPECT_EQ(ReadInfo(edited, header, metadata), kHeaderInvalid);
        EXPECT_TRUE(log.HasMessage("Fatal error while reading file. Header is invalid!"));
    }
}
