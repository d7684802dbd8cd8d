/*
 * Keeps matrices, viewports and scissor rectangles for two eyes and a mono set, and passes them to
 * the back end through m_Impl. SetStereoMatrix fills the m_Eyes table, which the getter reads,
 * then a block in m_Blocks together with its device buffer. Init has to run before these calls,
 * since it supplies the implementation and the device. Around a draw the order is BeforeDraw,
 * DrawStereo, AfterDraw; they choose their work by the device's stereo mode, its active-eye mask
 * and m_CurrentEye.
 */
#include "Runtime/GfxDevice/SinglePassStereoSupport.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SinglePassStereoImpl.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
constexpr size_t kMatrixBytes = sizeof(Matrix4x4f);
constexpr size_t kVectorBytes = sizeof(Vector4f);

// Eye 2 uses eye 0's places.
int EyeSlot(int eye)
{
    return eye == 1 ? 1 : 0;
}

// Logs and refuses an index outside 0 to 2, which EyeSlot would otherwise quietly turn into eye
// 0's slot.
bool IsValidEye(int eye)
{
    if (eye >= 0 && eye <= kStereoMonoEye)
        return true;
    ErrorString("Invalid stereo eye index");
    return false;
}

// The mono set writes the full-target block; the eyes write the side-by-side block.
int BlockOfEye(int eye)
{
    // Mono and eye 0 share slot 0 but use different blocks, so their buffer data stay apart. In
    // m_Eyes they share one entry, and the later set wins.
    return eye == kStereoMonoEye ? kStereoBlockFullTarget : kStereoBlockSideBySide;
}
}

