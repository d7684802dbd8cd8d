// Texture properties of property sheets: the entry, its derived vectors and
// the ways a texture reaches a sheet.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Graphics/Texture.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Tests/ScopedColorSpace.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Checks how a ShaderPropertySheet stores a texture property: an entry of nine integers, plus up
// to three derived vectors for scale and offset, texel size and HDR decode values. The entry links
// to these vectors by index, and they can also be found by name with the endings _ST, _TexelSize
// and _HDR. FakeTexture supplies distinct values for each source of data, and the helpers read the
// results back by property name. The tests cover creation, assignment, dimension checks, copies
// between sheets and clearing.
int TexturePropertyID(const char* name)
{
    return FastPropertyName::GetID(name);
}

// The sheet calls that also deal with derived vectors take this type, while plain setters such as
// SetTexture and SetFloat take the bare ID.
TexturePropertyName Name(const char* name)
{
    return TexturePropertyName(TexturePropertyID(name));
}

// Gives different answers where a real texture might give equal ones: ID 11 in the field but 12
// from GetTextureID, and 128x64 on the GPU but 64x32 as data. A test can then see which source a
// sheet call used.
class FakeTexture : public Texture
{
public:
    FakeTexture() : Texture(kMemTexture, kCreateObjectDefault)
    {
        m_TexID = 11;
        // The texel size matches the 64x32 data size and not the GPU size, so the expected vectors
        // below keep 1/64 and 1/32 whichever size fills the other two components.
        m_TexelSizeX = 1.0f / 64;
        m_TexelSizeY = 1.0f / 32;
    }
    TextureID GetTextureID() const override { return alternateID; }
    int GetGPUWidth() const override { return 128; }
    int GetGPUHeight() const override { return 64; }
    int GetDataWidth() const override { return 64; }
    int GetDataHeight() const override { return 32; }
    int GetDimension() const override { return dimension; }
    TextureID GetSecondaryTextureID() const override { return secondaryID; }
    bool HasSecondarySurface() const override { return secondarySurface; }
    bool IsUnusableAsShaderInput() const override { return unusable; }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    bool ExtractImage(const ImageReference&, ImageBlitMode, bool, int) override { return false; }
    // These two members lead to the HDR decode values that the sheet stores.
    void SetUsage(int usage, int colorSpace)
    {
        m_LightmapFormat = usage;
        m_ColorSpace = colorSpace;
    }

    TextureID alternateID = 12;
    int dimension = 2;
    TextureID secondaryID = 0;
    bool secondarySurface = false;
    bool unusable = false;
};

// Copies the entry as raw memory, which works only while it is exactly nine four-byte fields. The
// texture ID and dimension come first and the three derived vector indices last; a new or moved
// field changes every expected list below.
std::vector<int> Values(const ShaderTextureEntry& entry)
{
    std::vector<int> values(9);
    std::memcpy(values.data(), &entry, sizeof(entry));
    return values;
}

const ShaderTextureEntry& Entry(const ShaderPropertySheet& sheet, const char* name)
{
    return sheet.GetTextureEntry(sheet.FindPropertyOffset(TexturePropertyID(name)));
}

Vector4f Derived(const ShaderPropertySheet& sheet, const char* name, int slot)
{
    // The stored index counts from the start of the sheet's vector range, so the range start has
    // to be added before the lookup. -1 means that no vector is linked.
    const int known = Entry(sheet, name).derivedVectors[slot];
    EXPECT_NE(-1, known) << name << slot;
    return sheet.GetVector(sheet.GetRangeStart(kShaderPropertyVector) + known);
}

// Allows a difference of 1e-5. Tests that look for smaller changes compare with EXPECT_EQ instead.
void ExpectVector(const Vector4f& expected, const Vector4f& actual, const char* what)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-5f) << what << " component " << i;
}
}

