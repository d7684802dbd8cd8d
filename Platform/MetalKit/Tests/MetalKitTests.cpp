/*
 * Exercises the Metal-style layer on a live Vulkan device: command buffers, buffers, shader
 * libraries, the SPIR-V disk cache and render pipelines, and then the format tables, which need no
 * device. The fixture makes a device for each of its tests, and a test builds what it needs from
 * that device. One small GLSL source with a vertex and a fragment section feeds the library, cache
 * and pipeline tests. The cache folder is state of the whole process, so the test that sets it
 * also turns it off again.
 */
#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/MetalKit/MTLCommandQueue.h"
#include "Platform/MetalKit/MTLDevice.h"
#include "Platform/MetalKit/MTLPipeline.h"
#include "Platform/MetalKit/MTLResources.h"
#include "Platform/MetalKit/SpirvCache.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// One text serves both stages: each stage is compiled with its own macro defined and sees only its
// section. The matrix block is therefore a resource of the vertex stage alone.
const char* kColorSource = R"(#version 450
#ifdef VERTEX
layout(location = 0) in vec4 in_POSITION0;
layout(set = 0, binding = 0) uniform VGlobals { mat4 fenra_MatrixVP; };
void main() { gl_Position = fenra_MatrixVP * in_POSITION0; }
#endif
#ifdef FRAGMENT
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.5, 0.25, 1.0); }
#endif
)";

class MetalKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device = MTLDevice::CreateSystemDefaultDevice();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use the
        // device without testing it for null again.
        ASSERT_NE(device, nullptr) << "lavapipe offers a Vulkan 1.3 device";
    }
    std::shared_ptr<MTLDevice> device;
};
}

TEST_F(MetalKitTest, DeviceNamesItselfAndAnswersSampleCounts)
{
    EXPECT_FALSE(device->name().empty());
    EXPECT_TRUE(device->supportsTextureSampleCount(1));
    EXPECT_TRUE(device->supportsTextureSampleCount(4));
    // Vulkan's sample counts are powers of two, so 3 can never be offered, and 0 is no count at
    // all.
    EXPECT_FALSE(device->supportsTextureSampleCount(3));
    EXPECT_FALSE(device->supportsTextureSampleCount(0));
    EXPECT_FALSE(device->supportsFeatureSet(99));
}

TEST_F(MetalKitTest, CommittedWorkRunsOnTheGPUBeforeItsHandlers)
{
    std::shared_ptr<MTLBuffer> buffer = device->newBufferWithLength(64);
    ASSERT_NE(buffer, nullptr);
    // Cleared first, so that the pattern the handler reads can only have come from the GPU's fill.
    std::memset(buffer->contents(), 0, 64);
    std::shared_ptr<MTLCommandQueue> queue = device->newCommandQueue();
    std::shared_ptr<MTLCommandBuffer> commands = queue->commandBuffer();
    ASSERT_NE(commands->vkCommandBuffer(), VK_NULL_HANDLE);
    // The fill writes whole 32-bit words, so offset and size must be multiples of 4; 64 bytes take
    // the pattern 16 times.
    vkCmdFillBuffer(commands->vkCommandBuffer(), buffer->vkBuffer(), 0, 64, 0x01020304u);

    std::atomic<uint32_t> seenInHandler{0};
    // Each handler appends its digit: 0 becomes 1, then 12. The reverse order would give 21, and
    // handlers run twice would leave more than two digits.
    std::atomic<int> order{0};
    commands->addCompletedHandler([&](MTLCommandBuffer&) {
        seenInHandler = *static_cast<const uint32_t*>(buffer->contents());
        order = order * 10 + 1;
    });
    commands->addCompletedHandler([&](MTLCommandBuffer&) { order = order * 10 + 2; });
    EXPECT_EQ(commands->status(), MTLCommandBufferStatusNotEnqueued);
    commands->commit();
    // A second commit must change nothing: were the work or its handlers run again, the order
    // would no longer be 12.
    commands->commit();
    // The handlers capture this test's locals by reference, so they must have finished before the
    // checks below and before the function returns.
    commands->waitUntilCompleted();
    EXPECT_EQ(commands->status(), MTLCommandBufferStatusCompleted);
    EXPECT_EQ(seenInHandler.load(), 0x01020304u);
    EXPECT_EQ(order.load(), 12);
}

