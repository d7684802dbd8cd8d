// The meta pass rendered into an image: on the texture test device, and on
// the OpenGL ES device on llvmpipe (directly and from the render thread) with
// a test pass that draws a quad.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/RenderTexture/MetaPassRender.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/Tests/RenderTextureTestSupport.h"
#include "Tests/Support/GfxDeviceOnLlvmpipe.h"

namespace
{
// What the pass hook was given, together with the device state at the moment of the call; by the
// time a test looks, the device has been put back.
struct DrawnPass
{
    int mode;
    int flags;
    const void* context;
    bool insideFrame;
    bool wireframe;
};
// At file scope because the hook is a plain function; the fixture empties it before each test.
std::vector<DrawnPass> s_Drawn;

void RecordPass(int mode, int flags, const void* context)
{
    GfxDevice& device = GetGfxDevice();
    s_Drawn.push_back({mode, flags, context, device.IsInsideFrame(), device.GetWireframe()});
}

// Installs the recording hook for the length of one test and removes it afterwards, so that no
// later test calls into it.
class MetaPassRender : public RenderTextureTest
{
protected:
    MetaPassRender()
    {
        s_Drawn.clear();
        SetMetaPassHooks(&RecordPass, nullptr);
    }
    ~MetaPassRender() override { SetMetaPassHooks(nullptr, nullptr); }

    // 4 x 4 pixels of 4 bytes make 64 bytes, in rows of 16. The image points into this storage, so
    // the vector has to be declared, and thus built, before it.
    std::vector<uint8_t> pixels = std::vector<uint8_t>(4 * 4 * 4);
    ImageReference image{4, 4, 16, kTexFormatRGBA32, pixels.data()};
};

TEST_F(MetaPassRender, WithoutATemporaryTextureItFailsAndLeavesTheDeviceAlone)
{
    // The first failure comes from the missing pool, the second from an image 0 pixels wide, for
    // which the pool gives no texture.
    ASSERT_EQ(nullptr, GetRenderBufferManager());
    EXPECT_FALSE(RenderMetaPassToImage(0, nullptr, 0, image, true));
    InitializeRenderBufferManager();
    ImageReference empty(0, 4, 0, kTexFormatRGBA32, pixels.data());
    EXPECT_FALSE(RenderMetaPassToImage(1, nullptr, 0, empty, false));
    CleanupRenderBufferManager();
    EXPECT_TRUE(s_Drawn.empty());
    // Both attempts end before a frame is begun, the pass is drawn or any device state is touched.
    EXPECT_TRUE(device.calls.empty());
    for (const char* operation : {"SetSRGBWrite", "Clear", "ReadPixels", "SetRenderTargetsImpl"})
        EXPECT_EQ(0, device.GetCallCount(operation)) << operation;
}

TEST_F(MetaPassRender, OutsideAFrameItBeginsAndEndsOneAroundThePassDrawnTwice)
{
    InitializeRenderBufferManager();
    // Starts as true so that the check below can tell a restored value from one left switched off.
    device.sRGBWrite = true;
    int context = 0;
    RenderMetaPassToImage(1, &context, 3, image, false);
    CleanupRenderBufferManager();
    // A single begin and end enclose both draws.
    EXPECT_EQ((std::vector<std::string>{"begin", "end"}), device.calls);
    ASSERT_EQ(2u, s_Drawn.size());
    for (const DrawnPass& pass : s_Drawn)
    {
        EXPECT_EQ(1, pass.mode);
        EXPECT_EQ(3, pass.flags);
        EXPECT_EQ(&context, pass.context);
        EXPECT_TRUE(pass.insideFrame);
    }
    // The pass is drawn filled first and then in wireframe, with the same mode, flags and context,
    // and wireframe is off again afterwards.
    EXPECT_FALSE(s_Drawn[0].wireframe);
    EXPECT_TRUE(s_Drawn[1].wireframe);
    EXPECT_FALSE(device.GetWireframe());
    EXPECT_TRUE(device.GetSRGBWrite()) << "emission writes linear values, then sRGB writes come back";
    // Opaque black for emission.
    EXPECT_EQ(1.0f, device.lastClearColor[3]);
    EXPECT_EQ(kGfxClearAll, device.lastClearFlags);

    // Inside a frame none is begun.
    device.calls.clear();
    // The one begin and end expected here are the test's own; a frame begun by the render would
    // add a second pair.
    device.BeginFrame();
    InitializeRenderBufferManager();
    RenderMetaPassToImage(0, &context, 0, image, false);
    CleanupRenderBufferManager();
    device.EndFrame();
    EXPECT_EQ((std::vector<std::string>{"begin", "end"}), device.calls);
    EXPECT_EQ(0.0f, device.lastClearColor[3]) << "albedo clears to transparent black";
}

// The OpenGL ES device with the render-texture pool and a pass that draws a
// red quad over the left half of the target.
class MetaPassThroughTheDevice : public ColorDrawOnTheDevice
{
protected:
    // 3 floats of position and 4 of colour: the colour starts at byte 12 and a vertex takes 28
    // bytes, which the layout and stream below rely on.
    struct Vertex
    {
        float position[3];
        float color[4];
    };

