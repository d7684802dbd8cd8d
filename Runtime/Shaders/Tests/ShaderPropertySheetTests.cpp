// Property sheets: kind ranges, colour conversion, arrays, the hash, the flat
// form and the per-draw sheet.
#include <gtest/gtest.h>

#include <xxhash.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Math/ColorUtility.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Tests/ScopedColorSpace.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Tests the sheet that keeps name ids and descriptors grouped by kind while the value bytes lie in
// one buffer in order of addition, and the dynamic sheet, which holds pending properties back
// until a commit. Tests write through the Set calls, find an index or byte offset by name id, then
// read through the typed getters, or through Stored where the raw bytes matter. An index holds
// only until another property is added, because a new entry shifts those of later kinds; its value
// keeps its offset.
int SheetPropertyID(const char* name)
{
    return FastPropertyName::GetID(name);
}

// Copies the bytes as they are stored, so a test sees the linear colour that GetVector and
// GetFloat would convert back. T has to match the property's kind, since sizeof(T) bytes are
// copied whatever the descriptor says.
template<typename T>
T Stored(const ShaderPropertySheet& sheet, int index)
{
    T value;
    std::memcpy(&value, sheet.GetValueBytes() + ShaderPropertySheet::OffsetOf(sheet.GetDescriptor(index)),
                sizeof(T));
    return value;
}

// Element i is first + i, so a misplaced element shows as a wrong number: Numbered(1)[15] is 16.
Matrix4x4f Numbered(float first)
{
    Matrix4x4f matrix;
    for (int i = 0; i < 16; ++i)
        matrix[i] = first + static_cast<float>(i);
    return matrix;
}
}

// Kinds lie in the order float, vector, matrix, texture, buffer, each range starting where the one
// before ends. Adding them out of that order makes the indices move.
TEST(ShaderPropertySheet, KindsKeepTheirRangesAsPropertiesAreAdded)
{
    ShaderPropertySheet sheet(kMemShader);
    EXPECT_EQ(-1, sheet.FindVectorIndex(SheetPropertyID("_Color")));
    EXPECT_FALSE(sheet.HasProperty(0));

    sheet.SetVector(SheetPropertyID("_Color"), Vector4f(1, 2, 3, 4), 0);
    sheet.SetVector(SheetPropertyID("_Tint"), Vector4f(5, 6, 7, 8), 0);
    ASSERT_EQ(0, sheet.FindVectorIndex(SheetPropertyID("_Color")));
    ASSERT_EQ(1, sheet.FindVectorIndex(SheetPropertyID("_Tint")));

    // Floats come first, so this insertion at index 0 pushes _Color to 1 and _Tint to 2. SetFloat
    // takes the flags before the value, SetVector after it.
    sheet.SetFloat(SheetPropertyID("_Cutoff"), 0, 0.25f);
    EXPECT_EQ(1, sheet.GetRangeStart(kShaderPropertyVector));
    EXPECT_EQ(0, sheet.FindFloatIndex(SheetPropertyID("_Cutoff"))) << "the new float sits at r1 - 1";
    EXPECT_EQ(1, sheet.FindVectorIndex(SheetPropertyID("_Color")));
    EXPECT_EQ(2, sheet.FindVectorIndex(SheetPropertyID("_Tint")));
    EXPECT_EQ(Vector4f(5, 6, 7, 8), sheet.GetVector(sheet.FindVectorIndex(SheetPropertyID("_Tint"))));
    EXPECT_EQ(0.25f, sheet.GetFloat(0));
    EXPECT_EQ(-1, sheet.FindFloatIndex(SheetPropertyID("_Color"))) << "lookups stay inside their kind";
    EXPECT_TRUE(sheet.HasProperty(SheetPropertyID("_Color")));

    sheet.SetMatrix(SheetPropertyID("_Matrix"), Numbered(1), 0);
    sheet.SetBuffer(SheetPropertyID("_Buffer"), 77, 0);
    sheet.SetFloat(SheetPropertyID("_Cutoff"), 0, 0.5f);
    EXPECT_EQ(5, sheet.GetPropertyCount());
    EXPECT_EQ(0.5f, sheet.GetFloat(0)) << "a second write replaces the value";
    EXPECT_EQ(Numbered(1)[15], sheet.GetMatrix(3)[15]);
    EXPECT_EQ(77, sheet.GetBuffer(4));
    // Values are appended in order of addition.
    EXPECT_EQ(32u, ShaderPropertySheet::OffsetOf(sheet.GetDescriptor(0)));
    // The two vectors fill bytes 0 to 31, so _Cutoff, added third, starts at 32 although its index
    // is 0.
    EXPECT_EQ(sheet.FindFloatOffset(SheetPropertyID("_Cutoff")), 32);
    EXPECT_EQ(sheet.FindVectorOffset(SheetPropertyID("_Tint")), 16);
}

