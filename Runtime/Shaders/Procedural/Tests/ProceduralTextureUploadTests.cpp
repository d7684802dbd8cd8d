// Procedural textures on a recording device: placeholder and generated
// uploads, the kit's formats, and the CPU copy behind GetPixels32.

#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"

namespace
{
// Registration and type indices come first, since the object is produced from its class's type
// record. The caller destroys what it gets.
template<typename T>
T* MakeUploadObject()
{
    RegisterAllClasses();
    GetClassTypeRegistry().AssignRuntimeTypeIndices();
    return static_cast<T*>(
        Object::ProduceObject(T::s_ClassTypeRecord, &T::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
}

class ProceduralTextureUploadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        texture = MakeUploadObject<ProceduralTexture>();
        material = MakeUploadObject<ProceduralMaterial>();
        material->SetName("Rock");
        // The texture finds its material through this instance ID. The readable flag set on the
        // material in the tests below therefore decides what the texture keeps on an upload.
        texture->SetOwnerID(material->GetInstanceID());
        // Dropped so that the counts in a test cover only the calls it makes itself.
        log.clear();
    }
    // Runs before the fixture's members are destroyed, so the device and its log still exist while
    // the texture gives up its device texture.
    void TearDown() override
    {
        DestroyAndFreeObject(texture);
        DestroyAndFreeObject(material);
    }
    // Counts the log lines that start with the operation. Giving rfind the position 0 lets it
    // match at the beginning only, so whatever follows the name in a line does not matter.
    int Count(const char* operation) const
    {
        return int(std::count_if(log.begin(), log.end(),
                                 [&](const std::string& line) { return line.rfind(operation, 0) == 0; }));
    }

    // The order of these two matters: members are built in declaration order and destroyed in
    // reverse, so the log exists before the device that is built on it and outlives it.
    std::vector<std::string> log;
    RecordingGfxDevice device{log};
    ProceduralTexture* texture = nullptr;
    ProceduralMaterial* material = nullptr;
};
}

TEST_F(ProceduralTextureUploadTest, KitFormatsMapToEngineFormats)
{
    // Each row is the kit's number and the engine's. The last row gives 3 the same result as 0.
    const std::pair<int, int32_t> rows[] = {{0, 4}, {1, 10}, {7, 33}, {11, 34}, {17, 12}, {64, 20}, {80, 19}, {3, 4}};
    for (const auto& [kit, engine] : rows)
    {
        SCOPED_TRACE(kit);
        EXPECT_EQ(ProceduralTexture::EngineFormatForKitFormat(kit), engine);
    }
}

TEST_F(ProceduralTextureUploadTest, AFullChainIsCountedAndOnlyAChangedSizeDeletesTheDeviceTexture)
{
    // The full chain has 87381 pixels or 349524 bytes. Twice the first level is 524288 bytes, so
    // the upload cannot read past the end.
    std::vector<uint8_t> pixels(size_t(256) * 256 * 4 * 2, 0x40);
    ProceduralOutputDescriptor descriptor{256, 256, 0, 0, 0};
    texture->UploadGeneratedOutput(pixels.data(), descriptor);
    // A mip count of 0 asks for the whole chain. From 256 down to 1 that is nine levels, and the
    // caller's descriptor is changed to say so.
    EXPECT_EQ(descriptor.mipCount, 9) << "written back";
    EXPECT_EQ(texture->GetTextureParameters(), (TextureParameters{256, 256, 9, 4}));
    EXPECT_EQ(texture->GetOutputRecord().uploadState, kProceduralUploadGenerated);
    EXPECT_TRUE(texture->HasData());
    // The nine levels go to the device in one call.
    EXPECT_EQ(Count("UploadTexture2D"), 1);

    // The descriptor now holds 9 in place of 0, which describes the same texture.
    texture->UploadGeneratedOutput(pixels.data(), descriptor);
    EXPECT_EQ(Count("DeleteTexture"), 0) << "the same size and format keep the texture";
    ProceduralOutputDescriptor smaller{128, 128, 0, 0, 1};
    texture->UploadGeneratedOutput(pixels.data(), smaller);
    EXPECT_EQ(Count("DeleteTexture"), 1);
    // One upload for each of the three calls: keeping the device texture does not mean that its
    // pixels are skipped.
    EXPECT_EQ(Count("UploadTexture2D"), 3);
    EXPECT_TRUE(texture->GetBakedData().empty()) << "no CPU copy for a material that is not readable";
}

