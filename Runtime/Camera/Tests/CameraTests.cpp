/*
 * Checks the camera's settings, matrices, viewport, list membership and stored form against values
 * worked out by hand. Tests of the settings and the matrix math mostly use loose cameras from
 * Fresh(), which have no game object; those that need a Transform, an owner or a place in the
 * on-screen list use MakeCamera(). The serialization tests write a camera or a small record to a
 * stored form, read it into a camera and compare the getters. Expected pixel values rest on the
 * fixture's 1000 x 500 screen and 256 x 128 target texture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Camera/Tests/CameraTestFixture.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
class CameraTest : public CameraFixture
{
protected:
    // Makes a camera without a game object. The test class owns it and frees it at the end, so a
    // test must not destroy it itself; tests that destroy cameras make their own.
    Camera& Fresh()
    {
        auto* camera = static_cast<Camera*>(Object::ProduceObject(Camera::s_ClassTypeRecord, &Camera::s_ClassTypeRecord,
                                                                  0, kMemBaseObject, kCreateObjectDefault));
        m_Loose.push_back(camera);
        return *camera;
    }
    // Runs before the base fixture's destructor, so the loose cameras are freed while the
    // rendering module is still up.
    ~CameraTest() override
    {
        for (Camera* camera : m_Loose)
            DestroyAndFreeObject(camera);
    }

private:
    std::vector<Camera*> m_Loose;
};

// Compares element by element with an absolute tolerance, so that matrices built along different
// float paths still match; the message names the element that differs.
void ExpectMatrixNear(const Matrix4x4f& actual, const Matrix4x4f& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m_Data[i], expected.m_Data[i], 1e-5f) << "element " << i;
}

TEST_F(CameraTest, ANewCameraHasTheDefaultSettings)
{
    Camera& camera = Fresh();
    EXPECT_EQ(camera.GetClearFlags(), 1u);
    // The three colour values are 49/255, 77/255 and 121/255 rounded to six decimals, hence the
    // tolerance of 1e-6.
    EXPECT_NEAR(camera.GetBackgroundColor().r, 0.192157f, 1e-6f);
    EXPECT_NEAR(camera.GetBackgroundColor().g, 0.301961f, 1e-6f);
    EXPECT_NEAR(camera.GetBackgroundColor().b, 0.474510f, 1e-6f);
    EXPECT_EQ(camera.GetBackgroundColor().a, 0.0f);
    EXPECT_EQ(camera.GetNormalizedViewportRect(), Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(camera.GetNear(), 0.3f);
    EXPECT_FLOAT_EQ(camera.GetFar(), 1000.0f);
    EXPECT_FLOAT_EQ(camera.GetFieldOfView(), 60.0f);
    EXPECT_FLOAT_EQ(camera.GetOrthographicSize(), 5.0f);
    EXPECT_EQ(camera.GetDepth(), 0.0f);
    EXPECT_EQ(camera.GetStoredRenderingPath(), -1);
    EXPECT_TRUE(camera.GetHDR());
    EXPECT_TRUE(camera.GetAllowMSAA());
    EXPECT_EQ(camera.GetCullingMask(), 0xFFFFFFFFu);
    EXPECT_EQ(camera.GetTargetEye(), 3);
    EXPECT_FLOAT_EQ(camera.GetStereoSeparation(), 0.022f);
    EXPECT_FLOAT_EQ(camera.GetStereoConvergence(), 10.0f);
}

TEST_F(CameraTest, TheListOfAllCamerasFillsARemovedPlaceWithTheLastCamera)
{
    // Counts are taken relative to this size, so cameras that exist before the test do not disturb
    // it.
    const size_t before = GetAllCameras().size();
    auto make = [] {
        return static_cast<Camera*>(Object::ProduceObject(Camera::s_ClassTypeRecord, &Camera::s_ClassTypeRecord, 0,
                                                          kMemBaseObject, kCreateObjectDefault));
    };
    Camera* first = make();
    Camera* second = make();
    Camera* third = make();
    // A reference to the live list, not a copy: the checks below see the effect of each
    // destruction.
    const dynamic_array<Camera*>& all = GetAllCameras();
    ASSERT_EQ(all.size(), before + 3);
    DestroyAndFreeObject(first);
    // Removal does not keep the order. With first, second, third in the list, removing first moves
    // third into its place and leaves third, second.
    EXPECT_EQ(std::vector<Camera*>(all.begin() + before, all.end()), (std::vector<Camera*>{third, second}));
    DestroyAndFreeObject(second);
    DestroyAndFreeObject(third);
    EXPECT_EQ(all.size(), before);
}

TEST_F(CameraTest, ACameraMadeForTheLoadingThreadJoinsTheListOfAllCamerasWhenItWakes)
{
    const dynamic_array<Camera*>& all = GetAllCameras();
    const size_t before = all.size();
    auto* loaded = static_cast<Camera*>(Object::ProduceObject(Camera::s_ClassTypeRecord, &Camera::s_ClassTypeRecord, 0,
                                                              kMemBaseObject, kCreateObjectFromNonMainThread));
    EXPECT_EQ(all.size(), before) << "the loading thread leaves the main thread's list alone";
    // A camera made in this mode is entered in the ID map by an explicit step before it wakes; the
    // test does here what the main thread would do after a load.
    Object::InsertIntoInstanceIDMap(*loaded);
    loaded->AwakeAfterLoad(kAwakeAfterLoad);
    ASSERT_EQ(all.size(), before + 1);
    EXPECT_EQ(all.back(), loaded);
    // Waking a second time must not add a second entry, or destroying the camera would leave a
    // stale pointer in the list.
    loaded->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(all.size(), before + 1) << "listed once";
    DestroyAndFreeObject(loaded);
    EXPECT_EQ(all.size(), before);
}

TEST_F(CameraTest, ResetToDefaultsKeepsTheMasksAndTheStoredTarget)
{
    Camera& camera = Fresh();
    // The mask and the target are set to non-default values to show that they survive; the field
    // of view, near plane and path are changed to show that they do not.
    camera.SetCullingMask(0b101);
    camera.SetFieldOfView(20.0f);
    camera.SetNear(2.0f);
    camera.SetRenderingPath(3);
    camera.SetTargetTexture({TargetID()});
    camera.ResetToDefaults();
    EXPECT_EQ(camera.GetCullingMask(), 0b101u);
    EXPECT_EQ(camera.GetTargetTextureReference().instanceID, TargetID());
    EXPECT_FLOAT_EQ(camera.GetFieldOfView(), 60.0f);
    EXPECT_FLOAT_EQ(camera.GetNear(), 0.3f);
    EXPECT_EQ(camera.GetStoredRenderingPath(), -1);
}

TEST_F(CameraTest, TheViewportIsClippedToTheScreenInPixels)
{
    Camera& camera = Fresh();
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.75f, 1.0f));
    // In pixels the rectangle runs from 500 to 1250 across and is cut at the screen's right edge,
    // 1000, which leaves a width of 500. With the full height of 500 the aspect is 1.
    EXPECT_EQ(camera.GetCameraRect(false), Rectf(500.0f, 0.0f, 500.0f, 500.0f));
    EXPECT_EQ(camera.GetPixelRect(), (RectInt{500, 0, 500, 500}));
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1.0f) << "the implicit aspect follows the rectangle";

    // A target texture gives its own size.
    camera.SetTargetTexture({TargetID()});
    // On the 256 x 128 texture the left edge is 128 and the right edge, 320, is cut to 256, so the
    // width is 128.
    EXPECT_EQ(camera.GetPixelRect(), (RectInt{128, 0, 128, 128}));

    // A zero height gives the aspect 1.
    camera.SetTargetTexture({});
    Screen().height = 0;
    // Drops the aspect in use so that it is worked out again from the changed screen, where the
    // height to divide by is zero.
    camera.ResetAspect();
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1.0f);
}

TEST_F(CameraTest, RectanglesRoundToPixelsByTheirEdges)
{
    // The edges are rounded and the size is their difference. The right edge 0.4 + 10.2 = 10.6
    // goes to 11 and the left edge to 0, giving the width 11, where rounding 10.2 alone would give
    // 10. Vertically, 0.6 goes to 1 and 10.6 to 11, giving 10.
    EXPECT_EQ(RectfToRectInt(Rectf(0.4f, 0.6f, 10.2f, 10.0f)), (RectInt{0, 1, 11, 10}));
    // A half rounds up, 2.5 to 3, and an empty rectangle stays empty because both of its edges
    // round alike.
    EXPECT_EQ(RectfToRectInt(Rectf(2.5f, 1.49f, 0.0f, 0.0f)), (RectInt{3, 1, 0, 0}));
}

TEST_F(CameraTest, OnlyCamerasWithAnAreaAndAFrustumAreValidToRender)
{
    struct Case
    {
        Rectf rect;
        float nearPlane;
        float farPlane;
        bool orthographic;
        float fieldOfViewOrSize;
        bool valid;
    };
    // The first six rows vary the rectangle. A height of 0.000001 is 0.0005 pixels on the
    // 500-pixel screen and counts as no area; rectangles starting at 1 or ending at 0 lie fully
    // outside; the one shifted down by half still shows 250 rows. The others vary the frustum:
    // equal planes are refused, a near plane of 0 is refused in perspective but accepted in
    // orthographic, and a field of view or size at or next to zero is refused.
    const Case cases[] = {
        {Rectf(0, 0, 1, 1), 0.3f, 1000.0f, false, 60.0f, true},
        {Rectf(0, 0, 0, 1), 0.3f, 1000.0f, false, 60.0f, false},
        {Rectf(0, 0, 1, 0.000001f), 0.3f, 1000.0f, false, 60.0f, false},
        {Rectf(1, 0, 1, 1), 0.3f, 1000.0f, false, 60.0f, false},
        {Rectf(-1, 0, 1, 1), 0.3f, 1000.0f, false, 60.0f, false},
        {Rectf(0, -0.5f, 1, 1), 0.3f, 1000.0f, false, 60.0f, true},
        {Rectf(0, 0, 1, 1), 5.0f, 5.0f, false, 60.0f, false},
        {Rectf(0, 0, 1, 1), 0.0f, 10.0f, false, 60.0f, false},
        {Rectf(0, 0, 1, 1), 0.0f, 10.0f, true, 5.0f, true},
        {Rectf(0, 0, 1, 1), 0.3f, 1000.0f, false, 0.0f, false},
        {Rectf(0, 0, 1, 1), 0.3f, 1000.0f, true, -1e-7f, false},
    };
    for (const Case& c : cases)
    {
        // A new camera for each row, so that no setting carries over from the row before.
        Camera& camera = Fresh();
        camera.SetNormalizedViewportRect(c.rect);
        camera.SetNear(c.nearPlane);
        camera.SetFar(c.farPlane);
        camera.SetOrthographic(c.orthographic);
        if (c.orthographic)
            camera.SetOrthographicSize(c.fieldOfViewOrSize);
        else
            camera.SetFieldOfView(c.fieldOfViewOrSize);
        EXPECT_EQ(camera.IsValidToRender(), c.valid)
            << c.rect.x << " " << c.rect.width << " near " << c.nearPlane << " far " << c.farPlane;
    }
}

TEST_F(CameraTest, TheImplicitMatricesFollowTheTransformAndTheSettings)
{
    Camera& camera = MakeCamera(0.0f);
    // The view matrix is built from the Transform, so this test needs a camera on a game object
    // rather than a loose one.
    static_cast<Transform*>(camera.GetGameObjectPtr()->QueryTransform())->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    const Matrix4x4f& view = camera.GetWorldToCameraMatrix();
    // Camera space looks down negative z: a point in front of the camera has negative depth.
    EXPECT_FLOAT_EQ(view.Get(0, 3), -1.0f);
    EXPECT_FLOAT_EQ(view.Get(1, 3), -2.0f);
    // The view negates z, so depth is 3 - z: the z row holds -1 at column 2 and +3 as its
    // translation, while x and y simply get the negated position.
    EXPECT_FLOAT_EQ(view.Get(2, 3), 3.0f);
    EXPECT_FLOAT_EQ(view.Get(2, 2), -1.0f);

    // 1000 x 500: aspect 2.
    Matrix4x4f perspective;
    perspective.SetPerspective(60.0f, 2.0f, 0.3f, 1000.0f);
    ExpectMatrixNear(camera.GetProjectionMatrix(), perspective);
    // This element makes the clip w equal to -z, which is positive in front of a camera that looks
    // down negative z.
    EXPECT_FLOAT_EQ(camera.GetProjectionMatrix().Get(3, 2), -1.0f);

    camera.SetOrthographic(true);
    Matrix4x4f orthographic;
    // The orthographic size 5 is half the height; the aspect 2 makes half the width 10.
    orthographic.SetOrtho(-10.0f, 10.0f, -5.0f, 5.0f, 0.3f, 1000.0f);
    ExpectMatrixNear(camera.GetProjectionMatrix(), orthographic);
    // The projection stands on the left, so a point goes through the view first. With no culling
    // matrix set, the culling matrix equals this product.
    ExpectMatrixNear(camera.GetWorldToClipMatrix(), orthographic * camera.GetWorldToCameraMatrix());
    ExpectMatrixNear(camera.GetCullingMatrix(), camera.GetWorldToClipMatrix());

    // A script's view matrix stays until it is reset.
    Matrix4x4f custom = Matrix4x4f::identity;
    custom.Get(0, 3) = 7.0f;
    camera.SetWorldToCameraMatrix(custom);
    EXPECT_EQ(camera.GetWorldToCameraMatrix().Get(0, 3), 7.0f);
    camera.ResetWorldToCameraMatrix();
    // The translation is -1 again, rebuilt from the Transform's x of 1, so the reset discards the
    // 7 that the script's matrix held.
    EXPECT_FLOAT_EQ(camera.GetWorldToCameraMatrix().Get(0, 3), -1.0f);
}

TEST_F(CameraTest, AnObliqueProjectionKeepsTheNonObliqueOneUntilTheProjectionIsReset)
{
    Camera& camera = Fresh();
    // Without a set aspect the camera would take 2 from the 1000 x 500 screen, and the matrices
    // built here with aspect 1 would not match.
    camera.SetAspect(1.0f);
    Matrix4x4f implicitProjection;
    implicitProjection.SetPerspective(60.0f, 1.0f, 0.3f, 1000.0f);
    ExpectMatrixNear(camera.GetNonObliqueProjectionMatrix(), implicitProjection);

    Matrix4x4f plain;
    plain.SetPerspective(40.0f, 1.0f, 1.0f, 50.0f);
    camera.SetProjectionMatrix(plain);
    // A custom projection without a slanted near plane becomes the non-oblique projection as well.
    ExpectMatrixNear(camera.GetNonObliqueProjectionMatrix(), plain);

    Matrix4x4f oblique = plain;
    // A non-zero x term in the depth row tilts the near plane. Such a matrix replaces the
    // projection, but the last plain one is kept beside it.
    oblique.Get(2, 0) = 0.25f;
    camera.SetProjectionMatrix(oblique);
    ExpectMatrixNear(camera.GetProjectionMatrix(), oblique);
    ExpectMatrixNear(camera.GetNonObliqueProjectionMatrix(), plain);

    // The reset has to drop both matrices; otherwise the non-oblique one would still be the
    // 40-degree projection.
    camera.ResetProjectionMatrix();
    ExpectMatrixNear(camera.GetProjectionMatrix(), implicitProjection);
    ExpectMatrixNear(camera.GetNonObliqueProjectionMatrix(), implicitProjection);
}

TEST_F(CameraTest, TheClipPlanesOfACustomProjectionComeFromTheMatrix)
{
    Camera& camera = Fresh();
    camera.SetAspect(1.0f);
    // With the implicit projection the near plane is the setting itself.
    EXPECT_FLOAT_EQ(camera.GetProjectionNear(), 0.3f);
    Matrix4x4f custom;
    custom.SetPerspective(60.0f, 1.0f, 2.0f, 40.0f);
    camera.SetProjectionMatrix(custom);
    EXPECT_NEAR(camera.GetProjectionNear(), 2.0f, 1e-4f);
    // The far plane comes from a small difference of nearly equal numbers and so loses more float
    // digits than the near plane, hence the looser tolerance.
    EXPECT_NEAR(camera.GetProjectionFar(), 40.0f, 1e-2f);
    // A sheared projection keeps the settings' planes.
    custom.Get(0, 1) = 0.5f;
    camera.SetProjectionMatrix(custom);
    EXPECT_FLOAT_EQ(camera.GetProjectionNear(), 0.3f);
    EXPECT_FLOAT_EQ(camera.GetProjectionFar(), 1000.0f);
}

TEST_F(CameraTest, SavedMatricesComeBackWithTheirImplicitFlags)
{
    Camera& camera = Fresh();
    CameraMatrices saved;
    // Saved while the projection is still implicit, so it is that state, and not just the matrix
    // values, that must come back.
    camera.SaveMatrices(saved);
    Matrix4x4f custom = Matrix4x4f::identity;
    custom.Get(1, 1) = 3.0f;
    camera.SetProjectionMatrix(custom);
    camera.RestoreMatrices(saved);
    // The implicit value for 60 degrees is 1 / tan(30°), about 1.73, so a 3 here would mean that
    // the custom matrix had survived.
    EXPECT_NE(camera.GetProjectionMatrix().Get(1, 1), 3.0f) << "implicit again: rebuilt from the settings";
}

// Serialized form --------------------------------------------------------------------

TEST_F(CameraTest, TheConsistencyCheckClampsThePathAndTheClipPlanes)
{
    struct Case
    {
        bool orthographic;
        float nearPlane;
        float farPlane;
        int32_t path;
        float expectedNear;
        float expectedFar;
        int32_t expectedPath;
    };
    // Paths are limited to -1..3, so 7 becomes 3 and -5 becomes -1. In perspective the near plane
    // is at least 0.01; in orthographic it may be 0 or negative. The far plane must lie at least
    // 0.01 beyond the near plane after that plane was raised: near 0.001 and far 0 become 0.01 and
    // 0.02.
    const Case cases[] = {
        {false, 0.001f, 1000.0f, 7, 0.01f, 1000.0f, 3},
        {false, 0.01f, 0.005f, -5, 0.01f, 0.02f, -1},
        {false, 0.001f, 0.0f, 1, 0.01f, 0.02f, 1},
        {true, 0.0f, 0.0f, 2, 0.0f, 0.01f, 2},
        {true, -3.0f, 100.0f, 0, -3.0f, 100.0f, 0},
    };
    for (const Case& c : cases)
    {
        Camera& stored = Fresh();
        stored.SetOrthographic(c.orthographic);
        stored.SetNear(c.nearPlane);
        stored.SetFar(c.farPlane);
        stored.SetRenderingPath(c.path);
        Camera& loaded = Fresh();
        // The out-of-range values travel through the stored form into a second camera, so the
        // check works on loaded data.
        StreamReadObject(StoreObject(stored), loaded);
        loaded.CheckConsistency();
        EXPECT_FLOAT_EQ(loaded.GetNear(), c.expectedNear) << c.nearPlane;
        EXPECT_FLOAT_EQ(loaded.GetFar(), c.expectedFar) << c.farPlane;
        EXPECT_EQ(loaded.GetStoredRenderingPath(), c.expectedPath) << c.path;
    }
}

// Every stored field of one camera differs from the defaults.
void ChangeEveryStoredField(Camera& camera, int32_t targetID)
{
    camera.SetNormalizedViewportRect(Rectf(0.1f, 0.2f, 0.3f, 0.4f));
    camera.SetNear(1.5f);
    camera.SetFar(77.0f);
    camera.SetFieldOfView(33.0f);
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(9.0f);
    camera.SetDepth(4.0f);
    camera.SetCullingMask(0x00F0F0F0u);
    camera.SetRenderingPath(2);
    camera.SetTargetTexture({targetID});
}

// Counterpart of ChangeEveryStoredField(): a value changed there must be changed here too. Floats
// are compared exactly, because storing and reading them involves no arithmetic.
void ExpectChangedFields(const Camera& camera, int32_t targetID)
{
    EXPECT_EQ(camera.GetNormalizedViewportRect(), Rectf(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(camera.GetNear(), 1.5f);
    EXPECT_EQ(camera.GetFar(), 77.0f);
    EXPECT_EQ(camera.GetFieldOfView(), 33.0f);
    EXPECT_TRUE(camera.GetOrthographic());
    EXPECT_EQ(camera.GetOrthographicSize(), 9.0f);
    EXPECT_EQ(camera.GetDepth(), 4.0f);
    EXPECT_EQ(camera.GetCullingMask(), 0x00F0F0F0u);
    EXPECT_EQ(camera.GetStoredRenderingPath(), 2);
    EXPECT_EQ(camera.GetTargetTextureReference().instanceID, targetID);
    EXPECT_TRUE(camera.GetOcclusionCulling());
}

TEST_F(CameraTest, TheStreamAndTheConvertingReadRoundTripEveryField)
{
    Camera& stored = Fresh();
    ChangeEveryStoredField(stored, TargetID());
    const StoredForm form = StoreObject(stored);

    Camera& streamed = Fresh();
    // The returned count equals the size of the data, so the read leaves no bytes over and does
    // not run past the end.
    EXPECT_EQ(StreamReadObject(form, streamed), form.bytes.size());
    ExpectChangedFields(streamed, TargetID());

    Camera& converted = Fresh();
    // The same bytes are read again by way of the type tree stored with them, which must give the
    // same fields.
    ConvertingReadObject(form, converted);
    ExpectChangedFields(converted, TargetID());
}

TEST_F(CameraTest, TheStreamIsAlignedOnlyAfterTheOrthographicFlagAndTheRunOfFlags)
{
    Camera& camera = Fresh();
    const StoredForm form = StoreObject(camera);
    // Behaviour 16 bytes; up to "orthographic" 49 bytes, aligned to 68; the
    // target reference at 84 (12 bytes, no target: all 0); the five flags
    // at 104..108, aligned to 112; two floats.
    ASSERT_EQ(form.bytes.size(), 120u);
    // The 49 bytes that start at 16 end at 65, and the next multiple of four is 68. The five flags
    // likewise end at 109 and are padded to 112, and two floats bring the total to 120. The size
    // check above also keeps the fixed offsets below inside the data.
    const uint8_t* bytes = form.bytes.data();
    for (int i = 84; i < 96; ++i)
        EXPECT_EQ(bytes[i], 0) << "the empty target reference, byte " << i;
    // Five flag bytes followed by three bytes of zero padding.
    EXPECT_EQ(std::vector<uint8_t>(bytes + 104, bytes + 112), (std::vector<uint8_t>{1, 1, 0, 0, 1, 0, 0, 0}));
    float convergence;
    // Copied out rather than read through a cast pointer, which would break the aliasing rules for
    // a byte buffer.
    std::memcpy(&convergence, bytes + 112, sizeof(convergence));
    EXPECT_EQ(convergence, 10.0f);

    // The type tree: version 2, the flags of the table, alignment after the two fields only.
    const TypeTreeCursor root = form.tree.Root();
    EXPECT_EQ(root.Node().version, 2);
    for (const char* path : {"m_CullingMask", "m_CullingMask.m_Bits", "m_RenderingPath", "m_TargetTexture",
                             "m_TargetTexture.m_PathID", "m_ClearFlags"})
        ASSERT_FALSE(root.FindByPath(path).IsEmpty()) << path;
    EXPECT_EQ(root.FindByPath("m_CullingMask").Node().version, 2);
    EXPECT_EQ(root.FindByPath("m_CullingMask.m_Bits").Node().metaFlags, 0x400001u);
    EXPECT_EQ(root.FindByPath("m_RenderingPath").Node().metaFlags, 0x800000u);
    EXPECT_EQ(root.FindByPath("m_TargetTexture").TypeName(), std::string("PPtr<RenderTexture>"));
    EXPECT_EQ(root.FindByPath("m_TargetTexture.m_PathID").Node().byteSize, 8);
    std::vector<std::string> aligned;
    // Walks the siblings from m_ClearFlags onwards, so neither the fields before it nor the
    // children of a field are looked at. A new alignment flag in this range would shift the
    // offsets checked above and show up in this list.
    for (TypeTreeCursor field = root.FindByPath("m_ClearFlags"); !field.IsEmpty(); field = field.NextSibling())
    {
        if (field.Node().metaFlags & kAlignBytesFlag)
            aligned.push_back(field.Name());
    }
    EXPECT_EQ(aligned, (std::vector<std::string>{"orthographic", "m_OcclusionCulling"}));
}

TEST_F(CameraTest, TheRemapPassesTheTargetTextureAfterTheOwner)
{
    // The camera needs a game object here, since the owner's ID is the first one expected; it can
    // stay inactive.
    Camera& camera = MakeCamera(0.0f, false);
    camera.SetTargetTexture({TargetID()});
    // Records the IDs in the order they are passed and renumbers only the texture. The owner's ID
    // comes back unchanged, so the camera still finds its game object afterwards.
    struct RenumberTexture : GenerateIDFunctor
    {
        int GenerateInstanceID(int id, uint32_t) override
        {
            visited.push_back(id);
            return id == target ? id + 1 : id;
        }
        int target = 0;
        std::vector<int> visited;
    } functor;
    functor.target = TargetID();
    PPtrRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&functor);
    camera.TransferPPtrRemap(transfer);
    EXPECT_EQ(functor.visited, (std::vector<int>{camera.GetGameObjectPtr()->GetInstanceID(), TargetID()}));
    // No object with the new ID is needed, because just the stored reference is read. TargetID()
    // still gives the old ID, as the texture itself was not renumbered.
    EXPECT_EQ(camera.GetTargetTextureReference().instanceID, TargetID() + 1);
}

// The culling mask as data of a version stores it.
template<int16_t kMaskVersion>
struct StoredMask
{
    struct Mask
    {
        static const char* GetTypeString() { return "BitField"; }
        template<typename TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // Lets one Transfer() serve transfer classes with and without SetVersion(): where the
            // call would not compile, the branch is left out.
            if constexpr (requires { transfer.SetVersion(kMaskVersion); })
                transfer.SetVersion(kMaskVersion);
            transfer.Transfer(bits, "m_Bits");
        }
        uint32_t bits;
    };

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(mask, "m_CullingMask");
    }

    Mask mask;
};

TEST_F(CameraTest, AVersionOneCullingMaskWithBitFiveGainsTheUpperLayers)
{
    struct Case
    {
        bool versionOne;
        uint32_t stored;
        uint32_t loaded;
    };
    // Bit five is 0x20. In version one data it adds the upper 16 bits, 0x20 | 0xFFFF0000 =
    // 0xFFFF0020. Version one without the bit, and version two with it, load unchanged.
    const Case cases[] = {
        {true, 0x20u, 0xFFFF0020u},
        {true, 0x1u, 0x1u},
        {false, 0x20u, 0x20u},
    };
    for (const Case& c : cases)
    {
        Camera& camera = Fresh();
        // The version is a template argument and must be known at compile time, so the two
        // versions need separate branches.
        if (c.versionOne)
        {
            // The outer braces initialize the record and the inner ones its mask.
            StoredMask<1> record{{c.stored}};
            ConvertingReadObject(StoreRecord(record, "Camera"), camera);
        }
        else
        {
            StoredMask<2> record{{c.stored}};
            ConvertingReadObject(StoreRecord(record, "Camera"), camera);
        }
        EXPECT_EQ(camera.GetCullingMask(), c.loaded) << std::hex << c.stored << " version one " << c.versionOne;
        // Fields the data lacks keep their defaults.
        EXPECT_FLOAT_EQ(camera.GetFar(), 1000.0f);
    }
}

// A depth alone, as data stores it.
struct StoredDepth
{
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(depth, "m_Depth");
    }
    float depth;
};

TEST_F(CameraTest, AReloadedCameraIsSortedByItsLoadedDepth)
{
    Camera& low = MakeCamera(1.0f);
    Camera& high = MakeCamera(2.0f);
    // The record holds nothing but the depth, so the converting read leaves the camera's other
    // fields, its game object among them, as they were.
    StoredDepth record{3.0f};
    ConvertingReadObject(StoreRecord(record, "Camera"), low);
    EXPECT_EQ(Onscreen(), (std::vector<Camera*>{&low, &high})) << "not sorted before its after-load step";
    // Cameras are listed by ascending depth. The read changed low from 1 to 3 but left the list
    // alone; this step sorts it again, and high with depth 2 now comes first.
    low.AwakeAfterLoad(kAwakeAfterCreation);
    EXPECT_EQ(Onscreen(), (std::vector<Camera*>{&high, &low}));
}
} // namespace
