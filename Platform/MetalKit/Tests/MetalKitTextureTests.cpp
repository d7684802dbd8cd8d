/*
 * Exercises textures through the MetalKit interface: uploads and read-back, pass load, store and
 * resolve actions, blits, sampled draws, and the block sizes of pixel formats. The texture tests
 * share a fixture that makes a new device and queue before each test, and its helpers build
 * textures, pipelines and quads. The usual path is an upload from the CPU, then Run to encode,
 * commit and wait, then Read to compare RGBA bytes. Reading back depends on Run having waited for
 * the command buffer. Rows are given and expected top down, even for a texture that stores them
 * bottom up.
 */
#include <array>
#include <functional>
#include <string>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/MetalKit/MTLCommandEncoders.h"
#include "Platform/MetalKit/MTLCommandQueue.h"
#include "Platform/MetalKit/MTLDevice.h"
#include "Platform/MetalKit/MTLPipeline.h"
#include "Platform/MetalKit/MTLResources.h"
#include "Platform/MetalKit/MTLTexture.h"

namespace
{
// A quad of two-component positions and texture coordinates, tinted by the fragment stage's constants.
const char* kSampleSource = R"(#version 450
#ifdef VERTEX
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 texcoord;
layout(location = 0) out vec2 sampledAt;
void main() { sampledAt = texcoord; gl_Position = vec4(position, 0.0, 1.0); }
#endif
#ifdef FRAGMENT
layout(set = 1, binding = 0) uniform FGlobals { vec4 tint; };
layout(set = 2, binding = 0) uniform sampler2D albedo;
layout(location = 0) in vec2 sampledAt;
layout(location = 0) out vec4 result;
void main() { result = tint * texture(albedo, sampledAt); }
#endif
)";

using Pixel = std::array<uint8_t, 4>;