TEST_F(MetalKitTest, BuffersCopyTheirBytes)
{
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::shared_ptr<MTLBuffer> buffer = device->newBufferWithBytes(ones, sizeof(ones));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->length(), sizeof(ones));
    EXPECT_EQ(std::memcmp(buffer->contents(), ones, sizeof(ones)), 0);
}

TEST_F(MetalKitTest, LibraryCompilesBothStagesAndRefusesBadSource)
{
    MTLError error;
    std::shared_ptr<MTLLibrary> library = device->newLibraryWithSource(kColorSource, &error);
    ASSERT_NE(library, nullptr) << error.localizedFailureReason;
    EXPECT_NE(library->newFunctionWithName("vertex"), nullptr);
    EXPECT_NE(library->newFunctionWithName("fragment"), nullptr);
    // The source has no such stage, and an unknown name gives null rather than some other
    // function.
    EXPECT_EQ(library->newFunctionWithName("compute"), nullptr);

    std::string broken = kColorSource;
    // The 13 characters of "gl_Position =" are replaced, which leaves "gl_Position = undefinedName
    // + fenra_MatrixVP * in_POSITION0". The syntax stays valid, so the error has to be about the
    // undeclared name, and the next check looks for it in the message.
    broken.replace(broken.find("gl_Position ="), 13, "gl_Position = undefinedName +");
    EXPECT_EQ(device->newLibraryWithSource(broken, &error), nullptr);
    EXPECT_NE(error.localizedFailureReason.find("undefinedName"), std::string::npos) << error.localizedFailureReason;
    // Well-formed GLSL that tests neither stage macro is refused as well.
    EXPECT_EQ(device->newLibraryWithSource("#version 450\nvoid main() {}\n", &error), nullptr);
}

// A compiled stage is kept in the cache folder and read back by the next library of the same source; a damaged or
// foreign file is compiled over; another source or stage finds nothing.
TEST_F(MetalKitTest, CompiledStagesAreKeptForTheNextStartAndDamagedOnesCompiledAgain)
{
    TemporaryFolder folder;
    SetSpirvCacheFolder(folder.Path());
    std::vector<uint32_t> spirv;
    // The folder is still empty, so a hit here would mean the cache answers from somewhere else.
    EXPECT_FALSE(ReadCachedSpirv(kColorSource, "VERTEX", spirv));
    MTLError error;
    ASSERT_NE(device->newLibraryWithSource(kColorSource, &error), nullptr) << error.localizedFailureReason;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        files.push_back(entry.path());
    EXPECT_EQ(files.size(), 2u) << "one file a stage";
    std::vector<uint32_t> compiled;
    std::string message;
    // A direct compile gives the words to compare with, so the file must hold exactly what the
    // compiler makes and not just something that reads back.
    ASSERT_TRUE(CompileGLSLToSPIRV(kColorSource, MTLFunctionTypeFragment, compiled, message)) << message;
    ASSERT_TRUE(ReadCachedSpirv(kColorSource, "FRAGMENT", spirv));
    EXPECT_EQ(spirv, compiled);
    // A single added space changes both the length and the hashes, so even sources that mean the
    // same have separate entries.
    EXPECT_FALSE(ReadCachedSpirv(std::string(kColorSource) + " ", "FRAGMENT", spirv)) << "another source";
    EXPECT_FALSE(ReadCachedSpirv(kColorSource, "COMPUTE", spirv)) << "another stage";

    // Damaged files (cut short, or overwritten) are not read; the next library compiles and keeps the stage again.
    for (const std::filesystem::path& file : files)
        std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
    // Half of such a file still holds the whole 32-byte header, so the header passes and the miss
    // comes from the words running out.
    EXPECT_FALSE(ReadCachedSpirv(kColorSource, "FRAGMENT", spirv));
    ASSERT_NE(device->newLibraryWithSource(kColorSource, &error), nullptr) << error.localizedFailureReason;
    // The new file was renamed over the cut one, since the path depends only on source and stage.
    ASSERT_TRUE(ReadCachedSpirv(kColorSource, "FRAGMENT", spirv));
    EXPECT_EQ(spirv, compiled);
    // The folder setting outlives this test; left in place, it would have later tests read and
    // write files there.
    SetSpirvCacheFolder("");
    EXPECT_FALSE(ReadCachedSpirv(kColorSource, "FRAGMENT", spirv)) << "no folder, no cache";
}

