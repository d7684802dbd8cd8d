// The Metal device on lavapipe against the OpenGL ES device on llvmpipe: the
// same render-texture clears, multisampled targets with their resolves,
// copies, mipmaps, pixel reads and grabs read back the same pixels on both.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Classes/GLESContexts.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Tests/Support/LogCapture.h"

namespace
{
constexpr int kSize = 8;
constexpr int kARGB32 = 0;
constexpr int kARGBHalf = 2;

// Every pixel the scenario reads, in order.
using Readings = std::vector<uint8_t>;

class Scenario
{
public:
    explicit Scenario(GfxDevice& device) : m_Device(device) {}
    ~Scenario()
    {
        for (RenderSurfaceHandle& surface : m_Surfaces)
            m_Device.DestroyRenderSurface(surface);
    }

    Readings Run()
    {
        const float orange[4] = {1.0f, 0.5f, 0.25f, 1.0f};
        const float teal[4] = {0.0f, 0.75f, 0.5f, 1.0f};
        const float grey[4] = {0.2f, 0.2f, 0.2f, 1.0f};
        TextureID sourceID = 0, copyID = 0, resolvedID = 0;
        RenderSurfaceHandle source = Color(1, 0, &sourceID);
        RenderSurfaceHandle copy = Color(1, 0, &copyID);
        // As a render texture makes them: the multisampled surface has no texture of its own.
        RenderSurfaceHandle multisampled = Color(4, 0, nullptr, false);
        RenderSurfaceHandle resolved = Color(1, 0, &resolvedID);
        RenderSurfaceHandle mipmapped = Color(1, kSurfaceMipmaps | kSurfaceAutoGenerateMips, nullptr);

        Target(source);
        Clear(orange);
        Read(kSize);
        Target(copy);
        Clear(grey);
        m_Device.CopyTexture(sourceID, copyID);
        Target(copy);
        Read(kSize);
        Target(multisampled);
        Clear(teal);
        m_Device.ResolveColorSurface(multisampled, resolved);
        Target(resolved);
        Read(kSize);
        Target(mipmapped);
        Clear(teal);
        Target(mipmapped, 2);
        Read(kSize >> 2);

        // Pixels into a packed format, and grabs of the whole target into one of
        // the same format (a copy) and of another (a draw on Metal).
        Target(source);
        std::vector<uint8_t> square(3 * 3 * 4);
        EXPECT_TRUE(m_Device.ReadPixels({2, 2, 3, 3}, kGfxFormatRGBA8UNorm, square.data()));
        m_Readings.insert(m_Readings.end(), square.begin(), square.end());
        for (int format : {kARGB32, kARGBHalf})
        {
            RenderSurfaceHandle grabbed = Color(1, 0, nullptr, true, format);
            Target(grabbed);
            Clear(grey);
            Target(source);
            m_Device.GrabIntoRenderTexture(grabbed, nullptr, {0, 0, kSize, kSize});
            Target(grabbed);
            Read(kSize);
        }
        return m_Readings;
    }

private:
    RenderSurfaceHandle Color(int samples, uint32_t flags, TextureID* id, bool withTexture = true,
                              int format = kARGB32)
    {
        const TextureID texture = withTexture ? m_Device.AllocateTextureID() : 0;
        if (id != nullptr)
            *id = texture;
        m_Surfaces.push_back(
            m_Device.CreateRenderColorSurface(texture, kSize, kSize, samples, 1, kTexDim2D, format, flags));
        return m_Surfaces.back();
    }

    void Target(RenderSurfaceHandle color, int mipLevel = 0)
    {
        RenderTargetSetup setup = {};
        setup.color[0] = color;
        setup.colorCount = 1;
        setup.mipLevel = mipLevel;
        setup.cubemapFace = -1;
        m_Device.SetRenderTargets(setup);
        m_Device.SetViewport({0, 0, kSize >> mipLevel, kSize >> mipLevel});
    }

    void Clear(const float (&color)[4]) { m_Device.Clear(kGfxClearColor, color, 1.0f, 0); }

    void Read(int size)
    {
        std::vector<uint8_t> bytes(size_t(size) * size * 4);
        ImageReference image(size, size, size * 4, kTexFormatRGBA32, bytes.data());
        EXPECT_TRUE(m_Device.ReadbackImage(image, 0, 0, size, size, 0, 0));
        m_Readings.insert(m_Readings.end(), bytes.begin(), bytes.end());
    }

    GfxDevice& m_Device;
    std::vector<RenderSurfaceHandle> m_Surfaces;
    Readings m_Readings;
};

// The scenario's readings on a device the creation makes (none when it makes none).
Readings RunOn(GfxDevice* (*create)(GfxDeviceRenderer), GfxDeviceRenderer renderer)
{
    LogCapture quiet;
    GfxDevice* device = create(renderer);
    EXPECT_NE(device, nullptr);
    if (device == nullptr)
        return {};
    Readings readings = Scenario(*device).Run();
    FENRA_DELETE(device, kMemGfxDevice);
    return readings;
}
}

TEST(GfxDeviceMetalMatchesGLES, RenderTexturesResolvesCopiesMipmapsAndGrabsReadTheSame)
{
    TextureIdMap::Initialize();
    SetFenraSelectedRenderingAPI(apiOpenGLES3);
    const Readings gles = RunOn(&CreateGfxDeviceGLES, kGfxRendererOpenGLES3x);
    const Readings metal = RunOn(&CreateGfxDeviceMetal, kGfxRendererMetal);
    TextureIdMap::Uninitialize();
    ASSERT_EQ(gles.size(), size_t(5 * kSize * kSize * 4 + 2 * 2 * 4 + 3 * 3 * 4));
    ASSERT_EQ(metal.size(), gles.size());
    for (size_t i = 0; i < gles.size(); ++i)
        ASSERT_LE(std::abs(int(gles[i]) - int(metal[i])), 1)
            << "byte " << i << ": " << int(gles[i]) << " on OpenGL ES, " << int(metal[i]) << " on Metal";
    // Not all one colour: the scenario read what it drew.
    EXPECT_NE(gles[0], gles[kSize * kSize * 4 * 2]);
}
