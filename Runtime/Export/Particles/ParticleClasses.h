/*
 * Describes the particle classes to the managed runtime: which fields and methods each type has,
 * under which managed names, and how the types nest. Each table lists the members of one C++ type,
 * and FENRA_PARTICLE_CLASSES ties the tables to their classes, parents and enclosing types.
 * Everything here is constant data read by the registration code; the behaviour lives in
 * ParticleSystem and ParticleSystemRenderer. A member added to one of those types is not
 * registered until it is also listed here.
 */
#pragma once

// Registration table of the particle system, one block of the class table of
// "FenraEngine.CoreModule".

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Particles/ParticleSystem.h"
#include "Runtime/Export/Particles/ParticleSystemRenderer.h"

namespace FenraEngine::particle_tables
{
using PS = ParticleSystem;
// Play, Pause, Stop, Clear and Simulate each have a long and a short C++ overload, so taking the
// address of the bare name would be ambiguous. The static_cast picks one by its exact parameter
// list, and both are registered under the same managed name. Members with a single form use the
// plain macro, which needs no cast. If a signature changes in ParticleSystem.h, the cast here must
// change with it or the table no longer compiles.
inline constexpr orrery::MethodDefinition kParticleSystemMethods[] = {
    ORRERY_METHOD(PS, get_isPlaying),
    ORRERY_METHOD(PS, get_particleCount),
    ORRERY_METHOD_NAMED("Play", static_cast<void (PS::*)(bool)>(&PS::Play)),
    ORRERY_METHOD_NAMED("Play", static_cast<void (PS::*)()>(&PS::Play)),
    ORRERY_METHOD_NAMED("Pause", static_cast<void (PS::*)(bool)>(&PS::Pause)),
    ORRERY_METHOD_NAMED("Pause", static_cast<void (PS::*)()>(&PS::Pause)),
    ORRERY_METHOD_NAMED("Stop", static_cast<void (PS::*)(bool, ParticleSystemStopBehavior)>(&PS::Stop)),
    ORRERY_METHOD_NAMED("Stop", static_cast<void (PS::*)()>(&PS::Stop)),
    ORRERY_METHOD_NAMED("Clear", static_cast<void (PS::*)(bool)>(&PS::Clear)),
    ORRERY_METHOD_NAMED("Clear", static_cast<void (PS::*)()>(&PS::Clear)),
    ORRERY_METHOD_NAMED("Simulate", static_cast<void (PS::*)(float, bool, bool, bool)>(&PS::Simulate)),
    ORRERY_METHOD_NAMED("Simulate", static_cast<void (PS::*)(float)>(&PS::Simulate)),
    ORRERY_METHOD(PS, SetParticles),
    ORRERY_METHOD(PS, GetParticles),
    ORRERY_METHOD(PS, get_main),
    ORRERY_METHOD(PS, get_emission)};
// Listed in the order of the struct, whose layout the native side reads through a pointer: mode
// and multiplier take 8 bytes, the two curve references 16 and the two constants 8, giving the 32
// bytes asserted in ParticleSystem.h. Adding or moving a member changes what the native side finds
// at each offset.
inline constexpr orrery::FieldDefinition kMinMaxCurveFields[] = {
    ORRERY_FIELD(PS::MinMaxCurve, m_Mode, orrery::kFieldPrivate),
    ORRERY_FIELD(PS::MinMaxCurve, m_CurveMultiplier, orrery::kFieldPrivate),
    ORRERY_FIELD(PS::MinMaxCurve, m_CurveMin, orrery::kFieldPrivate),
    ORRERY_FIELD(PS::MinMaxCurve, m_CurveMax, orrery::kFieldPrivate),
    ORRERY_FIELD(PS::MinMaxCurve, m_ConstantMin, orrery::kFieldPrivate),
    ORRERY_FIELD(PS::MinMaxCurve, m_ConstantMax, orrery::kFieldPrivate)};
// op_Implicit needs the special-name flag because managed compilers recognise a conversion
// operator by that flag together with its name. With it a script can assign a plain number where a
// curve is expected: 5 becomes mode 0 with m_ConstantMax 5 and m_ConstantMin left at 0. Passing
// flags explicitly replaces the macro's default, so public has to be repeated.
inline constexpr orrery::MethodDefinition kMinMaxCurveMethods[] = {
    ORRERY_METHOD(PS::MinMaxCurve, get_constant), ORRERY_METHOD(PS::MinMaxCurve, set_constant),
    ORRERY_METHOD(PS::MinMaxCurve, op_Implicit, orrery::kMethodPublic | orrery::kMethodSpecialName)};
// The 4-byte mode is followed by 4 bytes of padding so that the gradient references are aligned.
// With two references of 8 bytes and two colours of 16, the struct comes to the asserted 56 bytes.
inline constexpr orrery::FieldDefinition kMinMaxGradientFields[] = {
    ORRERY_FIELD(PS::MinMaxGradient, m_Mode, orrery::kFieldPrivate),
    ORRERY_FIELD(PS::MinMaxGradient, m_GradientMin, orrery::kFieldPrivate),
    ORRERY_FIELD(PS::MinMaxGradient, m_GradientMax, orrery::kFieldPrivate),
    ORRERY_FIELD(PS::MinMaxGradient, m_ColorMin, orrery::kFieldPrivate),
    ORRERY_FIELD(PS::MinMaxGradient, m_ColorMax, orrery::kFieldPrivate)};
// Construct is registered as the managed constructor because a C++ constructor has no address to
// put in a table. It sets every field itself, so it does not depend on what the memory held
// before: mode 0, no gradients, opaque black as the minimum and the given colour as the maximum.
// op_Implicit goes through the same code.
inline constexpr orrery::MethodDefinition kMinMaxGradientMethods[] = {
    ORRERY_CONSTRUCTOR(PS::MinMaxGradient, Construct),
    ORRERY_METHOD(PS::MinMaxGradient, op_Implicit, orrery::kMethodPublic | orrery::kMethodSpecialName)};
// Particles are exchanged as whole arrays of this struct, so its size is also the array's element
// stride. Eight vectors of 12 bytes make 96, the packed colour and the seed add 8, and the four
// floats 16, which gives the asserted 120.
inline constexpr orrery::FieldDefinition kParticleFields[] = {
    ORRERY_FIELD(PS::Particle, position, orrery::kFieldPrivate),
    ORRERY_FIELD(PS::Particle, velocity, orrery::kFieldPrivate),
    ORRERY_FIELD(PS::Particle, animatedVelocity, orrery::kFieldPrivate),
    ORRERY_FIELD(PS::Particle, emitterVelocity, orrery::kFieldPrivate),
    ORRERY_FIELD(PS::Particle, axisOfRotation, orrery::kFieldPrivate),
    ORRERY_FIELD(PS::Particle, rotation, orrery::kFieldPrivate),
    ORRERY_FIELD(PS::Particle, angularVelocity, orrery::kFieldPrivate),
    ORRERY_FIELD(PS::Particle, startSize, orrery::kFieldPrivate),
    ORRERY_FIELD(PS::Particle, startColor, orrery::kFieldPrivate),
    ORRERY_FIELD(PS::Particle, randomSeed, orrery::kFieldPrivate),
    ORRERY_FIELD(PS::Particle, remainingLifetime, orrery::kFieldPrivate),
    ORRERY_FIELD(PS::Particle, startLifetime, orrery::kFieldPrivate),
    ORRERY_FIELD(PS::Particle, subEmitterAccumulator0, orrery::kFieldPrivate),
    ORRERY_FIELD(PS::Particle, subEmitterAccumulator1, orrery::kFieldPrivate)};
// The setters do more than store in two cases. set_startSize spreads one number over all three
// axes, so 2 gives (2, 2, 2), and set_rotation3D takes degrees but stores radians, so 90 is kept
// as about 1.5708.
inline constexpr orrery::MethodDefinition kParticleMethods[] = {
    ORRERY_METHOD(PS::Particle, set_position), ORRERY_METHOD(PS::Particle, set_startSize),
    ORRERY_METHOD(PS::Particle, set_rotation3D), ORRERY_METHOD(PS::Particle, set_startColor)};
// A module is a value type whose sole field refers to its system. Copying the module therefore
// copies no settings, and a setter called on any copy changes the same system.
inline constexpr orrery::FieldDefinition kMainModuleFields[] = {
    ORRERY_FIELD(PS::MainModule, m_ParticleSystem, orrery::kFieldPrivate)};
inline constexpr orrery::FieldDefinition kEmissionModuleFields[] = {
    ORRERY_FIELD(PS::EmissionModule, m_ParticleSystem, orrery::kFieldPrivate)};
// Start lifetime is the one value here with a getter, and it is exposed through its multiplier
// alone. Speed and size accept either a whole curve or a multiplier, colour takes a gradient
// value, and gravity has just its multiplier.
inline constexpr orrery::MethodDefinition kMainModuleMethods[] = {
    ORRERY_METHOD(PS::MainModule, get_startLifetimeMultiplier), ORRERY_METHOD(PS::MainModule, set_startLifetimeMultiplier),
    ORRERY_METHOD(PS::MainModule, set_startSpeed),              ORRERY_METHOD(PS::MainModule, set_startSpeedMultiplier),
    ORRERY_METHOD(PS::MainModule, set_startSize),               ORRERY_METHOD(PS::MainModule, set_startSizeMultiplier),
    ORRERY_METHOD(PS::MainModule, set_startColor),              ORRERY_METHOD(PS::MainModule, set_gravityModifierMultiplier)};
// The two rates can be read and written as whole curves, while enabled is registered for writing
// only.
inline constexpr orrery::MethodDefinition kEmissionModuleMethods[] = {
    ORRERY_METHOD(PS::EmissionModule, set_enabled),          ORRERY_METHOD(PS::EmissionModule, get_rateOverTime),
    ORRERY_METHOD(PS::EmissionModule, set_rateOverTime),     ORRERY_METHOD(PS::EmissionModule, get_rateOverDistance),
    ORRERY_METHOD(PS::EmissionModule, set_rateOverDistance)};
// Four properties, each as a getter and setter pair. The two modes are enum values, whose types
// have entries of their own in the macro below, and the two sizes are floats.
inline constexpr orrery::MethodDefinition kParticleSystemRendererMethods[] = {
    ORRERY_METHOD(ParticleSystemRenderer, get_renderMode),     ORRERY_METHOD(ParticleSystemRenderer, set_renderMode),
    ORRERY_METHOD(ParticleSystemRenderer, get_sortMode),       ORRERY_METHOD(ParticleSystemRenderer, set_sortMode),
    ORRERY_METHOD(ParticleSystemRenderer, get_minParticleSize), ORRERY_METHOD(ParticleSystemRenderer, set_minParticleSize),
    ORRERY_METHOD(ParticleSystemRenderer, get_maxParticleSize), ORRERY_METHOD(ParticleSystemRenderer, set_maxParticleSize)};
}

