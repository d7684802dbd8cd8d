// The skeleton cache's computations on hand-made hierarchies: the robust 3x3
// inverse against double-precision references, and the transform
// information of a root under the scale cases.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Runtime/Graphics/Mesh/BaseRenderer.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/Mesh/CachedSkeleton.h"
#include "Runtime/Math/Rotations.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

namespace
{
using Matrix3d = double[3][3];

// Elements are read by row and column, so the reference does not depend on how Matrix3x3f stores
// them.
void ToDouble(const Matrix3x3f& m, Matrix3d& out)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[r][c] = m.Get(r, c);
}

// out must be neither a nor b, since its elements are written while both are still being read.
void MultiplyDouble(const Matrix3d& a, const Matrix3d& b, Matrix3d& out)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
}

// The result is orthonormal, so its transpose is its inverse. Compose relies on that when it
// builds the pseudo-inverse from transposes.
Matrix3x3f RotationOf(const Vector3f& eulerRadians)
{
    Matrix3x3f rotation;
    rotation.SetEuler(eulerRadians);
    return rotation;
}

// U diag(sigma) V^T in float, and its pseudo-inverse V diag(1/sigma, 0 for 0) U^T in double.
struct Decomposed
{
    // Rounded to float, so a matrix composed with a zero in sigma may be only nearly singular.
    Matrix3x3f matrix;
    // Computed from the factors and not from the rounded matrix, so it keeps an exact zero where
    // sigma has one.
    Matrix3d pseudoInverse;
};

// Multiplying column c of U by sigma[c] gives U diag(sigma), and dividing the columns of V gives
// the matching part of the pseudo-inverse. Sigma (2,1,0) uses the factors (0.5,1,0) there. With no
// zero in sigma the result is the ordinary inverse.
Decomposed Compose(const Vector3f& uAngles, const Vector3f& sigma, const Vector3f& vAngles)
{
    Matrix3d u;
    Matrix3d v;
    ToDouble(RotationOf(uAngles), u);
    ToDouble(RotationOf(vAngles), v);
    Matrix3d us;
    Matrix3d vs;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            us[r][c] = u[r][c] * sigma[c];
            // The test for zero is exact because sigma comes straight from the test tables.
            // Without it the column would be divided by zero.
            vs[r][c] = sigma[c] != 0.0f ? v[r][c] / double(sigma[c]) : 0.0;
        }
    Matrix3d vt;
    Matrix3d ut;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            vt[r][c] = v[c][r];
            ut[r][c] = u[c][r];
        }
    Decomposed result;
    Matrix3d product;
    MultiplyDouble(us, vt, product);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            result.matrix.Get(r, c) = float(product[r][c]);
    MultiplyDouble(vs, ut, result.pseudoInverse);
    return result;
}

// The tolerance grows with the largest expected element but does not shrink below its plain value,
// as scale starts at 1. With 1e-4 and a largest element of 50, each element may be off by 0.005;
// with a largest element of 0.001 it may be off by 1e-4.
void ExpectNear(const Matrix3x3f& actual, const Matrix3d& expected, double tolerance)
{
    double scale = 1.0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            scale = std::fmax(scale, std::fabs(expected[r][c]));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(actual.Get(r, c), expected[r][c], tolerance * scale) << "element " << r << "," << c;
}

