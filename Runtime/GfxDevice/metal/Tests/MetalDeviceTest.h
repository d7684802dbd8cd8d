#pragma once

// The Metal device on lavapipe as the tests make it: an 800 x 600 main
// surface, headless, created and destroyed around each test.

#include <gtest/gtest.h>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalPlatformCalls.h"

class MetalDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MetalPlatformCalls calls;
        calls.mainSurfaceSize = [](int& width, int& height) {
            width = 800;
            height = 600;
        };
        SetMetalPlatformCalls(calls);
        device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal(kGfxRendererMetal));
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override
    {
        FENRA_DELETE(device, kMemGfxDevice);
        SetMetalPlatformCalls({});
    }

    GfxDeviceMetal* device = nullptr;
};

// The texture-id map, through which texture ids find their textures, for a test's span.
struct ScopedTextureIdMap
{
    ScopedTextureIdMap() { TextureIdMap::Initialize(); }
    ~ScopedTextureIdMap() { TextureIdMap::Uninitialize(); }
};
