/*
 * Describes the course objects to the Orrery runtime as compile-time data. For each class, one
 * table holds its fields and another its methods, and the macro at the end gathers them into class
 * entries that add name, parent and attributes. Field tables start from the definitions a class
 * generates out of its own content field list, and fields that exist only at run time are appended
 * by hand with a flag that keeps them out of serialization. Small data classes derive from the
 * plain object base and are marked serializable, while the behaviours derive from ScriptBehaviour.
 * A change to a class's members has to be mirrored here.
 */
#pragma once

// Registration tables of the course objects: polygon mesh objects, terrain-
// conforming meshes, breakables and obstacles, the scatter placer, the tiled
// grid with the scrolling backdrop, and the path placer and follower.

#include "Game/World/BreakableObject.h"
#include "Game/World/BreakableObstacle.h"
#include "Game/World/GridLayoutData.h"
#include "Game/World/PathFollowers.h"
#include "Game/World/PolygonMeshObject.h"
#include "Game/World/ScatterPlacer.h"
#include "Game/World/ScrollingBackdrop.h"
#include "Game/World/TerrainConformMesh.h"
#include "Platform/Orrery/Registration.h"

namespace Game::course_object_tables
{
using orrery::kFieldPrivate;
using orrery::kFieldPublic;
// Flags for state that is filled in while the game runs: visible as a public field, yet not
// serialized, so it must be set up again by code and cannot be relied on to arrive with loaded
// content.
inline constexpr uint32_t kRuntime = kFieldPublic | orrery::kFieldNotSerialized;
// Attributes for the plain data classes, which are not components themselves. The enum entry
// spells out its own flags instead, because it adds the sealed one.
inline constexpr uint32_t kSerializableClass = orrery::kTypePublic | orrery::kTypeSerializable;

// The first argument comes from the class's own content list, so a new content field appears here
// by itself, whereas a new runtime field needs its own line in the braces. The type is auto
// because the length of the joined table depends on how many content fields the class declares.
inline constexpr auto kPolygonFields = WithContentFields(PolygonMeshObject::ContentFieldDefinitions(), {
    ORRERY_FIELD(PolygonMeshObject, entered, kRuntime),
    ORRERY_FIELD(PolygonMeshObject, rightEdge, kRuntime),
    ORRERY_FIELD(PolygonMeshObject, leftEdge, kRuntime),
    ORRERY_FIELD(PolygonMeshObject, width, kRuntime),
    ORRERY_FIELD(PolygonMeshObject, linked, kRuntime),
    ORRERY_FIELD(PolygonMeshObject, root, kRuntime),
    ORRERY_FIELD(PolygonMeshObject, cachedObject, kRuntime),
    ORRERY_FIELD(PolygonMeshObject, polygonCollider, kRuntime),
    ORRERY_FIELD(PolygonMeshObject, meshFilter, kRuntime),
    ORRERY_FIELD(PolygonMeshObject, meshRenderer, kRuntime),
    ORRERY_FIELD(PolygonMeshObject, cachedTransform, kRuntime),
    ORRERY_FIELD(PolygonMeshObject, mesh, kRuntime),
    ORRERY_FIELD(PolygonMeshObject, finished, kRuntime),
    ORRERY_FIELD(PolygonMeshObject, marked, kRuntime),
    ORRERY_FIELD(PolygonMeshObject, enabledOnce, kRuntime),
    ORRERY_FIELD(PolygonMeshObject, nextScoreX, kRuntime),
    ORRERY_FIELD(PolygonMeshObject, scoreEntry, kRuntime)});
// Static storage lives in the nested Statics struct rather than in the instance, so it gets a
// table of its own. The class entry must pass both this table and the size of Statics; a static
// added to the struct needs a line here as well.
inline constexpr orrery::FieldDefinition kPolygonStaticFields[] = {
    ORRERY_STATIC_FIELD(PolygonMeshObject::Statics, registered, kFieldPrivate | orrery::kFieldStatic)};
// The constructor entry names Construct, the ordinary method that sets up a new object. Engine
// messages such as Awake and Update stand beside the methods that game code calls, with no
// distinction between them in the table. The array takes its length from the entries, so adding
// one needs no count to be changed.
inline constexpr orrery::MethodDefinition kPolygonMethods[] = {
    ORRERY_CONSTRUCTOR(PolygonMeshObject, Construct), ORRERY_METHOD(PolygonMeshObject, Awake),
    ORRERY_METHOD(PolygonMeshObject, OnEnable),       ORRERY_METHOD(PolygonMeshObject, Update),
    ORRERY_METHOD(PolygonMeshObject, OnValidate),     ORRERY_METHOD(PolygonMeshObject, Enter),
    ORRERY_METHOD(PolygonMeshObject, Exit),           ORRERY_METHOD(PolygonMeshObject, MarkOnce),
    ORRERY_METHOD(PolygonMeshObject, GetPosition),    ORRERY_METHOD(PolygonMeshObject, GetRoot),
    ORRERY_METHOD(PolygonMeshObject, BuildMesh)};

// This class has no runtime fields, so the generated content table is used as it is. Should it
// gain one, switch to the WithContentFields form used for the mesh below.
inline constexpr auto kVertexGroupFields = ConformVertexGroup::ContentFieldDefinitions();
// A data holder registers nothing but its constructor.
inline constexpr orrery::MethodDefinition kVertexGroupMethods[] = {ORRERY_CONSTRUCTOR(ConformVertexGroup, Construct)};
// Source and working copies are registered separately for both the mesh vertices and the collider
// points. All of them are runtime state, as are the cached object and transform, so none is stored
// with the content.
inline constexpr auto kConformFields = WithContentFields(TerrainConformMesh::ContentFieldDefinitions(), {
    ORRERY_FIELD(TerrainConformMesh, cachedObject, kRuntime),
    ORRERY_FIELD(TerrainConformMesh, cachedTransform, kRuntime),
    ORRERY_FIELD(TerrainConformMesh, targetMesh, kRuntime),
    ORRERY_FIELD(TerrainConformMesh, sourceVertices, kRuntime),
    ORRERY_FIELD(TerrainConformMesh, workVertices, kRuntime),
    ORRERY_FIELD(TerrainConformMesh, edgeCollider, kRuntime),
    ORRERY_FIELD(TerrainConformMesh, sourcePoints, kRuntime),
    ORRERY_FIELD(TerrainConformMesh, workPoints, kRuntime)});
// Init, Conform and FlattenColliderToTop are listed along with the three engine messages, which
// makes them reachable through the class entry too.
inline constexpr orrery::MethodDefinition kConformMethods[] = {ORRERY_CONSTRUCTOR(TerrainConformMesh, Construct),
    ORRERY_METHOD(TerrainConformMesh, Start), ORRERY_METHOD(TerrainConformMesh, OnEnable),
    ORRERY_METHOD(TerrainConformMesh, Update), ORRERY_METHOD(TerrainConformMesh, Init),
    ORRERY_METHOD(TerrainConformMesh, Conform), ORRERY_METHOD(TerrainConformMesh, FlattenColliderToTop)};

// Content fields alone again; the group is serialized as part of whatever holds it, hence the
// serializable attribute in its class entry.
inline constexpr auto kBreakGroupFields = BreakGroup::ContentFieldDefinitions();
// Needed even for a class without behaviour, since the class entry refers to a method table and
// Construct is what sets up a new group.
inline constexpr orrery::MethodDefinition kBreakGroupMethods[] = {ORRERY_CONSTRUCTOR(BreakGroup, Construct)};
// Unlike the obstacle below, this behaviour registers no runtime fields: everything in its table
// comes from the content list.
inline constexpr auto kBreakableFields = BreakableObject::ContentFieldDefinitions();
// Shatter, Smash and Break are three separate entries, so renaming or removing one in the class
// requires the same change here, or the table no longer compiles.
inline constexpr orrery::MethodDefinition kBreakableMethods[] = {ORRERY_CONSTRUCTOR(BreakableObject, Construct),
    ORRERY_METHOD(BreakableObject, Awake), ORRERY_METHOD(BreakableObject, Update),
    ORRERY_METHOD(BreakableObject, Shatter), ORRERY_METHOD(BreakableObject, Smash), ORRERY_METHOD(BreakableObject, Break)};

// The rest parent, local position and local rotation form one pose and are registered together,
// next to the two flags that record what has already happened to this instance. As runtime fields
// they belong to the live object and are not saved with it.
inline constexpr auto kObstacleFields = WithContentFields(BreakableObstacle::ContentFieldDefinitions(), {
    ORRERY_FIELD(BreakableObstacle, cachedObject, kRuntime),
    ORRERY_FIELD(BreakableObstacle, cachedTransform, kRuntime),
    ORRERY_FIELD(BreakableObstacle, hitParticlesTransform, kRuntime),
    ORRERY_FIELD(BreakableObstacle, body3D, kRuntime),
    ORRERY_FIELD(BreakableObstacle, body2D, kRuntime),
    ORRERY_FIELD(BreakableObstacle, restParent, kRuntime),
    ORRERY_FIELD(BreakableObstacle, restLocalPosition, kRuntime),
    ORRERY_FIELD(BreakableObstacle, restLocalRotation, kRuntime),
    ORRERY_FIELD(BreakableObstacle, disabledOnBreak, kRuntime),
    ORRERY_FIELD(BreakableObstacle, destroyedOnBreak, kRuntime),
    ORRERY_FIELD(BreakableObstacle, broken, kRuntime),
    ORRERY_FIELD(BreakableObstacle, hitEffectShown, kRuntime)});
// OnCollisionEnter2D is the one physics message in this table; no 3D counterpart is registered,
// although the class keeps a 3D body as well as a 2D one.
inline constexpr orrery::MethodDefinition kObstacleMethods[] = {
    ORRERY_CONSTRUCTOR(BreakableObstacle, Construct), ORRERY_METHOD(BreakableObstacle, Awake),
    ORRERY_METHOD(BreakableObstacle, OnEnable), ORRERY_METHOD(BreakableObstacle, ResetObstacle),
    ORRERY_METHOD(BreakableObstacle, Break), ORRERY_METHOD(BreakableObstacle, SetActive),
    ORRERY_METHOD(BreakableObstacle, OnCollisionEnter2D), ORRERY_METHOD(BreakableObstacle, SetBreakScale),
    ORRERY_METHOD(BreakableObstacle, LandsUpright)};

// The slot's fields are pure content, so nothing is appended.
inline constexpr auto kSlotFields = ScatterSlot::ContentFieldDefinitions();
// Carries the word Scatter in its name, unlike the field table above it; the class entry has to
// pair the two.
inline constexpr orrery::MethodDefinition kScatterSlotMethods[] = {ORRERY_CONSTRUCTOR(ScatterSlot, Construct)};
// Two runtime fields follow the content ones. They are not serialized, so a freshly loaded placer
// does not receive their values from its content.
inline constexpr auto kScatterFields = WithContentFields(ScatterPlacer::ContentFieldDefinitions(), {
    ORRERY_FIELD(ScatterPlacer, placedA, kRuntime),
    ORRERY_FIELD(ScatterPlacer, placedB, kRuntime)});
// Place and Clear are registered alongside Start, and OnDrawGizmos is the message the editor uses
// for drawing in the scene view.
inline constexpr orrery::MethodDefinition kScatterMethods[] = {ORRERY_CONSTRUCTOR(ScatterPlacer, Construct),
    ORRERY_METHOD(ScatterPlacer, Start), ORRERY_METHOD(ScatterPlacer, Place), ORRERY_METHOD(ScatterPlacer, Clear),
    ORRERY_METHOD(ScatterPlacer, OnDrawGizmos)};

// Cell, row and layout are three separate classes, each with its own pair of tables, because each
// is registered as a type in its own right.
inline constexpr auto kGridCellFields = GridCell::ContentFieldDefinitions();
// Constructor only, as for the other data holders.
inline constexpr orrery::MethodDefinition kGridCellMethods[] = {ORRERY_CONSTRUCTOR(GridCell, Construct)};
// Content fields only; the row needs no runtime state in its table.
inline constexpr auto kGridRowFields = GridRow::ContentFieldDefinitions();
// The row is set up through its own Construct, independently of the cell's.
inline constexpr orrery::MethodDefinition kGridRowMethods[] = {ORRERY_CONSTRUCTOR(GridRow, Construct)};
// The layout is a plain serializable object rather than a behaviour, yet it has runtime state: the
// rows and bounds are excluded from serialization while the content fields beside them are kept.
inline constexpr auto kGridFields = WithContentFields(GridLayoutData::ContentFieldDefinitions(), {
    ORRERY_FIELD(GridLayoutData, gridRows, kRuntime),
    ORRERY_FIELD(GridLayoutData, gridBounds, kRuntime)});
// The four shifts are registered one per direction. The cell count is exposed as a getter under
// its get_ name, with no matching setter, so through this table it can only be read.
inline constexpr orrery::MethodDefinition kGridMethods[] = {ORRERY_CONSTRUCTOR(GridLayoutData, Construct), 
    ORRERY_METHOD(GridLayoutData, Build),     ORRERY_METHOD(GridLayoutData, Recenter),
    ORRERY_METHOD(GridLayoutData, ShiftRight), ORRERY_METHOD(GridLayoutData, ShiftLeft),
    ORRERY_METHOD(GridLayoutData, ShiftDown),  ORRERY_METHOD(GridLayoutData, ShiftUp),
    ORRERY_METHOD(GridLayoutData, get_CellCount), ORRERY_METHOD(GridLayoutData, GetCell)};
// The view box, half span and both transforms are runtime values, so they have to be worked out
// again for each loaded backdrop.
inline constexpr auto kBackdropFields = WithContentFields(ScrollingBackdrop::ContentFieldDefinitions(), {
    ORRERY_FIELD(ScrollingBackdrop, viewBox, kRuntime),
    ORRERY_FIELD(ScrollingBackdrop, halfSpan, kRuntime),
    ORRERY_FIELD(ScrollingBackdrop, ownTransform, kRuntime),
    ORRERY_FIELD(ScrollingBackdrop, cameraTransform, kRuntime)});
// No OnEnable is registered, so Start and Update are the only engine messages this table offers.
inline constexpr orrery::MethodDefinition kBackdropMethods[] = {ORRERY_CONSTRUCTOR(ScrollingBackdrop, Construct),
                                                                ORRERY_METHOD(ScrollingBackdrop, Start),
                                                                ORRERY_METHOD(ScrollingBackdrop, Update)};
// All of the placer's fields are content.
inline constexpr auto kPlacerFields = PathPrefabPlacer::ContentFieldDefinitions();
// Start is the sole message here; there is no per-frame entry.
inline constexpr orrery::MethodDefinition kPlacerMethods[] = {ORRERY_CONSTRUCTOR(PathPrefabPlacer, Construct),
                                                              ORRERY_METHOD(PathPrefabPlacer, Start)};
// The follower has no runtime additions either, so any state it registers is part of its content
// list.
inline constexpr auto kFollowerFields = PathFollower::ContentFieldDefinitions();
// The reverse of the placer: Update is registered and Start is not.
inline constexpr orrery::MethodDefinition kFollowerMethods[] = {ORRERY_CONSTRUCTOR(PathFollower, Construct),
                                                                ORRERY_METHOD(PathFollower, Update)};
}