TEST(CachedSkeletonInverse, RegularMatricesMatchADoublePrecisionInverse)
{
    // The cases cover the identity, uniform scales of 2 and 1000, singular values from 5 down to
    // 0.02, and a matrix that is no rotation times a scale.
    const Matrix3x3f cases[] = {
        Matrix3x3f::identity,
        Compose({0.3f, -1.1f, 2.0f}, {2, 2, 2}, {0, 0, 0}).matrix,
        Compose({0.7f, 0.2f, -0.4f}, {5, 0.5f, 0.02f}, {1.0f, -2.0f, 0.3f}).matrix,
        Matrix3x3f{{1, 0.5f, 0, 0.25f, 3, 0, -2, 0, 0.1f}},
        Compose({-0.5f, 1.5f, 0.1f}, {1e3f, 1e3f, 1e3f}, {0.2f, 0.2f, 0.2f}).matrix,
    };
    for (const Matrix3x3f& matrix : cases)
    {
        Matrix3d m;
        ToDouble(matrix, m);
        // Expansion along the first row. The cases must be regular, since this value is divided by
        // below.
        const double determinant = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                                   m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                                   m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        Matrix3d inverse;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
            {
                // Element (r,c) of the inverse needs the minor without row c and column r. Taking
                // the remaining indices in cyclic order supplies the sign, so no factor of -1 is
                // needed: r=0, c=1 picks rows 2,0 and columns 1,2 and gives m02*m21 - m01*m22.
                const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
                inverse[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / determinant;
            }
        ExpectNear(InvertRobust3x3(matrix), inverse, 1e-4);
    }
}

TEST(CachedSkeletonInverse, SingularMatricesGetThePseudoInverseOfTheirDecomposition)
{
    struct Case
    {
        Vector3f uAngles;
        Vector3f sigma;
        Vector3f vAngles;
    };
    // Three cases lose one direction and the third loses two. In the first, diag(1,1,0) is its own
    // pseudo-inverse; the last has two equal singular values, for which the decomposition is not
    // unique although the pseudo-inverse is.
    const Case cases[] = {
        {{0, 0, 0}, {1, 1, 0}, {0, 0, 0}},
        {{0.3f, -0.8f, 1.2f}, {2, 1, 0}, {-0.4f, 0.9f, 0.1f}},
        {{1.1f, 0.4f, -0.6f}, {3, 0, 0}, {0.5f, 0.5f, -1.5f}},
        {{0.2f, 2.2f, 0.7f}, {0.5f, 0.5f, 0}, {1.3f, -0.2f, 0.8f}},
    };
    for (const Case& c : cases)
    {
        const Decomposed decomposed = Compose(c.uAngles, c.sigma, c.vAngles);
        ExpectNear(InvertRobust3x3(decomposed.matrix), decomposed.pseudoInverse, 1e-3);
    }
}

// Both non-zero singular values are equal, so a cut-off relative to the largest would keep them
// and return values near 1e17. Expecting exact zeros requires an absolute floor as well.
TEST(CachedSkeletonInverse, AVanishingMatrixInvertsToZero)
{
    const Matrix3x3f tiny{{1e-17f, 0, 0, 0, 1e-17f, 0, 0, 0, 0}};
    const Matrix3x3f inverse = InvertRobust3x3(tiny);
    for (float value : inverse.m_Data)
        EXPECT_EQ(value, 0.0f);
}

// A chain of slots 0 (the hierarchy root) to count-1, each the parent of the next.
class HierarchyChain
{
public:
    explicit HierarchyChain(uint32_t count) : m_Hierarchy(CreateTransformHierarchy(count, kMemDefault))
    {
        for (uint32_t slot = 0; slot < count; ++slot)
        {
            // Slot 0 gets parent -1, the mark at which FullWorldMatrix stops climbing.
            m_Hierarchy->parentIndex[slot] = int32_t(slot) - 1;
            SetPose(slot, Vector3f(0, 0, 0), Quaternionf::identity, Vector3f(1, 1, 1));
        }
    }
    ~HierarchyChain() { DestroyTransformHierarchy(m_Hierarchy); }
    // A copy would destroy the same hierarchy a second time.
    HierarchyChain(const HierarchyChain&) = delete;
    HierarchyChain& operator=(const HierarchyChain&) = delete;

    // Pose and transform type are written together, so the type agrees with the scale. A test that
    // changed the scale in poses alone would leave a stale type behind.
    void SetPose(uint32_t slot, const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
    {
        const Vector4f scale4(scale.x, scale.y, scale.z, 0);
        m_Hierarchy->poses[slot] = {Vector4f(position.x, position.y, position.z, 0), rotation, scale4};
        m_Hierarchy->transformType[slot] = CalculateTransformType(scale4);
    }
    TransformHierarchy& Get() { return *m_Hierarchy; }

private:
    TransformHierarchy* m_Hierarchy;
};

// The cache comes from AllocateCachedSkeleton, so unique_ptr must hand it to FreeCachedSkeleton
// and not to delete.
struct CacheDeleter
{
    void operator()(CachedSkeleton* cache) const { FreeCachedSkeleton(cache); }
};
using CacheHolder = std::unique_ptr<CachedSkeleton, CacheDeleter>;

// A cache of the root slot, with entries for every slot up to it when a bone box is given.
CacheHolder MakeCache(TransformHierarchy& hierarchy, int32_t rootIndex, bool stripScale, bool multiBone,
                      const AABB* boneBox = nullptr)
{
    // Entry 0 stands for no transform, and entry e stands for slot e-1. A root in slot 1 therefore
    // needs three entries: the reserved one, slot 0 and slot 1. Without a bone box there are no
    // entries at all.
    const uint32_t entries = boneBox != nullptr ? uint32_t(rootIndex) + 2 : 0;
    CacheHolder cache(AllocateCachedSkeleton(entries, 0, boneBox != nullptr ? 1 : 0, false));
    // Only the pointer is stored, so the HierarchyChain has to outlive every update made from the
    // cache.
    cache->hierarchy = &hierarchy;
    cache->rootIndex = rootIndex;
    cache->stripScale = stripScale;
    cache->multiBone = multiBone;
    // The box is off centre and has three different half sizes, so a lost scale or swapped axes
    // change the result.
    cache->localAABB = AABB(Vector3f(1, 0, 0), Vector3f(0.5f, 1, 2));
    if (boneBox != nullptr)
    {
        cache->boundsFromBones = true;
        cache->entryCount = entries;
        // Both arrays get e-1, but with different meanings: a slot in the first, an entry in the
        // second. Entry 1 thus has slot 0 as its transform and the reserved entry 0 as its parent.
        for (uint32_t e = 1; e < entries; ++e)
        {
            cache->entryTransform[e] = int32_t(e) - 1;
            cache->entryParent[e] = int32_t(e) - 1;
        }
        cache->boundedCount = 1;
        // The single box hangs on the last entry, which is the root slot itself.
        cache->boundedEntry[0] = int32_t(entries) - 1;
        cache->boundedBox[0] = *boneBox;
    }
    return cache;
}

RendererTransformInfo Update(const CachedSkeleton& cache, AABB* entry = nullptr)
{
    // Zeroed first, so the exact comparisons in the tests don't meet leftover values.
    RendererTransformInfo info{};
    UpdateTransformInfoFromCache(cache, info, entry);
    return info;
}

// The reference for the tests: it multiplies the ancestors' full local matrices, scale included,
// from the left until the parent index is -1.
Matrix4x4f FullWorldMatrix(const TransformHierarchy& hierarchy, int32_t slot)
{
    Matrix4x4f world = GetLocalTRS(hierarchy, slot);
    for (int32_t parent = hierarchy.parentIndex[slot]; parent != -1; parent = hierarchy.parentIndex[parent])
        world = GetLocalTRS(hierarchy, parent) * world;
    return world;
}

void ExpectMatrixNear(const Matrix4x4f& actual, const Matrix4x4f& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "element " << i;
}

void ExpectBoxNear(const AABB& actual, const AABB& expected)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_NEAR(actual.m_Center[axis], expected.m_Center[axis], 1e-4f) << "centre " << axis;
        EXPECT_NEAR(actual.m_Extent[axis], expected.m_Extent[axis], 1e-4f) << "extent " << axis;
    }
}

