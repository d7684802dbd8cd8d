// The trigger module's settings: defaults, the stored form with its limits,
// a reset that keeps the colliders, and its animatable values.

#include <gtest/gtest.h>

#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/Tests/BoundParticleSystem.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
TEST(TriggerModuleTest, DefaultsLimitsAndResetKeepingTheColliders)
{
    TriggerModule module;
    EXPECT_FALSE(module.GetEnabled());
    EXPECT_EQ(module.inside, kTriggerKill);
    EXPECT_EQ(module.outside, kTriggerIgnore);
    EXPECT_EQ(module.enter, kTriggerIgnore);
    EXPECT_EQ(module.exit, kTriggerIgnore);
    EXPECT_EQ(module.radiusScale, 1.0f);

    // One value above the action range and one below it, so both ends of the limit are tried: 7
    // comes back as the callback action and -1 as ignore.
    module.inside = 7;
    module.exit = -1;
    module.radiusScale = 0.0f;
    // An ID other than zero in a middle slot, so that a reset that emptied the colliders would
    // show.
    module.collisionShapes[5].GetInstanceIDRef() = 42;
    const StoredForm stored = StoreRecord(module, "TriggerModule");
    TriggerModule loaded;
    StreamReadRecord(stored, loaded);
    EXPECT_EQ(loaded.inside, kTriggerCallback);
    EXPECT_EQ(loaded.exit, kTriggerIgnore);
    EXPECT_FLOAT_EQ(loaded.radiusScale, 0.0001f);
    EXPECT_EQ(loaded.collisionShapes[5].GetInstanceID(), 42);
    loaded.Reset();
    EXPECT_EQ(loaded.inside, kTriggerKill);
    EXPECT_EQ(loaded.collisionShapes[5].GetInstanceID(), 42) << "a reset leaves the colliders";

    // The lower limit must hold for a value written by name as well, with no store and load in
    // between.
    BoundParticleSystem bound;
    EXPECT_FLOAT_EQ(bound.Write("TriggerModule.radiusScale", -3.0f), 0.0001f);
}
}
