/*
 * Checks how the fields of managed objects are described as a type tree, written as bytes, read
 * back into the same or another layout, and searched for references. The shared fixture sends an
 * object through the serialized file writer, parses the resulting file for its tree and bytes, and
 * applies both to a second object with a converting read. The remap works on the live object and
 * reports instance ids to a recording functor. A derived fixture installs a GUI module, which must
 * be set before the serialization rules are set up again. Some passes fill null fields of the
 * object they visit.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/ManagedSerialization.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/SerializationCommands.h"
#include "Runtime/Serialization/SerializedFileFormat.h"
#include "Runtime/Serialization/SerializedFileWriter.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ManagedSerializationClasses.h"

namespace
{
using namespace managed_test;

// A managed object as the serialized file writer stores it.
class ManagedWritable : public SerializedFileWritable
{
public:
    // Keeps a plain pointer and takes no ownership, so the object has to outlive the writer's use
    // of this wrapper.
    explicit ManagedWritable(orrery::Object* object) : m_Object(object) {}
    int32_t GetPersistentClassID() const override { return 114; }
    // Must walk the same object and class as TransferStreamWrite, because the tree is what later
    // gives meaning to the bytes. The fields are nested under one "Base" node that carries the
    // script class's name.
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override
    {
        transfer.BeginTransfer("Base", ScriptingClassGetName(m_Object->GetClass()), nullptr, kNoTransferMetaFlags);
        TransferManagedObjectTypeTree(transfer, m_Object, m_Object->GetClass(), nullptr);
        transfer.EndTransfer();
    }
    void TransferStreamWrite(StreamWriteTransfer& transfer) override
    {
        TransferManagedObjectStreamWrite(transfer, m_Object, m_Object->GetClass(), nullptr);
    }

private:
    orrery::Object* m_Object;
};

// Collects the ids it is given and answers each with a replacement.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    int GenerateInstanceID(int oldInstanceID, uint32_t metaFlags) override
    {
        // Ids are kept in call order and repeats are not dropped, so a test can compare the whole
        // visiting order with one vector.
        seen.push_back(oldInstanceID);
        flags.push_back(metaFlags);
        // Id 0 stands for a null reference and stays 0, so an offset never turns null into an
        // object. With the default offset of 0 the answer equals the question; with 100, id 2
        // becomes 102.
        return oldInstanceID == 0 ? 0 : oldInstanceID + replacementOffset;
    }
    std::vector<int> seen;
    std::vector<uint32_t> flags;
    int replacementOffset = 0;
};

// A node as "type size flags version".
std::string Describe(const TypeTree& tree, const char* path)
{
    // The path is dotted and starts below the root, as in "m_Name.Array.data". A path that matches
    // nothing yields a text no real node gives, so the comparison fails with a readable message.
    TypeTreeCursor node = tree.Root().FindByPath(path);
    if (node.IsEmpty())
        return "<missing>";
    char text[160];
    std::snprintf(text, sizeof(text), "%s %d 0x%x v%d", node.TypeName(), node.Node().byteSize, node.Node().metaFlags,
                  node.Node().version);
    return text;
}

// Lists direct children only, in tree order. An empty path selects the root itself instead of a
// search.
std::vector<std::string> ChildNames(const TypeTree& tree, const char* path)
{
    std::vector<std::string> names;
    TypeTreeCursor node = path[0] != '\0' ? tree.Root().FindByPath(path) : tree.Root();
    for (TypeTreeCursor child = node.FirstChild(); !child.IsEmpty(); child = child.NextSibling())
        names.push_back(child.Name());
    return names;
}

// Holds the managed domain and the helpers that run one pass each: TreeOf describes, Store writes,
// ConvertRead reads and Remap visits references.
class ManagedFieldTransferTest : public testing::Test
{
protected:
    // The conversions have to be registered before any ConvertRead that meets a changed type;
    // reading a stored int into a float field depends on them.
    void SetUp() override { RegisterAllowedTypeConversions(); }

    // Runs the managed constructor, so fields start with the class's own defaults, which later
    // checks rely on. The cast is unchecked: T must mirror the layout of the class named by
    // className.
    template<typename T>
    T* New(const char* className)
    {
        orrery::Class* klass = GameClass(className);
        EXPECT_NE(klass, nullptr) << className;
        return static_cast<T*>(ScriptingObjectCreateAndConstructLogged(klass));
    }
    // Gives the object a chosen instance id and registers it as the wrapper for that id. A remap
    // that writes back can then turn a replacement id into this object.
    template<typename T>
    T* NewEngineObject(int32_t instanceID)
    {
        auto* object = static_cast<T*>(orrery::AllocateObject(orrery::ClassOf<T>()));
        SetTestInstanceID(object, instanceID);
        RegisterTestWrapper(object);
        return object;
    }

    // With a null object the shape comes from klass alone. With a live object the pass may create
    // instances for null class records, so the object can differ afterwards. The "Base" root
    // matches the one ManagedWritable opens, which lets trees from both routes be compared.
    TypeTree TreeOf(orrery::Object* object, orrery::Class* klass)
    {
        TypeTree tree;
        TypeTreeBuildTransfer transfer(tree);
        transfer.BeginTransfer("Base", ScriptingClassGetName(klass), nullptr, kNoTransferMetaFlags);
        TransferManagedObjectTypeTree(transfer, object, klass, nullptr);
        transfer.EndTransfer();
        return tree;
    }
    TypeTree TreeOf(orrery::Object* object) { return TreeOf(object, object->GetClass()); }

    // The object's tree and bytes as the serialized file writer stores them.
    struct Stored
    {
        TypeTree tree;
        // Holds only this object's bytes, so offset 0 is the start of its first field.
        dynamic_array<uint8_t> bytes{kMemTest};
    };
    // Goes through a complete file rather than calling the write transfer directly, so the tree
    // and the bytes have both passed through the file format. The results are copied out because
    // the file buffer and the metadata end with this call.
    Stored Store(orrery::Object* object)
    {
        ManagedWritable writable(object);
        SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
        writer.AddObject(1, writable);
        dynamic_array<uint8_t> file(kMemTest);
        EXPECT_TRUE(writer.Write(file));
        SerializedFileHeader header;
        SerializedFileMetadata metadata;
        EXPECT_EQ(ReadSerializedFileInfo(file.data(), file.size(), 0, header, metadata),
                  SerializedFileFormat::kHeaderAccepted);
        Stored stored;
        // The expectations above do not stop the function, so this guards the indexing below. The
        // caller then gets an empty tree and no bytes.
        if (metadata.objects.empty() || metadata.types.empty())
            return stored;
        const SerializedObjectRecord& record = metadata.objects[0];
        // The record's start counts from the data section, not from the start of the file, so the
        // header's data offset is added first.
        const uint8_t* start = file.data() + header.dataOffset + record.byteStart;
        stored.bytes.assign(start, start + record.byteSize);
        // The record's typeID is used as an index into the metadata's type list, not as a class id
        // such as 114.
        stored.tree.CopyFrom(metadata.types[record.typeID].typeTree);
        return stored;
    }

    // The stored tree steers the read while the target's class says which fields are wanted; the
    // two may come from different classes. The target is changed in place, and what it held
    // beforehand matters: arrays may be reused and fields without usable data keep their value.
    void ConvertRead(const Stored& stored, orrery::Object* object, uint32_t flags = 0)
    {
        // Declared before the transfer that reads from it, so it is destroyed after it.
        MemoryCacheReader source(stored.bytes.data(), stored.bytes.size());
        ConvertingReadTransfer transfer(flags, kMemTest);
        // The tree and the byte source are both given the range from 0 to the stored size, so the
        // limit of the data is known when a count is read from it.
        transfer.InitRead(stored.tree.Root(), 0, stored.bytes.size()).InitRead(source, 0, stored.bytes.size());
        transfer.BeginTransfer("Base", ScriptingClassGetName(object->GetClass()), nullptr, true);
        TransferManagedObjectConvertingRead(transfer, object, object->GetClass(), nullptr);
        transfer.EndTransfer();
        transfer.GetCachedReader().End();
    }

    // Starts directly at the fields without a "Base" node, since ids are visited in the live
    // object and no tree is involved. With writeBack false the functor's answers are not stored;
    // with true they replace the references, and null records, elements and arrays may be created.
    void Remap(orrery::Object* object, RecordingFunctor& functor, bool writeBack, uint32_t flags = 0)
    {
        PPtrRemapTransfer transfer(flags, writeBack);
        transfer.SetGenerateIDFunctor(&functor);
        TransferManagedObjectRemap(transfer, object, object->GetClass(), nullptr);
    }

    // The test core module lacks most engine classes, which the start-up reports.
    LogCapture m_StartupLog{"Unable to find"};
    // Declared after the log capture, so the capture is already in place while the domain starts
    // up and remains until the domain is gone.
    ManagedSerializationDomain m_Domain;
};

TEST_F(ManagedFieldTransferTest, TypeTreesGiveEachRowItsNodes)
{
    const TypeTree scalars = TreeOf(New<Scalars>("Scalars"));
    const TypeTree extras = TreeOf(New<Extras>("Extras"));
    const TypeTree collections = TreeOf(New<Collections>("Collections"));
    const TypeTree references = TreeOf(New<References>("References"));
    const TypeTree buffers = TreeOf(New<Buffers>("Buffers"));
    struct Case
    {
        // A reference, so the trees above must stay alive as long as the table does.
        const TypeTree& tree;
        const char* path;
        const char* expected;
    };
    // Each expected text is type, byte size, meta flags and version. Size -1 marks a node of no
    // fixed size, and a record that contains one is -1 too; otherwise sizes add up, as in PPtr
    // with 4 + 8 = 12. Flags combine: for m_Switches, 0xc100 is 0x4000 for aligning after the
    // node, 0x8000 for aligning somewhere inside it, and 0x100 for bool.
    const Case cases[] = {
        // Narrow primitives align after; bool and char add their meta flags.
        {scalars, "m_Flag", "UInt8 1 0x4100 v1"},
        {scalars, "m_Byte", "UInt8 1 0x4000 v1"},
        {scalars, "m_Short", "SInt16 2 0x4000 v1"},
        {scalars, "m_Letter", "UInt16 2 0x2004000 v1"},
        {scalars, "m_Unsigned16", "UInt16 2 0x4000 v1"},
        {scalars, "m_Count", "int 4 0x0 v1"},
        {scalars, "m_Long", "SInt64 8 0x0 v1"},
        {scalars, "m_Double", "double 8 0x0 v1"},
        {scalars, "m_Single", "float 4 0x0 v1"},
        // An int-backed enum is an int.
        {scalars, "m_Mode", "int 4 0x0 v1"},
        // A string aligns inside, after its character array, not after itself.
        {scalars, "m_Name", "string -1 0x8000 v1"},
        {scalars, "m_Name.Array", "Array -1 0x4001 v1"},
        {scalars, "m_Name.Array.data", "char 1 0x1 v1"},
        {scalars, "m_Position", "Vector3f 12 0x200000 v1"},
        {scalars, "m_Position.z", "float 4 0x200000 v1"},
        {scalars, "m_Tint", "ColorRGBA 4 0x0 v2"},
        {scalars, "m_Tint.rgba", "unsigned int 4 0x1 v1"},
        {scalars, "m_Matrix", "Matrix4x4f 64 0x0 v1"},
        {scalars, "m_Matrix.e33", "float 4 0x0 v1"},
        {scalars, "m_Curve", "AnimationCurve -1 0x8000 v2"},
        {scalars, "m_Curve.m_Curve", "vector -1 0x8001 v1"},
        {scalars, "m_Curve.m_Curve.Array", "Array -1 0x4001 v1"},
        {scalars, "m_Curve.m_Curve.Array.data", "Keyframe 16 0x1 v2"},
        {scalars, "m_Curve.m_RotationOrder", "int 4 0x1 v1"},
        {extras, "m_Area", "Rectf 16 0x0 v2"},
        {extras, "m_Layers", "BitField 4 0x0 v2"},
        {extras, "m_Layers.m_Bits", "unsigned int 4 0x400001 v1"},
        {extras, "m_Padding", "RectOffset 16 0x0 v1"},
        {extras, "m_Padding.m_Bottom", "int 4 0x0 v1"},
        // Arrays of narrow values align inside the vector and after it.
        {extras, "m_Letters", "vector -1 0x200c000 v1"},
        {extras, "m_Letters.Array", "Array -1 0x2004000 v1"},
        {extras, "m_Letters.Array.data", "UInt16 2 0x2000000 v1"},
        {extras, "m_Switches", "vector -1 0xc100 v1"},
        {extras, "m_Path", "vector -1 0x8000 v1"},
        {extras, "m_Path.Array.data", "Vector3f 12 0x200000 v1"},
        {collections, "m_Ints.Array.data", "int 4 0x0 v1"},
        {collections, "m_List", "vector -1 0x8000 v1"},
        {collections, "m_Names.Array.data", "string -1 0x8000 v1"},
        // Arrays of records carry the element class's name and no align.
        {collections, "m_Points", "Point -1 0x0 v1"},
        {collections, "m_Points.Array.data", "Point 8 0x0 v1"},
        {collections, "m_Points.Array.data.y", "int 4 0x0 v1"},
        {collections, "m_ItemList.Array.data", "Item -1 0x8000 v1"},
        {collections, "m_Curves.Array.data", "AnimationCurve -1 0x8000 v2"},
        {references, "m_Texture", "PPtr<$Texture> 12 0x0 v1"},
        {references, "m_Texture.m_FileID", "int 4 0x800001 v1"},
        {references, "m_Texture.m_PathID", "SInt64 8 0x800001 v1"},
        {references, "m_Textures", "vector -1 0x0 v1"},
        {references, "m_Textures.Array", "Array -1 0x0 v1"},
        {references, "m_Textures.Array.data", "PPtr<$Texture> 12 0x0 v1"},
        // A fixed buffer is a vector of its element; its length does not show.
        {buffers, "m_Holder", "BufferHolder -1 0x8000 v1"},
        {buffers, "m_Holder.values", "vector -1 0x8008000 v1"},
        {buffers, "m_Holder.values.Array.data", "int 4 0x8000000 v1"},
        {buffers, "m_Holder.after", "int 4 0x0 v1"},
    };
    // Uses EXPECT, so one wrong row does not hide the others, and the path tells which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(Describe(c.tree, c.path), c.expected) << c.path;
    // Matrix elements are listed row by row, four to a row: index 6 is row 1, column 2, hence e12.
    // Listed by columns, the same index would be e21.
    EXPECT_EQ(ChildNames(scalars, "m_Matrix")[6], "e12");
}

TEST_F(ManagedFieldTransferTest, TypeTreesFillNullRecordsAndNeedNoInstance)
{
    // The null check has to come before TreeOf, because describing the object is what fills the
    // field.
    auto* holder = New<WithBase>("WithBase");
    ASSERT_EQ(holder->m_Value, nullptr);
    const TypeTree withObject = TreeOf(holder);
    // A null class record gets a new default instance while it is described.
    EXPECT_NE(holder->m_Value, nullptr);
    // Finding both children shows that the new instance was described in full and not left as an
    // empty node.
    EXPECT_EQ(ChildNames(withObject, "m_Value"), (std::vector<std::string>{"m_Base", "m_Own"}));

    // Described from the class alone, structs and arrays keep their shape.
    const TypeTree fromClass = TreeOf(nullptr, GameClass("Collections"));
    // The object's arrays are not assigned here, so equality means an array's element nodes appear
    // whether or not a live object is given.
    const TypeTree fromObject = TreeOf(New<Collections>("Collections"));
    EXPECT_TRUE(TypeTreeNodesEqual(fromClass.Root(), fromObject.Root()));
}

TEST_F(ManagedFieldTransferTest, TheWriterStoresTheBuiltTreeAndItReadsBack)
{
    auto* source = New<Scalars>("Scalars");
    source->m_Flag = true;
    source->m_Count = -12;
    source->m_Letter = u'Z';
    // Needs more than 32 bits: if only the low half survived, the value read back would be 0.
    source->m_Long = 1ll << 40;
    // 2.5 and the 0.25 below are exact in binary, so they can be compared with plain equality
    // after the round trip.
    source->m_Double = 2.5;
    source->m_Single = 0.25f;
    source->m_Name = orrery::String::New("sandboard");
    source->m_Position = {1, 2, 3};
    source->m_Tint = {1, 2, 3, 4};
    // Sixteen different values, so swapped, shifted or transposed elements would show in the
    // 64-byte comparison further down.
    for (int i = 0; i < 16; ++i)
        source->m_Matrix.m[i] = float(i);
    source->m_Mode = Mode::Busy;
    const Stored stored = Store(source);
    // The first tree was written to a file and parsed again, the second is built directly from the
    // same object; storing must not alter any node.
    EXPECT_TRUE(TypeTreeNodesEqual(stored.tree.Root(), TreeOf(source).Root()));

    // A fresh object, so the values checked below can only have come from the stored data.
    auto* target = New<Scalars>("Scalars");
    ConvertRead(stored, target);
    EXPECT_TRUE(target->m_Flag);
    EXPECT_EQ(target->m_Count, -12);
    EXPECT_EQ(target->m_Letter, u'Z');
    EXPECT_EQ(target->m_Long, 1ll << 40);
    EXPECT_EQ(target->m_Double, 2.5);
    EXPECT_EQ(target->m_Single, 0.25f);
    ASSERT_NE(target->m_Name, nullptr);
    EXPECT_EQ(std::string(ScriptingStringToCoreString(target->m_Name).c_str()), "sandboard");
    EXPECT_EQ(target->m_Position.z, 3.0f);
    EXPECT_EQ(std::memcmp(&target->m_Tint, &source->m_Tint, 4), 0);
    EXPECT_EQ(std::memcmp(&target->m_Matrix, &source->m_Matrix, 64), 0);
    EXPECT_EQ(target->m_Mode, Mode::Busy);
    // A null curve present in the data becomes a new curve.
    EXPECT_NE(target->m_Curve, nullptr);
}

TEST_F(ManagedFieldTransferTest, ArraysListsRecordsAndBuffersReadBack)
{
    auto* source = New<Collections>("Collections");
    // Only the last element is set in several of these arrays, so a check on it covers the length
    // and the element position together.
    source->m_Ints = orrery::ArrayOf<int32_t>::New(3);
    source->m_Ints->At(2) = -7;
    source->m_Bytes = orrery::ArrayOf<uint8_t>::New(5);
    // Above 127, so a signed reading of the byte would come out as -56. Five one-byte elements
    // also leave the data off a 4-byte boundary, which three bytes of padding make up.
    source->m_Bytes->At(4) = 200;
    source->m_List = orrery::List<int32_t>::New();
    source->m_List->Add(5);
    source->m_List->Add(6);
    source->m_Names = orrery::ArrayOf<orrery::String*>::New(2);
    source->m_Names->At(1) = orrery::String::New("second");
    source->m_Points = orrery::ArrayOf<Point>::New(2);
    source->m_Points->At(1) = {3, 4};
    source->m_ItemList = orrery::List<Item*>::New();
    source->m_ItemList->Add(New<Item>("Item"));
    source->m_Curves = orrery::ArrayOf<AnimationCurveObject*>::New(1);
    source->m_Curves->At(0) = static_cast<AnimationCurveObject*>(
        ScriptingObjectCreateAndConstructLogged(orrery::ClassOf<AnimationCurveObject>()));
    source->m_Curves->At(0)->Curve()->EditKeys().push_back(Keyframe(0.5f, 2.0f));
    const Stored collections = Store(source);

    auto* target = New<Collections>("Collections");
    ConvertRead(collections, target);
    ASSERT_NE(target->m_Ints, nullptr);
    EXPECT_EQ(target->m_Ints->At(2), -7);
    EXPECT_EQ(target->m_Bytes->At(4), 200);
    ASSERT_NE(target->m_List, nullptr);
    EXPECT_EQ(target->m_List->get_Count(), 2);
    // The list's backing array may be longer than its count, so the count is checked separately
    // above.
    EXPECT_EQ((*target->m_List->m_Items)[1], 6);
    EXPECT_EQ(std::string(ScriptingStringToCoreString(target->m_Names->At(1)).c_str()), "second");
    EXPECT_EQ(target->m_Points->At(1).y, 4);
    // Null elements of class arrays are filled with new default instances.
    ASSERT_EQ(target->m_Items->GetLength(), 0);
    ASSERT_EQ(target->m_ItemList->get_Count(), 1);
    // This test never sets the weight; 5 is what constructing an Item gives, and it has to come
    // through the data unchanged.
    EXPECT_EQ((*target->m_ItemList->m_Items)[0]->m_Weight, 5);
    ASSERT_EQ(target->m_Curves->GetLength(), 1);
    ASSERT_EQ(target->m_Curves->At(0)->Curve()->GetKeyCount(), 1);
    EXPECT_EQ(target->m_Curves->At(0)->Curve()->GetKey(0).value, 2.0f);

    auto* buffers = New<Buffers>("Buffers");
    // The buffer is laid out as a first element followed by the rest, so rest[2] is the fourth
    // value. Reading 4 there shows the whole buffer was stored, and m_Holder.after would be off if
    // a wrong length were consumed.
    buffers->m_Holder.values = {1, {2, 3, 4}};
    buffers->m_Holder.after = 9;
    const Stored buffer = Store(buffers);
    auto* readBuffers = New<Buffers>("Buffers");
    ConvertRead(buffer, readBuffers);
    EXPECT_EQ(readBuffers->m_Holder.values.rest[2], 4);
    EXPECT_EQ(readBuffers->m_Holder.after, 9);

    auto* extras = New<Extras>("Extras");
    extras->m_Area = {1, 2, 3, 4};
    // Bits 0 and 5. Bit 5 is set on purpose, because the older-version check at the end of this
    // test depends on it.
    extras->m_Layers.m_Mask = 0x21;
    extras->m_Letters = orrery::ArrayOf<char16_t>::New(1);
    extras->m_Letters->At(0) = u'q';
    // Not const, unlike the other stored results, because its tree is edited below.
    Stored extra = Store(extras);
    auto* readExtras = New<Extras>("Extras");
    ConvertRead(extra, readExtras);
    EXPECT_EQ(readExtras->m_Area.height, 4.0f);
    EXPECT_EQ(readExtras->m_Layers.m_Mask, 0x21u);
    EXPECT_EQ(readExtras->m_Letters->At(0), u'q');
    // A null offset present in the data becomes a new one.
    EXPECT_NE(readExtras->m_Padding, nullptr);

    // A layer mask of the first version kept layers 16 to 31 in bit 5.
    TypeTreeCursor layers = extra.tree.Root().FindByPath("m_Layers");
    // Only the version in the tree changes, the bytes stay the same. The stored 0x21 has bit 5
    // set, so the read switches on bits 16 to 31: 0x21 | 0xFFFF0000 = 0xFFFF0021. Bit 5 itself is
    // kept.
    extra.tree.GetNode(layers).version = 1;
    ConvertRead(extra, readExtras);
    EXPECT_EQ(readExtras->m_Layers.m_Mask, 0xFFFF0021u);
}

// Writes a LayoutOld object and reads it into LayoutNew, where fields have another type, another
// name or no stored counterpart.
TEST_F(ManagedFieldTransferTest, DataOfAnotherLayoutReadsBack)
{
    auto* old = New<LayoutOld>("LayoutOld");
    old->m_Count = 41;
    old->m_Ratio = 0.5f;
    old->m_Score = 99;
    old->m_Name = orrery::String::New("trick");
    old->m_Values = orrery::ArrayOf<int32_t>::New(3);
    for (int i = 0; i < 3; ++i)
        old->m_Values->At(i) = 10 + i;
    old->m_Samples = orrery::ArrayOf<float>::New(2);
    old->m_Samples->At(0) = 1.5f;
    old->m_Samples->At(1) = -3.0f;
    old->m_Point = {4, 5};
    old->m_Points = orrery::ArrayOf<Point>::New(2);
    old->m_Points->At(1) = {7, 8};
    old->m_Position = {1, 2, 3};
    old->m_Flag = true;
    Stored stored = Store(old);
    // The stored tree calls the script's class by its old name; the rename is registered for the new one.
    RegisterFieldRename("LayoutNew", "m_Score", "m_Total");

    // Values set by LayoutNew's constructor matter here: they are what remains in fields the data
    // cannot fill.
    auto* current = New<LayoutNew>("LayoutNew");
    auto* keptValues = orrery::ArrayOf<int32_t>::New(3);
    // Has the same length as the stored array, 3, and its pointer is kept so the test can tell
    // reuse from replacement.
    current->m_Values = keptValues;
    ConvertRead(stored, current);
    EXPECT_EQ(current->m_Position.y, 2.0f);
    EXPECT_EQ(std::string(ScriptingStringToCoreString(current->m_Name).c_str()), "trick");
    // "int" into float goes through the registered converter; "float" into int has none.
    EXPECT_EQ(current->m_Count, 41.0f);
    // The stored 0.5 is not converted, so the value from construction, 7, remains.
    EXPECT_EQ(current->m_Ratio, 7);
    // Stored as m_Score with 99; it arrives here only through the registered rename.
    EXPECT_EQ(current->m_Total, 99);
    EXPECT_EQ(current->m_Point.y, 5);
    ASSERT_NE(current->m_Points, nullptr);
    EXPECT_EQ(current->m_Points->At(1).x, 7);
    // The same length keeps the managed array.
    EXPECT_EQ(current->m_Values, keptValues);
    EXPECT_EQ(current->m_Values->At(2), 12);
    // Float elements into an int array are converted one by one, never copied as bytes.
    ASSERT_NE(current->m_Samples, nullptr);
    ASSERT_EQ(current->m_Samples->GetLength(), 2);
    // The array gets the stored length, but with no converter from float to int its elements stay
    // zero. Truncating 1.5 would have given 1, and copying its bits would have given 0x3FC00000.
    EXPECT_EQ(current->m_Samples->At(0), 0);
    EXPECT_EQ(current->m_Flag, true);
    // Nothing is stored under this name, so the value from construction is untouched.
    EXPECT_EQ(current->m_Added, 11);

    // Another length gives a new array.
    auto* shorter = orrery::ArrayOf<int32_t>::New(1);
    // Length 1 against a stored 3, so the array cannot be filled in place. The same target is read
    // a second time to show this.
    current->m_Values = shorter;
    ConvertRead(stored, current);
    EXPECT_NE(current->m_Values, shorter);
    EXPECT_EQ(current->m_Values->GetLength(), 3);
}

TEST_F(ManagedFieldTransferTest, CountsLargerThanTheDataLeaveTheFieldsAsTheyWere)
{
    auto* old = New<LayoutOld>("LayoutOld");
    old->m_Name = orrery::String::New("abc");
    old->m_Values = orrery::ArrayOf<int32_t>::New(2);
    old->m_Points = orrery::ArrayOf<Point>::New(1);
    const Stored stored = Store(old);
    // After three 4-byte values come the name's length (at 12) and, past "abc" and its padding, the array's count.
    for (size_t countAt : {12u, 20u})
    {
        SCOPED_TRACE(countAt);
        Stored corrupt;
        corrupt.tree.CopyFrom(stored.tree);
        // Each pass starts from the intact bytes, so exactly one count is wrong at a time. The
        // offsets follow from the layout: the length occupies 12 to 15, "abc" 16 to 18, one byte
        // of padding 19, and the array's count begins at 20.
        corrupt.bytes.assign(stored.bytes.begin(), stored.bytes.end());
        // Positive, so a check for negative counts would let it through. Multiplied by 4 for int
        // elements it gives 0x1FFFFFFC0, which no longer fits in 32 bits.
        const int32_t huge = 0x7ffffff0;
        std::memcpy(corrupt.bytes.data() + countAt, &huge, 4);

        auto* current = New<LayoutOld>("LayoutOld");
        // Both fields get recognisable objects first, so comparing pointers shows whether the
        // refused read replaced them. The array's length of 5 also differs from the stored 2.
        orrery::String* name = orrery::String::New("kept");
        auto* values = orrery::ArrayOf<int32_t>::New(5);
        current->m_Name = name;
        current->m_Values = values;
        // Has to exist before the read in order to catch its message.
        LogCapture refusals("larger than the data left");
        ConvertRead(corrupt, current);
        // Checks just the field whose count was overwritten in this pass.
        if (countAt == 12)
            EXPECT_EQ(current->m_Name, name);
        else
            EXPECT_EQ(current->m_Values, values);
        // Exactly one message: the fields after the bad count must not set off further refusals of
        // this kind.
        EXPECT_EQ(refusals.GetEntries().size(), 1u);
    }
}

TEST_F(ManagedFieldTransferTest, TheRemapSeesEveryReferenceInOrder)
{
    // The first four are the references to be found; 102 to 108 are the same ids plus 100. The
    // later ones must be registered before the rewrite so the new ids resolve to objects, even
    // where no pointer to them is kept.
    Texture* first = NewEngineObject<Texture>(2);
    Texture* inHolder = NewEngineObject<Texture>(4);
    Texture* inSlot = NewEngineObject<Texture>(6);
    Texture* inArray = NewEngineObject<Texture>(8);
    Texture* replacement = NewEngineObject<Texture>(102);
    NewEngineObject<Texture>(104);
    NewEngineObject<Texture>(106);
    NewEngineObject<Texture>(108);

    auto* linked = New<Linked>("Linked");
    linked->m_First = first;
    linked->m_Holder.m_Texture = inHolder;
    linked->m_Slots = orrery::List<Slot*>::New();
    auto* slot = New<Slot>("Slot");
    slot->m_Texture = inSlot;
    linked->m_Slots->Add(slot);
    // A null element in a list of class records, as opposed to the null reference in the second
    // slot of m_Textures below.
    linked->m_Slots->Add(nullptr);
    linked->m_Textures = orrery::ArrayOf<Texture*>::New(2);
    linked->m_Textures->At(0) = inArray;

    RecordingFunctor look;
    Remap(linked, look, false);
    // Without write back nothing is made: the list's null element and the null class record hold no reference.
    EXPECT_EQ(look.seen, (std::vector<int>{2, 4, 6, 8, 0}));
    EXPECT_EQ((*linked->m_Slots->m_Items)[1], nullptr);
    EXPECT_EQ(linked->m_Single, nullptr);
    EXPECT_EQ(linked->m_First, first);

    // A new functor, so its answers have the offset from the start and its record is not mixed
    // with the first pass.
    RecordingFunctor rewrite;
    rewrite.replacementOffset = 100;
    Remap(linked, rewrite, true);
    EXPECT_EQ(linked->m_First, replacement);
    // The test wrappers carry their instance id as the cached pointer value, so 104 identifies the
    // object registered for 4 + 100.
    EXPECT_EQ(linked->m_Holder.m_Texture->m_CachedPtr, reinterpret_cast<void*>(104));
    EXPECT_EQ(slot->m_Texture->m_CachedPtr, reinterpret_cast<void*>(106));
    EXPECT_EQ(linked->m_Textures->At(0)->m_CachedPtr, reinterpret_cast<void*>(108));
    // Reported as 0 and answered with 0, so write back leaves the reference null.
    EXPECT_EQ(linked->m_Textures->At(1), nullptr);
    // With write back the missing element and record become default instances.
    EXPECT_NE((*linked->m_Slots->m_Items)[1], nullptr);
    EXPECT_NE(linked->m_Single, nullptr);

    // A script of numbers and strings has no commands under the references-only key.
    auto* scalars = New<Scalars>("Scalars");
    RecordingFunctor none;
    Remap(scalars, none, true);
    EXPECT_TRUE(none.seen.empty());
}

TEST_F(ManagedFieldTransferTest, AMissingListOfRecordsIsSkippedWithItsElementFieldsWithoutWriteBack)
{
    Texture* first = NewEngineObject<Texture>(2);
    Texture* inArray = NewEngineObject<Texture>(8);
    auto* linked = New<Linked>("Linked");
    linked->m_First = first;
    linked->m_Textures = orrery::ArrayOf<Texture*>::New(1);
    linked->m_Textures->At(0) = inArray;

    // The element's reference must not be read from the holder itself (its first field lies where the
    // holder keeps its native object).
    RecordingFunctor look;
    Remap(linked, look, false);
    // 2 is m_First, 0 the unset texture in the holder struct and 8 the array element. The null
    // list adds no entry between them, not even a 0.
    EXPECT_EQ(look.seen, (std::vector<int>{2, 0, 8}));
    EXPECT_EQ(linked->m_Slots, nullptr);
    EXPECT_EQ(linked->m_First, first);
    EXPECT_EQ(linked->m_Textures->At(0), inArray);
}

TEST_F(ManagedFieldTransferTest, ANullReferenceArrayIsReplacedOnlyWithWriteBack)
{
    auto* holder = New<References>("References");
    // One functor serves both passes because only the field is checked here. The pass without
    // write back must run first, since the other one fills the field.
    RecordingFunctor functor;
    Remap(holder, functor, false);
    EXPECT_EQ(holder->m_Textures, nullptr);
    Remap(holder, functor, true);
    ASSERT_NE(holder->m_Textures, nullptr);
    EXPECT_EQ(holder->m_Textures->GetLength(), 0);
}

// Adds the GUI module on which style fields depend, and removes it again after each test.
class GUIStyleTransferTest : public ManagedFieldTransferTest
{
protected:
    void SetUp() override
    {
        ManagedFieldTransferTest::SetUp();
        // Order matters: the serialization rules take the module into account when they are set
        // up, so the module has to be installed first.
        SetIIMGUI(&m_Module);
        SetupManagedSerialization();
    }
    void TearDown() override
    {
        // The module is a member of the fixture and dies with it, so its pointer is withdrawn
        // here. The rules are then set up again so that later tests do not run with style support.
        SetIIMGUI(nullptr);
        SetupManagedSerialization();
    }
    GUIStyleObject* NewStyle()
    {
        return static_cast<GUIStyleObject*>(ScriptingObjectCreateAndConstructLogged(orrery::ClassOf<GUIStyleObject>()));
    }

    TestIMGUI m_Module;
};

// Style nodes differ from script fields of similar kinds: a flag is called "bool" rather than
// "UInt8", and a colour is 16 bytes of floats rather than 4 packed bytes.
TEST_F(GUIStyleTransferTest, StylesDescribeThemselvesInTheirStoredOrder)
{
    const TypeTree tree = TreeOf(New<Styled>("Styled"));
    EXPECT_EQ(ChildNames(tree, "m_Style"),
              (std::vector<std::string>{"m_Name", "m_Normal", "m_Hover", "m_Active", "m_Focused", "m_OnNormal",
                                        "m_OnHover", "m_OnActive", "m_OnFocused", "m_Border", "m_Margin", "m_Padding",
                                        "m_Overflow", "m_Font", "m_FontSize", "m_FontStyle", "m_Alignment",
                                        "m_WordWrap", "m_RichText", "m_TextClipping", "m_ImagePosition",
                                        "m_ContentOffset", "m_FixedWidth", "m_FixedHeight", "m_StretchWidth",
                                        "m_StretchHeight"}));
    EXPECT_EQ(Describe(tree, "m_Style.m_Name"), "string -1 0xc000 v1");
    EXPECT_EQ(Describe(tree, "m_Style.m_Hover.m_Background"), "PPtr<Texture2D> 12 0x0 v1");
    EXPECT_EQ(Describe(tree, "m_Style.m_Hover.m_Background.m_PathID"), "SInt64 8 0x800001 v1");
    EXPECT_EQ(Describe(tree, "m_Style.m_Hover.m_TextColor"), "ColorRGBA 16 0x200000 v1");
    EXPECT_EQ(Describe(tree, "m_Style.m_Font"), "PPtr<Font> 12 0x0 v1");
    // The word-wrap flag has no align flag, while the rich-text flag after it has one. The two
    // bools are therefore stored side by side and padding follows only the second.
    EXPECT_EQ(Describe(tree, "m_Style.m_WordWrap"), "bool 1 0x0 v1");
    EXPECT_EQ(Describe(tree, "m_Style.m_RichText"), "bool 1 0x4000 v1");
    EXPECT_EQ(Describe(tree, "m_Style.m_StretchHeight"), "bool 1 0x4000 v1");
    EXPECT_EQ(Describe(tree, "m_Styles.Array.data"), "GUIStyle -1 0x8000 v1");
}

TEST_F(GUIStyleTransferTest, StylesRoundTripThroughEveryKind)
{
    auto* source = New<Styled>("Styled");
    source->m_Style = NewStyle();
    GUIStyle& style = *source->m_Style->Style();
    style.m_Name = "button";
    // Gives the eight states the ids 10, 12 and so on up to 24, so each background can be told
    // apart, both in the read and in the remap order.
    for (int i = 0; i < GUIStyle::kStateCount; ++i)
        style.m_States[i].m_Background = 10 + 2 * i;
    style.m_States[3].m_TextColor = ColorRGBAf(0.5f, 0.25f, 0.125f, 1.0f);
    style.m_Font = 40;
    style.m_Padding.bottom = 3;
    style.m_FontSize = 14;
    style.m_Alignment = 4;
    style.m_RichText = 0;
    style.m_ContentOffset = Vector2f(1.5f, -2.0f);
    // A default style has 1 here, as the check on the null element below shows, so reading 0
    // proves the value came from the data.
    style.m_StretchWidth = 0;
    // Element 0 is deliberately left null to see what the writer makes of it.
    source->m_Styles = orrery::ArrayOf<GUIStyleObject*>::New(2);
    source->m_Styles->At(1) = NewStyle();
    source->m_Styles->At(1)->Style()->m_FixedHeight = 20.0f;
    const Stored stored = Store(source);

    // The counter is static and shared between tests, so it is cleared right before the read it
    // should measure.
    GUIStyleObject::s_AfterReads = 0;
    auto* target = New<Styled>("Styled");
    ConvertRead(stored, target);
    ASSERT_NE(target->m_Style, nullptr);
    const GUIStyle& read = *target->m_Style->Style();
    EXPECT_EQ(std::string(read.m_Name.c_str()), "button");
    EXPECT_EQ(read.m_States[7].m_Background, 24);
    EXPECT_EQ(read.m_States[3].m_TextColor.g, 0.25f);
    EXPECT_EQ(read.m_Font, 40);
    EXPECT_EQ(read.m_Padding.bottom, 3);
    EXPECT_EQ(read.m_FontSize, 14);
    EXPECT_EQ(read.m_Alignment, 4);
    EXPECT_EQ(read.m_RichText, 0);
    EXPECT_EQ(read.m_ContentOffset.y, -2.0f);
    EXPECT_EQ(read.m_StretchWidth, 0);
    ASSERT_NE(target->m_Styles, nullptr);
    ASSERT_EQ(target->m_Styles->GetLength(), 2);
    // The null element was written as a default style and reads back as one.
    ASSERT_NE(target->m_Styles->At(0), nullptr);
    EXPECT_EQ(target->m_Styles->At(0)->Style()->m_StretchWidth, 1);
    EXPECT_EQ(target->m_Styles->At(1)->Style()->m_FixedHeight, 20.0f);
    // One call for m_Style and one for each of the two array elements, including the one that was
    // null at the source.
    EXPECT_EQ(GUIStyleObject::s_AfterReads, 3);

    // The remap sees the eight backgrounds, then the font.
    RecordingFunctor functor;
    // Drops the array so that the remap meets a single style and the expected list stays at nine
    // ids.
    source->m_Styles = nullptr;
    Remap(source, functor, false);
    EXPECT_EQ(functor.seen, (std::vector<int>{10, 12, 14, 16, 18, 20, 22, 24, 40}));
    functor.seen.clear();
    // Styles hold plain instance ids, so no wrapper needs to be registered for the replacements:
    // 40 becomes 41 and 10 becomes 11.
    functor.replacementOffset = 1;
    Remap(source, functor, true);
    EXPECT_EQ(source->m_Style->Style()->m_Font, 41);
    EXPECT_EQ(source->m_Style->Style()->m_States[0].m_Background, 11);
}

TEST_F(GUIStyleTransferTest, AStyleAbsentFromTheDataIsLeftAlone)
{
    // Stored under the rules without the module, a style field is absent.
    SetIIMGUI(nullptr);
    // The rules must be rebuilt after each change of module, once before storing and once more
    // before reading. The stored tree therefore lacks the field that the reading side knows.
    SetupManagedSerialization();
    auto* empty = New<Styled>("Styled");
    const Stored stored = Store(empty);
    SetIIMGUI(&m_Module);
    SetupManagedSerialization();

    GUIStyleObject::s_AfterReads = 0;
    auto* target = New<Styled>("Styled");
    ConvertRead(stored, target);
    // A null style that is present in the data would become an instance; one that is absent stays
    // null, and no after-read call is made for it.
    EXPECT_EQ(target->m_Style, nullptr);
    EXPECT_EQ(GUIStyleObject::s_AfterReads, 0);
}
}
