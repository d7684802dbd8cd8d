// The stored forms of procedural materials and textures: round trips in the
// stream and converting reads, the conversions of older data, and the
// corrections the transfers make to the object.

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Shaders/Tests/SerializedRecordForms.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
// Classes are registered and given their type indices before the object is produced, as the
// production goes by the class's type record. This happens on each call, so a test needs no setup
// of its own. The caller owns the object and ends it with DestroyAndFreeObject.
template<typename T>
T* ProduceProcedural()
{
    RegisterAllClasses();
    GetClassTypeRegistry().AssignRuntimeTypeIndices();
    return static_cast<T*>(
        Object::ProduceObject(T::s_ClassTypeRecord, &T::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
}

uint32_t WordAt(const dynamic_array<uint8_t>& bytes, size_t offset)
{
    // The copy avoids reading through a cast pointer, which would break the aliasing and alignment
    // rules. The word is taken in the machine's byte order.
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// The stream length of a plain Material of the same name: where the procedural fields begin.
size_t MaterialPartLength(const char* name)
{
    // The name is part of the record and its length changes the size, so the plain material must
    // carry the same name as the procedural one whose offsets are wanted.
    Material* plain = ProduceProcedural<Material>();
    plain->SetName(name);
    const size_t length = StreamWriteRecord(*plain).size();
    DestroyAndFreeObject(plain);
    return length;
}

// A material record as older data stored it: the version and the fields the test names.
struct OldMaterialRecord
{
    int16_t version = 6;
    // These switches decide whether a field is in the record at all. A field left out is different
    // from one stored as zero: the reading object then keeps its own value or derives one.
    bool hasMaximumSize = false;
    bool hasSize = false;
    bool hasGenerateMipmaps = false;
    bool hasLoadingBehavior = false;
    int32_t maximumSize = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool generateMipmaps = false;
    uint32_t flags = 0;
    int32_t loadingBehavior = 0;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        if (hasMaximumSize)
            transfer.Transfer(maximumSize, "m_MaximumSize");
        if (hasSize)
        {
            transfer.Transfer(width, "m_Width");
            transfer.Transfer(height, "m_Height");
        }
        // The alignment flag pads the single byte to four, so that the flags after it start on a
        // word boundary.
        if (hasGenerateMipmaps)
            transfer.Transfer(generateMipmaps, "m_GenerateMipmaps", kAlignBytesFlag);
        transfer.Transfer(flags, "m_Flags");
        if (hasLoadingBehavior)
            transfer.Transfer(loadingBehavior, "m_LoadingBehavior");
    }
};

class ProceduralRecordsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        material = ProduceProcedural<ProceduralMaterial>();
        material->SetName("Rock");
        texture = ProduceProcedural<ProceduralTexture>();
        texture->SetName("Rock_Diffuse");
    }
    void TearDown() override
    {
        DestroyAndFreeObject(material);
        DestroyAndFreeObject(texture);
    }

    // The copy gets a name unlike the source's before it is read, and the caller has to destroy
    // it. The stream read reports how many bytes it used; equality with the stored size shows that
    // no field was skipped or read twice. The converting read has no such count to check here.
    ProceduralMaterial* ReadBack(const StoredForm& stored, bool converting)
    {
        ProceduralMaterial* copy = ProduceProcedural<ProceduralMaterial>();
        copy->SetName("Copy");
        if (converting)
            ConvertingReadObject(stored, *copy);
        else
            EXPECT_EQ(StreamReadObject(stored, *copy), stored.bytes.size());
        return copy;
    }

    ProceduralMaterial* material = nullptr;
    ProceduralTexture* texture = nullptr;
};

// Nearly every field gets a value of its own, so two swapped fields would show. Two values are
// chosen to change on the way through: the flags lack the bit 0x8 that a read sets, and the UIDs
// are given out of order.
SubstanceInput MakeInput()
{
    SubstanceInput input;
    input.name = "$outputsize";
    input.label = "Size";
    input.group = "Base";
    input.visibleIf = "true";
    input.type = 2;
    input.value.scalar[0] = 8;
    input.value.scalar[1] = 9;
    input.value.stringvalue = "text";
    input.internalType = 8;
    input.internalIndex = 3;
    input.internalIdentifier = 77;
    input.componentLabels.push_back(core::string("X"));
    input.componentLabels.push_back(core::string("Y"));
    input.minimum = 4;
    input.maximum = 12;
    input.step = 1;
    input.flags = 0x10;
    input.alteredTexturesUID = {5, 3};
    SubstanceEnumItem item;
    item.value = 2;
    item.text = "Two";
    input.enumValues.push_back(item);
    return input;
}
}

