/*
 * Builds, for each particle module, a static table of named values with a getter and a setter, and
 * serves float reads and writes through it. The macros expand each setting into rows of
 * captureless lambdas, which become plain function pointers, and the setters apply a clamp where
 * the setting has a range. Each table is wrapped in a bindings object, and
 * GetParticleModulePropertyBindings hands these out in registration order. RegisterBindings
 * publishes each row's position as its index, and that index later comes back to GetFloatValue,
 * SetFloatValue and WritesWaitForJob. The order of rows is therefore part of the contract between
 * registering and access.
 */
#include "Runtime/Particles/Modules/ParticleModulePropertyBindings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemPropertyBinding.h"

namespace
{
// Stands in as the clamp argument of FENRA_CURVE_VALUES for curves without a range here: the macro
// always calls some clamp, so an unlimited curve needs one that does nothing.
void KeepCurve(MinMaxCurve&) {}
// The infinite upper bound leaves only the floor to act, so an animated start lifetime is held
// above zero. TrailModule has a clamp of the same name, which the trail table picks by qualifying
// it.
void ClampLifetime(MinMaxCurve& curve)
{
    curve.ClampConstants(0.0001f, std::numeric_limits<float>::infinity());
}
// The float counterpart of KeepCurve. Float clamps return the value to store, while curve clamps
// change the curve in place, so the two kinds are not interchangeable in the macros.
float KeepFloat(float value)
{
    return value;
}
// Holds the shape radius above zero: a write of 0 or -3 stores 0.01.
float ClampAtLeast001(float value)
{
    return ClampFloat(value, 0.01f, std::numeric_limits<float>::infinity());
}
// Limits the shape's angle to a quarter turn; 120 becomes 90.
float ClampAngle(float value)
{
    return ClampFloat(value, 0.0f, 90.0f);
}
// Clamps and does not wrap: an arc written as 370 becomes 360, not 10.
float ClampArc(float value)
{
    return ClampFloat(value, 0.0f, 360.0f);
}
// The floor is 0.0001, a hundredth of the one in ClampAtLeast001. It keeps a burst's repeat
// interval from reaching zero.
float ClampAtLeast0001(float value)
{
    return ClampFloat(value, 0.0001f, std::numeric_limits<float>::infinity());
}
// For settings that count or index. The fraction is dropped toward zero, not rounded: 2.9 gives 2,
// and -0.7 and -3.2 both give 0. The result is still a float; FENRA_FLOAT_VALUE converts it to the
// setting's own type.
float WholeNonNegative(float value)
{
    return std::max(std::trunc(value), 0.0f);
}
// Like WholeNonNegative but with an upper limit, so the stored count cannot pass
// EmissionModule::kMaxBursts however large the animated value is.
float WholeBurstCount(float value)
{
    return ClampFloat(std::trunc(value), 0.0f, float(EmissionModule::kMaxBursts));
}

// Returns a mutable reference, so that one spelling of a setting, such as Modules(s).size.curve,
// can serve both the getter and the setter a macro generates from it.
ParticleModuleSet& Modules(ParticleSystem& system)
{
    return system.GetModules();
}
}

// The accessors of one value: `expr` names the setting, with `s` the system.
#define FENRA_ENABLED_VALUE(Name, member)                                                         \
    ParticleModuleValue{#Name ".enabled", true,                                                   \
                        [](ParticleSystem& s) { return Modules(s).member.GetEnabled() ? 1.0f : 0.0f; }, \
                        [](ParticleSystem& s, float v) { Modules(s).member.SetEnabled(BindingValueToBool(v)); }}
// For flags that are plain assignable members. An enabled flag does not fit here because it is
// read and written through GetEnabled and SetEnabled, which FENRA_ENABLED_VALUE calls.
#define FENRA_BOOL_VALUE(name, expr)                                                               \
    ParticleModuleValue{name, true, [](ParticleSystem& s) { return (expr) ? 1.0f : 0.0f; },          \
                        [](ParticleSystem& s, float v) { (expr) = BindingValueToBool(v); }}
// Expands to two rows, so one curve takes two consecutive indices: the scalar first, then the
// minimum scalar. Each setter stores the raw value and then passes the whole curve to clamp, so
// the range rule lives with the curve and is the same for both rows. The lambdas capture nothing,
// so expr may depend only on s and constants, and prefix must be a string literal for the suffix
// to join onto it.
#define FENRA_CURVE_VALUES(prefix, expr, clamp)                                                       \
    ParticleModuleValue{prefix ".scalar", false, [](ParticleSystem& s) { return (expr).GetScalar(); }, \
                        [](ParticleSystem& s, float v) {                                             \
                            MinMaxCurve& curve = (expr);                                             \
                            curve.SetScalar(v);                                                      \
                            clamp(curve);                                                            \
                        }},                                                                          \
        ParticleModuleValue                                                                          \
    {                                                                                                \
        prefix ".minScalar", false, [](ParticleSystem& s) { return (expr).GetMinScalar(); },          \
            [](ParticleSystem& s, float v) {                                                         \
                MinMaxCurve& curve = (expr);                                                         \
                curve.SetMinScalar(v);                                                               \
                clamp(curve);                                                                        \
            }                                                                                        \
    }