// Expands to a comma-separated run of brace initializers without a trailing comma, meant to stand
// inside a larger list whose author adds the separators. The names are not qualified with Game, so
// it must be expanded where that namespace is in scope. Designated initializers have to follow the
// declaration order of the struct, so keep the order used here when adding an entry. A member left
// out takes its default: the behaviours omit their type attributes, and PathFollowMode, being an
// enum, has no methods and takes its fields from the shared enum value definition.
#define GAME_COURSE_OBJECT_CLASSES                                                                                   \
    {.namespaceName = "", .name = "PolygonMeshObject", ORRERY_CLASS(PolygonMeshObject),                              \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = course_object_tables::kPolygonFields,       \
     .methods = course_object_tables::kPolygonMethods, .staticSize = sizeof(PolygonMeshObject::Statics),            \
     .staticFields = course_object_tables::kPolygonStaticFields},                                                    \
        {.namespaceName = "", .name = "ConformVertexGroup", ORRERY_CLASS(ConformVertexGroup),                        \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = course_object_tables::kSerializableClass,     \
         .fields = course_object_tables::kVertexGroupFields, .methods = course_object_tables::kVertexGroupMethods},   \
        {.namespaceName = "", .name = "TerrainConformMesh", ORRERY_CLASS(TerrainConformMesh),                        \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = course_object_tables::kConformFields,   \
         .methods = course_object_tables::kConformMethods},                                                          \
        {.namespaceName = "", .name = "BreakGroup", ORRERY_CLASS(BreakGroup), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = course_object_tables::kSerializableClass, .fields = course_object_tables::kBreakGroupFields,  \
         .methods = course_object_tables::kBreakGroupMethods},                                                           \
        {.namespaceName = "", .name = "BreakableObject", ORRERY_CLASS(BreakableObject),                              \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = course_object_tables::kBreakableFields, \
         .methods = course_object_tables::kBreakableMethods},                                                        \
        {.namespaceName = "", .name = "BreakableObstacle", ORRERY_CLASS(BreakableObstacle),                          \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = course_object_tables::kObstacleFields,  \
         .methods = course_object_tables::kObstacleMethods},                                                         \
        {.namespaceName = "", .name = "ScatterSlot", ORRERY_CLASS(ScatterSlot), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = course_object_tables::kSerializableClass, .fields = course_object_tables::kSlotFields,    \
         .methods = course_object_tables::kScatterSlotMethods},                                                      \
        {.namespaceName = "", .name = "ScatterPlacer", ORRERY_CLASS(ScatterPlacer),                                  \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = course_object_tables::kScatterFields,   \
         .methods = course_object_tables::kScatterMethods},                                                          \
        {.namespaceName = "", .name = "GridCell", ORRERY_CLASS(GridCell), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = course_object_tables::kSerializableClass, .fields = course_object_tables::kGridCellFields,  \
         .methods = course_object_tables::kGridCellMethods},                                                           \
        {.namespaceName = "", .name = "GridRow", ORRERY_CLASS(GridRow), .parent = &orrery::ClassOf<orrery::Object>,  \
         .typeAttributes = course_object_tables::kSerializableClass, .fields = course_object_tables::kGridRowFields,  \
         .methods = course_object_tables::kGridRowMethods},                                                           \
        {.namespaceName = "", .name = "GridLayoutData", ORRERY_CLASS(GridLayoutData),                                \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = course_object_tables::kSerializableClass,     \
         .fields = course_object_tables::kGridFields, .methods = course_object_tables::kGridMethods},                 \
        {.namespaceName = "", .name = "ScrollingBackdrop", ORRERY_CLASS(ScrollingBackdrop),                          \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = course_object_tables::kBackdropFields,  \
         .methods = course_object_tables::kBackdropMethods},                                                         \
        {.namespaceName = "", .name = "PathPrefabPlacer", ORRERY_CLASS(PathPrefabPlacer),                            \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = course_object_tables::kPlacerFields,    \
         .methods = course_object_tables::kPlacerMethods},                                                           \
        {.namespaceName = "", .name = "PathFollowMode", ORRERY_CLASS(PathFollowMode),                                \
         .parent = &orrery::ClassOf<orrery::Enum>,                                                                   \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed | orrery::kTypeSerializable,                    \
         .fields = orrery::kEnumValueField<PathFollowMode>},                                                          \
    {                                                                                                                \
        .namespaceName = "", .name = "PathFollower", ORRERY_CLASS(PathFollower),                                     \
        .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = course_object_tables::kFollowerFields,   \
        .methods = course_object_tables::kFollowerMethods                                                            \
    }