TEST_F(ProceduralRecordsTest, AMaterialRoundTripsThroughBothReads)
{
    material->SetSize(256, 128);
    // A fresh material generates mipmaps, so only false proves that the stored value was read.
    // Unequal sides do the same for a swap of width and height.
    material->SetGenerateMipmaps(false);
    material->GetTextures().push_back(PPtr<ProceduralTexture>(texture));
    material->SetFlags(0x1004);
    material->SetLoadingBehavior(kProceduralLoadingCache);
    material->SetPrototypeName("RockGraph");
    material->SetAnimationUpdateRate(100);
    Hash128 hash;
    // The bytes run 1, 8, 15 up to 106, all different, so a reordered hash would not compare
    // equal.
    for (int i = 0; i < 16; ++i)
        hash.bytes[i] = uint8_t(i * 7 + 1);
    material->SetHash(hash);
    material->GetInputs().push_back(MakeInput());
    const StoredForm stored = StoreObject(*material);

    for (bool converting : {false, true})
    {
        SCOPED_TRACE(converting);
        ProceduralMaterial* copy = ReadBack(stored, converting);
        EXPECT_EQ(copy->GetWidth(), 256);
        EXPECT_EQ(copy->GetHeight(), 128);
        EXPECT_FALSE(copy->GetGenerateMipmaps());
        ASSERT_EQ(copy->GetTextures().size(), 1u);
        // The list holds references, so the copy points to the very same texture object, which has
        // to stay alive for the whole test.
        EXPECT_EQ(copy->GetTextures()[0].GetInstanceID(), texture->GetInstanceID());
        EXPECT_EQ(copy->GetFlags(), 0x1004u);
        EXPECT_EQ(copy->GetLoadingBehavior(), kProceduralLoadingCache);
        EXPECT_EQ(copy->GetPrototypeName(), "RockGraph");
        EXPECT_EQ(copy->GetAnimationUpdateRate(), 100);
        EXPECT_EQ(copy->GetHash(), hash);
        ASSERT_EQ(copy->GetInputs().size(), 1u);
        const SubstanceInput& input = copy->GetInputs()[0];
        EXPECT_EQ(input.name, "$outputsize");
        EXPECT_EQ(input.label, "Size");
        EXPECT_EQ(input.group, "Base");
        EXPECT_EQ(input.visibleIf, "true");
        EXPECT_EQ(input.type, 2);
        EXPECT_EQ(input.value.scalar[1], 9);
        EXPECT_EQ(input.value.stringvalue, "text");
        EXPECT_EQ(input.internalType, 8);
        EXPECT_EQ(input.internalIndex, 3u);
        EXPECT_EQ(input.internalIdentifier, 77u);
        ASSERT_EQ(input.componentLabels.size(), 2u);
        EXPECT_EQ(input.componentLabels[1], "Y");
        EXPECT_EQ(input.minimum, 4);
        EXPECT_EQ(input.maximum, 12);
        EXPECT_EQ(input.step, 1);
        // The stored 0x10 comes back as 0x18: the read adds 0x8 and keeps the rest.
        EXPECT_EQ(input.flags, 0x18u) << "read inputs are forced, not pushed";
        EXPECT_EQ(input.alteredTexturesUID, (SubstanceUIDSet{3, 5}));
        ASSERT_EQ(input.enumValues.size(), 1u);
        EXPECT_EQ(input.enumValues[0].value, 2);
        EXPECT_EQ(input.enumValues[0].text, "Two");
        DestroyAndFreeObject(copy);
    }
}

