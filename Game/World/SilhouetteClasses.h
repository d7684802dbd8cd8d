/*
 * Describes three silhouette components and the anchor enum to the runtime as constant data. Each
 * component has one table of fields and one of methods, and a macro joins the two into a class
 * entry by pasting the class name into the table names. The last macro strings the entries
 * together for use in a larger list. A table name that departs from the k, class name, Fields or
 * Methods pattern therefore no longer compiles.
 */
#pragma once

// Registration tables of the silhouette components, listed in GAME_WORLD_CLASSES.

#include "Game/World/SpriteMeshSilhouette.h"
#include "Game/World/SpriteSilhouettes.h"
#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/Registration.h"

namespace Game::silhouette_tables
{
using orrery::kFieldPrivate;

// WithContentFields combines the fields declared through the class's content macro with the
// private ones listed here, so a content field is not repeated in this list. Several entries
// mirror the parameters of the shared steps: position and rotation with their last values fit
// PoseChanged, lengthFactor and skew with theirs fit ReadLight, and bandDepth and bandSlope fit
// ReadTerrainBand. This component remembers lastFrame, where the other two remember lastSprite.
inline constexpr auto kMeshSpriteSilhouetteFields = WithContentFields(MeshSpriteSilhouette::ContentFieldDefinitions(), {
    ORRERY_FIELD(MeshSpriteSilhouette, initialized, kFieldPrivate),
    ORRERY_FIELD(MeshSpriteSilhouette, restHeight, kFieldPrivate),
    ORRERY_FIELD(MeshSpriteSilhouette, position, kFieldPrivate),
    ORRERY_FIELD(MeshSpriteSilhouette, lastPosition, kFieldPrivate),
    ORRERY_FIELD(MeshSpriteSilhouette, rotation, kFieldPrivate),
    ORRERY_FIELD(MeshSpriteSilhouette, lastRotation, kFieldPrivate),
    ORRERY_FIELD(MeshSpriteSilhouette, lastFlip, kFieldPrivate),
    ORRERY_FIELD(MeshSpriteSilhouette, lastFrame, kFieldPrivate),
    ORRERY_FIELD(MeshSpriteSilhouette, surface, kFieldPrivate),
    ORRERY_FIELD(MeshSpriteSilhouette, lengthFactor, kFieldPrivate),
    ORRERY_FIELD(MeshSpriteSilhouette, skew, kFieldPrivate),
    ORRERY_FIELD(MeshSpriteSilhouette, lastLengthFactor, kFieldPrivate),
    ORRERY_FIELD(MeshSpriteSilhouette, lastSkew, kFieldPrivate),
    ORRERY_FIELD(MeshSpriteSilhouette, bandDepth, kFieldPrivate),
    ORRERY_FIELD(MeshSpriteSilhouette, bandSlope, kFieldPrivate),
    ORRERY_FIELD(MeshSpriteSilhouette, cachedGameObject, kFieldPrivate),
    ORRERY_FIELD(MeshSpriteSilhouette, cachedTransform, kFieldPrivate),
    ORRERY_FIELD(MeshSpriteSilhouette, parent, kFieldPrivate),
    ORRERY_FIELD(MeshSpriteSilhouette, copyObject, kFieldPrivate),
    ORRERY_FIELD(MeshSpriteSilhouette, copyTransform, kFieldPrivate),
    ORRERY_FIELD(MeshSpriteSilhouette, copy, kFieldPrivate),
    ORRERY_FIELD(MeshSpriteSilhouette, dirty, kFieldPrivate)});
// The constructor has its own macro, which sets Construct apart from ordinary methods. Entries use
// the C++ member's identifier, so a rename in the class has to be carried over here.
inline constexpr orrery::MethodDefinition kMeshSpriteSilhouetteMethods[] = {
    ORRERY_CONSTRUCTOR(MeshSpriteSilhouette, Construct), ORRERY_METHOD(MeshSpriteSilhouette, Start),
    ORRERY_METHOD(MeshSpriteSilhouette, Initialize),     ORRERY_METHOD(MeshSpriteSilhouette, OnEnable),
    ORRERY_METHOD(MeshSpriteSilhouette, OnDisable),      ORRERY_METHOD(MeshSpriteSilhouette, OnDestroy),
    ORRERY_METHOD(MeshSpriteSilhouette, Update),         ORRERY_METHOD(MeshSpriteSilhouette, LateUpdate),
    ORRERY_METHOD(MeshSpriteSilhouette, Project)};

// The shortest of the three field lists: it has no pose, light, band, surface or dirty entries.
// What it remembers for comparison is lastFlip and lastSprite, beside the parent's renderer and
// the copy's own.
inline constexpr auto kSpriteSilhouetteFields = WithContentFields(SpriteSilhouette::ContentFieldDefinitions(), {
    ORRERY_FIELD(SpriteSilhouette, initialized, kFieldPrivate),
    ORRERY_FIELD(SpriteSilhouette, restHeight, kFieldPrivate),
    ORRERY_FIELD(SpriteSilhouette, parentRenderer, kFieldPrivate),
    ORRERY_FIELD(SpriteSilhouette, copyObject, kFieldPrivate),
    ORRERY_FIELD(SpriteSilhouette, copyTransform, kFieldPrivate),
    ORRERY_FIELD(SpriteSilhouette, copyRenderer, kFieldPrivate),
    ORRERY_FIELD(SpriteSilhouette, lastFlip, kFieldPrivate),
    ORRERY_FIELD(SpriteSilhouette, lastSprite, kFieldPrivate)});
// Unlike the other two components, this one registers neither Update nor Project; its per-frame
// entry is LateUpdate alone.
inline constexpr orrery::MethodDefinition kSpriteSilhouetteMethods[] = {
    ORRERY_CONSTRUCTOR(SpriteSilhouette, Construct), ORRERY_METHOD(SpriteSilhouette, Start),
    ORRERY_METHOD(SpriteSilhouette, Initialize),     ORRERY_METHOD(SpriteSilhouette, OnEnable),
    ORRERY_METHOD(SpriteSilhouette, OnDisable),      ORRERY_METHOD(SpriteSilhouette, OnDestroy),
    ORRERY_METHOD(SpriteSilhouette, LateUpdate)};

// Holds the same pose, light and band entries as MeshSpriteSilhouette, but names its child
// childObject and childTransform, and adds the mesh, its filter and renderer, and a geometry
// cache. As above, content fields come from the first argument, and a new private field needs its
// own entry to be part of the table.
inline constexpr auto kSpriteMeshSilhouetteFields = WithContentFields(SpriteMeshSilhouette::ContentFieldDefinitions(), {
    ORRERY_FIELD(SpriteMeshSilhouette, initialized, kFieldPrivate),
    ORRERY_FIELD(SpriteMeshSilhouette, restHeight, kFieldPrivate),
    ORRERY_FIELD(SpriteMeshSilhouette, position, kFieldPrivate),
    ORRERY_FIELD(SpriteMeshSilhouette, lastPosition, kFieldPrivate),
    ORRERY_FIELD(SpriteMeshSilhouette, rotation, kFieldPrivate),
    ORRERY_FIELD(SpriteMeshSilhouette, lastRotation, kFieldPrivate),
    ORRERY_FIELD(SpriteMeshSilhouette, lastFlip, kFieldPrivate),
    ORRERY_FIELD(SpriteMeshSilhouette, lastSprite, kFieldPrivate),
    ORRERY_FIELD(SpriteMeshSilhouette, surface, kFieldPrivate),
    ORRERY_FIELD(SpriteMeshSilhouette, lengthFactor, kFieldPrivate),
    ORRERY_FIELD(SpriteMeshSilhouette, skew, kFieldPrivate),
    ORRERY_FIELD(SpriteMeshSilhouette, lastLengthFactor, kFieldPrivate),
    ORRERY_FIELD(SpriteMeshSilhouette, lastSkew, kFieldPrivate),
    ORRERY_FIELD(SpriteMeshSilhouette, bandDepth, kFieldPrivate),
    ORRERY_FIELD(SpriteMeshSilhouette, bandSlope, kFieldPrivate),
    ORRERY_FIELD(SpriteMeshSilhouette, cachedGameObject, kFieldPrivate),
    ORRERY_FIELD(SpriteMeshSilhouette, cachedTransform, kFieldPrivate),
    ORRERY_FIELD(SpriteMeshSilhouette, spriteRenderer, kFieldPrivate),
    ORRERY_FIELD(SpriteMeshSilhouette, childObject, kFieldPrivate),
    ORRERY_FIELD(SpriteMeshSilhouette, childTransform, kFieldPrivate),
    ORRERY_FIELD(SpriteMeshSilhouette, mesh, kFieldPrivate),
    ORRERY_FIELD(SpriteMeshSilhouette, meshFilter, kFieldPrivate),
    ORRERY_FIELD(SpriteMeshSilhouette, meshRenderer, kFieldPrivate),
    ORRERY_FIELD(SpriteMeshSilhouette, geometryCache, kFieldPrivate),
    ORRERY_FIELD(SpriteMeshSilhouette, dirty, kFieldPrivate)});
// Adds PreloadGeometry and RebuildMesh to the set of methods that MeshSpriteSilhouette registers.
inline constexpr orrery::MethodDefinition kSpriteMeshSilhouetteMethods[] = {
    ORRERY_CONSTRUCTOR(SpriteMeshSilhouette, Construct), ORRERY_METHOD(SpriteMeshSilhouette, Start),
    ORRERY_METHOD(SpriteMeshSilhouette, PreloadGeometry), ORRERY_METHOD(SpriteMeshSilhouette, Initialize),
    ORRERY_METHOD(SpriteMeshSilhouette, OnEnable),       ORRERY_METHOD(SpriteMeshSilhouette, OnDisable),
    ORRERY_METHOD(SpriteMeshSilhouette, OnDestroy),      ORRERY_METHOD(SpriteMeshSilhouette, Update),
    ORRERY_METHOD(SpriteMeshSilhouette, LateUpdate),     ORRERY_METHOD(SpriteMeshSilhouette, Project),
    ORRERY_METHOD(SpriteMeshSilhouette, RebuildMesh)};
}

