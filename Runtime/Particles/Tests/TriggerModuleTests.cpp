// The trigger module's settings: defaults, the stored form with its limits,
// a reset that keeps the colliders, and its animatable values.

#include <gtest/gtest.h>

#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemPropertyBinding.h"
#include "Tests/Support/StoredObjectForms.h"
#include "Tests/Support/TestGameObjects.h"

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

    module.inside = 7;
    module.exit = -1;
    module.radiusScale = 0.0f;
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

    StartGameObjectClasses();
    auto* system = static_cast<ParticleSystem*>(Object::ProduceObject(
        ParticleSystem::s_ClassTypeRecord, &ParticleSystem::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    ParticleSystemPropertyBinding binding;
    GenericBinding generic;
    ASSERT_TRUE(binding.GenerateBinding("TriggerModule.radiusScale", false, generic));
    BoundCurve bound;
    bound.target = system;
    binding.BindValue(*system, generic, bound);
    binding.SetFloatValue(bound, -3.0f);
    EXPECT_FLOAT_EQ(binding.GetFloatValue(bound), 0.0001f);
    DestroyAndFreeObject(system);
}
}