TEST_F(ProceduralRecordsTest, OlderAndPartialRecordsConvertAsRead)
{
    // The record is what gets stored; the remaining members are what the material must hold after
    // the read.
    struct Case
    {
        const char* name;
        OldMaterialRecord record;
        int32_t width, height;
        bool generateMipmaps;
        uint32_t flags;
        int32_t loadingBehavior;
    };
    OldMaterialRecord version2;
    version2.version = 2;
    version2.hasMaximumSize = true;
    version2.maximumSize = 10;
    // Starts as a copy of the version 2 record and so still holds the maximum size 10. The
    // expected 64 x 32 shows that the stored sides win over it.
    OldMaterialRecord version6 = version2;
    version6.version = 6;
    version6.hasSize = true;
    version6.width = 64;
    version6.height = 32;
    // Only the switch is set. The value stays false, which differs from the default true and so
    // proves that it was read.
    version6.hasGenerateMipmaps = true;
    OldMaterialRecord oldFlags;
    // The value is 0x20000 + 0x4 + 0x1. After the read only 0x4 is left in the flags, and the
    // loading behaviour is 1 although the record has no such field.
    oldFlags.flags = 0x20005;
    OldMaterialRecord storedBehavior = oldFlags;
    storedBehavior.hasLoadingBehavior = true;
    storedBehavior.loadingBehavior = 3;
    // The last two records store no size and no mipmap flag, so 9, 9 and true are the values of a
    // fresh material.
    const Case cases[] = {
        {"version 2 takes the maximum size for both sides", version2, 10, 10, true, 0, 0},
        {"version 6 ignores the maximum size; false mipmaps stay", version6, 64, 32, false, 0, 0},
        {"the old loading bit becomes behaviour 1", oldFlags, 9, 9, true, 0x4, 1},
        {"a stored behaviour replaces the old bit", storedBehavior, 9, 9, true, 0x4, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Transfer is not const while the cases are, so a copy is stored.
        OldMaterialRecord record = c.record;
        // The root is given the class's name, so that the handmade record stands for a stored
        // material.
        const StoredForm stored = StoreRecord(record, "ProceduralMaterial");
        ProceduralMaterial* copy = ProduceProcedural<ProceduralMaterial>();
        copy->SetName("Old");
        ConvertingReadObject(stored, *copy);
        EXPECT_EQ(copy->GetWidth(), c.width);
        EXPECT_EQ(copy->GetHeight(), c.height);
        EXPECT_EQ(copy->GetGenerateMipmaps(), c.generateMipmaps);
        EXPECT_EQ(copy->GetFlags(), c.flags);
        EXPECT_EQ(copy->GetLoadingBehavior(), c.loadingBehavior);
        EXPECT_EQ(copy->GetPrototypeName(), "Old") << "an absent prototype name takes the object's";
        DestroyAndFreeObject(copy);
    }
}

TEST_F(ProceduralRecordsTest, TheStreamWriteKeepsTheHeldFlagsAndNameThenCorrectsTheObject)
{
    material->SetFlags(0x20004);
    // The write has a side effect: the bytes get the flags as they were held, and the object is
    // corrected in the same call. The plain material's length has to be measured apart, since the
    // procedural fields follow the Material part.
    const dynamic_array<uint8_t> bytes = StreamWriteRecord(*material);
    // Width, height, the mipmap flag with its padding and the empty texture list come first.
    const size_t fields = MaterialPartLength("Rock");
    // Four words of 4 bytes come before the flags, hence the offset 16.
    EXPECT_EQ(WordAt(bytes, fields + 16), 0x20004u);
    EXPECT_EQ(material->GetFlags(), 0x4u);
    // Flags, behaviour, package reference and empty inputs, then the empty prototype name.
    EXPECT_EQ(WordAt(bytes, fields + 20 + 4 + 12 + 4), 0u);
    // The length word checked above lies at 20 + 4 + 12 + 4 = 40 past the Material part and is
    // zero, so the name was written empty and filled in on the object only afterwards.
    EXPECT_EQ(material->GetPrototypeName(), "Rock");

    ProceduralMaterial* copy = ProduceProcedural<ProceduralMaterial>();
    // This name must differ from the stored one. If the prototype name were filled in before the
    // record's own name is read, it would come out as "Copy".
    copy->SetName("Copy");
    EXPECT_TRUE(StreamReadRecord(bytes, *copy));
    EXPECT_EQ(copy->GetFlags(), 0x4u);
    EXPECT_EQ(copy->GetPrototypeName(), "Rock") << "an empty stored name takes the object's, read before it";
    DestroyAndFreeObject(copy);
}

TEST_F(ProceduralRecordsTest, InputFlagsAndUIDSetsAreNormalisedWhenRead)
{
    // Reading sets 0x8 and clears 0x4. So 0x14, which is 0x10 + 0x4, becomes 0x18, and 0x3, which
    // has no 0x4 to lose, becomes 0xB.
    for (const auto& [stored, read] : {std::pair<uint32_t, uint32_t>{0x14, 0x18}, {0x3, 0xB}})
    {
        SCOPED_TRACE(stored);
        SubstanceInput input;
        input.flags = stored;
        StoredForm form = StoreRecord(input, "SubstanceInput");
        SubstanceInput copy;
        EXPECT_EQ(StreamReadRecord(form, copy), form.bytes.size());
        EXPECT_EQ(copy.flags, read);
        SubstanceInput converted;
        ConvertingReadRecord(form, converted, "SubstanceInput");
        EXPECT_EQ(converted.flags, read);
    }

    // A set stored as 5, 3, 5 merges; it is written back ascending.
    SubstanceInput input;
    StoredForm form = StoreRecord(input, "SubstanceInput");
    // The set's count sits after the four empty strings, type, value, internal
    // fields, empty labels, range, step and flags.
    const size_t setAt = 16 + 4 + 32 + 12 + 4 + 12 + 4;
    // The offset adds up to 84 and depends on the order and size of every field before the set.
    // This check stops the test if the layout moves, before bytes are spliced in at a wrong place.
    ASSERT_EQ(WordAt(form.bytes, setAt), 0u);
    dynamic_array<uint8_t> bytes(kMemTest);
    bytes.assign(form.bytes.begin(), form.bytes.begin() + setAt);
    // The first word is the count 3 and the others are the members 5, 3 and 5. They are pushed
    // lowest byte first.
    for (uint32_t word : {3u, 5u, 3u, 5u})
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(word >> (8 * i)));
    // The four bytes skipped are the old zero count, which the new count replaces, so the form
    // grows by 12 bytes.
    bytes.insert(bytes.end(), form.bytes.begin() + setAt + 4, form.bytes.end());
    form.bytes = bytes;
    SubstanceInput copy;
    // The duplicate must be read from the stream even though it adds nothing to the set, or the
    // fields after it would be taken from the wrong place.
    EXPECT_EQ(StreamReadRecord(form, copy), form.bytes.size());
    EXPECT_EQ(copy.alteredTexturesUID, (SubstanceUIDSet{3, 5}));
    const StoredForm written = StoreRecord(copy, "SubstanceInput");
    EXPECT_EQ(WordAt(written.bytes, setAt), 2u);
    EXPECT_EQ(WordAt(written.bytes, setAt + 4), 3u);
    EXPECT_EQ(WordAt(written.bytes, setAt + 8), 5u);
}

