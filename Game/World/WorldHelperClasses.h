/*
 * Builds compile-time tables that describe six world classes to the Orrery runtime, then gathers
 * them in one macro list. For each class a field table and a method table are made, and
 * GAME_WORLD_HELPER_CLASS joins the pair to the class's name, type and parent. Field tables begin
 * with what the class itself declares in ContentFieldDefinitions; four of them add run-time state
 * here. Two methods of MovingGrindPoint also carry inspector attributes, which are made by factory
 * functions because they are run-time objects. A new class needs its two tables and an entry in
 * GAME_WORLD_HELPER_CLASSES.
 */
#pragma once

// Registration tables of the object silhouettes, moving grind points, mesh
// impact animation and the small world helpers, listed by the game's assembly.

#include "Game/Util/InspectorActions.h"
#include "Game/Util/InspectorAttributes.h"
#include "Game/World/MeshAnimator.h"
#include "Game/World/MovingGrindPoint.h"
#include "Game/World/ObjectSilhouette.h"
#include "Game/World/SmallWorldHelpers.h"
#include "Platform/Orrery/Registration.h"

namespace Game::world_helper_tables
{
using orrery::kFieldNotSerialized;
using orrery::kFieldPublic;
// Flags for state that is registered as public but kept out of serialization, so these values have
// to be established again at run time.
inline constexpr uint32_t kRuntime = kFieldPublic | kFieldNotSerialized;
// Only run-time state is listed here. A setting that belongs to the content goes into
// ObjectSilhouette::ContentFieldDefinitions, and listing it here as well would register it twice.
// Each entry names a member, so renaming one in the class means changing it here too.
inline constexpr auto kSilhouetteFields = WithContentFields(ObjectSilhouette::ContentFieldDefinitions(), {
    ORRERY_FIELD(ObjectSilhouette, projected, kRuntime),
    ORRERY_FIELD(ObjectSilhouette, dirty, kRuntime),
    ORRERY_FIELD(ObjectSilhouette, surfaceHit, kRuntime),
    ORRERY_FIELD(ObjectSilhouette, heightAboveSurface, kRuntime),
    ORRERY_FIELD(ObjectSilhouette, position, kRuntime),
    ORRERY_FIELD(ObjectSilhouette, lastPosition, kRuntime),
    ORRERY_FIELD(ObjectSilhouette, shadowLength, kRuntime),
    ORRERY_FIELD(ObjectSilhouette, lightingValue, kRuntime),
    ORRERY_FIELD(ObjectSilhouette, appliedShadowLength, kRuntime),
    ORRERY_FIELD(ObjectSilhouette, appliedLightingValue, kRuntime),
    ORRERY_FIELD(ObjectSilhouette, lipDepth, kRuntime),
    ORRERY_FIELD(ObjectSilhouette, lipLift, kRuntime),
    ORRERY_FIELD(ObjectSilhouette, created, kRuntime),
    ORRERY_FIELD(ObjectSilhouette, ownObject, kRuntime),
    ORRERY_FIELD(ObjectSilhouette, ownTransform, kRuntime),
    ORRERY_FIELD(ObjectSilhouette, silhouetteObject, kRuntime),
    ORRERY_FIELD(ObjectSilhouette, silhouetteTransform, kRuntime),
    ORRERY_FIELD(ObjectSilhouette, silhouetteRenderer, kRuntime),
    ORRERY_FIELD(ObjectSilhouette, silhouetteFilter, kRuntime),
    ORRERY_FIELD(ObjectSilhouette, sourceRenderer, kRuntime),
    ORRERY_FIELD(ObjectSilhouette, restVertices, kRuntime),
    ORRERY_FIELD(ObjectSilhouette, vertices, kRuntime)});
// The array takes its size from its entries, so a new method needs just one more line. Construct
// goes through ORRERY_CONSTRUCTOR, unlike the ordinary methods.
inline constexpr orrery::MethodDefinition kSilhouetteMethods[] = {
    ORRERY_CONSTRUCTOR(ObjectSilhouette, Construct), ORRERY_METHOD(ObjectSilhouette, OnEnable),
    ORRERY_METHOD(ObjectSilhouette, OnDisable),      ORRERY_METHOD(ObjectSilhouette, Start),
    ORRERY_METHOD(ObjectSilhouette, Update),         ORRERY_METHOD(ObjectSilhouette, LateUpdate),
    ORRERY_METHOD(ObjectSilhouette, Create),         ORRERY_METHOD(ObjectSilhouette, Refresh),
    ORRERY_METHOD(ObjectSilhouette, UpdateVisibility), ORRERY_METHOD(ObjectSilhouette, Project),
    ORRERY_METHOD(ObjectSilhouette, Apply),          ORRERY_METHOD(ObjectSilhouette, Hide),
    ORRERY_METHOD(ObjectSilhouette, SyncWithRenderer), ORRERY_METHOD(ObjectSilhouette, TrackMovement),
    ORRERY_METHOD(ObjectSilhouette, FlipMesh)};
// One declaration makes five arrays, so each name needs its own brackets. kOffset labels an
// argument in both commands; changing it alters both.
inline constexpr char kSetOffsetCommand[] = "Define movement offset of the MovingGrindPoint", kOffset[] = "Offset",
                      kMoveOnceCommand[] = "Moves only once to desired height", kDuration[] = "Duration",
                      kUseGrindPoint[] = "Use Grind Point";
// A function and not a constant, because the attribute and its strings are created at run time and
// cannot sit in a constexpr table. The table stores the function's address instead.
inline orrery::Object* SetOffsetCommand()
{
    auto* attribute = orrery::New<InspectorActionAttribute>();
    // After the command's text, arguments come as pairs of kind and label: here a single float
    // labelled "Offset".
    attribute->Construct(orrery::String::New(kSetOffsetCommand), kArgFloat, orrery::String::New(kOffset));
    return attribute;
}
// Works like SetOffsetCommand, but describes three arguments.
inline orrery::Object* MoveOnceCommand()
{
    auto* attribute = orrery::New<InspectorActionAttribute>();
    // The pairs keep the order float "Offset", float "Duration", bool "Use Grind Point". A kind
    // must stay directly before its label, or the later pairs shift.
    attribute->Construct(orrery::String::New(kMoveOnceCommand), kArgFloat, orrery::String::New(kOffset), kArgFloat,
                         orrery::String::New(kDuration), kArgBool, orrery::String::New(kUseGrindPoint));
    return attribute;
}
// Each entry pairs the attribute's class with its factory. Both are function addresses, so
// initializing the table creates no object.
inline constexpr orrery::AttributeDefinition kSetOffsetAttributes[] = {
    {&orrery::ClassOf<InspectorActionAttribute>, &SetOffsetCommand}};
inline constexpr orrery::AttributeDefinition kMoveOnceAttributes[] = {
    {&orrery::ClassOf<InspectorActionAttribute>, &MoveOnceCommand}};
// The saved state, offset and duration are flagged like the live motion state, so they too stay
// out of the serialized content.
inline constexpr auto kMovingPointFields = WithContentFields(MovingGrindPoint::ContentFieldDefinitions(), {
    ORRERY_FIELD(MovingGrindPoint, basePosition, kRuntime),
    ORRERY_FIELD(MovingGrindPoint, parentTransform, kRuntime),
    ORRERY_FIELD(MovingGrindPoint, localPosition, kRuntime),
    ORRERY_FIELD(MovingGrindPoint, impulse, kRuntime),
    ORRERY_FIELD(MovingGrindPoint, impulseOffset, kRuntime),
    ORRERY_FIELD(MovingGrindPoint, time, kRuntime),
    ORRERY_FIELD(MovingGrindPoint, active, kRuntime),
    ORRERY_FIELD(MovingGrindPoint, frameCount, kRuntime),
    ORRERY_FIELD(MovingGrindPoint, settledSoundPosted, kRuntime),
    ORRERY_FIELD(MovingGrindPoint, savedState, kRuntime),
    ORRERY_FIELD(MovingGrindPoint, savedOffset, kRuntime),
    ORRERY_FIELD(MovingGrindPoint, savedDuration, kRuntime)});
// SetOffset and MoveOnce are wrapped in WithAttributes, which attaches their inspector commands;
// the other entries are plain. The attribute arrays must be declared above this table because it
// names them.
inline constexpr orrery::MethodDefinition kMovingPointMethods[] = {
    ORRERY_CONSTRUCTOR(MovingGrindPoint, Construct), ORRERY_METHOD(MovingGrindPoint, OnEnable),
    ORRERY_METHOD(MovingGrindPoint, OnDisable),      ORRERY_METHOD(MovingGrindPoint, Update),
    ORRERY_METHOD(MovingGrindPoint, ResetMotion),    ORRERY_METHOD(MovingGrindPoint, Arm),
    ORRERY_METHOD(MovingGrindPoint, SaveState),
    WithAttributes(ORRERY_METHOD(MovingGrindPoint, SetOffset), kSetOffsetAttributes),
    WithAttributes(ORRERY_METHOD(MovingGrindPoint, MoveOnce), kMoveOnceAttributes),
    ORRERY_METHOD(MovingGrindPoint, RestoreMotion),
    ORRERY_METHOD(MovingGrindPoint, AddImpulse),     ORRERY_METHOD(MovingGrindPoint, UpdateMotion)};
inline constexpr auto kMeshAnimatorFields = WithContentFields(MeshAnimator::ContentFieldDefinitions(), {
    ORRERY_FIELD(MeshAnimator, restVertices, kRuntime),
    ORRERY_FIELD(MeshAnimator, directions, kRuntime),
    ORRERY_FIELD(MeshAnimator, workingVertices, kRuntime),
    ORRERY_FIELD(MeshAnimator, distances, kRuntime),
    ORRERY_FIELD(MeshAnimator, initialized, kRuntime),
    ORRERY_FIELD(MeshAnimator, playing, kRuntime),
    ORRERY_FIELD(MeshAnimator, hitPoint, kRuntime),
    ORRERY_FIELD(MeshAnimator, strength, kRuntime)});
// The text kAnimationRoutine in the helper texts spells AnimateImpact as well, so a rename of that
// method has to cover both.
inline constexpr orrery::MethodDefinition kMeshAnimatorMethods[] = {
    ORRERY_CONSTRUCTOR(MeshAnimator, Construct), ORRERY_METHOD(MeshAnimator, Start),
    ORRERY_METHOD(MeshAnimator, Play),           ORRERY_METHOD(MeshAnimator, Prepare),
    ORRERY_METHOD(MeshAnimator, Init),           ORRERY_METHOD(MeshAnimator, ResetMesh),
    ORRERY_METHOD(MeshAnimator, AnimateImpact),  ORRERY_METHOD(MeshAnimator, OnDrawGizmos)};
// With no run-time fields to add, the class's own definitions serve as the whole table and
// WithContentFields is not needed.
inline constexpr auto kChainJointFields = ChainJoint::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kChainJointMethods[] = {
    ORRERY_CONSTRUCTOR(ChainJoint, Construct), ORRERY_METHOD(ChainJoint, Awake),
    ORRERY_METHOD(ChainJoint, StoreRestPose),  ORRERY_METHOD(ChainJoint, SetAngle),
    ORRERY_METHOD(ChainJoint, ApplyAngles)};
// Both the measured height and the transform are run-time state; the probe's settings come from
// the class.
inline constexpr auto kHeightProbeFields = WithContentFields(GroundHeightProbe::ContentFieldDefinitions(), {
    ORRERY_FIELD(GroundHeightProbe, height, kRuntime),
    ORRERY_FIELD(GroundHeightProbe, ownTransform, kRuntime)});
inline constexpr orrery::MethodDefinition kHeightProbeMethods[] = {ORRERY_CONSTRUCTOR(GroundHeightProbe, Construct),
                                                                   ORRERY_METHOD(GroundHeightProbe, Awake),
                                                                   ORRERY_METHOD(GroundHeightProbe, Update)};
// This class registers no run-time state, and its sole registered method is the constructor.
inline constexpr auto kKeywordSetFields = ShaderKeywordSet::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kKeywordSetMethods[] = {ORRERY_CONSTRUCTOR(ShaderKeywordSet, Construct)};
}

