#pragma once

// One OpenGL ES device per test suite on llvmpipe (real EGL and GL). After
// each test the back buffer is current again, the render surfaces the test
// made are destroyed and GL reports no error.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Tests/Support/LogCapture.h"

class DeviceOnLlvmpipe : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!TextureIdMap::IsInitialized())
        {
            TextureIdMap::Initialize();
            ownsTextureIdMap = true;
        }
        LogCapture quiet;
        device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
    }
    static void TearDownTestSuite()
    {
        FENRA_DELETE(device, kMemGfxDevice);
        device = nullptr;
        if (ownsTextureIdMap)
            TextureIdMap::Uninitialize();
        ownsTextureIdMap = false;
    }
    void SetUp() override
    {
        ASSERT_NE(device, nullptr);
        device->InvalidateState();
    }
    void TearDown() override
    {
        if (device == nullptr)
            return;
        device->SetRenderTargetsImpl(Setup(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface()));
        for (RenderSurfaceBase*& surface : surfaces)
            device->DestroyRenderSurface(surface);
        EXPECT_TRUE(device->GetApi().CheckError("after the test", __FILE__, __LINE__));
    }

    static RenderTargetSetup Setup(RenderSurfaceBase* color, RenderSurfaceBase* depth = nullptr)
    {
        RenderTargetSetup setup = {};
        setup.color[0] = color;
        setup.colorCount = 1;
        setup.depth = depth;
        setup.cubemapFace = -1;
        return setup;
    }

    std::vector<RenderSurfaceBase*> surfaces;
    static inline GfxDeviceGLES* device = nullptr;
    static inline bool ownsTextureIdMap = false;
};