// For T = SpriteSilhouette this yields the name "SpriteSilhouette" and the tables
// kSpriteSilhouetteFields and kSpriteSilhouetteMethods. The parent is the address of the ClassOf
// function, not its result, so the parent class is not looked up while the table is being
// initialised. The runtime namespace is empty although the C++ types live in Game.
// silhouette_tables is named relative to Game, so the macro must be expanded where that name
// resolves. Designated initialisers have to keep the order in which the members are declared.
#define GAME_WORLD_SILHOUETTE_CLASS(T)                                                                               \
    {.namespaceName = "", .name = #T, ORRERY_CLASS(T), .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,    \
     .fields = silhouette_tables::k##T##Fields, .methods = silhouette_tables::k##T##Methods}

// The enum is written out by hand because the component macro does not fit it: its parent is Enum,
// it sets its own type attributes, and it has no method table. Its field table comes from the
// shared kEnumValueField template. The expansion is a comma-separated run of four entries without
// a trailing comma, so the list that uses it must supply the comma before whatever follows.
#define GAME_WORLD_SILHOUETTE_CLASSES                                                                                \
    {.namespaceName = "", .name = "SilhouetteAnchor", ORRERY_CLASS(SilhouetteAnchor),                                \
     .parent = &orrery::ClassOf<orrery::Enum>,                                                                       \
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed | orrery::kTypeSerializable,                        \
     .fields = orrery::kEnumValueField<SilhouetteAnchor>},                                                           \
        GAME_WORLD_SILHOUETTE_CLASS(MeshSpriteSilhouette), GAME_WORLD_SILHOUETTE_CLASS(SpriteSilhouette),            \
        GAME_WORLD_SILHOUETTE_CLASS(SpriteMeshSilhouette)
