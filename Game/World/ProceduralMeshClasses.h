/*
 * Describes six types to the runtime as constant data: their fields, their methods and, for the
 * ribbon, a component requirement. Each type has a field table and a method table in the
 * namespace, and the macros at the end combine these with the class name and parent into class
 * entries. Nothing is registered here by itself; the entries take effect where the list macro is
 * expanded. A new member needs a line in its type's table, and a new type needs both tables and an
 * entry.
 */
#pragma once

// Registration tables of the ribbon, curve strip and regular polygon meshes and
// the polygon triangulator, listed in GAME_WORLD_CLASSES.

#include "Game/World/CurveStripMesh.h"
#include "Game/World/PolygonUtil.h"
#include "Game/World/RibbonMesh.h"
#include "Game/World/SharedMeshBuilder.h"
#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/Attributes.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game::procedural_mesh_tables
{
using orrery::kFieldPrivate;

// Adding a ribbon to a bare object adds the mesh filter and renderer it draws with.
inline orrery::Object* RequireMeshFilterAndRenderer()
{
    // Builds a new attribute object on each call. Both component types go into a single
    // RequireComponent.
    auto* attribute = orrery::New<FenraEngine::RequireComponent>();
    attribute->Construct(FenraEngine::SystemTypeOf<FenraEngine::MeshFilter>(),
                         FenraEngine::SystemTypeOf<FenraEngine::MeshRenderer>());
    return attribute;
}
// Pairs the attribute's class with the function that makes it. The table holds only addresses, so
// no attribute object exists until something calls that function.
inline const orrery::AttributeDefinition kRibbonAttributes[] = {
    {&orrery::ClassOf<FenraEngine::RequireComponent>, &RequireMeshFilterAndRenderer}};

// All the fields of a ribbon point come from its content field list, so there is nothing to add by
// hand.
inline constexpr auto kRibbonPointFields = RibbonPoint::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kRibbonPointMethods[] = {ORRERY_CONSTRUCTOR(RibbonPoint, Construct)};
// Joins the content fields, which the class declares through its own field macro, with the working
// state listed here. That state is marked private: the mesh, the point list, the vertex arrays and
// the cached components.
inline constexpr auto kRibbonMeshFields = WithContentFields(RibbonMesh::ContentFieldDefinitions(), {
    ORRERY_FIELD(RibbonMesh, mesh, kFieldPrivate),
    ORRERY_FIELD(RibbonMesh, points, kFieldPrivate),
    ORRERY_FIELD(RibbonMesh, positions, kFieldPrivate),
    ORRERY_FIELD(RibbonMesh, normals, kFieldPrivate),
    ORRERY_FIELD(RibbonMesh, colors, kFieldPrivate),
    ORRERY_FIELD(RibbonMesh, uvs, kFieldPrivate),
    ORRERY_FIELD(RibbonMesh, indices, kFieldPrivate),
    ORRERY_FIELD(RibbonMesh, cameraTransform, kFieldPrivate),
    ORRERY_FIELD(RibbonMesh, meshFilter, kFieldPrivate)});
// Lists the frame callbacks next to the methods that edit points and rebuild the mesh. A method
// missing from such a table cannot be found through the runtime's lookup by name, even though C++
// code can still call it.
inline constexpr orrery::MethodDefinition kRibbonMeshMethods[] = {
    ORRERY_CONSTRUCTOR(RibbonMesh, Construct),  ORRERY_METHOD(RibbonMesh, Awake),
    ORRERY_METHOD(RibbonMesh, LateUpdate),      ORRERY_METHOD(RibbonMesh, OnDestroy),
    ORRERY_METHOD(RibbonMesh, OnDrawGizmos),    ORRERY_METHOD(RibbonMesh, SetPointCount),
    ORRERY_METHOD(RibbonMesh, SetPoint),        ORRERY_METHOD(RibbonMesh, SetPoints),
    ORRERY_METHOD(RibbonMesh, GetPoint),        ORRERY_METHOD(RibbonMesh, SetPointWidth),
    ORRERY_METHOD(RibbonMesh, SetPointColor),   ORRERY_METHOD(RibbonMesh, SetWidths),
    ORRERY_METHOD(RibbonMesh, SetColors),       ORRERY_METHOD(RibbonMesh, GetVertices),
    ORRERY_METHOD(RibbonMesh, GetIndices),      ORRERY_METHOD(RibbonMesh, BuildStripIndices),
    ORRERY_METHOD(RibbonMesh, Rebuild)};

// widthScale is the node's one field outside its content list, so it is added separately.
inline constexpr auto kCurveStripNodeFields = WithContentFields(CurveStripNode::ContentFieldDefinitions(), {
    ORRERY_FIELD(CurveStripNode, widthScale, kFieldPrivate)});
inline constexpr orrery::MethodDefinition kCurveStripNodeMethods[] = {
    ORRERY_CONSTRUCTOR(CurveStripNode, Construct), ORRERY_METHOD(CurveStripNode, GetWidth),
    ORRERY_METHOD(CurveStripNode, GetOffset),      ORRERY_METHOD(CurveStripNode, GetCenter)};
// Besides the arrays, arraysReady is listed, so the runtime's view of the strip includes its setup
// state.
inline constexpr auto kCurveStripMeshFields = WithContentFields(CurveStripMesh::ContentFieldDefinitions(), {
    ORRERY_FIELD(CurveStripMesh, nodes, kFieldPrivate),
    ORRERY_FIELD(CurveStripMesh, meshFilter, kFieldPrivate),
    ORRERY_FIELD(CurveStripMesh, positions, kFieldPrivate),
    ORRERY_FIELD(CurveStripMesh, uvs, kFieldPrivate),
    ORRERY_FIELD(CurveStripMesh, colors, kFieldPrivate),
    ORRERY_FIELD(CurveStripMesh, indices, kFieldPrivate),
    ORRERY_FIELD(CurveStripMesh, arraysReady, kFieldPrivate)});
inline constexpr orrery::MethodDefinition kCurveStripMeshMethods[] = {
    ORRERY_CONSTRUCTOR(CurveStripMesh, Construct), ORRERY_METHOD(CurveStripMesh, Awake),
    ORRERY_METHOD(CurveStripMesh, Start),          ORRERY_METHOD(CurveStripMesh, LateUpdate),
    ORRERY_METHOD(CurveStripMesh, CollectNodes),   ORRERY_METHOD(CurveStripMesh, Initialize),
    ORRERY_METHOD(CurveStripMesh, Rebuild),        ORRERY_METHOD(CurveStripMesh, Build),
    ORRERY_METHOD(CurveStripMesh, BuildMesh),      ORRERY_METHOD(CurveStripMesh, RefreshMesh),
    ORRERY_METHOD(CurveStripMesh, BuildStripIndices)};

// The triangulator has no content fields, so a plain array is enough and WithContentFields is not
// needed.
inline constexpr orrery::FieldDefinition kPolygonUtilFields[] = {ORRERY_FIELD(PolygonUtil, points, kFieldPrivate)};
// InsideTriangle is static, yet it is listed in the same way as the instance methods. The cross
// product helper is local to its source file and has no entry.
inline constexpr orrery::MethodDefinition kPolygonUtilMethods[] = {
    ORRERY_CONSTRUCTOR(PolygonUtil, Construct), ORRERY_METHOD(PolygonUtil, Triangulate),
    ORRERY_METHOD(PolygonUtil, Area),           ORRERY_METHOD(PolygonUtil, IsEar),
    ORRERY_METHOD(PolygonUtil, InsideTriangle)};
// The builder's own state, kept apart from its content settings: the cached filter, the mesh, the
// gradient and lastSettingsSum.
inline constexpr auto kSharedMeshBuilderFields = WithContentFields(SharedMeshBuilder::ContentFieldDefinitions(), {
    ORRERY_FIELD(SharedMeshBuilder, meshFilter, kFieldPrivate),
    ORRERY_FIELD(SharedMeshBuilder, mesh, kFieldPrivate),
    ORRERY_FIELD(SharedMeshBuilder, gradient, kFieldPrivate),
    ORRERY_FIELD(SharedMeshBuilder, lastSettingsSum, kFieldPrivate)});
inline constexpr orrery::MethodDefinition kSharedMeshBuilderMethods[] = {
    ORRERY_CONSTRUCTOR(SharedMeshBuilder, Construct), ORRERY_METHOD(SharedMeshBuilder, Start),
    ORRERY_METHOD(SharedMeshBuilder, Update),         ORRERY_METHOD(SharedMeshBuilder, Build)};
}