// T is used both as text and as a type: ChainJoint gives the name "ChainJoint" and the type
// Game::ChainJoint. Table names are qualified here, so the macro can be expanded outside the
// namespace, while base is used as written and must arrive qualified. Designated initializers have
// to follow the declaration order of the members, so the parts cannot be rearranged freely.
#define GAME_WORLD_HELPER_CLASS(T, base, fieldTable, methodTable)                                                    \
    {.namespaceName = "", .name = #T, ORRERY_CLASS(Game::T), .parent = &orrery::ClassOf<base>,                       \
     .fields = Game::world_helper_tables::fieldTable, .methods = Game::world_helper_tables::methodTable}

// Entries are separated by commas with none after the last, so whoever expands the list supplies
// any comma that follows. Every line but the last needs its closing backslash, and a line comment
// inside would swallow the entries after it.
#define GAME_WORLD_HELPER_CLASSES                                                                                    \
    GAME_WORLD_HELPER_CLASS(ObjectSilhouette, FenraEngine::ScriptBehaviour, kSilhouetteFields, kSilhouetteMethods),  \
        GAME_WORLD_HELPER_CLASS(MovingGrindPoint, Game::ResettableBehaviour, kMovingPointFields, kMovingPointMethods), \
        GAME_WORLD_HELPER_CLASS(MeshAnimator, Game::ResettableBehaviour, kMeshAnimatorFields, kMeshAnimatorMethods), \
        GAME_WORLD_HELPER_CLASS(ChainJoint, FenraEngine::ScriptBehaviour, kChainJointFields, kChainJointMethods),    \
        GAME_WORLD_HELPER_CLASS(GroundHeightProbe, FenraEngine::ScriptBehaviour, kHeightProbeFields,                  \
                                kHeightProbeMethods),                                                                \
        GAME_WORLD_HELPER_CLASS(ShaderKeywordSet, FenraEngine::ScriptableObject, kKeywordSetFields, kKeywordSetMethods)