TEST(TextureProperties, ANewPropertyHasTheNewEntryAndItsThreeDerivedVectors)
{
    ShaderPropertySheet sheet(kMemShader);
    // SetTexture creates the entry alone, so its last three fields stay -1 and the vector range
    // stays empty.
    sheet.SetTexture(TexturePropertyID("_Bare"), 0, 0, 0);
    EXPECT_EQ((std::vector<int>{0, 0, 1, 0, 0, -1, -1, -1, -1}), Values(Entry(sheet, "_Bare")));
    EXPECT_EQ(-1, sheet.FindVectorIndex(TexturePropertyID("_Bare_ST"))) << "SetTexture adds no derived vector";
    EXPECT_EQ(sheet.GetRangeStart(kShaderPropertyVector), sheet.GetRangeEnd(kShaderPropertyVector));

    // The first property added no vectors, so the three made here get the indices 0, 1 and 2.
    sheet.GetOrAddTextureProperty(Name("_MainTex"));
    EXPECT_EQ((std::vector<int>{0, 0, 1, 0, 0, -1, 0, 1, 2}), Values(Entry(sheet, "_MainTex")));
    ExpectVector(Vector4f(1, 1, 0, 0), Derived(sheet, "_MainTex", kTextureScaleOffset), "_ST");
    ExpectVector(Vector4f(1, 1, 1, 1), Derived(sheet, "_MainTex", kTextureTexelSize), "_TexelSize");
    ExpectVector(Vector4f(1, 1, 0, 0), Derived(sheet, "_MainTex", kTextureHDRDecode), "_HDR");
    const int st = sheet.FindVectorIndex(TexturePropertyID("_MainTex_ST"));
    ASSERT_GE(st, 0);
    // The descriptor marks the vector as derived, which tells it apart from one set directly.
    EXPECT_NE(0u, sheet.GetDescriptor(st) & ShaderPropertySheet::kDerivedFlag);
    EXPECT_GE(sheet.FindVectorIndex(TexturePropertyID("_MainTex_TexelSize")), 0);
    EXPECT_GE(sheet.FindVectorIndex(TexturePropertyID("_MainTex_HDR")), 0);

    const ShaderDefaultTexture bump{"bump", 4};
    // The default texture record sets the dimension the property expects, here 4, the value
    // reported as cubemap further down.
    const int offset = sheet.AddTextureProperty(Name("_BumpMap"), &bump);
    EXPECT_EQ(4, sheet.GetTextureEntry(offset).expectedDimension);
    // The constant is too large for an int, hence the cast before the comparison.
    EXPECT_EQ(static_cast<int>(0xC0000000u | 7u), sheet.GetTextureEntry(offset).defaultTextureID);

    // A float moves the first vector, not the derived indices counted from it.
    sheet.SetFloat(TexturePropertyID("_Cutoff"), 0, 0.5f);
    sheet.SetTextureScaleOffset(Name("_MainTex"), Vector2f(2, 3), Vector2f(0.5f, 0.25f));
    ExpectVector(Vector4f(2, 3, 0.5f, 0.25f), Derived(sheet, "_MainTex", kTextureScaleOffset), "_ST after a float");
    // The lookup by name must lead to the same vector as the index in the entry.
    EXPECT_EQ(Vector4f(2, 3, 0.5f, 0.25f), sheet.GetVector(sheet.FindVectorIndex(TexturePropertyID("_MainTex_ST"))));
}

