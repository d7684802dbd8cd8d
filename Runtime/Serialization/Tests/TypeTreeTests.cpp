/*
 * Pins down how type trees name, size, index and flag the fields they describe. Two small local
 * structs go through the Build helper, SampleSettings goes through BuildTypeTree, and other tests
 * drive a TypeTreeBuildTransfer by hand to control flags and field kinds directly. Results are
 * read back mostly through cursors found by path from the root, so the child and sibling walks are
 * exercised as well. The literal offsets and sizes are expected values, so a change to the common
 * strings or to the node bookkeeping shows up here.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Serialization/Tests/SerializationSampleObjects.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/CommonStrings.h"

namespace
{
constexpr uint32_t kCommon = CommonStringBuffer::kCommonOffsetBit;

// The fields add up to 4 + 4 + 1 = 9 bytes, while sizeof is usually 12 because of padding, so a
// test can tell the summed field sizes from the size in memory.
struct ThreeFields
{
    static const char* GetTypeString() { return "ThreeFields"; }
    int32_t a = 0;
    float b = 0;
    bool c = false;
    template<typename T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
        transfer.Transfer(c, "c");
        // Marks c, because c is the last field closed at this point; one call earlier it would
        // mark b instead.
        transfer.Align();
    }
};

template<typename T>
void Build(T& value, TypeTree& tree, uint32_t options = 0)
{
    TypeTreeBuildTransfer transfer(tree, options);
    // The range has to be known before BeginTransfer, since an address is turned into a byte
    // offset at the moment its node is opened.
    transfer.SetObjectRange(&value, sizeof(T));
    transfer.BeginTransfer("Base", T::GetTypeString(), &value, 0);
    value.Transfer(transfer);
    transfer.EndTransfer();
}
} // namespace

TEST(CommonStringsTest, NamesKeepTheirStoredOffsets)
{
    struct Case
    {
        const char* name;
        uint32_t offset;
    };
    for (Case c : {Case{"AABB", 0}, Case{"int", 222}, Case{"ScriptBehaviour", 263}, Case{"ScriptAsset", 277},
                   Case{"PPtr<ScriptAsset>", 616}, Case{"PPtr<Object>", 633}, Case{"BoundsInt", 1083}})
    {
        const char* found = CommonStringBuffer::Find(c.name);
        ASSERT_NE(found, nullptr) << c.name;
        EXPECT_STREQ(found, c.name);
        EXPECT_EQ(CommonStringBuffer::OffsetOf(found), c.offset) << c.name;
        EXPECT_STREQ(CommonStringBuffer::FromOffset(c.offset), c.name);
        // A pointer that already lies in the table is found as itself, so a second lookup gives
        // the same address.
        EXPECT_EQ(CommonStringBuffer::Find(found), found);
        EXPECT_TRUE(CommonStringBuffer::IsCommonString(found));
    }
    EXPECT_EQ(CommonStringBuffer::Find("m_Width"), nullptr);
    // A prefix is no match: "in" begins "int" but ends one character early.
    EXPECT_EQ(CommonStringBuffer::Find("in"), nullptr);
    // Offset 223 is the "n" of "int" at 222, and only the start of a string counts as a name.
    EXPECT_EQ(CommonStringBuffer::FromOffset(223), nullptr);
    EXPECT_EQ(CommonStringBuffer::FromOffset(CommonStringBuffer::kBufferSize), nullptr);
}

TEST(TypeTreeTest, NewTreeHasOneFreshRoot)
{
    TypeTree tree;
    ASSERT_EQ(tree.GetNodes().size(), 1u);
    const TypeTreeNode& root = tree.GetNodes()[0];
    EXPECT_EQ(root.version, 1);
    EXPECT_EQ(root.byteSize, -1);
    EXPECT_EQ(root.index, -1);
    EXPECT_TRUE(tree.Root().FirstChild().IsEmpty());
}

TEST(TypeTreeTest, StoreStringUsesCommonOffsetsAndReusesOwnStrings)
{
    TypeTree tree;
    EXPECT_EQ(tree.StoreString("int"), kCommon | 222u);
    // Not a common string, so it goes to the start of the still empty buffer. With its terminator
    // it takes 7 + 1 = 8 bytes, which puts "m_Height" at 8.
    uint32_t width = tree.StoreString("m_Width");
    EXPECT_EQ(width, 0u);
    EXPECT_EQ(tree.StoreString("m_Height"), 8u);
    EXPECT_EQ(tree.StoreString("m_Width"), width);
    EXPECT_STREQ(tree.GetString(8), "m_Height");
    EXPECT_STREQ(tree.GetString(kCommon | 222u), "int");
    // Far past the 8 + 9 = 17 bytes stored so far, which gives an empty string and not a null
    // pointer.
    EXPECT_STREQ(tree.GetString(5000), "");
    // "SInt32" at 807 and "UInt32" at 914 turn into "int" and "unsigned int"; an offset that is
    // neither comes back unchanged.
    EXPECT_EQ(TypeTree::NormalizeCommonTypeName(kCommon | 807u), kCommon | 222u);
    EXPECT_EQ(TypeTree::NormalizeCommonTypeName(kCommon | 914u), kCommon | 934u);
    EXPECT_EQ(TypeTree::NormalizeCommonTypeName(kCommon | 800u), kCommon | 800u);
}

TEST(TypeTreeBuildTransferTest, BasicFieldsAndAlignment)
{
    ThreeFields value;
    TypeTree tree;
    Build(value, tree);
    const TypeTreeNode& root = tree.Root().Node();
    EXPECT_EQ(root.byteSize, 9);
    EXPECT_TRUE(root.metaFlags & kAnyChildUsesAlignBytesFlag);
    TypeTreeCursor c = tree.Root().FindByPath("c");
    // Node() reads through the cursor's tree pointer, which is null in an empty cursor, so the
    // test must stop here if the field is missing.
    ASSERT_FALSE(c.IsEmpty());
    EXPECT_TRUE(c.Node().metaFlags & kAlignBytesFlag);
    EXPECT_STREQ(c.TypeName(), "bool");
    EXPECT_EQ(c.Node().byteSize, 1);
    EXPECT_EQ(tree.Root().FindByPath("b").ByteOffset(), int32_t(offsetof(ThreeFields, b)));
    EXPECT_FALSE(tree.Root().FindByPath("a").Node().metaFlags & kAlignBytesFlag);
}

TEST(TypeTreeBuildTransferTest, SampleLayoutWithStringAndArray)
{
    SampleSettings settings;
    TypeTree tree;
    BuildTypeTree(settings, tree);
    TypeTreeCursor root = tree.Root();
    EXPECT_STREQ(root.Name(), "Base");
    EXPECT_STREQ(root.TypeName(), "SampleSettings");
    // One field of variable size is enough: its -1 replaces the sum in the owners up to the root.
    EXPECT_EQ(root.Node().byteSize, -1);

    TypeTreeCursor width = root.FindByPath("m_Width");
    EXPECT_EQ(width.Node().typeNameOffset, kCommon | 222u);
    EXPECT_EQ(width.Node().nameOffset & kCommon, 0u);

    TypeTreeCursor values = root.FindByPath("m_Values");
    EXPECT_STREQ(values.TypeName(), "vector");
    TypeTreeCursor array = root.FindByPath("m_Values.Array");
    ASSERT_FALSE(array.IsEmpty());
    EXPECT_EQ(array.Node().isArray, 1);
    EXPECT_EQ(array.Node().byteSize, -1);
    TypeTreeCursor size = array.FirstChild();
    EXPECT_STREQ(size.Name(), "size");
    EXPECT_EQ(size.Node().byteSize, 4);
    EXPECT_STREQ(size.NextSibling().Name(), "data");
    EXPECT_STREQ(size.NextSibling().TypeName(), "float");
    EXPECT_TRUE(size.NextSibling().NextSibling().IsEmpty());
    EXPECT_EQ(size.LastSibling(), size.NextSibling());
    EXPECT_EQ(size.Parent(), array);

    TypeTreeCursor name = root.FindByPath("m_Name");
    EXPECT_TRUE(name.Node().metaFlags & kAnyChildUsesAlignBytesFlag);
    TypeTreeCursor chars = root.FindByPath("m_Name.Array");
    EXPECT_TRUE(chars.Node().metaFlags & kStringCharacterArrayFlag);
    EXPECT_TRUE(chars.Node().metaFlags & kAlignBytesFlag);
    EXPECT_STREQ(root.FindByPath("m_Name.Array.data").TypeName(), "char");
    // Path components must match whole names. "Arra" agrees with the first four characters of
    // "Array", but the name goes on with "y" where it would have to end.
    EXPECT_TRUE(root.FindByPath("m_Name.Arra").IsEmpty());
    EXPECT_TRUE(root.FindByPath("m_Nam").IsEmpty());
}

TEST(TypeTreeBuildTransferTest, SkipUnindexedFieldsOption)
{
    TypeTree tree;
    TypeTreeBuildTransfer transfer(tree, kTransferSkipUnindexedFields);
    int32_t a = 0, b = 0, c = 0;
    transfer.BeginTransfer("Base", "X", nullptr, 0);
    transfer.Transfer(a, "a");
    transfer.Transfer(b, "b", kUnindexedFieldFlag);
    transfer.Transfer(c, "c");
    transfer.EndTransfer();
    // The root takes index 0 and a takes 1. The flagged b gets -1 without using up a number, so c
    // follows with 2.
    EXPECT_EQ(tree.Root().FindByPath("a").Node().index, 1);
    EXPECT_EQ(tree.Root().FindByPath("b").Node().index, -1);
    EXPECT_EQ(tree.Root().FindByPath("c").Node().index, 2);
}

TEST(TypeTreeBuildTransferTest, TypelessDataAndStreamingInfo)
{
    TypeTree tree;
    TypeTreeBuildTransfer transfer(tree);
    transfer.BeginTransfer("Base", "X", nullptr, 0);
    int32_t length = 0;
    transfer.TransferTypelessDataHeader(length, "m_Data");
    transfer.TransferTypelessData(length, nullptr);
    StreamingInfo info;
    transfer.TransferStreamingInfo("m_Stream", info);
    transfer.EndTransfer();
    TypeTreeCursor data = tree.Root().FindByPath("m_Data");
    EXPECT_STREQ(data.TypeName(), "TypelessData");
    EXPECT_EQ(data.Node().isArray, 1);
    // Set by the Align at the end of the header call, when the closed array node is the last child
    // of the root.
    EXPECT_TRUE(data.Node().metaFlags & kAlignBytesFlag);
    EXPECT_STREQ(tree.Root().FindByPath("m_Data.data").TypeName(), "UInt8");
    EXPECT_STREQ(tree.Root().FindByPath("m_Stream").TypeName(), "StreamingInfo");
    EXPECT_EQ(tree.Root().FindByPath("m_Stream.offset").Node().byteSize, 4);
    EXPECT_STREQ(tree.Root().FindByPath("m_Stream.path.Array.data").TypeName(), "char");
}

TEST(TypeTreeTest, EqualityIgnoresIndicesButNotAlignment)
{
    SampleSettings settings;
    TypeTree a, b;
    BuildTypeTree(settings, a);
    BuildTypeTree(settings, b, kTransferSkipUnindexedFields);
    // Indices take no part in the comparison, so neither this value nor the build option makes the
    // trees differ.
    b.GetNode(b.Root().FindByPath("m_Width")).index = 77;
    EXPECT_TRUE(TypeTreeNodesEqual(a.Root(), b.Root()));

    TypeTree copy;
    copy.CopyFrom(a);
    EXPECT_TRUE(TypeTreeNodesEqual(a.Root(), copy.Root()));
    // Alignment is the one meta flag that is compared, because it changes where the data after the
    // field is stored.
    copy.GetNode(copy.Root().FindByPath("m_Scale")).metaFlags |= kAlignBytesFlag;
    EXPECT_FALSE(TypeTreeNodesEqual(a.Root(), copy.Root()));

    TypeTree renamed;
    renamed.CopyFrom(a);
    // The new text goes into the string buffer of renamed alone; the tree it was copied from keeps
    // its own strings and names.
    renamed.SetName(renamed.Root().FindByPath("m_Scale"), "m_Zoom");
    EXPECT_FALSE(TypeTreeNodesEqual(a.Root(), renamed.Root()));
}

namespace
{
struct AlignedArrayField
{
    static const char* GetTypeString() { return "AlignedArrayField"; }
    dynamic_array<int16_t> m_Values{kMemTest};
    int32_t m_After = 0;
    template<typename T>
    void Transfer(T& transfer)
    {
        // Here the alignment request travels with the field itself, unlike the separate Align call
        // in ThreeFields.
        transfer.Transfer(m_Values, "m_Values", kAlignBytesFlag);
        transfer.Transfer(m_After, "m_After");
    }
};
} // namespace

TEST(TypeTreeBuildTransferTest, AnAlignInTheMetaFlagsMarksOnlyTheField)
{
    AlignedArrayField value;
    TypeTree tree;
    Build(value, tree);
    TypeTreeCursor values = tree.Root().FindByPath("m_Values");
    EXPECT_TRUE(values.Node().metaFlags & kAlignBytesFlag);
    // Children inherit their parent's other meta flags, so these nodes would carry the flag too if
    // the build did not mask it out.
    for (const char* child : {"m_Values.Array", "m_Values.Array.size", "m_Values.Array.data"})
        EXPECT_FALSE(tree.Root().FindByPath(child).Node().metaFlags & kAlignBytesFlag) << child;
    EXPECT_FALSE(tree.Root().FindByPath("m_After").Node().metaFlags & kAlignBytesFlag);
}

