/*
 * Compiles GLSL compute sources through the Metal device, dispatches them and checks what they
 * wrote on the CPU. A program arrives as one blob: the source text followed by its three
 * threadgroup sizes. Each dispatch follows the same order: BeginComputeDispatch,
 * UpdateComputeResources with a kernel description, then the dispatch itself. Buffers are read
 * back directly, while a texture first has to become the active render target. The last test
 * covers the refusals, which are checked by null results and counted log entries.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTest.h"

#include <cstring>
#include <string>
#include <vector>

#include "Platform/MetalKit/MTLDevice.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/ComputeKernel.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/GfxDevice/metal/MetalPlatformService.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Each invocation writes 3 x its index + 1 into the first buffer.
const char* kFillSource = R"(#version 450
#ifdef COMPUTE
layout(local_size_x_id = 0, local_size_y_id = 1, local_size_z_id = 2) in;
layout(std430, set = 0, binding = 0) buffer Output { uint values[]; };
void main() { values[gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x * 3u + 1u; }
#endif
)";

// Packs a program the way CreateComputeProgram takes it here: the source bytes without a
// terminator, then x, y and z as 4 raw bytes each in host order. The blob is therefore 12 bytes
// longer than the source, and the sizes line up with constant ids 0, 1 and 2 in the shaders.
std::vector<uint8_t> Blob(const std::string& source, uint32_t x, uint32_t y, uint32_t z)
{
    std::vector<uint8_t> blob(source.begin(), source.end());
    for (uint32_t size : {x, y, z})
        blob.insert(blob.end(), reinterpret_cast<uint8_t*>(&size), reinterpret_cast<uint8_t*>(&size) + 4);
    return blob;
}

class GfxDeviceMetalComputeTest : public MetalDeviceTest
{
protected:
    // Makes a buffer without initial data under a freshly allocated id. The caller owns it and has
    // to pass it to DeleteBuffer, since the fixture keeps no list.
    GfxBuffer* Buffer(uint32_t size, uint32_t target)
    {
        GfxBufferDesc desc = {};
        desc.size = size;
        desc.target = target;
        desc.id = device->AllocateBufferID();
        return device->CreateBuffer(desc, nullptr, 0);
    }
    // Binds the buffer as the kernel's first random-write target.
    static ComputeKernelDescription Writing(GfxBuffer* buffer)
    {
        ComputeKernelDescription kernel;
        ComputeRandomWriteParam param = {};
        // Has to match binding = 0 of the Output block in kFillSource.
        param.bindPoint = 0;
        param.buffer = buffer;
        kernel.randomWrites.push_back(param);
        return kernel;
    }
};
}

TEST_F(GfxDeviceMetalComputeTest, AKernelFillsABufferThatReadsBackDirectlyAndIndirectly)
{
    // Eight threads per group along x, so n groups cover the elements 0 to 8n - 1.
    const std::vector<uint8_t> blob = Blob(kFillSource, 8, 1, 1);
    ComputeProgram* program = device->CreateComputeProgram(blob.data(), blob.size());
    ASSERT_NE(program, nullptr);
    // The pipeline is counted before anything is dispatched, so creating the program is what
    // builds it.
    EXPECT_EQ(device->GetComputePipelineCount(), 1u);

    // Room for 64 values, twice what the first dispatch writes. The untouched upper half shows
    // whether too many groups ran.
    GfxBuffer* output = Buffer(64 * 4, kGfxBufferTargetStructured);
    device->BeginComputeDispatch();
    device->UpdateComputeResources(Writing(output));
    // 4 groups of 8 threads reach elements 0 to 31; the last of them holds 3 * 31 + 1 = 94.
    device->DispatchComputeProgram(program, 4, 1, 1);
    EXPECT_EQ(device->GetComputeEncoder(), nullptr) << "a dispatch ends the compute encoder";
    uint32_t values[64] = {};
    // No FinishCommands comes first, so this call itself has to deliver the finished result of the
    // dispatch.
    device->GetComputeBufferData(output, values, 0, sizeof(values));
    for (uint32_t i = 0; i < 32; ++i)
        ASSERT_EQ(values[i], 3 * i + 1) << i;
    EXPECT_EQ(values[32], 0u) << "four groups of eight";

    // The indirect form takes its group counts from the arguments buffer.
    GfxBuffer* arguments = Buffer(12, kGfxBufferTargetIndirectArgs);
    // 8 groups of 8 threads reach all 64 elements, so the last one, zero until now, becomes 3 * 63
    // + 1 = 190. Three uint32_t values fill the 12 bytes of the arguments buffer exactly.
    const uint32_t groups[3] = {8, 1, 1};
    device->UpdateComputeBuffer(arguments, groups, 0, sizeof(groups));
    device->BeginComputeDispatch();
    device->UpdateComputeResources(Writing(output));
    device->DispatchComputeProgramIndirect(program, arguments, 0);
    device->GetComputeBufferData(output, values, 0, sizeof(values));
    EXPECT_EQ(values[63], 3 * 63 + 1u);

    // Takes the pointer by reference: it is null afterwards, and the pipeline count drops back to
    // zero.
    device->DestroyComputeProgram(program);
    EXPECT_EQ(program, nullptr);
    EXPECT_EQ(device->GetComputePipelineCount(), 0u) << "its pipeline left the cache";
    device->DeleteBuffer(output);
    device->DeleteBuffer(arguments);
}

TEST_F(GfxDeviceMetalComputeTest, AKernelStoresIntoItsRandomWriteTexture)
{
    // Each invocation stores its coordinates as red and green.
    const char* source = R"(#version 450
#ifdef COMPUTE
layout(local_size_x_id = 0, local_size_y_id = 1, local_size_z_id = 2) in;
layout(set = 2, binding = 1, rgba8) uniform writeonly image2D written;
void main() { imageStore(written, ivec2(gl_GlobalInvocationID.xy), vec4(vec2(gl_GlobalInvocationID.xy) / 255.0, 0.0, 1.0)); }
#endif
)";
    // Declared before the first texture id is allocated, so it is also destroyed after the locals
    // that follow it.
    ScopedTextureIdMap textureIds;
    // One group of 4 x 4 threads covers the 4 x 4 texture, which is why a single group is
    // dispatched below.
    const std::vector<uint8_t> blob = Blob(source, 4, 4, 1);
    ComputeProgram* program = device->CreateComputeProgram(blob.data(), blob.size());
    ASSERT_NE(program, nullptr);
    const TextureID texture = device->AllocateTextureID();
    // One sample in format 7, RGBA8, to agree with the rgba8 qualifier of the shader's image. The
    // random-write flag asks for a texture that a kernel may store into.
    RenderSurfaceHandle surface = device->CreateRenderColorSurface(texture, 4, 4, 1, 1, 2, 7, kColorSurfaceRandomWrite);
    ComputeKernelDescription kernel;
    ComputeRandomWriteParam param = {};
    // Matches binding = 1 of the image in the shader; bindWord marks the parameter as a texture,
    // so the texture field is filled in place of buffer.
    param.bindPoint = 1;
    param.bindWord = kComputeBindTexture;
    param.texture = texture;
    kernel.randomWrites.push_back(param);
    device->BeginComputeDispatch();
    device->UpdateComputeResources(kernel);
    device->DispatchComputeProgram(program, 1, 1, 1);

    RenderTargetSetup setup = {};
    setup.color[0] = surface;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    // ReadbackImage reads the active render target, so the texture the kernel wrote has to be
    // bound as one first.
    device->SetRenderTargets(setup);
    uint8_t pixels[4 * 4 * 4] = {};
    // The row stride is 16 bytes: 4 pixels of 4 bytes.
    ImageReference image(4, 4, 16, kTexFormatRGBA32, pixels);
    ASSERT_TRUE(device->ReadbackImage(image, 0, 0, 4, 4, 0, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // Pixel (2, 1) starts at byte 4 * (4 * 1 + 2) = 24. The shader stores coordinate /
            // 255, which an 8-bit channel turns back into the coordinate itself. The first row
            // read, y = 0, is the texture's last, so its green is 3.
            const uint8_t* pixel = pixels + 4 * (4 * y + x);
            EXPECT_EQ(int(pixel[0]), x) << x << "," << y;
            EXPECT_EQ(int(pixel[1]), 3 - y) << "rows come back bottom-up " << x << "," << y;
            EXPECT_EQ(int(pixel[3]), 255);
        }
    device->DestroyRenderSurface(surface);
    device->DestroyComputeProgram(program);
}

TEST_F(GfxDeviceMetalComputeTest, CreationFailuresAndBadTargetsAreReported)
{
    // The first source fails inside its COMPUTE branch. The second has only a VERTEX branch, so a
    // compute build of it finds no main function. The two failures carry different messages.
    struct Case
    {
        const char* source;
        const char* message;
    } cases[] = {
        {"#version 450\n#ifdef COMPUTE\nvoid main() { broken }\n#endif\n", "Metal: Failed to create compute library"},
        {"#version 450\n#ifdef VERTEX\nvoid main() { gl_Position = vec4(0.0); }\n#endif\n",
         "Metal: Failed to get shader entry point"},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case, so that the count of one below belongs to this case alone.
        LogCapture log(c.message);
        const std::vector<uint8_t> blob = Blob(c.source, 1, 1, 1);
        EXPECT_EQ(device->CreateComputeProgram(blob.data(), blob.size()), nullptr) << c.message;
        EXPECT_EQ(log.GetEntries().size(), 1u) << c.message;
    }

    {
        // A threadgroup over the device's limit is reported; Vulkan makes no pipeline of it.
        const uint32_t limit = device->GetMetalDevice().maxTotalThreadsPerThreadgroup();
        LogCapture oversized("Metal: Compute shader has " + std::to_string(2 * limit) +
                             " threads in a threadgroup which is more than the supported max of " +
                             std::to_string(limit));
        // limit * 2 * 1 threads is exactly twice the maximum, the number the expected message is
        // built with. A limit of 1024 would be reported as 2048 threads.
        const std::vector<uint8_t> blob = Blob(kFillSource, limit, 2, 1);
        EXPECT_EQ(device->CreateComputeProgram(blob.data(), blob.size()), nullptr);
        EXPECT_EQ(oversized.GetEntries().size(), 1u);
    }

    LogCapture log("Random write target index out of bounds");
    // Index 2 is accepted without a message; the single entry counted below comes from index 8.
    device->SetRandomWriteTargetTexture(2, 5);
    EXPECT_TRUE(device->HasRandomWriteTargets());
    device->SetRandomWriteTargetTexture(8, 5);
    EXPECT_EQ(log.GetEntries().size(), 1u);
    // The refused index leaves the maximum at 2.
    EXPECT_EQ(device->GetMaxRandomWriteIndex(), 2);
    device->ClearRandomWriteTargets();
    EXPECT_FALSE(device->HasRandomWriteTargets());
}