// The texture indices a stage samples with a depth comparison, from its SPIR-V: they take the comparing form of
// their samplers.
TEST_F(MetalKitTest, AFunctionKnowsWhichTexturesItComparesDepthWith)
{
    // Bindings 1, 3 and 4 of set 2 become bits of the masks below: the comparing ones give 8 + 16
    // = 24, all the declared ones 2 + 8 + 16 = 26. Binding 4 is declared but never sampled on
    // purpose, to show that the declaration is what counts.
    const std::string source = R"(#version 450
#ifdef VERTEX
void main() { gl_Position = vec4(0.0); }
#endif
#ifdef FRAGMENT
layout(set = 2, binding = 1) uniform sampler2D plainTexture;
layout(set = 2, binding = 3) uniform sampler2DShadow shadowMap;
layout(set = 2, binding = 4) uniform sampler2DShadow unusedShadowMap;
layout(location = 0) out vec4 color;
void main() { color = texture(plainTexture, vec2(0.5)) * texture(shadowMap, vec3(0.5)); }
#endif
)";
    MTLError error;
    std::shared_ptr<MTLLibrary> library = device->newLibraryWithSource(source, &error);
    ASSERT_NE(library, nullptr) << error.localizedFailureReason;
    // Every declared shadow sampler, used or not: the plain sampler's index is not among them.
    EXPECT_EQ(library->newFunctionWithName("fragment")->depthComparedTextures(), (1u << 3) | (1u << 4));
    // The fragment section is compiled out of the vertex stage, so none of its samplers may show
    // up here.
    EXPECT_EQ(library->newFunctionWithName("vertex")->depthComparedTextures(), 0u);
    // Its pipelines' sets hold the declared bindings, used or not, and only those.
    EXPECT_EQ(library->newFunctionWithName("fragment")->bindings().declared[2], (1u << 1) | (1u << 3) | (1u << 4));
    EXPECT_EQ(library->newFunctionWithName("vertex")->bindings().declared[2], 0u);
}

