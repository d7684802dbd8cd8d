/*
 * Checks how object references are visited, rewritten and collected. The remap tests send nested
 * structs through a PPtrRemapTransfer whose functor logs what it is asked, which reveals the
 * visiting order, the meta flags in force and the effect of write back. The collection tests link
 * live nodes by instance id and compare the set that CollectReferencedObjects gathers from a root.
 * The fixture owns those nodes and destroys them after each test.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Runtime/Serialization/ReferenceCollection.h"
#include "Runtime/Serialization/Tests/SerializationTestClasses.h"

namespace
{
// Records every reference with its meta flags; answers id + 1000.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    // The offset keeps answers apart from the ids 2 to 8 used in the tests, so a remapped
    // reference can't be taken for an untouched one.
    int GenerateInstanceID(int instanceID, uint32_t metaFlags) override
    {
        seen.emplace_back(instanceID, metaFlags);
        return instanceID + 1000;
    }
    std::vector<std::pair<int, uint32_t>> seen;
};

// The target has no flag of its own and the list adds 0x2, so an enclosing flag shows up once
// alone and once combined.
struct Inner
{
    PPtr<Object> target;
    dynamic_array<PPtr<Object>> list{kMemTest};
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(target, "target");
        transfer.Transfer(list, "list", 0x2);
    }
};

// Only the inner struct carries the collect flag. The reference after it has none and so reveals a
// flag that was not popped.
struct Outer
{
    int32_t count = 3;
    core::string name{"outer"};
    Inner inner;
    PPtr<Object> last;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(count, "count");
        transfer.Transfer(name, "name");
        transfer.Transfer(inner, "inner", kCollectReferencesFlag);
        transfer.Transfer(last, "last");
    }
};

// The ids rise in transfer order, which makes the order of visits readable from the log. They are
// bare numbers with no objects created for them.
Outer MakeOuter()
{
    Outer outer;
    outer.inner.target = PPtr<Object>(2);
    for (int id : {4, 6})
        outer.inner.list.push_back(PPtr<Object>(id));
    outer.last = PPtr<Object>(8);
    return outer;
}

class ReferenceCollectionTest : public testing::Test
{
protected:
    void SetUp() override { RegisterSerializationTestClasses(); }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroyAndFreeObject(object);
    }
    // The fixture keeps ownership, so a test must not destroy the node itself.
    LinkedNode& MakeNode()
    {
        LinkedNode& node = MakeTestObject<LinkedNode>();
        m_Objects.push_back(&node);
        return node;
    }

private:
    std::vector<Object*> m_Objects;
};
} // namespace

TEST(PPtrRemapTransfer, OuterMetaFlagsReachNestedReferencesUntilPopped)
{
    Outer outer = MakeOuter();
    RecordingFunctor functor;
    PPtrRemapTransfer transfer(0, false);
    transfer.SetGenerateIDFunctor(&functor);
    // Calls the struct's own Transfer, so no enclosing field contributes flags.
    outer.Transfer(transfer);

    // Entering the inner struct puts the collect flag in force, the list adds 0x2 for its two
    // elements, and both are gone again when id 8 is reached.
    const std::vector<std::pair<int, uint32_t>> expected = {
        {2, kCollectReferencesFlag}, {4, kCollectReferencesFlag | 0x2}, {6, kCollectReferencesFlag | 0x2}, {8, 0}};
    EXPECT_EQ(functor.seen, expected);
    EXPECT_EQ(transfer.GetMetaFlags(), 0u);
    // Without write back nothing changes.
    EXPECT_EQ(outer.inner.target.GetInstanceID(), 2);
    EXPECT_EQ(outer.inner.list[1].GetInstanceID(), 6);
    EXPECT_EQ(outer.last.GetInstanceID(), 8);
}

TEST(PPtrRemapTransfer, WriteBackRemapsReferencesInsideCollections)
{
    Outer outer = MakeOuter();
    dynamic_array<Outer> many(kMemTest);
    many.push_back(MakeOuter());
    many.push_back(MakeOuter());
    // Covers an empty list: this element contributes only its target and last references.
    many[1].inner.list.clear();

    RecordingFunctor functor;
    PPtrRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&functor);
    transfer.Transfer(outer, "outer");
    transfer.Transfer(many, "many");

    EXPECT_EQ(outer.inner.target.GetInstanceID(), 1002);
    EXPECT_EQ(outer.inner.list[0].GetInstanceID(), 1004);
    EXPECT_EQ(outer.inner.list[1].GetInstanceID(), 1006);
    EXPECT_EQ(outer.last.GetInstanceID(), 1008);
    EXPECT_EQ(outer.count, 3);
    EXPECT_EQ(outer.name, core::string("outer"));
    EXPECT_EQ(many[0].inner.list[1].GetInstanceID(), 1006);
    EXPECT_EQ(many[1].inner.target.GetInstanceID(), 1002);
    EXPECT_EQ(many[1].last.GetInstanceID(), 1008);
    // The single struct and many[0] hold four references each, the target, two list entries and
    // the last one; many[1] holds two, which makes ten.
    EXPECT_EQ(functor.seen.size(), 4u + 4u + 2u);
}

TEST(PPtrRemapTransfer, PushedFlagsCombineWithThoseInForce)
{
    PPtrRemapTransfer transfer(0, false);
    EXPECT_EQ(transfer.GetMetaFlags(), 0u);
    transfer.PushMetaFlag(0x40);
    transfer.PushMetaFlag(0x2);
    // 0x40 and 0x2 are joined to 0x42; a pop then restores the state before the latest push.
    EXPECT_EQ(transfer.GetMetaFlags(), 0x42u);
    transfer.PopMetaFlag();
    EXPECT_EQ(transfer.GetMetaFlags(), 0x40u);
    transfer.PopMetaFlag();
    EXPECT_EQ(transfer.GetMetaFlags(), 0u);
}

TEST_F(ReferenceCollectionTest, OnlyFollowedReferencesAreCollected)
{
    LinkedNode& root = MakeNode();
    LinkedNode& plain = MakeNode();
    // LinkedNode transfers m_Plain without the collect flag, so the walk stops here. The root
    // itself still belongs to the result.
    root.m_Plain = PPtr<Object>(plain.GetInstanceID());
    InstanceIDSet collected;
    CollectReferencedObjects(root, collected);
    EXPECT_EQ(collected, InstanceIDSet{root.GetInstanceID()});
}

TEST_F(ReferenceCollectionTest, CyclesAndSharedObjectsAreCollectedOnce)
{
    LinkedNode& a = MakeNode();
    LinkedNode& b = MakeNode();
    LinkedNode& c = MakeNode();
    LinkedNode& unrelated = MakeNode();
    // Makes a cycle between the first two nodes, then a child listed twice and a node that lists
    // itself. The fourth node hangs on a plain reference only, so three ids are expected.
    a.m_Next = PPtr<Object>(b.GetInstanceID());
    b.m_Next = PPtr<Object>(a.GetInstanceID());
    b.m_Children.push_back(PPtr<Object>(c.GetInstanceID()));
    b.m_Children.push_back(PPtr<Object>(c.GetInstanceID()));
    c.m_Children.push_back(PPtr<Object>(c.GetInstanceID()));
    c.m_Plain = PPtr<Object>(unrelated.GetInstanceID());
    // A followed reference to an id that is no object adds nothing.
    c.m_Next = PPtr<Object>(-999998);

    InstanceIDSet collected;
    CollectReferencedObjects(a, collected);
    EXPECT_EQ(collected, (InstanceIDSet{a.GetInstanceID(), b.GetInstanceID(), c.GetInstanceID()}));
    // Collecting only reads: the references still hold their ids, even the one without an object.
    EXPECT_EQ(a.m_Next.GetInstanceID(), b.GetInstanceID());
    EXPECT_EQ(c.m_Next.GetInstanceID(), -999998);
}

TEST_F(ReferenceCollectionTest, LongChainsDoNotExhaustTheStack)
{
    // A walk that recursed once per link would need 20000 nested calls to reach the end of this
    // chain.
    constexpr int kLength = 20000;
    std::vector<LinkedNode*> chain;
    for (int i = 0; i < kLength; ++i)
        chain.push_back(&MakeNode());
    for (int i = 0; i + 1 < kLength; ++i)
        chain[i]->m_Next = PPtr<Object>(chain[i + 1]->GetInstanceID());
    InstanceIDSet collected;
    CollectReferencedObjects(*chain[0], collected);
    EXPECT_EQ(collected.size(), size_t(kLength));
}
