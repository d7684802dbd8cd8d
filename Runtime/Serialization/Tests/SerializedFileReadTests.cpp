/*
 * Runs the reader end to end: a case builds file bytes, stores them in a temporary folder, opens
 * them with InitializeRead and reads objects into a fresh TestAsset. The bytes come either from
 * WriteTestAssetFile or from a FixtureWriter, whose zero-filled data FileWithData can replace with
 * a real object. The cases then check the fields, the types the file ended up with, the log, and
 * whether the read went directly or through conversion. Opened files are handed to the test
 * fixture, which releases them after the test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Serialization/MetadataCursor.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/Tests/PersistentTestClasses.h"
#include "Runtime/Serialization/Tests/SerializedFileFixtures.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
class SerializedFileReadTest : public testing::Test
{
protected:
    // Files are read through the async read manager, as in the player.
    static void SetUpTestSuite()
    {
        RegisterPersistentTestClasses();
        CreateAsyncReadManager();
    }
    static void TearDownTestSuite() { DestroyAsyncReadManager(); }
    void TearDown() override
    {
        // Runs after a failed ASSERT as well, so files opened before it are still released.
        for (SerializedFile* file : m_Files)
            file->Release();
        // The flag is static and would otherwise change the class for the tests that follow.
        TestAsset::s_WithExtraField = false;
    }

    std::string Store(const std::vector<uint8_t>& bytes, const std::string& name = "file.assets")
    {
        return m_Folder.WriteFile(name, std::string(bytes.begin(), bytes.end()));
    }

    // A returned file is released in TearDown, not by the caller. On refusal it is released here
    // and null is returned; the outcome goes to result in both cases, when one was passed.
    SerializedFile* Open(const std::string& path, uint32_t options = 0, SerializedFile::InitializeResult* result = nullptr)
    {
        SerializedFile* file = FENRA_NEW(SerializedFile, kMemSerialization)(kMemSerialization);
        SerializedFile::InitializeResult opened =
            file->InitializeRead(core::string(path.c_str()), ResourceImageGroup{}, 7168, false, options);
        if (result != nullptr)
            *result = opened;
        if (opened != SerializedFile::kReadOK)
        {
            file->Release();
            return nullptr;
        }
        m_Files.push_back(file);
        return file;
    }

    // An object to read into; never numbered.
    struct Target
    {
        TestAsset asset{kMemTest, kCreateObjectDefault};
    };

    // Takes the tree from the class's own transfer, so a file that stores it matches the class and
    // its objects need no conversion.
    static void BuildTestAssetTree(TypeTree& tree)
    {
        TestAsset asset(kMemTest, kCreateObjectDefault);
        WritableObject writable(asset);
        TypeTreeBuildTransfer transfer(tree);
        writable.TransferTypeTree(transfer);
    }

    TemporaryFolder m_Folder;
    std::vector<SerializedFile*> m_Files;
};

TEST_F(SerializedFileReadTest, ObjectsWhoseTreeEqualsTheClassAreReadDirectly)
{
    SerializedFile* file = Open(Store(WriteTestAssetFile({{1, 11, "first"}, {3, 33, "third", {1, 7}}})));
    ASSERT_NE(file, nullptr);
    dynamic_array<int64_t> identifiers(kMemTest);
    file->GetAllLocalIdentifiers(identifiers);
    EXPECT_EQ(std::vector<int64_t>(identifiers.begin(), identifiers.end()), (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(file->GetHighestLocalIdentifier(), 3);
    EXPECT_EQ(file->GetClassRecord(3), &TestAsset::s_ClassTypeRecord);
    EXPECT_EQ(file->GetClassRecord(2), nullptr);

    Target target;
    const TypeTree* stored = nullptr;
    // Starts at the opposite of the expected value, so the check also proves that ReadObject sets
    // it.
    bool converted = true;
    file->ReadObject(3, 0, true, &stored, &converted, target.asset);
    EXPECT_FALSE(converted);
    EXPECT_NE(stored, nullptr);
    EXPECT_TRUE(target.asset.IsPersistent());
    EXPECT_EQ(target.asset.m_Value, 33);
    EXPECT_EQ(target.asset.m_Name, "third");
    EXPECT_FLOAT_EQ(target.asset.m_Scale, 0.5f);
    EXPECT_EQ(file->GetTypes()[0].treeState, SerializedFile::kTreeEqualsClass);
}

TEST_F(SerializedFileReadTest, AClassThatGainedAFieldIsReadThroughTheConvertingRead)
{
    SerializedFile* file = Open(Store(WriteTestAssetFile({{1, 11, "first"}, {2, 22, "second"}})));
    ASSERT_NE(file, nullptr);
    // Changed after Open, while the stored tree lacks the field. The difference is still found, so
    // the class must be compared at the read and not at opening.
    TestAsset::s_WithExtraField = true;
    for (int64_t id : {1, 2})
    {
        Target target;
        // Neither the file nor the default holds 5: ending at 77 shows that the converting read
        // resets a field the file does not have, rather than leaving the old value.
        target.asset.m_Extra = 5;
        bool converted = false;
        file->ReadObject(id, 1, false, nullptr, &converted, target.asset);
        EXPECT_TRUE(converted);
        EXPECT_EQ(target.asset.m_Value, id * 11);
        EXPECT_EQ(target.asset.m_Extra, 77) << "the added field keeps its default";
    }
    EXPECT_EQ(file->GetTypes()[0].treeState, SerializedFile::kTreeDiffersFromClass);
}

TEST_F(SerializedFileReadTest, AnAbsentObjectChangesNothing)
{
    SerializedFile* file = Open(Store(WriteTestAssetFile({{1, 11, "first"}})));
    ASSERT_NE(file, nullptr);
    Target target;
    // The old value must survive, because an identifier the file lacks leaves the target untouched
    // and merely clears converted.
    target.asset.m_Value = -4;
    bool converted = true;
    file->ReadObject(9, 1, true, nullptr, &converted, target.asset);
    EXPECT_FALSE(converted);
    EXPECT_EQ(target.asset.m_Value, -4);
    EXPECT_FALSE(target.asset.IsPersistent());
}

// Object data of a TestAsset {m_Value 0x01020304, m_Scale 2.5, m_Name "ab", reference {0, 0}} in big-endian order.
std::vector<uint8_t> BigEndianAssetData()
{
    std::vector<uint8_t> data = {1, 2, 3, 4};
    uint32_t scale;
    float value = 2.5f;
    std::memcpy(&scale, &value, 4);
    // 2.5f is 0x40200000, so this appends 0x40, 0x20, 0, 0 on a host of either byte order.
    for (int shift = 24; shift >= 0; shift -= 8)
        data.push_back(uint8_t(scale >> shift));
    data.insert(data.end(), {0, 0, 0, 2, 'a', 'b', 0, 0});
    // The zero reference takes 12 bytes, which brings the data to 4 + 4 + 8 + 12 = 28, the size a
    // direct read consumes.
    data.insert(data.end(), 12, 0);
    return data;
}

std::vector<uint8_t> FileWithData(FixtureFile& fixture, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> bytes = FixtureWriter(fixture).Build();
    // The header is big-endian whatever the fixture's byte order. Copying to the data offset fits
    // an object with byteStart 0, and the data must not exceed the fixture's dataSize, since the
    // copy does not grow the file.
    uint32_t dataOffset = (uint32_t(bytes[12]) << 24) | (uint32_t(bytes[13]) << 16) | (uint32_t(bytes[14]) << 8) | bytes[15];
    std::copy(data.begin(), data.end(), bytes.begin() + dataOffset);
    return bytes;
}

TEST_F(SerializedFileReadTest, BigEndianObjectsWithTheClassTreeAreReadSwapped)
{
    TypeTree tree;
    BuildTestAssetTree(tree);
    // Without type trees the file has no layout to compare, and the object must still be read
    // directly with swapping.
    for (bool typeTrees : {true, false})
    {
        FixtureFile fixture;
        fixture.bigEndian = true;
        fixture.typeTrees = typeTrees;
        fixture.types = {{TestAsset::s_ClassTypeRecord.persistentTypeID, &tree}};
        fixture.objects = {{5, 0, 28, 0, 0}};
        SerializedFile* file = Open(Store(FileWithData(fixture, BigEndianAssetData())));
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(file->IsSwappingBytes());

        Target target;
        bool converted = true;
        file->ReadObject(5, 1, true, nullptr, &converted, target.asset);
        EXPECT_FALSE(converted);
        EXPECT_EQ(target.asset.m_Value, 0x01020304) << "type trees " << typeTrees;
        EXPECT_FLOAT_EQ(target.asset.m_Scale, 2.5f);
        EXPECT_EQ(target.asset.m_Name, "ab");
    }
}

TEST_F(SerializedFileReadTest, ADirectReadShorterThanTheStoredSizeIsReported)
{
    TypeTree tree;
    BuildTestAssetTree(tree);
    FixtureFile fixture;
    fixture.types = {{TestAsset::s_ClassTypeRecord.persistentTypeID, &tree}};
    fixture.objects = {{1, 0, 32, 0, 0}};
    std::vector<uint8_t> data = BigEndianAssetData();
    // The length bytes 0, 0, 0, 2 become 2, 0, 0, 0. Value and scale keep their big-endian order,
    // as the test does not look at them.
    data[8] = 2;  // little-endian name length
    data[11] = 0;
    SerializedFile* file = Open(Store(FileWithData(fixture, data)));
    ASSERT_NE(file, nullptr);

    LogCapture log("Mismatched");
    Target target;
    file->ReadObject(1, 1, true, nullptr, nullptr, target.asset);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message,
              "Mismatched serialization in the builtin class 'TestAsset'. (Read 28 bytes but expected 32 bytes)");
    EXPECT_EQ(target.asset.m_Name, "ab") << "the object keeps what was read";
}

TEST_F(SerializedFileReadTest, ObsoleteClassIdsGetTheirReplacementType)
{
    TypeTree tree;
    BuildTestAssetTree(tree);
    FixtureFile fixture;
    fixture.version = 16;
    fixture.types = {{241, &tree}};
    // Format 16 stores no class id per object, so 241 reaches the reader through the type alone.
    fixture.objects = {{1, 0, 4, 0, 241}};
    SerializedFile* file = Open(Store(FixtureWriter(fixture).Build()));
    ASSERT_NE(file, nullptr);
    // One type is stored and one is added for class 240, to which the object is moved.
    ASSERT_EQ(file->GetTypes().size(), 2u);
    ASSERT_NE(file->GetClassRecord(1), nullptr);
    EXPECT_EQ(file->GetClassRecord(1)->persistentTypeID, 240);
    EXPECT_EQ(file->GetObjects()[0].typeIndex, 1u);
    dynamic_array<int64_t> identifiers(kMemTest);
    file->GetAllLocalIdentifiers(identifiers);
    EXPECT_TRUE(identifiers.empty()) << "a placeholder class cannot be created";
}

TEST_F(SerializedFileReadTest, ObjectsOfAnotherClassThanTheirTypeGetATypeOfTheirOwn)
{
    TypeTree tree;
    BuildTestAssetTree(tree);
    FixtureFile fixture;
    fixture.version = 15;
    fixture.types = {{1, &tree}};
    // The type id names class 1 for the three objects, but two say they are of class 4. The first
    // of those adds a type and the second reuses it, hence two types in the end.
    fixture.objects = {{1, 0, 4, 1, 1}, {2, 0, 4, 1, 4}, {3, 0, 4, 1, 4}};
    SerializedFile* file = Open(Store(FixtureWriter(fixture).Build()));
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->GetTypes().size(), 2u);
    EXPECT_TRUE(file->GetTypes()[0].mayCompare);
    EXPECT_FALSE(file->GetTypes()[1].mayCompare);
    EXPECT_EQ(file->GetTypes()[1].typeTree, nullptr) << "a zero type hash copies no tree";
    EXPECT_EQ(file->GetClassRecord(2)->persistentTypeID, 4);
    EXPECT_EQ(file->GetObjects()[2].typeIndex, 1u);
}

TEST_F(SerializedFileReadTest, FilesWithoutTypeTreesMustCarryTheEngineVersion)
{
    TypeTree tree;
    BuildTestAssetTree(tree);
    FixtureFile fixture;
    fixture.typeTrees = false;
    fixture.engineVersion = "7.4.10d2";
    fixture.types = {{TestAsset::s_ClassTypeRecord.persistentTypeID, &tree}};
    fixture.objects = {{1, 0, 28, 0, 0}};
    std::string path = Store(FixtureWriter(fixture).Build());

    LogCapture log("Invalid serialized file version");
    SerializedFile::InitializeResult result;
    EXPECT_EQ(Open(path, 0, &result), nullptr);
    EXPECT_EQ(result, SerializedFile::kReadInvalid);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_NE(log.GetEntries()[0].message.find("Expected version: 7.4.10d1. Actual version: 7.4.10d2."),
              std::string::npos);

    // The same bytes open once this option is given, which exempts the file from the version
    // check.
    SerializedFile* builtin = Open(path, kTransferBuiltinResourceFile);
    ASSERT_NE(builtin, nullptr);
    Target target;
    builtin->ReadObject(1, 1, true, nullptr, nullptr, target.asset);
    EXPECT_EQ(target.asset.GetHideFlags(), 63u);
}

TEST_F(SerializedFileReadTest, OpeningReportsWhyAFileIsRefused)
{
    FixtureFile newer;
    std::vector<uint8_t> bytes = FixtureWriter(newer).Build();
    // Low byte of the big-endian version at offset 8, turning 17 into 18.
    bytes[11] = 18;
    SerializedFile::InitializeResult result;
    EXPECT_EQ(Open(Store(bytes, "newer"), 0, &result), nullptr);
    EXPECT_EQ(result, SerializedFile::kReadNewerFormat);

    std::vector<uint8_t> truncated = WriteTestAssetFile({{1, 11, "first"}});
    truncated.resize(30);
    EXPECT_EQ(Open(Store(truncated, "truncated"), 0, &result), nullptr);
    EXPECT_EQ(result, SerializedFile::kReadInvalid);

    EXPECT_EQ(Open(m_Folder / "missing", 0, &result), nullptr);
    EXPECT_EQ(result, SerializedFile::kReadInvalid);
}
} // namespace

// A metadata string needs its NUL inside the block: an empty block, also one without bytes behind it, fails.
TEST(MetadataCursorTest, AStringReadFromAnEmptyBlockFails)
{
    const uint8_t bytes[] = {'a', 'b'};
    // The second pointer is one past the array: valid to hold but not to read, so the cursor has
    // to compare with the end before it looks at a byte.
    for (const uint8_t* begin : {static_cast<const uint8_t*>(nullptr), bytes + 2})
    {
        MetadataCursor cursor(begin, begin, false);
        const char* text = nullptr;
        size_t length = 7;
        EXPECT_FALSE(cursor.ReadString(text, length));
        EXPECT_EQ(text, nullptr);
    }
    // Here bytes exist but none is a NUL, so the search must stop at the end rather than run on.
    MetadataCursor unterminated(bytes, bytes + 2, false);
    const char* text = nullptr;
    size_t length = 0;
    EXPECT_FALSE(unterminated.ReadString(text, length));
}