TEST(TextureProperties, ScaleAndOffsetSnapToTheirDefaults)
{
    // Snapping works on pairs: scale goes to 1,1 or offset to 0,0 only when both components are
    // close to the default. In the second case 1.0000005 is kept because the other scale is 2.
    struct SnapCase
    {
        Vector2f scale, offset;
        Vector4f stored;
    };
    const SnapCase cases[] = {
        {{1.0000005f, 1}, {0, 0}, {1, 1, 0, 0}},
        {{1.0000005f, 2}, {0, 0}, {1.0000005f, 2, 0, 0}},
        {{1, 1}, {0.0000005f, -0.0000005f}, {1, 1, 0, 0}},
        {{1, 1}, {0.0000005f, 0.5f}, {1, 1, 0.0000005f, 0.5f}},
    };
    for (const SnapCase& test : cases)
    {
        // A new sheet for each case, so a value stored earlier can't affect the result.
        ShaderPropertySheet sheet(kMemShader);
        sheet.SetTextureScaleOffset(Name("_MainTex"), test.scale, test.offset);
        // The differences are about 5e-7, which the tolerance in ExpectVector would hide.
        EXPECT_EQ(test.stored, Derived(sheet, "_MainTex", kTextureScaleOffset)) << test.scale.x << " " << test.scale.y;
    }

    ShaderPropertySheet sheet(kMemShader);
    sheet.SetTexture(TexturePropertyID("_Detail"), 0, 0, 0);
    // The property has no derived vector yet, so setting one component has to create it with
    // 1,1,0,0 and then change the third value to 0.75.
    sheet.SetTextureScaleOffsetComponent(Name("_Detail"), 2, 0.75f);
    EXPECT_EQ(Vector4f(1, 1, 0.75f, 0), Derived(sheet, "_Detail", kTextureScaleOffset)) << "from the default";
    // The other scale is already 1, so the pair snaps to 1,1. The offset of 0.75 set before must
    // survive.
    sheet.SetTextureScaleOffsetComponent(Name("_Detail"), 0, 1.0000001f);
    EXPECT_EQ(Vector4f(1, 1, 0.75f, 0), Derived(sheet, "_Detail", kTextureScaleOffset));
}

TEST(TextureProperties, ATextureWritesItsEntryTexelSizeAndDecodeValues)
{
    FakeTexture texture;
    texture.SetUsage(2, 1);
    texture.secondaryID = 5;
    texture.secondarySurface = true;
    for (ColorSpace space : {kGammaColorSpace, kLinearColorSpace})
    {
        ScopedColorSpace scoped(space);
        ShaderPropertySheet sheet(kMemShader);
        sheet.AssignTexture(Name("_MainTex"), &texture);
        // AssignTexture stores the field value 11, not the 12 that GetTextureID returns. The
        // secondary ID 5 and its flag follow in fourth and fifth place.
        EXPECT_EQ((std::vector<int>{11, 2, 1, 5, 1, -1, 0, 1, 2}), Values(Entry(sheet, "_MainTex")))
            << "the id field itself";
        ExpectVector(Vector4f(1.0f / 64, 1.0f / 32, 128, 64), Derived(sheet, "_MainTex", kTextureTexelSize),
                     "GPU size");
        // The multiplier 5 is used as it is in gamma space. In linear space it is raised to the
        // power 2.2, and 5^2.2 is about 34.493.
        ExpectVector(space == kLinearColorSpace ? Vector4f(34.493244f, 2.2f, 0, 1) : Vector4f(5, 1, 0, 1),
                     Derived(sheet, "_MainTex", kTextureHDRDecode), "_HDR");
        ExpectVector(Vector4f(1, 1, 0, 0), Derived(sheet, "_MainTex", kTextureScaleOffset), "untouched");

        // Assigns over the same entry. This variant takes the ID from GetTextureID and the data
        // size of 64x32, where AssignTexture used the field and the GPU size.
        sheet.AssignTextureDataSizeWithScaleOffset(Name("_MainTex"), &texture, Vector2f(2, 2), Vector2f(0, 0));
        EXPECT_EQ(12, Entry(sheet, "_MainTex").textureID) << "the id to bind";
        ExpectVector(Vector4f(1.0f / 64, 1.0f / 32, 64, 32), Derived(sheet, "_MainTex", kTextureTexelSize),
                     "data size");
        ExpectVector(Vector4f(2, 2, 0, 0), Derived(sheet, "_MainTex", kTextureScaleOffset), "_ST");
    }

    ShaderPropertySheet sheet(kMemShader);
    // A usable texture goes in first, so the reset below has something to remove.
    sheet.AssignTexture(Name("_MainTex"), &texture);
    texture.unusable = true;
    sheet.AssignTextureWithScaleOffset(Name("_MainTex"), &texture, Vector2f(3, 3), Vector2f(1, 1));
    // ID, dimension and secondary fields return to those of a new entry, but the links 0, 1 and 2
    // stay, since the vectors still exist and are reset in place.
    EXPECT_EQ((std::vector<int>{0, 0, 1, 0, 0, -1, 0, 1, 2}), Values(Entry(sheet, "_MainTex")))
        << "an unusable texture is no texture";
    ExpectVector(Vector4f(1, 1, 1, 1), Derived(sheet, "_MainTex", kTextureTexelSize), "none");
    ExpectVector(Vector4f(1, 1, 0, 0), Derived(sheet, "_MainTex", kTextureHDRDecode), "none");
    // Scale and offset are applied even when the texture is rejected.
    ExpectVector(Vector4f(3, 3, 1, 1), Derived(sheet, "_MainTex", kTextureScaleOffset), "_ST");
}

