/*
 * Describes the classes of the generated world to the orrery runtime as compile-time data. A class
 * has tables for its fields and methods and, where it has static state, one for its static fields.
 * GAME_WORLD_CLASSES then ties these tables to the class's name, parent and type attributes in one
 * long initializer list. Content fields come from the class itself, while other fields and the
 * methods are listed by hand. A member missing from its table still works in C++ but is not
 * registered, and a table has no effect until a class entry names it.
 */
#pragma once

// Registration tables of the generated world's classes, listed by the game's assembly.

#include "Game/Util/InspectorActions.h"
#include "Game/World/Bezier.h"
#include "Game/World/BiomeList.h"
#include "Game/World/BreakableObstacle.h"
#include "Game/World/TimeWindowObject.h"
#include "Game/World/EffectTable.h"
#include "Game/World/GrindClasses.h"
#include "Game/World/ItemClasses.h"
#include "Game/World/RandomTrigger.h"
#include "Game/World/SeededSequence.h"
#include "Game/World/ProceduralMeshClasses.h"
#include "Game/World/SilhouetteClasses.h"
#include "Game/World/SpriteBatchClasses.h"
#include "Game/World/StringObject.h"
#include "Game/World/SurfaceHit.h"
#include "Game/World/SurfaceQuery.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/TerrainMeshGenerator.h"
#include "Game/World/TerrainSnap.h"
#include "Game/World/TerrainSegmentList.h"
#include "Game/World/WaterClasses.h"
#include "Game/World/WorldTrigger.h"
#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/Registration.h"

