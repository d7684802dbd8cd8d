// The trail module's settings: defaults, the stored form with its limits and
// the clearing a changed mode or space asks for, and its animatable values.

#include <gtest/gtest.h>

#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/Tests/BoundParticleSystem.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
TEST(TrailModuleTest, DefaultsLimitsClearingAndAnimatableValues)
{
    TrailModule module;
    EXPECT_EQ(module.ratio, 1.0f);
    EXPECT_FLOAT_EQ(module.minVertexDistance, 0.2f);
    EXPECT_TRUE(module.dieWithParticles);
    EXPECT_FALSE(module.sizeAffectsLifetime);
    EXPECT_EQ(module.ribbonCount, 1);

    module.mode = 4;
    module.ratio = -1.0f;
    module.lifetime.SetScalar(3.0f);
    module.ribbonCount = 0;
    module.textureMode = 9;
    module.widthOverTrail.SetMinScalar(-2.0f);
    const StoredForm stored = StoreRecord(module, "TrailModule");
    TrailModule loaded;
    StreamReadRecord(stored, loaded);
    EXPECT_EQ(loaded.mode, kTrailRibbon);
    EXPECT_EQ(loaded.ratio, 0.0f);
    EXPECT_EQ(loaded.lifetime.GetScalar(), 1.0f);
    EXPECT_EQ(loaded.ribbonCount, 1);
    EXPECT_EQ(loaded.textureMode, 3);
    EXPECT_EQ(loaded.widthOverTrail.GetMinScalar(), 0.0f);
    EXPECT_TRUE(loaded.clearPending) << "the mode changed";
    loaded.clearPending = false;
    StreamReadRecord(stored, loaded);
    EXPECT_FALSE(loaded.clearPending) << "the same mode and space again";

    BoundParticleSystem bound;
    EXPECT_EQ(bound.CountNamesOfModule("TrailModule.enabled"), 27u);
    const auto write = [&](const char* name, float value) { return bound.Write(name, value); };
    EXPECT_EQ(write("TrailModule.lifetime.minScalar", 2.0f), 1.0f);
    EXPECT_EQ(write("TrailModule.minVertexDistance", -1.0f), 0.0f);
    EXPECT_EQ(write("TrailModule.colorOverTrail.maxColor.g", 4.0f), 4.0f);
    EXPECT_EQ(write("TrailModule.widthOverTrail.scalar", -1.0f), 0.0f);
    EXPECT_FALSE(bound.Binds("TrailModule.ribbonCount"));
}
}
