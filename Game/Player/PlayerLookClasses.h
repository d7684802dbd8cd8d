#pragma once

// Registration tables of the player's looks: the ribbon, the chain, the
// silhouette and its parts, the tint and its layers, the boost gauge and the sprite follower, listed by the
// game's assembly.

#include "Game/Player/BoostGauge.h"
#include "Game/Player/CharacterRibbon.h"
#include "Game/Player/PlayerChain.h"
#include "Game/Player/PlayerSilhouette.h"
#include "Game/Player/PlayerTint.h"
#include "Game/Player/SpriteFollower.h"
#include "Platform/Orrery/Registration.h"

namespace Game::look_tables
{
using orrery::kFieldNotSerialized;
using orrery::kFieldPrivate;
using orrery::kFieldPublic;
using orrery::kFieldStatic;
inline constexpr uint32_t kRuntime = kFieldPublic | kFieldNotSerialized;
inline constexpr auto kRibbonFields = WithContentFields(CharacterRibbon::ContentFieldDefinitions(), {
    ORRERY_FIELD(CharacterRibbon, restPoint, kRuntime),
    ORRERY_FIELD(CharacterRibbon, position, kRuntime),
    ORRERY_FIELD(CharacterRibbon, rotation, kRuntime),
    ORRERY_FIELD(CharacterRibbon, force, kRuntime),
    ORRERY_FIELD(CharacterRibbon, acceleration, kRuntime),
    ORRERY_FIELD(CharacterRibbon, velocity, kRuntime),
    ORRERY_FIELD(CharacterRibbon, initialised, kRuntime)});
inline constexpr orrery::MethodDefinition kRibbonMethods[] = {
    ORRERY_CONSTRUCTOR(CharacterRibbon, Construct),   ORRERY_METHOD(CharacterRibbon, Start),
    ORRERY_METHOD(CharacterRibbon, Update),           ORRERY_METHOD(CharacterRibbon, OnDrawGizmos),
    ORRERY_METHOD(CharacterRibbon, EnsureInitialised), ORRERY_METHOD(CharacterRibbon, Initialise),
    ORRERY_METHOD(CharacterRibbon, Step),             ORRERY_METHOD(CharacterRibbon, SmoothCurve),
    ORRERY_METHOD(CharacterRibbon, WindOffset),       ORRERY_METHOD(CharacterRibbon, DrawGizmos)};
inline constexpr auto kFollowerFields = WithContentFields(SpriteFollower::ContentFieldDefinitions(), {
    ORRERY_FIELD(SpriteFollower, secondaryObject, kFieldPrivate),
    ORRERY_FIELD(SpriteFollower, rotation, kRuntime),
    ORRERY_FIELD(SpriteFollower, secondaryRotation, kRuntime)});
inline constexpr orrery::MethodDefinition kFollowerMethods[] = {
    ORRERY_CONSTRUCTOR(SpriteFollower, Construct),       ORRERY_METHOD(SpriteFollower, Start),
    ORRERY_METHOD(SpriteFollower, Initialise),           ORRERY_METHOD(SpriteFollower, Update),
    ORRERY_METHOD(SpriteFollower, RefreshSprites),       ORRERY_METHOD(SpriteFollower, RebuildSpritesOverFrames),
    ORRERY_METHOD(SpriteFollower, RebuildRoutine),       ORRERY_METHOD(SpriteFollower, ApplySpriteSettings),
    ORRERY_METHOD(SpriteFollower, NoOp)};
inline constexpr orrery::FieldDefinition kSilhouettePartFields[] = {
    ORRERY_FIELD(SilhouettePart, kind),         ORRERY_FIELD(SilhouettePart, spriteRenderer),
    ORRERY_FIELD(SilhouettePart, meshFilter),   ORRERY_FIELD(SilhouettePart, vertexSource),
    ORRERY_FIELD(SilhouettePart, ribbon),       ORRERY_FIELD(SilhouettePart, vertices)};
inline constexpr orrery::MethodDefinition kSilhouettePartMethods[] = {
    ORRERY_METHOD(SilhouettePart, GetTransform), ORRERY_METHOD(SilhouettePart, RefreshVertices),
    ORRERY_METHOD(SilhouettePart, IsVisible)};
inline constexpr auto kSilhouetteFields = WithContentFields(PlayerSilhouette::ContentFieldDefinitions(), {
    ORRERY_FIELD(PlayerSilhouette, frameCounter, kRuntime),
    ORRERY_FIELD(PlayerSilhouette, parts, kRuntime),
    ORRERY_FIELD(PlayerSilhouette, partVertices, kRuntime),
    ORRERY_FIELD(PlayerSilhouette, previousVertices, kRuntime),
    ORRERY_FIELD(PlayerSilhouette, blendedVertices, kRuntime),
    ORRERY_FIELD(PlayerSilhouette, worldVertices, kRuntime),
    ORRERY_FIELD(PlayerSilhouette, projectedVertices, kRuntime),
    ORRERY_FIELD(PlayerSilhouette, uvs, kRuntime),
    ORRERY_FIELD(PlayerSilhouette, shadowLength, kRuntime),
    ORRERY_FIELD(PlayerSilhouette, lipDepth, kRuntime),
    ORRERY_FIELD(PlayerSilhouette, lipLift, kRuntime),
    ORRERY_FIELD(PlayerSilhouette, surfaceHit, kRuntime),
    ORRERY_FIELD(PlayerSilhouette, hitPoint, kRuntime),
    ORRERY_FIELD(PlayerSilhouette, shadowUv, kRuntime),
    ORRERY_FIELD(PlayerSilhouette, silhouetteTransform, kRuntime),
    ORRERY_FIELD(PlayerSilhouette, silhouetteFilter, kRuntime),
    ORRERY_FIELD(PlayerSilhouette, silhouetteRenderer, kRuntime),
    ORRERY_FIELD(PlayerSilhouette, groundAtMinX, kRuntime),
    ORRERY_FIELD(PlayerSilhouette, groundAtMaxX, kRuntime),
    ORRERY_FIELD(PlayerSilhouette, minX, kRuntime),
    ORRERY_FIELD(PlayerSilhouette, maxX, kRuntime)});
inline constexpr orrery::MethodDefinition kSilhouetteMethods[] = {
    ORRERY_CONSTRUCTOR(PlayerSilhouette, Construct), ORRERY_METHOD(PlayerSilhouette, Start),
    ORRERY_METHOD(PlayerSilhouette, LateUpdate),     ORRERY_METHOD(PlayerSilhouette, NoOp),
    ORRERY_METHOD(PlayerSilhouette, Build),          ORRERY_METHOD(PlayerSilhouette, UpdateSilhouette),
    ORRERY_METHOD(PlayerSilhouette, Rebuild),        ORRERY_METHOD(PlayerSilhouette, CheckSurface),
    ORRERY_METHOD(PlayerSilhouette, Project)};
inline constexpr auto kChainFields = WithContentFields(PlayerChain::ContentFieldDefinitions(), {
    ORRERY_FIELD(PlayerChain, pointCount, kRuntime),
    ORRERY_FIELD(PlayerChain, segmentFactor, kRuntime),
    ORRERY_FIELD(PlayerChain, anchorPosition, kRuntime),
    ORRERY_FIELD(PlayerChain, xs, kRuntime),
    ORRERY_FIELD(PlayerChain, ys, kRuntime),
    ORRERY_FIELD(PlayerChain, pointIndex, kFieldPrivate),
    ORRERY_FIELD(PlayerChain, swayPhase, kRuntime),
    ORRERY_FIELD(PlayerChain, swayOffset, kRuntime),
    ORRERY_FIELD(PlayerChain, swayDirection, kRuntime),
    ORRERY_FIELD(PlayerChain, ribbon, kRuntime),
    ORRERY_FIELD(PlayerChain, cachedTransform, kFieldPrivate),
    ORRERY_FIELD(PlayerChain, cachedGameObject, kFieldPrivate),
    ORRERY_FIELD(PlayerChain, player, kFieldPrivate),
    ORRERY_FIELD(PlayerChain, ribbonObject, kRuntime),
    ORRERY_FIELD(PlayerChain, ribbonRenderer, kFieldPrivate)});
inline constexpr orrery::FieldDefinition kChainStaticFields[] = {
    ORRERY_STATIC_FIELD(PlayerChain::Statics, container, kFieldPrivate | kFieldStatic)};
inline constexpr orrery::MethodDefinition kChainMethods[] = {
    ORRERY_CONSTRUCTOR(PlayerChain, Construct),    ORRERY_METHOD(PlayerChain, Awake),
    ORRERY_METHOD(PlayerChain, Start),             ORRERY_METHOD(PlayerChain, Update),
    ORRERY_METHOD(PlayerChain, OnEnable),          ORRERY_METHOD(PlayerChain, OnDisable),
    ORRERY_METHOD(PlayerChain, CacheReferences),   ORRERY_METHOD(PlayerChain, Build),
    ORRERY_METHOD(PlayerChain, Simulate),          ORRERY_METHOD(PlayerChain, PlacePoint),
    ORRERY_METHOD(PlayerChain, Show),              ORRERY_METHOD(PlayerChain, Hide),
    ORRERY_METHOD(PlayerChain, SetWidth),          ORRERY_METHOD(PlayerChain, SetLengthScale),
    ORRERY_METHOD(PlayerChain, TweenLengthScale),  ORRERY_METHOD(PlayerChain, SetColor)};
inline constexpr auto kTintLayerFields = TintLayer::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kTintLayerMethods[] = {ORRERY_CONSTRUCTOR(TintLayer, Construct),
                                                                 ORRERY_METHOD(TintLayer, Release)};
inline constexpr auto kTintFields = WithContentFields(PlayerTint::ContentFieldDefinitions(), {
    ORRERY_FIELD(PlayerTint, current, kRuntime),
    ORRERY_FIELD(PlayerTint, target, kRuntime)});
inline constexpr orrery::MethodDefinition kTintMethods[] = {
    ORRERY_CONSTRUCTOR(PlayerTint, Construct), ORRERY_METHOD(PlayerTint, Awake),
    ORRERY_METHOD(PlayerTint, Update),         ORRERY_METHOD(PlayerTint, OnDisable),
    ORRERY_METHOD(PlayerTint, OnDestroy),      ORRERY_METHOD(PlayerTint, ClaimLayer),
    ORRERY_METHOD(PlayerTint, ComputeTarget),  ORRERY_METHOD(PlayerTint, ResetMaterials),
    ORRERY_METHOD(PlayerTint, Clear)};
inline constexpr auto kGaugeFields = WithContentFields(BoostGauge::ContentFieldDefinitions(), {
    ORRERY_FIELD(BoostGauge, riseRate, kRuntime),
    ORRERY_FIELD(BoostGauge, targetFill, kRuntime),
    ORRERY_FIELD(BoostGauge, lastLevel, kRuntime),
    ORRERY_FIELD(BoostGauge, dropThreshold, kRuntime),
    ORRERY_FIELD(BoostGauge, rising, kRuntime),
    ORRERY_FIELD(BoostGauge, board, kRuntime),
    ORRERY_FIELD(BoostGauge, layer, kRuntime)});
inline constexpr orrery::MethodDefinition kGaugeMethods[] = {
    ORRERY_CONSTRUCTOR(BoostGauge, Construct), ORRERY_METHOD(BoostGauge, Start), ORRERY_METHOD(BoostGauge, Update),
    ORRERY_METHOD(BoostGauge, Initialise)};
}