    void SetUp() override
    {
        ColorDrawOnTheDevice::SetUp();
        if (HasFatalFailure())
            return;
        // The pool makes its textures on the device, so it comes after the device and goes before
        // it in TearDown.
        InitializeRenderBufferManager();
        SetMetaPassHooks(&DrawLeftHalf, nullptr);
    }
    void TearDown() override
    {
        SetMetaPassHooks(nullptr, nullptr);
        CleanupRenderBufferManager();
        ColorDrawOnTheDevice::TearDown();
    }

    // Static so that it fits the hook's function pointer. It ignores mode, flags and context and
    // draws the same quad each time.
    static void DrawLeftHalf(int, int, const void*)
    {
        const Vertex vertices[4] = {{{-1, -1, 0}, {1, 0, 0, 1}},
                                    {{0, -1, 0}, {1, 0, 0, 1}},
                                    {{0, 1, 0}, {1, 0, 0, 1}},
                                    {{-1, 1, 0}, {1, 0, 0, 1}}};
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        // The hook runs more than once for one image, so each run makes its own buffers and
        // deletes them after its draw.
        GfxBuffer* vertexBuffer = device->CreateBuffer(
            {sizeof(vertices), kGfxBufferUsageStatic, sizeof(Vertex), 0, kGfxBufferTargetVertex}, vertices, 0);
        GfxBuffer* indexBuffer =
            device->CreateBuffer({sizeof(indices), kGfxBufferUsageStatic, 2, 0, kGfxBufferTargetIndex}, indices, 0);
        VertexChannelsLayout layout = {};
        layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        layout.channels[kShaderChannelColor] = {0, 12, kChannelFormatFloat, 4};
        const VertexStreamSource stream = {vertexBuffer, sizeof(Vertex)};
        const DrawBuffersRange range = {kPrimitiveTriangles, 0, 6, 0, 0, 4, 1, 0};
        device->DrawBuffers(indexBuffer, 2, &stream, 1, &range, 1, device->GetVertexDeclaration(layout),
                            (1u << kShaderChannelVertex) | (1u << kShaderChannelColor));
        device->DeleteBuffer(vertexBuffer);
        device->DeleteBuffer(indexBuffer);
    }
};

TEST_F(MetaPassThroughTheDevice, TheQuadOfThePassIsReadBackIntoTheImage)
{
    // The fill of 0x55 is neither 0 nor 255, so a pixel that was not read back fails the checks.
    std::vector<uint8_t> pixels(8 * 8 * 4, 0x55);
    ImageReference image(8, 8, 8 * 4, kTexFormatRGBA32, pixels.data());
    ASSERT_TRUE(RenderMetaPassToImage(1, nullptr, 0, image, false));
    // The render began a frame of its own and has to have ended it.
    EXPECT_FALSE(device->IsInsideFrame());
    for (int y = 0; y < 8; ++y)
    {
        for (int x = 0; x < 8; ++x)
        {
            const uint8_t* pixel = image.GetRowPtr(y) + x * 4;
            // The quad spans x from -1 to 0, which is columns 0 to 3 of 8; column 4 is the first
            // to show the clear colour.
            const int red = x < 4 ? 255 : 0;
            EXPECT_EQ(red, pixel[0]) << x << "," << y;
            EXPECT_EQ(0, pixel[1]) << x << "," << y;
            // Alpha is full in both halves: the quad is opaque, and mode 1 clears to opaque black.
            EXPECT_EQ(255, pixel[3]) << x << "," << y;
        }
    }
}
}
