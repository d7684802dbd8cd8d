/*
 * Describes the effect classes to the orrery runtime as compile-time tables. Each class has a
 * field table, a method table or both, and GAME_EFFECT_CLASSES ties these to the class's name,
 * parent and attributes. Field tables start from the content fields a class declares for itself
 * and add by hand the ones that exist for its running state. A member that is renamed in its class
 * has to be renamed in its table as well.
 */
#pragma once

// Registration tables of the game's effect classes (obstacle reactions,
// lightning and line visuals, particle helpers, trails), listed by the game's assembly.

#include "Game/Presentation/CameraFacingTrail.h"
#include "Game/Presentation/EffectGroup.h"
#include "Game/Presentation/LightningBolt.h"
#include "Game/Presentation/ParticleAnchor.h"
#include "Game/Presentation/ParticleComponents.h"
#include "Game/Presentation/PlayerTrailWidth.h"
#include "Platform/Orrery/Registration.h"

namespace Game::effect_tables
{
using orrery::kFieldPrivate;
// Reachable from other classes but left out of serialization, for state that is worked out while
// the game runs and has no place in saved content.
inline constexpr uint32_t kRuntime = orrery::kFieldPublic | orrery::kFieldNotSerialized;
// Abstract and sealed together mean that the type can be neither instantiated nor derived from,
// which suits a class that only offers static functions. LightningFlash uses it, and so its method
// table has no constructor entry.
inline constexpr uint32_t kStaticHelpers = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed;

// The table is whatever the class's own content list yields, so a content field added there needs
// no edit here.
inline constexpr auto kDebrisSetFields = DebrisSet::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kDebrisSetMethods[] = {ORRERY_CONSTRUCTOR(DebrisSet, Construct)};
// WithContentFields joins the content fields with the ones listed here. EffectGroup sets both of
// these itself: Awake finds the collider, while ResetReactions, Disarm and the re-arm routine
// change armed. The auto type lets the table's size follow the joined list.
inline constexpr auto kEffectGroupFields = WithContentFields(EffectGroup::ContentFieldDefinitions(), {
    ORRERY_FIELD(EffectGroup, armed, kFieldPrivate),
    ORRERY_FIELD(EffectGroup, collider, kFieldPrivate)});
// The constructor entry points at Construct, which is where these classes set their defaults.
// MakeDebris, SetColliderEnabled, Disarm and RearmRoutine have no entry, as EffectGroup calls them
// directly from its own code.
inline constexpr orrery::MethodDefinition kEffectGroupMethods[] = {
    ORRERY_CONSTRUCTOR(EffectGroup, Construct),     ORRERY_METHOD(EffectGroup, Awake),
    ORRERY_METHOD(EffectGroup, OnEnable),           ORRERY_METHOD(EffectGroup, Update),
    ORRERY_METHOD(EffectGroup, ResetReactions),     ORRERY_METHOD(EffectGroup, UpdateProximity),
    ORRERY_METHOD(EffectGroup, PlayCrash),          ORRERY_METHOD(EffectGroup, PlayLanding),
    ORRERY_METHOD(EffectGroup, PlayGrind),          ORRERY_METHOD(EffectGroup, PlayImpactSound),
    ORRERY_METHOD(EffectGroup, MaterialName)};

// The content fields are joined with two runtime fields, which carry kRuntime and so are not
// serialized.
inline constexpr auto kLightningBoltFields = WithContentFields(LightningBolt::ContentFieldDefinitions(), {
    ORRERY_FIELD(LightningBolt, points, kRuntime),
    ORRERY_FIELD(LightningBolt, ownTransform, kRuntime)});
inline constexpr orrery::MethodDefinition kLightningBoltMethods[] = {
    ORRERY_CONSTRUCTOR(LightningBolt, Construct), ORRERY_METHOD(LightningBolt, OnEnable),
    ORRERY_METHOD(LightningBolt, Strike),         ORRERY_METHOD(LightningBolt, SetFlash),
    ORRERY_METHOD(LightningBolt, ApplyWidthCurve), ORRERY_METHOD(LightningBolt, GeneratePoints)};
// A single static function, which FlashMeshAssigner calls at start to build a mesh from a line
// renderer.
inline constexpr orrery::MethodDefinition kLightningFlashMethods[] = {ORRERY_METHOD(LightningFlash, Create)};
inline constexpr auto kWavingLineFields = WithContentFields(WavingLine::ContentFieldDefinitions(), {
    ORRERY_FIELD(WavingLine, lineRenderer, kRuntime),
    ORRERY_FIELD(WavingLine, points, kRuntime)});
inline constexpr orrery::MethodDefinition kWavingLineMethods[] = {
    ORRERY_CONSTRUCTOR(WavingLine, Construct), ORRERY_METHOD(WavingLine, Start), ORRERY_METHOD(WavingLine, Update),
    ORRERY_METHOD(WavingLine, WaveAt)};
// Both added fields are runtime state, so neither the trail nor the player is stored with the
// content.
inline constexpr auto kPlayerTrailWidthFields = WithContentFields(PlayerTrailWidth::ContentFieldDefinitions(), {
    ORRERY_FIELD(PlayerTrailWidth, trail, kRuntime),
    ORRERY_FIELD(PlayerTrailWidth, player, kRuntime)});
inline constexpr orrery::MethodDefinition kPlayerTrailWidthMethods[] = {
    ORRERY_CONSTRUCTOR(PlayerTrailWidth, Construct), ORRERY_METHOD(PlayerTrailWidth, Start),
    ORRERY_METHOD(PlayerTrailWidth, Update)};

// The occupant is runtime state like the two cached references, so a claim on an anchor is never
// saved with it.
inline constexpr auto kParticleAnchorFields = WithContentFields(ParticleAnchor::ContentFieldDefinitions(), {
    ORRERY_FIELD(ParticleAnchor, occupant, kRuntime),
    ORRERY_FIELD(ParticleAnchor, ownGameObject, kRuntime),
    ORRERY_FIELD(ParticleAnchor, ownTransform, kRuntime)});
inline constexpr orrery::MethodDefinition kParticleAnchorMethods[] = {
    ORRERY_CONSTRUCTOR(ParticleAnchor, Construct), ORRERY_METHOD(ParticleAnchor, Start),
    ORRERY_METHOD(ParticleAnchor, GetPosition),    ORRERY_METHOD(ParticleAnchor, IsOccupied),
    ORRERY_METHOD(ParticleAnchor, IsAvailableFor), ORRERY_METHOD(ParticleAnchor, OnDisable),
    ORRERY_METHOD(ParticleAnchor, OnDestroy)};
// This class contributes no content fields, so the table is a plain array and needs no
// WithContentFields. The anchor list is not serialized and has to be filled again on each run.
inline constexpr orrery::FieldDefinition kAnchorRegistryFields[] = {ORRERY_FIELD(AnchorRegistry, anchors, kRuntime)};
// Just the registry's own methods are listed; what it gets from Singleton belongs to the parent
// named in its class entry.
inline constexpr orrery::MethodDefinition kAnchorRegistryMethods[] = {
    ORRERY_CONSTRUCTOR(AnchorRegistry, Construct), ORRERY_METHOD(AnchorRegistry, Register), ORRERY_METHOD(AnchorRegistry, Claim)};
// Content fields alone, with no runtime state to add.
inline constexpr auto kAutoPlayFields = ParticleAutoPlay::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kAutoPlayMethods[] = {ORRERY_CONSTRUCTOR(ParticleAutoPlay, Construct),
                                                                ORRERY_METHOD(ParticleAutoPlay, Start)};
inline constexpr auto kMessageRelayFields = MessageRelay::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kMessageRelayMethods[] = {ORRERY_CONSTRUCTOR(MessageRelay, Construct),
                                                                    ORRERY_METHOD(MessageRelay, OnTriggerEnter2D),
                                                                    ORRERY_METHOD(MessageRelay, OnTriggerExit2D)};
// Both fields are runtime state and there are no content fields, so a plain array is enough here
// too.
inline constexpr orrery::FieldDefinition kParticleTintFields[] = {ORRERY_FIELD(ParticleTint, particleSystem, kRuntime),
                                                                  ORRERY_FIELD(ParticleTint, particles, kRuntime)};
// Unlike the neighbouring behaviours, this one lists no constructor entry, and it has no content
// defaults in its field table to set.
inline constexpr orrery::MethodDefinition kParticleTintMethods[] = {ORRERY_METHOD(ParticleTint, Start),
                                                                    ORRERY_METHOD(ParticleTint, Tint)};

// These entries pass no flags, so they take the default of ORRERY_FIELD, not kRuntime. TrailPoint
// has no method table, and its class entry leaves methods out.
inline constexpr orrery::FieldDefinition kTrailPointFields[] = {
    ORRERY_FIELD(TrailPoint, creationTime), ORRERY_FIELD(TrailPoint, position), ORRERY_FIELD(TrailPoint, lineBreak)};
// The points, the trail object and the remembered positions and times all describe a trail in
// progress, so they are kept out of serialization; the content fields joined in front hold the
// settings.
inline constexpr auto kCameraFacingTrailFields = WithContentFields(CameraFacingTrail::ContentFieldDefinitions(), {
    ORRERY_FIELD(CameraFacingTrail, points, kRuntime),
    ORRERY_FIELD(CameraFacingTrail, trailObject, kRuntime),
    ORRERY_FIELD(CameraFacingTrail, lastPosition, kRuntime),
    ORRERY_FIELD(CameraFacingTrail, lastScreenPositionA, kRuntime),
    ORRERY_FIELD(CameraFacingTrail, lastScreenPositionB, kRuntime),
    ORRERY_FIELD(CameraFacingTrail, lastRebuildTime, kRuntime),
    ORRERY_FIELD(CameraFacingTrail, emittedLastFrame, kRuntime),
    ORRERY_FIELD(CameraFacingTrail, cachedCamera, kRuntime)});
inline constexpr orrery::MethodDefinition kCameraFacingTrailMethods[] = {
    ORRERY_CONSTRUCTOR(CameraFacingTrail, Construct),        ORRERY_METHOD(CameraFacingTrail, Start),
    ORRERY_METHOD(CameraFacingTrail, OnDestroy),             ORRERY_METHOD(CameraFacingTrail, Update),
    ORRERY_METHOD(CameraFacingTrail, CreateTrailObject),     ORRERY_METHOD(CameraFacingTrail, DestroyTrailObject),
    ORRERY_METHOD(CameraFacingTrail, GetCamera),             ORRERY_METHOD(CameraFacingTrail, UpdateTrail)};
}