// GoogleTest builds a new fixture object for each test, so no texture, pipeline or queue is
// carried from one test to the next. The helpers use device and queue without a check, which holds
// because a test body does not run when SetUp has failed.
class MetalKitTextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device = MTLDevice::CreateSystemDefaultDevice();
        // A fatal assertion, so that SetUp stops before the next line would dereference a null
        // device.
        ASSERT_NE(device, nullptr);
        queue = device->newCommandQueue();
    }

    // More than one sample overrides `type` with the multisample type, so a caller gives just the
    // count. The result may be null: the first test relies on this for a zero width, 3 samples and
    // the invalid format.
    std::shared_ptr<MTLTexture> Texture(uint32_t width, uint32_t height, uint32_t samples = 1, uint32_t mips = 1,
                                        uint16_t format = MTLPixelFormatRGBA8Unorm, int type = MTLTextureType2D)
    {
        MTLTextureDescriptor descriptor;
        descriptor.textureType = samples > 1 ? MTLTextureType2DMultisample : type;
        descriptor.pixelFormat = format;
        descriptor.width = width;
        descriptor.height = height;
        descriptor.sampleCount = samples;
        descriptor.mipmapLevelCount = mips;
        descriptor.arrayLength = 1;
        // Asked for together so that one helper serves a sampled source, a pass attachment and the
        // BGRA view of the blit test.
        descriptor.usage = MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget | MTLTextureUsagePixelFormatView;
        return device->newTextureWithDescriptor(descriptor);
    }

    // Reads one mip level of one slice as tightly packed pixels, so it fits formats of 4 bytes a
    // pixel. Pixel (x, y) is at index y * width + x: in a 4 by 2 texture, (3, 1) is index 7.
    std::vector<Pixel> Read(MTLTexture& texture, uint32_t level = 0, uint32_t slice = 0)
    {
        // Each level halves the size, rounding down, and 1 is the least: a 4 by 4 texture is 4 >>
        // 2 = 1 pixel wide at level 2, and a shift that gives 0 is raised to 1.
        const uint32_t width = std::max(texture.width() >> level, 1u), height = std::max(texture.height() >> level, 1u);
        std::vector<Pixel> pixels(width * height);
        texture.getBytes(pixels.data(), width * 4, {{0, 0, 0}, {width, height, 1}}, level, slice);
        return pixels;
    }

    // An RGBA8 texture that keeps its rows top down, or bottom up as the drawable does.
    std::shared_ptr<MTLTexture> RowsTexture(uint32_t width, uint32_t height, bool bottomUp)
    {
        // Fields not set here keep the descriptor's defaults; unlike Texture, this helper chooses
        // no type, sample count, mip count or array length.
        MTLTextureDescriptor descriptor;
        descriptor.pixelFormat = MTLPixelFormatRGBA8Unorm;
        descriptor.width = width;
        descriptor.height = height;
        descriptor.usage = MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget;
        descriptor.rowsBottomUp = bottomUp;
        return device->newTextureWithDescriptor(descriptor);
    }

    // Pixels whose red channel counts them.
    static std::vector<Pixel> Numbered(size_t count)
    {
        // The counter is cut to a byte, so the pixels are distinct up to 256 of them; the tests
        // use 8 and 12.
        std::vector<Pixel> pixels(count);
        for (size_t i = 0; i < count; ++i)
            pixels[i] = {static_cast<uint8_t>(i), 2, 3, 255};
        return pixels;
    }

    // Uploads a whole level from the CPU without a command buffer. The size is worked out as in
    // Read, and the row pitch is 4 bytes a pixel, so the format must have that size too.
    void Fill(MTLTexture& texture, Pixel value, uint32_t level = 0)
    {
        const uint32_t width = std::max(texture.width() >> level, 1u), height = std::max(texture.height() >> level, 1u);
        std::vector<Pixel> pixels(width * height, value);
        texture.replaceRegion({{0, 0, 0}, {width, height, 1}}, level, pixels.data(), width * 4);
    }

    // kSampleSource's stages (or the source's) over an RGBA8 target, with positions and texture coordinates of two
    // floats each.
    std::shared_ptr<MTLRenderPipelineState> SamplePipeline(const std::string& source = kSampleSource)
    {
        MTLError error;
        std::shared_ptr<MTLLibrary> library = device->newLibraryWithSource(source, &error);
        EXPECT_NE(library, nullptr) << error.localizedFailureReason;
        // EXPECT records the failure and carries on, and a function that returns a value cannot
        // use ASSERT, so the null library needs its own return. Callers assert on the pipeline
        // they get.
        if (library == nullptr)
            return nullptr;
        MTLRenderPipelineDescriptor descriptor;
        // Both stages come from the one source string, which separates them with its VERTEX and
        // FRAGMENT blocks.
        descriptor.vertexFunction = library->newFunctionWithName("vertex");
        descriptor.fragmentFunction = library->newFunctionWithName("fragment");
        descriptor.colorAttachmentCount = 1;
        descriptor.colorAttachments[0].pixelFormat = MTLPixelFormatRGBA8Unorm;
        // A vertex is four floats, 16 bytes, all from buffer 0: the position at offset 0 and the
        // texture coordinates at offset 8. This has to match the interleaved corners passed to
        // Quad.
        descriptor.vertexDescriptor.attributes[0] = {29, 0, 0};
        descriptor.vertexDescriptor.attributes[1] = {29, 8, 0};
        descriptor.vertexDescriptor.layouts[0] = {16, 1, 1};
        std::shared_ptr<MTLRenderPipelineState> pipeline =
            device->newRenderPipelineStateWithDescriptor(descriptor, &error);
        EXPECT_NE(pipeline, nullptr) << error.localizedFailureReason;
        return pipeline;
    }

    // What a draw of kSampleSource's quad (six indices) binds.
    struct QuadDraw
    {
        // DrawQuad hands the encoder raw buffer pointers, so these shared pointers keep the
        // resources alive until the draw has completed.
        std::shared_ptr<MTLRenderPipelineState> pipeline;
        std::shared_ptr<MTLBuffer> vertices, indices, constants;
        std::shared_ptr<MTLTexture> sampled;
        std::shared_ptr<MTLSamplerState> sampler;
    };
    // A quad of four corners (position, then texture coordinates) in two triangles, tinted, sampling `sampled`.
    QuadDraw Quad(const float (&corners)[16], const float (&tint)[4], std::shared_ptr<MTLTexture> sampled)
    {
        // The corners go round the quad's edge, so 0-1-2 and 2-3-0 share a diagonal and turn the
        // same way; culling then treats both triangles alike.
        const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
        // The parameters are references to arrays, so sizeof gives the full 64 and 16 bytes and
        // not a pointer's size. The pipeline may be null if the source did not build; the tests
        // assert on it before they draw.
        return {SamplePipeline(),
                device->newBufferWithBytes(corners, sizeof(corners)),
                device->newBufferWithBytes(indices, sizeof(indices)),
                device->newBufferWithBytes(tint, sizeof(tint)),
                std::move(sampled),
                device->newSamplerStateWithDescriptor({})};
    }
    // Clears `target` and draws the quad into it, after `setUp` has set the encoder's state.
    void DrawQuad(std::shared_ptr<MTLTexture> target, const QuadDraw& draw,
                  const std::function<void(MTLRenderCommandEncoder&)>& setUp = {})
    {
        MTLRenderPassDescriptor pass;
        pass.colorAttachments[0].texture = std::move(target);
        pass.colorAttachments[0].loadAction = MTLLoadActionClear;
        pass.colorAttachments[0].storeAction = MTLStoreActionStore;
        // Run returns after completion, so the pass and the draw can be captured by reference.
        Run([&](MTLCommandBuffer& commands) {
            std::unique_ptr<MTLRenderCommandEncoder> encoder = commands.renderCommandEncoderWithDescriptor(pass);
            encoder->setRenderPipelineState(draw.pipeline);
            // Called after the pipeline is set and before the draw, so that the viewport, scissor
            // and cull state it sets hold for this quad.
            if (setUp)
                setUp(*encoder);
            encoder->setVertexBuffer(draw.vertices.get(), 0, 0);
            encoder->setFragmentBuffer(draw.constants.get(), 0, 0);
            encoder->setFragmentTexture(draw.sampled, 0);
            encoder->setFragmentSamplerState(draw.sampler, 0);
            encoder->drawIndexedPrimitives(MTLPrimitiveTypeTriangle, 6, MTLIndexTypeUInt16, draw.indices.get(), 0);
            encoder->endEncoding();
        });
    }

    // Commits one command buffer and blocks until it has completed, so that a Read right after it
    // sees the result. The callback must end each encoder it opens, because the commit follows at
    // once.
    void Run(const std::function<void(MTLCommandBuffer&)>& encode)
    {
        std::shared_ptr<MTLCommandBuffer> commands = queue->commandBuffer();
        encode(*commands);
        commands->commit();
        commands->waitUntilCompleted();
    }

    // Members are destroyed in reverse order, so the fixture lets go of its queue before its
    // device.
    std::shared_ptr<MTLDevice> device;
    std::shared_ptr<MTLCommandQueue> queue;
};
}

