/*
 * Describes the lighting classes to the orrery runtime: their fields, their methods and, for the
 * manager, its static storage. The tables are constant data that GAME_LIGHTING_CLASSES gathers
 * into class entries, each tied to a C++ type and a parent. Content fields come from definitions
 * supplied by the classes, the channels of LightingValues come from a shared list macro, and the
 * remaining members are written out by hand. The state that LightingManager carries from scene to
 * scene appears twice, as members of the manager and as fields of LightingSaveState, so a change
 * to it usually touches both.
 */
#pragma once

// Registration tables of the lighting: the manager, its schemes and values, and the state carried across scenes.

#include "Game/Presentation/LightingManager.h"
#include "Game/Presentation/LightningBolt.h"
#include "Game/Presentation/LightingScheme.h"
#include "Game/Presentation/PooledParticles.h"
#include "Platform/Orrery/Registration.h"

namespace Game::lighting_tables
{
// Public to the runtime but not serialized: used for results and last-seen values that the manager
// and the schemes work out again while running.
inline constexpr uint32_t kRuntime = orrery::kFieldPublic | orrery::kFieldNotSerialized;
// Only LightingValues uses this. The other class entries leave .typeAttributes out and take the
// default of the definition.
inline constexpr uint32_t kRecord = orrery::kTypePublic | orrery::kTypeSerializable;
// The evaluated result is registered as runtime state next to the scheme's content fields, so it
// is not written out with the asset.
inline constexpr auto kSchemeFields = WithContentFields(LightingScheme::ContentFieldDefinitions(), {
    ORRERY_FIELD(LightingScheme, result, kRuntime)});
inline constexpr orrery::MethodDefinition kSchemeMethods[] = {ORRERY_CONSTRUCTOR(LightingScheme, Construct),
                                                          ORRERY_METHOD(LightingScheme, Evaluate)};
// One helper serves for both macro arguments of GAME_LIGHTING_CHANNELS, because registration
// treats the two kinds of channel alike. The comma inside the helper separates the generated
// entries, and the one left at the end is allowed in a braced list. A channel added to the shared
// list is registered without an edit here.
#define GAME_LIGHTING_VALUE_FIELD(name) ORRERY_FIELD(LightingValues, name),
// blendScalars is not part of the channel list, so it is named separately ahead of the generated
// entries.
inline constexpr orrery::FieldDefinition kValuesFields[] = {
    ORRERY_FIELD(LightingValues, blendScalars), GAME_LIGHTING_CHANNELS(GAME_LIGHTING_VALUE_FIELD, GAME_LIGHTING_VALUE_FIELD)};
#undef GAME_LIGHTING_VALUE_FIELD
// Blend is registered alone; the table has no constructor entry, unlike those of the scheme, the
// manager and the pooled particles.
inline constexpr orrery::MethodDefinition kValuesMethods[] = {ORRERY_METHOD(LightingValues, Blend)};
// Time, speed, weights and valid are handled directly by SaveState and RestoreState; the entries
// from phase1 on are the ones CopyCarriedState moves by name. A new carried value needs a field
// here, a member in both classes and a line in that function.
inline constexpr orrery::FieldDefinition kSaveStateFields[] = {
    ORRERY_FIELD(LightingSaveState, time),
    ORRERY_FIELD(LightingSaveState, speed),
    ORRERY_FIELD(LightingSaveState, weights),
    ORRERY_FIELD(LightingSaveState, valid),
    ORRERY_FIELD(LightingSaveState, phase1),
    ORRERY_FIELD(LightingSaveState, phase2),
    ORRERY_FIELD(LightingSaveState, phase3),
    ORRERY_FIELD(LightingSaveState, weatherTimer),
    ORRERY_FIELD(LightingSaveState, currentWeather),
    ORRERY_FIELD(LightingSaveState, previousWeather),
    ORRERY_FIELD(LightingSaveState, weatherCursor),
    ORRERY_FIELD(LightingSaveState, weatherTarget),
    ORRERY_FIELD(LightingSaveState, weatherEnabled),
    ORRERY_FIELD(LightingSaveState, weatherActive)};
// Joins the manager's content fields with working state. The last three entries are private and
// the others are runtime state, so neither group is offered as public content.
inline constexpr auto kManagerFields = WithContentFields(LightingManager::ContentFieldDefinitions(), {
    ORRERY_FIELD(LightingManager, values, kRuntime),
    ORRERY_FIELD(LightingManager, lastAmbient, kRuntime),
    ORRERY_FIELD(LightingManager, lastSkyBottom, kRuntime),
    ORRERY_FIELD(LightingManager, lastFogColor, kRuntime),
    ORRERY_FIELD(LightingManager, lastLightColor, kRuntime),
    ORRERY_FIELD(LightingManager, sunriseCounted, kRuntime),
    ORRERY_FIELD(LightingManager, isNight, kRuntime),
    ORRERY_FIELD(LightingManager, weatherVolume, kRuntime),
    ORRERY_FIELD(LightingManager, clockText, kRuntime),
    ORRERY_FIELD(LightingManager, windNoiseTime, kRuntime),
    ORRERY_FIELD(LightingManager, lastSoundParam1, kRuntime),
    ORRERY_FIELD(LightingManager, lastSoundParam2, kRuntime),
    ORRERY_FIELD(LightingManager, weatherAdvances, orrery::kFieldPrivate),
    ORRERY_FIELD(LightingManager, blendedScheme, orrery::kFieldPrivate),
    ORRERY_FIELD(LightingManager, schemeBlend, orrery::kFieldPrivate)});
// These live in the separate Statics struct, not in the manager object, so they outlast a single
// manager. This is what lets savedState and dayLoaded carry over when a scene is replaced. The
// class entry passes sizeof(LightingManager::Statics) as the static size, which must describe the
// same struct.
inline constexpr orrery::FieldDefinition kManagerStatics[] = {
    ORRERY_STATIC_FIELD(LightingManager::Statics, savedState, orrery::kFieldPublic | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(LightingManager::Statics, windStrength, orrery::kFieldPublic | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(LightingManager::Statics, windGust, orrery::kFieldPublic | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(LightingManager::Statics, timePeriod, orrery::kFieldPublic | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(LightingManager::Statics, dayLoaded, orrery::kFieldPublic | orrery::kFieldStatic)};
// LightingManager.cpp hands several of these to delegates by a method constant and an argument
// count, among them SetTime with 1 and OnWeatherTweenStep with 2, so their parameter lists must
// keep matching. Refresh has two overloads, and the casts at the end choose which one each entry
// means.
inline constexpr orrery::MethodDefinition kManagerMethods[] = {
    ORRERY_CONSTRUCTOR(LightingManager, Construct), ORRERY_METHOD(LightingManager, OnEnable),
    ORRERY_METHOD(LightingManager, Start), ORRERY_METHOD(LightingManager, Update),
    ORRERY_METHOD(LightingManager, OnDestroy), ORRERY_METHOD(LightingManager, OnValidate),
    ORRERY_METHOD(LightingManager, SetFade), ORRERY_METHOD(LightingManager, SetTime),
    ORRERY_METHOD(LightingManager, AddTime), ORRERY_METHOD(LightingManager, TweenTimeTo),
    ORRERY_METHOD(LightingManager, GetClockText), ORRERY_METHOD(LightingManager, UpdateDayCount),
    ORRERY_METHOD(LightingManager, LoadState), ORRERY_METHOD(LightingManager, ApplyColors),
    ORRERY_METHOD(LightingManager, ApplySchemeBlend), ORRERY_METHOD(LightingManager, RefreshWeatherAndSky),
    ORRERY_METHOD(LightingManager, AdvanceWeather), ORRERY_METHOD(LightingManager, SetWeatherVolume),
    ORRERY_METHOD(LightingManager, OnDisable), ORRERY_METHOD(LightingManager, SetWeather),
    ORRERY_METHOD(LightingManager, OnWeatherTweenStep), ORRERY_METHOD(LightingManager, TriggerWeatherEvent),
    ORRERY_METHOD(LightingManager, OnEventProgress), ORRERY_METHOD(LightingManager, OnEventComplete),
    ORRERY_METHOD(LightingManager, OnComboCommitted), ORRERY_METHOD(LightingManager, UpdateWeatherSoundParameters),
    ORRERY_METHOD_NAMED("Refresh", static_cast<void (LightingManager::*)()>(&LightingManager::Refresh)),
    ORRERY_METHOD_NAMED("Refresh", static_cast<void (LightingManager::*)(bool)>(&LightingManager::Refresh))};

// Content fields only; this class registers no runtime state of its own.
inline constexpr auto kPooledParticlesFields = PooledParticles::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kPooledParticlesMethods[] = {
    ORRERY_CONSTRUCTOR(PooledParticles, Construct), ORRERY_METHOD(PooledParticles, Start),
    ORRERY_METHOD(PooledParticles, Update),         ORRERY_METHOD(PooledParticles, StopAll),
    ORRERY_METHOD(PooledParticles, ClearAll),       ORRERY_METHOD(PooledParticles, PlayAll),
    ORRERY_METHOD(PooledParticles, Restart),        ORRERY_METHOD(PooledParticles, Deactivate)};
}

// Expands to class initializers separated by commas, with none after the last. It must be expanded
// where lighting_tables and the class names resolve, such as inside Game. LightingManager derives
// from its Singleton instantiation, so that class needs to be known to the runtime as well, and it
// is the only entry here with static storage. Members left out, such as .methods for
// LightingSaveState, keep their defaults.
#define GAME_LIGHTING_CLASSES                                                                                        \
    {.namespaceName = "", .name = "LightingValues", ORRERY_CLASS(LightingValues),                                    \
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = lighting_tables::kRecord,                         \
     .fields = lighting_tables::kValuesFields, .methods = lighting_tables::kValuesMethods},                          \
        {.namespaceName = "", .name = "LightingScheme", ORRERY_CLASS(LightingScheme),                                \
         .parent = &orrery::ClassOf<FenraEngine::ScriptableObject>, .fields = lighting_tables::kSchemeFields,        \
         .methods = lighting_tables::kSchemeMethods},                                                                \
        {.namespaceName = "", .name = "LightingSaveState", ORRERY_CLASS(LightingSaveState),                          \
         .parent = &orrery::ClassOf<orrery::Object>, .fields = lighting_tables::kSaveStateFields},                   \
        {.namespaceName = "", .name = "LightingManager", ORRERY_CLASS(LightingManager),                              \
         .parent = &orrery::ClassOf<Singleton<LightingManager>>, .fields = lighting_tables::kManagerFields,          \
         .methods = lighting_tables::kManagerMethods, .staticSize = sizeof(LightingManager::Statics),               \
         .staticFields = lighting_tables::kManagerStatics},                                                         \
        {.namespaceName = "", .name = "PooledParticles", ORRERY_CLASS(PooledParticles),                              \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = lighting_tables::kPooledParticlesFields, \
         .methods = lighting_tables::kPooledParticlesMethods}