TEST_F(ProceduralRecordsTest, StringsArePaddedToFourBytes)
{
    // A string is a length word, its characters and padding. "abcde" takes 4 + 5 + 3 = 12 bytes;
    // "abcd" takes 4 + 4 = 8, with no padding word when the length already fits.
    for (const auto& [text, length] : {std::pair<const char*, size_t>{"abcde", 12}, {"abcd", 8}})
    {
        SCOPED_TRACE(text);
        SubstanceEnumItem item;
        item.text = text;
        const StoredForm stored = StoreRecord(item, "SubstanceEnumItem");
        // The first 4 bytes are the item's value.
        EXPECT_EQ(stored.bytes.size(), 4 + length);
    }
}

TEST_F(ProceduralRecordsTest, ATextureRoundTripsAndItsPartIs116BytesWithoutBakedData)
{
    texture->SetName("");
    texture->SetSubstanceMaterialID(material->GetInstanceID());
    ProceduralOutputRecord& output = texture->GetOutputRecord();
    // Both UIDs use bits above the lower 32. The alpha source's lower half is even zero, so a read
    // cut to 32 bits would give 0.
    output.textureUID = 0x1234567800000009ull;
    output.type = 2;
    output.alphaSource = 5;
    output.alphaSourceUID = 0x4400000000ull;
    // The two flags lie side by side in the record, so they get opposite values to show a swap.
    output.alphaSourceIsGrayscale = false;
    output.alphaSourceIsInverted = true;
    output.mipmaps = 4;
    output.format = ProceduralTexture::kRawFormat;
    const StoredForm empty = StoreObject(*texture);
    // The name (4), the fallback format (4), the downscale flag with padding (4), then 116 bytes.
    ASSERT_EQ(empty.bytes.size(), 12u + 116u);
    // The two flags take offsets 36 and 37 of the texture's part: 12 for the reference, 16 for the
    // UIDs and 4 each for type and alpha source. Offsets 38 and 39 are their padding, which has to
    // be written as zeros.
    EXPECT_EQ(empty.bytes[12 + 38], 0);
    EXPECT_EQ(empty.bytes[12 + 39], 0);

    // Five is not a multiple of four, so the data needs padding. The part grows by 8 bytes only,
    // since the count word is already among the 116.
    texture->GetBakedData().resize_fill(5, 0xab);
    const StoredForm stored = StoreObject(*texture);
    EXPECT_EQ(stored.bytes.size(), 12u + 116u + 8u) << "five bytes and three of padding";
    for (bool converting : {false, true})
    {
        SCOPED_TRACE(converting);
        ProceduralTexture* copy = ProduceProcedural<ProceduralTexture>();
        if (converting)
            ConvertingReadObject(stored, *copy);
        else
            EXPECT_EQ(StreamReadObject(stored, *copy), stored.bytes.size());
        const ProceduralOutputRecord& read = copy->GetOutputRecord();
        EXPECT_EQ(copy->GetSubstanceMaterialID(), material->GetInstanceID());
        EXPECT_EQ(read.textureUID, output.textureUID);
        EXPECT_EQ(read.type, 2);
        EXPECT_EQ(read.alphaSource, 5);
        EXPECT_EQ(read.alphaSourceUID, output.alphaSourceUID);
        EXPECT_FALSE(read.alphaSourceIsGrayscale);
        EXPECT_TRUE(read.alphaSourceIsInverted);
        EXPECT_EQ(read.mipmaps, 4);
        EXPECT_EQ(read.format, ProceduralTexture::kRawFormat);
        EXPECT_EQ(copy->GetBakedData().size(), 5u);
        // The bytes were put in directly and not through an upload, so the parameters that
        // describe them are still the default ones.
        EXPECT_EQ(copy->GetBakedParameters(), TextureParameters{});
        DestroyAndFreeObject(copy);
    }
}