TEST_F(ProceduralTextureUploadTest, APlaceholderIsOneRedTexel)
{
    texture->UploadPlaceholder();
    EXPECT_EQ(texture->GetOutputRecord().uploadState, kProceduralUploadPlaceholder);
    ASSERT_EQ(Count("UploadTexture2D"), 1);
    // The upload state goes back to nothing together with the delete, which is why the second
    // unload has no effect.
    texture->UnloadFromGfxDevice(false);
    EXPECT_EQ(Count("DeleteTexture"), 1);
    EXPECT_EQ(texture->GetOutputRecord().uploadState, kProceduralUploadNothing);
    texture->UnloadFromGfxDevice(false);
    EXPECT_EQ(Count("DeleteTexture"), 1) << "nothing left to delete";
}

TEST_F(ProceduralTextureUploadTest, GetPixels32NeedsARawOutputOfAReadableMaterial)
{
    // Known contents for the destination, so that a failed read which still writes to it can be
    // noticed.
    const ColorRGBA32 untouched{1, 2, 3, 4};
    std::vector<ColorRGBA32> destination(4, untouched);
    std::vector<uint8_t> pixels = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 1, 2, 3, 4};
    ProceduralOutputDescriptor descriptor{2, 2, 0, 0, 1};

    // The material is readable at this point, so the refusal is not due to its flags.
    texture->GetOutputRecord().format = 0;
    material->SetFlags(kProceduralReadable);
    EXPECT_FALSE(texture->ReadPixels32(destination.data())) << "a compressed output";
    texture->GetOutputRecord().format = ProceduralTexture::kRawFormat;
    material->SetFlags(0);
    texture->UploadGeneratedOutput(pixels.data(), descriptor);
    EXPECT_FALSE(texture->ReadPixels32(destination.data())) << "a material that is not readable";
    EXPECT_EQ(destination[0].r, untouched.r);

    material->SetFlags(kProceduralReadable);
    // The pixels have to be uploaded again after the flag is set, because the CPU copy is made
    // during an upload and the one above ran while the material was not readable.
    texture->UploadGeneratedOutput(pixels.data(), descriptor);
    EXPECT_EQ(texture->GetBakedParameters(), (TextureParameters{2, 2, 1, 4}));
    ASSERT_TRUE(texture->ReadPixels32(destination.data()));
    // The second texel is 40, 50, 60, 255, so its green is 50; the last one is 1, 2, 3, 4, so its
    // alpha is 4.
    EXPECT_EQ(destination[1].g, 50);
    EXPECT_EQ(destination[3].a, 4);
}

TEST_F(ProceduralTextureUploadTest, ExtractImageReadsTheCPUCopyInAnyFormatOrFailsWithAnError)
{
    std::vector<uint8_t> pixels = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 1, 2, 3, 4};
    ProceduralOutputDescriptor descriptor{2, 2, 0, 0, 1};
    texture->GetOutputRecord().format = ProceduralTexture::kRawFormat;
    material->SetFlags(kProceduralReadable);
    texture->UploadGeneratedOutput(pixels.data(), descriptor);

    std::vector<uint8_t> rgba(16, 0);
    // A row is 8 bytes: two texels of four bytes. The format is the same as the copy's, so all 16
    // bytes must match.
    ASSERT_TRUE(texture->ExtractImage(ImageReference(2, 2, 8, kTexFormatRGBA32, rgba.data()), kImageBlitCopy, false, 0));
    EXPECT_EQ(rgba, pixels);
    std::vector<uint8_t> argb(16, 0);
    ASSERT_TRUE(texture->ExtractImage(ImageReference(2, 2, 8, kTexFormatARGB32, argb.data()), kImageBlitCopy, false, 0));
    // The alpha moves to the front: 10, 20, 30, 255 becomes 255, 10, 20, 30.
    EXPECT_EQ((std::vector<uint8_t>(argb.begin(), argb.begin() + 4)), (std::vector<uint8_t>{255, 10, 20, 30}))
        << "through a temporary RGBA image";

    LogCapture capture;
    // The flag is cleared after the upload and without a new one, so the refusal shows that it
    // counts at the time of the call too.
    material->SetFlags(0);
    std::vector<uint8_t> untouched(16, 9);
    EXPECT_FALSE(texture->ExtractImage(ImageReference(2, 2, 8, kTexFormatRGBA32, untouched.data()), kImageBlitCopy,
                                       false, 0));
    EXPECT_TRUE(capture.HasMessage("Texture data not accessible."));
    EXPECT_EQ(untouched, std::vector<uint8_t>(16, 9));
    EXPECT_FALSE(texture->ExtractImage(ImageReference(), kImageBlitCopy, false, 0)) << "no destination memory";
}

