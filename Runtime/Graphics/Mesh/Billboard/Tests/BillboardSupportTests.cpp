/*
 * Checks the keyword registration, the vector calculation and the scope's restore with view
 * matrices built by hand. ViewWithRows supplies the axes and ExpectVector compares within a small
 * tolerance. The tests use the keyword index from the registry, so the runtime initialisers must
 * have run before them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/Mesh/Billboard/BillboardSupport.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/GfxDevice/ShaderKeywordSet.h"

namespace
{
// A view matrix whose rotation rows are the given X, Y and Z axes.
Matrix4x4f ViewWithRows(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    // Starting from identity keeps the translation at zero, so the views differ in their rotation
    // rows alone.
    Matrix4x4f view = Matrix4x4f::identity;
    const Vector3f rows[] = {x, y, z};
    for (int row = 0; row < 3; ++row)
    {
        view.Get(row, 0) = rows[row].x;
        view.Get(row, 1) = rows[row].y;
        view.Get(row, 2) = rows[row].z;
    }
    return view;
}

void ExpectVector(const Vector4f& actual, const Vector4f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
    EXPECT_NEAR(actual.z, expected.z, 1e-6f);
    EXPECT_NEAR(actual.w, expected.w, 1e-6f);
}
} // namespace

TEST(BillboardSupport, TheKeywordIsRegisteredAtRuntimeStart)
{
    // An assertion rather than an expectation, since the next line looks up a name by this index.
    ASSERT_GE(GetBillboardFaceCameraPosKeyword(), 0);
    EXPECT_STREQ(ShaderKeywordRegistry::GetName(GetBillboardFaceCameraPosKeyword()), "BILLBOARD_FACE_CAMERA_POS");
    int index = -1;
    ASSERT_TRUE(FindBuiltinVector("fenra_BillboardTangent", &index));
    EXPECT_EQ(index, kShaderVecBillboardTangent);
    ASSERT_TRUE(FindBuiltinVector("fenra_BillboardNormal", &index));
    EXPECT_EQ(index, kShaderVecBillboardNormal);
    ASSERT_TRUE(FindBuiltinVector("fenra_BillboardCameraParams", &index));
    EXPECT_EQ(index, kShaderVecBillboardCameraParams);
}

TEST(BillboardSupport, VectorsFollowTheViewDirection)
{
    ShaderKeywordSet keywords;
    BuiltinParamValues builtins;
    // Zeroed by hand so that the check for 1 below shows the set-up raised it.
    builtins.changed = 0;
    const Matrix4x4f view = ViewWithRows(Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1));
    SetupBillboards(keywords, builtins, true, view, Vector3f(1, 2, 3));
    // The Z row (0, 0, 1) gives the tangent (-1, 0, 0), the normal (0, 0, 1) and the angle
    // atan2(1, 0) = pi/2.
    ExpectVector(builtins.vectors[kShaderVecBillboardTangent], Vector4f(-1, 0, 0, 0));
    ExpectVector(builtins.vectors[kShaderVecBillboardNormal], Vector4f(0, 0, 1, 0));
    ExpectVector(builtins.vectors[kShaderVecBillboardCameraParams], Vector4f(1, 2, 3, 3.14159265f / 2.0f));
    EXPECT_EQ(builtins.changed, 1);
    EXPECT_TRUE(keywords.IsEnabled(GetBillboardFaceCameraPosKeyword()));

    // The same set is used again, so this call has to clear the keyword that the first one
    // enabled.
    SetupBillboards(keywords, builtins, false, view, Vector3f::zero);
    EXPECT_FALSE(keywords.IsEnabled(GetBillboardFaceCameraPosKeyword()));
}

TEST(BillboardSupport, ACameraLookingDownFallsBackToItsXAxis)
{
    ShaderKeywordSet keywords;
    BuiltinParamValues builtins;
    // Looking straight down: Z along -Y, X tilted so that the fallback is not normalised.
    const Matrix4x4f view = ViewWithRows(Vector3f(0.6f, 0, 0.6f), Vector3f(0, 0, 1), Vector3f(0, -1, 0));
    SetupBillboards(keywords, builtins, false, view, Vector3f::zero);
    // Z = (0, -1, 0) flattens to length 0, so the X row is stored as given, without normalising.
    ExpectVector(builtins.vectors[kShaderVecBillboardTangent], Vector4f(0.6f, 0, 0.6f, 0));
    const float half = std::sqrt(0.5f);
    ExpectVector(builtins.vectors[kShaderVecBillboardNormal], Vector4f(half, 0, -half, 0));
    // atan2 answers -pi/4 here, which has to come out one full turn higher.
    EXPECT_NEAR(builtins.vectors[kShaderVecBillboardCameraParams].w, std::atan2(-0.6f, 0.6f) + 6.28318530718f, 1e-5f);
}

TEST(BillboardSupport, AScopeRestoresOnlyWhatItChanged)
{
    ShaderKeywordSet keywords;
    BuiltinParamValues builtins;
    const Matrix4x4f camera = ViewWithRows(Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1));
    SetupBillboards(keywords, builtins, true, camera, Vector3f(4, 5, 6));
    const Vector4f tangent = builtins.vectors[kShaderVecBillboardTangent];
    {
        BillboardScope unused(keywords, builtins);
        // Cleared inside the scope, so that a 1 afterwards could come only from the destructor.
        builtins.changed = 0;
    }
    EXPECT_EQ(builtins.changed, 0) << "an unused scope restores nothing";

    {
        BillboardScope scope(keywords, builtins);
        const Matrix4x4f shadowView = ViewWithRows(Vector3f(0, 0, 1), Vector3f(0, 1, 0), Vector3f(-1, 0, 0));
        scope.SetupBillboardsInScope(false, shadowView, Vector3f(9, 9, 9));
        EXPECT_FALSE(keywords.IsEnabled(GetBillboardFaceCameraPosKeyword()));
        // The Z row (-1, 0, 0) gives (0, 0, -1), unlike the camera's (-1, 0, 0), so the restore
        // below has something to undo.
        ExpectVector(builtins.vectors[kShaderVecBillboardTangent], Vector4f(0, 0, -1, 0));
        builtins.changed = 0;
    }
    EXPECT_TRUE(keywords.IsEnabled(GetBillboardFaceCameraPosKeyword()));
    ExpectVector(builtins.vectors[kShaderVecBillboardTangent], tangent);
    ExpectVector(builtins.vectors[kShaderVecBillboardCameraParams], Vector4f(4, 5, 6, 3.14159265f / 2.0f));
    // The flag was cleared after the set-up, so this 1 comes from the restore: vectors put back
    // count as a change too.
    EXPECT_EQ(builtins.changed, 1);
}
