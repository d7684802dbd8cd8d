#pragma once

// The single-pass stereo state that every graphics device embeds: the
// matrices a stereo camera sets per eye, mirrored into the stereo constant
// buffers that stereo-aware shaders read, the per-eye viewports and scissor
// rectangles, and the switch between the stereo modes. The back-end work
// goes through the device's ISinglePassStereoImpl.

#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

class GfxDevice;
class ISinglePassStereoImpl;
struct StereoDrawCall;

// Matrix kinds of the stereo matrix operations.
enum StereoMatrixType
{
    kStereoProjection = 0,
    kStereoView = 1,
    kStereoViewProjection = 3,  // get only
    kStereoWorldToCamera = 4,
    kStereoCameraToWorld = 5,
    kStereoCameraProjection = 16,
    kStereoInvCameraProjection = 17,
};

// Eye 2 is the mono (non-eye) set, kept in eye 0's places.
inline constexpr int kStereoMonoEye = 2;

// The data of one stereo constant buffer (1088 bytes); per eye 0, then eye 1.
struct StereoGlobals
{
    Matrix4x4f deviceProjection[2];
    Matrix4x4f view[2];
    Matrix4x4f inverseView[2];
    Matrix4x4f viewProjection[2];
    Matrix4x4f cameraProjection[2];
    Matrix4x4f inverseCameraProjection[2];
    Matrix4x4f worldToCamera[2];
    Matrix4x4f cameraToWorld[2];
    // x, y, z of the camera-to-world translation, w = 1.
    Vector4f cameraPosition[2];
    // Scale and offset of the eye's area of the target (x scale, y scale, x offset, y offset).
    Vector4f scaleOffset[2];
};
static_assert(sizeof(StereoGlobals) == 1088);

enum StereoBlock
{
    kStereoBlockFullTarget = 0,  // "FenraStereoGlobals"
    kStereoBlockSideBySide = 1,  // "FenraStereoGlobals_LeftRight"
    kStereoBlockSaved = 2,
};

class SinglePassStereoSupport
{
public:
    SinglePassStereoSupport();

    // At device creation.
    void Init(ISinglePassStereoImpl& implementation, GfxDevice& device);

    // type: StereoMatrixType. An unsupported type logs an error and gives the identity.
    const Matrix4x4f& GetStereoMatrix(int eye, int type) const;
    // The eye's matrix table, then the stereo buffers.
    void SetStereoMatrix(int eye, int type, const Matrix4x4f& matrix);
    // The eye's matrix table only, without derived matrices or buffers.
    void SetStereoMatrixRaw(int eye, int type, const Matrix4x4f& matrix);
    void UpdateStereoViewProjection(int eye);

    void SetEyeViewport(int eye, const RectInt& rect, bool skipApply);
    const RectInt& GetEyeViewport(int eye) const;
    void SetEyeScissors(const RectInt (&rects)[2]);

    void SaveSideBySideBlock();
    void RestoreSideBySideBlock();
    bool IsSideBySideBlockSaved() const { return m_Saved; }

    // 0 off, 1 side by side, 2 instancing, 3 multi-view.
    void SetSinglePassMode(int mode);

    // The back ends' per-draw steps. In the instancing and multi-view modes with
    // one eye off, BeforeDraw blanks that eye's projections for the draw and
    // AfterDraw puts them back.
    void BeforeDraw();
    void AfterDraw();
    // Issues the draw by the mode: once, once per active eye (side by side) or
    // once with instanced eyes.
    void DrawStereo(const StereoDrawCall& draw);
    // Makes the other eye current: its viewport, its scissor and its eye index.
    void SwitchEye();

    // While set, the device's ordinary view and projection setters also set both eyes.
    void SetMirrorFlag(bool mirror) { m_Mirror = mirror; }
    bool GetMirrorFlag() const { return m_Mirror; }
    int GetCurrentEye() const { return m_CurrentEye; }
    const StereoGlobals& GetBlock(int index) const { return m_Blocks[index]; }

private:
    struct EyeMatrices
    {
        Matrix4x4f deviceProjection;
        Matrix4x4f view;
        Matrix4x4f viewProjection;
        Matrix4x4f cameraProjection;
        Matrix4x4f inverseCameraProjection;
        Matrix4x4f worldToCamera;
        Matrix4x4f cameraToWorld;
        Matrix4x4f projection;
    };

    bool StoreInTable(int eye, int type, const Matrix4x4f& matrix);
    void StoreInBuffers(int eye, int type, const Matrix4x4f& matrix);
    void AdjustForDevice(Matrix4x4f& projection) const;
    // Writes into a block at a byte offset and uploads it to the block's buffer.
    void WriteMatrix(int block, size_t offset, const Matrix4x4f& matrix);
    void WriteVector(int block, size_t offset, const Vector4f& vector);

    StereoGlobals m_Blocks[3];
    RectInt m_EyeViewports[2];
    RectInt m_EyeScissors[2];
    EyeMatrices m_Eyes[2];
    int32_t m_CurrentEye;
    ISinglePassStereoImpl* m_Impl;
    GfxDevice* m_Device;
    bool m_Mirror;
    bool m_Saved;
    bool m_SingleEyeInstancing;
};