// Both rotations turn about all three axes, so multiplying them in the wrong order shows up in the
// matrices.
const Quaternionf kParentRotation = EulerToQuaternion(Vector3f(0.4f, -0.3f, 1.2f));
const Quaternionf kRootRotation = EulerToQuaternion(Vector3f(-0.7f, 0.5f, 0.2f));

TEST(CachedSkeletonTransformInfo, AnUnscaledRootGivesItsRotationAndPositionAndTypeZero)
{
    HierarchyChain chain(2);
    chain.SetPose(0, Vector3f(1, 2, 3), kParentRotation, Vector3f(1, 1, 1));
    chain.SetPose(1, Vector3f(0, 1, 0), kRootRotation, Vector3f(1, 1, 1));
    for (bool multiBone : {false, true})
    {
        CacheHolder cache = MakeCache(chain.Get(), 1, true, multiBone);
        AABB entry;
        const RendererTransformInfo info = Update(*cache, &entry);
        ExpectMatrixNear(info.worldMatrix, FullWorldMatrix(chain.Get(), 1));
        // Several bones per vertex set bit 2 even though nothing in the chain is scaled.
        EXPECT_EQ(info.transformType, multiBone ? 2u : 0u);
        EXPECT_EQ(info.localBounds, cache->localAABB) << "S is the identity";
        // The optional bounds entry must receive exactly the same world box as the information.
        EXPECT_EQ(entry, info.worldBounds);
        ExpectBoxNear(info.worldBounds, TransformAABB(cache->localAABB, FullWorldMatrix(chain.Get(), 1)));
    }
}