// An uninitialised colour space has to behave like gamma. The getters undo the conversion, so
// callers read back the gamma value they set.
TEST(ShaderPropertySheet, ColoursAreStoredLinearInALinearProject)
{
    for (ColorSpace space : {kLinearColorSpace, kGammaColorSpace, kUninitializedColorSpace})
    {
        ScopedColorSpace scoped(space);
        const bool linear = space == kLinearColorSpace;
        ShaderPropertySheet sheet(kMemShader);
        sheet.SetVector(SheetPropertyID("_Color"), Vector4f(0.5f, 0.5f, 0.5f, 0.5f), kShaderPropertyIsColor);
        const Vector4f stored = Stored<Vector4f>(sheet, 0);
        EXPECT_NEAR(linear ? 0.214f : 0.5f, stored.x, 0.001f) << space;
        EXPECT_NEAR(linear ? 0.214f : 0.5f, stored.z, 0.001f) << space;
        EXPECT_EQ(0.5f, stored.w) << "alpha is never converted";
        const Vector4f read = sheet.GetVector(0);
        EXPECT_NEAR(0.5f, read.x, 1e-6f);
        EXPECT_EQ(0.5f, read.w);

        // A flagged 1 is stored exactly. Above 1 the curve is a plain power of 2.2, so 2 is stored
        // as about 4.595.
        sheet.SetFloat(SheetPropertyID("_One"), kShaderPropertyIsColor, 1.0f);
        sheet.SetFloat(SheetPropertyID("_Two"), kShaderPropertyIsColor, 2.0f);
        sheet.SetFloat(SheetPropertyID("_Plain"), 0, 0.5f);
        EXPECT_EQ(1.0f, Stored<float>(sheet, 0));
        EXPECT_EQ(1.0f, sheet.GetFloat(0));
        EXPECT_NEAR(linear ? std::pow(2.0f, 2.2f) : 2.0f, Stored<float>(sheet, 1), 1e-5f);
        EXPECT_NEAR(2.0f, sheet.GetFloat(1), 1e-5f);
        EXPECT_EQ(0.5f, Stored<float>(sheet, 2)) << "no colour flag, no conversion";
    }
}

// SetVectorComponent changes one component. A missing property is first built from the default;
// for an existing one the default is ignored.
TEST(ShaderPropertySheet, VectorComponentsStartFromTheStoredOrTheDefaultValue)
{
    ScopedColorSpace scoped(kLinearColorSpace);
    ShaderPropertySheet sheet(kMemShader);
    const Vector4f gray(0.5f, 0.5f, 0.5f, 0.5f);
    sheet.SetVectorComponent(SheetPropertyID("_Color"), 0, gray, kShaderPropertyIsColor, 0.25f);
    EXPECT_NEAR(GammaToLinearSpace(0.5f), Stored<Vector4f>(sheet, 0).y, 1e-6f) << "the default is a gamma colour";
    Vector4f read = sheet.GetVector(0);
    EXPECT_NEAR(0.25f, read.x, 1e-6f);
    EXPECT_NEAR(0.5f, read.y, 1e-6f);
    EXPECT_EQ(0.5f, read.w);

    // No colour flag is passed here, yet x must still read 0.25, so the property goes on being
    // converted as a colour. Its stored linear x, returned as it is, would be darker and fail.
    sheet.SetVectorComponent(SheetPropertyID("_Color"), 3, Vector4f(9, 9, 9, 9), 0, 0.75f);
    read = sheet.GetVector(0);
    EXPECT_NEAR(0.25f, read.x, 1e-6f) << "the stored value, not the default";
    EXPECT_EQ(0.75f, read.w) << "alpha is stored as given";

    sheet.SetVectorComponent(SheetPropertyID("_Plain"), 1, Vector4f(1, 2, 3, 4), 0, 7.0f);
    EXPECT_EQ(Vector4f(1, 7, 3, 4), sheet.GetVector(1));
}