// A uniform block tested by a branch is read as a read-only storage buffer, which a driver cannot fold into the
// shader; the driver still takes the module. (The draws of MetalKitTextureTests read such blocks' values.)
TEST_F(MetalKitTest, UniformBlocksAreReadAsReadOnlyStorageBuffers)
{
    const std::string source = R"(#version 450
layout(set = 1, binding = 0) uniform FGlobals { float _UseClipRect; vec4 _Color; };
layout(location = 0) out vec4 color;
void main() { color = _UseClipRect > 0.5 ? _Color : vec4(1.0); if (_UseClipRect > 2.0) discard; }
)";
    std::vector<uint32_t> spirv;
    std::string message;
    ASSERT_TRUE(CompileGLSLToSPIRV(source, MTLFunctionTypeFragment, spirv, message)) << message;
    // Rewrites the module in place, so the same vector is walked below and then handed to the
    // driver.
    ReadUniformBlocksAsStorageBuffers(spirv);
    // Numbers from the SPIR-V specification: two opcodes, two storage classes and one decoration.
    constexpr uint32_t kOpVariable = 59, kOpDecorate = 71, kUniform = 2, kStorageBuffer = 12, kNonWritable = 24;
    std::vector<uint32_t> storageVariables, nonWritable;
    // Instructions start after the five header words. The first word of each holds its length in
    // words in the upper 16 bits and its opcode in the lower 16: 0x0004003B is a variable (59) of
    // 4 words, so the walk moves on by 4.
    for (size_t at = 5; at < spirv.size(); at += spirv[at] >> 16)
    {
        const uint32_t opcode = spirv[at] & 0xFFFF;
        if (opcode == kOpVariable)
        {
            // A variable's words are its type, its id and its storage class, in that order after
            // the first. No variable may remain in the Uniform class.
            EXPECT_NE(spirv[at + 3], kUniform);
            if (spirv[at + 3] == kStorageBuffer)
                storageVariables.push_back(spirv[at + 2]);
        }
        // A decoration names its target first and then the decoration itself. The opcode is tested
        // before the operand, so at + 2 is read only in an instruction that has it.
        if (opcode == kOpDecorate && spirv[at + 2] == kNonWritable)
            nonWritable.push_back(spirv[at + 1]);
    }
    ASSERT_EQ(storageVariables.size(), 1u);
    // Compares ids: the one storage variable must be the one marked read-only, and marked exactly
    // once.
    EXPECT_EQ(nonWritable, storageVariables);
    const VkShaderModuleCreateInfo info = {VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO, nullptr, 0,
                                           spirv.size() * sizeof(uint32_t), spirv.data()};
    VkShaderModule module = VK_NULL_HANDLE;
    // The driver has to accept the rewritten module; codeSize above is in bytes, hence the words
    // times 4.
    ASSERT_EQ(vkCreateShaderModule(device->vkDevice(), &info, nullptr, &module), VK_SUCCESS);
    vkDestroyShaderModule(device->vkDevice(), module, nullptr);
}

TEST_F(MetalKitTest, PipelineStatesAreMadeFromTheirDescription)
{
    // The error pointer is optional; here a failure shows only as a null library.
    std::shared_ptr<MTLLibrary> library = device->newLibraryWithSource(kColorSource, nullptr);
    ASSERT_NE(library, nullptr);
    MTLRenderPipelineDescriptor descriptor;
    descriptor.vertexFunction = library->newFunctionWithName("vertex");
    descriptor.fragmentFunction = library->newFunctionWithName("fragment");
    descriptor.colorAttachmentCount = 1;
    descriptor.colorAttachments[0].pixelFormat = MTLPixelFormatRGBA8Unorm;
    descriptor.colorAttachments[0].blendingEnabled = true;
    descriptor.colorAttachments[0].destinationRGBBlendFactor = 5;
    descriptor.depthAttachmentPixelFormat = MTLPixelFormatDepth32Float;
    // Format 31 is four 32-bit floats, as the table test below checks, and feeds the vec4 at
    // location 0.
    descriptor.vertexDescriptor.attributes[0] = {31, 0, 0};
    descriptor.vertexDescriptor.layouts[0] = {16, 1, 1};
    descriptor.label = "Colored";
    MTLError error;
    std::shared_ptr<MTLRenderPipelineState> state = device->newRenderPipelineStateWithDescriptor(descriptor, &error);
    ASSERT_NE(state, nullptr) << error.localizedFailureReason;
    EXPECT_EQ(state->label(), "Colored");
    // Another pipeline of the same stages' resources shares its descriptor set layouts.
    MTLRenderPipelineDescriptor opaque = descriptor;
    opaque.colorAttachments[0].blendingEnabled = false;
    std::shared_ptr<MTLRenderPipelineState> opaqueState = device->newRenderPipelineStateWithDescriptor(opaque, &error);
    ASSERT_NE(opaqueState, nullptr) << error.localizedFailureReason;
    // Equal addresses mean one shared object and not two equal ones. Both states are alive here,
    // so the match cannot come from reused memory.
    EXPECT_EQ(&opaqueState->bindingLayout(), &state->bindingLayout());

    // Wrong inputs fail with a reason and make nothing.
    MTLRenderPipelineDescriptor swapped = descriptor;
    // Both functions are valid in themselves; only their places are wrong, so the pipeline has to
    // check the stage of each.
    std::swap(swapped.vertexFunction, swapped.fragmentFunction);
    EXPECT_EQ(device->newRenderPipelineStateWithDescriptor(swapped, &error), nullptr);
    EXPECT_FALSE(error.localizedFailureReason.empty());
    MTLRenderPipelineDescriptor badFormat = descriptor;
    // Vertex format 0 has no Vulkan counterpart: the table gives VK_FORMAT_UNDEFINED for it.
    badFormat.vertexDescriptor.attributes[0].format = 0;
    EXPECT_EQ(device->newRenderPipelineStateWithDescriptor(badFormat, &error), nullptr);
    MTLRenderPipelineDescriptor badSamples = descriptor;
    badSamples.sampleCount = 3;
    EXPECT_EQ(device->newRenderPipelineStateWithDescriptor(badSamples, &error), nullptr);
    // A stage whose resources lie past the bindings of their set, or in a set the layer does not have.
    for (const char* declaration : {"layout(set = 1, binding = 15) uniform Block { vec4 value; };",
                                    "layout(set = 4, binding = 8, rgba8) uniform writeonly image2D target;",
                                    "layout(set = 5, binding = 0) uniform Block { vec4 value; };"})
    {
        SCOPED_TRACE(declaration);
        // The declaration stands in the fragment section only, and main never uses it: declaring a
        // resource out of range is enough to be refused.
        const std::string source = std::string("#version 450\n#ifdef VERTEX\n"
                                               "layout(location = 0) in vec4 position;\n"
                                               "void main() { gl_Position = position; }\n#endif\n"
                                               "#ifdef FRAGMENT\n") +
                                   declaration + "\nlayout(location = 0) out vec4 color;\n"
                                                 "void main() { color = vec4(1.0); }\n#endif\n";
        std::shared_ptr<MTLLibrary> outside = device->newLibraryWithSource(source, &error);
        // The library itself must still be made, since the limits of the sets are applied when a
        // pipeline is built.
        ASSERT_NE(outside, nullptr) << error.localizedFailureReason;
        MTLRenderPipelineDescriptor pastTheSets = descriptor;
        pastTheSets.fragmentFunction = outside->newFunctionWithName("fragment");
        // Cleared so that the reason found below comes from this call and not from an earlier
        // round of the loop.
        error = {};
        EXPECT_EQ(device->newRenderPipelineStateWithDescriptor(pastTheSets, &error), nullptr);
        EXPECT_NE(error.localizedFailureReason.find("past the bindings"), std::string::npos);
    }
}