// The channel token is both the member accessed and the last part of the name, so the two cannot
// differ. No clamp is applied: a channel value above 1 or below 0 is assigned as it comes. The
// write takes effect because expr yields a reference to the stored color.
#define FENRA_COLOR_CHANNEL(prefix, channel, expr)                                             \
    ParticleModuleValue{prefix "." #channel, false, [](ParticleSystem& s) { return (expr).channel; }, \
                        [](ParticleSystem& s, float v) { (expr).channel = v; }}
// Eight rows in fixed order: r, g, b, a of the minimum color, then of the maximum color. With the
// first row at index n, the maximum color's g is at n + 5. Reads go through the same EditMinColor
// and EditMaxColor calls as writes.
#define FENRA_GRADIENT_VALUES(prefix, expr)                                                  \
    FENRA_COLOR_CHANNEL(prefix ".minColor", r, (expr).EditMinColor()),                      \
        FENRA_COLOR_CHANNEL(prefix ".minColor", g, (expr).EditMinColor()),                  \
        FENRA_COLOR_CHANNEL(prefix ".minColor", b, (expr).EditMinColor()),                  \
        FENRA_COLOR_CHANNEL(prefix ".minColor", a, (expr).EditMinColor()),                  \
        FENRA_COLOR_CHANNEL(prefix ".maxColor", r, (expr).EditMaxColor()),                  \
        FENRA_COLOR_CHANNEL(prefix ".maxColor", g, (expr).EditMaxColor()),                  \
        FENRA_COLOR_CHANNEL(prefix ".maxColor", b, (expr).EditMaxColor()),                  \
        FENRA_COLOR_CHANNEL(prefix ".maxColor", a, (expr).EditMaxColor())
// The read converts to float and the write converts back to the member's declared type, which lets
// whole-number settings share the macro. Pass expr as a bare member access: around a parenthesized
// one, decltype would name a reference type and the conversion would no longer be a plain value
// cast.
#define FENRA_FLOAT_VALUE(name, expr, clamp)                                                    \
    ParticleModuleValue{name, false, [](ParticleSystem& s) { return float(expr); },             \
                        [](ParticleSystem& s, float v) { (expr) = decltype(expr)(clamp(v)); }}
// The index is pasted into the name and also used as the array subscript, so it must be a literal
// digit. Each use yields the two rows of FENRA_CURVE_VALUES.
#define FENRA_BURST_VALUES(i)                                                                                   \
    FENRA_CURVE_VALUES("EmissionModule.m_Bursts.Array.data[" #i "].countCurve", Modules(s).emission.bursts[i].countCurve, \
                       ClampCurveNonNegative)
