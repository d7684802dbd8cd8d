/*
 * Describes three classes to the Orrery runtime through compile-time tables: a field array and a
 * method array for each, which the macro at the end ties to a class name and a parent. Field
 * entries come from two sources, the content list a class declares for itself and the runtime
 * state added by hand here. A runtime field or method added to one of these classes needs its own
 * entry to be described too.
 */
#pragma once

// Registration tables of the terrain decoration mounds, listed by the game's assembly.

#include "Game/World/TerrainDecoration.h"
#include "Platform/Orrery/Registration.h"

namespace Game::decoration_tables
{
using orrery::kFieldPublic;
// Marks working state: public to the runtime, yet left out of what is serialized with the content.
inline constexpr uint32_t kRuntime = kFieldPublic | orrery::kFieldNotSerialized;

// No runtime entries are added for the profile, so its content list serves unchanged.
inline constexpr auto kProfileFields = DecorationProfile::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kProfileMethods[] = {ORRERY_CONSTRUCTOR(DecorationProfile, Construct)};
// The generated mesh, its arrays and the flags beside them carry kRuntime, so none of them is
// written out with the content.
inline constexpr auto kPieceFields = WithContentFields(TerrainDecorationPiece::ContentFieldDefinitions(), {
    ORRERY_FIELD(TerrainDecorationPiece, owner, kRuntime),
    ORRERY_FIELD(TerrainDecorationPiece, mesh, kRuntime),
    ORRERY_FIELD(TerrainDecorationPiece, vertices, kRuntime),
    ORRERY_FIELD(TerrainDecorationPiece, uvs, kRuntime),
    ORRERY_FIELD(TerrainDecorationPiece, triangles, kRuntime),
    ORRERY_FIELD(TerrainDecorationPiece, initialised, kRuntime),
    ORRERY_FIELD(TerrainDecorationPiece, topologySet, kRuntime)});
inline constexpr orrery::MethodDefinition kPieceMethods[] = {
    ORRERY_CONSTRUCTOR(TerrainDecorationPiece, Construct), ORRERY_METHOD(TerrainDecorationPiece, Build),
    ORRERY_METHOD(TerrainDecorationPiece, Init),           ORRERY_METHOD(TerrainDecorationPiece, StripTriangles),
    ORRERY_METHOD(TerrainDecorationPiece, Awake),          ORRERY_METHOD(TerrainDecorationPiece, Update)};
inline constexpr auto kSpawnerFields = WithContentFields(TerrainDecorationSpawner::ContentFieldDefinitions(), {
    ORRERY_FIELD(TerrainDecorationSpawner, cachedTransform, kRuntime),
    ORRERY_FIELD(TerrainDecorationSpawner, enabledOnce, kRuntime)});
inline constexpr orrery::MethodDefinition kSpawnerMethods[] = {
    ORRERY_CONSTRUCTOR(TerrainDecorationSpawner, Construct), ORRERY_METHOD(TerrainDecorationSpawner, Awake),
    ORRERY_METHOD(TerrainDecorationSpawner, OnEnable), ORRERY_METHOD(TerrainDecorationSpawner, OnDrawGizmos)};
}

// Expands to three initialisers with commas between them but none at the end, so the list using it
// supplies the next separator. The class and table names are relative to Game and must resolve
// where the macro is expanded.
#define GAME_WORLD_DECORATION_CLASSES                                                                                 \
    {.namespaceName = "", .name = "DecorationProfile", ORRERY_CLASS(DecorationProfile),                               \
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, \
     .fields = decoration_tables::kProfileFields, .methods = decoration_tables::kProfileMethods},                   \
        {.namespaceName = "", .name = "TerrainDecorationPiece", ORRERY_CLASS(TerrainDecorationPiece),                 \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = decoration_tables::kPieceFields,        \
         .methods = decoration_tables::kPieceMethods},                                                                \
        {.namespaceName = "", .name = "TerrainDecorationSpawner", ORRERY_CLASS(TerrainDecorationSpawner),             \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = decoration_tables::kSpawnerFields,      \
         .methods = decoration_tables::kSpawnerMethods}
