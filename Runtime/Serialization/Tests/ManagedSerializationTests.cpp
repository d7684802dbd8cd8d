/*
 * Exercises the managed serialization code end to end: scripted test classes become flat command
 * lists, the lists run over byte streams, and the results are checked byte by byte or field by
 * field. The first tests cover field selection, nesting, depth limits and the per-class command
 * cache. The later ones write an object with WriteManaged, often damage or hand-build the stream,
 * and read it into a target with ReadManaged. Expected offsets follow from the field order of the
 * test classes, so a change to those classes shifts the numbers here. The last tests cover the
 * optional GUI style row and the table of built-in types for each transfer kind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingClassTables.h"
#include "Runtime/Serialization/JsonUtility.h"
#include "Runtime/Serialization/ManagedFieldSelection.h"
#include "Runtime/Serialization/ManagedSerialization.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/SerializationCommands.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/TransferFlags.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ManagedSerializationClasses.h"

namespace
{
using namespace managed_test;

// Gives each test a fresh scripting domain along with helpers that allocate objects and list the
// commands of a class. GoogleTest constructs a new fixture for each test, so nothing held in its
// members carries over. Function-level statics and registered builders do carry over, which is why
// tests reset or unregister them.
class ManagedSerializationTest : public testing::Test
{
protected:
    // The cast is unchecked, so T has to be the C++ type that mirrors className. This only
    // allocates. Where a test needs a constructed object, such as an Item or a curve, it calls
    // ScriptingObjectCreateAndConstructLogged instead.
    template<typename T>
    T* New(const char* className)
    {
        orrery::Class* klass = GameClass(className);
        EXPECT_NE(klass, nullptr) << className;
        return static_cast<T*>(orrery::AllocateObject(klass));
    }

    // The commands of the class for the kind, built without a cache.
    std::vector<SerializationCommand> Commands(const char* className, TransferKindId kind = kManagedStreamRead)
    {
        SerializationCommandList list;
        BuildClassSerializationCommands(GameClass(className), kind, *GetSerializationCommandProvider(kind), list);
        // The commands are copied out before the list is destroyed. The copies still carry their
        // name pointers, which FieldNames reads afterwards, so those names have to outlive the
        // list.
        std::vector<SerializationCommand> commands(list.commands.begin(), list.commands.end());
        DestroySerializationCommandList(list);
        return commands;
    }
    // Names come back in command order and flattened: a nested class contributes its own field
    // name and then those of its children. A command without a name shows up as "<callback>".
    std::vector<std::string> FieldNames(const char* className, TransferKindId kind = kManagedStreamRead)
    {
        std::vector<std::string> names;
        for (const SerializationCommand& command : Commands(className, kind))
            names.push_back(command.data.name != nullptr ? command.data.name : "<callback>");
        return names;
    }

    // The test core module lacks most engine classes, which the start-up reports.
    LogCapture m_StartupLog{"Unable to find"};
    // Declared after m_StartupLog because members are constructed in declaration order: the
    // capture must already be in place when the domain starts up. Destruction runs the other way,
    // so the capture also outlasts the domain.
    ManagedSerializationDomain m_Domain;
};

// Copies instead of casting the pointer because a value may sit at an offset that does not suit
// its type, such as the int64 at offset 4 in the reference test. The caller must keep offset +
// sizeof(T) within the stream, as no bound is checked.
template<typename T>
T At(const dynamic_array<uint8_t>& bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// A stream of int32 values.
dynamic_array<uint8_t> Ints(std::initializer_list<int32_t> values)
{
    dynamic_array<uint8_t> bytes(kMemDynamicArray);
    for (int32_t value : values)
    {
        // The old size is the write position and has to be taken before the resize. The four new
        // bytes are uninitialized until the copy below fills them.
        const size_t at = bytes.size();
        bytes.resize_uninitialized(at + 4);
        std::memcpy(bytes.data() + at, &value, 4);
    }
    return bytes;
}

// Selection's last two names, m_Weight and m_Label, are the children of m_Item and not fields of
// Selection itself. m_Wide is left out of the list and accounts for the single warning.
TEST_F(ManagedSerializationTest, FieldRulesPickPublicMarkedAndReferenceFields)
{
    LogCapture log("Unsupported enum type");
    EXPECT_EQ(FieldNames("Selection"),
              (std::vector<std::string>{"m_Public", "m_Marked", "m_Self", "m_Texture", "m_Mode", "m_Item", "m_Weight",
                                        "m_Label"}));
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message,
              "Unsupported enum type 'System.Int64' used for field 'm_Wide' in class 'Selection'");

    EXPECT_EQ(FieldNames("PrivateBag"), (std::vector<std::string>{"m_Secret"}));
    // A plain base class's fields come first; only the script class gets callbacks.
    EXPECT_EQ(FieldNames("WithBase"), (std::vector<std::string>{"m_Value", "m_Base", "m_Own"}));
    // Both callbacks are in the list although it was built for reading.
    // CallbacksRunInTheirDirection shows that a read still triggers only one of them.
    EXPECT_EQ(FieldNames("Callbacks"), (std::vector<std::string>{"<callback>", "m_Value", "<callback>"}));
}

TEST_F(ManagedSerializationTest, NestedCommandsCarryTheirChildCount)
{
    const std::vector<SerializationCommand> commands = Commands("Selection");
    ASSERT_EQ(commands.size(), 8u);
    // Index 5 is m_Item; its two children follow directly at 6 and 7. The parent stores only their
    // count, so the order of the list is what ties children to parent.
    EXPECT_EQ(commands[5].data.subCommandCount, 2);
    EXPECT_EQ(commands[5].operation, GetSerializationCommandProvider(kManagedStreamRead)->recordRow.transferField);
    // References-only builds keep only what can hold a reference.
    const std::vector<std::string> referencing =
        FieldNames("Selection", MakeTransferKindId(kManagedStreamRead, kReferencesOnly));
    // m_Item disappears together with its children, since neither m_Weight nor m_Label can hold a
    // reference.
    EXPECT_EQ(referencing, (std::vector<std::string>{"m_Self", "m_Texture"}));
}

// Builds a list by hand in which command 0 owns commands 1 to 3 and command 4 is its sibling. The
// field offset serves as a label, so the recorded order shows who ran what and when.
TEST_F(ManagedSerializationTest, AnOperationConsumesItsChildrenAndTheRunGoesOn)
{
    // Static because the operations are plain function pointers and their lambdas cannot capture.
    // It is cleared first so that a repeated run in the same process starts empty.
    static std::vector<int> s_Order;
    s_Order.clear();
    auto record = [](const SerializationCommandData& command, CommandExecutionState&) { s_Order.push_back(command.fieldOffset); };
    auto parent = [](const SerializationCommandData& command, CommandExecutionState& state) {
        s_Order.push_back(command.fieldOffset);
        // Taking the children moves the outer run past them. Without this the outer run would
        // execute commands 1 to 3 a second time after the parent returns.
        const SerializationCommand* children = TakeChildCommands(state, command.subCommandCount);
        // The nested run gets its own copy of the state, taken after the children were consumed,
        // so it cannot disturb where the outer run continues.
        CommandExecutionState nested = state;
        RunSerializationCommandRange(children, command.subCommandCount, nested);
        s_Order.push_back(-1);
    };
    SerializationCommandList list;
    for (int i = 0; i < 5; ++i)
    {
        SerializationCommand command;
        // The unary plus turns each lambda into a function pointer. The two lambdas have different
        // types, and the conditional needs a common one.
        command.operation = i == 0 ? +parent : +record;
        command.data.fieldOffset = i;
        command.data.subCommandCount = i == 0 ? 3 : 0;
        AppendSerializationCommand(list, command);
    }
    CommandExecutionState state;
    RunSerializationCommands(list, state);
    // Command 0 records 0, runs its children 1, 2 and 3, and then records -1 as its end mark. The
    // outer run resumes at 4.
    EXPECT_EQ(s_Order, (std::vector<int>{0, 1, 2, 3, -1, 4}));
    DestroySerializationCommandList(list);
}

TEST_F(ManagedSerializationTest, DepthLimitDropsTheEighthLevelAndWarnsOncePerClass)
{
    LogCapture log("Serialization depth limit");
    ScriptClassCache scriptCache;
    scriptCache.klass = GameClass("Chain");
    uint8_t depthReported = 0;
    const SerializationCommandList* read = GetCachedSerializationCommands(&scriptCache, kManagedStreamRead, depthReported);
    // The same depthReported goes into both calls. Read and write each have their own list, yet
    // the log below holds just one warning for the class.
    const SerializationCommandList* write = GetCachedSerializationCommands(&scriptCache, kManagedStreamWrite, depthReported);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(write, nullptr);
    EXPECT_NE(read, write);
    // Kind 2 is never cached; it runs with a temporary list.
    EXPECT_EQ(GetCachedSerializationCommands(&scriptCache, kManagedStreamReadSwapped, depthReported), nullptr);

    // Chain.m_Child and Level1..8: eight nested classes with a value each but the last nesting.
    EXPECT_EQ(read->commands.size(), 8u + 8u);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    std::string expected =
        "Serialization depth limit 7 exceeded at 'Game::Level8.m_Child'. There may be an object composition cycle in one "
        "or more of your serialized classes.\n\nSerialization hierarchy:\n";
    // The hierarchy is listed from the innermost field outwards, from 8 down to 0, so its first
    // line names the same field as the headline.
    for (int level = 8; level >= 1; --level)
        expected += std::to_string(level) + ": Game::Level" + std::to_string(level) + ".m_Child\n";
    expected += "0: Game::Chain.m_Child\n";
    EXPECT_EQ(log.GetEntries()[0].message, expected);
    EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeWarning);
    // The script cache is a local that was filled by the lookup, so the test has to free the
    // command cache itself.
    DestroySerializationCommandCache(scriptCache.serializationCommands.load());
}

// Checks that a registered builder can add a kind that is otherwise not cached, and that a full
// cache refuses another list without changing its count.
TEST_F(ManagedSerializationTest, TheCacheHoldsNineListsAndRefusesMore)
{
    static int s_Built = 0;
    s_Built = 0;
    CommandCacheBuilder builder = [](ScriptingClassPtr klass, SerializationCommandCache& cache, uint8_t& depthReported) {
        ++s_Built;
        AppendCommandListToCache(kManagedStreamReadSwapped, klass, cache, depthReported);
    };
    RegisterCommandCacheBuilder(builder);
    // Registering the same builder twice must have no further effect: s_Built ends at 1, the first
    // unregistration succeeds and the second finds nothing.
    RegisterCommandCacheBuilder(builder);
    ScriptClassCache scriptCache;
    scriptCache.klass = GameClass("Scalars");
    uint8_t depthReported = 0;
    // The previous test gets null for this kind. Here the builder adds the swapped list while the
    // cache is being built, so the lookup finds it.
    EXPECT_NE(GetCachedSerializationCommands(&scriptCache, kManagedStreamReadSwapped, depthReported), nullptr);
    EXPECT_EQ(s_Built, 1);
    EXPECT_TRUE(UnregisterCommandCacheBuilder(builder));
    EXPECT_FALSE(UnregisterCommandCacheBuilder(builder));

    SerializationCommandCache& cache = *scriptCache.serializationCommands.load();
    // Fills whatever slots are left with further read lists. Appending does not reject a kind that
    // is already present, so only the slot count ends the loop.
    while (cache.filledSlots < SerializationCommandCache::kSlotCount)
        EXPECT_TRUE(AppendCommandListToCache(kManagedStreamRead, scriptCache.klass, cache, depthReported));
    LogCapture log("holds no more than 9 lists");
    EXPECT_FALSE(AppendCommandListToCache(kManagedStreamRead, scriptCache.klass, cache, depthReported));
    EXPECT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(cache.filledSlots, SerializationCommandCache::kSlotCount);
    DestroySerializationCommandCache(&cache);
}

// Simulates two threads on one thread: the builder runs in the middle of the lookup and stores a
// finished cache before the lookup can publish its own.
TEST_F(ManagedSerializationTest, ACacheThatLosesThePublicationRaceIsFreedForTheWinner)
{
    // Both pointers are static because the builder is a function pointer and cannot capture the
    // locals.
    static ScriptClassCache* s_Contested = nullptr;
    static SerializationCommandCache* s_Winner = nullptr;
    ScriptClassCache scriptCache;
    scriptCache.klass = GameClass("Scalars");
    s_Contested = &scriptCache;
    s_Winner = FENRA_NEW_ALIGNED(SerializationCommandCache, kMemScriptingHeap, 16)();
    uint8_t depthReported = 0;
    ASSERT_TRUE(AppendCommandListToCache(kManagedStreamRead, scriptCache.klass, *s_Winner, depthReported));
    // Another thread publishes while this one builds.
    CommandCacheBuilder publishFirst = [](ScriptingClassPtr, SerializationCommandCache&, uint8_t&) {
        s_Contested->serializationCommands.store(s_Winner);
    };
    RegisterCommandCacheBuilder(publishFirst);
    const SerializationCommandList* list = GetCachedSerializationCommands(&scriptCache, kManagedStreamRead, depthReported);
    // Builders are registered globally, and this one writes through s_Contested, which points to a
    // local. It must be gone before the next cache build and before the test returns.
    UnregisterCommandCacheBuilder(publishFirst);
    EXPECT_EQ(scriptCache.serializationCommands.load(), s_Winner);
    // The returned list has to come from the winner. A pointer into the losing cache would dangle
    // once that cache is freed.
    EXPECT_EQ(list, &s_Winner->slots[0].list);
    // The winner holds only the read list: the loser's write list went with it.
    EXPECT_EQ(GetCachedSerializationCommands(&scriptCache, kManagedStreamWrite, depthReported), nullptr);
    DestroySerializationCommandCache(s_Winner);
}

// Pins the exact layout of the stream first and then reads it back. A value narrower than four
// bytes is padded to the next multiple of four: the flag at 0 puts the count at 4, and the byte at
// 8 puts the short at 12.
TEST_F(ManagedSerializationTest, ScalarsArePaddedAfterNarrowValuesAndRoundTrip)
{
    auto* source = New<Scalars>("Scalars");
    source->m_Flag = true;
    source->m_Count = 0x11223344;
    source->m_Byte = 7;
    source->m_Short = -2;
    source->m_Letter = u'Z';
    source->m_Unsigned16 = u'Z';
    source->m_Long = -5;
    source->m_Double = 2.5;
    source->m_Single = 1.5f;
    source->m_Name = orrery::String::New("abc");
    source->m_Position = {1, 2, 3};
    source->m_Tint = {1, 2, 3, 4};
    for (int i = 0; i < 16; ++i)
        source->m_Matrix.m[i] = float(i);
    source->m_Mode = Mode::Busy;

    const dynamic_array<uint8_t> bytes = WriteManaged(source);
    EXPECT_EQ(At<uint8_t>(bytes, 0), 1);
    EXPECT_EQ(At<int32_t>(bytes, 4), 0x11223344);
    EXPECT_EQ(At<uint8_t>(bytes, 8), 7);
    EXPECT_EQ(At<int16_t>(bytes, 12), -2);
    // A character and an unsigned 16-bit number give the same bytes.
    EXPECT_EQ(At<uint16_t>(bytes, 16), At<uint16_t>(bytes, 20));
    EXPECT_EQ(At<int64_t>(bytes, 24), -5);
    EXPECT_EQ(At<double>(bytes, 32), 2.5);
    EXPECT_EQ(At<float>(bytes, 40), 1.5f);
    // A string is its length followed by its text, padded to four bytes. "abc" takes 4 + 3 + 1
    // bytes from 44, so the position starts at 52 and its z is at 60.
    EXPECT_EQ(At<uint32_t>(bytes, 44), 3u);
    EXPECT_EQ(std::memcmp(bytes.data() + 48, "abc\0", 4), 0);
    EXPECT_EQ(At<float>(bytes, 60), 3.0f);
    EXPECT_EQ(At<uint32_t>(bytes, 64), 0x04030201u);
    // The matrix goes row by row: e10 (element 1 of the column-major value) is the fifth float.
    EXPECT_EQ(At<float>(bytes, 68 + 4 * 4), 1.0f);
    // The matrix covers 16 floats from 68, which ends at 132, where the enum is stored as an
    // int32.
    EXPECT_EQ(At<int32_t>(bytes, 132), 1);
    // A null curve writes the default curve and stays null.
    EXPECT_EQ(At<int32_t>(bytes, 136), 0);
    EXPECT_EQ(At<int32_t>(bytes, 140), kCurveWrapClamp);
    EXPECT_EQ(At<int32_t>(bytes, 148), 4);
    EXPECT_EQ(bytes.size(), 152u);
    // A null curve is treated differently from a null serializable class, which receives a new
    // instance when it is written.
    EXPECT_EQ(source->m_Curve, nullptr);

    auto* copy = New<Scalars>("Scalars");
    ASSERT_TRUE(ReadManaged(copy, bytes));
    EXPECT_TRUE(copy->m_Flag);
    EXPECT_EQ(copy->m_Count, source->m_Count);
    EXPECT_EQ(copy->m_Short, -2);
    EXPECT_EQ(copy->m_Letter, u'Z');
    EXPECT_EQ(copy->m_Long, -5);
    EXPECT_EQ(copy->m_Double, 2.5);
    EXPECT_EQ(copy->m_Name->ToUtf8(), "abc");
    EXPECT_EQ(copy->m_Position.z, 3.0f);
    EXPECT_EQ(copy->m_Tint.a, 4);
    EXPECT_EQ(copy->m_Matrix.m[7], 7.0f);
    EXPECT_EQ(copy->m_Mode, Mode::Busy);
    // Reading creates the curve object.
    ASSERT_NE(copy->m_Curve, nullptr);
    EXPECT_EQ(copy->m_Curve->Curve()->m_PostInfinity, kCurveWrapClamp);

    std::vector<uint32_t> flags;
    for (const SerializationCommand& command : Commands("Scalars"))
        flags.push_back(command.data.metaFlags);
    // The boolean and the character share routines with the byte and the unsigned 16-bit number,
    // so their meta flags are what sets the commands apart. Index 5 is the unsigned number, with
    // no flag.
    EXPECT_EQ(flags[0], 0x100u);
    EXPECT_EQ(flags[4], 0x2000000u);
    EXPECT_EQ(flags[5], 0u);
}

TEST_F(ManagedSerializationTest, CurvesRoundTripAndHugeKeyCountsAreRefused)
{
    auto* source = New<Scalars>("Scalars");
    source->m_Curve = static_cast<AnimationCurveObject*>(ScriptingObjectCreateAndConstructLogged(
        orrery::ClassOf<AnimationCurveObject>()));
    source->m_Curve->Curve()->AddKey(Keyframe(0.0f, 1.0f));
    source->m_Curve->Curve()->AddKey(Keyframe(1.0f, 3.0f));
    source->m_Curve->Curve()->m_PreInfinity = kCurveWrapRepeat;
    dynamic_array<uint8_t> bytes = WriteManaged(source);
    // With no name set, the string shrinks to its length, so the stream is 4 bytes shorter than
    // the 152 of the previous test. The two keys add 16 bytes each.
    ASSERT_EQ(bytes.size(), 148u + 32u);

    auto* copy = New<Scalars>("Scalars");
    ASSERT_TRUE(ReadManaged(copy, bytes));
    EXPECT_EQ(copy->m_Curve->Curve()->GetKeyCount(), 2);
    EXPECT_EQ(copy->m_Curve->Curve()->m_PreInfinity, kCurveWrapRepeat);
    EXPECT_FLOAT_EQ(copy->m_Curve->Curve()->Evaluate(0.5f), 2.0f);

    // 0x10000001 keys of 16 bytes wrap to 16 bytes in 32 bits: refused before anything is read.
    const int32_t huge = 0x10000001;
    // The key count follows the enum at 128 in this layout, hence 132 and not 136.
    std::memcpy(bytes.data() + 132, &huge, 4);
    AnimationCurveObject* kept = copy->m_Curve;
    LogCapture log;
    EXPECT_FALSE(ReadManaged(copy, bytes));
    // A refused count must leave both the curve object and its keys as the earlier read left them.
    EXPECT_EQ(copy->m_Curve, kept);
    EXPECT_EQ(copy->m_Curve->Curve()->GetKeyCount(), 2);
}

TEST_F(ManagedSerializationTest, ArraysAreReusedWhenTheCountMatchesAndReplacedOtherwise)
{
    auto* source = New<Collections>("Collections");
    source->m_Ints = ArrayOf<int32_t>::New(3);
    source->m_Bytes = ArrayOf<uint8_t>::New(5);
    for (int i = 0; i < 3; ++i)
        (*source->m_Ints)[i] = 10 + i;
    const dynamic_array<uint8_t> bytes = WriteManaged(source);
    // Ints: 4 + 12; bytes: 4 + 5 + 3 padding; then the null list, names, points, items, item list, curves count 0.
    EXPECT_EQ(At<int32_t>(bytes, 16), 5);
    // The three parts are 16 bytes of ints, 12 bytes of padded byte array and six empty counts of
    // 4 bytes, 52 in all.
    EXPECT_EQ(bytes.size(), 16u + 12u + 6u * 4u);

    auto* target = New<Collections>("Collections");
    ArrayOf<int32_t>* same = ArrayOf<int32_t>::New(3);
    target->m_Ints = same;
    target->m_Bytes = ArrayOf<uint8_t>::New(2);
    ArrayOf<uint8_t>* shorter = target->m_Bytes;
    ASSERT_TRUE(ReadManaged(target, bytes));
    // Length 3 meets length 3, so the elements are overwritten inside the existing array and other
    // holders of it see the new values. The byte array has length 2 against 5 and is replaced.
    EXPECT_EQ(target->m_Ints, same);
    EXPECT_EQ((*same)[2], 12);
    EXPECT_NE(target->m_Bytes, shorter);
    EXPECT_EQ(target->m_Bytes->GetLength(), 5);
    // Written null arrays and lists read back as empty ones.
    ASSERT_NE(target->m_List, nullptr);
    EXPECT_EQ(target->m_List->get_Count(), 0);
    EXPECT_EQ(target->m_Names->GetLength(), 0);
}

TEST_F(ManagedSerializationTest, ListsKeepTheirCapacityWhenTheSizeMatches)
{
    auto* source = New<Collections>("Collections");
    source->m_List = List<int32_t>::New();
    for (int i = 0; i < 5; ++i)
        source->m_List->Add(i);
    const dynamic_array<uint8_t> five = WriteManaged(source);

    auto* target = New<Collections>("Collections");
    target->m_List = List<int32_t>::New(8);
    for (int i = 0; i < 3; ++i)
        target->m_List->Add(100);
    ArrayOf<int32_t>* capacityEight = target->m_List->m_Items;
    ASSERT_TRUE(ReadManaged(target, five));
    EXPECT_EQ(target->m_List->get_Count(), 5);
    // Five elements would have fitted into the capacity of 8, but the list's count of 3 differs
    // from 5, so the storage is replaced by one of exactly 5. The count decides, not the capacity.
    EXPECT_NE(target->m_List->m_Items, capacityEight);
    EXPECT_EQ(target->m_List->m_Items->GetLength(), 5);

    source->m_List = List<int32_t>::New();
    for (int i = 0; i < 3; ++i)
        source->m_List->Add(7);
    target->m_List = List<int32_t>::New(8);
    for (int i = 0; i < 3; ++i)
        target->m_List->Add(1);
    capacityEight = target->m_List->m_Items;
    ASSERT_TRUE(ReadManaged(target, WriteManaged(source)));
    // Now the counts agree at 3, so the storage of 8 stays and only the values change.
    EXPECT_EQ(target->m_List->m_Items, capacityEight);
    EXPECT_EQ(target->m_List->get_Count(), 3);
    EXPECT_EQ(target->m_List->get_Item(2), 7);
}

TEST_F(ManagedSerializationTest, ArraysOfClassesAndStructsFillHolesAndReadInPlace)
{
    auto* source = New<Collections>("Collections");
    source->m_Names = ArrayOf<orrery::String*>::New(2);
    (*source->m_Names)[0] = orrery::String::New("first");
    source->m_Points = ArrayOf<Point>::New(3);
    (*source->m_Points)[2] = {5, 6};
    source->m_Items = ArrayOf<Item*>::New(3);
    (*source->m_Items)[0] = static_cast<Item*>(ScriptingObjectCreateAndConstructLogged(GameClass("Item")));
    (*source->m_Items)[0]->m_Weight = 9;
    const dynamic_array<uint8_t> bytes = WriteManaged(source);
    // Writing gives the null elements new default instances.
    ASSERT_NE((*source->m_Items)[1], nullptr);
    // Writing therefore changes the source: elements 1 and 2 were null before the call. The weight
    // 5 comes from Item's default construction.
    EXPECT_EQ((*source->m_Items)[1]->m_Weight, 5);

    auto* target = New<Collections>("Collections");
    ArrayOf<Point>* points = ArrayOf<Point>::New(3);
    target->m_Points = points;
    ASSERT_TRUE(ReadManaged(target, bytes));
    // The struct array has the matching length of 3, so its elements are filled in place.
    EXPECT_EQ(target->m_Points, points);
    EXPECT_EQ((*points)[2].y, 6);
    EXPECT_EQ((*target->m_Names)[0]->ToUtf8(), "first");
    // The null string was written with length 0 and so reads back as an empty string, not as null.
    EXPECT_EQ((*target->m_Names)[1]->ToUtf8(), "");
    ASSERT_EQ(target->m_Items->GetLength(), 3);
    EXPECT_EQ((*target->m_Items)[0]->m_Weight, 9);
    ASSERT_NE((*target->m_Items)[1], nullptr);

    // A serializable class field that is null holds a new instance after a write.
    auto* holder = New<WithBase>("WithBase");
    WriteManaged(holder);
    EXPECT_NE(holder->m_Value, nullptr);
}

TEST_F(ManagedSerializationTest, FixedBuffersKeepTheirCapacity)
{
    const std::vector<SerializationCommand> commands = Commands("Buffers");
    // The three commands are m_Holder and its two children: the fixed buffer at index 1 and the
    // field after it at index 2.
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[1].data.metaFlags & kFixedBufferMetaFlag, kFixedBufferMetaFlag);

    auto* buffers = New<Buffers>("Buffers");
    buffers->m_Holder.values = {1, {2, 3, 4}};
    const dynamic_array<uint8_t> written = WriteManaged(buffers);
    // A fixed buffer is written like an array: the count 4, then its four elements. The final 0 is
    // the field after the buffer.
    const dynamic_array<uint8_t> expected = Ints({4, 1, 2, 3, 4, 0});
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_EQ(std::memcmp(written.data(), expected.data(), expected.size()), 0);

    // The stream offers six elements to a buffer of four. 50 and 60 are read past without being
    // stored, so that 9 still lands in the field behind the buffer.
    ASSERT_TRUE(ReadManaged(buffers, Ints({6, 10, 20, 30, 40, 50, 60, 9})));
    EXPECT_EQ(buffers->m_Holder.values.FixedElementField, 10);
    EXPECT_EQ(buffers->m_Holder.values.rest[2], 40);
    EXPECT_EQ(buffers->m_Holder.after, 9);

    // Only two elements arrive, so slots 2 and 3 keep the 30 and 40 of the read above. The two
    // reads have to run in this order.
    ASSERT_TRUE(ReadManaged(buffers, Ints({2, 7, 8, 11})));
    EXPECT_EQ(buffers->m_Holder.values.FixedElementField, 7);
    EXPECT_EQ(buffers->m_Holder.values.rest[0], 8);
    EXPECT_EQ(buffers->m_Holder.values.rest[1], 30);
    EXPECT_EQ(buffers->m_Holder.values.rest[2], 40);
    EXPECT_EQ(buffers->m_Holder.after, 11);
}

TEST_F(ManagedSerializationTest, CallbacksRunInTheirDirection)
{
    auto* object = New<Callbacks>("Callbacks");
    const dynamic_array<uint8_t> bytes = WriteManaged(object);
    // The counters are not serialized fields, so only the callbacks can move them: writing raises
    // m_Before, reading raises m_After.
    EXPECT_EQ(object->m_Before, 1);
    EXPECT_EQ(object->m_After, 0);
    ASSERT_TRUE(ReadManaged(object, bytes));
    EXPECT_EQ(object->m_Before, 1);
    EXPECT_EQ(object->m_After, 1);

    // With the skip flag both directions still transfer the object, but the counters stay at 1 and
    // 1.
    WriteManaged(object, kTransferSkipManagedCallbacks);
    ReadManaged(object, bytes, kTransferSkipManagedCallbacks);
    EXPECT_EQ(object->m_Before, 1);
    EXPECT_EQ(object->m_After, 1);
}

TEST_F(ManagedSerializationTest, ReferencesOfTheWrongClassReadAsNull)
{
    auto* texture = static_cast<Texture*>(orrery::AllocateObject(orrery::ClassOf<Texture>()));
    auto* material = static_cast<Material*>(orrery::AllocateObject(orrery::ClassOf<Material>()));
    SetTestInstanceID(texture, 42);
    SetTestInstanceID(material, 44);
    RegisterTestWrapper(texture);
    // Both wrappers are registered so that each ID leads to a live object. ID 44 then tests a
    // wrong class and not an unknown ID.
    RegisterTestWrapper(material);

    auto* source = New<References>("References");
    source->m_Texture = texture;
    source->m_Textures = ArrayOf<Texture*>::New(2);
    (*source->m_Textures)[1] = texture;
    dynamic_array<uint8_t> bytes = WriteManaged(source);
    EXPECT_EQ(At<int32_t>(bytes, 0), 42);
    EXPECT_EQ(At<int64_t>(bytes, 4), 0);
    // A reference takes 12 bytes, an int32 followed by an int64. The array adds its count and two
    // references: 12 + 4 + 24.
    EXPECT_EQ(bytes.size(), 12u + 4u + 24u);

    auto* target = New<References>("References");
    ASSERT_TRUE(ReadManaged(target, bytes));
    EXPECT_EQ(target->m_Texture, texture);
    EXPECT_EQ((*target->m_Textures)[0], nullptr);
    EXPECT_EQ((*target->m_Textures)[1], texture);

    const int32_t materialID = 44;
    std::memcpy(bytes.data(), &materialID, 4);
    // The second array element starts at 12 + 4 + 12 = 28. The material's ID must be turned down
    // in the array as well as in the plain field.
    std::memcpy(bytes.data() + 28, &materialID, 4);
    ASSERT_TRUE(ReadManaged(target, bytes));
    EXPECT_EQ(target->m_Texture, nullptr);
    EXPECT_EQ((*target->m_Textures)[1], nullptr);
}

TEST_F(ManagedSerializationTest, SwappedReadsTurnEveryNumberButColor32)
{
    auto* source = New<Scalars>("Scalars");
    source->m_Count = 0x01020304;
    source->m_Tint = {1, 2, 3, 4};
    dynamic_array<uint8_t> bytes = WriteManaged(source);
    // Big-endian copies of the count, the string length and the curve's fields.
    for (size_t offset : {size_t(4), size_t(44), size_t(128), size_t(132), size_t(136), size_t(140), size_t(144)})
        std::reverse(bytes.data() + offset, bytes.data() + offset + 4);

    auto* target = New<Scalars>("Scalars");
    MemoryCacheReader source2(bytes);
    StreamReadTransfer transfer;
    // ReadManaged is bypassed here because the test has to choose the swapped kind itself. The
    // reader is set up over the whole stream, checked for failure and then ended.
    transfer.GetCachedReader().InitRead(source2, 0, bytes.size());
    TransferManagedObject(transfer, kManagedStreamReadSwapped, target, target->GetClass(), nullptr);
    EXPECT_FALSE(transfer.GetCachedReader().HasFailed());
    transfer.GetCachedReader().End();
    EXPECT_EQ(target->m_Count, 0x01020304);
    // The color's four bytes were left in their written order. If the swapped read turned them
    // like an int32, r would come back as 4.
    EXPECT_EQ(target->m_Tint.r, 1);
    EXPECT_EQ(target->m_Tint.a, 4);
}

TEST_F(ManagedSerializationTest, TruncatedAndOversizedStreamsFailWithoutCrashing)
{
    auto* source = New<Collections>("Collections");
    source->m_Ints = ArrayOf<int32_t>::New(4);
    source->m_List = List<int32_t>::New();
    source->m_List->Add(3);
    source->m_Names = ArrayOf<orrery::String*>::New(1);
    (*source->m_Names)[0] = orrery::String::New("name");
    source->m_Items = ArrayOf<Item*>::New(2);
    const dynamic_array<uint8_t> bytes = WriteManaged(source);

    LogCapture log;
    // Cuts the stream at each length short of the full one, so the end falls inside counts,
    // elements, text and padding in turn. Each attempt gets a new target, so no partly read state
    // carries over.
    for (size_t size = 0; size < bytes.size(); ++size)
    {
        auto* target = New<Collections>("Collections");
        EXPECT_FALSE(ReadManaged(target, bytes.data(), size)) << size;
    }

    // A count larger than the bytes left leaves the array as it was.
    auto* target = New<Collections>("Collections");
    ArrayOf<int32_t>* kept = ArrayOf<int32_t>::New(1);
    target->m_Ints = kept;
    // The count asks for a million elements while only 8 bytes follow. It has to be refused before
    // an array of that size replaces the old one.
    EXPECT_FALSE(ReadManaged(target, Ints({1000000, 1, 2})));
    EXPECT_EQ(target->m_Ints, kept);
    // A negative count is refused in the same way.
    EXPECT_FALSE(ReadManaged(target, Ints({-3})));
    EXPECT_EQ(target->m_Ints, kept);
}
}

namespace
{
// Installs a GUI module, rebuilds the tables and checks that style fields are then selected,
// written and read back.
TEST_F(ManagedSerializationTest, TheStyleRowJoinsWithTheGUIModule)
{
    // Without the module a style is neither a row nor a serializable class.
    EXPECT_TRUE(FieldNames("Styled").empty());

    TestIMGUI module;
    SetIIMGUI(&module);
    // The tables are set up again after the module is in place, since the style row joins only
    // when the module is present during setup.
    SetupManagedSerialization();
    EXPECT_EQ(FieldNames("Styled"), (std::vector<std::string>{"m_Style", "m_Styles"}));
    EXPECT_EQ(FieldNames("Styled", MakeTransferKindId(kManagedStreamRead, kReferencesOnly)),
              (std::vector<std::string>{"m_Style", "m_Styles"}));

    auto* source = New<Styled>("Styled");
    source->m_Style = static_cast<GUIStyleObject*>(ScriptingObjectCreateAndConstructLogged(orrery::ClassOf<GUIStyleObject>()));
    source->m_Style->Style()->m_Name = "button";
    source->m_Style->Style()->m_Font = 42;
    source->m_Style->Style()->m_Padding.bottom = 3;
    source->m_Style->Style()->m_StretchHeight = 1;
    const dynamic_array<uint8_t> bytes = WriteManaged(source);
    // Name (4 + 8), states, offsets, font and the rest, then an empty style array.
    EXPECT_EQ(bytes.size(), 12u + 344u + 4u);

    // The counter is static and shared by all style objects, so it is reset right before the read
    // that is being measured.
    GUIStyleObject::s_AfterReads = 0;
    auto* target = New<Styled>("Styled");
    ASSERT_TRUE(ReadManaged(target, bytes));
    ASSERT_NE(target->m_Style, nullptr);
    EXPECT_EQ(std::string(target->m_Style->Style()->m_Name.c_str()), "button");
    EXPECT_EQ(target->m_Style->Style()->m_Font, 42);
    EXPECT_EQ(target->m_Style->Style()->m_Padding.bottom, 3);
    EXPECT_EQ(target->m_Style->Style()->m_StretchHeight, 1);
    // Exactly one style is read: m_Style. The m_Styles array is empty and adds no call.
    EXPECT_EQ(GUIStyleObject::s_AfterReads, 1);

    // The module is a local, so the pointer to it must be cleared before the test returns. The
    // setup that follows takes the style row out of the tables again.
    SetIIMGUI(nullptr);
    SetupManagedSerialization();
}

TEST_F(ManagedSerializationTest, EveryKindsTableHoldsTheBuiltinRowsInOrder)
{
    // The loop below also asks for the two JSON kinds, so their tables are built first.
    BuildJsonTransferTables();
    const ManagedSerializationClasses classes = GetManagedSerializationClasses();
    ASSERT_NE(classes.common, nullptr);
    const CommonScriptingClasses& common = *classes.common;
    // Row, its class, its meta flags, whether it has a fixed-buffer routine; unlisted rows are
    // the engine's value types and wrappers with flags 0 and no fixed buffer.
    struct Row
    {
        int number;
        ScriptingClassPtr klass;
        uint32_t metaFlags;
        bool fixedBuffer;
    };
    const Row primitives[] = {
        {1, common.int32, 0, true},      {2, common.boolean, 0x100, true},    {3, common.single, 0, true},
        {4, common.string, 0, false},    {13, common.byte, 0, true},          {14, common.int16, 0, true},
        {15, common.int64, 0, true},     {16, common.charClass, 0x2000000, true}, {27, common.sByte, 0, true},
        {28, common.uInt16, 0, true},    {29, common.uInt32, 0, true},        {30, common.uInt64, 0, true},
        {31, common.doubleClass, 0, true},
    };
    for (ManagedTransferKind kind : {kManagedStreamRead, kManagedStreamReadSwapped, kManagedStreamWrite,
                                     kManagedConvertingRead, kManagedTypeTreeBuild, kManagedReferenceRemap,
                                     kManagedJsonWrite, kManagedJsonRead})
    {
        SCOPED_TRACE(int(kind));
        const SerializationCommandProvider* table = GetSerializationCommandProvider(kind);
        ASSERT_NE(table, nullptr);
        // No GUI module: 31 rows, none of which carries references.
        ASSERT_EQ(table->rows.size(), 31u);
        for (const BuiltinTypeBinding& binding : table->rows)
        {
            EXPECT_NE(binding.transferField, nullptr);
            EXPECT_NE(binding.transferArray, nullptr);
            EXPECT_FALSE(binding.holdsObjectReferences);
        }
        for (const Row& row : primitives)
        {
            SCOPED_TRACE(row.number);
            // Row numbers count from 1 and the vector from 0, so row 13, the byte, is at index 12.
            const BuiltinTypeBinding& binding = table->rows[size_t(row.number - 1)];
            EXPECT_EQ(binding.klass, row.klass);
            EXPECT_EQ(binding.metaFlags, row.metaFlags);
            EXPECT_EQ(binding.transferFixedBuffer != nullptr, row.fixedBuffer);
        }
        EXPECT_EQ(table->rows[4].klass, classes.core->vector3);
        EXPECT_EQ(table->rows[23].transferFixedBuffer, nullptr);
        // A boolean runs the byte's routines and a character the unsigned 16-bit number's.
        for (const auto& [shared, owner] : {std::pair{1, 12}, std::pair{15, 27}})
        {
            EXPECT_EQ(table->rows[size_t(shared)].transferField, table->rows[size_t(owner)].transferField);
            EXPECT_EQ(table->rows[size_t(shared)].transferArray, table->rows[size_t(owner)].transferArray);
            EXPECT_EQ(table->rows[size_t(shared)].transferFixedBuffer,
                      table->rows[size_t(owner)].transferFixedBuffer);
        }
        // The object reference row stands apart from the 31 built-in rows and is marked as holding
        // references, which none of those are.
        EXPECT_EQ(table->objectReferenceRow.klass, classes.core->object);
        EXPECT_TRUE(table->objectReferenceRow.holdsObjectReferences);
        EXPECT_NE(table->invokeCallback, nullptr);
        EXPECT_NE(table->transferArrayField, nullptr);
        EXPECT_NE(table->recordRow.transferField, nullptr);
        EXPECT_NE(table->recordRow.transferArray, nullptr);
    }
}

TEST_F(ManagedSerializationTest, ABooleanReadThroughTheByteRoutinesIsStillZeroOrOne)
{
    auto* source = New<Scalars>("Scalars");
    source->m_Flag = true;
    dynamic_array<uint8_t> bytes = WriteManaged(source);
    // A damaged boolean byte and a byte field of the same value.
    bytes[0] = 7;
    bytes[8] = 7;
    auto* copy = New<Scalars>("Scalars");
    ASSERT_TRUE(ReadManaged(copy, bytes));
    uint8_t flag = 0;
    // The raw byte is copied out because a bool holding any value but 0 or 1 cannot be inspected
    // reliably through the bool itself.
    std::memcpy(&flag, &copy->m_Flag, 1);
    EXPECT_EQ(flag, 1);
    // The same 7 survives in the byte field, so the shared routine must normalize for the boolean
    // only.
    EXPECT_EQ(copy->m_Byte, 7);
}
}
