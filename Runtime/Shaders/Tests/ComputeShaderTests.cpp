/*
 * Tests compute shaders, their buffers and the stereo globals against a fake device that turns
 * each call into a line of text. The fixture builds one shader with a usable kernel, one with too
 * many textures and one without a program; the tests then set parameters, dispatch, and compare
 * the recorded lines. The fake program and buffer pointers are mere numbers and must not be
 * dereferenced. Compute support is a global capability, which the fixture switches on and puts
 * back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Materials/ComputeBuffer.h"
#include "Runtime/Shaders/Materials/ComputeShader.h"
#include "Runtime/Shaders/Materials/StereoShaderGlobals.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Records the compute operations the shader and buffers reach.
class ComputeFakeDevice : public RendererFakeDevice
{
public:
    ComputeFakeDevice() : RendererFakeDevice(kGfxRendererOpenGLES3x) {}

    void SetComputeUniform(ComputeProgram*, const ComputeUniformParam& param, size_t size, const void*) override
    {
        calls.push_back("uniform " + std::to_string(param.nameID) + " " + std::to_string(size));
    }
    // The mask tells which constant buffers changed since the last dispatch; it is recorded so a
    // test can see that an unchanged buffer is not marked again.
    void UpdateComputeConstantBuffers(int count, const int*, uint32_t dirtyMask, const uint8_t*, const uint32_t*,
                                      const uint32_t*, const int* bindPoints) override
    {
        calls.push_back("constants " + std::to_string(count) + " mask " + std::to_string(dirtyMask) + " at " +
                        std::to_string(bindPoints[0]));
    }
    void UpdateComputeResources(const ComputeKernelDescription& kernel) override
    {
        calls.push_back("resources " + std::to_string(kernel.buffers.size()));
    }
    void BeginComputeDispatch() override { calls.push_back("begin"); }
    void DispatchComputeProgram(ComputeProgram*, int x, int y, int z) override
    {
        calls.push_back("dispatch " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z));
    }
    void DispatchComputeProgramIndirect(ComputeProgram*, GfxBuffer*, uint32_t offset) override
    {
        calls.push_back("indirect " + std::to_string(offset));
    }
    void SetComputeBufferCounter(GfxBuffer*, uint32_t value) override { calls.push_back("counter " + std::to_string(value)); }
    void CopyComputeBufferCount(GfxBuffer*, GfxBuffer*, uint32_t offset) override
    {
        calls.push_back("copy " + std::to_string(offset));
    }

    // In call order, so comparing the whole list checks the sequence and also that nothing else
    // was called.
    std::vector<std::string> calls;
};

ComputeProgram* FakeProgram(uintptr_t value)
{
    // Never points at a real program; the fake device ignores the pointer it is given.
    return reinterpret_cast<ComputeProgram*>(value);
}

class ComputeShaderTest : public testing::Test
{
protected:
    ComputeShaderTest()
    {
        // m_SavedCaps has its value by now, because member initializers run before this body, so
        // the destructor restores the state from before this line.
        GetGraphicsCaps().shaderCaps |= kGfxCapsCompute;
        color = FastPropertyName::GetID("_ComputeColor");
        points = FastPropertyName::GetID("_ComputePoints");
        ComputeShaderVariant& variant = shader.GetCompatibleVariant(kComputeApiRunningDevice, 0);
        ComputeConstantBuffer& buffer = variant.constantBuffers.emplace_back();
        buffer.nameID = FastPropertyName::GetID("PerDispatch");
        buffer.byteSize = 64;
        buffer.params.push_back({.nameID = color, .offset = 16, .columnCount = 4});
        // Four columns need 16 bytes, but at offset 56 only 8 are left in the 64-byte buffer, so a
        // write here has to be cut short.
        buffer.params.push_back({.nameID = FastPropertyName::GetID("_ComputeTail"), .offset = 56, .columnCount = 4});
        ComputeKernelDescription& kernel = variant.kernels.emplace_back();
        kernel.buffers.push_back({.nameID = points});
        // The same name is also listed as a plain buffer, so a single call has two bindings to
        // fill.
        kernel.randomWrites.push_back({.nameID = points});
        kernel.constantBuffers.push_back({buffer.nameID, buffer.byteSize});
        kernel.uniforms.push_back({.nameID = FastPropertyName::GetID("_ComputeLoose")});
        ComputeKernelDescription& crowded = variant.kernels.emplace_back();
        // One more than the 16 textures a kernel may use, so setting up the kernels has to refuse
        // it.
        crowded.textures.resize_fill(17, {.nameID = color});
        variant.kernels.emplace_back();
        // Kernel 1 is given a program, so it ends without one only because of its textures, while
        // kernel 2 has none from the start.
        ComputeProgram* programs[] = {FakeProgram(16), FakeProgram(32), nullptr};
        LogCapture log;
        shader.SetUpKernels(programs, 3);
        EXPECT_TRUE(log.HasMessage("Kernel at index (1) uses more than 16 texture parameters"));
    }
    ~ComputeShaderTest() override { GetGraphicsCaps().shaderCaps = m_SavedCaps; }

    uint32_t m_SavedCaps = GetGraphicsCaps().shaderCaps;
    ComputeFakeDevice device;
    ComputeShader shader{kMemShader, kCreateObjectDefault};
    int color = 0, points = 0;
};

// A caller may pass more bytes than the parameter holds. The copy is limited first by the
// parameter's size and then by the end of its constant buffer.
TEST_F(ComputeShaderTest, AValueIsCopiedUpToItsSizeAndInsideItsBuffer)
{
    const std::vector<uint8_t> bytes(64, 0xAB);
    EXPECT_TRUE(shader.SetValueParam(color, bytes.size(), bytes.data()));
    const dynamic_array<uint8_t>& data = shader.GetConstantBufferData();
    ASSERT_EQ(data.size(), 64u);
    EXPECT_EQ(std::count(data.begin(), data.end(), 0xAB), 16) << "16 of 64 bytes for a float4";
    // The colour occupies bytes 16 to 31, so byte 32 is the first that must stay untouched.
    EXPECT_EQ(data[16], 0xAB);
    EXPECT_EQ(data[32], 0);
    EXPECT_EQ(shader.GetDirtyMask(), 1u);

    // A float4 at 56 of a 64-byte buffer gets 8 bytes, not 16.
    EXPECT_TRUE(shader.SetValueParam(FastPropertyName::GetID("_ComputeTail"), bytes.size(), bytes.data()));
    // The 16 bytes of the colour plus the 8 that fit at the end.
    EXPECT_EQ(std::count(data.begin(), data.end(), 0xAB), 24);

    EXPECT_TRUE(shader.SetValueParam(FastPropertyName::GetID("_ComputeLoose"), 4, bytes.data()));
    // This is the only call so far: values in a constant buffer wait for a dispatch, while a loose
    // uniform goes to the device at once.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"uniform " + std::to_string(FastPropertyName::GetID("_ComputeLoose")) + " 4"}));
}

// Bad indices, kernels without a program and missing compute support all make a call return false,
// and none of them reaches the device.
TEST_F(ComputeShaderTest, KernelIndicesAreCheckedAndTheOverfullKernelIsRefused)
{
    LogCapture log;
    EXPECT_EQ(shader.GetKernelCount(), 3);
    EXPECT_EQ(shader.GetKernel(1).program, nullptr) << "17 textures";
    EXPECT_FALSE(shader.SetBufferParam(3, points, nullptr));
    EXPECT_TRUE(log.HasMessage("Kernel index (3) out of range"));
    // Becomes 4294967295, so one upper bound check also catches negative indices.
    EXPECT_FALSE(shader.SetBufferParam(uint32_t(-1), points, nullptr));
    EXPECT_FALSE(shader.SetTextureParam(3, color, 5, 2));
    EXPECT_EQ(log.GetEntries().size(), 2u) << "the texture call reports nothing";

    log.Clear();
    EXPECT_FALSE(shader.Dispatch(1, 1, 1, 1));
    EXPECT_TRUE(log.HasMessage("Kernel at index (1) is invalid"));
    EXPECT_FALSE(shader.Dispatch(2, 1, 1, 1));
    EXPECT_FALSE(shader.Dispatch(7, 1, 1, 1));
    EXPECT_TRUE(log.HasMessage("Kernel index (7) out of range"));
    // The fixture's destructor restores the capability.
    GetGraphicsCaps().shaderCaps &= ~kGfxCapsCompute;
    EXPECT_FALSE(shader.DispatchIndirect(0, nullptr, 0));
    EXPECT_TRUE(log.HasMessage("Platform does not support compute shaders"));
    EXPECT_TRUE(device.calls.empty());
}

// Binding a buffer fills both the read and the random write slot of that name. A texture set
// afterwards under the same name takes over the random write slot, and a bit in its bind word
// records which kind it holds.
TEST_F(ComputeShaderTest, BindingsAndADispatchReachTheDeviceAndClearTheKernelsDirtyBits)
{
    GfxBuffer* buffer = reinterpret_cast<GfxBuffer*>(uintptr_t(64));
    EXPECT_TRUE(shader.SetBufferParam(0, points, buffer));
    const ComputeKernelDescription& bindings = shader.GetKernel(0).bindings;
    EXPECT_EQ(bindings.buffers[0].buffer, buffer);
    EXPECT_EQ(bindings.randomWrites[0].buffer, buffer);
    EXPECT_EQ(bindings.randomWrites[0].bindWord & kComputeBindTexture, 0u);
    EXPECT_TRUE(shader.SetTextureParam(0, points, 9, 2));
    EXPECT_EQ(bindings.randomWrites[0].texture, 9);
    EXPECT_NE(bindings.randomWrites[0].bindWord & kComputeBindTexture, 0u);

    const float value[4] = {};
    shader.SetValueParam(color, sizeof(value), value);
    ASSERT_TRUE(shader.Dispatch(0, 2, 3, 4));
    // The constants and resources must be brought up to date before the dispatch itself, or the
    // program would run with old values.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"begin", "constants 1 mask 1 at 0", "resources 1", "dispatch 2 3 4"}));
    EXPECT_EQ(shader.GetDirtyMask(), 0u);
    device.calls.clear();
    ASSERT_TRUE(shader.DispatchIndirect(0, buffer, 12));
    // The buffer is still bound, but its dirty bit was cleared by the first dispatch.
    EXPECT_EQ(device.calls[1], "constants 1 mask 0 at 0") << "nothing changed since";
    EXPECT_EQ(device.calls.back(), "indirect 12");
}

// For the running device an exact level wins, otherwise the highest one below it: at level 4 the
// variants 1, 2 and 5 give 2. For a named OpenGL ES API the level must match exactly, and a miss
// adds an empty variant.
TEST_F(ComputeShaderTest, VariantsAreChosenByApiAndLevel)
{
    ComputeShader other(kMemShader, kCreateObjectDefault);
    const int savedLevel = GetGraphicsCaps().gles.glesLevel;
    for (int level : {1, 2, 5})
    {
        ComputeShaderVariant& variant = other.GetVariants().emplace_back();
        variant.api = kGfxRendererOpenGLES3x;
        variant.level = level;
    }
    other.GetVariants().emplace_back().api = kGfxRendererMetal;
    GetGraphicsCaps().gles.glesLevel = 4;
    EXPECT_EQ(other.GetCompatibleVariant(kComputeApiRunningDevice, 0).level, 2) << "highest mobile level below 4";
    GetGraphicsCaps().gles.glesLevel = 2;
    EXPECT_EQ(other.GetCompatibleVariant(kComputeApiRunningDevice, 0).level, 2) << "exact";
    // Found although the request says level 9 and the variant was never given a level.
    EXPECT_EQ(&other.GetCompatibleVariant(kGfxRendererMetal, 9), &other.GetVariants()[3]);
    EXPECT_EQ(other.GetVariants().size(), 4u);
    ComputeShaderVariant& added = other.GetCompatibleVariant(kGfxRendererOpenGLES3x, 3);
    EXPECT_EQ(added.level, 3) << "no exact match outside the running device: an empty variant";
    EXPECT_TRUE(added.kernels.empty());
    EXPECT_EQ(other.GetVariants().size(), 5u);
    GetGraphicsCaps().gles.glesLevel = savedLevel;
}

// Setting a counter needs a flagged buffer with a device handle, and copying a count needs such a
// source and a destination with a handle. Calls that lack these do nothing.
TEST(ComputeBuffer, CountersAndCopiesOnlyForBuffersWithACounter)
{
    ComputeFakeDevice device;
    GfxBuffer* handle = reinterpret_cast<GfxBuffer*>(uintptr_t(64));
    ComputeBuffer counter(handle, kComputeBufferCounter), plain(handle, 0), absent(nullptr, kComputeBufferAppend);
    counter.SetCounterValue(0);
    plain.SetCounterValue(1);
    absent.SetCounterValue(2);
    LogCapture log;
    // The offset 6 is not a multiple of 4, which is reported, yet the copy is still carried out
    // and appears in the expected calls.
    ComputeBuffer::CopyCount(&counter, &plain, 6);
    EXPECT_TRUE(log.HasMessage("dstOffsetBytes must be a multiple of 4"));
    ComputeBuffer::CopyCount(&plain, &counter, 8);
    ComputeBuffer::CopyCount(&counter, &absent, 8);
    ComputeBuffer::CopyCount(nullptr, &counter, 8);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"counter 0", "copy 6"}));
}

// Sizes are looked up by property id, and 0 is the answer for a name that is not a stereo global.
TEST(StereoShaderGlobals, EightNamesAreRegisteredWithTheirSizes)
{
    const StereoShaderGlobal* globals = GetStereoShaderGlobals();
    EXPECT_EQ(globals[0].propertyID, FastPropertyName::GetID("FenraStereoGlobals"));
    EXPECT_EQ(FindStereoShaderGlobalSize(FastPropertyName::GetID("FenraStereoGlobals_LeftRight")), 1088u);
    EXPECT_EQ(FindStereoShaderGlobalSize(FastPropertyName::GetID("FenraStereoEyeIndices")), 32u);
    EXPECT_EQ(FindStereoShaderGlobalSize(FastPropertyName::GetID("FenraDrawCallInfo")), 16u);
    EXPECT_EQ(FindStereoShaderGlobalSize(FastPropertyName::GetID("_NotStereo")), 0u);
}
} // namespace