TEST_F(ProceduralTextureUploadTest, ReloadUploadsTheBakedPixelsKeptInMemory)
{
    // Without baked pixels Reload does nothing; it does not fall back to the placeholder.
    texture->Reload();
    EXPECT_EQ(Count("UploadTexture2D"), 0) << "nothing baked";
    std::vector<uint8_t> pixels(16, 0x7f);
    ProceduralOutputDescriptor descriptor{2, 2, 0, 0, 1};
    // Must come before the upload, as only a readable material makes the texture keep the bytes
    // that Reload needs.
    material->SetFlags(kProceduralReadable);
    texture->UploadGeneratedOutput(pixels.data(), descriptor);
    // Removes the first upload from the log, so the count of one belongs to Reload.
    log.clear();
    texture->Reload();
    EXPECT_EQ(texture->GetOutputRecord().uploadState, kProceduralUploadBaked);
    EXPECT_EQ(Count("UploadTexture2D"), 1);
}

TEST_F(ProceduralTextureUploadTest, AwakeUploadsTheBakedPixelsOrThePlaceholder)
{
    texture->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(texture->GetOutputRecord().uploadState, kProceduralUploadPlaceholder);
    // The awake call also enters the texture's own instance ID in its output record.
    EXPECT_EQ(texture->GetOutputRecord().textureID, texture->GetInstanceID());
    EXPECT_EQ(texture->GetOutputRecord().engineFormat, 33) << "format 0 asks the kit for compressed RGBA";

    ProceduralTexture* baked = MakeUploadObject<ProceduralTexture>();
    baked->GetBakedData().resize_fill(16, 0x7f);
    std::vector<uint8_t> pixels(16, 0x7f);
    ProceduralOutputDescriptor descriptor{2, 2, 0, 0, 1};
    material->SetFlags(kProceduralReadable);
    baked->SetOwnerID(material->GetInstanceID());
    // The upload records the size, mip count and format along with the bytes. Bytes alone, as
    // filled in above, would not tell the awake call what to create.
    baked->UploadGeneratedOutput(pixels.data(), descriptor);
    // Takes away the device texture but leaves the CPU copy, which is the state of a texture that
    // has just been loaded.
    baked->UnloadFromGfxDevice(false);
    log.clear();
    baked->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(baked->GetOutputRecord().uploadState, kProceduralUploadBaked);
    EXPECT_EQ(baked->GetTextureParameters(), (TextureParameters{2, 2, 1, 4}));
    EXPECT_TRUE(baked->GetBakedData().empty()) << "the uploaded bytes are let go";
    EXPECT_EQ(Count("UploadTexture2D"), 1);
    DestroyAndFreeObject(baked);
}