TEST(CachedSkeletonTransformInfo, AUniformlyScaledRootKeepsItsScaleOutOfTheMatrixOnlyForWeightedMeshes)
{
    HierarchyChain chain(2);
    chain.SetPose(0, Vector3f(1, 2, 3), kParentRotation, Vector3f(1, 1, 1));
    chain.SetPose(1, Vector3f(0, 1, 0), kRootRotation, Vector3f(2, 2, 2));
    const Matrix4x4f full = FullWorldMatrix(chain.Get(), 1);

    CacheHolder weighted = MakeCache(chain.Get(), 1, true, true);
    const RendererTransformInfo stripped = Update(*weighted);
    Matrix4x4f unscaled;
    // Only the root slot is scaled, and its own position is not affected by that, so the full
    // matrix gives the right position for the unscaled one too.
    unscaled.SetTranslationRotation(full.GetPosition(), kParentRotation * kRootRotation);
    ExpectMatrixNear(stripped.worldMatrix, unscaled);
    EXPECT_EQ(stripped.transformType, uint32_t(kTransformTypeNonUniformScale)) << "bit 2 only from multiBone";
    // The scale missing from the matrix moves into the local box: centre (1,0,0) becomes (2,0,0)
    // and extent (0.5,1,2) becomes (1,2,4).
    ExpectBoxNear(stripped.localBounds, AABB(weighted->localAABB.m_Center * 2.0f, weighted->localAABB.m_Extent * 2.0f));
    // The world box is the same whichever way the scale is carried, so the reference uses the full
    // matrix.
    ExpectBoxNear(stripped.worldBounds, TransformAABB(weighted->localAABB, full));

    CacheHolder unweighted = MakeCache(chain.Get(), 1, false, false);
    const RendererTransformInfo kept = Update(*unweighted);
    ExpectMatrixNear(kept.worldMatrix, full);
    EXPECT_EQ(kept.transformType, uint32_t(kTransformTypeUniformScale));
    EXPECT_EQ(kept.localBounds, unweighted->localAABB);
}

// With scale 0 the full matrix sends every point to the root's position. The world box is then a
// point at that place and the local box is zero, centre included, on both ways of computing
// bounds.
TEST(CachedSkeletonTransformInfo, AZeroScaleCollapsesOnlyTheLocalBounds)
{
    HierarchyChain chain(2);
    chain.SetPose(0, Vector3f(1, 2, 3), kParentRotation, Vector3f(1, 1, 1));
    chain.SetPose(1, Vector3f(0, 1, 0), kRootRotation, Vector3f(0, 0, 0));
    const Matrix4x4f full = FullWorldMatrix(chain.Get(), 1);
    const AABB boneBox(Vector3f(0, 1, 0), Vector3f(1, 1, 1));
    // The cast gives both list elements one type; a bare nullptr would keep the loop's initializer
    // list from being deduced.
    for (const AABB* box : {static_cast<const AABB*>(nullptr), &boneBox})
    {
        CacheHolder cache = MakeCache(chain.Get(), 1, true, false, box);
        const RendererTransformInfo info = Update(*cache);
        EXPECT_EQ(info.localBounds, AABB::zero) << (box != nullptr ? "bones path" : "m_AABB path");
        ExpectBoxNear(info.worldBounds, AABB(full.GetPosition(), Vector3f(0, 0, 0)));
    }
}