// A plain TEST without the fixture: the translations are pure functions and run without a Vulkan
// device.
TEST(MetalKitFormats, TranslationTables)
{
    EXPECT_EQ(VulkanFormatFromPixelFormat(MTLPixelFormatBGRA8Unorm), VK_FORMAT_B8G8R8A8_UNORM);
    // A format without a counterpart gives VK_FORMAT_UNDEFINED, so callers can recognise it and
    // refuse.
    EXPECT_EQ(VulkanFormatFromPixelFormat(MTLPixelFormatInvalid), VK_FORMAT_UNDEFINED);
    EXPECT_TRUE(PixelFormatSupportsBlending(MTLPixelFormatRGBA8Unorm));
    // Being a color format is not enough to be blendable: four 32-bit floats are refused, as is
    // depth.
    EXPECT_FALSE(PixelFormatSupportsBlending(MTLPixelFormatRGBA32Float));
    EXPECT_FALSE(PixelFormatSupportsBlending(MTLPixelFormatDepth32Float));
    EXPECT_EQ(VulkanFormatFromVertexFormat(31), VK_FORMAT_R32G32B32A32_SFLOAT);
    EXPECT_EQ(VulkanFormatFromVertexFormat(9), VK_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(VulkanFormatFromVertexFormat(39), VK_FORMAT_R32G32B32A32_UINT);
    EXPECT_EQ(VulkanFormatFromVertexFormat(0), VK_FORMAT_UNDEFINED);
    // 40 lies just past the 39 checked above, so a lookup beyond the known numbers must also give
    // VK_FORMAT_UNDEFINED.
    EXPECT_EQ(VulkanFormatFromVertexFormat(40), VK_FORMAT_UNDEFINED);
}