// Expands to a comma-separated run of initializers with no comma after the last, so whoever places
// it in a longer list supplies that comma. The tables are named with effect_tables:: because the
// macro is expanded outside that namespace, while class names such as DebrisSet are bare and need
// a place where the names in Game are visible. Each parent should repeat the C++ base, as with
// ResettableBehaviour for EffectGroup. Designated initializers must keep the order in which the
// members are declared; members left out, such as typeAttributes in many entries, keep their
// defaults.
#define GAME_EFFECT_CLASSES                                                                                          \
    {.namespaceName = "", .name = "DebrisSet", ORRERY_CLASS(DebrisSet), .parent = &orrery::ClassOf<orrery::Object>,  \
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = effect_tables::kDebrisSetFields,    \
     .methods = effect_tables::kDebrisSetMethods},                                                                    \
        {.namespaceName = "", .name = "EffectGroup", ORRERY_CLASS(EffectGroup),                                      \
         .parent = &orrery::ClassOf<ResettableBehaviour>, .fields = effect_tables::kEffectGroupFields,               \
         .methods = effect_tables::kEffectGroupMethods},                                                             \
        {.namespaceName = "", .name = "LightningBolt", ORRERY_CLASS(LightningBolt),                                  \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = effect_tables::kLightningBoltFields,    \
         .methods = effect_tables::kLightningBoltMethods},                                                           \
        {.namespaceName = "", .name = "LightningFlash", ORRERY_CLASS(LightningFlash),                                \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = effect_tables::kStaticHelpers,                \
         .methods = effect_tables::kLightningFlashMethods},                                                          \
    {                                                                                                                \
        .namespaceName = "", .name = "WavingLine", ORRERY_CLASS(WavingLine),                                         \
        .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = effect_tables::kWavingLineFields,        \
        .methods = effect_tables::kWavingLineMethods                                                                 \
    },                                                                                                               \
    {.namespaceName = "", .name = "PlayerTrailWidth", ORRERY_CLASS(PlayerTrailWidth),                                \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = effect_tables::kPlayerTrailWidthFields,     \
     .methods = effect_tables::kPlayerTrailWidthMethods},                                                            \
    {.namespaceName = "", .name = "ParticleAnchor", ORRERY_CLASS(ParticleAnchor),                                    \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = effect_tables::kParticleAnchorFields,       \
     .methods = effect_tables::kParticleAnchorMethods},                                                              \
    {.namespaceName = "", .name = "AnchorRegistry", ORRERY_CLASS(AnchorRegistry),                                    \
     .parent = &orrery::ClassOf<Singleton<AnchorRegistry>>, .fields = effect_tables::kAnchorRegistryFields,          \
     .methods = effect_tables::kAnchorRegistryMethods},                                                              \
    {.namespaceName = "", .name = "ParticleAutoPlay", ORRERY_CLASS(ParticleAutoPlay),                                \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = effect_tables::kAutoPlayFields,             \
     .methods = effect_tables::kAutoPlayMethods},                                                                    \
    {.namespaceName = "", .name = "MessageRelay", ORRERY_CLASS(MessageRelay),                                        \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = effect_tables::kMessageRelayFields,         \
     .methods = effect_tables::kMessageRelayMethods},                                                                \
    {.namespaceName = "", .name = "ParticleTint", ORRERY_CLASS(ParticleTint),                                        \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = effect_tables::kParticleTintFields,         \
     .methods = effect_tables::kParticleTintMethods},                                                                \
    {.namespaceName = "", .name = "TrailPoint", ORRERY_CLASS(TrailPoint), .parent = &orrery::ClassOf<orrery::Object>, \
     .fields = effect_tables::kTrailPointFields},                                                                    \
    {.namespaceName = "", .name = "CameraFacingTrail", ORRERY_CLASS(CameraFacingTrail),                              \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = effect_tables::kCameraFacingTrailFields,    \
     .methods = effect_tables::kCameraFacingTrailMethods}