// Two limits apply: 1023 elements for an array, and the element count of the first write for one
// that exists. Exceeding either logs a message and stores the part that fits.
TEST(ShaderPropertySheet, ArraysAreCappedAndNeverGrow)
{
    ShaderPropertySheet sheet(kMemShader);
    std::vector<float> values(2046);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<float>(i);
    {
        LogCapture log("Property (");
        const int index = sheet.SetArrayProperty(SheetPropertyID("_Weights"), kShaderPropertyFloat, values.data(), 2046);
        ASSERT_EQ(0, index);
        EXPECT_EQ(1023, ShaderPropertySheet::CountOf(sheet.GetDescriptor(index)));
        EXPECT_EQ(1023u * 4, sheet.GetValueByteSize());
        ASSERT_EQ(1u, log.GetEntries().size());
        EXPECT_EQ("Property (_Weights) exceeds maximum allowed array size (2046). Cap to (1023).",
                  log.GetEntries()[0].message);
        EXPECT_EQ(kLogTypeWarning, log.GetEntries()[0].logType);
        // Element 1022 is the last one kept, at byte 4088, and holds its own index.
        float last = 0;
        std::memcpy(&last, sheet.GetValueBytes() + 1022 * 4, sizeof(last));
        EXPECT_EQ(1022.0f, last);
    }

    std::vector<Vector4f> vectors(1023, Vector4f(1, 1, 1, 1));
    std::vector<Vector4f> first = {Vector4f(0, 0, 0, 0), Vector4f(1, 1, 1, 1), Vector4f(2, 2, 2, 2),
                                   Vector4f(3, 3, 3, 3)};
    const int index = sheet.SetArrayProperty(SheetPropertyID("_Lights"), kShaderPropertyVector, first.data(), 4);
    {
        LogCapture log("Property (");
        // 1023 is within the general limit, so it is the earlier size of 4 that cuts this write.
        EXPECT_EQ(index, sheet.SetArrayProperty(SheetPropertyID("_Lights"), kShaderPropertyVector, vectors.data(), 1023));
        ASSERT_EQ(1u, log.GetEntries().size());
        EXPECT_EQ("Property (_Lights) exceeds previous array size (1023 vs 4). Cap to previous size.",
                  log.GetEntries()[0].message);
    }
    EXPECT_EQ(4, ShaderPropertySheet::CountOf(sheet.GetDescriptor(index)));
    EXPECT_EQ(Vector4f(1, 1, 1, 1), sheet.GetVector(index));

    // Fewer elements keep the rest; no values write zeros.
    sheet.SetArrayProperty(SheetPropertyID("_Lights"), kShaderPropertyVector, nullptr, 2);
    // GetVector reads an array's first element, so the third is fetched by hand, 32 bytes past the
    // property's start.
    const uint8_t* stored = sheet.GetValueBytes() + ShaderPropertySheet::OffsetOf(sheet.GetDescriptor(index));
    Vector4f third;
    std::memcpy(&third, stored + 2 * sizeof(Vector4f), sizeof(third));
    EXPECT_EQ(Vector4f(0, 0, 0, 0), sheet.GetVector(index));
    EXPECT_EQ(Vector4f(1, 1, 1, 1), third);

    const int count = sheet.GetPropertyCount();
    // A count of zero is refused and must not leave an empty entry under the name.
    EXPECT_EQ(-1, sheet.SetArrayProperty(SheetPropertyID("_Nothing"), kShaderPropertyFloat, values.data(), 0));
    EXPECT_EQ(count, sheet.GetPropertyCount());
}

// Offsets have 20 bits: a value past 1 MiB would wrap into the count bits.
TEST(ShaderPropertySheet, RefusesValuesBeyondTheOffsetRange)
{
    ShaderPropertySheet sheet(kMemShader);
    // Sixteen arrays of 1023 matrices take 1047552 bytes, 1024 short of the limit. Null data will
    // do, as just the sizes matter.
    for (int i = 0; i < 16; ++i)
        ASSERT_GE(sheet.SetArrayProperty(100000 + i, kShaderPropertyMatrix, nullptr, 1023), 0) << i;
    const size_t bytes = sheet.GetValueByteSize();
    EXPECT_EQ(16u * 1023 * 64, bytes);

    LogCapture log("does not fit");
    EXPECT_EQ(-1, sheet.SetArrayProperty(SheetPropertyID("_OneTooMany"), kShaderPropertyMatrix, nullptr, 1023));
    EXPECT_EQ(1u, log.GetEntries().size());
    EXPECT_EQ(16, sheet.GetPropertyCount()) << "nothing stored";
    EXPECT_EQ(bytes, sheet.GetValueByteSize());

    // The last 1024 bytes still fit, up to exactly 1 MiB.
    ASSERT_GE(sheet.SetArrayProperty(SheetPropertyID("_LastMatrices"), kShaderPropertyMatrix, nullptr, 16), 0);
    EXPECT_EQ(size_t(1) << 20, sheet.GetValueByteSize());
    // The buffer is now exactly full. Even 4 more bytes are refused, as their offset would be
    // 1048576 and 20 bits end at 1048575.
    sheet.SetFloat(SheetPropertyID("_OneFloatTooMany"), 0, 3.0f);
    EXPECT_EQ(2u, log.GetEntries().size());
    EXPECT_EQ(-1, sheet.FindFloatIndex(SheetPropertyID("_OneFloatTooMany")));
    EXPECT_EQ(17, sheet.GetPropertyCount());
}

