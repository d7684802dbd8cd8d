// The module set of a particle system and its framework: the stored order of
// the modules, the upgrade of the oldest form, the animatable names with
// their hashes and clamps, and the limit velocity module's two stages.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemPropertyBinding.h"
#include "Tests/Support/StoredObjectForms.h"
#include "Tests/Support/TestGameObjects.h"

namespace
{
// The caller owns the result and hands it to DestroyAndFreeObject, as the fixture's destructor and
// the upgrade test do.
ParticleSystem* ProduceBareSystem()
{
    return static_cast<ParticleSystem*>(Object::ProduceObject(ParticleSystem::s_ClassTypeRecord,
                                                              &ParticleSystem::s_ClassTypeRecord, 0, kMemBaseObject,
                                                              kCreateObjectDefault));
}

class ParticleModuleTest : public testing::Test
{
protected:
    ParticleModuleTest()
    {
        StartGameObjectClasses();
        m_System = ProduceBareSystem();
    }
    ~ParticleModuleTest() override { DestroyAndFreeObject(m_System); }
    ParticleSystem* m_System = nullptr;
};

TEST_F(ParticleModuleTest, ModulesAreStoredInTheSerializedOrderWithTheTrailAfterTheLights)
{
    // Storing yields a type tree next to the bytes. Walking the direct children of the root gives
    // the modules in stored order, and the name filter leaves out the system's other top-level
    // fields.
    const StoredForm stored = StoreObject(*m_System);
    std::vector<std::string> modules;
    const TypeTreeCursor root = stored.tree.Root();
    for (TypeTreeCursor child = root.FirstChild(); !child.IsEmpty(); child = child.NextSibling())
        if (std::string(child.Name()).ends_with("Module"))
        {
            modules.push_back(child.Name());
            // A module's field name doubles as its type name, and its first stored field is the
            // enabled flag.
            EXPECT_STREQ(child.Name(), child.TypeName());
            EXPECT_STREQ(child.FirstChild().Name(), "enabled") << child.Name();
        }
    const std::vector<std::string> expected = {
        "InitialModule",        "ShapeModule",        "EmissionModule",        "SizeModule",
        "RotationModule",       "ColorModule",        "UVModule",              "VelocityModule",
        "InheritVelocityModule", "ForceModule",       "ExternalForcesModule",  "ClampVelocityModule",
        "NoiseModule",          "SizeBySpeedModule",  "RotationBySpeedModule", "ColorBySpeedModule",
        "CollisionModule",      "TriggerModule",      "SubModule",             "LightsModule",
        "TrailModule",          "CustomDataModule"};
    EXPECT_EQ(modules, expected);
}

// The oldest stored form: the inherited velocity inside the initial module.
struct OldestInitialModule
{
    float inheritVelocity = 0.0f;
    // Reporting the current module's type name lets this record pass for a real initial module
    // when it is read back.
    static const char* GetTypeString() { return "InitialModule"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // A transfer function may lack SetVersion; the requires check drops the call for such a
        // type, so the same template compiles for both kinds.
        if constexpr (requires { transfer.SetVersion(1); })
            transfer.SetVersion(1);
        transfer.Transfer(inheritVelocity, "inheritVelocity");
    }
};
struct OldestParticleSystem
{
    // The record holds the initial module alone. The reader finds nothing stored for
    // InheritVelocityModule and has to take the value from its old place.
    OldestInitialModule initial;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (requires { transfer.SetVersion(1); })
            transfer.SetVersion(1);
        transfer.Transfer(initial, "InitialModule");
    }
};

TEST_F(ParticleModuleTest, TheOldestFormsInheritedVelocityEnablesTheInheritVelocityModule)
{
    // A value above zero switches the module on; a stored 0 leaves it off but still arrives in the
    // curve as a constant.
    for (float stored : {0.5f, 0.0f})
    {
        SCOPED_TRACE(stored);
        OldestParticleSystem old;
        old.initial.inheritVelocity = stored;
        const StoredForm form = StoreRecord(old, "ParticleSystem");
        // A fresh system per value, so that the module enabled by 0.5 can't carry over into the
        // pass for 0. The bytes follow the old layout and not the current one, which is why the
        // read has to be the converting one.
        ParticleSystem* loaded = ProduceBareSystem();
        ConvertingReadObject(form, *loaded);
        const InheritVelocityModule& inherit = loaded->GetModules().inheritVelocity;
        EXPECT_EQ(inherit.GetEnabled(), stored > 0.0f);
        EXPECT_EQ(inherit.curve.GetState(), kMinMaxCurveConstant);
        EXPECT_FLOAT_EQ(inherit.curve.GetScalar(), stored);
        DestroyAndFreeObject(loaded);
    }
}