// Builds one class entry from the type's name. T is pasted into the table names, so CurveStripNode
// needs kCurveStripNodeFields and kCurveStripNodeMethods spelled exactly so, or the entry does not
// compile. Extra initializers go after the methods; with none given, ## removes the comma before
// them.
#define GAME_WORLD_PROCEDURAL_MESH_CLASS(T, base, ...)                                                               \
    {.namespaceName = "", .name = #T, ORRERY_CLASS(T), .parent = &orrery::ClassOf<base>,                            \
     .fields = procedural_mesh_tables::k##T##Fields, .methods = procedural_mesh_tables::k##T##Methods, ##__VA_ARGS__}

// RibbonPoint is written out because it sets typeAttributes, which stands before the fields. C++
// wants designated initializers in member order, and the helper macro can add extras only at the
// end, as RibbonMesh does with its attributes. The list has no trailing comma, so the place that
// uses it supplies its own separator. The table names are relative to Game and have to resolve
// where the macro is expanded.
#define GAME_WORLD_PROCEDURAL_MESH_CLASSES                                                                           \
    {.namespaceName = "", .name = "RibbonPoint", ORRERY_CLASS(RibbonPoint), .parent = &orrery::ClassOf<orrery::Object>, \
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable,                                              \
     .fields = procedural_mesh_tables::kRibbonPointFields, .methods = procedural_mesh_tables::kRibbonPointMethods},  \
        GAME_WORLD_PROCEDURAL_MESH_CLASS(RibbonMesh, FenraEngine::ScriptBehaviour,                                   \
                                         .attributes = procedural_mesh_tables::kRibbonAttributes),                   \
        GAME_WORLD_PROCEDURAL_MESH_CLASS(CurveStripNode, FenraEngine::ScriptBehaviour),                              \
        GAME_WORLD_PROCEDURAL_MESH_CLASS(CurveStripMesh, FenraEngine::ScriptBehaviour),                              \
        GAME_WORLD_PROCEDURAL_MESH_CLASS(PolygonUtil, orrery::Object),                                               \
        GAME_WORLD_PROCEDURAL_MESH_CLASS(SharedMeshBuilder, FenraEngine::ScriptBehaviour)
