#pragma once

// Application controllers for tests: TestController runs the real launch and
// frame without the engine (its start-up and shutdown counted), and
// RenderingController adds a real OpenGL ES device.

#include "Classes/DisplayManager.h"
#include "Classes/FenraAppController.h"
#include "Classes/GLESContexts.h"
#include "Classes/PlatformStartup.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

// The controller without the engine: the start-up and shutdown are counted.
class TestController : public FenraAppController
{
public:
    int graphicsStarts = 0;
    int shutdowns = 0;

protected:
    bool startEngineWithoutGraphics(const char*) override
    {
        SetUpScreenOrientations();
        return true;
    }
    bool startEngineGraphics() override
    {
        ++graphicsStarts;
        return true;
    }
    bool finishEngineStart() override { return true; }
    void shutdownEngine() override { ++shutdowns; }
    // No context is made: these tests draw nothing.
    bool tryRenderingAPI(int api) override { return tryRealContexts ? FenraAppController::tryRenderingAPI(api) : api != apiMetal; }

public:
    bool tryRealContexts = false;
};

// The controller with a real OpenGL ES device: graphics start and stop as the
// engine's do, without the data folder.
class RenderingController : public TestController
{
public:
    RenderingController() { tryRealContexts = true; }

protected:
    bool startEngineGraphics() override
    {
        RegisterGfxDeviceGLES();
        const GfxDeviceStartInfo info = {FenraSelectedRenderingAPI(), true, false, false, 1};
        if (InitializeGfxDevice(info) == nullptr)
            return false;
        PlatformGfxInited();
        return true;
    }
    void shutdownEngine() override
    {
        TestController::shutdownEngine();
        DestroyDisplayRenderBuffers();
        DestroyGfxDevice();
    }
};