// Each XXH32 result seeds the next pass: name ids, descriptors, then value bytes. The result after
// the first two is the layout hash, so sheets that differ in values alone share it.
TEST(ShaderPropertySheet, HashChainsNamesDescriptorsAndValues)
{
    ShaderPropertySheet sheet(kMemShader);
    EXPECT_EQ(0u, sheet.ComputeHash());

    sheet.SetFloat(SheetPropertyID("_A"), 0, 1.0f);
    sheet.SetVector(SheetPropertyID("_B"), Vector4f(1, 2, 3, 4), 0);
    const int32_t names[] = {sheet.GetNameID(0), sheet.GetNameID(1)};
    const uint32_t descriptors[] = {sheet.GetDescriptor(0), sheet.GetDescriptor(1)};
    const uint32_t layout = XXH32(descriptors, sizeof(descriptors), XXH32(names, sizeof(names), 0x8f37154b));
    const uint32_t hash = XXH32(sheet.GetValueBytes(), sheet.GetValueByteSize(), layout);
    EXPECT_EQ(hash, sheet.ComputeHash());
    EXPECT_EQ(layout, sheet.GetLayoutHash());

    // Both sheets list _A before _B, but here the float lies at offset 16 and the vector at 0,
    // against 0 and 4 above. Descriptors carry the offsets, so they differ as well.
    ShaderPropertySheet reversed(kMemShader);
    reversed.SetVector(SheetPropertyID("_B"), Vector4f(1, 2, 3, 4), 0);
    reversed.SetFloat(SheetPropertyID("_A"), 0, 1.0f);
    EXPECT_NE(hash, reversed.ComputeHash()) << "the values lie in another order";

    sheet.Clear(true);
    EXPECT_EQ(0, sheet.GetPropertyCount());
    EXPECT_EQ(0u, sheet.GetHash());
    EXPECT_EQ(-1, sheet.FindFloatIndex(SheetPropertyID("_A")));
}

TEST(ShaderPropertySheet, CopiesAndTheFlatFormKeepEverything)
{
    ShaderPropertySheet sheet(kMemShader);
    sheet.SetFloat(SheetPropertyID("_A"), kShaderPropertyIsColor, 0.75f);
    sheet.SetVector(SheetPropertyID("_B"), Vector4f(1, 2, 3, 4), 0);
    sheet.SetMatrix(SheetPropertyID("_C"), Numbered(10), 0);
    sheet.SetTexture(SheetPropertyID("_D"), 42, 2, 0);
    sheet.SetBuffer(SheetPropertyID("_E"), 9, 0);
    // Computed before the copy and the flat write, so that both can carry the hash along.
    const uint32_t hash = sheet.ComputeHash();

    ShaderPropertySheet copy(kMemTempAlloc, sheet);
    EXPECT_EQ(hash, copy.GetHash());
    EXPECT_EQ(hash, copy.ComputeHash());

    // Eight-byte aligned, as the command stream carries it.
    std::vector<uint64_t> block((sheet.GetFlatSize() + 7) / 8);
    // Ids and descriptors take 8 bytes per property, the values 4 + 16 + 64 + 36 + 4 = 124, and 32
    // more bytes lie around them, 196 in all.
    ASSERT_EQ(5u * 8 + 4 + 16 + 64 + 36 + 4 + 32, sheet.GetFlatSize());
    sheet.WriteFlat(block.data());
    ShaderPropertySheet flat(kMemShader);
    ASSERT_TRUE(flat.ReadFlat(block.data(), sheet.GetFlatSize()));
    for (const ShaderPropertySheet* read : {&copy, &flat})
    {
        EXPECT_EQ(5, read->GetPropertyCount());
        EXPECT_EQ(hash, read->GetHash());
        EXPECT_EQ(sheet.GetLayoutHash(), read->GetLayoutHash());
        EXPECT_EQ(Vector4f(1, 2, 3, 4), read->GetVector(read->FindVectorIndex(SheetPropertyID("_B"))));
        EXPECT_EQ(Numbered(10)[7], read->GetMatrix(2)[7]);
        EXPECT_EQ(42, read->GetTextureEntry(read->FindPropertyOffset(SheetPropertyID("_D"))).textureID);
        EXPECT_EQ(9, read->GetBuffer(4));
        EXPECT_EQ(sheet.GetDescriptor(0), read->GetDescriptor(0)) << "the colour flag too";
    }
    // ReadFlat makes the sheet point into the block, so the block must outlive the sheet and stay
    // unchanged while it is read.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(block.data()) + 24 + 40, flat.GetValueBytes()) << "not copied";

    LogCapture log("is corrupted");
    ShaderPropertySheet broken(kMemShader);
    EXPECT_FALSE(broken.ReadFlat(block.data(), 20));
    // The values end at byte 64 + 124 = 188, so a size of 184 loses their last 4 bytes. A refused
    // read leaves the sheet empty.
    EXPECT_FALSE(broken.ReadFlat(block.data(), sheet.GetFlatSize() - 12)) << "values cut short";
    EXPECT_EQ(2u, log.GetEntries().size());
    EXPECT_EQ(0, broken.GetPropertyCount());
}