TEST_F(ParticleModuleTest, AnimatableNamesAreFoundByTheirCrc32AndWriteWithTheirClamps)
{
    ParticleSystemPropertyBinding binding;
    // The hashes are written out as literals, so a change to the hash function or to a property's
    // name fails here and can't agree with itself.
    struct Case
    {
        const char* name;
        uint32_t crc;
        const ClassTypeRecord* type;
    };
    // Hashes of the standard CRC-32 (as zlib computes it).
    const Case cases[] = {
        {"ClampVelocityModule.enabled", 3182252397u, &PlainType::Bool},
        {"ClampVelocityModule.dampen", 1168240545u, &PlainType::Float},
        {"ClampVelocityModule.x.scalar", 263226269u, &PlainType::Float},
        {"EmissionModule.m_Bursts.Array.data[7].repeatInterval", 2859953154u, &PlainType::Float},
        {"EmissionModule.m_BurstCount", 1213308144u, &PlainType::Float},
        {"InitialModule.startColor.maxColor.a", 2007035361u, &PlainType::Float},
        {"looping", 925582877u, &PlainType::Bool},
        {"ColorBySpeedModule.range.x", 3506746364u, &PlainType::Float},
        {"SizeModule.curve.scalar", 2096217697u, &PlainType::Float},
        {"RotationBySpeedModule.range.y", 948749949u, &PlainType::Float},
        {"VelocityModule.speedModifier.minScalar", 889073763u, &PlainType::Float},
        {"ColorModule.gradient.maxColor.a", 1321201459u, &PlainType::Float},
        {"SizeBySpeedModule.enabled", 3465149806u, &PlainType::Bool},
        {"InheritVelocityModule.m_Curve.scalar", 4233568386u, &PlainType::Float},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GenericBinding generic;
        // GenerateBinding turns the name into its hash; BindValue then resolves that hash, returns
        // the value's type record and keeps the hash as the custom index. The type is compared by
        // address, so it must be the one shared record.
        EXPECT_TRUE(binding.GenerateBinding(c.name, false, generic));
        EXPECT_EQ(generic.attribute, c.crc);
        BoundCurve bound;
        EXPECT_EQ(binding.BindValue(*m_System, generic, bound), c.type);
        EXPECT_EQ(uint32_t(bound.customBindingIndex), c.crc);
    }
    GenericBinding unknown;
    EXPECT_FALSE(binding.GenerateBinding("ClampVelocityModule.nothing", false, unknown));
    EXPECT_NE(unknown.attribute, 0u) << "the hash is kept whatever the outcome";
    BoundCurve ignored;
    EXPECT_EQ(binding.BindValue(*m_System, unknown, ignored), nullptr);

    // Runs the whole path from name to hash to bound curve, writes, and returns what reads back,
    // so a clamp shows in the result. SetFloatValue is given the bound curve and no system, hence
    // the target is filled in here.
    const auto write = [&](const char* name, float value) {
        GenericBinding generic;
        binding.GenerateBinding(name, false, generic);
        BoundCurve bound;
        bound.target = m_System;
        binding.BindValue(*m_System, generic, bound);
        binding.SetFloatValue(bound, value);
        return binding.GetFloatValue(bound);
    };
    EXPECT_FLOAT_EQ(write("ClampVelocityModule.dampen", 1.7f), 1.0f);
    // A bool written as a float goes by magnitude: 0.0005 is still false, 0.002 is true, and the
    // -1 written further down is true as well.
    EXPECT_EQ(write("ClampVelocityModule.enabled", 0.0005f), 0.0f);
    EXPECT_EQ(write("ClampVelocityModule.enabled", 0.002f), 1.0f);
    EXPECT_TRUE(m_System->GetModules().clampVelocity.GetEnabled());
    EXPECT_FLOAT_EQ(write("simulationSpeed", 150.0f), 100.0f);
    // The binding treats this count as a float. Its cap of 8 matches the burst index 7 bound
    // above, the last that such a count can reach.
    EXPECT_FLOAT_EQ(write("EmissionModule.m_BurstCount", 12.0f), 8.0f);
    EXPECT_FLOAT_EQ(write("InitialModule.startLifetime.scalar", 0.0f), 0.0001f);
    EXPECT_FLOAT_EQ(write("EmissionModule.m_Bursts.Array.data[2].cycleCount", -3.5f), 0.0f);
    EXPECT_FLOAT_EQ(write("ShapeModule.m_Scale.y", -2.0f), 0.0f);
    EXPECT_EQ(write("ShapeModule.m_UseMeshColors", 0.0005f), 0.0f);
    EXPECT_EQ(write("ColorBySpeedModule.range.x", -1.0f), 0.0f);
    EXPECT_FLOAT_EQ(write("ColorModule.gradient.minColor.g", 7.0f), 7.0f) << "colour channels take no clamp";
    EXPECT_EQ(write("SizeModule.enabled", -1.0f), 1.0f);
    EXPECT_FLOAT_EQ(write("InheritVelocityModule.m_Curve.scalar", 250000.0f), 100000.0f);
    // A scalar written to a curve rebuilds its fast form for the new value.
    EXPECT_FLOAT_EQ(write("SizeModule.curve.scalar", 3.0f), 3.0f);
    const MinMaxCurve& sizeCurve = m_System->GetModules().size.curve;
    EXPECT_TRUE(sizeCurve.IsOptimized());
    // Evaluate gives the value a particle would get, so 3 here shows that the fast form holds the
    // new scalar and not the one from before the write.
    EXPECT_FLOAT_EQ(sizeCurve.Evaluate(1.0f, 0.0f), 3.0f);

    // Every module but the sub-emitters registers; the shape, the emission, the initial and the limit
    // velocity modules with all their values.
    size_t shapeNames = 0;
    // Entries of one module share a bindings pointer, so comparing it with that of one known shape
    // name counts the shape's names. The comparison adds 1 or 0 per entry; a property added to or
    // removed from the shape changes the 32.
    for (const PropertyBindingEntry& entry : binding.GetTable().GetEntries())
        shapeNames += entry.bindings == binding.GetTable().Find(ParticlePropertyNameHash("ShapeModule.enabled"))->bindings;
    EXPECT_EQ(shapeNames, 32u);
}

