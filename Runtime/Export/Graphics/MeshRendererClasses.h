#pragma once

// Registration tables of the meshes, mesh filters, renderers and sorting
// layers, listed by the core module.

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Graphics/Sprite.h"

namespace FenraEngine::mesh_renderer_tables
{
using orrery::ArrayOf;
using orrery::List;

inline constexpr uint32_t kSealed = orrery::kTypePublic | orrery::kTypeSealed;
inline constexpr uint32_t kNestedEnum = orrery::kTypeNestedPublic | orrery::kTypeSealed;

inline constexpr orrery::MethodDefinition kMeshMethods[] = {
    ORRERY_CONSTRUCTOR(Mesh, Construct),
    ORRERY_METHOD(Mesh, FromInstanceID),
    ORRERY_METHOD(Mesh, get_vertexCount),
    ORRERY_METHOD(Mesh, get_subMeshCount),
    ORRERY_METHOD(Mesh, get_bounds),
    ORRERY_METHOD(Mesh, get_isReadable),
    ORRERY_METHOD(Mesh, get_vertices),
    ORRERY_METHOD(Mesh, set_vertices),
    ORRERY_METHOD(Mesh, get_normals),
    ORRERY_METHOD(Mesh, set_normals),
    ORRERY_METHOD(Mesh, get_tangents),
    ORRERY_METHOD(Mesh, set_tangents),
    ORRERY_METHOD(Mesh, get_uv),
    ORRERY_METHOD(Mesh, set_uv),
    ORRERY_METHOD(Mesh, get_uv2),
    ORRERY_METHOD(Mesh, get_uv3),
    ORRERY_METHOD(Mesh, get_uv4),
    ORRERY_METHOD(Mesh, get_colors),
    ORRERY_METHOD(Mesh, set_colors),
    ORRERY_METHOD(Mesh, get_colors32),
    ORRERY_METHOD(Mesh, set_colors32),
    ORRERY_METHOD(Mesh, SetVertices),
    ORRERY_METHOD(Mesh, SetNormals),
    ORRERY_METHOD(Mesh, SetTangents),
    ORRERY_METHOD_NAMED("SetColors", static_cast<void (Mesh::*)(List<Color>*)>(&Mesh::SetColors)),
    ORRERY_METHOD_NAMED("SetColors", static_cast<void (Mesh::*)(List<Color32>*)>(&Mesh::SetColors)),
    ORRERY_METHOD(Mesh, SetUVs),
    ORRERY_METHOD(Mesh, get_triangles),
    ORRERY_METHOD(Mesh, set_triangles),
    ORRERY_METHOD_NAMED("GetTriangles", static_cast<ArrayOf<int32_t>* (Mesh::*)(int32_t)>(&Mesh::GetTriangles)),
    ORRERY_METHOD_NAMED("GetTriangles", static_cast<ArrayOf<int32_t>* (Mesh::*)(int32_t, bool)>(&Mesh::GetTriangles)),
    ORRERY_METHOD_NAMED("GetIndices", static_cast<ArrayOf<int32_t>* (Mesh::*)(int32_t)>(&Mesh::GetIndices)),
    ORRERY_METHOD_NAMED("GetIndices", static_cast<ArrayOf<int32_t>* (Mesh::*)(int32_t, bool)>(&Mesh::GetIndices)),
    ORRERY_METHOD_NAMED("SetTriangles",
                        static_cast<void (Mesh::*)(ArrayOf<int32_t>*, int32_t)>(&Mesh::SetTriangles)),
    ORRERY_METHOD_NAMED("SetTriangles", static_cast<void (Mesh::*)(ArrayOf<int32_t>*, int32_t, bool, int32_t)>(
                                            &Mesh::SetTriangles)),
    ORRERY_METHOD_NAMED("SetTriangles", static_cast<void (Mesh::*)(List<int32_t>*, int32_t)>(&Mesh::SetTriangles)),
    ORRERY_METHOD_NAMED("SetTriangles",
                        static_cast<void (Mesh::*)(List<int32_t>*, int32_t, bool, int32_t)>(&Mesh::SetTriangles)),
    ORRERY_METHOD(Mesh, Clear),
    ORRERY_METHOD(Mesh, RecalculateBounds),
    ORRERY_METHOD(Mesh, RecalculateNormals),
    ORRERY_METHOD(Mesh, MarkDynamic),
    ORRERY_METHOD(Mesh, CombineMeshes),
};

inline constexpr orrery::FieldDefinition kCombineInstanceFields[] = {
    ORRERY_FIELD(CombineInstance, m_MeshInstanceID, orrery::kFieldPrivate),
    ORRERY_FIELD(CombineInstance, m_SubMeshIndex, orrery::kFieldPrivate),
    ORRERY_FIELD(CombineInstance, m_Transform, orrery::kFieldPrivate),
    ORRERY_FIELD(CombineInstance, m_LightmapScaleOffset, orrery::kFieldPrivate),
    ORRERY_FIELD(CombineInstance, m_RealtimeLightmapScaleOffset, orrery::kFieldPrivate),
};

inline constexpr orrery::MethodDefinition kMeshFilterMethods[] = {
    ORRERY_METHOD(MeshFilter, get_sharedMesh),
    ORRERY_METHOD(MeshFilter, set_sharedMesh),
    ORRERY_METHOD(MeshFilter, get_mesh),
    ORRERY_METHOD(MeshFilter, set_mesh),
};

inline constexpr orrery::MethodDefinition kRendererMethods[] = {
    ORRERY_METHOD(Renderer, SetPropertyBlock),
    ORRERY_METHOD(Renderer, GetPropertyBlock),
    ORRERY_METHOD(Renderer, get_bounds),
    ORRERY_METHOD(Renderer, get_material),
    ORRERY_METHOD(Renderer, set_material),
    ORRERY_METHOD(Renderer, get_sharedMaterial),
    ORRERY_METHOD(Renderer, set_sharedMaterial),
    ORRERY_METHOD(Renderer, get_materials),
    ORRERY_METHOD(Renderer, set_materials),
    ORRERY_METHOD(Renderer, get_enabled),
    ORRERY_METHOD(Renderer, set_enabled),
    ORRERY_METHOD(Renderer, get_isVisible),
    ORRERY_METHOD(Renderer, set_shadowCastingMode),
    ORRERY_METHOD(Renderer, set_receiveShadows),
    ORRERY_METHOD(Renderer, set_motionVectorGenerationMode),
    ORRERY_METHOD(Renderer, set_lightProbeUsage),
    ORRERY_METHOD(Renderer, set_reflectionProbeUsage),
    ORRERY_METHOD(Renderer, get_sortingLayerID),
    ORRERY_METHOD(Renderer, get_sortingOrder),
    ORRERY_METHOD(Renderer, set_sortingOrder),
    ORRERY_METHOD(Renderer, set_allowOcclusionWhenDynamic),
};

inline constexpr orrery::MethodDefinition kLineRendererMethods[] = {
    ORRERY_METHOD(LineRenderer, set_widthCurve),
    ORRERY_METHOD(LineRenderer, set_colorGradient),
    ORRERY_METHOD(LineRenderer, SetPositions),
    ORRERY_METHOD(LineRenderer, GetPositions),
    ORRERY_METHOD(LineRenderer, get_startWidth),
    ORRERY_METHOD(LineRenderer, set_startWidth),
    ORRERY_METHOD(LineRenderer, get_endWidth),
    ORRERY_METHOD(LineRenderer, set_endWidth),
    ORRERY_METHOD(LineRenderer, get_widthMultiplier),
    ORRERY_METHOD(LineRenderer, set_widthMultiplier),
    ORRERY_METHOD(LineRenderer, set_useWorldSpace),
    ORRERY_METHOD(LineRenderer, set_startColor),
    ORRERY_METHOD(LineRenderer, set_endColor),
    ORRERY_METHOD(LineRenderer, get_positionCount),
    ORRERY_METHOD(LineRenderer, set_positionCount),
    ORRERY_METHOD(LineRenderer, SetPosition),
    ORRERY_METHOD(LineRenderer, GetPosition),
};

inline constexpr orrery::MethodDefinition kTrailRendererMethods[] = {
    ORRERY_METHOD(TrailRenderer, set_widthCurve),
    ORRERY_METHOD(TrailRenderer, set_colorGradient),
    ORRERY_METHOD(TrailRenderer, set_time),
    ORRERY_METHOD(TrailRenderer, get_endWidth),
    ORRERY_METHOD(TrailRenderer, get_widthMultiplier),
    ORRERY_METHOD(TrailRenderer, set_widthMultiplier),
    ORRERY_METHOD(TrailRenderer, set_startColor),
    ORRERY_METHOD(TrailRenderer, set_endColor),
    ORRERY_METHOD(TrailRenderer, Clear),
};

inline constexpr orrery::MethodDefinition kSpriteRendererMethods[] = {
    ORRERY_METHOD(SpriteRenderer, get_sprite),
    ORRERY_METHOD(SpriteRenderer, set_sprite),
    ORRERY_METHOD(SpriteRenderer, get_size),
    ORRERY_METHOD(SpriteRenderer, set_size),
    ORRERY_METHOD(SpriteRenderer, get_color),
    ORRERY_METHOD(SpriteRenderer, set_color),
    ORRERY_METHOD(SpriteRenderer, get_flipX),
    ORRERY_METHOD(SpriteRenderer, set_flipX),
};

inline constexpr orrery::MethodDefinition kSkinnedMeshRendererMethods[] = {
    ORRERY_METHOD(SkinnedMeshRenderer, set_sharedMesh),
};

inline constexpr orrery::FieldDefinition kSortingLayerFields[] = {
    ORRERY_FIELD(SortingLayer, m_Id, orrery::kFieldPrivate),
};
inline constexpr orrery::MethodDefinition kSortingLayerMethods[] = {
    ORRERY_METHOD(SortingLayer, GetLayerValueFromID),
};
}