// Expands to comma-separated class entries without a trailing comma, so the including table
// supplies the separator. Types declared inside ParticleSystem name it as their enclosing class
// and use the nested visibility flag; the three enums and the two components are top-level. The PS
// alias is local to particle_tables, which is why the entries spell out ParticleSystem. Value
// types and enums need the matching runtime base as parent, and each enum takes its field table
// from the shared kEnumValueField template.
#define FENRA_PARTICLE_CLASSES                                                                                        \
    {                                                                                                                 \
        .namespaceName = "FenraEngine", .name = "ParticleSystem", ORRERY_CLASS(ParticleSystem),                       \
        .parent = &orrery::ClassOf<Component>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,            \
        .methods = particle_tables::kParticleSystemMethods \
    },                                                                                                                \
    {.namespaceName = "FenraEngine", .name = "Particle", ORRERY_CLASS(ParticleSystem::Particle), .parent = &orrery::ClassOf<orrery::ValueType>, .enclosing = &orrery::ClassOf<ParticleSystem>, .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed, .fields = particle_tables::kParticleFields, .methods = particle_tables::kParticleMethods}, \
    {.namespaceName = "FenraEngine", .name = "MinMaxCurve", ORRERY_CLASS(ParticleSystem::MinMaxCurve), .parent = &orrery::ClassOf<orrery::ValueType>, .enclosing = &orrery::ClassOf<ParticleSystem>, .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed, .fields = particle_tables::kMinMaxCurveFields, .methods = particle_tables::kMinMaxCurveMethods}, \
    {.namespaceName = "FenraEngine", .name = "MinMaxGradient", ORRERY_CLASS(ParticleSystem::MinMaxGradient), .parent = &orrery::ClassOf<orrery::ValueType>, .enclosing = &orrery::ClassOf<ParticleSystem>, .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed, .fields = particle_tables::kMinMaxGradientFields, .methods = particle_tables::kMinMaxGradientMethods}, \
    {.namespaceName = "FenraEngine", .name = "MainModule", ORRERY_CLASS(ParticleSystem::MainModule), .parent = &orrery::ClassOf<orrery::ValueType>, .enclosing = &orrery::ClassOf<ParticleSystem>, .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed, .fields = particle_tables::kMainModuleFields, .methods = particle_tables::kMainModuleMethods}, \
    {.namespaceName = "FenraEngine", .name = "EmissionModule", ORRERY_CLASS(ParticleSystem::EmissionModule), .parent = &orrery::ClassOf<orrery::ValueType>, .enclosing = &orrery::ClassOf<ParticleSystem>, .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed, .fields = particle_tables::kEmissionModuleFields, .methods = particle_tables::kEmissionModuleMethods}, \
    {.namespaceName = "FenraEngine", .name = "ParticleSystemStopBehavior", ORRERY_CLASS(ParticleSystemStopBehavior), .parent = &orrery::ClassOf<orrery::Enum>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<ParticleSystemStopBehavior>}, \
    {                                                                                                                 \
        .namespaceName = "FenraEngine", .name = "ParticleSystemRenderer", ORRERY_CLASS(ParticleSystemRenderer),       \
        .parent = &orrery::ClassOf<Renderer>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,             \
        .methods = particle_tables::kParticleSystemRendererMethods                                                    \
    },                                                                                                                \
    {.namespaceName = "FenraEngine", .name = "ParticleSystemRenderMode", ORRERY_CLASS(ParticleSystemRenderMode),      \
     .parent = &orrery::ClassOf<orrery::Enum>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,           \
     .fields = orrery::kEnumValueField<ParticleSystemRenderMode>},                                                    \
    {.namespaceName = "FenraEngine", .name = "ParticleSystemSortMode", ORRERY_CLASS(ParticleSystemSortMode),          \
     .parent = &orrery::ClassOf<orrery::Enum>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,           \
     .fields = orrery::kEnumValueField<ParticleSystemSortMode>}
