// The collision module's settings: defaults, the stored form with its limits
// and older forms, and its animatable values.

#include <gtest/gtest.h>

#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/Tests/BoundParticleSystem.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
// The oldest form: plain factors in place of the curves, and no version of its own.
struct OldestCollisionModule : ParticleSystemModule
{
    int32_t type = kCollisionWorld;
    // Both factors differ from each other and lie inside the limits (bounce is held to at most 2),
    // so the conversion can be checked for exact values.
    float dampen = 0.25f;
    float bounce = 1.5f;
    static const char* GetTypeString() { return "CollisionModule"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Only transfers that have SetVersion compile this call. It marks the record as version 1,
        // which tells the reading module that the older layout follows.
        if constexpr (requires { transfer.SetVersion(1); })
            transfer.SetVersion(1);
        TransferEnabled(transfer);
        transfer.Transfer(type, "type");
        transfer.Transfer(dampen, "dampen");
        transfer.Transfer(bounce, "bounce");
    }
};

TEST(CollisionModuleTest, DefaultsLimitsOlderFormsAndAnimatableValues)
{
    CollisionModule module;
    EXPECT_EQ(module.bounce.GetScalar(), 1.0f);
    EXPECT_EQ(module.maxKillSpeed, 10000.0f);
    EXPECT_EQ(module.collidesWith.m_Bits, 0xFFFFFFFFu);
    EXPECT_EQ(module.maxCollisionShapes, 256);
    EXPECT_TRUE(module.multiplyColliderForceByCollisionAngle);

    // Five settings go outside their limits: bounce 3 comes back as 2, the dampen minimum -1 as 0,
    // quality 5 as 2, voxel size 0 as 0.0001 and shape count -1 as 0. The mask and the message
    // flag are valid and must pass through unchanged.
    module.bounce.SetScalar(3.0f);
    module.dampen.SetMinScalar(-1.0f);
    module.quality = 5;
    module.voxelSize = 0.0f;
    module.maxCollisionShapes = -1;
    // Differs from the default of all bits set, so a mask that was not stored would show up after
    // loading.
    module.collidesWith.m_Bits = 0x5u;
    module.collisionMessages = true;
    // Only the loaded copy is checked, so the test holds whether a limit is applied on writing or
    // on reading.
    const StoredForm stored = StoreRecord(module, "CollisionModule");
    CollisionModule loaded;
    StreamReadRecord(stored, loaded);
    EXPECT_EQ(loaded.bounce.GetScalar(), 2.0f);
    EXPECT_EQ(loaded.dampen.GetMinScalar(), 0.0f);
    EXPECT_EQ(loaded.quality, 2);
    EXPECT_FLOAT_EQ(loaded.voxelSize, 0.0001f);
    EXPECT_EQ(loaded.maxCollisionShapes, 0);
    EXPECT_EQ(loaded.collidesWith.m_Bits, 0x5u);
    EXPECT_TRUE(loaded.collisionMessages);

    // The oldest form's factors become the curves' constants; world collision in 3D takes a hundredth radius.
    OldestCollisionModule oldest;
    const StoredForm oldForm = StoreRecord(oldest, "CollisionModule");
    CollisionModule converted;
    // The old record's layout differs from the module's, so it takes the converting read and not
    // the plain stream read used above.
    ConvertingReadRecord(oldForm, converted, "CollisionModule");
    EXPECT_EQ(converted.type, kCollisionWorld);
    EXPECT_EQ(converted.dampen.GetScalar(), 0.25f);
    EXPECT_EQ(converted.bounce.GetScalar(), 1.5f);
    EXPECT_FLOAT_EQ(converted.radiusScale, 0.01f);

    BoundParticleSystem bound;
    const auto write = [&](const char* name, float value) { return bound.Write(name, value); };
    // Write returns what the name reads afterwards, so a limit shows at once: 5 reads 2, while
    // values inside their range, such as 0.5 for the next name, come back as written.
    EXPECT_EQ(write("CollisionModule.m_Bounce.minScalar", 5.0f), 2.0f);
    EXPECT_EQ(write("CollisionModule.m_EnergyLossOnCollision.scalar", 0.5f), 0.5f);
    EXPECT_EQ(write("CollisionModule.minKillSpeed", -3.0f), 0.0f);
    EXPECT_FLOAT_EQ(write("CollisionModule.radiusScale", 0.0f), 0.0001f);
    EXPECT_EQ(write("CollisionModule.collidesWithDynamic", 0.0f), 0.0f);
    EXPECT_EQ(write("CollisionModule.colliderForce", 2.0f), 2.0f);
}
}