// Pending properties stay out of the lookups until the commit files them by kind, behind the
// properties already there and in the order they were added.
TEST(DynamicPropertySheet, CommitMovesPendingPropertiesIntoTheirKinds)
{
    DynamicPropertySheet sheet(kMemShader);
    sheet.SetFloat(SheetPropertyID("_A"), 0, 1.0f);
    sheet.SetVector(SheetPropertyID("_B"), Vector4f(2, 2, 2, 2), 0);
    sheet.SetMatrix(SheetPropertyID("_C"), Numbered(3), 0);
    sheet.SetTexture(SheetPropertyID("_D"), 4, 2, 0);
    EXPECT_FALSE(sheet.HasDynamicData());

    const Vector4f p1(5, 5, 5, 5), p3(7, 7, 7, 7);
    const float p2 = 6.0f;
    const Matrix4x4f p4 = Numbered(8);
    sheet.AddPendingProperty(SheetPropertyID("_P1"), kShaderPropertyVector, &p1, 1);
    sheet.AddPendingProperty(SheetPropertyID("_P2"), kShaderPropertyFloat, &p2, 1);
    sheet.AddPendingProperty(SheetPropertyID("_P3"), kShaderPropertyVector, &p3, 1);
    sheet.AddPendingProperty(SheetPropertyID("_P4"), kShaderPropertyMatrix, &p4, 1);
    EXPECT_TRUE(sheet.HasDynamicData());
    EXPECT_EQ(-1, sheet.FindVectorIndex(SheetPropertyID("_P1"))) << "pending until committed";

    sheet.CommitPendingProperties();
    EXPECT_FALSE(sheet.HasDynamicData());
    // _P2 joins the floats and moves _B from index 1 to 2; _P1 and _P3 follow _B, and _P4 follows
    // _C.
    const char* order[] = {"_A", "_P2", "_B", "_P1", "_P3", "_C", "_P4", "_D"};
    ASSERT_EQ(8, sheet.GetPropertyCount());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(SheetPropertyID(order[i]), sheet.GetNameID(i)) << i;
    // Two floats, three vectors, two matrices and one texture give these starts. The buffer range
    // is empty, so it starts and ends at 8.
    const int starts[] = {0, 2, 5, 7, 8, 8};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(starts[k], sheet.GetRangeStart(static_cast<ShaderPropertyKind>(k))) << k;
    EXPECT_EQ(8, sheet.GetRangeEnd(kShaderPropertyBuffer));
    // Values must have moved with their names: index 4 is _P3, and index 6 is _P4, whose element 3
    // is 11.
    EXPECT_EQ(1.0f, sheet.GetFloat(0));
    EXPECT_EQ(p2, sheet.GetFloat(1));
    EXPECT_EQ(p3, sheet.GetVector(4));
    EXPECT_EQ(p4[3], sheet.GetMatrix(6)[3]);
    EXPECT_EQ(4, sheet.GetTextureEntry(sheet.FindPropertyOffset(SheetPropertyID("_D"))).textureID);
}
