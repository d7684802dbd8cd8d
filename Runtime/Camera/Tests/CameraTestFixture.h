#pragma once

// Cameras on game objects with Transforms, a 1000 x 500 screen and the
// rendering module, for the camera tests, and a 256 x 128 render texture
// (TargetID) that the camera's render-texture queries resolve.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTextureReference.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Tests/Support/FakeGfxDevice.h"

// Installs stand-in deferred shading and light pre-pass loops for the
// fixture's life, so that cameras on those paths keep them.
struct ScopedDeferredLoops
{
    ScopedDeferredLoops()
        : m_Saved(GetRenderLoopCalls())
    {
        GetRenderLoopCalls().deferredShading = &DrawNothing;
        GetRenderLoopCalls().prePass = &DrawNothing;
    }
    ~ScopedDeferredLoops()
    {
        GetRenderLoopCalls().deferredShading = m_Saved.deferredShading;
        GetRenderLoopCalls().prePass = m_Saved.prePass;
    }
    static void DrawNothing(RenderLoopContext&, RenderObjectList&, DeferredPathOutput&) {}

private:
    RenderLoopCalls m_Saved;
};

class TestScreenManager : public ScreenManager
{
public:
    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }

    int width = 1000;
    int height = 500;
};

class CameraFixture : public testing::Test
{
protected:
    CameraFixture();
    ~CameraFixture() override;

    // The fixture's render texture, made at the first request (after the
    // derived fixtures registered their classes), not created on a device.
    int32_t TargetID() { return Target().GetInstanceID(); }
    RenderTexture& Target();
    // A render texture made as the engine makes one, destroyed with the fixture.
    RenderTexture& MakeRenderTexture(int width, int height);

    TestScreenManager& Screen() { return *static_cast<TestScreenManager*>(GetScreenManager()); }
    RenderManager& Manager() { return GetRenderManager(); }

    // An inactive game object with a Transform at the position.
    GameObject& MakeGameObject(const Vector3f& position = Vector3f::zero);
    // A camera of the depth on a new game object, activated unless asked not to.
    Camera& MakeCamera(float depth, bool activate = true);
    // The on-screen list as cameras.
    std::vector<Camera*> Onscreen() const;
    std::vector<Camera*> Offscreen() const;
    // Destroys the render textures the fixture made (the fixture's end does too).
    void DestroyFixtureTextures();
    // The game objects with their cameras, then the render textures.
    void DestroyFixtureObjects();

private:
    std::vector<int> m_GameObjects;
    std::vector<int> m_Textures;
    RenderTexture* m_Target = nullptr;
};

class GraphicsSettings;
class QualitySettings;
struct GraphicsCaps;

// The camera fixture with a fake device that makes render surfaces, the
// temporary pool, the global pass context and installed graphics and quality
// settings (tier 1 active, quality anti-aliasing 4).
class CameraDeviceFixture : public CameraFixture
{
protected:
    CameraDeviceFixture();
    ~CameraDeviceFixture() override;

    GraphicsCaps& Caps();
    GraphicsSettings& Graphics() { return *m_Graphics; }
    QualitySettings& Quality() { return *m_Quality; }
    void SetTierHDR(bool useHDR, int hdrMode = 0);
    // Gives the camera an after-everything command buffer that sets the global
    // float of the name to 7; its property id, found in the global sheet once the buffer ran.
    static int AddAfterEverythingFloat(Camera& camera, const char* name);
    static bool HasGlobalFloat(int id);

    FakeGfxDevice device;

private:
    GraphicsCaps* m_SavedCaps;
    GraphicsSettings* m_Graphics;
    QualitySettings* m_Quality;
};