// Checks a full upload, a partial one, and that a descriptor which cannot be met gives null
// instead of a texture.
TEST_F(MetalKitTextureTest, ReplacedBytesReadBackAndBadDescriptorsMakeNothing)
{
    std::shared_ptr<MTLTexture> texture = Texture(4, 2);
    ASSERT_NE(texture, nullptr);
    std::vector<Pixel> pixels = Numbered(8);
    texture->replaceRegion({{0, 0, 0}, {4, 2, 1}}, 0, pixels.data(), 16);
    EXPECT_EQ(Read(*texture), pixels);
    // A sub-region with a wider row pitch.
    const Pixel rows[2][3] = {{{9, 9, 9, 9}, {}, {}}, {{8, 8, 8, 8}, {}, {}}};
    // The pitch is 3 pixels, 12 bytes, though the region is one pixel wide, so the second row must
    // be read from byte 12 and not byte 4. Column 3 of rows 0 and 1 is then index 3 and 1 * 4 + 3
    // = 7.
    texture->replaceRegion({{3, 0, 0}, {1, 2, 1}}, 0, rows, sizeof(rows[0]));
    EXPECT_EQ(Read(*texture)[3], (Pixel{9, 9, 9, 9}));
    EXPECT_EQ(Read(*texture)[7], (Pixel{8, 8, 8, 8}));

    EXPECT_EQ(Texture(0, 4), nullptr);
    EXPECT_EQ(Texture(4, 4, 3), nullptr);
    EXPECT_EQ(Texture(4, 4, 1, 1, MTLPixelFormatInvalid), nullptr);
}

