#pragma once

// The Metal device on lavapipe as the tests make it: an 800 x 600 main
// surface, headless, created and destroyed around each test.

#include <gtest/gtest.h>

#include <functional>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalPlatformService.h"

// A platform of set answers: the main surface's size and restriction, and the frame steps when given.
class TestMetalPlatform final : public MetalPlatformService
{
public:
    TestMetalPlatform(int surfaceWidth, int surfaceHeight) : width(surfaceWidth), height(surfaceHeight)
    {
        ServiceRegistry::Install<MetalPlatformService>(*this);
    }
    ~TestMetalPlatform() override { ServiceRegistry::Uninstall<MetalPlatformService>(*this); }
    TestMetalPlatform(const TestMetalPlatform&) = delete;
    TestMetalPlatform& operator=(const TestMetalPlatform&) = delete;

    void MainSurfaceSize(int& surfaceWidth, int& surfaceHeight) override
    {
        surfaceWidth = width;
        surfaceHeight = height;
    }
    bool MainSurfaceFramebufferOnly() override { return framebufferOnly; }
    void PresentCallback(const GfxDeviceStats& stats) override
    {
        if (onPresent)
            onPresent(stats);
    }
    void EndFrameRendering() override
    {
        if (onEndFrame)
            onEndFrame();
    }
    void StartFrameRendering() override
    {
        if (onStartFrame)
            onStartFrame();
    }

    int width;
    int height;
    bool framebufferOnly = false;
    std::function<void(const GfxDeviceStats&)> onPresent;
    std::function<void()> onEndFrame;
    std::function<void()> onStartFrame;
};

class MetalDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal(kGfxRendererMetal));
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override
    {
        FENRA_DELETE(device, kMemGfxDevice);
    }

    TestMetalPlatform platform{800, 600};
    GfxDeviceMetal* device = nullptr;
};

// The texture-id map, through which texture ids find their textures, for a test's span.
struct ScopedTextureIdMap
{
    ScopedTextureIdMap() { TextureIdMap::Initialize(); }
    ~ScopedTextureIdMap() { TextureIdMap::Uninitialize(); }
};