TEST_F(ProceduralRecordsTest, AFormatOutsideZeroToThreeReadsAsZero)
{
    texture->SetName("");
    const StoredForm stored = StoreObject(*texture);
    // "Format" follows the reference, two UIDs, type, alpha source, the flags and padding, and the mip count.
    const size_t formatAt = 12 + 44;
    // One value above the range, one below it, and 3 as the highest that must survive.
    for (int32_t format : {7, -1, 3})
    {
        SCOPED_TRACE(format);
        // Each format gets its own copy of the tree and the bytes, so the patch does not carry
        // over to the next one.
        StoredForm changed;
        changed.tree.CopyFrom(stored.tree);
        changed.bytes = stored.bytes;
        std::memcpy(changed.bytes.data() + formatAt, &format, 4);
        for (bool converting : {false, true})
        {
            ProceduralTexture* copy = ProduceProcedural<ProceduralTexture>();
            if (converting)
                ConvertingReadObject(changed, *copy);
            else
                StreamReadObject(changed, *copy);
            EXPECT_EQ(copy->GetOutputRecord().format, format == 3 ? 3 : 0);
            DestroyAndFreeObject(copy);
        }
    }
}

TEST_F(ProceduralRecordsTest, AnInputCountBeyondTheDataIsRefusedWithoutReserving)
{
    material->GetInputs().push_back(MakeInput());
    dynamic_array<uint8_t> bytes = StreamWriteRecord(*material);
    // Past the Material part come 20 bytes up to the end of the flags, 4 for the loading behaviour
    // and 12 for the package reference; the input count follows at 36.
    const size_t countAt = MaterialPartLength("Rock") + 20 + 4 + 12;
    // Confirms the offset before the count is overwritten. A wrong offset would damage another
    // field, and the refusal would then prove nothing about the count.
    ASSERT_EQ(WordAt(bytes, countAt), 1u);
    const uint32_t huge = 0x7fffffff;
    std::memcpy(bytes.data() + countAt, &huge, 4);
    ProceduralMaterial* copy = ProduceProcedural<ProceduralMaterial>();
    EXPECT_FALSE(StreamReadRecord(bytes, *copy));
    // The bytes of one whole input do follow the count, yet not even that one may be left in the
    // list after the refusal.
    EXPECT_TRUE(copy->GetInputs().empty());
    DestroyAndFreeObject(copy);
}