// The pass has no draw, so what is read back comes from the load and store actions alone.
TEST_F(MetalKitTextureTest, PassLoadActionsClearLoadAndKeepEachAttachment)
{
    std::shared_ptr<MTLTexture> cleared = Texture(8, 8);
    std::shared_ptr<MTLTexture> loaded = Texture(8, 8);
    std::shared_ptr<MTLTexture> depth = Texture(8, 8, 1, 1, MTLPixelFormatDepth32Float_Stencil8);
    ASSERT_NE(depth, nullptr);
    // Known contents tell the two actions apart: the 1s must be gone after the clear and the 7s
    // must survive the load.
    Fill(*cleared, {1, 1, 1, 1});
    Fill(*loaded, {7, 7, 7, 7});
    MTLRenderPassDescriptor pass;
    pass.colorAttachments[0].texture = cleared;
    pass.colorAttachments[0].loadAction = MTLLoadActionClear;
    pass.colorAttachments[0].storeAction = MTLStoreActionStore;
    pass.colorAttachments[0].clearColor = {1.0, 0.5, 0.0, 1.0};
    pass.colorAttachments[1].texture = loaded;
    pass.colorAttachments[1].loadAction = MTLLoadActionLoad;
    pass.colorAttachments[1].storeAction = MTLStoreActionStore;
    // Depth and stencil share one combined texture, so both attachments name it and get the same
    // actions.
    pass.depthAttachment.texture = pass.stencilAttachment.texture = depth;
    pass.depthAttachment.loadAction = pass.stencilAttachment.loadAction = MTLLoadActionClear;
    pass.depthAttachment.storeAction = pass.stencilAttachment.storeAction = MTLStoreActionStore;
    pass.depthAttachment.clearDepth = 0.25;
    Run([&](MTLCommandBuffer& commands) {
        std::unique_ptr<MTLRenderCommandEncoder> encoder = commands.renderCommandEncoderWithDescriptor(pass);
        EXPECT_EQ(encoder->width(), 8u);
        encoder->endEncoding();
    });
    // Clear colours become 8-bit values: 0.5 * 255 = 127.5 is expected as 128. Index 63 is the
    // last of 64 pixels, so the clear is seen to reach the far corner.
    EXPECT_EQ(Read(*cleared)[63], (Pixel{255, 128, 0, 255}));
    EXPECT_EQ(Read(*loaded)[0], (Pixel{7, 7, 7, 7}));
    float depthValue = 0.0f;
    // Reads the single texel at (2, 2) as a float; 0.25 is held exactly in binary, so no rounding
    // hides an error.
    depth->getBytes(&depthValue, 4, {{2, 2, 0}, {1, 1, 1}}, 0);
    EXPECT_FLOAT_EQ(depthValue, 0.25f);
}

// The clear gives all samples the same colour, so resolving them must give exactly that colour
// without any draw.
TEST_F(MetalKitTextureTest, MultisampledPassResolvesIntoItsResolveTexture)
{
    std::shared_ptr<MTLTexture> multisampled = Texture(4, 4, 4);
    std::shared_ptr<MTLTexture> resolved = Texture(4, 4);
    ASSERT_NE(multisampled, nullptr);
    MTLRenderPassDescriptor pass;
    pass.colorAttachments[0].texture = multisampled;
    pass.colorAttachments[0].resolveTexture = resolved;
    pass.colorAttachments[0].loadAction = MTLLoadActionClear;
    // This store action resolves the samples into resolveTexture as the pass ends; the
    // single-sample texture is the one read back.
    pass.colorAttachments[0].storeAction = MTLStoreActionMultisampleResolve;
    pass.colorAttachments[0].clearColor = {0.0, 1.0, 0.0, 1.0};
    Run([&](MTLCommandBuffer& commands) { commands.renderCommandEncoderWithDescriptor(pass)->endEncoding(); });
    EXPECT_EQ(Read(*resolved)[5], (Pixel{0, 255, 0, 255}));
}