TEST(TextureProperties, MismatchedDimensionsAreReportedAndStored)
{
    ShaderPropertySheet sheet(kMemShader);
    const ShaderDefaultTexture flat{"white", 2};
    sheet.AddTextureProperty(Name("_FlatTex"), &flat);
    FakeTexture cube;
    cube.dimension = 4;
    {
        LogCapture log("Dimensions must match");
        sheet.AssignTexture(Name("_FlatTex"), &cube);
        ASSERT_EQ(1u, log.GetEntries().size());
        EXPECT_EQ("Error assigning cubemap texture to 2D texture property '_FlatTex': Dimensions must match",
                  log.GetEntries()[0].message);
        EXPECT_EQ(kLogTypeError, log.GetEntries()[0].logType);
    }
    // The error doesn't block the assignment: the cubemap's ID and dimension are stored all the
    // same.
    EXPECT_EQ(11, Entry(sheet, "_FlatTex").textureID);
    EXPECT_EQ(4, Entry(sheet, "_FlatTex").dimension);

    LogCapture log("Dimensions must match");
    // This property is created by the call and so has no expected dimension to violate.
    sheet.AssignTexture(Name("_AnyTex"), &cube);
    sheet.AssignTexture(Name("_FlatTex"), nullptr);
    sheet.SetTexture(TexturePropertyID("_FlatTex"), 0, 0, 0);
    EXPECT_TRUE(log.GetEntries().empty()) << "any dimension, and no texture, pass";
    sheet.AssignTextureRaw(Name("_CubeOnly"), 0, 0, 0, 0, 0);
    // GetTextureEntry hands out a const reference, so the test changes a copy and writes it back
    // to set the expected dimension.
    ShaderTextureEntry entry = Entry(sheet, "_CubeOnly");
    entry.expectedDimension = 4;
    sheet.SetTextureEntry(Name("_CubeOnly"), entry);
    sheet.AssignTextureRaw(Name("_CubeOnly"), 8, 16, 16, 0.0625f, 0.0625f);
    // One entry also proves that the calls since this capture began, including the raw assignment
    // with ID 0, logged nothing.
    EXPECT_EQ(1u, log.GetEntries().size()) << "a raw texture is 2D";
}

