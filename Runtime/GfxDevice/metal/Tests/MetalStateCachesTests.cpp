#include <gtest/gtest.h>

#include <cstring>

#include "Platform/MetalKit/MTLDevice.h"
#include "Platform/MetalKit/MTLResources.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalStateCaches.h"
#include "Tests/Support/LogCapture.h"

namespace
{
const char* kSource = R"(#version 450
#ifdef VERTEX
layout(location = 0) in vec4 in_POSITION0;
void main() { gl_Position = in_POSITION0; }
#endif
#ifdef FRAGMENT
layout(location = 0) out vec4 color;
void main() { color = vec4(1.0); }
#endif
)";

GfxBlendState OpaqueBlend()
{
    GfxBlendState blend = {};
    for (GfxBlendTargetState& target : blend.targets)
        target = {15, 1, 0, 1, 0, 0, 0, 0};
    return blend;
}

class MetalStateCachesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device = MTLDevice::CreateSystemDefaultDevice();
        ASSERT_NE(device, nullptr);
        caches = std::make_unique<MetalStateCaches>(device);
        vertex = std::make_unique<GpuProgramMetal>(device);
        ASSERT_TRUE(vertex->CreateFromSource(1, "vertex", kSource, std::strlen(kSource)));
        vertex->SetName("Colored");
        vertex->SetInputIndex(0, 0);
        fragment = std::make_unique<GpuProgramMetal>(device);
        ASSERT_TRUE(fragment->CreateFromSource(2, "fragment", kSource, std::strlen(kSource)));
        fragment->SetName("ColoredFragment");
        layout.channels[0] = PackMetalChannel(0, 0, 0, 4);
    }

    MetalPipelineKey Key(const DeviceBlendState* blend, uint32_t channelMask = 1)
    {
        TargetFormatSet set = {};
        set.colorFormats[0] = MTLPixelFormatBGRA8Unorm;
        set.depthFormat = MTLPixelFormatDepth32Float;
        set.sampleCount = 1;
        set.colorCount = 1;
        caches->ResetCurrentTargetFormatSet();
        const int index = caches->SelectTargetFormatSet(set);
        MetalPipelineKey key = {};
        key.vertexProgram = vertex.get();
        key.fragmentProgram = fragment.get();
        key.vertexLayout = &layout;
        key.blendState = blend;
        key.packed = MetalPipelineKey::Pack(false, 0, channelMask, index);
        key.streamStrides[0] = 16;
        key.streamStrides[1] = key.streamStrides[2] = key.streamStrides[3] = 255;
        return key;
    }

    std::shared_ptr<MTLDevice> device;
    std::unique_ptr<MetalStateCaches> caches;
    std::unique_ptr<GpuProgramMetal> vertex;
    std::unique_ptr<GpuProgramMetal> fragment;
    VertexDeclarationMetal layout;
};
}

TEST(MetalTranslation, EngineValuesToMetal)
{
    const int blendFactors[11] = {0, 1, 6, 2, 7, 4, 3, 8, 9, 10, 5};
    for (int engine = 0; engine <= 10; ++engine)
        EXPECT_EQ(MetalBlendFactor(engine), blendFactors[engine]) << engine;
    EXPECT_EQ(MetalBlendOperation(4), 4);
    EXPECT_EQ(MetalBlendOperation(5), 0);
    EXPECT_EQ(MetalBlendOperation(35), 0);
    const int depth[9] = {7, 0, 4, 2, 6, 1, 5, 3, 7};
    for (int engine = 0; engine <= 8; ++engine)
        EXPECT_EQ(MetalDepthCompare(engine), depth[engine]) << engine;
    EXPECT_EQ(MetalStencilCompare(0), 7);
    EXPECT_EQ(MetalStencilCompare(1), 0);
    EXPECT_EQ(MetalStencilCompare(8), 7);
    EXPECT_EQ(MetalStencilOperation(7), 7);
    EXPECT_EQ(MetalStencilOperation(8), 0);
    struct VertexCase
    {
        int format, components, metal;
    };
    const VertexCase vertexCases[] = {{0, 1, 28}, {0, 4, 31}, {1, 1, 0}, {1, 2, 25}, {2, 4, 9}, {3, 4, 9},
                                      {4, 3, 11}, {5, 2, 19}, {6, 4, 24}, {7, 2, 1},  {8, 4, 6},  {9, 3, 14},
                                      {10, 2, 16}, {11, 1, 36}, {12, 4, 35}, {13, 1, 0}, {0, 5, 0}};
    for (const VertexCase& c : vertexCases)
        EXPECT_EQ(MetalVertexFormat(c.format, c.components), c.metal) << c.format << "x" << c.components;
}

