/*
 * Pins down how a PPtr is stored: a 4-byte file id followed by an 8-byte path id. Without
 * kTransferFileReferences the instance id itself travels in the file id and the path id is zero.
 * With the flag, the current persistent manager translates between instance ids and file
 * references, and ReferenceTable plays that part for as long as it lives. The same format is then
 * checked in arrays, short input, type trees and converting reads. The last test leaves storage
 * aside and resolves references to live objects.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "Runtime/Serialization/PPtr.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/Tests/SerializationTestClasses.h"
#include "Runtime/Serialization/Tests/SerializationTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Stores instance id n as {file 2, path n * 100}, and reads back the pairs it
// was taught; {0, 0} and 0 for what it does not know.
class ReferenceTable : public PersistentManager
{
public:
    // Being constructed is enough to become the current manager, so a table has to exist before
    // the first transfer that uses file references. The destructor sets null instead of restoring
    // an earlier manager, so two tables must not overlap.
    ReferenceTable() { SetPersistentManagerPtr(this); }
    ~ReferenceTable() override { SetPersistentManagerPtr(nullptr); }

    // The transfers tested here need only the two translation functions further down; the other
    // overrides just return empty results.
    Object* ReadObjectByInstanceID(int) override { return nullptr; }
    Object* FindOrLoadObjectThreaded(int) override { return nullptr; }
    Object* FindObjectProducedOnLoadingThread(int) override { return nullptr; }
    bool IsObjectAvailableOnDisk(int) override { return false; }
    void MakeObjectUnpersistent(int, MakeUnpersistentMode) override {}
    int InstanceIDFromPathAndLocalID(const char*, int64_t) override { return 0; }
    int LoadFileCompletely(const char*) override { return 0; }
    FileReference InstanceIDToFileReference(int instanceID) override
    {
        // Zero and negative ids give the empty reference. The id is widened before the
        // multiplication, so a large one cannot overflow an int.
        return instanceID > 0 ? FileReference{2, int64_t(instanceID) * 100} : FileReference{};
    }
    int FileReferenceToInstanceID(const FileReference& reference) override
    {
        auto found = known.find({reference.fileID, reference.pathID});
        return found != known.end() ? found->second : 0;
    }

    // Writing adds nothing here. A test has to enter each pair it expects to read back, and may
    // choose a different id from the one written.
    std::map<std::pair<int32_t, int64_t>, int> known;
};

// The single byte between the references puts the second one at offset 13, where any alignment
// padding would show.
struct References
{
    static const char* GetTypeString() { return "References"; }
    PPtr<Object> first;
    uint8_t tag = 0;
    PPtr<Object> second;

    // One template serves writing, reading and type tree building, so the order of these calls is
    // the stored order.
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(tag, "tag");
        transfer.Transfer(second, "second");
    }
};

// The parameter types fix the layout: 4 bytes of file id and 8 of path id, whatever integer type
// the caller passes.
std::vector<uint8_t> StoredReferenceBytes(int32_t fileID, int64_t pathID)
{
    std::vector<uint8_t> bytes;
    Append(bytes, fileID);
    Append(bytes, pathID);
    return bytes;
}

TEST(PPtrTransfer, InstanceIdTravelsInTwelveBytesWithoutPadding)
{
    References value;
    // A negative id shows that the sign survives the 4-byte field.
    value.first.SetInstanceID(-12);
    value.tag = 0x5A;
    value.second.SetInstanceID(7);
    std::vector<uint8_t> expected = StoredReferenceBytes(-12, 0);
    expected.push_back(0x5A);
    std::vector<uint8_t> second = StoredReferenceBytes(7, 0);
    expected.insert(expected.end(), second.begin(), second.end());
    ASSERT_EQ(expected.size(), 25u);
    EXPECT_EQ(StreamWrite(value), expected);

    References back;
    EXPECT_EQ(StreamRead(expected, back, kNoTransferInstructionFlags, 12), 25u);
    EXPECT_EQ(back.first.GetInstanceID(), -12);
    EXPECT_EQ(back.tag, 0x5A);
    EXPECT_EQ(back.second.GetInstanceID(), 7);
}

TEST(PPtrTransfer, ReadWithoutFileReferencesDropsThePathId)
{
    // File id 7 with path id 5. All twelve bytes are consumed, but only the 7 reaches the
    // reference.
    std::vector<uint8_t> bytes = {7, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0};
    PPtr<Object> reference;
    EXPECT_EQ(StreamRead(bytes, reference), 12u);
    EXPECT_EQ(reference.GetInstanceID(), 7);
}

TEST(PPtrTransfer, FileReferencesGoThroughThePersistentManager)
{
    ReferenceTable table;
    table.known[{2, 4200}] = 42;
    // File id 0 with a path id is a real reference to look up, not an empty one.
    table.known[{0, 9}] = 1000;

    PPtr<Object> reference(42);
    EXPECT_EQ(StreamWrite(reference, kTransferFileReferences), StoredReferenceBytes(2, 4200));
    PPtr<Object> none;
    EXPECT_EQ(StreamWrite(none, kTransferFileReferences), StoredReferenceBytes(0, 0));

    struct Case
    {
        int32_t fileID;
        int64_t pathID;
        int instanceID;
    };
    // In turn: a known pair, a known pair with file id 0, a known path id under an unknown file
    // id, and a path id of zero.
    for (Case c : {Case{2, 4200, 42}, Case{0, 9, 1000}, Case{5, 4200, 0}, Case{2, 0, 0}})
    {
        // Starting from 99 shows that an unknown reference overwrites the old id with 0 instead of
        // leaving it.
        PPtr<Object> read(99);
        StreamRead(StoredReferenceBytes(c.fileID, c.pathID), read, kTransferFileReferences);
        EXPECT_EQ(read.GetInstanceID(), c.instanceID) << c.fileID << " " << c.pathID;
    }
}

// No table exists in this test, so there is no manager to ask. Both directions then give the empty
// reference, even though the PPtr held 42 before.
TEST(PPtrTransfer, FileReferencesWithoutAPersistentManagerAreEmpty)
{
    PPtr<Object> reference(42);
    EXPECT_EQ(StreamWrite(reference, kTransferFileReferences), StoredReferenceBytes(0, 0));
    StreamRead(StoredReferenceBytes(1, 5), reference, kTransferFileReferences);
    EXPECT_EQ(reference.GetInstanceID(), 0);
}

TEST(PPtrTransfer, SwappedReadSwapsBothFields)
{
    // Big-endian 1 in four bytes, then big-endian 3 in eight. Only swapping each field by itself
    // gives the pair {1, 3} that the table knows.
    std::vector<uint8_t> bytes = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 3};
    ReferenceTable table;
    table.known[{1, 3}] = 8;
    PPtr<Object> reference;
    StreamRead(bytes, reference, kTransferFileReferences | kTransferSwapBytes);
    EXPECT_EQ(reference.GetInstanceID(), 8);
}

TEST(PPtrTransfer, ArraysTakeTheStoredCount)
{
    PPtrArray<Object> written(kMemTest);
    for (int id : {4, 6, 8})
        written.push_back(PPtr<Object>(id));
    std::vector<uint8_t> bytes = StreamWrite(written);
    EXPECT_EQ(bytes.size(), 4u + 3 * 12);

    // Five elements have to shrink to the stored three, and none have to grow to it.
    for (size_t initialSize : {size_t(5), size_t(0)})
    {
        dynamic_array<PPtr<Object>> read(kMemTest);
        read.resize_fill(initialSize, PPtr<Object>(77));
        EXPECT_EQ(StreamRead(bytes, read), bytes.size());
        ASSERT_EQ(read.size(), 3u) << initialSize;
        EXPECT_EQ(read[0].GetInstanceID(), 4);
        EXPECT_EQ(read[2].GetInstanceID(), 8);
    }

    dynamic_array<PPtr<Object>> empty(kMemTest);
    std::vector<uint8_t> emptyBytes = StreamWrite(empty);
    EXPECT_EQ(emptyBytes, std::vector<uint8_t>(4, 0));
    dynamic_array<PPtr<Object>> readEmpty(kMemTest);
    // The element already present shows that a stored count of zero empties the array.
    readEmpty.push_back(PPtr<Object>(1));
    StreamRead(emptyBytes, readEmpty);
    EXPECT_TRUE(readEmpty.empty());
}

TEST(PPtrTransfer, CountBeyondTheStoredReferencesIsRefused)
{
    // Two references need 24 bytes after the count; 20 are there.
    std::vector<uint8_t> bytes;
    Append<int32_t>(bytes, 2);
    bytes.resize(bytes.size() + 20);
    dynamic_array<PPtr<Object>> read(kMemTest);
    LogCapture log;
    StreamRead(bytes, read);
    // One whole reference would fit in the 20 bytes, yet none is taken: the count is accepted or
    // refused as a whole.
    EXPECT_TRUE(read.empty());
    EXPECT_TRUE(log.HasMessage("[Position out of bounds!]"));
}

TEST(PPtrTransfer, TruncatedReferenceReadsAsNoObject)
{
    // Too short even for the 4-byte file id. The 9 must not leak into the result, and the earlier
    // id 5 must not remain.
    std::vector<uint8_t> bytes = {9, 0, 0};
    PPtr<Object> reference(5);
    LogCapture log;
    StreamRead(bytes, reference);
    EXPECT_EQ(reference.GetInstanceID(), 0);
    EXPECT_TRUE(reference.IsNull());
}

// Pairs a reference to a specific class with an array of base class references, so that the type
// names in the tree can be told apart.
struct ReferenceList
{
    static const char* GetTypeString() { return "ReferenceList"; }
    PPtr<ReferenceTarget> single;
    dynamic_array<PPtr<Object>> many{kMemTest};

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(single, "single");
        transfer.Transfer(many, "many");
    }
};

TEST(PPtrTransfer, TypeTreeNamesTheClassAndFlagsBothFields)
{
    ReferenceList value;
    StoredData stored = Store(value);
    TypeTreeCursor single = stored.tree.Root().FindByPath("single");
    EXPECT_STREQ(single.TypeName(), "PPtr<ReferenceTarget>");
    // The node's size is the sum of its two fields, 4 + 8.
    EXPECT_EQ(single.Node().byteSize, 12);
    struct Field
    {
        const char* path;
        const char* typeName;
        int32_t byteSize;
    };
    for (Field field : {Field{"single.m_FileID", "int", 4}, Field{"single.m_PathID", "SInt64", 8}})
    {
        TypeTreeCursor node = stored.tree.Root().FindByPath(field.path);
        EXPECT_STREQ(node.TypeName(), field.typeName) << field.path;
        EXPECT_EQ(node.Node().byteSize, field.byteSize) << field.path;
        EXPECT_EQ(node.Node().metaFlags, 0x800001u) << field.path;
    }
    EXPECT_STREQ(stored.tree.Root().FindByPath("many.Array.data").TypeName(), "PPtr<Object>");
}

TEST(PPtrTransfer, ConvertingReadWithAndWithoutFileReferences)
{
    RegisterAllowedTypeConversions();
    ReferenceList written;
    written.single = PPtr<ReferenceTarget>(42);
    // The empty reference in the middle has to keep its place, or the ids after it would shift.
    for (int id : {42, 0, 44})
        written.many.push_back(PPtr<Object>(id));

    ReferenceList plain;
    ConvertRead(Store(written), plain);
    EXPECT_EQ(plain.single.GetInstanceID(), 42);
    ASSERT_EQ(plain.many.size(), 3u);
    EXPECT_EQ(plain.many[2].GetInstanceID(), 44);

    // Storing with file references already asks the manager, so the table comes first: 42 is
    // stored as {2, 4200} and 44 as {2, 4400}.
    ReferenceTable table;
    StoredData stored = Store(written, kTransferFileReferences);
    // The ids taught for reading differ from those written. Getting 1042 instead of 42 proves that
    // the converting read went through the manager.
    table.known[{2, 4200}] = 1042;
    table.known[{2, 4400}] = 1044;
    ReferenceList converted;
    ConvertRead(stored, converted, kTransferFileReferences);
    EXPECT_EQ(converted.single.GetInstanceID(), 1042);
    ASSERT_EQ(converted.many.size(), 3u);
    EXPECT_EQ(converted.many[0].GetInstanceID(), 1042);
    EXPECT_EQ(converted.many[1].GetInstanceID(), 0);
    EXPECT_EQ(converted.many[2].GetInstanceID(), 1044);
}

TEST(PPtr, ResolvesOnlyObjectsOfItsClass)
{
    RegisterSerializationTestClasses();
    Object* target = Object::ProduceObject(ReferenceTarget::s_ClassTypeRecord, &ReferenceTarget::s_ClassTypeRecord, 0,
                                           kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(target, nullptr);

    // A PPtr built from an object keeps its instance id, not its address, which is why the last
    // check below can give null after the object is destroyed.
    PPtr<ReferenceTarget> reference(static_cast<ReferenceTarget*>(target));
    EXPECT_EQ(reference.GetInstanceID(), target->GetInstanceID());
    EXPECT_EQ(static_cast<ReferenceTarget*>(reference), target);
    EXPECT_EQ(PPtr<Object>(target->GetInstanceID()).Resolve(), target);
    // The object is live, but it is not an OtherTarget, so resolving gives null instead of a
    // wrongly typed pointer.
    EXPECT_EQ(PPtr<OtherTarget>(target->GetInstanceID()).Resolve(), nullptr);
    EXPECT_EQ(PPtr<ReferenceTarget>().Resolve(), nullptr);

    // Saved now because the object must not be touched after the next call.
    int instanceID = target->GetInstanceID();
    DestroyAndFreeObject(target);
    EXPECT_EQ(PPtr<ReferenceTarget>(instanceID).Resolve(), nullptr);
}
}