TEST(ClampVelocityModuleTest, TheLimitDampsTheExcessSpeedAndDragSlowsWithoutReversing)
{
    ParticleSystemMainSettings settings;
    ParticleSystemRuntimeState state;
    ParticleArrays particles(kMemTest);
    particles.Resize(1);
    particles.agePercent[0] = 50.0f;
    particles.startSize.x[0] = 1.0f;
    struct Case
    {
        const char* name;
        float dampen;
        bool separateAxis;
        float limit;
        Vector3f velocity;
        Vector3f animated;
        float dt;
        // What remains in velocity after one step. The animated velocity counts towards the speed
        // but is kept apart: in the last row 8 + 2 = 10 is cut to the limit of 5, of which 2 is
        // animated, so 3 stays.
        Vector3f expected;
    };
    // In the half row the excess is 10 - 2 = 8; a step of 1/30 s at dampen 0.5 takes away 4 and
    // leaves 6. The still particle has no direction to scale along, and a NaN from it would fail
    // the comparison.
    const Case cases[] = {
        {"no dampen leaves the speed", 0.0f, false, 2.0f, {10, 0, 0}, {0, 0, 0}, 0.02f, {10, 0, 0}},
        {"full dampen reaches the limit", 1.0f, false, 2.0f, {0, 10, 0}, {0, 0, 0}, 0.02f, {0, 2, 0}},
        {"half a thirtieth removes half the excess", 0.5f, false, 2.0f, {10, 0, 0}, {0, 0, 0}, 1.0f / 30.0f, {6, 0, 0}},
        {"a still particle stays still", 1.0f, false, 2.0f, {0, 0, 0}, {0, 0, 0}, 0.02f, {0, 0, 0}},
        {"per axis the sign is kept", 1.0f, true, 1.0f, {-5, 0, 0}, {0, 0, 0}, 0.02f, {-1, 0, 0}},
        {"the animated part stays its own", 1.0f, false, 5.0f, {8, 0, 0}, {2, 0, 0}, 0.02f, {3, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClampVelocityModule module;
        module.dampen = c.dampen;
        module.separateAxis = c.separateAxis;
        // Both limits get the row's value; separateAxis decides whether the magnitude or the
        // per-axis curve counts.
        module.magnitude.Reset(kMinMaxCurveConstant, c.limit);
        module.x.Reset(kMinMaxCurveConstant, c.limit);
        particles.velocity.Set(0, c.velocity);
        particles.animatedVelocity.Set(0, c.animated);
        module.Update(settings, state, particles, 0, 1, c.dt);
        const Vector3f v = particles.velocity.Get(0);
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(v.z, c.expected.z, 1e-4f);
    }

    // Drag 1 without its multipliers removes dt of speed a step and floors at 0.
    ClampVelocityModule dragging;
    dragging.drag.Reset(kMinMaxCurveConstant, 1.0f);
    dragging.multiplyDragByParticleSize = dragging.multiplyDragByParticleVelocity = false;
    particles.velocity.Set(0, Vector3f(0, 0, 0.5f));
    particles.animatedVelocity.Set(0, Vector3f::zero);
    dragging.Update(settings, state, particles, 0, 1, 0.2f);
    EXPECT_NEAR(particles.velocity.z[0], 0.3f, 1e-5f);
    // The speed goes 0.5, 0.3, 0.1 and then 0; the remaining steps show that drag holds it there
    // and doesn't push it backwards.
    for (int step = 0; step < 5; ++step)
        dragging.Update(settings, state, particles, 0, 1, 0.2f);
    EXPECT_EQ(particles.velocity.Get(0), Vector3f::zero);

    // Four at a time, a range that starts and ends inside groups limits only its own particles.
    ClampVelocityModule limiting;
    limiting.dampen = 1.0f;
    limiting.magnitude.Reset(kMinMaxCurveConstant, 1.0f);
    particles.Resize(7);
    for (size_t i = 0; i < 7; ++i)
    {
        particles.velocity.Set(i, Vector3f(4.0f, 0.0f, 0.0f));
        particles.animatedVelocity.Set(i, Vector3f::zero);
    }
    // The range is 3 up to but not including 5. Particle 3 is the last of the first group of four
    // and particle 4 the first of the next, so both groups are changed in part.
    limiting.Update(settings, state, particles, 3, 5, 0.02f);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ(particles.velocity.x[i], i == 3 || i == 4 ? 1.0f : 4.0f) << i;
}

TEST(ClampVelocityModuleTest, StoredValuesAreHeldToTheirRangesAndResetKeepsTheLimits)
{
    ClampVelocityModule module;
    // The fields are set directly, past their ranges, so the clamping seen in the loaded copy
    // comes from storing and reading.
    module.dampen = 1.7f;
    module.x.Reset(kMinMaxCurveConstant, -2.0f);
    module.drag.Reset(kMinMaxCurveConstant, 200000.0f);
    const StoredForm stored = StoreRecord(module, "ClampVelocityModule");
    ClampVelocityModule loaded;
    StreamReadRecord(stored, loaded);
    EXPECT_FLOAT_EQ(loaded.dampen, 1.0f);
    EXPECT_FLOAT_EQ(loaded.x.GetScalar(), 0.0f);
    EXPECT_FLOAT_EQ(loaded.drag.GetScalar(), 100000.0f);

    loaded.magnitude.Reset(kMinMaxCurveConstant, 7.0f);
    // Reset puts drag back to 0 and switches the module off but leaves the limit curve alone, so a
    // caller who wants another limit has to set it.
    loaded.Reset();
    EXPECT_FLOAT_EQ(loaded.magnitude.GetScalar(), 7.0f);
    EXPECT_FLOAT_EQ(loaded.drag.GetScalar(), 0.0f);
    EXPECT_FALSE(loaded.GetEnabled());
}
}