TEST_F(MetalStateCachesTest, EqualDescriptorsShareOneStateObject)
{
    GfxBlendState blend = OpaqueBlend();
    const DeviceBlendState* first = caches->CreateBlendState(blend);
    EXPECT_EQ(caches->CreateBlendState(blend), first);
    blend.targets[3].spare = 1;
    EXPECT_NE(caches->CreateBlendState(blend), first) << "descriptors compare bytewise";
    GfxDepthState depth = {1, 4};
    EXPECT_EQ(caches->CreateDepthState(depth), caches->CreateDepthState(depth));
    GfxStencilState stencil = {};
    EXPECT_EQ(caches->CreateStencilState(stencil), caches->CreateStencilState(stencil));
    GfxRasterState raster = {2, 0, 0.0f, 1, {}};
    const DeviceRasterState* back = caches->CreateRasterState(raster);
    raster.cullMode = 0;
    EXPECT_NE(caches->CreateRasterState(raster), back);
}

TEST_F(MetalStateCachesTest, TargetFormatSetsGetIndicesInOrderOfFirstUse)
{
    TargetFormatSet a = {};
    a.colorFormats[0] = MTLPixelFormatBGRA8Unorm;
    a.colorCount = 1;
    a.sampleCount = 1;
    TargetFormatSet b = a;
    b.sampleCount = 4;
    EXPECT_EQ(caches->SelectTargetFormatSet(a), 0);
    EXPECT_EQ(caches->SelectTargetFormatSet(b), 0) << "cached until the targets change";
    caches->ResetCurrentTargetFormatSet();
    EXPECT_EQ(caches->SelectTargetFormatSet(b), 1);
    caches->ResetCurrentTargetFormatSet();
    EXPECT_EQ(caches->SelectTargetFormatSet(a), 0);
    EXPECT_EQ(caches->GetTargetFormatSetCount(), 2u);
    EXPECT_EQ(caches->GetTargetFormatSet(1).sampleCount, 4);
}

TEST_F(MetalStateCachesTest, PipelinesAreMadeOnceAndForgottenWithTheirProgram)
{
    const DeviceBlendState* opaque = caches->CreateBlendState(OpaqueBlend());
    MetalPipelineKey key = Key(opaque);
    MTLRenderPipelineState* state = caches->GetRenderPipelineState(key);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->label(), "ColoredFragment");
    EXPECT_EQ(caches->GetRenderPipelineState(key), state);
    EXPECT_EQ(caches->GetPipelineCount(), 1u);

    MetalPipelineKey missing = key;
    missing.fragmentProgram = nullptr;
    EXPECT_EQ(caches->GetRenderPipelineState(missing), nullptr);
    EXPECT_EQ(caches->GetPipelineCount(), 1u) << "a key without a program is not cached";

    caches->ForgetProgram(vertex.get());
    EXPECT_EQ(caches->GetPipelineCount(), 0u);
}

TEST_F(MetalStateCachesTest, AFailedPipelineIsReportedOnceAndStaysNil)
{
    // The vertex program reads an attribute whose format Metal has no form of.
    layout.channels[0] = PackMetalChannel(0, 0, 1, 1);
    MetalPipelineKey key = Key(nullptr);
    LogCapture log("Metal: Error creating pipeline state");
    EXPECT_EQ(caches->GetRenderPipelineState(key), nullptr);
    EXPECT_EQ(caches->GetRenderPipelineState(key), nullptr);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_NE(log.GetEntries()[0].message.find("(Colored)"), std::string::npos) << log.GetEntries()[0].message;
}