SinglePassStereoSupport::SinglePassStereoSupport()
{
    // Gives null pointers, zero matrices and no mirroring until Init. The class has no virtual
    // functions, so no hidden pointer is wiped; adding one, or a container member, would make this
    // clearing destructive.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

// Buffers 0 and 1 get the same indices as their blocks, so later writes can pass a block index as
// the buffer index. Buffers from 2 up carry the eye indices.
void SinglePassStereoSupport::Init(ISinglePassStereoImpl& implementation, GfxDevice& device)
{
    m_Impl = &implementation;
    m_Device = &device;
    StereoGlobals& full = m_Blocks[kStereoBlockFullTarget];
    StereoGlobals& sideBySide = m_Blocks[kStereoBlockSideBySide];
    full.scaleOffset[0] = Vector4f(1, 1, 0, 0);
    full.scaleOffset[1] = Vector4f(1, 1, 0, 0);
    sideBySide.scaleOffset[0] = Vector4f(0.5f, 1, 0, 0);
    // The right eye's x from 0 to 1 becomes 0.5 * x + 0.5, which runs from 0.5 to 1, the right
    // half. The scales must be set before the buffers are created, because the blocks are their
    // initial data.
    sideBySide.scaleOffset[1] = Vector4f(0.5f, 1, 0.5f, 0);

    m_Impl->StereoCreateConstantBuffer(kStereoBlockFullTarget, FastPropertyName::GetID("FenraStereoGlobals"),
                                       sizeof(StereoGlobals), &full, full.scaleOffset[0], full.scaleOffset[1]);
    m_Impl->StereoCreateConstantBuffer(kStereoBlockSideBySide, FastPropertyName::GetID("FenraStereoGlobals_LeftRight"),
                                       sizeof(StereoGlobals), &sideBySide, sideBySide.scaleOffset[0],
                                       sideBySide.scaleOffset[1]);
    const Vector4f none(0, 0, 0, 0);
    if (m_Impl->instancedEyes)
    {
        const Vector4f eyeIndices[2] = {Vector4f(0, 0, 0, 0), Vector4f(1, 0, 0, 0)};
        m_Impl->StereoCreateConstantBuffer(2, FastPropertyName::GetID("FenraStereoEyeIndices"), sizeof(eyeIndices),
                                           eyeIndices, none, none);
        m_Impl->StereoCreateConstantBuffer(3, FastPropertyName::GetID("FenraStereoEyeIndices_LeftRight"),
                                           sizeof(eyeIndices), eyeIndices, none, none);
    }
    else
    {
        const Vector4f left(0, 0, 0, 0);
        const Vector4f right(1, 0, 0, 0);
        m_Impl->StereoCreateConstantBuffer(2, FastPropertyName::GetID("FenraStereoEyeIndex"), sizeof(Vector4f), &none,
                                           none, none);
        m_Impl->StereoCreateConstantBuffer(3, FastPropertyName::GetID("FenraEyeIndex_Left"), sizeof(Vector4f), &left,
                                           none, none);
        m_Impl->StereoCreateConstantBuffer(4, FastPropertyName::GetID("FenraEyeIndex_Right"), sizeof(Vector4f),
                                           &right, none, none);
    }

    device.m_State.flags.singlePassStereo = 0;
    device.m_State.flags.stereoActiveEyes = 3;
    m_CurrentEye = kStereoMonoEye;
    m_Saved = false;
    m_SingleEyeInstancing = true;
}

// Returns a reference into the table, so a later set shows through it. The eye is not checked:
// anything but 1 reads slot 0. The projection returned is the caller's, not the device-adjusted
// copy.
const Matrix4x4f& SinglePassStereoSupport::GetStereoMatrix(int eye, int type) const
{
    const EyeMatrices& eyeMatrices = m_Eyes[EyeSlot(eye)];
    switch (type)
    {
        case kStereoProjection: return eyeMatrices.projection;
        case kStereoView: return eyeMatrices.view;
        case kStereoViewProjection: return eyeMatrices.viewProjection;
        case kStereoWorldToCamera: return eyeMatrices.worldToCamera;
        case kStereoCameraToWorld: return eyeMatrices.cameraToWorld;
        case kStereoCameraProjection: return eyeMatrices.cameraProjection;
        case kStereoInvCameraProjection: return eyeMatrices.inverseCameraProjection;
        default: break;
    }
    ErrorString("Trying to get an unsupported stereo matrix.");
    return Matrix4x4f::identity;
}

// Set an eye's projection before its view. A projection alone leaves the view-projection as it
// was; the view set after it, or a call to UpdateStereoViewProjection, multiplies the new
// projection in.
void SinglePassStereoSupport::SetStereoMatrix(int eye, int type, const Matrix4x4f& matrix)
{
    if (!IsValidEye(eye))
        return;
    StoreInTable(eye, type, matrix);
    StoreInBuffers(eye, type, matrix);
}

// A raw projection does not reach deviceProjection, so UpdateStereoViewProjection goes on
// multiplying with the last projection given to SetStereoMatrix.
void SinglePassStereoSupport::SetStereoMatrixRaw(int eye, int type, const Matrix4x4f& matrix)
{
    if (!IsValidEye(eye))
        return;
    EyeMatrices& eyeMatrices = m_Eyes[EyeSlot(eye)];
    switch (type)
    {
        case kStereoProjection: eyeMatrices.projection = matrix; return;
        case kStereoView: eyeMatrices.view = matrix; return;
        case kStereoWorldToCamera: eyeMatrices.worldToCamera = matrix; return;
        case kStereoCameraToWorld: eyeMatrices.cameraToWorld = matrix; return;
        case kStereoCameraProjection: eyeMatrices.cameraProjection = matrix; return;
        case kStereoInvCameraProjection: eyeMatrices.inverseCameraProjection = matrix; return;
        default: break;
    }
    ErrorString("Trying to set an unsupported stereo matrix.");
}

bool SinglePassStereoSupport::StoreInTable(int eye, int type, const Matrix4x4f& matrix)
{
    EyeMatrices& eyeMatrices = m_Eyes[EyeSlot(eye)];
    switch (type)
    {
        case kStereoProjection:
            eyeMatrices.projection = matrix;
            eyeMatrices.deviceProjection = matrix;
            AdjustForDevice(eyeMatrices.deviceProjection);
            break;
        case kStereoView:
            eyeMatrices.view = matrix;
            UpdateStereoViewProjection(eye);
            break;
        case kStereoWorldToCamera:
        case kStereoCameraToWorld:
        case kStereoCameraProjection:
        case kStereoInvCameraProjection:
            SetStereoMatrixRaw(eye, type, matrix);
            break;
        default:
            ErrorString("Trying to set an unsupported stereo matrix.");
            return false;
    }
    // The mono view, mirrored, is both eyes' view.
    if (eye == kStereoMonoEye && m_Mirror && type == kStereoView)
    {
        // Each eye multiplies the shared view with its own device projection, so the products can
        // still differ. This changes the table alone, not the side-by-side block.
        for (int mirrored = 0; mirrored < 2; ++mirrored)
        {
            m_Eyes[mirrored].view = matrix;
            MultiplyMatrices4x4(&m_Eyes[mirrored].deviceProjection, &m_Eyes[mirrored].view,
                                &m_Eyes[mirrored].viewProjection);
        }
    }
    return true;
}

void SinglePassStereoSupport::StoreInBuffers(int eye, int type, const Matrix4x4f& matrix)
{
    int block = BlockOfEye(eye);
    int slot = EyeSlot(eye);
    StereoGlobals& globals = m_Blocks[block];
    // Byte step to the eye's half of a matrix pair. Eye 1's view goes to 128 + 1 * 64 = 192 in
    // block 1, the mono view to 128 + 0 in block 0.
    size_t eyeMatrix = slot * kMatrixBytes;
    switch (type)
    {
        case kStereoProjection:
        {
            Matrix4x4f adjusted = matrix;
            AdjustForDevice(adjusted);
            WriteMatrix(block, offsetof(StereoGlobals, deviceProjection) + eyeMatrix, adjusted);
            return;
        }
        case kStereoView:
        {
            Matrix4x4f inverse;
            InvertAffineMatrix4x4(matrix, inverse);
            WriteMatrix(block, offsetof(StereoGlobals, view) + eyeMatrix, matrix);
            WriteMatrix(block, offsetof(StereoGlobals, inverseView) + eyeMatrix, inverse);
            Matrix4x4f staleViewProjection = globals.viewProjection[slot];
            WriteMatrix(block, offsetof(StereoGlobals, viewProjection) + eyeMatrix, staleViewProjection);
            // Both factors come from the block, so the new view must already be written above.
            // Slot 0 of m_Eyes would not do, as it may hold a projection from the other of mono
            // and eye 0.
            Matrix4x4f viewProjection = globals.deviceProjection[slot] * globals.view[slot];
            WriteMatrix(block, offsetof(StereoGlobals, viewProjection) + eyeMatrix, viewProjection);
            return;
        }
        case kStereoWorldToCamera:
            WriteMatrix(block, offsetof(StereoGlobals, worldToCamera) + eyeMatrix, matrix);
            return;
        case kStereoCameraProjection:
            WriteMatrix(block, offsetof(StereoGlobals, cameraProjection) + eyeMatrix, matrix);
            return;
        case kStereoInvCameraProjection:
            WriteMatrix(block, offsetof(StereoGlobals, inverseCameraProjection) + eyeMatrix, matrix);
            return;
        case kStereoCameraToWorld:
        {
            WriteMatrix(block, offsetof(StereoGlobals, cameraToWorld) + eyeMatrix, matrix);
            // Keeps the camera position in step with the matrix it is taken from. Eye 1's lands at
            // byte 1024 + 16 = 1040.
            Vector3f position = matrix.GetPosition();
            WriteVector(block, offsetof(StereoGlobals, cameraPosition) + slot * kVectorBytes,
                        Vector4f(position.x, position.y, position.z, 1.0f));
            return;
        }
        default:
            ErrorString("Invalid param to SetStereoMatrix()");
            return;
    }
}

void SinglePassStereoSupport::UpdateStereoViewProjection(int eye)
{
    if (!IsValidEye(eye))
        return;
    int slot = EyeSlot(eye);
    EyeMatrices& eyeMatrices = m_Eyes[slot];
    MultiplyMatrices4x4(&eyeMatrices.deviceProjection, &eyeMatrices.view, &eyeMatrices.viewProjection);
    int block = BlockOfEye(eye);
    const StereoGlobals& globals = m_Blocks[block];
    Matrix4x4f viewProjection = globals.deviceProjection[slot] * globals.view[slot];
    WriteMatrix(block, offsetof(StereoGlobals, viewProjection) + slot * kMatrixBytes, viewProjection);
}

void SinglePassStereoSupport::SetEyeViewport(int eye, const RectInt& rect, bool skipApply)
{
    if (eye < 0 || eye > 1)
    {
        ErrorString("Invalid stereo eye index");
        return;
    }
    m_EyeViewports[eye] = rect;
    // In other modes, or for the eye that is not current, the rectangle is just stored;
    // SetSinglePassMode, SwitchEye and the per-draw steps apply it later.
    if (!skipApply && m_Device->GetSinglePassStereo() == 1 && eye == m_CurrentEye)
        m_Impl->StereoSetViewport(rect);
}

const RectInt& SinglePassStereoSupport::GetEyeViewport(int eye) const
{
    return m_EyeViewports[EyeSlot(eye)];
}

void SinglePassStereoSupport::SetEyeScissors(const RectInt (&rects)[2])
{
    m_Impl->StereoApplyScissorRects(rects);
    m_EyeScissors[0] = rects[0];
    m_EyeScissors[1] = rects[1];
    m_Impl->StereoSetScissor(m_EyeScissors[EyeSlot(m_CurrentEye)]);
}

void SinglePassStereoSupport::SaveSideBySideBlock()
{
    // There is one save slot, so a second save replaces the first. The m_Eyes table, viewports and
    // scissors are not part of it.
    m_Blocks[kStereoBlockSaved] = m_Blocks[kStereoBlockSideBySide];
    m_Saved = true;
}

void SinglePassStereoSupport::RestoreSideBySideBlock()
{
    // Needs an earlier save, as m_Saved is not tested here. The copy changes memory alone, so the
    // whole block is uploaded to bring the device buffer back too.
    m_Blocks[kStereoBlockSideBySide] = m_Blocks[kStereoBlockSaved];
    m_Impl->StereoUploadBlock(kStereoBlockSideBySide, &m_Blocks[kStereoBlockSideBySide]);
    m_Saved = false;
}

void SinglePassStereoSupport::SetSinglePassMode(int mode)
{
    GfxDeviceFlags& flags = m_Device->m_State.flags;
    switch (mode)
    {
        case 0:
            // The flag still holds the old mode, because it is assigned at the end. Leaving side
            // by side gives back the device's own viewport in place of an eye's.
            if (flags.singlePassStereo == 1)
                m_Impl->StereoSetViewport(m_Device->GetViewport());
            m_CurrentEye = kStereoMonoEye;
            break;
        case 1:
            m_Impl->StereoSetViewport(m_EyeViewports[0]);
            m_CurrentEye = 0;
            break;
        default:
            m_CurrentEye = 0;
            break;
    }
    flags.singlePassStereo = mode;
    flags.stateDirty = 1;
}

// Uses the device's invert setting at the time of the call. Nothing here redoes stored matrices
// when that setting changes; the projection has to be set again.
void SinglePassStereoSupport::AdjustForDevice(Matrix4x4f& projection) const
{
    m_Device->CalculateDeviceProjectionMatrix(projection, GetGraphicsCaps().usesMinusOneToOneClipDepth,
                                              m_Device->GetInvertProjectionMatrix());
}

// Changes the memory copy and the device buffer together, so AfterDraw can restore from the copy.
// Pass block 0 or 1: block 2 is the saved copy, while buffer 2 holds eye indices.
void SinglePassStereoSupport::WriteMatrix(int block, size_t offset, const Matrix4x4f& matrix)
{
    std::memcpy(reinterpret_cast<uint8_t*>(&m_Blocks[block]) + offset, &matrix, kMatrixBytes);
    m_Impl->StereoUpdateMatrix(block, static_cast<int>(offset), matrix);
}

void SinglePassStereoSupport::WriteVector(int block, size_t offset, const Vector4f& vector)
{
    std::memcpy(reinterpret_cast<uint8_t*>(&m_Blocks[block]) + offset, &vector, kVectorBytes);
    m_Impl->StereoUpdateVector(block, static_cast<int>(offset), vector);
}

// Per-draw steps ---------------------------------------------------------------

namespace
{
// Eye 0 alone, eye 1 alone, or both (the active-eye mask).
constexpr int kLeftEyeOnly = 1;
constexpr int kBothEyes = 3;
// Byte offsets of an eye's projection and view-projection in a stereo block.
constexpr size_t kProjectionOffset[2] = {0, 64};
// Must follow StereoGlobals: three pairs of 2 * 64 bytes precede viewProjection, so it starts at 3
// * 128 = 384. Reordering the struct would still pass its size check but make these offsets hit
// other matrices.
constexpr size_t kViewProjectionOffset[2] = {384, 448};

// Blanks the inactive eye's projections and, for the right eye alone, moves the
// viewport (and scissor) to it. Out of line: draws with both eyes pass straight on.
[[gnu::noinline]] void BlankInactiveEye(ISinglePassStereoImpl& impl, const GfxDevice& device, int eyes,
                                        const RectInt& rightViewport, const RectInt& rightScissor)
{
    const int inactive = eyes == kLeftEyeOnly ? 1 : 0;
    Matrix4x4f zero;
    std::memset(&zero, 0, sizeof(zero));
    // Goes straight to the device buffer instead of through WriteMatrix, so m_Blocks keeps the
    // real matrices for AfterDraw.
    impl.StereoUpdateMatrix(kStereoBlockSideBySide, int(kProjectionOffset[inactive]), zero);
    impl.StereoUpdateMatrix(kStereoBlockSideBySide, int(kViewProjectionOffset[inactive]), zero);
    if (inactive == 0)
    {
        impl.StereoSetViewport(rightViewport);
        if (device.IsScissorEnabled())
            impl.StereoSetScissor(rightScissor);
    }
}
}  // namespace

void SinglePassStereoSupport::BeforeDraw()
{
    const int mode = m_Device->GetSinglePassStereo();
    const int eyes = m_Device->GetStereoActiveEyes();
    if ((mode == 2 || mode == 3) && eyes != kBothEyes) [[unlikely]]
    {
        // With the left eye alone (mask 1) the flag turns false and DrawStereo issues a plain draw
        // in mode 2. With the right eye alone (mask 2) it stays true and the draw is still
        // instanced.
        m_SingleEyeInstancing = eyes != kLeftEyeOnly;
        BlankInactiveEye(*m_Impl, *m_Device, eyes, m_EyeViewports[1], m_EyeScissors[1]);
    }
    m_Impl->StereoSetEyeIndex(m_CurrentEye, false);
}

// The mode and the active-eye mask must be the same as in BeforeDraw, since they are read again to
// find the blanked eye. A change in between would leave zero matrices in the buffer.
void SinglePassStereoSupport::AfterDraw()
{
    const int mode = m_Device->GetSinglePassStereo();
    const int eyes = m_Device->GetStereoActiveEyes();
    if ((mode != 2 && mode != 3) || eyes == kBothEyes)
        return;
    m_SingleEyeInstancing = true;
    const int inactive = eyes == kLeftEyeOnly ? 1 : 0;
    const StereoGlobals& block = m_Blocks[kStereoBlockSideBySide];
    m_Impl->StereoUpdateMatrix(kStereoBlockSideBySide, int(kProjectionOffset[inactive]),
                               block.deviceProjection[inactive]);
    m_Impl->StereoUpdateMatrix(kStereoBlockSideBySide, int(kViewProjectionOffset[inactive]),
                               block.viewProjection[inactive]);
    if (inactive == 0)
    {
        m_Impl->StereoSetViewport(m_EyeViewports[0]);
        if (m_Device->IsScissorEnabled())
            m_Impl->StereoSetScissor(m_EyeScissors[0]);
    }
}

void SinglePassStereoSupport::DrawStereo(const StereoDrawCall& draw)
{
    switch (m_Device->GetSinglePassStereo())
    {
        case 0:
        case 3: m_Impl->StereoDraw(draw, false); break;
        case 2: m_Impl->StereoDraw(draw, m_SingleEyeInstancing); break;
        case 1:
        {
            // No registered feature query lets both eyes share one draw here.
            const int eyes = m_Device->GetStereoActiveEyes();
            const int current = m_CurrentEye == 1 ? 1 : 0;
            // Starting with the current eye saves a switch: with both eyes on, one draw goes 0
            // then 1 and the next goes 1 then 0. With mask 1 while eye 1 is current, 1 & 2 fails
            // here, then 1 & 1 below switches to eye 0 and draws.
            if (eyes & (1 << current))
                m_Impl->StereoDraw(draw, false);
            if (eyes & (1 << (1 - current)))
            {
                SwitchEye();
                m_Impl->StereoDraw(draw, false);
            }
            break;
        }
        default: break;
    }
}

// From mono this goes to eye 1, which fits DrawStereo, where mono counts as eye 0. The index has
// to change first, because the viewport, scissor and eye index are chosen by it.
void SinglePassStereoSupport::SwitchEye()
{
    m_CurrentEye = m_CurrentEye == 1 ? 0 : 1;
    m_Impl->StereoSetViewport(m_EyeViewports[m_CurrentEye]);
    if (m_Device->IsScissorEnabled())
        m_Impl->StereoSetScissor(m_EyeScissors[m_CurrentEye]);
    m_Impl->StereoSetEyeIndex(m_CurrentEye, true);
}
