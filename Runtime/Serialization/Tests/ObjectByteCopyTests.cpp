/*
 * Checks that an object's stored fields survive a trip through a byte array and a direct copy into
 * another object, and that a type tree describes them. The fixture makes the objects and destroys
 * them after each test, so a test body must not free what it gets from Make. Every test starts
 * from a node filled by MakeFilledNode. Reading bytes only sets fields, while CopySerialized also
 * runs the consistency check and the awake call, and the counters on the nodes tell the two apart.
 */
#include <gtest/gtest.h>

#include "Runtime/Serialization/ObjectByteCopy.h"
#include "Runtime/Serialization/Tests/SerializationTestClasses.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class ObjectByteCopyTest : public testing::Test
{
protected:
    void SetUp() override { RegisterSerializationTestClasses(); }
    void TearDown() override
    {
        // A test that destroyed one of these objects itself would have it destroyed a second time
        // here.
        for (Object* object : m_Objects)
            DestroyAndFreeObject(object);
    }
    template<typename T>
    T& Make()
    {
        // The vector holds pointers, so references handed out earlier stay valid when it grows.
        T& object = MakeTestObject<T>();
        m_Objects.push_back(&object);
        return object;
    }
    // The byte counts in the tests depend on these values: a label of ten characters and three
    // children. A longer label or another child changes the expected 84 bytes and moves the cut at
    // 30.
    LinkedNode& MakeFilledNode()
    {
        LinkedNode& node = Make<LinkedNode>();
        node.m_Value = 17;
        node.m_Label = "first node";
        node.m_Next = PPtr<Object>(-40);
        node.m_Plain = PPtr<Object>(8);
        for (int id : {2, 4, 6})
            node.m_Children.push_back(PPtr<Object>(id));
        return node;
    }

private:
    std::vector<Object*> m_Objects;
};

// Compares the stored fields only. The awake and consistency counters are left out because they
// differ between a source and its copy.
bool SameFields(const LinkedNode& a, const LinkedNode& b)
{
    // Equal child counts are established here, so the loop below can index both arrays with one
    // counter.
    if (a.m_Value != b.m_Value || a.m_Label != b.m_Label || !(a.m_Next == b.m_Next) || !(a.m_Plain == b.m_Plain) ||
        a.m_Children.size() != b.m_Children.size())
        return false;
    for (size_t i = 0; i < a.m_Children.size(); ++i)
    {
        if (!(a.m_Children[i] == b.m_Children[i]))
            return false;
    }
    return true;
}
} // namespace

TEST_F(ObjectByteCopyTest, VectorRoundTripReplacesTheArraysContents)
{
    LinkedNode& source = MakeFilledNode();
    dynamic_array<uint8_t> bytes(kMemTest);
    // Old contents make the size telling: appending would give 1084 bytes and writing in place
    // would leave 1000.
    bytes.resize_fill(1000, 0xEE);
    ASSERT_TRUE(WriteObjectToVector(source, bytes));
    // 4 + (4 + 10 + 2 padding) + 12 + 12 + 4 + 3 * 12
    EXPECT_EQ(bytes.size(), 84u);

    LinkedNode& destination = Make<LinkedNode>();
    ASSERT_TRUE(ReadObjectFromVector(destination, bytes));
    EXPECT_TRUE(SameFields(source, destination));
    EXPECT_TRUE(destination.awakeModes.empty());
}

TEST_F(ObjectByteCopyTest, ReadingPastTheArrayIsReported)
{
    LinkedNode& source = MakeFilledNode();
    dynamic_array<uint8_t> bytes(kMemTest);
    WriteObjectToVector(source, bytes);
    // The value takes bytes 0 to 3, the label 4 to 19 and m_Next 20 to 31, so the cut falls inside
    // m_Next.
    bytes.resize_uninitialized(30);

    LinkedNode& destination = Make<LinkedNode>();
    LogCapture log;
    EXPECT_FALSE(ReadObjectFromVector(destination, bytes));
    EXPECT_TRUE(log.HasMessage("Error while reading serialized data."));
    // A failed read is not rolled back: fields ahead of the cut keep what was read.
    EXPECT_EQ(destination.m_Value, 17);
    EXPECT_TRUE(destination.m_Children.empty());

    // Reading less than the array holds is fine.
    dynamic_array<uint8_t> longer(kMemTest);
    WriteObjectToVector(source, longer);
    longer.resize_fill(longer.size() + 8, 0);
    // A second capture is needed because the first already holds the message.
    LogCapture quiet;
    EXPECT_TRUE(ReadObjectFromVector(destination, longer));
    EXPECT_FALSE(quiet.HasMessage("Error while reading serialized data."));
}