// The field token is turned into the name as well as the member access, so renaming cycleCount in
// the burst type would also rename its animatable value, and anything bound by the old name would
// stop matching.
#define FENRA_BURST_FIELD(i, field, clamp)                                                                  \
    FENRA_FLOAT_VALUE("EmissionModule.m_Bursts.Array.data[" #i "]." #field, Modules(s).emission.bursts[i].field, clamp)
// Applies a row macro to the subscripts 0 to 7, passing on any further arguments. __VA_OPT__ adds
// the comma only when there are some, so FENRA_BURST_VALUES, which takes the subscript alone, gets
// no empty second argument. The eight is spelled out here and does not follow
// EmissionModule::kMaxBursts, so the bursts array must have at least eight elements.
#define FENRA_EIGHT_BURSTS(apply, ...)                                                                    \
    apply(0 __VA_OPT__(, ) __VA_ARGS__), apply(1 __VA_OPT__(, ) __VA_ARGS__), apply(2 __VA_OPT__(, ) __VA_ARGS__), \
        apply(3 __VA_OPT__(, ) __VA_ARGS__), apply(4 __VA_OPT__(, ) __VA_ARGS__), apply(5 __VA_OPT__(, ) __VA_ARGS__), \
        apply(6 __VA_OPT__(, ) __VA_ARGS__), apply(7 __VA_OPT__(, ) __VA_ARGS__)

namespace
{
// A row's position is its index, counted after macro expansion: enabled is 0, x takes 1 and 2,
// magnitude 7 and 8, dampen 9, and drag 10 and 11. Inserting a row shifts the ones behind it, so
// an index kept from an earlier layout would reach another setting.
const ParticleModuleValue kClampVelocityValues[] = {
    FENRA_ENABLED_VALUE(ClampVelocityModule, clampVelocity),
    FENRA_CURVE_VALUES("ClampVelocityModule.x", Modules(s).clampVelocity.x, KeepCurve),
    FENRA_CURVE_VALUES("ClampVelocityModule.y", Modules(s).clampVelocity.y, KeepCurve),
    FENRA_CURVE_VALUES("ClampVelocityModule.z", Modules(s).clampVelocity.z, KeepCurve),
    FENRA_CURVE_VALUES("ClampVelocityModule.magnitude", Modules(s).clampVelocity.magnitude, KeepCurve),
    FENRA_FLOAT_VALUE("ClampVelocityModule.dampen", Modules(s).clampVelocity.dampen, ClampUnit),
    FENRA_CURVE_VALUES("ClampVelocityModule.drag", Modules(s).clampVelocity.drag, KeepCurve),
};

// The first three rows use names without a module prefix and reach GetMainSettings instead of the
// module set. Their closing false overrides the default of waitsForJob; the rows from
// startLifetime on keep the default, true. The start delay exposes its scalar but no minimum, and
// its write is not clamped. Unlike the other tables, this one has no enabled row, so index 0 is
// looping.
const ParticleModuleValue kInitialValues[] = {
    // The three main settings are written without waiting for the job.
    ParticleModuleValue{"looping", true, [](ParticleSystem& s) { return s.GetMainSettings().looping ? 1.0f : 0.0f; },
                        [](ParticleSystem& s, float v) { s.GetMainSettings().looping = BindingValueToBool(v); }, false},
    ParticleModuleValue{"simulationSpeed", false, [](ParticleSystem& s) { return s.GetMainSettings().simulationSpeed; },
                        [](ParticleSystem& s, float v) { s.GetMainSettings().simulationSpeed = ClampFloat(v, 0.0f, 100.0f); },
                        false},
    ParticleModuleValue{"startDelay", false, [](ParticleSystem& s) { return s.GetMainSettings().startDelay.GetScalar(); },
                        [](ParticleSystem& s, float v) { s.GetMainSettings().startDelay.SetScalar(v); }, false},
    FENRA_CURVE_VALUES("InitialModule.startLifetime", Modules(s).initial.startLifetime, ClampLifetime),
    FENRA_CURVE_VALUES("InitialModule.startSpeed", Modules(s).initial.startSpeed, ClampCurveSigned100000),
    FENRA_CURVE_VALUES("InitialModule.startSize", Modules(s).initial.startSize, ClampCurve0To100000),
    FENRA_CURVE_VALUES("InitialModule.startSizeY", Modules(s).initial.startSizeY, ClampCurve0To100000),
    FENRA_CURVE_VALUES("InitialModule.startSizeZ", Modules(s).initial.startSizeZ, ClampCurve0To100000),
    FENRA_CURVE_VALUES("InitialModule.startRotationX", Modules(s).initial.startRotationX, KeepCurve),
    FENRA_CURVE_VALUES("InitialModule.startRotationY", Modules(s).initial.startRotationY, KeepCurve),
    FENRA_CURVE_VALUES("InitialModule.startRotation", Modules(s).initial.startRotation, KeepCurve),
    FENRA_GRADIENT_VALUES("InitialModule.startColor", Modules(s).initial.startColor),
    FENRA_FLOAT_VALUE("InitialModule.randomizeRotationDirection", Modules(s).initial.randomizeRotationDirection, ClampUnit),
    FENRA_CURVE_VALUES("InitialModule.gravityModifier", Modules(s).initial.gravityModifier, ClampCurveSigned100000),
};

// Rows are grouped by field, not by burst. Count curves fill 5 to 20, times 21 to 28, cycle counts
// 29 to 36, repeat intervals 37 to 44, and the burst count is 45. For burst 3 that gives 11 and 12
// for its count, 24 for its time, 32 for its cycles and 40 for its interval. The rows for all
// eight bursts exist whatever the current burst count is, and writing one does not raise that
// count.
const ParticleModuleValue kEmissionValues[] = {
    FENRA_ENABLED_VALUE(EmissionModule, emission),
    FENRA_CURVE_VALUES("EmissionModule.rateOverTime", Modules(s).emission.rateOverTime, ClampCurveNonNegative),
    FENRA_CURVE_VALUES("EmissionModule.rateOverDistance", Modules(s).emission.rateOverDistance, ClampCurveNonNegative),
    FENRA_EIGHT_BURSTS(FENRA_BURST_VALUES),
    FENRA_EIGHT_BURSTS(FENRA_BURST_FIELD, time, ClampNonNegative),
    FENRA_EIGHT_BURSTS(FENRA_BURST_FIELD, cycleCount, WholeNonNegative),
    FENRA_EIGHT_BURSTS(FENRA_BURST_FIELD, repeatInterval, ClampAtLeast0001),
    FENRA_FLOAT_VALUE("EmissionModule.m_BurstCount", Modules(s).emission.burstCount, WholeBurstCount),
};

// The name says m_Curve while the member is curve: names are string literals apart from the C++
// path, so the member can be renamed freely, but a changed string breaks whatever looks the value
// up by name.
const ParticleModuleValue kInheritVelocityValues[] = {
    FENRA_ENABLED_VALUE(InheritVelocityModule, inheritVelocity),
    FENRA_CURVE_VALUES("InheritVelocityModule.m_Curve", Modules(s).inheritVelocity.curve, ClampCurveSigned100000),
};

// Nine rows: the flag, then four channels of the minimum and four of the maximum color. The
// gradient's keys are not reachable from here, only these two colors.
const ParticleModuleValue kColorValues[] = {
    FENRA_ENABLED_VALUE(ColorModule, color),
    FENRA_GRADIENT_VALUES("ColorModule.gradient", Modules(s).color.gradient),
};
// The two ends of the range are floored separately, the same rule ClampSpeedRange applies to a
// whole range, and nothing orders them. SpeedRangeMapping accepts a reversed range: for x = 10 and
// y = 0 the scale is -0.1 and the offset 1, so speed 10 maps to time 0 and speed 0 to time 1.
const ParticleModuleValue kColorBySpeedValues[] = {
    FENRA_ENABLED_VALUE(ColorBySpeedModule, colorBySpeed),
    FENRA_GRADIENT_VALUES("ColorBySpeedModule.gradient", Modules(s).colorBySpeed.gradient),
    FENRA_FLOAT_VALUE("ColorBySpeedModule.range.x", Modules(s).colorBySpeed.range.x, ClampNonNegative),
    FENRA_FLOAT_VALUE("ColorBySpeedModule.range.y", Modules(s).colorBySpeed.range.y, ClampNonNegative),
};
// Negative scalars are stored as written. ScaleParticleSizes floors the evaluated curve at 0, so a
// curve value of -0.5 on a start size of 2 gives size 0, not -1.
const ParticleModuleValue kSizeValues[] = {
    FENRA_ENABLED_VALUE(SizeModule, size),
    FENRA_CURVE_VALUES("SizeModule.curve", Modules(s).size.curve, KeepCurve),
    FENRA_CURVE_VALUES("SizeModule.y", Modules(s).size.y, KeepCurve),
    FENRA_CURVE_VALUES("SizeModule.z", Modules(s).size.z, KeepCurve),
};
// Curves stay unclamped for the same reason as in the size table, while the range's ends, at
// indices 7 and 8, are floored when written.
const ParticleModuleValue kSizeBySpeedValues[] = {
    FENRA_ENABLED_VALUE(SizeBySpeedModule, sizeBySpeed),
    FENRA_CURVE_VALUES("SizeBySpeedModule.curve", Modules(s).sizeBySpeed.curve, KeepCurve),
    FENRA_CURVE_VALUES("SizeBySpeedModule.y", Modules(s).sizeBySpeed.y, KeepCurve),
    FENRA_CURVE_VALUES("SizeBySpeedModule.z", Modules(s).sizeBySpeed.z, KeepCurve),
    FENRA_FLOAT_VALUE("SizeBySpeedModule.range.x", Modules(s).sizeBySpeed.range.x, ClampNonNegative),
    FENRA_FLOAT_VALUE("SizeBySpeedModule.range.y", Modules(s).sizeBySpeed.range.y, ClampNonNegative),
};
// Left unclamped so that both signs survive a write, since the sign of a rotation curve carries
// its direction.
const ParticleModuleValue kRotationValues[] = {
    FENRA_ENABLED_VALUE(RotationModule, rotation),
    FENRA_CURVE_VALUES("RotationModule.x", Modules(s).rotation.x, KeepCurve),
    FENRA_CURVE_VALUES("RotationModule.y", Modules(s).rotation.y, KeepCurve),
    FENRA_CURVE_VALUES("RotationModule.curve", Modules(s).rotation.curve, KeepCurve),
};
// The range follows the three curves at indices 7 and 8, just as in the size-by-speed table.
const ParticleModuleValue kRotationBySpeedValues[] = {
    FENRA_ENABLED_VALUE(RotationBySpeedModule, rotationBySpeed),
    FENRA_CURVE_VALUES("RotationBySpeedModule.x", Modules(s).rotationBySpeed.x, KeepCurve),
    FENRA_CURVE_VALUES("RotationBySpeedModule.y", Modules(s).rotationBySpeed.y, KeepCurve),
    FENRA_CURVE_VALUES("RotationBySpeedModule.curve", Modules(s).rotationBySpeed.curve, KeepCurve),
    FENRA_FLOAT_VALUE("RotationBySpeedModule.range.x", Modules(s).rotationBySpeed.range.x, ClampNonNegative),
    FENRA_FLOAT_VALUE("RotationBySpeedModule.range.y", Modules(s).rotationBySpeed.range.y, ClampNonNegative),
};
// All four curves pass through KeepCurve, so negative components and a negative speed modifier are
// stored unchanged.
const ParticleModuleValue kVelocityValues[] = {
    FENRA_ENABLED_VALUE(VelocityModule, velocity),
    FENRA_CURVE_VALUES("VelocityModule.x", Modules(s).velocity.x, KeepCurve),
    FENRA_CURVE_VALUES("VelocityModule.y", Modules(s).velocity.y, KeepCurve),
    FENRA_CURVE_VALUES("VelocityModule.z", Modules(s).velocity.z, KeepCurve),
    FENRA_CURVE_VALUES("VelocityModule.speedModifier", Modules(s).velocity.speedModifier, KeepCurve),
};

// The flag comes after three curves of two rows each, so randomizePerFrame is index 7.
const ParticleModuleValue kForceValues[] = {
    FENRA_ENABLED_VALUE(ForceModule, force),
    FENRA_CURVE_VALUES("ForceModule.x", Modules(s).force.x, KeepCurve),
    FENRA_CURVE_VALUES("ForceModule.y", Modules(s).force.y, KeepCurve),
    FENRA_CURVE_VALUES("ForceModule.z", Modules(s).force.z, KeepCurve),
    FENRA_BOOL_VALUE("ForceModule.randomizePerFrame", Modules(s).force.randomizePerFrame),
};
// The multiplier is stored as given, including zero and negative values.
const ParticleModuleValue kExternalForcesValues[] = {
    FENRA_ENABLED_VALUE(ExternalForcesModule, externalForces),
    FENRA_FLOAT_VALUE("ExternalForcesModule.multiplier", Modules(s).externalForces.multiplier, KeepFloat),
};
// Damping is written out by hand because FENRA_BOOL_VALUE would convert through
// BindingValueToBool. With the test against 0 used here, 0.001 and -1 both switch it on. It leaves
// out the last field, so its write waits for the job, unlike the hand-written rows in the initial
// table.
const ParticleModuleValue kNoiseValues[] = {
    FENRA_ENABLED_VALUE(NoiseModule, noise),
    FENRA_CURVE_VALUES("NoiseModule.strength", Modules(s).noise.strength, ClampCurveSigned100000),
    FENRA_CURVE_VALUES("NoiseModule.strengthY", Modules(s).noise.strengthY, ClampCurveSigned100000),
    FENRA_CURVE_VALUES("NoiseModule.strengthZ", Modules(s).noise.strengthZ, ClampCurveSigned100000),
    FENRA_FLOAT_VALUE("NoiseModule.frequency", Modules(s).noise.frequency, ClampNoiseFrequency),
    // Damping takes any value but 0 as on.
    ParticleModuleValue{"NoiseModule.damping", true, [](ParticleSystem& s) { return Modules(s).noise.damping ? 1.0f : 0.0f; },
                        [](ParticleSystem& s, float v) { Modules(s).noise.damping = v != 0.0f; }},
    FENRA_FLOAT_VALUE("NoiseModule.octaveMultiplier", Modules(s).noise.octaveMultiplier, ClampUnit),
    FENRA_FLOAT_VALUE("NoiseModule.octaveScale", Modules(s).noise.octaveScale, ClampOctaveScale),
    FENRA_CURVE_VALUES("NoiseModule.scrollSpeed", Modules(s).noise.scrollSpeed, ClampCurveSigned100000),
    FENRA_CURVE_VALUES("NoiseModule.remap", Modules(s).noise.remap, ClampCurveSigned100000),
    FENRA_CURVE_VALUES("NoiseModule.remapY", Modules(s).noise.remapY, ClampCurveSigned100000),
    FENRA_CURVE_VALUES("NoiseModule.remapZ", Modules(s).noise.remapZ, ClampCurveSigned100000),
    FENRA_CURVE_VALUES("NoiseModule.positionAmount", Modules(s).noise.positionAmount, KeepCurve),
    FENRA_CURVE_VALUES("NoiseModule.rotationAmount", Modules(s).noise.rotationAmount, KeepCurve),
    FENRA_CURVE_VALUES("NoiseModule.sizeAmount", Modules(s).noise.sizeAmount, KeepCurve),
};

// Several limits come from CollisionModule's own static clamps, so they are defined with the
// module rather than repeated here. The two kill speeds are each clamped alone; neither write
// looks at the other.
const ParticleModuleValue kCollisionValues[] = {
    FENRA_ENABLED_VALUE(CollisionModule, collision),
    FENRA_CURVE_VALUES("CollisionModule.m_Dampen", Modules(s).collision.dampen, CollisionModule::ClampUnitCurve),
    FENRA_CURVE_VALUES("CollisionModule.m_Bounce", Modules(s).collision.bounce, CollisionModule::ClampBounce),
    FENRA_CURVE_VALUES("CollisionModule.m_EnergyLossOnCollision", Modules(s).collision.energyLossOnCollision,
                       CollisionModule::ClampUnitCurve),
    FENRA_FLOAT_VALUE("CollisionModule.minKillSpeed", Modules(s).collision.minKillSpeed, ClampNonNegative),
    FENRA_FLOAT_VALUE("CollisionModule.maxKillSpeed", Modules(s).collision.maxKillSpeed, ClampNonNegative),
    FENRA_BOOL_VALUE("CollisionModule.collidesWithDynamic", Modules(s).collision.collidesWithDynamic),
    FENRA_FLOAT_VALUE("CollisionModule.radiusScale", Modules(s).collision.radiusScale, CollisionModule::ClampAtLeast0001),
    FENRA_FLOAT_VALUE("CollisionModule.colliderForce", Modules(s).collision.colliderForce, ClampNonNegative),
};
// Both subscripts go into the name, so they must be literal digits: (1, 2) gives
// "CustomDataModule.vector1_2", followed by the two scalar suffixes.
#define FENRA_CUSTOM_VECTOR(i, j) FENRA_CURVE_VALUES("CustomDataModule.vector" #i "_" #j, Modules(s).customData.vectors[i][j], KeepCurve)
// Component j of vector i has its scalar at 1 + 8i + 2j and its minimum one further, so vector1_2
// takes 13 and 14. The first color then fills 17 to 24 and the second 25 to 32.
const ParticleModuleValue kCustomDataValues[] = {
    FENRA_ENABLED_VALUE(CustomDataModule, customData),
    FENRA_CUSTOM_VECTOR(0, 0), FENRA_CUSTOM_VECTOR(0, 1), FENRA_CUSTOM_VECTOR(0, 2), FENRA_CUSTOM_VECTOR(0, 3),
    FENRA_CUSTOM_VECTOR(1, 0), FENRA_CUSTOM_VECTOR(1, 1), FENRA_CUSTOM_VECTOR(1, 2), FENRA_CUSTOM_VECTOR(1, 3),
    FENRA_GRADIENT_VALUES("CustomDataModule.color0", Modules(s).customData.colors[0]),
    FENRA_GRADIENT_VALUES("CustomDataModule.color1", Modules(s).customData.colors[1]),
};
#undef FENRA_CUSTOM_VECTOR
// Flags sit between the ratio and the curves, so rangeCurve starts at index 6. Both curves are
// clamped after either of their scalars is written.
const ParticleModuleValue kLightsValues[] = {
    FENRA_ENABLED_VALUE(LightsModule, lights),
    FENRA_FLOAT_VALUE("LightsModule.ratio", Modules(s).lights.ratio, ClampUnit),
    FENRA_BOOL_VALUE("LightsModule.randomDistribution", Modules(s).lights.randomDistribution),
    FENRA_BOOL_VALUE("LightsModule.useParticleColor", Modules(s).lights.useParticleColor),
    FENRA_BOOL_VALUE("LightsModule.sizeAffectsRange", Modules(s).lights.sizeAffectsRange),
    FENRA_BOOL_VALUE("LightsModule.alphaAffectsIntensity", Modules(s).lights.alphaAffectsIntensity),
    FENRA_CURVE_VALUES("LightsModule.rangeCurve", Modules(s).lights.rangeCurve, ClampCurveNonNegative),
    FENRA_CURVE_VALUES("LightsModule.intensityCurve", Modules(s).lights.intensityCurve, ClampCurveNonNegative),
};
// Not every angle is treated alike: angle and arc.value are clamped, while the m_Rotation
// components are kept, so 450 stays 450 there but becomes 360 as an arc. The mesh material index
// drops its fraction, so a write of 2.7 reads back as 2. Animating that index does not switch on
// m_UseMeshMaterialIndex, which is a row of its own.
const ParticleModuleValue kShapeValues[] = {
    FENRA_ENABLED_VALUE(ShapeModule, shape),
    FENRA_FLOAT_VALUE("ShapeModule.radius.value", Modules(s).shape.radius.value, ClampAtLeast001),
    FENRA_FLOAT_VALUE("ShapeModule.radius.spread", Modules(s).shape.radius.spread, ClampUnit),
    FENRA_CURVE_VALUES("ShapeModule.radius.speed", Modules(s).shape.radius.speed, KeepCurve),
    FENRA_FLOAT_VALUE("ShapeModule.radiusThickness", Modules(s).shape.radiusThickness, ClampUnit),
    FENRA_FLOAT_VALUE("ShapeModule.angle", Modules(s).shape.angle, ClampAngle),
    FENRA_FLOAT_VALUE("ShapeModule.length", Modules(s).shape.length, ClampNonNegative),
    FENRA_FLOAT_VALUE("ShapeModule.boxThickness.x", Modules(s).shape.boxThickness.x, ClampUnit),
    FENRA_FLOAT_VALUE("ShapeModule.boxThickness.y", Modules(s).shape.boxThickness.y, ClampUnit),
    FENRA_FLOAT_VALUE("ShapeModule.boxThickness.z", Modules(s).shape.boxThickness.z, ClampUnit),
    FENRA_FLOAT_VALUE("ShapeModule.arc.value", Modules(s).shape.arc.value, ClampArc),
    FENRA_FLOAT_VALUE("ShapeModule.arc.spread", Modules(s).shape.arc.spread, ClampUnit),
    FENRA_CURVE_VALUES("ShapeModule.arc.speed", Modules(s).shape.arc.speed, KeepCurve),
    FENRA_FLOAT_VALUE("ShapeModule.m_MeshMaterialIndex", Modules(s).shape.meshMaterialIndex, WholeNonNegative),
    FENRA_FLOAT_VALUE("ShapeModule.m_MeshNormalOffset", Modules(s).shape.meshNormalOffset, KeepFloat),
    FENRA_BOOL_VALUE("ShapeModule.alignToDirection", Modules(s).shape.alignToDirection),
    FENRA_FLOAT_VALUE("ShapeModule.randomDirectionAmount", Modules(s).shape.randomDirectionAmount, ClampUnit),
    FENRA_FLOAT_VALUE("ShapeModule.sphericalDirectionAmount", Modules(s).shape.sphericalDirectionAmount, ClampUnit),
    FENRA_FLOAT_VALUE("ShapeModule.randomPositionAmount", Modules(s).shape.randomPositionAmount, ClampNonNegative),
    FENRA_BOOL_VALUE("ShapeModule.m_UseMeshMaterialIndex", Modules(s).shape.useMeshMaterialIndex),
    FENRA_BOOL_VALUE("ShapeModule.m_UseMeshColors", Modules(s).shape.useMeshColors),
    FENRA_FLOAT_VALUE("ShapeModule.m_Position.x", Modules(s).shape.position.x, KeepFloat),
    FENRA_FLOAT_VALUE("ShapeModule.m_Position.y", Modules(s).shape.position.y, KeepFloat),
    FENRA_FLOAT_VALUE("ShapeModule.m_Position.z", Modules(s).shape.position.z, KeepFloat),
    FENRA_FLOAT_VALUE("ShapeModule.m_Rotation.x", Modules(s).shape.rotation.x, KeepFloat),
    FENRA_FLOAT_VALUE("ShapeModule.m_Rotation.y", Modules(s).shape.rotation.y, KeepFloat),
    FENRA_FLOAT_VALUE("ShapeModule.m_Rotation.z", Modules(s).shape.rotation.z, KeepFloat),
    FENRA_FLOAT_VALUE("ShapeModule.m_Scale.x", Modules(s).shape.scale.x, ClampNonNegative),
    FENRA_FLOAT_VALUE("ShapeModule.m_Scale.y", Modules(s).shape.scale.y, ClampNonNegative),
    FENRA_FLOAT_VALUE("ShapeModule.m_Scale.z", Modules(s).shape.scale.z, ClampNonNegative),
};
// The lifetime clamp must stay qualified: plain ClampLifetime would compile too, but would pick
// the function above that serves the start lifetime.
const ParticleModuleValue kTrailValues[] = {
    FENRA_ENABLED_VALUE(TrailModule, trail),
    FENRA_FLOAT_VALUE("TrailModule.ratio", Modules(s).trail.ratio, ClampUnit),
    FENRA_CURVE_VALUES("TrailModule.lifetime", Modules(s).trail.lifetime, TrailModule::ClampLifetime),
    FENRA_FLOAT_VALUE("TrailModule.minVertexDistance", Modules(s).trail.minVertexDistance, ClampNonNegative),
    FENRA_BOOL_VALUE("TrailModule.dieWithParticles", Modules(s).trail.dieWithParticles),
    FENRA_BOOL_VALUE("TrailModule.sizeAffectsWidth", Modules(s).trail.sizeAffectsWidth),
    FENRA_BOOL_VALUE("TrailModule.sizeAffectsLifetime", Modules(s).trail.sizeAffectsLifetime),
    FENRA_BOOL_VALUE("TrailModule.inheritParticleColor", Modules(s).trail.inheritParticleColor),
    FENRA_GRADIENT_VALUES("TrailModule.colorOverLifetime", Modules(s).trail.colorOverLifetime),
    FENRA_CURVE_VALUES("TrailModule.widthOverTrail", Modules(s).trail.widthOverTrail, ClampCurveNonNegative),
    FENRA_GRADIENT_VALUES("TrailModule.colorOverTrail", Modules(s).trail.colorOverTrail),
};
// The radius limit belongs to TriggerModule and is shared with this write instead of being
// restated as numbers.
const ParticleModuleValue kTriggerValues[] = {
    FENRA_ENABLED_VALUE(TriggerModule, trigger),
    FENRA_FLOAT_VALUE("TriggerModule.radiusScale", Modules(s).trigger.radiusScale, TriggerModule::ClampRadiusScale),
};
// ClampFrameCurve is called without a module object and receives only the curve, so its limits
// cannot depend on the other settings of the system being written.
const ParticleModuleValue kUVValues[] = {
    FENRA_ENABLED_VALUE(UVModule, uv),
    FENRA_CURVE_VALUES("UVModule.frameOverTime", Modules(s).uv.frameOverTime, UVModule::ClampFrameCurve),
    FENRA_CURVE_VALUES("UVModule.startFrame", Modules(s).uv.startFrame, UVModule::ClampFrameCurve),
};

// Each object holds just a span over its table and owns nothing. Tables and objects both have
// static storage, which keeps the spans, and the pointers handed out at registration, valid while
// the program runs. There is no per-system state: the system is passed in with each call, so one
// object serves all systems.
const ParticleModuleValueBindings kClampVelocityBindings{kClampVelocityValues};
const ParticleModuleValueBindings kCollisionBindings{kCollisionValues};
const ParticleModuleValueBindings kColorBySpeedBindings{kColorBySpeedValues};
const ParticleModuleValueBindings kColorBindings{kColorValues};
const ParticleModuleValueBindings kCustomDataBindings{kCustomDataValues};
const ParticleModuleValueBindings kExternalForcesBindings{kExternalForcesValues};
const ParticleModuleValueBindings kEmissionBindings{kEmissionValues};
const ParticleModuleValueBindings kForceBindings{kForceValues};
const ParticleModuleValueBindings kInheritVelocityBindings{kInheritVelocityValues};
const ParticleModuleValueBindings kInitialBindings{kInitialValues};
const ParticleModuleValueBindings kLightsBindings{kLightsValues};
const ParticleModuleValueBindings kNoiseBindings{kNoiseValues};
const ParticleModuleValueBindings kRotationBySpeedBindings{kRotationBySpeedValues};
const ParticleModuleValueBindings kRotationBindings{kRotationValues};
const ParticleModuleValueBindings kShapeBindings{kShapeValues};
const ParticleModuleValueBindings kSizeBySpeedBindings{kSizeBySpeedValues};
const ParticleModuleValueBindings kSizeBindings{kSizeValues};
const ParticleModuleValueBindings kTrailBindings{kTrailValues};
const ParticleModuleValueBindings kTriggerBindings{kTriggerValues};
const ParticleModuleValueBindings kUVBindings{kUVValues};
const ParticleModuleValueBindings kVelocityBindings{kVelocityValues};

// The order here is the registration order. A new module needs a table, a bindings object and an
// entry in this array; without the entry its values are never offered for registration.
const ParticleModuleValueBindings* const kAllBindings[] = {
    &kClampVelocityBindings, &kCollisionBindings, &kColorBySpeedBindings, &kColorBindings,
    &kCustomDataBindings, &kExternalForcesBindings, &kEmissionBindings, &kForceBindings,
    &kInheritVelocityBindings, &kInitialBindings, &kLightsBindings, &kNoiseBindings,
    &kRotationBySpeedBindings, &kRotationBindings, &kShapeBindings, &kSizeBySpeedBindings,
    &kSizeBindings, &kTrailBindings, &kTriggerBindings, &kUVBindings,
    &kVelocityBindings,
};
}

// Gives the list the name, this object, the flag marker and the row number, which together are
// enough to route a later access back here. For the emission table,
// "EmissionModule.rateOverTime.minScalar" registers with index 2. The name pointer and this may be
// kept, as both the literals and the bindings objects are static.
void ParticleModuleValueBindings::RegisterBindings(PropertyBindingList& list) const
{
    for (size_t i = 0; i < m_Values.size(); ++i)
        list.Add(m_Values[i].name, this, m_Values[i].isBool, int32_t(i));
}

// The sign test comes first, so the conversion to size_t only sees non-negative indices. The 0 for
// a bad index looks the same as a setting that is really 0, so a caller that must tell them apart
// has to check the index itself.
float ParticleModuleValueBindings::GetFloatValue(ParticleSystem& system, int index) const
{
    return index >= 0 && size_t(index) < m_Values.size() ? m_Values[size_t(index)].get(system) : 0.0f;
}

// Applies the write at once without consulting waitsForJob, so the caller has to ask
// WritesWaitForJob beforehand. The stored value can differ from the one passed in: 150 written to
// simulationSpeed reads back as 100.
void ParticleModuleValueBindings::SetFloatValue(ParticleSystem& system, int index, float value) const
{
    if (index >= 0 && size_t(index) < m_Values.size())
        m_Values[size_t(index)].set(system, value);
}

// False for an index out of range, which fits SetFloatValue: that write does nothing, so there is
// nothing to wait for. Among valid indices, only the first three of the initial table give false.
bool ParticleModuleValueBindings::WritesWaitForJob(int index) const
{
    return index >= 0 && size_t(index) < m_Values.size() && m_Values[size_t(index)].waitsForJob;
}

// The span views the static array directly, so callers may keep it and the pointers in it, and
// repeated calls return the same objects in the same order.
std::span<const ParticleModuleValueBindings* const> GetParticleModulePropertyBindings()
{
    return kAllBindings;
}
