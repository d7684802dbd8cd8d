/*
 * Runs the single-pass stereo state against a fake device and a back end that records what it is
 * asked to do. Tests change matrices, viewports or the stereo mode through the device or the
 * stereo object, then compare the stored blocks with the recorded uploads. Init must come first,
 * as it connects the back end and creates the constant buffers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/SinglePassStereoImpl.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/FakeGfxDevice.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Records what the stereo state asks of the back end.
class RecordingStereoImpl : public ISinglePassStereoImpl
{
public:
    void StereoSetViewport(const RectInt& rect) override { viewports.push_back(rect); }
    void StereoApplyScissorRects(const RectInt (&)[2]) override { ++scissorRectUploads; }
    void StereoSetScissor(const RectInt& rect) override { scissors.push_back(rect); }
    void StereoSetEyeIndex(int, bool) override {}
    void StereoCreateConstantBuffer(int bufferIndex, int nameID, int size, const void*, const Vector4f&,
                                    const Vector4f&) override
    {
        // Kept as "index name size", for example "2 FenraStereoEyeIndex 16", so that one
        // comparison covers order, names and sizes.
        buffers.push_back(std::to_string(bufferIndex) + " " + FastPropertyName::GetName(nameID) + " " +
                          std::to_string(size));
    }
    void StereoUploadBlock(int bufferIndex, const void*) override { blockUploads.push_back(bufferIndex); }
    void StereoUpdateMatrix(int bufferIndex, int byteOffset, const Matrix4x4f&) override
    {
        // Packs both numbers into one: buffer 1 at byte 192 becomes 10192. The blocks are 1088
        // bytes long, so an offset never reaches the buffer digit.
        matrixUploads.push_back(bufferIndex * 10000 + byteOffset);
    }
    void StereoUpdateVector(int bufferIndex, int byteOffset, const Vector4f&) override
    {
        vectorUploads.push_back(bufferIndex * 10000 + byteOffset);
    }
    void StereoDraw(const StereoDrawCall&, bool) override {}

    std::vector<RectInt> viewports;
    std::vector<RectInt> scissors;
    std::vector<std::string> buffers;
    std::vector<int> blockUploads;
    std::vector<int> matrixUploads;
    std::vector<int> vectorUploads;
    int scissorRectUploads = 0;
};

class SinglePassStereoTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The caps are global, so the old value is kept and put back in TearDown; otherwise the
        // setting would leak into other tests.
        m_SavedClip = GetGraphicsCaps().usesMinusOneToOneClipDepth;
        GetGraphicsCaps().usesMinusOneToOneClipDepth = true;
        stereo().Init(impl, device);
    }
    void TearDown() override { GetGraphicsCaps().usesMinusOneToOneClipDepth = m_SavedClip; }

    SinglePassStereoSupport& stereo() { return device.GetStereoSupport(); }

    FakeGfxDevice device;
    RecordingStereoImpl impl;

private:
    bool m_SavedClip = false;
};

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(x, y, z));
    return matrix;
}
}

TEST_F(SinglePassStereoTest, InitCreatesTheNamedBuffersAndTheEyeAreas)
{
    EXPECT_EQ((std::vector<std::string>{"0 FenraStereoGlobals 1088", "1 FenraStereoGlobals_LeftRight 1088",
                                        "2 FenraStereoEyeIndex 16", "3 FenraEyeIndex_Left 16",
                                        "4 FenraEyeIndex_Right 16"}),
              impl.buffers);
    const StereoGlobals& sideBySide = stereo().GetBlock(kStereoBlockSideBySide);
    // Side by side, eye 1 has the right half of the target: x scales the width to 0.5 and z shifts
    // it by 0.5. In the full-target block the scale stays 1.
    EXPECT_EQ(0.5f, sideBySide.scaleOffset[1].x);
    EXPECT_EQ(0.5f, sideBySide.scaleOffset[1].z);
    EXPECT_EQ(1.0f, stereo().GetBlock(kStereoBlockFullTarget).scaleOffset[1].x);
    EXPECT_EQ(kStereoMonoEye, stereo().GetCurrentEye());
    EXPECT_EQ(3, device.GetStereoActiveEyes());
}

TEST_F(SinglePassStereoTest, EnabledStereoMirrorsTheDeviceMatricesIntoBothEyes)
{
    const Matrix4x4f view = Translation(1, 2, 3);
    Matrix4x4f projection;
    projection.SetPerspective(60, 1.5f, 0.1f, 100);

    device.SetViewMatrix(view);
    EXPECT_TRUE(impl.matrixUploads.empty()) << "stereo off: the eyes are left alone";

    // 0x100 has a low byte of 0, so stereo stays off although the value is not zero.
    device.SetStereoEnabled(0x100);  // only the low byte counts
    EXPECT_FALSE(device.IsStereoEnabled());
    device.SetStereoEnabled(1);
    device.SetProjectionMatrix(projection);
    // Set after the projection, so the combined matrix of each eye is built from both new values.
    device.SetViewMatrix(view);
    for (int eye = 0; eye < 2; ++eye)
    {
        // Copied matrices must match exactly, hence the tolerance of 0; the products are computed
        // and may differ by rounding.
        EXPECT_TRUE(CompareApproximately(view, device.GetStereoMatrix(eye, kStereoView), 0));
        EXPECT_TRUE(CompareApproximately(projection, device.GetStereoMatrix(eye, kStereoProjection), 0));
        EXPECT_TRUE(CompareApproximately(projection * view, device.GetStereoMatrix(eye, kStereoViewProjection),
                                         1e-5f));
        const StereoGlobals& block = stereo().GetBlock(kStereoBlockSideBySide);
        EXPECT_TRUE(CompareApproximately(view, block.view[eye], 0));
        EXPECT_TRUE(CompareApproximately(projection * view, block.viewProjection[eye], 1e-5f));
    }
    // The view of eye 1 went to buffer 1 at 192 (view), 320 (inverse) and 448 (view-projection).
    for (int offset : {10192, 10320, 10448})
        EXPECT_NE(impl.matrixUploads.end(), std::find(impl.matrixUploads.begin(), impl.matrixUploads.end(), offset));
}

TEST_F(SinglePassStereoTest, CameraToWorldSetsTheCameraPosition)
{
    // The translation (4, 5, 6) of the camera-to-world matrix becomes eye 1's position, with w set
    // to 1.
    stereo().SetStereoMatrix(1, kStereoCameraToWorld, Translation(4, 5, 6));
    const Vector4f& position = stereo().GetBlock(kStereoBlockSideBySide).cameraPosition[1];
    EXPECT_EQ(4.0f, position.x);
    EXPECT_EQ(6.0f, position.z);
    EXPECT_EQ(1.0f, position.w);
    // Exactly one vector is uploaded, to buffer 1 at byte 1040. That is 16 bytes, one Vector4f,
    // after the position of eye 0.
    EXPECT_EQ(std::vector<int>{10000 + 1040}, impl.vectorUploads);
}

TEST_F(SinglePassStereoTest, UnsupportedMatrixTypesAreLoggedAndStoreNothing)
{
    LogCapture log("stereo matrix");
    // A second capture is needed because a refused set logs two different messages, while a
    // refused get logs only the first kind.
    LogCapture invalidParam("Invalid param");
    stereo().SetStereoMatrix(0, 3, Translation(1, 1, 1));
    // Even a refused get returns a usable reference, to an identity matrix.
    const Matrix4x4f& unsupported = stereo().GetStereoMatrix(0, 2);
    EXPECT_TRUE(CompareApproximately(Matrix4x4f::identity, unsupported, 0));
    ASSERT_EQ(2u, log.GetEntries().size());
    EXPECT_EQ("Trying to set an unsupported stereo matrix.", log.GetEntries()[0].message);
    EXPECT_EQ("Trying to get an unsupported stereo matrix.", log.GetEntries()[1].message);
    ASSERT_EQ(1u, invalidParam.GetEntries().size());
    EXPECT_EQ("Invalid param to SetStereoMatrix()", invalidParam.GetEntries()[0].message);
    EXPECT_TRUE(impl.matrixUploads.empty());
}

TEST_F(SinglePassStereoTest, SideBySideModeAppliesTheEyeViewportsAndRestoresTheBlock)
{
    device.viewport = {0, 0, 800, 600};
    // The eye viewports are only stored while the mode is off. Switching it on makes eye 0 current
    // and applies that eye's rectangle.
    device.SetStereoViewport(0, {0, 0, 400, 600});
    device.SetStereoViewport(1, {400, 0, 400, 600});
    EXPECT_TRUE(impl.viewports.empty()) << "stored without applying";

    // Cleared first, so that the dirty state checked below can only come from the mode switch.
    device.ClearStateDirty();
    device.SetSinglePassStereo(1);
    EXPECT_EQ(1, device.GetSinglePassStereo());
    EXPECT_TRUE(device.IsStateDirty());
    EXPECT_EQ(0, stereo().GetCurrentEye());
    ASSERT_EQ(1u, impl.viewports.size());
    EXPECT_EQ((RectInt{0, 0, 400, 600}), impl.viewports[0]);

    const RectInt scissors[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    // Both rectangles go up together, and the plain scissor is set to that of the current eye,
    // which is eye 0.
    device.ApplyStereoParams(scissors);
    EXPECT_EQ(1, impl.scissorRectUploads);
    EXPECT_EQ((std::vector<RectInt>{scissors[0]}), impl.scissors);

    // Saves the side-by-side block. It has to precede the matrix change, since StereoSetup brings
    // back what was saved here.
    device.StereoUpdate();
    EXPECT_TRUE(stereo().IsSideBySideBlockSaved());
    stereo().SetStereoMatrix(0, kStereoWorldToCamera, Translation(9, 9, 9));
    // Drops the translation by 9 set in between and uploads the whole restored block once.
    device.StereoSetup();
    EXPECT_FALSE(stereo().IsSideBySideBlockSaved());
    EXPECT_TRUE(CompareApproximately(Matrix4x4f{}, stereo().GetBlock(kStereoBlockSideBySide).worldToCamera[0], 0));
    EXPECT_EQ(std::vector<int>{kStereoBlockSideBySide}, impl.blockUploads);

    device.SetSinglePassStereo(0);
    EXPECT_EQ(kStereoMonoEye, stereo().GetCurrentEye());
    // Leaving the mode returns to the device's own viewport instead of an eye's half.
    EXPECT_EQ((RectInt{0, 0, 800, 600}), impl.viewports.back());
}