#define GAME_PLAYER_LOOK_CLASSES                                                                                     \
    {.namespaceName = "", .name = "CharacterRibbon", ORRERY_CLASS(CharacterRibbon),                                  \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = look_tables::kRibbonFields,                 \
     .methods = look_tables::kRibbonMethods},                                                                        \
        {.namespaceName = "", .name = "SpriteFollower", ORRERY_CLASS(SpriteFollower),                                \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = look_tables::kFollowerFields,           \
         .methods = look_tables::kFollowerMethods},                                                                  \
        {.namespaceName = "", .name = "SilhouetteExclusion", ORRERY_CLASS(SilhouetteExclusion),                      \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>},                                                  \
        {.namespaceName = "", .name = "SilhouettePart", ORRERY_CLASS(SilhouettePart),                                \
         .parent = &orrery::ClassOf<orrery::Object>, .fields = look_tables::kSilhouettePartFields,                  \
         .methods = look_tables::kSilhouettePartMethods},                                                            \
        {.namespaceName = "", .name = "PlayerSilhouette", ORRERY_CLASS(PlayerSilhouette),                            \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = look_tables::kSilhouetteFields,         \
         .methods = look_tables::kSilhouetteMethods},                                                                \
        {.namespaceName = "", .name = "PlayerChain", ORRERY_CLASS(PlayerChain),                                          \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = look_tables::kChainFields,                  \
     .methods = look_tables::kChainMethods, .staticSize = sizeof(PlayerChain::Statics),                              \
     .staticFields = look_tables::kChainStaticFields},                                                               \
        {.namespaceName = "", .name = "TintLayer", ORRERY_CLASS(TintLayer), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = look_tables::kTintLayerFields, \
         .methods = look_tables::kTintLayerMethods},                                                                 \
        {.namespaceName = "", .name = "PlayerTint", ORRERY_CLASS(PlayerTint),                                        \
         .parent = &orrery::ClassOf<Singleton<PlayerTint>>, .fields = look_tables::kTintFields,                     \
         .methods = look_tables::kTintMethods},                                                                      \
    {                                                                                                                \
        .namespaceName = "", .name = "BoostGauge", ORRERY_CLASS(BoostGauge),                                         \
        .parent = &orrery::ClassOf<Singleton<BoostGauge>>, .fields = look_tables::kGaugeFields,                     \
        .methods = look_tables::kGaugeMethods                                                                        \
    }