TEST_F(MetalStateCachesTest, BlendingAndVertexLayoutOfTheDescriptor)
{
    GfxBlendState maskOnly = OpaqueBlend();
    maskOnly.targets[0].writeMask = 7;
    MTLRenderPipelineDescriptor descriptor = caches->BuildPipelineDescriptor(Key(caches->CreateBlendState(maskOnly)));
    const MTLRenderPipelineColorAttachmentDescriptor& attachment = descriptor.colorAttachments[0];
    EXPECT_TRUE(attachment.blendingEnabled);
    EXPECT_EQ(attachment.writeMask, 7);
    EXPECT_EQ(attachment.sourceRGBBlendFactor, 1);
    EXPECT_EQ(attachment.destinationRGBBlendFactor, 0);
    EXPECT_EQ(descriptor.depthAttachmentPixelFormat, MTLPixelFormatDepth32Float);

    descriptor = caches->BuildPipelineDescriptor(Key(caches->CreateBlendState(OpaqueBlend())));
    EXPECT_FALSE(descriptor.colorAttachments[0].blendingEnabled);

    // Channel 3 is read but absent: float4 from the ones buffer, constant.
    vertex->SetInputIndex(3, 2);
    MetalPipelineKey key = Key(nullptr, 1u | 1u << 3);
    key.packed = MetalPipelineKey::Pack(true, 2, 1u | 1u << 3, key.FormatSetIndex());
    descriptor = caches->BuildPipelineDescriptor(key);
    ASSERT_EQ(descriptor.vertexDescriptor.attributes.count(2), 1u);
    EXPECT_EQ(descriptor.vertexDescriptor.attributes[2].format, 31);
    EXPECT_EQ(descriptor.vertexDescriptor.attributes[2].bufferIndex, 6u);
    ASSERT_EQ(descriptor.vertexDescriptor.layouts.count(6), 1u);
    EXPECT_EQ(descriptor.vertexDescriptor.layouts[6].stepFunction, 0);
    EXPECT_EQ(descriptor.vertexDescriptor.layouts[6].stride, 16u);
    EXPECT_EQ(descriptor.vertexDescriptor.layouts[2].stride, 16u);
    EXPECT_EQ(descriptor.vertexDescriptor.layouts[2].stepFunction, 1);
    EXPECT_NE(caches->GetRenderPipelineState(key), nullptr);
}

TEST_F(MetalStateCachesTest, BlendOnAFormatThatCannotBlendIsLoggedAndLeftOff)
{
    GfxBlendState additive = OpaqueBlend();
    additive.targets[0].dstColor = 1;
    MetalPipelineKey key = Key(caches->CreateBlendState(additive));
    TargetFormatSet floatTarget = caches->GetTargetFormatSet(key.FormatSetIndex());
    floatTarget.colorFormats[0] = MTLPixelFormatRGBA32Float;
    caches->ResetCurrentTargetFormatSet();
    key.packed = MetalPipelineKey::Pack(false, 0, 1, caches->SelectTargetFormatSet(floatTarget));
    LogCapture log("Metal: Blending not supported");
    EXPECT_FALSE(caches->BuildPipelineDescriptor(key).colorAttachments[0].blendingEnabled);
    EXPECT_TRUE(log.HasMessage("Metal: Blending not supported for format 125"));
}

TEST_F(MetalStateCachesTest, DepthStencilStatesAreLabelledInOrderAndSwapFaces)
{
    GfxStencilState stencil = {1, 0xF0, 0x0F, 0, {3, 2, 1, 0}, {8, 0, 0, 0}};
    const DeviceStencilState* stencilState = caches->CreateStencilState(stencil);
    const DeviceDepthState* depth = caches->CreateDepthState({1, 2});
    MetalDepthStencilKey key = {depth, stencilState, 0, 1, 1, {}};
    MTLDepthStencilState* first = caches->GetDepthStencilState(key, false);
    EXPECT_EQ(first->label(), "DepthState_#0");
    EXPECT_EQ(caches->GetDepthStencilState(key, false), first);
    const MTLDepthStencilDescriptor& descriptor = first->descriptor();
    EXPECT_EQ(descriptor.depthCompareFunction, 4) << "less is greater with reversed depth";
    EXPECT_TRUE(descriptor.depthWriteEnabled);
    ASSERT_TRUE(descriptor.frontFaceStencil.has_value());
    EXPECT_EQ(descriptor.frontFaceStencil->stencilCompareFunction, 2);
    EXPECT_EQ(descriptor.frontFaceStencil->depthStencilPassOperation, 2);
    EXPECT_EQ(descriptor.frontFaceStencil->readMask, 0xF0u);

    MetalDepthStencilKey inverted = key;
    inverted.invertProjection = 1;
    MTLDepthStencilState* swapped = caches->GetDepthStencilState(inverted, true);
    EXPECT_EQ(swapped->label(), "DepthState_#1");
    ASSERT_TRUE(swapped->descriptor().frontFaceStencil.has_value());
    EXPECT_EQ(swapped->descriptor().frontFaceStencil->stencilCompareFunction, 7) << "the back face's always";

    MetalDepthStencilKey noDepth = {depth, stencilState, 0, 0, 0, {}};
    MTLDepthStencilState* plain = caches->GetDepthStencilState(noDepth, false);
    EXPECT_FALSE(plain->descriptor().depthWriteEnabled);
    EXPECT_FALSE(plain->descriptor().frontFaceStencil.has_value());
}
