#pragma once

// Camera stacks: neighbouring cameras of a render list that share a target
// (viewport, target texture, target buffers) render as one stack. A stack
// draws straight into its target, or, when a camera of it needs one (image
// effects, HDR into a low-range target, deferred shading, forced), into one
// shared intermediate render texture; while it renders its state hands out
// the built-in temporary render textures the render loops ask for by type
// and gives all of them back when the stack ends. Main thread.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/RenderTexture/StereoRenderTexture.h"
#include "Runtime/Math/Rect.h"

class Camera;
class RenderTexture;

// What a camera renders into; two cameras share a stack when their keys are equal.
struct CameraStackKey
{
    explicit CameraStackKey(Camera& camera);
    CameraStackKey() = default;

    // The off-screen colour buffer count takes no part.
    bool operator==(const CameraStackKey& other) const;

    Rectf viewport{0.0f, 0.0f, 0.0f, 0.0f};
    RenderTexture* targetTexture = nullptr;
    RenderSurfaceHandle colorBuffers[kMaxColorRenderTargets] = {};
    RenderSurfaceHandle depthBuffer = nullptr;
    // Colour buffers set that are not the back buffer's.
    int32_t offscreenColorBufferCount = 0;
};

// What a stack's cameras ask for together.
struct CameraStackFlags
{
    bool needsIntermediate = false;
    bool hdr = false;
    bool deferred = false;
    bool msaa = false;
    bool dynamicResolution = false;
};

struct CameraStack
{
    explicit CameraStack(MemLabelId label) : cameraIDs(label) {}

    dynamic_array<int32_t> cameraIDs;
    CameraStackKey key;
    CameraStackFlags flags;
};

// Target types of a stack.
enum CameraTargetType : int32_t
{
    kCameraTargetIntermediate = 0,
    // The target texture or the target buffers.
    kCameraTargetOwn = 1,
    kCameraTargetBackBuffer = 2,
};

inline constexpr int kBuiltinTemporaryCount = 20;
// The built-in temporary type that answers the bound colour target.
inline constexpr int kBuiltinTemporaryActiveTarget = 1;

// Splits the ids that resolve to enabled cameras into stacks of equal neighbouring keys.
void BuildCameraStacks(const dynamic_array<int32_t>& cameraIDs, dynamic_array<CameraStack>& stacks);

class CameraStackRenderingState
{
public:
    CameraStackRenderingState() = default;
    // Gives back whatever it still holds.
    ~CameraStackRenderingState();
    CameraStackRenderingState(const CameraStackRenderingState&) = delete;
    CameraStackRenderingState& operator=(const CameraStackRenderingState&) = delete;

    void Clear();
    void Begin(const CameraStack& stack, bool firstStack);
    // A stack of the camera alone; the camera's current target becomes GetTargetTexture.
    void BeginOneCamera(Camera& camera);
    void SetCurrentCamera(Camera* camera) { m_CurrentCamera = camera; }
    Camera* GetCurrentCamera() const { return m_CurrentCamera; }
    bool IsLastCamera() const { return m_CurrentCamera != nullptr && m_CurrentCamera == m_LastCamera; }
    // Nothing to do without an external stereo device.
    void End() {}

    CameraTargetType GetTargetType() const { return m_TargetType; }
    const CameraStackFlags& GetFlags() const { return m_Flags; }
    bool IsFirstStack() const { return m_FirstStack; }
    // What the cameras draw into: the stack's target, null for the back
    // buffer, or the intermediate texture (made on first request).
    RenderTexture* GetTargetTexture();
    // The source, or with final the destination, of the image effects.
    RenderTexture* GetRenderTarget(bool final);
    // The current camera's own target; null for the back buffer.
    RenderTexture* GetFinalTarget() const;
    // A destroyed target texture leaves the stack.
    void DropTargetTexture() { m_Key.targetTexture = nullptr; }
    RenderTexture* GetKeyTargetTexture() const { return m_Key.targetTexture; }
    // A render that switches its camera's target texture mid-stack.
    void SetKeyTargetTexture(RenderTexture* texture) { m_Key.targetTexture = texture; }

    // The built-in temporary of the type, taken from the pool at its first
    // request (later arguments are ignored); type 1 is the bound colour
    // target. Null, with a warning, when the pool has none.
    RenderTexture* GetBuiltinTemporary(int type, int width, int height, int depthFormat, int colorFormat,
                                       uint32_t parameterFlags, int readWrite, int antiAliasing);
    // The built-in temporary of the type made so far (type 1: the bound colour target); null for none.
    RenderTexture* FindBuiltinTemporary(int type) const;
    bool IsFirstCamera() const { return m_CurrentCamera != nullptr && m_CurrentCamera == m_FirstCamera; }
    // The built-in temporaries and the intermediate texture back to the pool.
    void ReleaseTextures();

private:
    // Whether the stack's target follows the dynamic resolution scale.
    bool IsTargetDynamicallyScaled() const;
    CameraTargetType ComputeTargetType() const;

    RenderTexture* m_BuiltinTemporaries[kBuiltinTemporaryCount] = {};
    StereoRenderTexture m_Intermediate;
    CameraTargetType m_TargetType = kCameraTargetIntermediate;
    Camera* m_CurrentCamera = nullptr;
    Camera* m_FirstCamera = nullptr;
    Camera* m_LastCamera = nullptr;
    CameraStackKey m_Key;
    CameraStackFlags m_Flags;
    bool m_FirstStack = false;
};

// The camera's own stack for a render outside the render manager's walk:
// the camera and the stack become current, and leave again at scope exit.
class OneCameraStackScope
{
public:
    explicit OneCameraStackScope(Camera& camera);
    ~OneCameraStackScope();
    OneCameraStackScope(const OneCameraStackScope&) = delete;
    OneCameraStackScope& operator=(const OneCameraStackScope&) = delete;

    CameraStackRenderingState& GetState() { return m_State; }

private:
    CameraStackRenderingState m_State;
    Camera* m_SavedCamera;
    CameraStackRenderingState* m_SavedStack;
};

// The current quality level's anti-aliasing clamped to 1..8 where the device multisamples; else 1.
int GetQualityMSAASampleCount();
// The flag the image effects pass when they mark a stack target's surfaces for resolve.
inline constexpr int GetStackResolveFlag()
{
    return 1;
}
// The default colour format of camera-sized targets (flags bit 0: no 8-bit default).
int GetCameraColorFormat(bool hdrWanted, bool deferred, uint32_t flags);