TEST_F(ObjectByteCopyTest, CopySerializedCopiesThenChecksAndAwakes)
{
    LinkedNode& source = MakeFilledNode();
    LinkedNode& destination = Make<LinkedNode>();
    EXPECT_TRUE(CopySerialized(source, destination));
    EXPECT_TRUE(SameFields(source, destination));
    EXPECT_EQ(destination.consistencyChecks, 1);
    EXPECT_EQ(destination.awakeModes, std::vector<int>{kAwakeAfterCreation});
    EXPECT_EQ(source.consistencyChecks, 0);
}

TEST_F(ObjectByteCopyTest, CopySerializedRefusesOtherClassesAndLayouts)
{
    LinkedNode& source = MakeFilledNode();
    OtherNode& other = Make<OtherNode>();
    {
        LogCapture log;
        EXPECT_FALSE(CopySerialized(source, other));
        EXPECT_TRUE(log.HasMessage("Source and Destination Types do not match"));
    }
    // The source holds 17, so a zero here shows that the refusal came before any field was
    // written.
    EXPECT_EQ(other.m_Value, 0);
    EXPECT_TRUE(other.awakeModes.empty());

    // Both objects are of one class, but m_HasExtra decides whether m_Extra belongs to the layout.
    // The copy is refused until the flags agree.
    ShapedNode& shapedSource = Make<ShapedNode>();
    shapedSource.m_Value = 5;
    shapedSource.m_HasExtra = true;
    shapedSource.m_Extra = 1.5f;
    ShapedNode& shapedDestination = Make<ShapedNode>();
    {
        LogCapture log;
        EXPECT_FALSE(CopySerialized(shapedSource, shapedDestination));
        EXPECT_TRUE(log.HasMessage("Source and Destination Types do not match"));
        EXPECT_EQ(shapedDestination.m_Value, 0);
    }
    shapedDestination.m_HasExtra = true;
    EXPECT_TRUE(CopySerialized(shapedSource, shapedDestination));
    EXPECT_EQ(shapedDestination.m_Value, 5);
    EXPECT_EQ(shapedDestination.m_Extra, 1.5f);
}

TEST_F(ObjectByteCopyTest, GenerateTypeTreeReplacesTheTreeAndRecordsOffsets)
{
    LinkedNode& node = MakeFilledNode();
    TypeTree tree(kMemTest);
    // A node left from earlier use, which generating the tree has to remove.
    TypeTreeCursor stale = tree.AddChildNode(tree.Root());
    tree.SetName(stale, "m_Stale");

    GenerateTypeTree(node, tree);
    TypeTreeCursor root = tree.Root();
    EXPECT_STREQ(root.TypeName(), "LinkedNode");
    EXPECT_TRUE(root.FindByPath("m_Stale").IsEmpty());
    EXPECT_EQ(root.FindByPath("m_Value").ByteOffset(),
              int32_t(reinterpret_cast<const uint8_t*>(&node.m_Value) - reinterpret_cast<const uint8_t*>(&node)));
    // The file id shares the offset of the PPtr itself, since that is where the instance id lies
    // in memory. The path id exists only in the stored form and so has no offset.
    EXPECT_EQ(root.FindByPath("m_Next.m_FileID").ByteOffset(),
              int32_t(reinterpret_cast<const uint8_t*>(&node.m_Next) - reinterpret_cast<const uint8_t*>(&node)));
    EXPECT_EQ(root.FindByPath("m_Next.m_PathID").ByteOffset(), -1);
}
