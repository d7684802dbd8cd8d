#pragma once

// The OpenGL ES device on llvmpipe as start-up makes it, once per test suite:
// CreateGfxDevice in the threading mode that FENRA_TEST_GFX_THREADING names
// ("0" direct, the default; "2" threaded, the device on the render thread).
// Suites whose names end in "ThroughTheDevice" draw and read back through
// the device only, and CTest runs them again threaded. GL called by the test
// itself goes inside a ScopedDeviceOwnership.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxThreadableDevice.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Tests/Support/LogCapture.h"

class GfxDeviceOnLlvmpipe : public testing::Test
{
protected:
    static GfxThreadingMode ModeFromEnvironment()
    {
        const char* value = std::getenv("FENRA_TEST_GFX_THREADING");
        return value != nullptr && std::strcmp(value, "2") == 0 ? kGfxThreadingModeThreaded
                                                                : kGfxThreadingModeDirect;
    }

    static void SetUpTestSuite()
    {
        if (!TextureIdMap::IsInitialized())
        {
            TextureIdMap::Initialize();
            ownsTextureIdMap = true;
        }
        const GfxThreadingMode wanted = ModeFromEnvironment();
        if (wanted == kGfxThreadingModeThreaded)
        {
            // The command line keeps the pointers: the array outlives the suite.
            static const char* arguments[] = {"FenraTests", "-force-gfx-mt"};
            ParseCommandLine(2, arguments);
        }
        RegisterGfxDeviceGLES();
        LogCapture quiet;
        const GfxThreadingMode mode = AdjustThreadingModeForRenderer(wanted, kGfxRendererOpenGLES3x);
        device = CreateGfxDevice(kGfxRendererOpenGLES3x, mode);
        if (device == nullptr)
            return;
        if (auto* client = dynamic_cast<GfxDeviceClient*>(device))
            real = static_cast<GfxDeviceGLES*>(client->GetRealDevice());
        else
        {
            real = static_cast<GfxDeviceGLES*>(device);
            SetRealGfxDevice(real);
        }
        SetGfxDevice(device);
    }
    static void TearDownTestSuite()
    {
        SetGfxDevice(nullptr);
        // A client's render thread ends the real device.
        if (device != nullptr && device == real)
            SetRealGfxDevice(nullptr);
        if (device != nullptr)
            FENRA_DELETE(device, kMemGfxDevice);
        device = nullptr;
        real = nullptr;
        for (GfxDeviceRenderer renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererOpenGLCore})
            RegisterRealGfxDeviceFactory(renderer, nullptr);
        const char* arguments[] = {"FenraTests"};
        ParseCommandLine(1, arguments);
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
        surfaces.clear();
        device->FinishCommands();
        ScopedDeviceOwnership owned;
        EXPECT_TRUE(real->GetApi().CheckError("after the test", __FILE__, __LINE__));
    }

    // The calling thread may use the real device (and GL) while it lives. Only
    // a client hands the device over: the device itself would give its context away.
    struct ScopedDeviceOwnership
    {
        ScopedDeviceOwnership() : client(dynamic_cast<GfxDeviceClient*>(device))
        {
            if (client != nullptr)
                client->AcquireThreadOwnership();
        }
        ~ScopedDeviceOwnership()
        {
            if (client != nullptr)
                client->ReleaseThreadOwnership();
        }
        GfxDeviceClient* client;
        ScopedDeviceOwnership(const ScopedDeviceOwnership&) = delete;
        ScopedDeviceOwnership& operator=(const ScopedDeviceOwnership&) = delete;
    };

    static RenderTargetSetup Setup(RenderSurfaceBase* color, RenderSurfaceBase* depth = nullptr)
    {
        RenderTargetSetup setup = {};
        setup.color[0] = color;
        setup.colorCount = 1;
        setup.depth = depth;
        setup.cubemapFace = -1;
        return setup;
    }

    // What the engine does: a threadable device takes prepared values, a client the sheet.
    static void SetShaders(const GpuProgramStageRecord (&stages)[kShaderStageCount], const ShaderPropertySheet* sheet)
    {
        auto* threadable = dynamic_cast<GfxThreadableDevice*>(device);
        if (threadable == nullptr)
        {
            device->SetShadersMainThread(stages, sheet, nullptr);
            return;
        }
        GpuProgram* programs[kShaderStageCount] = {};
        const GpuProgramParamTable* tables[kShaderStageCount] = {};
        const uint8_t* data[kShaderStageCount] = {};
        dynamic_array<uint8_t> values[kShaderStageCount];
        for (int stage = 0; stage < kShaderStageCount; ++stage)
        {
            programs[stage] = stages[stage].program;
            tables[stage] = stages[stage].params;
            if (tables[stage] != nullptr && sheet != nullptr)
                WriteValueBuffer(*tables[stage], sheet, nullptr, nullptr, values[stage], 0, nullptr);
            data[stage] = values[stage].data();
        }
        threadable->SetShadersThreadable(programs, tables, data);
    }

    // The device's draw count once the render thread has drawn what came before.
    static int DrawCalls()
    {
        for (int pass = 0; pass < 2; ++pass)
        {
            device->FinishCommands();
            device->SyncFrameStats();
        }
        return device->GetFrameStats().drawCalls;
    }

    std::vector<RenderSurfaceBase*> surfaces;
    static inline GfxDevice* device = nullptr;
    static inline GfxDeviceGLES* real = nullptr;
    static inline bool ownsTextureIdMap = false;
};