TEST(CachedSkeletonTransformInfo, ANegativeAncestorScaleMirrorsTheRootRotation)
{
    HierarchyChain chain(2);
    chain.SetPose(0, Vector3f(1, 2, 3), kParentRotation, Vector3f(-1, 1, 1));
    chain.SetPose(1, Vector3f(0.5f, 1, 0), kRootRotation, Vector3f(1, 1, 1));
    CacheHolder cache = MakeCache(chain.Get(), 1, true, false);
    const RendererTransformInfo info = Update(*cache);

    // scale.x * scale.z and scale.x * scale.y are negative: y and z flip.
    const Quaternionf mirrored(kRootRotation.x, -kRootRotation.y, -kRootRotation.z, kRootRotation.w);
    // The parent mirrors the local position (0.5,1,0) to (-0.5,1,0) before rotating and moving it.
    const Vector3f position = Vector3f(1, 2, 3) + RotateVectorByQuat(kParentRotation, Vector3f(-0.5f, 1, 0));
    Matrix4x4f expected;
    expected.SetTranslationRotation(position, kParentRotation * mirrored);
    ExpectMatrixNear(info.worldMatrix, expected);
    // The mirror itself is not in the matrix, and this bit is the only trace of it.
    EXPECT_EQ(info.transformType, uint32_t(kTransformTypeOddNegativeScale));
}

TEST(CachedSkeletonTransformInfo, BonesBoundsUniteTheBoxesUnderTheirMatrices)
{
    HierarchyChain chain(2);
    chain.SetPose(0, Vector3f(1, 2, 3), Quaternionf::identity, Vector3f(1, 1, 1));
    chain.SetPose(1, Vector3f(0, 1, 0), kRootRotation, Vector3f(1, 1, 1));
    const AABB boneBox(Vector3f(0, 1, 0), Vector3f(1, 0.5f, 0.25f));
    CacheHolder cache = MakeCache(chain.Get(), 1, true, false, &boneBox);
    const RendererTransformInfo info = Update(*cache);
    const Matrix4x4f full = FullWorldMatrix(chain.Get(), 1);
    ExpectBoxNear(info.worldBounds, TransformAABB(boneBox, full));
    // The world box carried back into the root's space (a rotated box grows both ways).
    Matrix4x4f worldToRoot;
    // The chain has no scale, so the inverse of the full matrix equals that of position and
    // rotation alone.
    ASSERT_TRUE(InvertAffineMatrix4x4(full, worldToRoot));
    ExpectBoxNear(info.localBounds, TransformAABB(info.worldBounds, worldToRoot));
}

TEST(CachedSkeletonTransformInfo, BonesWithoutBoxesKeepTheStoredBounds)
{
    HierarchyChain chain(2);
    chain.SetPose(0, Vector3f(1, 2, 3), kParentRotation, Vector3f(1, 1, 1));
    const AABB boneBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    CacheHolder cache = MakeCache(chain.Get(), 1, true, false, &boneBox);
    // Bounds from bones stay switched on, but there is nothing to unite. A union that started from
    // infinite limits would come out infinite, hence the isfinite check, and the stored box must
    // be used in its place.
    cache->boundedCount = 0;
    const RendererTransformInfo info = Update(*cache);
    EXPECT_TRUE(std::isfinite(info.worldBounds.m_Extent.x));
    ExpectBoxNear(info.worldBounds, TransformAABB(cache->localAABB, FullWorldMatrix(chain.Get(), 1)));
    EXPECT_EQ(info.localBounds, cache->localAABB);
}
} // namespace