TEST(TextureProperties, BindingsRawTexturesCopiesAndClearing)
{
    ShaderPropertySheet sheet(kMemShader);
    // The values are distinct, so a field that ends up in the wrong place in the entry shows in
    // the next check.
    const TextureBinding binding{21, 3, 22, 1, Vector4f(0.5f, 0.25f, 2, 4), Vector4f(2, 1, -1, 0)};
    sheet.AssignTextureBinding(Name("_Volume"), &binding);
    EXPECT_EQ((std::vector<int>{21, 3, 1, 22, 1, -1, 0, 1, 2}), Values(Entry(sheet, "_Volume")));
    EXPECT_EQ(binding.texelSize, Derived(sheet, "_Volume", kTextureTexelSize));
    EXPECT_EQ(binding.hdrDecode, Derived(sheet, "_Volume", kTextureHDRDecode));

    sheet.AssignTextureRaw(Name("_Raw"), 31, 256, 128, 1.0f / 256, 1.0f / 128);
    // The vectors of _Volume already occupy 0 to 2, so this property gets 3 to 5. A raw texture is
    // stored with dimension 2.
    EXPECT_EQ((std::vector<int>{31, 2, 1, 0, 0, -1, 3, 4, 5}), Values(Entry(sheet, "_Raw")));
    EXPECT_EQ(Vector4f(1.0f / 256, 1.0f / 128, 256, 128), Derived(sheet, "_Raw", kTextureTexelSize));

    ShaderPropertySheet copy(kMemShader);
    // The float and the vector give the target sheet a different layout from the source, so
    // indices carried over unchanged would point to the wrong vectors.
    copy.SetFloat(TexturePropertyID("_First"), 0, 1.0f);
    copy.SetVector(TexturePropertyID("_Color"), Vector4f(1, 1, 1, 1), 0);
    copy.CopyTextureProperty(sheet, Name("_Volume"));
    // The links are reset to -1. The source's index 0, for example, would mean _Color in this
    // sheet.
    EXPECT_EQ((std::vector<int>{21, 3, 1, 22, 1, -1, -1, -1, -1}), Values(Entry(copy, "_Volume")));
    // The derived vectors themselves are copied with their flag and can be found by name, although
    // the entry doesn't link to them yet.
    const int copiedTexel = copy.FindVectorIndex(TexturePropertyID("_Volume_TexelSize"));
    ASSERT_GE(copiedTexel, 0);
    EXPECT_EQ(binding.texelSize, copy.GetVector(copiedTexel));
    EXPECT_NE(0u, copy.GetDescriptor(copiedTexel) & ShaderPropertySheet::kDerivedFlag);
    // Setting the scale finds the copied _Volume_ST by name and links it to the entry again.
    copy.SetTextureScaleOffset(Name("_Volume"), Vector2f(4, 4), Vector2f(0, 0));
    EXPECT_EQ(copy.FindVectorIndex(TexturePropertyID("_Volume_ST")) - copy.GetRangeStart(kShaderPropertyVector),
              Entry(copy, "_Volume").derivedVectors[kTextureScaleOffset])
        << "relinked by name";
    EXPECT_EQ(Vector4f(4, 4, 0, 0), Derived(copy, "_Volume", kTextureScaleOffset));
    {
        LogCapture log("to copy is missing");
        copy.CopyTextureProperty(sheet, Name("_NotInSource"));
        EXPECT_EQ(1u, log.GetEntries().size());
    }

    // A null binding clears the texture and puts the texel size back to ones.
    sheet.AssignTextureBinding(Name("_Raw"), nullptr);
    EXPECT_EQ(0, Entry(sheet, "_Raw").textureID);
    EXPECT_EQ(Vector4f(1, 1, 1, 1), Derived(sheet, "_Raw", kTextureTexelSize));
    sheet.SetTexture(TexturePropertyID("_Again"), 21, 3, 0);
    // Clears the ID in each entry that holds 21, here _Volume and _Again. The dimension is kept.
    sheet.ClearTextureID(21);
    EXPECT_EQ(0, Entry(sheet, "_Volume").textureID);
    EXPECT_EQ(0, Entry(sheet, "_Again").textureID);
    EXPECT_EQ(3, Entry(sheet, "_Volume").dimension);
}
