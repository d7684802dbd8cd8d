// The modules that shape particles over their lifetime and by their speed:
// colour, size, rotation, velocity and inherited velocity, with the
// polynomial and integrated forms of the curves that drive them.

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleModules.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Tests/Support/LogCapture.h"

namespace
{
AnimationCurve CurveOf(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve(kMemTest);
    curve.Assign(keys.begin(), keys.end());
    return curve;
}

Keyframe Key(float time, float value, float inSlope, float outSlope)
{
    Keyframe key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

void SetCurve(MinMaxCurve& minMax, MinMaxCurveState state, float scalar, const AnimationCurve& curve)
{
    minMax.Reset(state, scalar);
    minMax.EditMaxCurve() = curve;
    minMax.EditMinCurve() = curve;
    minMax.BuildOptimizedCurves();
}

// One particle (in a group of four) at the given age and speed.
ParticleArrays& OneParticle(ParticleArrays& particles, float agePercent, const Vector3f& velocity = Vector3f::zero)
{
    particles.Resize(1);
    particles.agePercent[0] = agePercent;
    particles.invStartLifetime[0] = 0.25f;
    particles.randomSeed[0] = 12345u;
    particles.velocity.Set(0, velocity);
    particles.animatedVelocity.Set(0, Vector3f::zero);
    particles.startSize.x[0] = 2.0f;
    particles.color[0] = ColorRGBA32(255, 255, 255, 255);
    return particles;
}

float Integrate(const MinMaxCurve& curve, float t)
{
    // Midpoint sum of the generic evaluation.
    const int steps = 4000;
    double sum = 0.0;
    for (int i = 0; i < steps; ++i)
        sum += curve.Evaluate((float(i) + 0.5f) * t / float(steps), 0.0f);
    return float(sum * t / steps);
}
}

TEST(ParticleCurveFormsTest, TheTwoSegmentFormFollowsTheCurveAndIntegratesInClosedForm)
{
    const AnimationCurve ramp = CurveOf({Key(0, 0, 0, 1), Key(1, 1, 1, 0)});
    const AnimationCurve bump = CurveOf({Key(0, 0, 0, 0), Key(0.4f, 2, 0, 0), Key(1, -1, 0, 0)});
    const AnimationCurve four = CurveOf({Key(0, 0, 0, 0), Key(0.3f, 1, 0, 0), Key(0.6f, 0, 0, 0), Key(1, 3, 0, 0)});
    struct Case
    {
        const char* name;
        const AnimationCurve* curve;
        float scalar;
        bool optimized;
    };
    const Case cases[] = {
        {"two keys", &ramp, 3.0f, true},
        {"three keys split at the middle key", &bump, 1.5f, true},
        {"four keys take the generic form", &four, 2.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MinMaxCurve curve;
        SetCurve(curve, kMinMaxCurveCurve, c.scalar, *c.curve);
        EXPECT_EQ(curve.IsOptimized(), c.optimized);
        const MinMaxCurveIntegrals integrals(curve);
        for (float t : {0.0f, 0.2f, 0.4f, 0.55f, 1.0f})
        {
            EXPECT_NEAR(curve.Evaluate(t, 0.0f), c.curve->EvaluateWithoutCache(t) * c.scalar, 1e-4f) << t;
            EXPECT_NEAR(integrals.Integral(t, 0.0f), Integrate(curve, t), 2e-4f) << t;
        }
    }
    // The ramp r(t) = t: its double integral is t³/6 and its integral's range over [0, 1] is [0, 1/2].
    MinMaxCurve ramped;
    SetCurve(ramped, kMinMaxCurveCurve, 1.0f, ramp);
    EXPECT_NEAR(MinMaxCurveIntegrals(ramped).DoubleIntegral(1.0f, 0.0f), 1.0f / 6.0f, 1e-5f);
    EXPECT_NEAR(ramped.FindMinMaxIntegrated().second, 0.5f, 1e-5f);
    EXPECT_NEAR(ramped.FindMinMaxDoubleIntegrated().second, 1.0f / 6.0f, 1e-5f);
    // The generic form of the four-key curve agrees with its integral's endpoints too.
    MinMaxCurve generic;
    SetCurve(generic, kMinMaxCurveCurve, 1.0f, four);
    EXPECT_NEAR(generic.FindMinMaxIntegrated().second, Integrate(generic, 1.0f), 1e-3f);

    // Keys within 1e-4 of the ends still qualify; a first key at 0.001 does not.
    MinMaxCurve nearEnds, offStart;
    SetCurve(nearEnds, kMinMaxCurveCurve, 1.0f, CurveOf({Key(0.00005f, 1, 0, 0), Key(0.99995f, 2, 0, 0)}));
    SetCurve(offStart, kMinMaxCurveCurve, 1.0f, CurveOf({Key(0.001f, 1, 0, 0), Key(1, 2, 0, 0)}));
    EXPECT_TRUE(nearEnds.IsOptimized());
    EXPECT_FALSE(offStart.IsOptimized());

    // Constants: the integral range of -3 is (-3, 0), the double integral's of 4 is (0, 2).
    MinMaxCurve negative(-3.0f), four4(4.0f), pair;
    pair.SetTwoConstants(1.0f, -2.0f);
    EXPECT_EQ(negative.FindMinMaxIntegrated(), std::make_pair(-3.0f, 0.0f));
    EXPECT_EQ(four4.FindMinMaxDoubleIntegrated(), std::make_pair(0.0f, 2.0f));
    EXPECT_EQ(pair.FindMinMaxDoubleIntegrated(), std::make_pair(-1.0f, 0.5f));

    // A clamp holds the scalar and rebuilds the form for the clamped value.
    MinMaxCurve clamped;
    SetCurve(clamped, kMinMaxCurveCurve, 250000.0f, ramp);
    ClampCurveSigned100000(clamped);
    EXPECT_FLOAT_EQ(clamped.Evaluate(1.0f, 0.0f), 100000.0f);
}

TEST(ParticleColorModulesTest, GradientsTintTheRenderColoursByAgeAndBySpeed)
{
    ParticleArrays particles(kMemTest);
    ColorRGBA32 colors[4];

    // The default white gradient leaves every colour as it is.
    ColorModule color;
    OneParticle(particles, 50.0f);
    colors[0] = ColorRGBA32(10, 20, 30, 40);
    color.Update(particles, colors);
    EXPECT_EQ(colors[0], ColorRGBA32(10, 20, 30, 40));

    // Red to blue over the lifetime: half-way is the byte blend of both, rounded into the buffer.
    GradientColorKey keys[] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    GradientAlphaKey alphas[] = {{1.0f, 0.0f}, {0.5f, 1.0f}};
    color.gradient.EditMaxGradient().SetKeys(keys, 2, alphas, 2);
    struct AgeCase
    {
        float agePercent;
        ColorRGBA32 expected;
    };
    for (const AgeCase& c : {AgeCase{0.0f, {255, 0, 0, 255}}, AgeCase{50.0f, {128, 0, 127, 191}},
                             AgeCase{100.0f, {0, 0, 255, 128}}})
    {
        OneParticle(particles, c.agePercent);
        colors[0] = ColorRGBA32(255, 255, 255, 255);
        color.Update(particles, colors);
        EXPECT_NEAR(colors[0].r, c.expected.r, 1) << c.agePercent;
        EXPECT_NEAR(colors[0].b, c.expected.b, 1) << c.agePercent;
        EXPECT_NEAR(colors[0].a, c.expected.a, 1) << c.agePercent;
    }
    // Stepped gradients take the key at or after the age.
    color.gradient.EditMaxGradient().m_Mode = 1;
    OneParticle(particles, 50.0f);
    colors[0] = ColorRGBA32(255, 255, 255, 255);
    color.Update(particles, colors);
    EXPECT_EQ(colors[0], ColorRGBA32(0, 0, 255, 128));

    // Two equal colours give that colour whatever the random value; the buffer multiplies as x·g/255 rounded.
    color.gradient.SetTwoColors(ColorRGBAf(0.5f, 1, 1, 1), ColorRGBAf(0.5f, 1, 1, 1));
    colors[0] = ColorRGBA32(128, 200, 0, 255);
    color.Update(particles, colors);
    EXPECT_EQ(colors[0], ColorRGBA32(64, 200, 0, 255));

    // The single-particle form tints by (c·(g + 1)) >> 8 and starts at time 0 for a zero lifetime.
    color.gradient.SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
    ScriptParticle record{};
    record.startLifetime = 0.0f;
    ColorRGBA32 single(255, 255, 255, 255);
    EXPECT_EQ(color.UpdateSingle(record, single), ColorRGBA32(128, 128, 128, 255));
    EXPECT_EQ(single, ColorRGBA32(128, 128, 128, 255));

    // By speed: the range maps speed to gradient time.
    struct SpeedCase
    {
        const char* name;
        Vector2f range;
        float speed;
        float expectedTime;
    };
    const SpeedCase speeds[] = {
        {"range (0, 0) keeps time 0", {0, 0}, 3.0f, 0.0f},
        {"range (5, 5) ramps over a fifth of a unit", {5, 5}, 5.1f, 0.5f},
        {"a particle at rest takes the offset", {0, 1}, 0.0f, 0.0f},
        {"fast particles reach the end", {0, 1}, 4.0f, 1.0f},
        {"half-way through the range", {2, 4}, 3.0f, 0.5f},
    };
    for (const SpeedCase& c : speeds)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(SpeedRangeMapping(c.range).TimeOf(c.speed), c.expectedTime, 1e-4f);
    }
    ColorBySpeedModule bySpeed;
    bySpeed.gradient.EditMaxGradient().SetKeys(keys, 2, alphas, 2);
    bySpeed.range = Vector2f(0.0f, 10.0f);
    OneParticle(particles, 0.0f, Vector3f(0, 10, 0));
    colors[0] = ColorRGBA32(255, 255, 255, 255);
    bySpeed.Update(particles, colors);
    EXPECT_NEAR(colors[0].r, 0, 1);
    EXPECT_NEAR(colors[0].b, 255, 1);
    EXPECT_EQ(colors[0].a, 128);
}

TEST(ParticleSizeModulesTest, SizesFollowTheirCurvesFromTheStartSizeAndChain)
{
    ParticleArrays particles(kMemTest);
    OneParticle(particles, 0.0f);
    particles.EnableSize();

    // A fresh size over lifetime grows from nothing to the start size.
    SizeModule size;
    for (float age : {0.0f, 25.0f, 100.0f})
    {
        particles.agePercent[0] = age;
        size.Update(particles, 0, 1);
        EXPECT_NEAR(particles.size.x[0], 2.0f * age * 0.01f, 1e-5f) << age;
    }
    // A negative factor gives size 0, never a mirrored size.
    size.curve.Reset(kMinMaxCurveConstant, -2.0f);
    size.Update(particles, 0, 1);
    EXPECT_EQ(particles.size.x[0], 0.0f);

    // Without separate axes all three axes of 3D-size particles scale by "curve".
    particles.Enable3DSize();
    particles.startSize.Set(0, Vector3f(1, 2, 3));
    size.curve.Reset(kMinMaxCurveConstant, 0.5f);
    size.y.Reset(kMinMaxCurveConstant, 4.0f);
    size.Update(particles, 0, 1);
    EXPECT_EQ(particles.size.Get(0), Vector3f(0.5f, 1.0f, 1.5f));
    size.separateAxes = true;
    size.Update(particles, 0, 1);
    EXPECT_EQ(particles.size.Get(0), Vector3f(0.5f, 8.0f, 3.0f)) << "z keeps its ramp, at the end of the life";

    // By speed, range (2, 2): t = clamp(2·speed − 4, 0, 1), scaling what the lifetime module wrote.
    SizeBySpeedModule bySpeed;
    bySpeed.range = Vector2f(2.0f, 2.0f);
    particles.velocity.Set(0, Vector3f(2.25f, 0, 0));
    bySpeed.Update(particles, 0, 1, true);
    EXPECT_NEAR(particles.size.x[0], 0.5f * 0.5f, 1e-5f);
    bySpeed.Update(particles, 0, 1, false);
    EXPECT_NEAR(particles.size.x[0], 1.0f * 0.5f, 1e-5f) << "from the start size";

    // Two constants: the same seed draws the same factor.
    bySpeed.curve.SetTwoConstants(1.0f, 3.0f);
    bySpeed.Update(particles, 0, 1, false);
    const float first = particles.size.x[0];
    bySpeed.Update(particles, 0, 1, false);
    EXPECT_EQ(particles.size.x[0], first);
    EXPECT_GT(first, 1.0f);
}

TEST(ParticleRotationModulesTest, AngularSpeedsAddWithOneSignPerParticle)
{
    ParticleArrays particles(kMemTest);
    OneParticle(particles, 50.0f);
    particles.EnableAngularVelocity();
    const float sign = ParticleSpinSign(12345u, 0.0f);
    EXPECT_EQ(sign, 1.0f);
    EXPECT_EQ(ParticleSpinSign(12345u, 1.0f), -1.0f) << "randomize 1 turns every particle backwards";

    // The default speed is a quarter turn per second; x and y are ignored without separate axes.
    RotationModule rotation;
    rotation.x.Reset(kMinMaxCurveConstant, 5.0f);
    rotation.Update(particles, 0, 1, 0.0f);
    EXPECT_FLOAT_EQ(particles.angularVelocity.z[0], 0.7853982f);

    // Both modules add: 1 and 2 give 3.
    particles.angularVelocity.z[0] = 0.0f;
    rotation.curve.Reset(kMinMaxCurveConstant, 1.0f);
    RotationBySpeedModule bySpeed;
    bySpeed.curve.Reset(kMinMaxCurveConstant, 2.0f);
    rotation.Update(particles, 0, 1, 0.0f);
    bySpeed.Update(particles, 0, 1, 0.0f);
    EXPECT_FLOAT_EQ(particles.angularVelocity.z[0], 3.0f);

    // By speed at rest samples time 0 of its curve.
    particles.angularVelocity.z[0] = 0.0f;
    SetCurve(bySpeed.curve, kMinMaxCurveCurve, 2.0f, CurveOf({Key(0, 0.25f, 0, 0), Key(1, 1, 0, 0)}));
    bySpeed.Update(particles, 0, 1, 1.0f);
    EXPECT_FLOAT_EQ(particles.angularVelocity.z[0], -0.5f);

    // The closed form: 2 rad/s over half of a 4 s life adds 4 radians.
    rotation.curve.Reset(kMinMaxCurveConstant, 2.0f);
    particles.rotation.z[0] = 0.0f;
    rotation.IntegrateRotation(particles, 0.0f);
    EXPECT_NEAR(particles.rotation.z[0], 4.0f, 1e-5f);
}

TEST(ParticleVelocityModuleTest, ExtraVelocityAndSpeedModifierWithTheirClosedForms)
{
    ParticleSystemMainSettings settings;
    ParticleSystemRuntimeState state;
    ParticleArrays particles(kMemTest);
    OneParticle(particles, 25.0f, Vector3f(0, 1, 0));

    VelocityModule velocity;
    EXPECT_FALSE(velocity.NeedsSpeedModifier()) << "the defaults need no speed factor";
    velocity.x.Reset(kMinMaxCurveConstant, 1.0f);
    velocity.Update(settings, state, particles, 0, 1);
    EXPECT_EQ(particles.animatedVelocity.Get(0), Vector3f(1, 0, 0));
    EXPECT_EQ(particles.velocity.Get(0), Vector3f(0, 1, 0));

    // Curves in different modes: the error, and nothing added.
    {
        LogCapture log("Particle Velocity");
        velocity.x.Reset(kMinMaxCurveCurve, 1.0f);
        velocity.Update(settings, state, particles, 0, 1);
        EXPECT_TRUE(log.HasMessage("Particle Velocity curves must all be in the same mode"));
        EXPECT_EQ(particles.animatedVelocity.Get(0), Vector3f(1, 0, 0));
    }

    // In world axes with a world simulation the curves are scaled by the emitter's scale only;
    // in a local simulation they are rotated into the emitter's space.
    velocity.x.Reset(kMinMaxCurveConstant, 2.0f);
    velocity.inWorldSpace = true;
    settings.moveWithTransform = kSimulationSpaceWorld;
    state.particleScale = Vector3f(3, 1, 1);
    particles.animatedVelocity.Set(0, Vector3f::zero);
    velocity.Update(settings, state, particles, 0, 1);
    EXPECT_EQ(particles.animatedVelocity.Get(0), Vector3f(6, 0, 0));
    settings.moveWithTransform = kSimulationSpaceLocal;
    state.particleScale = Vector3f::one;
    state.renderMatrixInverse.SetIdentity();
    state.renderMatrixInverse.Get(0, 0) = 0.0f;
    state.renderMatrixInverse.Get(1, 0) = 1.0f;
    state.renderMatrixInverse.Get(0, 1) = -1.0f;
    state.renderMatrixInverse.Get(1, 1) = 0.0f;
    particles.animatedVelocity.Set(0, Vector3f::zero);
    velocity.Update(settings, state, particles, 0, 1);
    EXPECT_NEAR(particles.animatedVelocity.y[0], 2.0f, 1e-6f);
    velocity.inWorldSpace = false;

    // The speed modifier: two constants keep one factor per particle for life.
    particles.EnableSpeedModifier();
    velocity.speedModifier.SetTwoConstants(0.0f, 1.0f);
    velocity.Update(settings, state, particles, 0, 1);
    const float factor = particles.speedModifier[0];
    particles.agePercent[0] = 90.0f;
    velocity.Update(settings, state, particles, 0, 1);
    EXPECT_EQ(particles.speedModifier[0], factor);
    EXPECT_EQ(factor, ParticleRandomFraction(12345u, 3129089844u));

    // Closed form: (2, 0, 0) over a quarter of a 4 s life moves 2 units and adds the velocity.
    particles.agePercent[0] = 25.0f;
    particles.position.Set(0, Vector3f::zero);
    particles.animatedVelocity.Set(0, Vector3f::zero);
    velocity.IntegrateVelocity(settings, state, particles);
    EXPECT_NEAR(particles.position.x[0], 2.0f, 1e-5f);
    EXPECT_EQ(particles.animatedVelocity.Get(0), Vector3f(2, 0, 0));

    // The displacement box of x = -3 over 2 s runs from -6 to 0.
    velocity.x.Reset(kMinMaxCurveConstant, -3.0f);
    Vector3f low, high;
    velocity.GetDisplacementBounds(low, high, Matrix4x4f::identity, 2.0f);
    EXPECT_EQ(low, Vector3f(-6, 0, 0));
    EXPECT_EQ(high, Vector3f(0, 0, 0));
}

TEST(ParticleInheritVelocityModuleTest, ParticlesTakeTheEmittersVelocityOnceOrEveryStep)
{
    ParticleSystemMainSettings settings;
    settings.moveWithTransform = kSimulationSpaceWorld;
    ParticleSystemRuntimeState state;
    state.emitterVelocity = Vector3f(3, 0, 0);
    ParticleArrays particles(kMemTest);
    OneParticle(particles, 50.0f);

    InheritVelocityModule inherit;
    inherit.SetEnabled(true);
    // Current mode: the step's emitter velocity times the multiplier, in world simulation only.
    inherit.mode = InheritVelocityModule::kCurrent;
    inherit.curve.Reset(kMinMaxCurveConstant, 1.0f);
    inherit.Update(settings, state, particles, 0, 1);
    EXPECT_EQ(particles.animatedVelocity.Get(0), Vector3f(3, 0, 0));
    settings.moveWithTransform = kSimulationSpaceLocal;
    inherit.Update(settings, state, particles, 0, 1);
    EXPECT_EQ(particles.animatedVelocity.Get(0), Vector3f(3, 0, 0)) << "a local simulation adds nothing";
    settings.moveWithTransform = kSimulationSpaceWorld;

    // Initial mode with a constant: once into the velocity at birth, nothing in the update.
    inherit.mode = InheritVelocityModule::kInitial;
    inherit.curve.Reset(kMinMaxCurveConstant, 0.5f);
    inherit.InitializeParticles(particles, 0, 1, Vector3f(4, 0, 0));
    EXPECT_EQ(particles.velocity.Get(0), Vector3f(2, 0, 0));
    particles.animatedVelocity.Set(0, Vector3f::zero);
    inherit.Update(settings, state, particles, 0, 1);
    EXPECT_EQ(particles.animatedVelocity.Get(0), Vector3f::zero);

    // Initial mode with a falling curve: the birth velocity stored and scaled by age every step.
    SetCurve(inherit.curve, kMinMaxCurveCurve, 1.0f, CurveOf({Key(0, 1, 0, -1), Key(1, 0, -1, 0)}));
    EXPECT_TRUE(inherit.NeedsEmitterVelocity());
    particles.EnableEmitterVelocity();
    inherit.InitializeParticles(particles, 0, 1, Vector3f(4, 0, 0));
    EXPECT_EQ(particles.velocity.Get(0), Vector3f(2, 0, 0));
    inherit.Update(settings, state, particles, 0, 1);
    EXPECT_NEAR(particles.animatedVelocity.x[0], 2.0f, 1e-5f);
}