TEST_F(MetalKitTextureTest, BlitCopiesRegionsAndFiltersMipmaps)
{
    std::shared_ptr<MTLTexture> source = Texture(4, 4);
    std::shared_ptr<MTLTexture> destination = Texture(4, 4);
    Fill(*source, {10, 20, 30, 40});
    Fill(*destination, {0, 0, 0, 0});
    // A view in BGRA order copies the same bytes.
    std::shared_ptr<MTLTexture> view = destination->newTextureViewWithPixelFormat(MTLPixelFormatBGRA8Unorm);
    ASSERT_NE(view, nullptr);
    // A view must keep the texel size: RGBA8 has 4 bytes and RGBA16Float has 8, so this view is
    // refused.
    EXPECT_EQ(destination->newTextureViewWithPixelFormat(MTLPixelFormatRGBA16Float), nullptr);

    // The three levels are 4, 2 and 1 pixels wide and only level 0 is filled. As it is one flat
    // colour, filtering must give that colour in the single pixel of level 2.
    std::shared_ptr<MTLTexture> mipmapped = Texture(4, 4, 1, 3);
    Fill(*mipmapped, {200, 100, 50, 255});
    Run([&](MTLCommandBuffer& commands) {
        std::unique_ptr<MTLBlitCommandEncoder> blit = commands.blitCommandEncoder();
        // Copies the 2 by 2 block at (1, 1) to the origin, through the view. It covers indices 0,
        // 1, 4 and 5 of the destination, so 5 holds the source colour and 2, just right of the
        // block, keeps its zeros.
        blit->copyFromTexture(*source, 0, 0, {1, 1, 0}, {2, 2, 1}, *view, 0, 0, {0, 0, 0});
        blit->generateMipmapsForTexture(*mipmapped);
        blit->endEncoding();
    });
    const std::vector<Pixel> copied = Read(*destination);
    EXPECT_EQ(copied[0], (Pixel{10, 20, 30, 40}));
    EXPECT_EQ(copied[5], (Pixel{10, 20, 30, 40}));
    EXPECT_EQ(copied[2], (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(Read(*mipmapped, 2)[0], (Pixel{200, 100, 50, 255}));
}

// A region copied into a buffer lands in Metal's top-down rows, bytesPerRow apart, whichever way the texture keeps
// them; a region past the level or a buffer too short copies nothing.
TEST_F(MetalKitTextureTest, BlitCopiesARegionIntoABufferInTopDownRows)
{
    for (const bool bottomUp : {false, true})
    {
        std::shared_ptr<MTLTexture> texture = RowsTexture(3, 4, bottomUp);
        ASSERT_NE(texture, nullptr);
        const std::vector<Pixel> pixels = Numbered(12);
        texture->replaceRegion({{0, 0, 0}, {3, 4, 1}}, 0, pixels.data(), 12);
        // Rows of 3 pixels, 4 apart (the last pixel of each row is left as it was); the short buffer lacks one pixel.
        const Pixel untouched = {9, 9, 9, 9};
        std::shared_ptr<MTLBuffer> buffer = device->newBufferWithLength(3 * 16);
        // Three rows 16 bytes apart need 2 * 16 + 12 = 44 bytes; this buffer has 40, the other 48.
        std::shared_ptr<MTLBuffer> shortBuffer = device->newBufferWithLength(2 * 16 + 8);
        // Both buffers get a known value first, so that a pixel the copy wrote can be told from
        // one it left alone.
        for (const std::shared_ptr<MTLBuffer>& filled : {buffer, shortBuffer})
            for (size_t at = 0; at < filled->length(); at += 4)
                std::memcpy(static_cast<uint8_t*>(filled->contents()) + at, untouched.data(), 4);
        Run([&](MTLCommandBuffer& commands) {
            std::unique_ptr<MTLBlitCommandEncoder> blit = commands.blitCommandEncoder();
            // The region starts at row 1, so buffer row r must hold texture row r + 1: the first
            // pixel copied is number (0 + 1) * 3 + 0 = 3.
            blit->copyFromTexture(*texture, 0, 0, {0, 1, 0}, {3, 3, 1}, *buffer, 0, 16);
            blit->copyFromTexture(*texture, 0, 0, {0, 1, 0}, {3, 3, 1}, *shortBuffer, 0, 16);
            // Columns 1 to 3 run past a width of 3, and rows 2 to 4 past a height of 4. It comes
            // after the good copy into the same buffer, so even a partial write would show in the
            // checks.
            blit->copyFromTexture(*texture, 0, 0, {1, 2, 0}, {3, 3, 1}, *buffer, 0, 16);
            blit->endEncoding();
        });
        const Pixel* copied = static_cast<const Pixel*>(buffer->contents());
        for (int row = 0; row < 3; ++row)
        {
            for (int column = 0; column < 3; ++column)
                EXPECT_EQ(copied[row * 4 + column], pixels[(row + 1) * 3 + column])
                    << "row " << row << " column " << column << (bottomUp ? " of rows kept bottom up" : "");
            EXPECT_EQ(copied[row * 4 + 3], untouched);
        }
        // The first pixel would have fitted in the short buffer; finding it untouched shows that
        // the copy was not merely cut off at the end.
        const Pixel* notCopied = static_cast<const Pixel*>(shortBuffer->contents());
        EXPECT_EQ(notCopied[0], untouched);
    }
}

TEST_F(MetalKitTextureTest, DrawSamplesATextureWithItsSamplerAndConstants)
{
    // Each corner is x, y, u, v. (-1, 1) is the top left in clip space and has texture coordinates
    // (0, 0), so the quad covers the target with the texture upright.
    const float corners[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0};
    const float tint[4] = {1.0f, 0.5f, 1.0f, 1.0f};
    std::shared_ptr<MTLTexture> source = Texture(2, 2);
    const Pixel texels[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    source->replaceRegion({{0, 0, 0}, {2, 2, 1}}, 0, texels, 8);
    QuadDraw quad = Quad(corners, tint, source);
    ASSERT_NE(quad.pipeline, nullptr);
    ASSERT_NE(quad.sampler, nullptr);

    // Each call gets a new target and swaps the sampled texture alone, so pipeline, buffers and
    // sampler stay the same for both formats.
    auto draw = [&](std::shared_ptr<MTLTexture> sampled) {
        std::shared_ptr<MTLTexture> target = Texture(4, 4);
        quad.sampled = std::move(sampled);
        DrawQuad(target, quad);
        return Read(*target);
    };
    // The texture's top-left texel lands in the target's top-left corner (y down), tinted.
    const std::vector<Pixel> pixels = draw(source);
    // The corners of the 4 by 4 target are indices 0, 3, 12 and 15. The tint halves green, 255 *
    // 0.5 = 127.5, expected as 128 in the green and white texels, while red and blue pass
    // unchanged.
    EXPECT_EQ(pixels[0], (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixels[3], (Pixel{0, 128, 0, 255}));
    EXPECT_EQ(pixels[12], (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(pixels[15], (Pixel{255, 128, 255, 255}));

    // An alpha-only texture samples as alpha over black.
    std::shared_ptr<MTLTexture> alpha = Texture(1, 1, 1, 1, MTLPixelFormatA8Unorm);
    ASSERT_NE(alpha, nullptr);
    const uint8_t half = 128;
    alpha->replaceRegion({{0, 0, 0}, {1, 1, 1}}, 0, &half, 1);
    EXPECT_EQ(draw(alpha)[5], (Pixel{0, 0, 0, 128}));
}

// Each draw binds only what changed since the last one, and only the sets its pipeline declares: a change of a
// constant buffer's offset, of a texture, of a texture index another pipeline declares, and a switch to a pipeline
// of other bindings and back, each reach the next draw.
TEST_F(MetalKitTextureTest, DrawsSeeEachChangeOfTheirBindingsAcrossPipelinesOfOtherBindings)
{
    const float corners[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0};
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // No texture yet: the draws below bind theirs on the encoder.
    QuadDraw quad = Quad(corners, white, nullptr);
    ASSERT_NE(quad.pipeline, nullptr);
    // A second tint 256 bytes on, at an offset every device allows for constants.
    std::shared_ptr<MTLBuffer> tints = device->newBufferWithLength(512);
    const float halfRed[4] = {0.5f, 1.0f, 1.0f, 1.0f};
    std::memcpy(tints->contents(), white, sizeof(white));
    std::memcpy(static_cast<uint8_t*>(tints->contents()) + 256, halfRed, sizeof(halfRed));
    // The other pipeline has no constants and samples texture index 1.
    const std::string sampleSource = kSampleSource;
    // Keeps the vertex half and adds another fragment stage. If the marker were not found, substr
    // would keep the whole source and the fragment stage would be defined twice.
    const std::string secondSource = sampleSource.substr(0, sampleSource.find("#ifdef FRAGMENT")) + R"(#ifdef FRAGMENT
layout(set = 2, binding = 1) uniform sampler2D second;
layout(location = 0) in vec2 sampledAt;
layout(location = 0) out vec4 result;
void main() { result = texture(second, sampledAt); }
#endif
)";
    std::shared_ptr<MTLRenderPipelineState> second = SamplePipeline(secondSource);
    ASSERT_NE(second, nullptr);
    // Compares addresses: the pipelines must have separate layout objects, or the switch below
    // would not test a change of layout.
    ASSERT_NE(&second->bindingLayout(), &quad.pipeline->bindingLayout());

    std::shared_ptr<MTLTexture> red = Texture(1, 1), green = Texture(1, 1), blue = Texture(1, 1);
    Fill(*red, {255, 0, 0, 255});
    Fill(*green, {0, 255, 0, 255});
    Fill(*blue, {0, 0, 255, 255});
    // One pixel for each of the five draws, so that all results can be read after a single pass.
    std::shared_ptr<MTLTexture> target = Texture(5, 1);
    MTLRenderPassDescriptor pass;
    pass.colorAttachments[0].texture = target;
    pass.colorAttachments[0].loadAction = MTLLoadActionClear;
    pass.colorAttachments[0].storeAction = MTLStoreActionStore;
    Run([&](MTLCommandBuffer& commands) {
        std::unique_ptr<MTLRenderCommandEncoder> encoder = commands.renderCommandEncoderWithDescriptor(pass);
        // The quad covers the whole target and the scissor limits it to one column, so the draws
        // differ in their bound state and column alone.
        auto drawAt = [&](uint32_t column) {
            encoder->setScissorRect({column, 0, 1, 1});
            encoder->drawIndexedPrimitives(MTLPrimitiveTypeTriangle, 6, MTLIndexTypeUInt16, quad.indices.get(), 0);
        };
        encoder->setRenderPipelineState(quad.pipeline);
        encoder->setVertexBuffer(quad.vertices.get(), 0, 0);
        encoder->setFragmentBuffer(tints.get(), 0, 0);
        encoder->setFragmentTexture(red, 0);
        encoder->setFragmentSamplerState(quad.sampler, 0);
        drawAt(0);
        encoder->setFragmentBuffer(tints.get(), 256, 0);
        drawAt(1);
        // The half-red tint is still bound, but green has no red to halve, so {0, 255, 0, 255} is
        // expected.
        encoder->setFragmentTexture(green, 0);
        drawAt(2);
        // The current pipeline does not declare index 1; the binding must be kept and reach the
        // pipeline set after it.
        encoder->setFragmentTexture(blue, 1);
        encoder->setFragmentSamplerState(quad.sampler, 1);
        encoder->setRenderPipelineState(second);
        drawAt(3);
        // Nothing is bound again here: the first pipeline must still find green at index 0 and the
        // tint at offset 256, which gives the same colour as column 2.
        encoder->setRenderPipelineState(quad.pipeline);
        drawAt(4);
        encoder->endEncoding();
    });
    const std::vector<Pixel> pixels = Read(*target);
    EXPECT_EQ(pixels[0], (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixels[1], (Pixel{128, 0, 0, 255}));
    EXPECT_EQ(pixels[2], (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(pixels[3], (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(pixels[4], (Pixel{0, 255, 0, 255}));
}

// A texture that keeps its rows bottom up reads, is written and copies in Metal's rows; a draw over it gives a
// pixel centre on a horizontal edge to the triangle OpenGL gives it to (the one below in Metal's rows).
TEST_F(MetalKitTextureTest, RowsKeptBottomUpReadAsTopDownAndTieEdgesAsOpenGLDoes)
{
    std::shared_ptr<MTLTexture> turned = RowsTexture(2, 4, true), plain = RowsTexture(2, 4, false);
    ASSERT_NE(turned, nullptr);
    std::vector<Pixel> rows = Numbered(8);
    turned->replaceRegion({{0, 0, 0}, {2, 4, 1}}, 0, rows.data(), 8);
    EXPECT_EQ(Read(*turned), rows);
    // A region of one row, and copies both ways between the two orders.
    const Pixel marked[2] = {{77, 0, 0, 255}, {78, 0, 0, 255}};
    turned->replaceRegion({{0, 1, 0}, {2, 1, 1}}, 0, marked, 8);
    // Row 1 of a 2-wide image is indices 2 and 3.
    rows[2] = marked[0];
    rows[3] = marked[1];
    Run([&](MTLCommandBuffer& commands) {
        std::unique_ptr<MTLBlitCommandEncoder> blit = commands.blitCommandEncoder();
        blit->copyFromTexture(*turned, 0, 0, {0, 0, 0}, {2, 4, 1}, *plain, 0, 0, {0, 0, 0});
        blit->endEncoding();
    });
    EXPECT_EQ(Read(*plain), rows);
    std::shared_ptr<MTLTexture> back = RowsTexture(2, 4, true);
    Run([&](MTLCommandBuffer& commands) {
        std::unique_ptr<MTLBlitCommandEncoder> blit = commands.blitCommandEncoder();
        // Rows 1 and 2 go to rows 2 and 3. Index 4 of the result is (0, 2) and must equal rows[2];
        // index 7 is (1, 3) and must equal rows[5].
        blit->copyFromTexture(*plain, 0, 0, {0, 1, 0}, {2, 2, 1}, *back, 0, 0, {0, 2, 0});
        blit->endEncoding();
    });
    EXPECT_EQ(Read(*back)[4], rows[2]);
    EXPECT_EQ(Read(*back)[7], rows[5]);

    // The lower part of the target up to the centre of Metal row 1 (y = 0.25 in clip space), culled when it
    // faces away.
    const float corners[16] = {-1, 0.25f, 0, 0, 1, 0.25f, 0, 0, 1, -1, 0, 0, -1, -1, 0, 0};
    const float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::shared_ptr<MTLTexture> white = Texture(1, 1);
    Fill(*white, {255, 255, 255, 255});
    const QuadDraw quad = Quad(corners, tint, white);
    ASSERT_NE(quad.pipeline, nullptr);
    auto draw = [&](bool bottomUp, int winding) {
        std::shared_ptr<MTLTexture> target = RowsTexture(2, 4, bottomUp);
        DrawQuad(target, quad,
                 [&](MTLRenderCommandEncoder& encoder) {
                     encoder.setViewport({0.0, 0.0, 2.0, 4.0, 0.0, 1.0});
                     encoder.setScissorRect({0, 0, 2, 3});
                     encoder.setFrontFacingWinding(winding); // 1: counter-clockwise
                     encoder.setCullMode(MTLCullModeBack);
                 });
        // One character for each row from the top, taken from the red of its left pixel: ".##."
        // means that rows 1 and 2 were drawn.
        std::string covered;
        const std::vector<Pixel> pixels = Read(*target);
        for (int row = 0; row < 4; ++row)
            covered += pixels[row * 2][0] == 255 ? '#' : '.';
        return covered;
    };
    // Metal's rows top down: the edge's row is covered; kept bottom up it is not, as on OpenGL. The scissor
    // keeps the last row out in both; the winding faces the same way in both.
    for (const int winding : {0, 1})
    {
        // The plain target tells which winding faces the viewer, and the bottom-up target has to
        // agree with it.
        const bool faces = draw(false, winding) == ".##.";
        EXPECT_EQ(draw(false, winding), faces ? ".##." : "....") << winding;
        EXPECT_EQ(draw(true, winding), faces ? "..#." : "....") << winding;
    }
    // The two windings must differ, or the loop could pass with the quad culled both times.
    EXPECT_NE(draw(false, 0), draw(false, 1));
}

TEST(MetalKitFormats, BlockSizesOfCompressedFormats)
{
    // Pairs of a format and the block size expected for it; a size of 1 means that each pixel is
    // its own block. The format is printed on failure to show which entry is wrong.
    const std::pair<uint16_t, uint32_t> cases[] = {
        {MTLPixelFormatRGBA8Unorm, 1}, {160, 16}, {162, 8}, {165, 16}, {167, 8}, {180, 4}, {204, 4}, {186, 4},
        {206, 5}, {208, 6}, {212, 8}, {216, 10}, {200, 12},
    };
    for (const auto& [format, block] : cases)
        EXPECT_EQ(PixelFormatBlockSize(format), block) << format;
    // Four components of 2 bytes make 8; the invalid format gives 0 bytes.
    EXPECT_EQ(PixelFormatBytesPerBlock(MTLPixelFormatRGBA16Float), 8u);
    EXPECT_EQ(PixelFormatBytesPerBlock(MTLPixelFormatA8Unorm), 1u);
    EXPECT_EQ(PixelFormatBytesPerBlock(MTLPixelFormatInvalid), 0u);
}