TEST_F(ProceduralTextureUploadTest, AwakeAttachesTheOutputsAndFailsWithoutThePackage)
{
    ProceduralMaterial* empty = MakeUploadObject<ProceduralMaterial>();
    empty->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(empty->GetFlags() & kProceduralFailed, 0u) << "no textures: nothing to fail";
    DestroyAndFreeObject(empty);

    // The archive is awakened before the material, whose substance data must later point to the
    // archive's runtime data.
    SubstanceArchive* archive = MakeUploadObject<SubstanceArchive>();
    archive->AwakeAfterLoad(kAwakeAfterLoad);
    ProceduralTexture* alpha = MakeUploadObject<ProceduralTexture>();
    texture->GetOutputRecord().type = 1;
    // The alpha source is given as an output type: 7 matches the type of the second texture below,
    // which is how the two are linked.
    texture->GetOutputRecord().alphaSource = 7;
    texture->GetOutputRecord().alphaSourceUID = 0x22;
    alpha->GetOutputRecord().type = 7;
    alpha->GetOutputRecord().textureUID = 0x0000000900000003ull;
    material->GetTextures().push_back(PPtr<ProceduralTexture>(texture));
    material->GetTextures().push_back(PPtr<ProceduralTexture>(alpha));
    // An owner of 0 stands for none, so the material has to put itself in.
    texture->SetOwnerID(0);

    material->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_NE(material->GetFlags() & kProceduralFailed, 0u) << "no package";

    // Clears the failure of the first attempt, so that the exact comparison below sees just what
    // the second one sets.
    material->SetFlags(0);
    material->SetSubstancePackageID(archive->GetInstanceID());
    material->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(material->GetFlags(), uint32_t(kProceduralRegenerateAll));
    EXPECT_EQ(material->GetSubstanceData().packageData, archive->GetRuntimeData());
    ASSERT_EQ(material->GetSubstanceData().outputs.size(), 2u);
    // The upper half comes from the UID of the alpha output, 9, and the lower half from the stored
    // alpha source UID, 0x22.
    EXPECT_EQ(material->GetSubstanceData().outputs[0].alphaSourceUID, 0x0000000900000022ull);
    EXPECT_EQ(texture->GetOwnerID(), material->GetInstanceID()) << "an owner that does not resolve is replaced";

    // The material's list still refers to the destroyed texture. The next awake call has to notice
    // this, fail, and reset that entry to 0.
    DestroyAndFreeObject(alpha);
    material->SetFlags(0);
    material->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_NE(material->GetFlags() & kProceduralFailed, 0u) << "a texture is missing";
    EXPECT_EQ(material->GetTextures()[1].GetInstanceID(), 0);
    DestroyAndFreeObject(archive);
}

TEST_F(ProceduralTextureUploadTest, ACloneTakesTheSourcesOutputAndWaitsToBeBound)
{
    texture->SetName("Rock_Normal");
    texture->GetOutputRecord().type = 2;
    texture->GetOutputRecord().textureUID = 0x500000006ull;
    // The source is itself marked as a clone, to show that the new texture does not simply take
    // over its flags.
    texture->GetOutputRecord().flags = kProceduralOutputCloned;
    std::vector<uint8_t> pixels(16, 1);
    ProceduralOutputDescriptor descriptor{2, 2, 0, 0, 1};
    // Brings the source to the generated state, so that a clone copying the upload state along
    // with the record would be caught.
    texture->UploadGeneratedOutput(pixels.data(), descriptor);

    ProceduralTexture* clone = ProceduralTexture::Create(*texture, material);
    EXPECT_STREQ(clone->GetName(), "Rock_Normal");
    EXPECT_EQ(clone->GetSubstanceMaterialID(), material->GetInstanceID());
    EXPECT_EQ(clone->GetOwnerID(), material->GetInstanceID());
    const ProceduralOutputRecord& record = clone->GetOutputRecord();
    EXPECT_EQ(record.textureID, clone->GetInstanceID());
    EXPECT_EQ(record.type, 2);
    EXPECT_EQ(record.textureUID, 0x500000006ull);
    // The mask leaves just the two bits of interest: waiting to be bound must be set and cloned
    // must be clear, whatever the other flags are.
    EXPECT_EQ(record.flags & (kProceduralOutputBindPending | kProceduralOutputCloned), uint32_t(kProceduralOutputBindPending));
    EXPECT_EQ(record.uploadState, kProceduralUploadPlaceholder) << "its own device state: the placeholder";
    // The clone is not one of the fixture's objects, so TearDown would not destroy it.
    DestroyAndFreeObject(clone);
}