namespace Game::world_tables
{
using orrery::kFieldNotSerialized;
using orrery::kFieldPrivate;
using orrery::kFieldPublic;
using orrery::kFieldStatic;
// Used for RandomTrigger's ExtraReset and ClearState, the two methods in these tables that are
// explicitly registered as virtual. Entries without a flags argument take what ORRERY_METHOD
// supplies by itself.
inline constexpr uint32_t kVirtual = orrery::kMethodPublic | orrery::kMethodVirtual;
// For state that other classes may reach but that must not be saved with the content. Plain
// kFieldPublic would lose the second half of that, so use this for caches, counters and references
// found at run time.
inline constexpr uint32_t kRuntime = kFieldPublic | kFieldNotSerialized;
// Shared by TerrainSegment, SurfaceHit and BezierControlPointMode, which are two value types and
// an enum. They are sealed because nothing can derive from such types; serializable classes such
// as SegmentTemplate leave the sealed flag out.
inline constexpr uint32_t kSerializableValue = orrery::kTypePublic | orrery::kTypeSealed | orrery::kTypeSerializable;

// The whole table comes from the class, so a new content field is declared in TerrainSegment and
// needs no change here. The type is left to auto because the function decides it.
inline constexpr auto kTerrainSegmentFields = TerrainSegment::ContentFieldDefinitions();
// Names with get_ follow the .NET convention for property getters, and they are registered as
// ordinary methods. A constructor entry is absent: the type is registered as a value type, which
// can exist without running one.
inline constexpr orrery::MethodDefinition kTerrainSegmentMethods[] = {
    ORRERY_METHOD(TerrainSegment, get_Size), ORRERY_METHOD(TerrainSegment, get_EndPoint),
    ORRERY_METHOD(TerrainSegment, SetEnd),   ORRERY_METHOD(TerrainSegment, get_EndX),
    ORRERY_METHOD(TerrainSegment, GetBounds)};
// Content fields only. Should the template ever need state that lives just for a run, the table
// would have to change to the WithContentFields form used for TerrainZone.
inline constexpr auto kSegmentTemplateFields = SegmentTemplate::ContentFieldDefinitions();
// Constructors go through their own macro, which takes the name of the C++ method that does the
// work, here Construct. The object is allocated first and Construct then fills it.
inline constexpr orrery::MethodDefinition kSegmentTemplateMethods[] = {ORRERY_CONSTRUCTOR(SegmentTemplate, Construct)};
// WithContentFields merges the class's content fields with the entries in braces. The zone is a
// ScriptableObject, so the mark on excludeMask matters: it keeps a value set during play out of
// the stored asset.
inline constexpr auto kTerrainZoneFields = WithContentFields(TerrainZone::ContentFieldDefinitions(), {
    ORRERY_FIELD(TerrainZone, excludeMask, kRuntime)});
// Only the constructor is registered, as a zone is data. Choosing, measuring and placing zones are
// registered on TerrainManager, for example ChooseNextZone, GetZoneLength and PlaceZone.
inline constexpr orrery::MethodDefinition kTerrainZoneMethods[] = {ORRERY_CONSTRUCTOR(TerrainZone, Construct)};
// A plain array is enough because there are no content fields to merge. The sequence and the
// template cursor are private to the list; the segments, the current entry, the last end position
// and the next serial can be reached from outside but are not saved.
inline constexpr orrery::FieldDefinition kSegmentListFields[] = {
    ORRERY_FIELD(TerrainSegmentList, segments, kRuntime),     ORRERY_FIELD(TerrainSegmentList, current, kRuntime),
    ORRERY_FIELD(TerrainSegmentList, lastEndX, kRuntime),     ORRERY_FIELD(TerrainSegmentList, lastEndY, kRuntime),
    ORRERY_FIELD(TerrainSegmentList, nextSerial, kRuntime),   ORRERY_FIELD(TerrainSegmentList, sequence, kFieldPrivate),
    ORRERY_FIELD(TerrainSegmentList, templateCursor, kFieldPrivate)};
// AppendSegment and AppendSegments, like RelinkArray and RelinkList, are separate names and not
// overloads, so the macro can take each address directly. Giving one of these methods an overload
// would make its entry ambiguous and stop the build; it would then need ORRERY_METHOD_NAMED with a
// cast, as AddEntry has in the SeededSequence table.
inline constexpr orrery::MethodDefinition kSegmentListMethods[] = {
    ORRERY_CONSTRUCTOR(TerrainSegmentList, Construct),  ORRERY_METHOD(TerrainSegmentList, get_Count),
    ORRERY_METHOD(TerrainSegmentList, HasIndex),        ORRERY_METHOD(TerrainSegmentList, GetSegment),
    ORRERY_METHOD(TerrainSegmentList, AddSegment),      ORRERY_METHOD(TerrainSegmentList, AppendSegment),
    ORRERY_METHOD(TerrainSegmentList, AppendSegments),  ORRERY_METHOD(TerrainSegmentList, SetSegment),
    ORRERY_METHOD(TerrainSegmentList, RemoveFirst),     ORRERY_METHOD(TerrainSegmentList, SetCurrent),
    ORRERY_METHOD(TerrainSegmentList, GetDebugText),    ORRERY_METHOD(TerrainSegmentList, ToString),
    ORRERY_METHOD(TerrainSegmentList, RelinkArray),     ORRERY_METHOD(TerrainSegmentList, RelinkList)};

// The mesh points still to be built, the strip points and the chunk length are private working
// state. The other extras, such as the camera transform and the item spawner, are open to other
// classes but marked as not serialized, so references to them are not written out with the scene.
inline constexpr auto kTerrainManagerFields = WithContentFields(TerrainManager::ContentFieldDefinitions(), {
    ORRERY_FIELD(TerrainManager, pendingMeshPoints, kFieldPrivate),
    ORRERY_FIELD(TerrainManager, stripPoints, kFieldPrivate),
    ORRERY_FIELD(TerrainManager, chunkLength, kFieldPrivate),
    ORRERY_FIELD(TerrainManager, cameraTransform, kRuntime),
    ORRERY_FIELD(TerrainManager, seededSequence, kRuntime),
    ORRERY_FIELD(TerrainManager, gameModes, kRuntime),
    ORRERY_FIELD(TerrainManager, cameraController, kRuntime),
    ORRERY_FIELD(TerrainManager, itemSpawner, kRuntime),
    ORRERY_FIELD(TerrainManager, debugStyle, kRuntime)});
// The entries point into TerrainManager::Statics, so the class entry has to give that struct's
// size as well. SequenceNeeded is private because it is the storage behind an event: listeners
// join and leave through add_SequenceNeeded and remove_SequenceNeeded, which are in the method
// table.
inline constexpr orrery::FieldDefinition kTerrainManagerStaticFields[] = {
    ORRERY_STATIC_FIELD(TerrainManager::Statics, segments, kFieldPublic | kFieldStatic),
    ORRERY_STATIC_FIELD(TerrainManager::Statics, hasChasm, kFieldPublic | kFieldStatic),
    ORRERY_STATIC_FIELD(TerrainManager::Statics, SequenceNeeded, kFieldPrivate | kFieldStatic)};
// Ordered roughly by task: start-up and generation, then zones and custom sequences, then the
// event's accessors, and at the end the queries for height, segment, chasm and surface. The method
// HasChasm and the static field hasChasm differ only in the case of one letter, so take care which
// one a change is meant for.
inline constexpr orrery::MethodDefinition kTerrainManagerMethods[] = {
    ORRERY_CONSTRUCTOR(TerrainManager, Construct),           ORRERY_METHOD(TerrainManager, Awake),
    ORRERY_METHOD(TerrainManager, Start),                    ORRERY_METHOD(TerrainManager, Update),
    ORRERY_METHOD(TerrainManager, GenerateAhead),            ORRERY_METHOD(TerrainManager, ResetZoneMarkers),
    ORRERY_METHOD(TerrainManager, BuildSegmentPoints),       ORRERY_METHOD(TerrainManager, GetChunkLength),
    ORRERY_METHOD(TerrainManager, TrimBehindPlayer),         ORRERY_METHOD(TerrainManager, ResetToGenerated),
    ORRERY_METHOD(TerrainManager, BuildRange),               ORRERY_METHOD(TerrainManager, FlushMeshPoints),
    ORRERY_METHOD(TerrainManager, SpawnZoneItemsLater),      ORRERY_METHOD(TerrainManager, CheckZones),
    ORRERY_METHOD(TerrainManager, PlaceRandomCustomSequence), ORRERY_METHOD(TerrainManager, CanPlaceSequence),
    ORRERY_METHOD(TerrainManager, PlaceCustomSequence),      ORRERY_METHOD(TerrainManager, ChooseNextZone),
    ORRERY_METHOD(TerrainManager, SetZone),                  ORRERY_METHOD(TerrainManager, GetCurrentZone), ORRERY_METHOD(TerrainManager, GetZoneLength),
    ORRERY_METHOD(TerrainManager, PlaceZoneForDistance),     ORRERY_METHOD(TerrainManager, PlaceZone),
    ORRERY_METHOD(TerrainManager, AppendSegmentFromTemplate), ORRERY_METHOD(TerrainManager, RememberSequence),
    ORRERY_METHOD(TerrainManager, IsRecentSequence),         ORRERY_METHOD(TerrainManager, ApplyGoalSequenceBoosts),
    ORRERY_METHOD(TerrainManager, FetchAllCustomSequences),  ORRERY_METHOD(TerrainManager, WatchSequences),
    ORRERY_METHOD(TerrainManager, add_SequenceNeeded),       ORRERY_METHOD(TerrainManager, remove_SequenceNeeded),
    ORRERY_METHOD(TerrainManager, GetSegmentAt),             ORRERY_METHOD(TerrainManager, GetHeightAt),
    ORRERY_METHOD(TerrainManager, GetHeightAndSegmentAt),    ORRERY_METHOD(TerrainManager, FindSegmentIndex),
    ORRERY_METHOD(TerrainManager, SegmentContains),          ORRERY_METHOD(TerrainManager, SegmentIndexContains),
    ORRERY_METHOD(TerrainManager, IsNearChasm),              ORRERY_METHOD(TerrainManager, HasChasm),
    ORRERY_METHOD(TerrainManager, GetSurfacePoint),          ORRERY_METHOD(TerrainManager, ProbeDown),
    ORRERY_METHOD(TerrainManager, ProbeDownNearest),         ORRERY_METHOD(TerrainManager, ProbeAlongUp)};

// The hit is a value type with content fields only, so the table needs nothing beyond what the
// class supplies.
inline constexpr auto kSurfaceHitFields = SurfaceHit::ContentFieldDefinitions();
// Point, normal and tangent each have a getter and a setter, registered as a pair; keep both when
// changing one. They are plain methods without the underscore of a property accessor, unlike
// get_Empty, and callers by name must use exactly these spellings.
inline constexpr orrery::MethodDefinition kSurfaceHitMethods[] = {
    ORRERY_METHOD(SurfaceHit, get_Empty),  ORRERY_METHOD(SurfaceHit, GetPoint),   ORRERY_METHOD(SurfaceHit, SetPoint),
    ORRERY_METHOD(SurfaceHit, GetNormal),  ORRERY_METHOD(SurfaceHit, SetNormal),  ORRERY_METHOD(SurfaceHit, GetTangent),
    ORRERY_METHOD(SurfaceHit, SetTangent), ORRERY_METHOD(SurfaceHit, IsOnRail),   ORRERY_METHOD(SurfaceHit, GetSnappedPoint),
    ORRERY_METHOD(SurfaceHit, GetOffsetPoint)};
// Abstract and sealed together are how .NET metadata marks a static class: it can be neither
// created nor derived from. SurfaceQuery uses this constant.
inline constexpr uint32_t kStaticClass = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed;
// Three masks, for ground, for ground with rails and for rails alone, each stand beside the field
// holding their layer names. The ray buffer and the hit list are static too, so queries share one
// of each and a later query may overwrite what an earlier one left there. The fields are private,
// so code outside goes through the methods.
inline constexpr orrery::FieldDefinition kSurfaceQueryStaticFields[] = {
    ORRERY_STATIC_FIELD(SurfaceQuery::Statics, groundMaskNames, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(SurfaceQuery::Statics, groundMask, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(SurfaceQuery::Statics, groundAndRailMaskNames, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(SurfaceQuery::Statics, groundAndRailMask, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(SurfaceQuery::Statics, railMaskNames, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(SurfaceQuery::Statics, railMask, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(SurfaceQuery::Statics, rayBuffer, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(SurfaceQuery::Statics, hitList, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(SurfaceQuery::Statics, groundTag, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(SurfaceQuery::Statics, walkableTag, kFieldPrivate | kFieldStatic)};
// The three mask getters match the three masks in the static field table. No constructor is
// listed, as the class is registered as static. The names of the hit searches state which hit they
// pick, first or last, ground or not, so check a caller's need before swapping one for another.
inline constexpr orrery::MethodDefinition kSurfaceQueryMethods[] = {
    ORRERY_METHOD(SurfaceQuery, GetGroundMask),        ORRERY_METHOD(SurfaceQuery, GetGroundAndRailMask),
    ORRERY_METHOD(SurfaceQuery, GetRailMask),          ORRERY_METHOD(SurfaceQuery, Probe),
    ORRERY_METHOD(SurfaceQuery, Scan),                 ORRERY_METHOD(SurfaceQuery, FindHitOnObject),
    ORRERY_METHOD(SurfaceQuery, FirstGroundHit),       ORRERY_METHOD(SurfaceQuery, AnyNonGroundHit),
    ORRERY_METHOD(SurfaceQuery, FirstNonGroundHitNotBelow), ORRERY_METHOD(SurfaceQuery, LastNonGroundHitBelow),
    ORRERY_METHOD(SurfaceQuery, FirstHitPast),         ORRERY_METHOD(SurfaceQuery, UpdateGrindPointSides)};

// Has no runtime state in its table: the entry is registered as a serializable class and holds
// content only.
inline constexpr auto kStringEntryFields = StringEntry::ContentFieldDefinitions();
// GetText and GetRawText appear again for StringObject and CompoundStringObject below. StringEntry
// is no relation of those two, as its parent is the plain Object, so a change to its signatures
// does not reach them by inheritance.
inline constexpr orrery::MethodDefinition kStringEntryMethods[] = {ORRERY_CONSTRUCTOR(StringEntry, Construct),
                                                                   ORRERY_METHOD(StringEntry, GetText),
                                                                  ORRERY_METHOD(StringEntry, GetRawText)};
// The text asset holds content fields only; nothing is listed as runtime state that would have to
// be kept out of the saved asset.
inline constexpr auto kStringObjectFields = StringObject::ContentFieldDefinitions();
// These two text methods are listed again for CompoundStringObject, whose parent is this class.
// Keep names and signatures the same in both, so that code holding a StringObject can deal with
// either kind.
inline constexpr orrery::MethodDefinition kStringObjectMethods[] = {ORRERY_CONSTRUCTOR(StringObject, Construct),
                                                                    ORRERY_METHOD(StringObject, GetText),
                                                                    ORRERY_METHOD(StringObject, GetRawText)};
// Covers what CompoundStringObject declares as its own content. The link to StringObject is made
// by the parent in the class entry and not by this table.
inline constexpr auto kCompoundStringFields = CompoundStringObject::ContentFieldDefinitions();
// Lists the derived class's own GetText and GetRawText. Without these entries, a lookup that
// starts at CompoundStringObject would find only the versions registered for its parent.
inline constexpr orrery::MethodDefinition kCompoundStringMethods[] = {
    ORRERY_CONSTRUCTOR(CompoundStringObject, Construct), ORRERY_METHOD(CompoundStringObject, GetText),
    ORRERY_METHOD(CompoundStringObject, GetRawText)};

// The slot is the only field outside the content definitions. It is visible to other classes but
// is not saved, so it has to be set again in each run.
inline constexpr auto kWorldTriggerFields = WithContentFields(WorldTrigger::ContentFieldDefinitions(), {
    ORRERY_FIELD(WorldTrigger, slot, kRuntime)});
// The class is registered as abstract yet has a constructor entry, because derived classes run it
// as part of their own: TrailPowerUp::Construct calls WorldTrigger::Construct. GetLevel, Update,
// Activate and OnExpired are the points where TrailPowerUp puts in its own behaviour, so a changed
// signature here must be carried over to such classes.
inline constexpr orrery::MethodDefinition kWorldTriggerMethods[] = {
    ORRERY_CONSTRUCTOR(WorldTrigger, Construct), ORRERY_METHOD(WorldTrigger, GetLevel),
    ORRERY_METHOD(WorldTrigger, Awake),          ORRERY_METHOD(WorldTrigger, OnSceneLoaded),
    ORRERY_METHOD(WorldTrigger, Update),         ORRERY_METHOD(WorldTrigger, Activate),
    ORRERY_METHOD(WorldTrigger, OnExpired),      ORRERY_METHOD(WorldTrigger, OnEnable),
    ORRERY_METHOD(WorldTrigger, OnDisable),      ORRERY_METHOD(WorldTrigger, Deactivate),
    ORRERY_METHOD(WorldTrigger, get_customValue), ORRERY_METHOD(WorldTrigger, set_customValue)};
// The player's transform, the effect object and the effect player are references used during play.
// As kRuntime fields they are not serialized, so an object loaded from content starts without
// them.
inline constexpr auto kProximityTriggerFields = WithContentFields(ProximityPropTrigger::ContentFieldDefinitions(), {
    ORRERY_FIELD(ProximityPropTrigger, playerTransform, kRuntime),
    ORRERY_FIELD(ProximityPropTrigger, effectObject, kRuntime),
    ORRERY_FIELD(ProximityPropTrigger, effectPlayer, kRuntime)});
// Lists only what this class defines itself. Methods of WorldTrigger that are not repeated, for
// example Awake, OnEnable and Deactivate, are reached through the parent link in the class entry.
inline constexpr orrery::MethodDefinition kProximityTriggerMethods[] = {
    ORRERY_CONSTRUCTOR(ProximityPropTrigger, Construct), ORRERY_METHOD(ProximityPropTrigger, GetLevel),
    ORRERY_METHOD(ProximityPropTrigger, OnSceneLoaded),  ORRERY_METHOD(ProximityPropTrigger, Update),
    ORRERY_METHOD(ProximityPropTrigger, Activate),       ORRERY_METHOD(ProximityPropTrigger, OnExpired)};

// TerrainObject is the parent of RandomTrigger, so a content field added to it also becomes part
// of each random trigger.
inline constexpr auto kTerrainObjectFields = TerrainObject::ContentFieldDefinitions();
// Nothing but the constructor is registered; the behaviour of random triggers is in the derived
// class's table.
inline constexpr orrery::MethodDefinition kTerrainObjectMethods[] = {ORRERY_CONSTRUCTOR(TerrainObject, Construct)};
// None of these twenty extras is saved. They fall into progress of the current item (timer, pull,
// launch and collected state), what is needed to start afresh (initial mode, first reset) and
// cached references such as the player, the collider trigger and the effect's transform. A field
// that is meant to be set by a designer belongs in the content definitions instead.
inline constexpr auto kRandomTriggerFields = WithContentFields(RandomTrigger::ContentFieldDefinitions(), {
    ORRERY_FIELD(RandomTrigger, timerRunning, kRuntime),
    ORRERY_FIELD(RandomTrigger, pullTime, kRuntime),
    ORRERY_FIELD(RandomTrigger, speedFactor, kRuntime),
    ORRERY_FIELD(RandomTrigger, collected, kRuntime),
    ORRERY_FIELD(RandomTrigger, flying, kRuntime),
    ORRERY_FIELD(RandomTrigger, launchSpeed, kRuntime),
    ORRERY_FIELD(RandomTrigger, launchDirection, kRuntime),
    ORRERY_FIELD(RandomTrigger, initialMode, kRuntime),
    ORRERY_FIELD(RandomTrigger, firstReset, kRuntime),
    ORRERY_FIELD(RandomTrigger, birdsCatch, kRuntime),
    ORRERY_FIELD(RandomTrigger, cachedObject, kRuntime),
    ORRERY_FIELD(RandomTrigger, cachedTransform, kRuntime),
    ORRERY_FIELD(RandomTrigger, trigger, kRuntime),
    ORRERY_FIELD(RandomTrigger, player, kRuntime),
    ORRERY_FIELD(RandomTrigger, playerTransform, kRuntime),
    ORRERY_FIELD(RandomTrigger, perches, kRuntime),
    ORRERY_FIELD(RandomTrigger, tableTransform, kRuntime),
    ORRERY_FIELD(RandomTrigger, spinRenderer, kRuntime),
    ORRERY_FIELD(RandomTrigger, effectTransform, kRuntime),
    ORRERY_FIELD(RandomTrigger, effectLocalPosition, kRuntime)});
// ExtraReset and ClearState carry kVirtual so that a derived trigger's version runs even when the
// call is made through RandomTrigger. Without the flag their entries would look like the methods
// around them, which are not marked as open to replacement.
inline constexpr orrery::MethodDefinition kRandomTriggerMethods[] = {
    ORRERY_CONSTRUCTOR(RandomTrigger, Construct), ORRERY_METHOD(RandomTrigger, Awake),
    ORRERY_METHOD(RandomTrigger, Update),         ORRERY_METHOD(RandomTrigger, OnEnable),
    ORRERY_METHOD(RandomTrigger, OnDisable),      ORRERY_METHOD(RandomTrigger, OnTriggerEnter2D),
    ORRERY_METHOD(RandomTrigger, OnDrawGizmos),   ORRERY_METHOD(RandomTrigger, ExtraReset, kVirtual),
    ORRERY_METHOD(RandomTrigger, ClearState, kVirtual), ORRERY_METHOD(RandomTrigger, ApplyMode),
    ORRERY_METHOD(RandomTrigger, SetModeQuiet),   ORRERY_METHOD(RandomTrigger, RestartTimer),
    ORRERY_METHOD(RandomTrigger, Collect),        ORRERY_METHOD(RandomTrigger, SpawnBurst),
    ORRERY_METHOD(RandomTrigger, Launch),         ORRERY_METHOD(RandomTrigger, LaunchStep),
    ORRERY_METHOD(RandomTrigger, SyncCollider)};
// The entries leave out the flags, so the macro's own default applies, unlike the kRuntime fields
// of RandomTrigger. The class entry has no method table at all: the type just keeps a game object,
// its transform and its trigger together.
inline constexpr orrery::FieldDefinition kRandomTriggerEntryFields[] = {
    ORRERY_FIELD(RandomTriggerEntry, gameObject), ORRERY_FIELD(RandomTriggerEntry, transform),
    ORRERY_FIELD(RandomTriggerEntry, trigger)};

// The own transform, the last hit and the snapped flag describe the state during play and are not
// saved. An object that was snapped in one session therefore does not load with the flag already
// set.
inline constexpr auto kTerrainSnapFields = WithContentFields(TerrainSnap::ContentFieldDefinitions(), {
    ORRERY_FIELD(TerrainSnap, ownTransform, kRuntime),
    ORRERY_FIELD(TerrainSnap, hit, kRuntime),
    ORRERY_FIELD(TerrainSnap, snapped, kRuntime)});
// Snap and ClearSnapped are registered next to the snapped field they are named after, and
// ClearPopup is separate from them. Keep OnDestroy in the table along with OnEnable when entries
// are moved, as the two mark the ends of the component's life.
inline constexpr orrery::MethodDefinition kTerrainSnapMethods[] = {ORRERY_CONSTRUCTOR(TerrainSnap, Construct),
    ORRERY_METHOD(TerrainSnap, OnEnable),        ORRERY_METHOD(TerrainSnap, Update),
    ORRERY_METHOD(TerrainSnap, OnDestroy),       ORRERY_METHOD(TerrainSnap, CacheTransforms),
    ORRERY_METHOD(TerrainSnap, Snap),            ORRERY_METHOD(TerrainSnap, ClearSnapped),
    ORRERY_METHOD(TerrainSnap, ClearPopup)};
// These belong to the nested type TerrainSnap::Conditions, which has a class entry of its own. No
// constructor and no fields are registered for it.
inline constexpr orrery::MethodDefinition kSnapConditionsMethods[] = {
    ORRERY_METHOD(TerrainSnap::Conditions, Always), ORRERY_METHOD(TerrainSnap::Conditions, Passes)};

// Biome is a ScriptableObject with content fields only. State that changes as the player moves
// through biomes is listed for BiomeArea and BiomeList instead.
inline constexpr auto kBiomeFields = Biome::ContentFieldDefinitions();
// SumZoneWeights and HasZone work on the biome's zones, and NextPattern is registered beside them.
// None has an overload, so the plain macro is enough.
inline constexpr orrery::MethodDefinition kBiomeMethods[] = {
    ORRERY_CONSTRUCTOR(Biome, Construct), ORRERY_METHOD(Biome, NextPattern), ORRERY_METHOD(Biome, SumZoneWeights),
    ORRERY_METHOD(Biome, HasZone)};
// The transition is a serializable class and not an asset, so its values are stored inside
// whatever object holds it.
inline constexpr auto kBiomeTransitionFields = BiomeTransition::ContentFieldDefinitions();
// A serializable class that is created by the runtime needs its constructor registered, even when,
// as here, it has no other method to offer.
inline constexpr orrery::MethodDefinition kBiomeTransitionMethods[] = {ORRERY_CONSTRUCTOR(BiomeTransition, Construct)};
// Visibility, the tile copies with their index, and the reveal position and flag change during
// play. They are public so that other world code can reach them, but an area loaded from content
// begins without values for them.
inline constexpr auto kBiomeAreaFields = WithContentFields(BiomeArea::ContentFieldDefinitions(), {
    ORRERY_FIELD(BiomeArea, visible, kRuntime),
    ORRERY_FIELD(BiomeArea, tileCopyIndex, kRuntime),
    ORRERY_FIELD(BiomeArea, tileCopies, kRuntime),
    ORRERY_FIELD(BiomeArea, revealX, kRuntime),
    ORRERY_FIELD(BiomeArea, revealed, kRuntime)});
// GetWeight, SetWeight and ApplyWeight are three separate steps by name, so storing a weight and
// applying it should not be taken for the same call. The blend limits have getters only; no setter
// is registered for either one.
inline constexpr orrery::MethodDefinition kBiomeAreaMethods[] = {
    ORRERY_CONSTRUCTOR(BiomeArea, Construct),  ORRERY_METHOD(BiomeArea, GetWeight),
    ORRERY_METHOD(BiomeArea, SetWeight),       ORRERY_METHOD(BiomeArea, ApplyWeight),
    ORRERY_METHOD(BiomeArea, get_BlendInStart), ORRERY_METHOD(BiomeArea, get_BlendOutEnd),
    ORRERY_METHOD(BiomeArea, IsUnlocked),      ORRERY_METHOD(BiomeArea, SetUpTiles),
    ORRERY_METHOD(BiomeArea, NextTileCopy),    ORRERY_METHOD(BiomeArea, GetTransitionTile),
    ORRERY_METHOD(BiomeArea, OnEnable),        ORRERY_METHOD(BiomeArea, OnDisable)};
// These are the values of a single biome weight. The list shared between weights is static and has
// its own table next.
inline constexpr auto kBiomeWeightFields = BiomeWeight::ContentFieldDefinitions();
// One cachedList serves all BiomeWeight objects, since it is static. It is private, and a change
// made to it through one weight is seen by the others. The class entry adds staticSize so that
// room for it is reserved.
inline constexpr orrery::FieldDefinition kBiomeWeightStaticFields[] = {
    ORRERY_STATIC_FIELD(BiomeWeight::Statics, cachedList, kFieldPrivate | kFieldStatic)};
// ShouldSpawn, GetWeight and ContainsBiome are instance methods, while the list they have at hand
// in the static table belongs to the class.
inline constexpr orrery::MethodDefinition kBiomeWeightMethods[] = {ORRERY_CONSTRUCTOR(BiomeWeight, Construct), 
    ORRERY_METHOD(BiomeWeight, ShouldSpawn), ORRERY_METHOD(BiomeWeight, GetWeight),
    ORRERY_METHOD(BiomeWeight, ContainsBiome)};
// The method table for this class comes much further down, after the Bezier tables; the order does
// not matter, as both are named only when the class list is expanded. The last weight position,
// the next switch position and the weights are progress during a run, so they are not serialized.
inline constexpr auto kBiomeListFields = WithContentFields(BiomeList::ContentFieldDefinitions(), {
    ORRERY_FIELD(BiomeList, viewWidth, kRuntime),
    ORRERY_FIELD(BiomeList, startObjectsHidden, kRuntime),
    ORRERY_FIELD(BiomeList, lastWeightX, kRuntime),
    ORRERY_FIELD(BiomeList, nextSwitchX, kRuntime),
    ORRERY_FIELD(BiomeList, blendWidth, kRuntime),
    ORRERY_FIELD(BiomeList, weights, kRuntime),
    ORRERY_FIELD(BiomeList, cameraTransform, kRuntime),
    ORRERY_FIELD(BiomeList, viewCamera, kRuntime),
    ORRERY_FIELD(BiomeList, hasPlaced, kRuntime),
    ORRERY_FIELD(BiomeList, fadeTarget, kRuntime)});
// The left and right edge are kept for the run only and do not travel with the saved piece.
inline constexpr auto kSceneryPieceFields = WithContentFields(SceneryPiece::ContentFieldDefinitions(), {
    ORRERY_FIELD(SceneryPiece, leftEdge, kRuntime),
    ORRERY_FIELD(SceneryPiece, rightEdge, kRuntime)});
// ResetEdges belongs with the two runtime edges listed above: whoever changes how they are stored
// must look at it and at IsVisible together.
inline constexpr orrery::MethodDefinition kSceneryPieceMethods[] = {
    ORRERY_CONSTRUCTOR(SceneryPiece, Construct), ORRERY_METHOD(SceneryPiece, GetCamera),
    ORRERY_METHOD(SceneryPiece, ResetEdges), ORRERY_METHOD(SceneryPiece, IsVisible)};
// The section has no runtime fields of its own in this table; changing state is listed on
// SceneryPiece.
inline constexpr auto kScenerySectionFields = ScenerySection::ContentFieldDefinitions();
// ResetPieces acts on a whole section, while ResetEdges in the table before belongs to a single
// piece.
inline constexpr orrery::MethodDefinition kScenerySectionMethods[] = {
    ORRERY_CONSTRUCTOR(ScenerySection, Construct), ORRERY_METHOD(ScenerySection, ResetPieces),
    ORRERY_METHOD(ScenerySection, Start), ORRERY_METHOD(ScenerySection, Update)};
// One method is the whole class: it has no fields, so its class entry is written out without a
// field table and does not use GAME_WORLD_CLASS, which demands one.
inline constexpr orrery::MethodDefinition kTimeWindowObjectMethods[] = {ORRERY_METHOD(TimeWindowObject, Start)};

// A stored value of the seeded sequence; it has content fields only, as the position in the
// sequence is kept by SeededSequence.
inline constexpr auto kSequenceValueFields = SequenceValue::ContentFieldDefinitions();
// SequenceValue is a plain serializable class, so the runtime can create one only through this
// registered constructor.
inline constexpr orrery::MethodDefinition kSequenceValueMethods[] = {ORRERY_CONSTRUCTOR(SequenceValue, Construct)};
// Three separate cursors are kept, for values, zones and pairs, so taking the next pair need not
// move the position among the zones. They are private because a change from outside would shift
// everything drawn afterwards. The terrain reference is open to others but is not saved.
inline constexpr auto kSeededSequenceFields = WithContentFields(SeededSequence::ContentFieldDefinitions(), {
    ORRERY_FIELD(SeededSequence, valueCursor, kFieldPrivate),
    ORRERY_FIELD(SeededSequence, zoneCursor, kFieldPrivate),
    ORRERY_FIELD(SeededSequence, pairCursor, kFieldPrivate),
    ORRERY_FIELD(SeededSequence, terrain, kRuntime)});
// The switch is static, so it holds for the class as a whole and not for one component. It is
// private and has a registered getter, get_SeededValuesOn, but no registered setter.
inline constexpr orrery::FieldDefinition kSeededSequenceStaticFields[] = {
    ORRERY_STATIC_FIELD(SeededSequence::Statics, seededValuesOn, kFieldPrivate | kFieldStatic)};
// AddEntry has two overloads, one without arguments and one that takes an Object. The bare address
// would be ambiguous, so each entry casts to the exact member pointer type and gives the name as
// text. Both keep the name AddEntry, so a lookup must tell them apart by their parameters. With a
// changed signature the cast no longer compiles, which shows that the entry must follow.
inline constexpr orrery::MethodDefinition kSeededSequenceMethods[] = {
    ORRERY_CONSTRUCTOR(SeededSequence, Construct),   ORRERY_METHOD(SeededSequence, Awake),
    ORRERY_METHOD(SeededSequence, OnEnable),         ORRERY_METHOD(SeededSequence, OnDisable),
    ORRERY_METHOD(SeededSequence, Start),            ORRERY_METHOD(SeededSequence, GenerateValues),
    ORRERY_METHOD(SeededSequence, NextZoneLength),   ORRERY_METHOD(SeededSequence, NextZoneIndex),
    ORRERY_METHOD(SeededSequence, NextPair),         ORRERY_METHOD(SeededSequence, Advance),
    ORRERY_METHOD(SeededSequence, PlaySequence),     ORRERY_METHOD(SeededSequence, RemoveEntry),
    ORRERY_METHOD_NAMED("AddEntry", static_cast<void (SeededSequence::*)()>(&SeededSequence::AddEntry)),
    ORRERY_METHOD_NAMED("AddEntry", static_cast<void (SeededSequence::*)(FenraEngine::Object*)>(&SeededSequence::AddEntry)),
    ORRERY_METHOD(SeededSequence, FindTemplate),     ORRERY_METHOD(SeededSequence, get_SeededValuesOn)};

// Front and back strips have separate arrays for vertices, UVs and triangles, all private, as are
// the low mark and the U offset. The mesh filters, colliders, slot index and last built point are
// kRuntime. None of the extras is content: meshes are built during play, so saving these buffers
// would only store stale geometry.
inline constexpr auto kGeneratorFields = WithContentFields(TerrainMeshGenerator::ContentFieldDefinitions(), {
    ORRERY_FIELD(TerrainMeshGenerator, slotIndex, kRuntime),
    ORRERY_FIELD(TerrainMeshGenerator, frontFilters, kRuntime),
    ORRERY_FIELD(TerrainMeshGenerator, backFilters, kRuntime),
    ORRERY_FIELD(TerrainMeshGenerator, colliders, kRuntime),
    ORRERY_FIELD(TerrainMeshGenerator, lastBuiltPoint, kRuntime),
    ORRERY_FIELD(TerrainMeshGenerator, columnSize, kRuntime),
    ORRERY_FIELD(TerrainMeshGenerator, rowDepths, kRuntime),
    ORRERY_FIELD(TerrainMeshGenerator, frontVertices, kFieldPrivate),
    ORRERY_FIELD(TerrainMeshGenerator, frontUVs, kFieldPrivate),
    ORRERY_FIELD(TerrainMeshGenerator, frontTriangles, kFieldPrivate),
    ORRERY_FIELD(TerrainMeshGenerator, backVertices, kFieldPrivate),
    ORRERY_FIELD(TerrainMeshGenerator, backUVs, kFieldPrivate),
    ORRERY_FIELD(TerrainMeshGenerator, backTriangles, kFieldPrivate),
    ORRERY_FIELD(TerrainMeshGenerator, backLowMark, kFieldPrivate),
    ORRERY_FIELD(TerrainMeshGenerator, uOffset, kFieldPrivate)});
// BuildSegments, BuildAll and BuildStripMesh are different entry points and not overloads of one
// method, so they are registered without casts. SetColliderPoints is a step of its own beside the
// mesh building; a change to the shape of the ground has to keep what is seen and what is hit in
// agreement.
inline constexpr orrery::MethodDefinition kGeneratorMethods[] = {
    ORRERY_CONSTRUCTOR(TerrainMeshGenerator, Construct),   ORRERY_METHOD(TerrainMeshGenerator, Awake),
    ORRERY_METHOD(TerrainMeshGenerator, SetSimpleLook),    ORRERY_METHOD(TerrainMeshGenerator, BuildSegments),
    ORRERY_METHOD(TerrainMeshGenerator, BuildAll),         ORRERY_METHOD(TerrainMeshGenerator, BuildStripMesh),
    ORRERY_METHOD(TerrainMeshGenerator, GetTerrainBounds), ORRERY_METHOD(TerrainMeshGenerator, GapFalloff),
    ORRERY_METHOD(TerrainMeshGenerator, SetColliderPoints)};

// GetPoint and GetFirstDerivative each exist for three control points, a quadratic curve, and for
// four, a cubic one; the last argument is the position along the curve. The casts use plain
// function pointers because the methods are static, in contrast to the member pointers used for
// AddEntry. The registered names are the same for both forms, so the parameter list decides which
// one is meant.
inline constexpr orrery::MethodDefinition kBezierMethods[] = {
    ORRERY_METHOD_NAMED("GetPoint", static_cast<Vector3 (*)(Vector3, Vector3, Vector3, float)>(&Bezier::GetPoint)),
    ORRERY_METHOD_NAMED("GetFirstDerivative",
                        static_cast<Vector3 (*)(Vector3, Vector3, Vector3, float)>(&Bezier::GetFirstDerivative)),
    ORRERY_METHOD_NAMED("GetPoint", static_cast<Vector3 (*)(Vector3, Vector3, Vector3, Vector3, float)>(&Bezier::GetPoint)),
    ORRERY_METHOD_NAMED("GetFirstDerivative",
                        static_cast<Vector3 (*)(Vector3, Vector3, Vector3, Vector3, float)>(&Bezier::GetFirstDerivative))};
// The curve component keeps content fields only, so nothing is marked as runtime state.
inline constexpr auto kBezierCurveFields = BezierCurve::ContentFieldDefinitions();
// GetPoint has a single form here, so the plain macro works, unlike for the static Bezier class,
// where the same name stands for two functions.
inline constexpr orrery::MethodDefinition kBezierCurveMethods[] = {ORRERY_CONSTRUCTOR(BezierCurve, Construct),
    ORRERY_METHOD(BezierCurve, GetPoint), ORRERY_METHOD(BezierCurve, GetVelocity),
    ORRERY_METHOD(BezierCurve, GetDirection), ORRERY_METHOD(BezierCurve, Reset)};
// The spline's data is content too, so its shape is saved with the object and not rebuilt from
// runtime fields.
inline constexpr auto kBezierSplineFields = BezierSpline::ContentFieldDefinitions();
// Control points and their modes each have a getter and a setter, and the loop flag uses get_ and
// set_ accessors. The two counts have getters only: the number of curves is changed by methods
// such as AddCurve and Reset, not by setting a count. The modes use BezierControlPointMode, which
// has its own entry in the class list.
inline constexpr orrery::MethodDefinition kBezierSplineMethods[] = {ORRERY_CONSTRUCTOR(BezierSpline, Construct),
    ORRERY_METHOD(BezierSpline, get_ControlPointCount), ORRERY_METHOD(BezierSpline, get_CurveCount),
    ORRERY_METHOD(BezierSpline, GetControlPoint),       ORRERY_METHOD(BezierSpline, SetControlPoint),
    ORRERY_METHOD(BezierSpline, GetControlPointMode),   ORRERY_METHOD(BezierSpline, SetControlPointMode),
    ORRERY_METHOD(BezierSpline, get_Loop),              ORRERY_METHOD(BezierSpline, set_Loop),
    ORRERY_METHOD(BezierSpline, AddCurve),              ORRERY_METHOD(BezierSpline, Reset),
    ORRERY_METHOD(BezierSpline, GetPoint),              ORRERY_METHOD(BezierSpline, GetVelocity),
    ORRERY_METHOD(BezierSpline, GetDirection)};
// Although the path has an Update method and handles, its table adds no runtime fields to the
// content definitions.
inline constexpr auto kBezierPathFields = BezierPath::ContentFieldDefinitions();
// The ribbon's points and indices are offered through getters alone. CreateHandles,
// UpdatePositions and SyncHandles are separate methods, so a change to how handles are stored
// touches all three.
inline constexpr orrery::MethodDefinition kBezierPathMethods[] = {
    ORRERY_CONSTRUCTOR(BezierPath, Construct),   ORRERY_METHOD(BezierPath, Start),
    ORRERY_METHOD(BezierPath, Update),           ORRERY_METHOD(BezierPath, DrawLine),
    ORRERY_METHOD(BezierPath, CreateHandles),    ORRERY_METHOD(BezierPath, UpdatePositions),
    ORRERY_METHOD(BezierPath, SyncHandles),      ORRERY_METHOD(BezierPath, get_RibbonPoints),
    ORRERY_METHOD(BezierPath, get_RibbonIndices)};

// Belongs to the field table kBiomeListFields further up. The queries by position, such as
// GetWeightsAt and GetBiomeAt, stand apart from the methods that change state, such as SelectBiome
// and UpdateWeights. UpdateFade has a counterpart in RestoreFadeMaterial, so keep the two in step
// when the fade is changed.
inline constexpr orrery::MethodDefinition kBiomeListMethods[] = {
    ORRERY_CONSTRUCTOR(BiomeList, Construct),     ORRERY_METHOD(BiomeList, Awake),
    ORRERY_METHOD(BiomeList, Start),              ORRERY_METHOD(BiomeList, Update),
    ORRERY_METHOD(BiomeList, OnDestroy),          ORRERY_METHOD(BiomeList, get_PreviousBiome),
    ORRERY_METHOD(BiomeList, get_CurrentBiome),   ORRERY_METHOD(BiomeList, get_ActiveArea),
    ORRERY_METHOD(BiomeList, GetWeightsAt),       ORRERY_METHOD(BiomeList, GetBiomeAt),
    ORRERY_METHOD(BiomeList, GetBackgroundOffsetAt), ORRERY_METHOD(BiomeList, IsBetweenAreas),
    ORRERY_METHOD(BiomeList, PickRandomUnlocked), ORRERY_METHOD(BiomeList, NextUnlockedAfterPrevious),
    ORRERY_METHOD(BiomeList, SelectBiome),        ORRERY_METHOD(BiomeList, CountBiomeEntry),
    ORRERY_METHOD(BiomeList, ApplyProgress),
    ORRERY_METHOD(BiomeList, PlaceNextScenery),   ORRERY_METHOD(BiomeList, UpdateWeights),
    ORRERY_METHOD(BiomeList, UpdateFade),         ORRERY_METHOD(BiomeList, RestoreFadeMaterial)};
// The table's own transform is a cached reference and is not saved. The registries are not here
// because they are static.
inline constexpr auto kEffectTableFields = WithContentFields(EffectTable::ContentFieldDefinitions(), {
    ORRERY_FIELD(EffectTable, ownTransform, kRuntime)});
// Both registries belong to the class, so destroying one table component does not clear them by
// itself; that is what a method like ClearRegistries is needed for. They are private, and magnetic
// entries are kept apart from the general ones.
inline constexpr orrery::FieldDefinition kEffectTableStaticFields[] = {
    ORRERY_STATIC_FIELD(EffectTable::Statics, registry, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(EffectTable::Statics, magneticRegistry, kFieldPrivate | kFieldStatic)};
// RegisterAll and RegisterMagnetic stand for the two static registries. FindByName, PlayNamed and
// SpawnNamed work by name, so renaming an effect in the content can break a caller without any
// compile error.
inline constexpr orrery::MethodDefinition kEffectTableMethods[] = {ORRERY_CONSTRUCTOR(EffectTable, Construct),
    ORRERY_METHOD(EffectTable, Awake),           ORRERY_METHOD(EffectTable, Update),
    ORRERY_METHOD(EffectTable, OnEnable),        ORRERY_METHOD(EffectTable, OnDisable),
    ORRERY_METHOD(EffectTable, RegisterAll),     ORRERY_METHOD(EffectTable, RegisterMagnetic),
    ORRERY_METHOD(EffectTable, ClearRegistries), ORRERY_METHOD(EffectTable, OnSceneUnloaded),
    ORRERY_METHOD(EffectTable, FindByName),      ORRERY_METHOD(EffectTable, PlayNamed),
    ORRERY_METHOD(EffectTable, SpawnNamed)};
}

// Short form for a class that has fields and methods but needs neither type attributes nor static
// fields. For example, Biome with base ScriptableObject gives the name "Biome", that parent and
// world_tables::kBiomeFields. The prefix is added here, so pass table names without it. The name
// is the text of T, which is why the nested TerrainSnap::Conditions is written out by hand with a
// name of its own.
#define GAME_WORLD_CLASS(T, base, fieldTable, methodTable)                                                           \
    {.namespaceName = "", .name = #T, ORRERY_CLASS(T), .parent = &orrery::ClassOf<base>,                            \
     .fields = world_tables::fieldTable, .methods = world_tables::methodTable}

// Expands to a comma-separated run of class entries for an array initializer; there is no comma
// after the last one, so the user of the macro adds it if more follows. The names are not
// qualified with Game::, so expand it where they are visible. Inside an entry the parts must keep
// the order of the struct's members, as C++ requires for designated initializers. Where
// staticFields is given, staticSize stands with it. Each line but the last needs its closing
// backslash, or the macro ends early.
#define GAME_WORLD_CLASSES                                                                                           \
    GAME_WORLD_ITEM_CLASSES,                                                                                         \
        {.namespaceName = "", .name = "TerrainSegment", ORRERY_CLASS(TerrainSegment),                                \
         .parent = &orrery::ClassOf<orrery::ValueType>, .typeAttributes = world_tables::kSerializableValue,         \
         .fields = world_tables::kTerrainSegmentFields, .methods = world_tables::kTerrainSegmentMethods},           \
        {.namespaceName = "", .name = "SegmentTemplate", ORRERY_CLASS(SegmentTemplate),                              \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, \
         .fields = world_tables::kSegmentTemplateFields,                                                             \
         .methods = world_tables::kSegmentTemplateMethods},                                                          \
        {.namespaceName = "", .name = "TerrainZone", ORRERY_CLASS(TerrainZone),                                      \
         .parent = &orrery::ClassOf<FenraEngine::ScriptableObject>, .fields = world_tables::kTerrainZoneFields,         \
         .methods = world_tables::kTerrainZoneMethods},                                                                 \
        GAME_WORLD_CLASS(TerrainSegmentList, orrery::Object, kSegmentListFields, kSegmentListMethods),               \
        {.namespaceName = "", .name = "TerrainManager", ORRERY_CLASS(TerrainManager),                                \
         .parent = &orrery::ClassOf<Singleton<TerrainManager>>, .fields = world_tables::kTerrainManagerFields,       \
         .methods = world_tables::kTerrainManagerMethods, .staticSize = sizeof(TerrainManager::Statics),            \
         .staticFields = world_tables::kTerrainManagerStaticFields},                                                 \
        {.namespaceName = "", .name = "SequenceValue", ORRERY_CLASS(SequenceValue),                                  \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, \
         .fields = world_tables::kSequenceValueFields,                                                               \
         .methods = world_tables::kSequenceValueMethods},                                                            \
        {.namespaceName = "", .name = "SeededSequence", ORRERY_CLASS(SeededSequence),                                \
         .parent = &orrery::ClassOf<Singleton<SeededSequence>>, .fields = world_tables::kSeededSequenceFields,       \
         .methods = world_tables::kSeededSequenceMethods, .staticSize = sizeof(SeededSequence::Statics),            \
         .staticFields = world_tables::kSeededSequenceStaticFields},                                                 \
        GAME_WORLD_CLASS(TerrainMeshGenerator, Singleton<TerrainMeshGenerator>, kGeneratorFields,         \
                         kGeneratorMethods),                                                                         \
        {.namespaceName = "", .name = "BezierControlPointMode", ORRERY_CLASS(BezierControlPointMode),                \
         .parent = &orrery::ClassOf<orrery::Enum>, .typeAttributes = world_tables::kSerializableValue,              \
         .fields = orrery::kEnumValueField<BezierControlPointMode>},                                                 \
        {.namespaceName = "", .name = "Bezier", ORRERY_CLASS(Bezier), .parent = &orrery::ClassOf<orrery::Object>,    \
         .methods = world_tables::kBezierMethods},                                                                   \
        GAME_WORLD_CLASS(BezierCurve, FenraEngine::ScriptBehaviour, kBezierCurveFields, kBezierCurveMethods),        \
        GAME_WORLD_CLASS(BezierSpline, FenraEngine::ScriptBehaviour, kBezierSplineFields, kBezierSplineMethods),     \
        GAME_WORLD_CLASS(BezierPath, FenraEngine::ScriptBehaviour, kBezierPathFields, kBezierPathMethods),           \
        {.namespaceName = "", .name = "SurfaceQuery", ORRERY_CLASS(SurfaceQuery), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = world_tables::kStaticClass, .methods = world_tables::kSurfaceQueryMethods,               \
         .staticSize = sizeof(SurfaceQuery::Statics), .staticFields = world_tables::kSurfaceQueryStaticFields},     \
        {.namespaceName = "", .name = "SurfaceQueryHost", ORRERY_CLASS(SurfaceQueryHost),                            \
         .parent = &orrery::ClassOf<Singleton<SurfaceQueryHost>>},                                                   \
        {.namespaceName = "", .name = "StringEntry", ORRERY_CLASS(StringEntry), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = world_tables::kStringEntryFields, \
         .methods = world_tables::kStringEntryMethods},                                                              \
        GAME_WORLD_CLASS(StringObject, FenraEngine::ScriptableObject, kStringObjectFields, kStringObjectMethods),    \
        GAME_WORLD_CLASS(CompoundStringObject, StringObject, kCompoundStringFields, kCompoundStringMethods),         \
        {.namespaceName = "", .name = "WorldTrigger", ORRERY_CLASS(WorldTrigger),                                    \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,                                                   \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract, .fields = world_tables::kWorldTriggerFields, \
         .methods = world_tables::kWorldTriggerMethods},                                                             \
        GAME_WORLD_CLASS(ProximityPropTrigger, WorldTrigger, kProximityTriggerFields, kProximityTriggerMethods),     \
        GAME_WORLD_CLASS(TerrainObject, ResettableBehaviour, kTerrainObjectFields, kTerrainObjectMethods),           \
        GAME_WORLD_CLASS(RandomTrigger, TerrainObject, kRandomTriggerFields, kRandomTriggerMethods),                 \
        {.namespaceName = "", .name = "RandomTriggerEntry", ORRERY_CLASS(RandomTriggerEntry),                        \
         .parent = &orrery::ClassOf<orrery::Object>, .fields = world_tables::kRandomTriggerEntryFields},            \
        {.namespaceName = "", .name = "SurfaceHit", ORRERY_CLASS(SurfaceHit),                                        \
         .parent = &orrery::ClassOf<orrery::ValueType>, .typeAttributes = world_tables::kSerializableValue,         \
         .fields = world_tables::kSurfaceHitFields, .methods = world_tables::kSurfaceHitMethods},                   \
        GAME_WORLD_CLASS(TerrainSnap, FenraEngine::ScriptBehaviour, kTerrainSnapFields, kTerrainSnapMethods),        \
        {.namespaceName = "", .name = "TerrainSnapConditions", ORRERY_CLASS(TerrainSnap::Conditions),                \
         .parent = &orrery::ClassOf<orrery::Object>, .methods = world_tables::kSnapConditionsMethods},              \
        GAME_WORLD_CLASS(Biome, FenraEngine::ScriptableObject, kBiomeFields, kBiomeMethods),                         \
        {.namespaceName = "", .name = "BiomeTransition", ORRERY_CLASS(BiomeTransition),                              \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, \
         .fields = world_tables::kBiomeTransitionFields,                                                             \
         .methods = world_tables::kBiomeTransitionMethods},                                                          \
        GAME_WORLD_CLASS(BiomeArea, FenraEngine::ScriptBehaviour, kBiomeAreaFields, kBiomeAreaMethods),              \
        {.namespaceName = "", .name = "BiomeWeight", ORRERY_CLASS(BiomeWeight),                                      \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, \
         .fields = world_tables::kBiomeWeightFields, .methods = world_tables::kBiomeWeightMethods,                   \
         .staticSize = sizeof(BiomeWeight::Statics), .staticFields = world_tables::kBiomeWeightStaticFields},        \
        GAME_WORLD_CLASS(SceneryPiece, FenraEngine::ScriptBehaviour, kSceneryPieceFields, kSceneryPieceMethods),     \
        GAME_WORLD_CLASS(ScenerySection, FenraEngine::ScriptBehaviour, kScenerySectionFields, kScenerySectionMethods), \
        {.namespaceName = "", .name = "TimeWindowObject", ORRERY_CLASS(TimeWindowObject),                            \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = world_tables::kTimeWindowObjectMethods}, \
    {                                                                                                                \
        .namespaceName = "", .name = "BiomeList", ORRERY_CLASS(BiomeList),                                           \
        .parent = &orrery::ClassOf<Singleton<BiomeList>>, .fields = world_tables::kBiomeListFields,                 \
        .methods = world_tables::kBiomeListMethods                                                                   \
    },                                                                                                               \
    {                                                                                                                \
        .namespaceName = "", .name = "EffectTable", ORRERY_CLASS(EffectTable),                                       \
        .parent = &orrery::ClassOf<Singleton<EffectTable>>, .fields = world_tables::kEffectTableFields,              \
        .methods = world_tables::kEffectTableMethods, .staticSize = sizeof(EffectTable::Statics),                   \
        .staticFields = world_tables::kEffectTableStaticFields                                                       \
    },                                                                                                               \
    GAME_WORLD_GRIND_CLASSES, GAME_WORLD_SPRITE_CLASSES, GAME_WORLD_SILHOUETTE_CLASSES, GAME_WORLD_PROCEDURAL_MESH_CLASSES, GAME_WORLD_WATER_CLASSES
