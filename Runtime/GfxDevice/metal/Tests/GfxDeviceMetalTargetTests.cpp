/*
 * Exercises the Metal device through its own class, with no recording client in between, to check
 * render passes, blits, uploads, labels and format tables. The fixture holds the texture id map,
 * the device and a list of surfaces that it destroys at the end. A typical test creates surfaces
 * with Color, binds them with Target, issues work and then inspects the MTLTexture behind an id.
 * GPU work has to be completed with FinishCommands before those bytes are read. The format tables
 * and the case without a drawable run outside the fixture.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Platform/MetalKit/MTLCommandEncoders.h"
#include "Platform/MetalKit/MTLPipeline.h"
#include "Platform/MetalKit/MTLTexture.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/DisplaySurfaces.h"
#include "Runtime/GfxDevice/GfxTextureUpdate.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTest.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Pixel = std::array<uint8_t, 4>;

// The Metal device called directly, for what only its own interface shows.
class GfxDeviceMetalTargetTest : public ::testing::Test
{
protected:
    // The id map comes first, because the tests allocate texture ids from the device. The
    // static_cast is unchecked and relies on CreateGfxDeviceMetal returning a GfxDeviceMetal.
    void SetUp() override
    {
        TextureIdMap::Initialize();
        device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal(kGfxRendererMetal));
        ASSERT_NE(device, nullptr);
    }
    // Undoes the setup in reverse: surfaces need a live device, and the device goes before the id
    // map. A surface in the list must not be destroyed by the test as well.
    void TearDown() override
    {
        for (RenderSurfaceHandle& surface : surfaces)
            device->DestroyRenderSurface(surface);
        FENRA_DELETE(device, kMemGfxDevice);
        TextureIdMap::Uninitialize();
    }

    // Creates an RGBA8 surface under a new texture id and records it for TearDown, so callers may
    // ignore the returned handle. The id is passed out for tests that read or copy the texture
    // itself.
    RenderSurfaceHandle Color(int width, int height, int samples = 1, int dimension = kTexDim2D,
                              TextureID* id = nullptr)
    {
        const TextureID texture = device->AllocateTextureID();
        if (id != nullptr)
            *id = texture;
        surfaces.push_back(device->CreateRenderColorSurface(texture, width, height, samples, 1, dimension, 7, 0));
        return surfaces.back();
    }

    void Target(RenderSurfaceHandle color, RenderSurfaceHandle depth = nullptr, int face = -1)
    {
        RenderTargetSetup setup = {};
        setup.color[0] = color;
        // A null colour gives a setup with no colour targets, leaving only the depth surface.
        setup.colorCount = color != nullptr ? 1 : 0;
        setup.depth = depth;
        setup.cubemapFace = face;
        device->SetRenderTargets(setup);
    }

    // Reads one 4-byte texel of level 0 straight from the texture, with y counted from the top row
    // as Metal does. It does not wait for the GPU, so rendered content needs FinishCommands first.
    // The format must have 4 bytes per pixel.
    static Pixel At(MTLTexture& texture, uint32_t x, uint32_t y, uint32_t slice = 0)
    {
        Pixel pixel = {};
        texture.getBytes(pixel.data(), 4, {{x, y, 0}, {1, 1, 1}}, 0, slice);
        return pixel;
    }

    // Dereferences without a check: an id that has no texture gives a null pointer, so tests
    // assert the pointer first where creation itself is in question.
    MTLTexture& TextureOf(TextureID id) { return *static_cast<MTLTexture*>(device->GetNativeTexturePointer(id)); }

    // As a member it exists before SetUp creates the device and lasts until after TearDown has
    // deleted it.
    TestMetalPlatform platform{8, 8};
    GfxDeviceMetal* device = nullptr;
    std::vector<RenderSurfaceHandle> surfaces;
};

const float kCubeGreen[4] = {0.0f, 1.0f, 0.0f, 1.0f};
}

TEST_F(GfxDeviceMetalTargetTest, SubPassesRemapTheirAttachmentsAroundTheDepthAttachment)
{
    RenderPassSetup pass;
    for (int i = 0; i < 3; ++i)
    {
        RenderPassAttachment attachment = {};
        // Attachment 1 is the depth surface, placed between two colours so that attachment and
        // colour indices differ. Both branches end up in surfaces: emplace_back adds the depth
        // handle here, and Color adds its own.
        attachment.surface = i == 1 ? surfaces.emplace_back(device->CreateRenderDepthSurface(0, 8, 8, 1, 1, 2, 2, 0))
                                    : Color(8, 8);
        attachment.loadAction = 1;
        pass.attachments.push_back(attachment);
    }
    pass.depthIndex = 1;
    SubPass subPass;
    // The entries of colors and inputs are indices into pass.attachments, so this sub-pass writes
    // attachments 0 and 2 and reads 1 and 2.
    subPass.colors.push_back(0);
    subPass.colors.push_back(2);
    subPass.inputs.push_back(1);
    subPass.inputs.push_back(2);
    pass.subPasses.push_back(subPass);
    device->BeginRenderPass(pass);
    const uint64_t key = device->GetRemapKey();
    // The upper 32 bits of the key map outputs and the lower 32 map inputs, each as eight 4-bit
    // entries with entry 0 in the lowest bits.
    const uint32_t outputs = static_cast<uint32_t>(key >> 32), inputs = static_cast<uint32_t>(key);
    // Outputs 0 and 2 become colour targets 0 and 1; the rest keep their index.
    const uint32_t expectedOutputs[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    // The depth attachment read as an input is entry 7; attachment 2 is colour input 1.
    const uint32_t expectedInputs[8] = {7, 1, 2, 3, 4, 5, 6, 7};
    // Entry i sits 4 * i bits up. The expected words are 0x76543210 for outputs and 0x76543217 for
    // inputs, where the lowest digit 7 is the depth attachment.
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ((outputs >> (4 * i)) & 0xF, expectedOutputs[i]) << "output " << i;
        EXPECT_EQ((inputs >> (4 * i)) & 0xF, expectedInputs[i]) << "input " << i;
    }
    // The depth attachment is not counted among the targets.
    EXPECT_EQ(device->GetActiveRenderTargetCount(), 2);
    device->EndRenderPass();
    // The remapping belongs to the pass; leaving it in place would affect later draws outside the
    // pass.
    EXPECT_EQ(device->GetRemapKey(), kDefaultRemapKey);
}

TEST_F(GfxDeviceMetalTargetTest, CubeFacesBeyondTheLastAttachTheLastSlice)
{
    TextureID id = 0;
    RenderSurfaceHandle cube = Color(8, 8, 1, kTexDimCube, &id);
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // Face 4 is cleared to blue first, as a witness that the later clear lands elsewhere.
    Target(cube, nullptr, 4);
    device->Clear(kGfxClearColor, blue, 1.0f, 0);
    // A cube has slices 0 to 5, so face 7 is held to slice 5.
    Target(cube, nullptr, 7);
    device->Clear(kGfxClearColor, kCubeGreen, 1.0f, 0);
    // Nothing is drawn after either clear, so the clears have to reach the texture by themselves,
    // at the latest here.
    device->FinishCommands();
    EXPECT_EQ(At(TextureOf(id), 3, 3, 5), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(At(TextureOf(id), 3, 3, 4), (Pixel{0, 0, 255, 255}));
}

TEST_F(GfxDeviceMetalTargetTest, MultisampledDepthIsNeverKeptAfterItsPass)
{
    RenderSurfaceHandle color = Color(8, 8, 4);
    surfaces.push_back(device->CreateRenderDepthSurface(0, 8, 8, 4, 1, kTexDim2D, 2, 0));
    Target(color, surfaces.back());
    device->Clear(kGfxClearAll, kCubeGreen, 1.0f, 0);
    // The clear has opened the pass. Its descriptor is inspected while the encoder is still
    // current, so nothing that ends the pass may come before the checks.
    ASSERT_NE(device->GetRenderEncoder(), nullptr);
    const MTLRenderPassDescriptor& pass = device->GetRenderEncoder()->descriptor();
    EXPECT_EQ(pass.depthAttachment.storeAction, MTLStoreActionDontCare);
    EXPECT_EQ(pass.stencilAttachment.storeAction, MTLStoreActionDontCare);
    // Both outcomes resolve into the single-sample texture. The capability only decides whether
    // the samples are stored too.
    EXPECT_EQ(pass.colorAttachments[0].storeAction, GetGraphicsCaps().metal.storeAndResolve
                                                        ? MTLStoreActionStoreAndMultisampleResolve
                                                        : MTLStoreActionMultisampleResolve);
    EXPECT_EQ(pass.depthAttachment.clearDepth, 0.0) << "reversed depth: 1 - 1";
}

TEST_F(GfxDeviceMetalTargetTest, BlitsShareAPipelinePerFormatAndFittedOnesClearTheBands)
{
    // A 4 x 3 source (rows top-down) into a 16 x 9 target: the sides outside the fit are black.
    TextureID source = device->AllocateTextureID();
    // Every byte is 200, alpha included, so a copied pixel is told from a black band by its alpha
    // of 200 against 255.
    std::vector<uint8_t> texels(4 * 3 * 4, 200);
    device->UploadTexture2D(source, kTexDim2D, texels.data(), static_cast<int>(texels.size()), 4, 3,
                            kGfxFormatRGBA8UNorm, 1, 0);
    TextureID wideID = 0, otherID = 0;
    Color(16, 9, 1, kTexDim2D, &wideID);
    Color(16, 9, 1, kTexDim2D, &otherID);
    // The helper's count may already include earlier blits, so only the difference is checked. It
    // may be 0 when a pipeline for this format exists already, and at most 1 because both targets
    // share a format.
    const int before = GetMetalBlitHelper().pipelinesMade;
    // Selects the destination, so it has to precede each BlitTextureByID.
    ASSERT_TRUE(device->PrepareBlit(TextureOf(wideID)));
    // With true the source keeps its shape: 4 x 3 scaled to height 9 is 12 wide, leaving (16 - 12)
    // / 2 = 2 black columns on each side. Columns 0 and 15 are therefore black and column 8 shows
    // the source.
    device->BlitTextureByID(source, true);
    ASSERT_TRUE(device->PrepareBlit(TextureOf(otherID)));
    // With false the source is stretched over the whole target, so column 0 already shows it.
    device->BlitTextureByID(source, false);
    EXPECT_LE(GetMetalBlitHelper().pipelinesMade - before, 1);
    device->FinishCommands();
    EXPECT_EQ(At(TextureOf(wideID), 0, 4), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(At(TextureOf(wideID), 15, 4), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(At(TextureOf(wideID), 8, 4), (Pixel{200, 200, 200, 200}));
    EXPECT_EQ(At(TextureOf(otherID), 0, 4), (Pixel{200, 200, 200, 200}));
}

TEST_F(GfxDeviceMetalTargetTest, UploadsWidenRGBAndRefuseWhatTheyCannotUpload)
{
    TextureID rgb = device->AllocateTextureID();
    // Four RGB pixels in 12 bytes. Pixel (1, 1) is the last, 10, 11, 12, and gains an alpha of 255
    // when widened to RGBA.
    const uint8_t texels[2 * 2 * 3] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    device->UploadTexture2D(rgb, kTexDim2D, texels, sizeof(texels), 2, 2, kGfxFormatRGB8UNorm, 1, 0);
    ASSERT_NE(device->GetNativeTexturePointer(rgb), nullptr);
    EXPECT_EQ(TextureOf(rgb).pixelFormat(), MTLPixelFormatRGBA8Unorm);
    EXPECT_EQ(At(TextureOf(rgb), 1, 1), (Pixel{10, 11, 12, 255}));

    TextureID empty = device->AllocateTextureID();
    // A width of zero makes no texture: the id stays allocated but its native pointer is null.
    device->UploadTexture2D(empty, kTexDim2D, texels, sizeof(texels), 0, 2, kGfxFormatRGB8UNorm, 1, 0);
    EXPECT_EQ(device->GetNativeTexturePointer(empty), nullptr);
    device->DeleteTexture(rgb);
    EXPECT_EQ(device->GetNativeTexturePointer(rgb), nullptr);
}

TEST_F(GfxDeviceMetalTargetTest, NamesLabelTexturesAndTheirResolveTextures)
{
    RenderSurfaceHandle multisampled = Color(8, 8, 4);
    device->SetRenderSurfaceName(multisampled, "Bloom");
    // A 4-sample surface carries two textures, the multisampled one and a single-sample one it
    // resolves into. One name labels both, told apart by suffix.
    RenderSurfaceMetal* metal = AsMetal(multisampled);
    EXPECT_EQ(metal->texture->label(), "Bloom MSAA");
    ASSERT_NE(metal->secondaryTexture, nullptr);
    EXPECT_EQ(metal->secondaryTexture->label(), "Bloom MSAA resolved");
    EXPECT_EQ(metal->secondaryTexture->sampleCount(), 1u);
}

TEST(MetalTextureFormats, RenderTextureAndUploadTables)
{
    struct RenderCase
    {
        int format;
        bool sRGB;
        uint16_t pixelFormat;
    };
    // A pixel format of 0 means that there is none, which also covers numbers outside the table
    // such as -1. The sRGB flag selects a different entry where one exists: format 0 gives 80
    // without it and 81 with it.
    const RenderCase renderCases[] = {
        {0, false, 80}, {0, true, 81}, {1, false, 0}, {2, false, 115}, {7, true, 71}, {9, false, 92},
        {16, true, 11}, {21, false, 0}, {25, true, 31}, {27, true, 555}, {28, false, 0}, {-1, false, 0},
    };
    for (const RenderCase& c : renderCases)
        EXPECT_EQ(RenderTexturePixelFormat(c.format, c.sRGB), c.pixelFormat) << c.format;

    struct UploadCase
    {
        int format;
        bool sRGB;
        int converted;
        uint16_t pixelFormat;
    };
    // The third value is the format the data must be converted to before upload. It equals the
    // first where no conversion is needed; formats 2, 3 and 8 become 13, 4 and 4.
    const UploadCase uploadCases[] = {
        {1, false, 1, 1},     {2, false, 13, 42},   {3, true, 4, 71},     {8, false, 4, 70},
        {14, true, 14, 81},   {20, false, 20, 125}, {33, true, 33, 167},  {45, false, 45, 180},
        {50, true, 50, 190},  {56, false, 56, 208}, {59, true, 59, 200},  {63, true, 63, 11},
        {10, false, 10, 0},
    };
    for (const UploadCase& c : uploadCases)
    {
        // Starts at a value that no case expects, so the function has to write it even when it
        // returns 0, as for format 10.
        int converted = -1;
        EXPECT_EQ(UploadPixelFormat(c.format, c.sRGB, &converted), c.pixelFormat) << c.format;
        EXPECT_EQ(converted, c.converted) << c.format;
    }
}

TEST_F(GfxDeviceMetalTargetTest, CubesArraysAndVolumesUploadEverySliceAndPartialUploadsOnlyTheirRegion)
{
    // Six faces of 2 x 2 RGBA pixels, face f filled with f.
    std::vector<uint8_t> faces(6 * 16);
    // A face takes 2 * 2 * 4 = 16 bytes, so byte 80 is the first of face 5.
    for (size_t i = 0; i < faces.size(); ++i)
        faces[i] = static_cast<uint8_t>(i / 16);
    TextureID cube = device->AllocateTextureID();
    device->UploadTextureCube(cube, faces.data(), static_cast<int>(faces.size()), 16, 2, kGfxFormatRGBA8UNorm, 1, 0);
    ASSERT_NE(device->GetNativeTexturePointer(cube), nullptr);
    EXPECT_EQ(At(TextureOf(cube), 1, 1, 5), (Pixel{5, 5, 5, 5}));

    TextureID array = device->AllocateTextureID();
    // Three slices of 16 bytes use only the first 48 bytes of the data, so slice 2 is filled with
    // 2.
    device->UploadTexture2DArray(array, faces.data(), 16, 2, 2, 3, kGfxFormatRGBA8UNorm, 1, 0);
    EXPECT_EQ(TextureOf(array).arrayLength(), 3u);
    EXPECT_EQ(At(TextureOf(array), 0, 0, 2), (Pixel{2, 2, 2, 2}));

    TextureID volume = device->AllocateTextureID();
    // The size is that of the whole volume: 2 * 2 * 2 pixels of 4 bytes are 32 bytes, the first
    // two faces.
    device->UploadTexture3D(volume, faces.data(), 32, 2, 2, 2, kGfxFormatRGBA8UNorm, 1, 0);
    EXPECT_EQ(TextureOf(volume).depth(), 2u);

    const uint8_t patch[4] = {9, 8, 7, 6};
    // Replaces the single pixel at x = 1, y = 0 of level 0; its neighbour at x = 0 has to keep its
    // zeros.
    device->UploadTextureSubData2D(array, patch, 4, 0, 1, 0, 1, 1, kGfxFormatRGBA8UNorm);
    EXPECT_EQ(At(TextureOf(array), 1, 0, 0), (Pixel{9, 8, 7, 6}));
    EXPECT_EQ(At(TextureOf(array), 0, 0, 0), (Pixel{0, 0, 0, 0}));
    // A region outside the level changes nothing.
    device->UploadTextureSubData2D(array, patch, 4, 0, 2, 0, 1, 1, kGfxFormatRGBA8UNorm);
    EXPECT_EQ(At(TextureOf(array), 1, 0, 0), (Pixel{9, 8, 7, 6}));

    // A texture another system made is registered under the id and leaves with it.
    TextureID native = device->AllocateTextureID();
    // Two ids now lead to the same MTLTexture; unregistering takes the second id's entry away.
    device->RegisterNativeTexture(native, reinterpret_cast<intptr_t>(device->GetNativeTexturePointer(cube)));
    EXPECT_EQ(device->GetNativeTexturePointer(native), device->GetNativeTexturePointer(cube));
    device->UnregisterNativeTexture(native);
    EXPECT_EQ(device->GetNativeTexturePointer(native), nullptr);
}

TEST_F(GfxDeviceMetalTargetTest, ACallbackUpdatesLevelZeroBetweenItsTwoEvents)
{
    TextureID texture = device->AllocateTextureID();
    const uint8_t zeros[2 * 2 * 4] = {};
    device->UploadTexture2D(texture, kTexDim2D, zeros, sizeof(zeros), 2, 2, kGfxFormatRGBA8UNorm, 1, 0);
    // Static, because the callback captures nothing and could not reach ordinary locals. Static
    // contents survive a repeated run, hence the reset just below.
    static std::vector<int> events;
    static uint8_t pixels[2 * 2 * 4];
    events.clear();
    std::fill(std::begin(pixels), std::end(pixels), 77);
    auto callback = [](int event, void* data) {
        GfxTextureUpdateParams& params = *static_cast<GfxTextureUpdateParams*>(data);
        events.push_back(event);
        EXPECT_EQ(params.format, kTexFormatRGBA32);
        EXPECT_EQ(params.width, 2);
        EXPECT_EQ(params.bytesPerPixel, 4);
        // The begin event is where the callback supplies the data. The buffer has to stay valid
        // after it returns, since the upload happens before the end event.
        if (event == kGfxTextureUpdateBegin)
            params.texData = pixels;
    };
    device->UpdateTextureFromCallback(callback, texture, nullptr);
    EXPECT_EQ(events, (std::vector<int>{kGfxTextureUpdateBegin, kGfxTextureUpdateEnd}));
    EXPECT_EQ(At(TextureOf(texture), 1, 1), (Pixel{77, 77, 77, 77}));
    // An id without a texture calls nothing.
    device->UpdateTextureFromCallback(callback, device->AllocateTextureID(), nullptr);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(GfxDeviceMetalTargetTest, APassThatReopensOnItsTargetsKeepsWhatWasCopiedIntoThem)
{
    TextureID sourceID = 0, targetID = 0;
    RenderSurfaceHandle source = Color(8, 8, 1, kTexDim2D, &sourceID);
    RenderSurfaceHandle target = Color(8, 8, 1, kTexDim2D, &targetID);
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // Prepares the blue source that is copied into the target in the middle of the pass.
    Target(source);
    device->Clear(kGfxClearColor, blue, 1.0f, 0);
    // An explicit pass whose attachment clears to green when it opens.
    RenderPassSetup pass;
    RenderPassAttachment attachment = {};
    attachment.surface = target;
    attachment.loadAction = 1;
    std::copy(std::begin(kCubeGreen), std::end(kCubeGreen), attachment.clearValue);
    pass.attachments.push_back(attachment);
    SubPass subPass;
    subPass.colors.push_back(0);
    pass.subPasses.push_back(subPass);
    device->BeginRenderPass(pass);
    // Opens the pass as a draw would, which carries out the clear to green.
    device->BeforeDrawCall();
    EXPECT_TRUE(device->IsPassOpen());
    // The copy ends the pass; the next one on the same target must not clear it again.
    device->CopyTexture(sourceID, targetID);
    // Opens the pass a second time. Repeating the clear here would leave the pixel green, (0, 255,
    // 0, 255), in place of the copied blue.
    device->BeforeDrawCall();
    device->EndRenderPass();
    device->FinishCommands();
    EXPECT_EQ(At(TextureOf(targetID), 4, 4), (Pixel{0, 0, 255, 255}));
}

TEST(GfxDeviceMetalDrawable, NoDisplaySizeMeansNoDrawableAndNothingCaptured)
{
    // Declared before the device is created and alive until after it is deleted; a display of 0 x
    // 0 gives the device nothing to take a drawable from.
    TestMetalPlatform platform(0, 0);
    GfxDeviceMetal* device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal(kGfxRendererMetal));
    ASSERT_NE(device, nullptr);
    static int captures = 0;
    // The static counter is reset because it would carry over into a repeated run.
    captures = 0;
    SetScreenCaptureCallback([](const uint8_t*, int, int, bool, void*) { ++captures; }, nullptr);
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    device->Clear(kGfxClearAll, grey, 1.0f, 0);
    device->PresentFrameImpl();
    // Captures are handed over once the GPU has finished, so the wait comes before the callback is
    // removed. Otherwise a late capture could go uncounted.
    device->FinishCommands();
    SetScreenCaptureCallback(nullptr, nullptr);
    EXPECT_EQ(device->GetDrawableTexture(), nullptr);
    EXPECT_EQ(captures, 0);
    FENRA_DELETE(device, kMemGfxDevice);
}