#define FENRA_MESH_RENDERER_ENUM(ns, cppName, managedName)                                                             \
    {.namespaceName = ns, .name = managedName, ORRERY_CLASS(cppName), .parent = &orrery::ClassOf<orrery::Enum>,        \
     .typeAttributes = mesh_renderer_tables::kSealed, .fields = orrery::kEnumValueField<cppName>}

#define FENRA_MESH_RENDERER_COMPONENT(cppName, base, methodTable)                                                      \
    {.namespaceName = "FenraEngine", .name = #cppName, ORRERY_CLASS(cppName), .parent = &orrery::ClassOf<base>,        \
     .typeAttributes = mesh_renderer_tables::kSealed, .methods = mesh_renderer_tables::methodTable}

#define FENRA_MESH_RENDERER_CLASSES                                                                                    \
    {.namespaceName = "FenraEngine", .name = "Mesh", ORRERY_CLASS(Mesh), .parent = &orrery::ClassOf<Object>,           \
     .typeAttributes = mesh_renderer_tables::kSealed, .methods = mesh_renderer_tables::kMeshMethods},                  \
        {.namespaceName = "FenraEngine", .name = "InternalShaderChannel", ORRERY_CLASS(Mesh::InternalShaderChannel),   \
         .parent = &orrery::ClassOf<orrery::Enum>, .enclosing = &orrery::ClassOf<Mesh>,                                \
         .typeAttributes = mesh_renderer_tables::kNestedEnum,                                                          \
         .fields = orrery::kEnumValueField<Mesh::InternalShaderChannel>},                                              \
        {.namespaceName = "FenraEngine", .name = "InternalVertexChannelType",                                          \
         ORRERY_CLASS(Mesh::InternalVertexChannelType), .parent = &orrery::ClassOf<orrery::Enum>,                      \
         .enclosing = &orrery::ClassOf<Mesh>, .typeAttributes = mesh_renderer_tables::kNestedEnum,                     \
         .fields = orrery::kEnumValueField<Mesh::InternalVertexChannelType>},                                          \
        {.namespaceName = "FenraEngine", .name = "CombineInstance", ORRERY_CLASS(CombineInstance),                     \
         .parent = &orrery::ClassOf<orrery::ValueType>, .typeAttributes = mesh_renderer_tables::kSealed,               \
         .fields = mesh_renderer_tables::kCombineInstanceFields},                                                      \
        FENRA_MESH_RENDERER_ENUM("FenraEngine", MeshTopology, "MeshTopology"),                                         \
        {.namespaceName = "FenraEngine", .name = "MeshFilter", ORRERY_CLASS(MeshFilter),                               \
         .parent = &orrery::ClassOf<Component>, .typeAttributes = mesh_renderer_tables::kSealed,                       \
         .methods = mesh_renderer_tables::kMeshFilterMethods},                                                         \
        {.namespaceName = "FenraEngine", .name = "Renderer", ORRERY_CLASS(Renderer),                                   \
         .parent = &orrery::ClassOf<Component>, .typeAttributes = orrery::kTypePublic,                                 \
         .methods = mesh_renderer_tables::kRendererMethods},                                                           \
        FENRA_MESH_RENDERER_COMPONENT(LineRenderer, Renderer, kLineRendererMethods),                                   \
        FENRA_MESH_RENDERER_COMPONENT(TrailRenderer, Renderer, kTrailRendererMethods),                                 \
        FENRA_MESH_RENDERER_COMPONENT(SpriteRenderer, Renderer, kSpriteRendererMethods),                               \
        {.namespaceName = "FenraEngine", .name = "MeshRenderer", ORRERY_CLASS(MeshRenderer),                           \
         .parent = &orrery::ClassOf<Renderer>, .typeAttributes = mesh_renderer_tables::kSealed},                       \
        FENRA_MESH_RENDERER_COMPONENT(SkinnedMeshRenderer, Renderer, kSkinnedMeshRendererMethods),                     \
        FENRA_MESH_RENDERER_ENUM("FenraEngine.Rendering", Rendering::ShadowCastingMode, "ShadowCastingMode"),          \
        FENRA_MESH_RENDERER_ENUM("FenraEngine.Rendering", Rendering::LightProbeUsage, "LightProbeUsage"),              \
        FENRA_MESH_RENDERER_ENUM("FenraEngine.Rendering", Rendering::ReflectionProbeUsage, "ReflectionProbeUsage"),    \
        FENRA_MESH_RENDERER_ENUM("FenraEngine", MotionVectorGenerationMode, "MotionVectorGenerationMode"),             \
    {                                                                                                                  \
        .namespaceName = "FenraEngine", .name = "SortingLayer", ORRERY_CLASS(SortingLayer),                            \
        .parent = &orrery::ClassOf<orrery::ValueType>, .typeAttributes = mesh_renderer_tables::kSealed,                \
        .fields = mesh_renderer_tables::kSortingLayerFields, .methods = mesh_renderer_tables::kSortingLayerMethods     \
    }
