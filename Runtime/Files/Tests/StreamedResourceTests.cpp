/*
 * Checks how StreamedResource is laid out in bytes, described in a type tree, and read back from a
 * stored form that lacks one field. The tests share a helper that records a value's tree by
 * running its Transfer, and a sample whose values make padding and byte order visible. The last
 * test writes a smaller look-alike struct and uses that struct's tree to guide the read.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Files/StreamedResource.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/Tests/SerializationTestSupport.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

namespace
{
// Runs the value's own Transfer against the tree builder, so the tree lists the fields in the
// order Transfer visits them.
template<typename T>
void BuildTree(T& value, TypeTree& tree)
{
    TypeTreeBuildTransfer build(tree);
    build.BeginTransfer("Base", T::GetTypeString(), &value, 0);
    value.Transfer(build);
    build.EndTransfer();
}

StreamedResource Sample()
{
    StreamedResource resource;
    resource.m_Source = "sharedassets0.resource";
    // Eight different bytes, so a lost or swapped byte changes the value.
    resource.m_Offset = 0x0102030405060708ull;
    resource.m_Size = 4096;
    return resource;
}

TEST(StreamedResource, StreamsThePathAlignedThenOffsetAndSize)
{
    StreamedResource written = Sample();
    std::vector<uint8_t> bytes = StreamWrite(written);
    ASSERT_EQ(bytes.size(), 4u + 24u + 8u + 8u);  // 22 characters padded to 24
    uint32_t length = 0;
    std::memcpy(&length, bytes.data(), 4);
    EXPECT_EQ(length, 22u);
    EXPECT_EQ(bytes[26], 0);
    EXPECT_EQ(bytes[27], 0);
    // The offset starts at 28, after the 4-byte length and the 24 padded characters.
    uint64_t offset = 0;
    std::memcpy(&offset, bytes.data() + 28, 8);
    EXPECT_EQ(offset, written.m_Offset);

    // Read back through blocks small enough that the 8-byte values cross them.
    for (uint64_t blockSize : {uint64_t(256), uint64_t(6)})
    {
        // With blocks of 6, the offset in bytes 28 to 35 is split at 30 and the size in bytes 36
        // to 43 at 42.
        StreamedResource read;
        EXPECT_EQ(StreamRead(bytes, read, kNoTransferInstructionFlags, blockSize), bytes.size());
        EXPECT_TRUE(read == written) << blockSize;
    }
    StreamedResource other = written;
    other.m_Size += 1;
    EXPECT_FALSE(other == written);
}

TEST(StreamedResource, TypeTreeListsSourceOffsetAndSize)
{
    StreamedResource resource;
    TypeTree tree(kMemTest);
    BuildTree(resource, tree);
    EXPECT_STREQ(tree.Root().TypeName(), "StreamedResource");
    TypeTreeCursor field = tree.Root().FirstChild();
    const char* expected[][2] = {{"m_Source", "string"}, {"m_Offset", "UInt64"}, {"m_Size", "UInt64"}};
    for (const auto& [name, type] : expected)
    {
        // Stops here if a field is missing, before the checks below read from an empty cursor.
        ASSERT_FALSE(field.IsEmpty()) << name;
        EXPECT_STREQ(field.Name(), name);
        EXPECT_STREQ(field.TypeName(), type);
        EXPECT_TRUE(field.Node().metaFlags & 0x1) << name;
        field = field.NextSibling();
    }
    EXPECT_TRUE(field.IsEmpty());
    EXPECT_EQ(tree.Root().FindByPath("m_Source.Array.data").Node().byteSize, 1);
    EXPECT_EQ(tree.Root().FindByPath("m_Size").Node().byteSize, 8);
}

// A stored form without the size.
struct SizelessResource
{
    // Same type name as StreamedResource, so the two forms differ only in the missing field.
    static const char* GetTypeString() { return "StreamedResource"; }
    core::string m_Source;
    uint64_t m_Offset = 0;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Source, "m_Source");
        transfer.Transfer(m_Offset, "m_Offset");
    }
};

TEST(StreamedResource, ConvertingReadKeepsAbsentFields)
{
    SizelessResource stored;
    stored.m_Source = "audio.resource";
    stored.m_Offset = 77;
    TypeTree tree(kMemTest);
    BuildTree(stored, tree);
    dynamic_array<uint8_t> bytes(kMemTest);
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer write;
    write.GetCachedWriter().InitWrite(sink);
    stored.Transfer(write);
    // Writing is completed before bytes.size() is used as the range to read.
    write.GetCachedWriter().CompleteWriting();

    StreamedResource read;
    // A nonzero preset tells a field left alone from one overwritten with zero.
    read.m_Size = 5;
    MemoryCacheReader source(bytes);
    ConvertingReadTransfer transfer(kNoTransferInstructionFlags, kMemTest);
    transfer.InitRead(tree.Root(), 0, bytes.size()).InitRead(source, 0, bytes.size());
    transfer.BeginTransfer("Base", StreamedResource::GetTypeString(), nullptr, true);
    read.Transfer(transfer);
    transfer.EndTransfer();
    EXPECT_EQ(read.m_Source, "audio.resource");
    EXPECT_EQ(read.m_Offset, 77u);
    EXPECT_EQ(read.m_Size, 5u);
}
}
