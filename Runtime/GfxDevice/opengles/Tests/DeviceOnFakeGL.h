#pragma once

// One OpenGL ES device per test suite whose GL is the fake GL (the EGL
// context is real): its GL calls are counted and the capability record can be
// adjusted. The zero colour-mask workaround is on for this device.

#include <gtest/gtest.h>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/GLESTestSupport.h"

class DeviceOnFakeGL : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        savedCaps = new ScopedGraphicsCaps();
        fakeGL = new FakeGL();
        if (!TextureIdMap::IsInitialized())
        {
            TextureIdMap::Initialize();
            ownsTextureIdMap = true;
        }
        GetGraphicsCaps().gles.avoidZeroColorMask = true;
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
        delete fakeGL;
        delete savedCaps;
    }
    void SetUp() override
    {
        ASSERT_NE(device, nullptr);
        device->InvalidateState();
        fakeGL->ClearCalls();
    }

    GLESApi& Api() { return device->GetApi(); }
    FakeGL& GL() { return *fakeGL; }

    static inline ScopedGraphicsCaps* savedCaps = nullptr;
    static inline FakeGL* fakeGL = nullptr;
    static inline GfxDeviceGLES* device = nullptr;
    static inline bool ownsTextureIdMap = false;
};
