/*
 * Checks how a local pose turns into a world pose and back, and which change systems hear of each
 * setter. The fixture puts a parent and a child into one block, registers one system each for
 * position, rotation and scale, and clears the marks left by the setup. Tests then set poses,
 * compare against values worked out by hand, and read the marks as a small bit mask. Marks pile up
 * until Clear is called, so a test calls it between steps that are judged separately.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Objects/Transform/Tests/TransformTestSupport.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

namespace
{
constexpr float kTolerance = 1e-5f;
// A turn of 90 degrees about z, with the sine and cosine of 45 degrees: (1, 0, 0) goes to (0, 1,
// 0).
const Quaternionf kQuarterTurnZ(0, 0, 0.70710678f, 0.70710678f);

// The actual expression is evaluated again for the failure message, so it must not have side
// effects.
#define EXPECT_VECTOR_NEAR(expected, actual)                                                                        \
    EXPECT_TRUE(CompareApproximately(expected, actual, kTolerance))                                                \
        << (actual).x << ", " << (actual).y << ", " << (actual).z

// A parent and a child built into one block, with a position system, a
// rotation system and a scale system interested in both.
class TransformPoseTest : public testing::Test
{
protected:
    // Both transforms are linked before the block is built, which gives the parent slot 0 and the
    // child slot 1. Interest can be set only afterwards, since it is stored in those slots.
    TransformPoseTest()
    {
        parent = tree.Add();
        child = tree.Add(parent);
        BuildTransformHierarchy(*parent);
        TransformHierarchy& h = Hierarchy();
        for (uint32_t slot = 0; slot < 2; ++slot)
            for (int system : {position, rotation, scale})
                dispatch.SetSystemInterested(h, slot, system, true);
        Clear();
    }
    ~TransformPoseTest() override
    {
        dispatch.UnregisterSystem(position);
        dispatch.UnregisterSystem(rotation);
        dispatch.UnregisterSystem(scale);
    }

    TransformHierarchy& Hierarchy() { return *parent->GetTransformAccess().hierarchy; }
    void Clear() { dispatch.ClearChangesForSystems(~uint64_t(0)); }
    // The systems that hear about the transform, as bits 0 position, 1 rotation, 2 scale.
    int Marks(const Transform& transform)
    {
        const TransformAccess a = transform.GetTransformAccess();
        const uint64_t changed = a.hierarchy->changedSystems[a.index];
        // Maps whatever handles the dispatcher gave out to fixed bits: marks for position and
        // scale give 1 | 4 = 5.
        return ((changed >> position) & 1) | ((changed >> rotation) & 1) << 1 | ((changed >> scale) & 1) << 2;
    }

    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    int position = dispatch.RegisterSystem("PosePosition", kTransformInterestPosition);
    int rotation = dispatch.RegisterSystem("PoseRotation", kTransformInterestRotation);
    int scale = dispatch.RegisterSystem("PoseScale", kTransformInterestScale);
    TransformTree tree;
    Transform* parent;
    Transform* child;
};

TEST_F(TransformPoseTest, WorldPositionGoesThroughTheParentsScaleRotationAndPosition)
{
    parent->SetLocalPosition(Vector3f(0, 5, 0));
    parent->SetLocalRotation(kQuarterTurnZ);
    parent->SetLocalScale(Vector3f(2, 2, 2));
    // (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0) and moved by 5 to (0, 7, 0).
    child->SetLocalPosition(Vector3f(1, 0, 0));
    EXPECT_VECTOR_NEAR(Vector3f(0, 7, 0), child->GetPosition());
    // These two hide the fixture's system handles of the same names for the rest of the test.
    Vector3f position;
    Quaternionf rotation;
    child->GetPositionAndRotation(position, rotation);
    EXPECT_EQ(child->GetPosition(), position);
    EXPECT_EQ(child->GetRotation(), rotation);
    EXPECT_VECTOR_NEAR(Vector3f(0, 7, 0), parent->TransformPoint(Vector3f(1, 0, 0)));
    EXPECT_VECTOR_NEAR(Vector3f(1, 0, 0), parent->InverseTransformPoint(Vector3f(0, 7, 0)));
    EXPECT_VECTOR_NEAR(Vector3f(0, 7, 0), child->GetObjectToWorldMatrix().MultiplyPoint3(Vector3f::zero));
    // Taking off the child's position (0, 7, 0) leaves (0, 1, 0), turning back gives (1, 0, 0),
    // and dividing by the scale 2 gives 0.5. The variant without scale below stops at 1.
    EXPECT_VECTOR_NEAR(Vector3f(0.5f, 0, 0), child->GetWorldToLocalMatrix().MultiplyPoint3(Vector3f(0, 8, 0)));
    // Directions are turned but not scaled, so the length stays 1 under a parent scaled by 2.
    EXPECT_VECTOR_NEAR(Vector3f(0, 1, 0), child->TransformDirection(Vector3f(1, 0, 0)));
    EXPECT_VECTOR_NEAR(Vector3f(1, 0, 0), child->InverseTransformDirection(Vector3f(0, 1, 0)));
    EXPECT_VECTOR_NEAR(Vector3f(0, 7, 0), child->GetObjectToWorldMatrixNoScale().MultiplyPoint3(Vector3f::zero));
    EXPECT_VECTOR_NEAR(Vector3f(1, 0, 0), child->GetWorldToLocalMatrixNoScale().MultiplyPoint3(Vector3f(0, 8, 0)));

    // World setters store the inverse of the walk.
    child->SetPosition(Vector3f(-4, 5, 0));
    EXPECT_VECTOR_NEAR(Vector3f(0, 2, 0), child->GetLocalPosition());
    child->SetRotation(kQuarterTurnZ);
    EXPECT_TRUE(CompareApproximately(Quaternionf::identity, child->GetLocalRotation(), kTolerance));
}

TEST_F(TransformPoseTest, ANegativeParentScaleMirrorsTheRotation)
{
    parent->SetLocalScale(Vector3f(-1, 1, 1));
    child->SetLocalRotation(kQuarterTurnZ);
    const Quaternionf world = child->GetRotation();
    EXPECT_TRUE(CompareApproximately(Quaternionf(0, 0, -0.70710678f, 0.70710678f), world, kTolerance));
    // Setting the mirrored world rotation has to undo the mirroring, or reading and writing back
    // would change the local value.
    child->SetRotation(world);
    EXPECT_TRUE(CompareApproximately(kQuarterTurnZ, child->GetLocalRotation(), kTolerance));
    // Directions are mirrored too: (0, 1, 0) turns to (-1, 0, 0), which the parent mirrors to (1, 0, 0).
    EXPECT_VECTOR_NEAR(Vector3f(1, 0, 0), child->TransformDirection(Vector3f(0, 1, 0)));
    EXPECT_VECTOR_NEAR(Vector3f(0, 1, 0), child->InverseTransformDirection(Vector3f(1, 0, 0)));
}

TEST_F(TransformPoseTest, ATinyScaleInvertsToZeroInsteadOfInfinity)
{
    // A scale of 0 has no inverse. It is treated as 0, so x becomes 0 instead of 3 / 0, while y is
    // still divided by 1.
    child->SetLocalScale(Vector3f(0, 1, 1));
    const Vector3f local = child->InverseTransformPoint(Vector3f(3, 4, 5));
    EXPECT_EQ(0.0f, local.x);
    EXPECT_FLOAT_EQ(4.0f, local.y);
    EXPECT_TRUE(std::isfinite(child->GetWorldToLocalMatrix().Get(0, 0)));
}

TEST_F(TransformPoseTest, SettersMarkTheSubtreeOnlyWhenTheValueChanges)
{
    parent->SetLocalPosition(Vector3f(1, 2, 3));
    EXPECT_EQ(1, Marks(*parent));
    EXPECT_EQ(1, Marks(*child));
    Clear();
    // The same value again must not mark anything, neither here nor in the child.
    parent->SetLocalPosition(Vector3f(1, 2, 3));
    EXPECT_EQ(0, Marks(*child));

    // A quaternion of length zero is stored as identity, and (0, 0, 0, 2) is normalised to it. The
    // child has that rotation already, so neither call marks it.
    child->SetLocalRotation(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(Quaternionf::identity, child->GetLocalRotation());
    EXPECT_EQ(0, Marks(*child));
    child->SetLocalRotation(Quaternionf(0, 0, 0, 2));
    EXPECT_EQ(0, Marks(*child));
    child->SetLocalRotation(kQuarterTurnZ);
    // A new rotation marks position as well: 1 | 2 = 3. Marks go down the tree, so the parent has
    // none.
    EXPECT_EQ(3, Marks(*child));
    EXPECT_EQ(0, Marks(*parent));
    Clear();

    const TransformAccess a = child->GetTransformAccess();
    // The type follows the local scale: 0 at the start, 1 after (2, 2, 2) and 2 after (2, 2, 3).
    EXPECT_EQ(0u, a.hierarchy->transformType[a.index]);
    child->SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_EQ(1u, a.hierarchy->transformType[a.index]);
    EXPECT_EQ(7, Marks(*child));
    Clear();

    // The engine form adds its mask and leaves queueing to the caller.
    child->SetLocalPosition(Vector3f(5, 0, 0), uint64_t(1) << scale);
    // Position gives 1 and the mask passed in adds scale, 4. Rotation stays unmarked.
    EXPECT_EQ(5, Marks(*child));
    Clear();

    // Position and rotation repeat the current values; the changed scale alone is enough to mark
    // all three.
    child->SetLocalTRS(Vector3f(5, 0, 0), kQuarterTurnZ, Vector3f(2, 2, 3));
    EXPECT_EQ(7, Marks(*child));
    EXPECT_EQ(2u, a.hierarchy->transformType[a.index]);
}

TEST_F(TransformPoseTest, TheLossyWorldScaleIsTheDiagonalOfTheWorldScaleMatrix)
{
    parent->SetLocalScale(Vector3f(1, 3, 1));
    child->SetLocalScale(Vector3f(2, 1, 1));
    child->SetLocalRotation(kQuarterTurnZ);
    // The child's x axis is turned onto the parent's y, so its 2 is stretched by 3 to 6. Its y
    // axis lies along the parent's x and stays 1.
    EXPECT_VECTOR_NEAR(Vector3f(6, 1, 1), child->GetWorldScaleLossy());

    // A child rotated by 45 degrees under a non-uniform parent is sheared: only the diagonal is reported.
    child->SetLocalScale(Vector3f(1, 1, 1));
    child->SetLocalRotation(Quaternionf(0, 0, 0.38268343f, 0.92387953f));
    const Matrix3x3f w = child->GetWorldRotationAndScale();
    // An entry off the diagonal shows that the shear is really there, so the next check compares
    // with something lossy.
    EXPECT_GT(std::fabs(w.Get(0, 1)), 0.1f);
    EXPECT_VECTOR_NEAR(Vector3f(w.Get(0, 0), w.Get(1, 1), w.Get(2, 2)), child->GetWorldScaleLossy());
}

TEST_F(TransformPoseTest, RotatingAboutAWorldAxisTurnsTheWorldRotation)
{
    parent->SetLocalRotation(kQuarterTurnZ);
    // The axis has length 5, so it must be normalised, and the angle is in radians. The parent is
    // turned about z too, which leaves the axis the same in its space.
    child->RotateAroundInternal(Vector3f(0, 0, 5), 3.14159265f / 2);
    EXPECT_TRUE(CompareApproximately(kQuarterTurnZ, child->GetLocalRotation(), 1e-4f));
    EXPECT_EQ(3, Marks(*child));
    Clear();
    // A zero axis has no direction to turn about, so the call changes and marks nothing.
    child->RotateAroundInternal(Vector3f::zero, 1.0f);
    EXPECT_EQ(0, Marks(*child));
}
}
