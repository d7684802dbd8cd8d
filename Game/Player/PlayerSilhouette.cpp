#include "Game/Player/PlayerSilhouette.h"

#include <cmath>
#include <string>

#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTexts.h"
#include "Game/Player/SpriteFollower.h"
#include "Game/Presentation/SilhouetteSettings.h"
#include "Game/Util/Live.h"
#include "Game/World/CurveStripMesh.h"
#include "Game/World/RibbonMesh.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/TerrainMeshGenerator.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Graphics/Sprite.h"

namespace Game
{
using FenraEngine::Mathf;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

FenraEngine::Transform* SilhouettePart::GetTransform()
{
    switch (kind)
    {
    case kSprite: return spriteRenderer->get_transform();
    case kMesh: return meshFilter->get_transform();
    default: return ribbon->get_transform();
    }
}

bool SilhouettePart::IsLive()
{
    return kind == kRibbon || (kind == kMesh && Live(vertexSource));
}

void SilhouettePart::RefreshVertices()
{
    if (kind == kRibbon && Live(ribbon) && ribbon->GetVertices() != nullptr)
        vertices = ribbon->GetVertices();
    else if (kind == kMesh && Live(vertexSource) && vertexSource->positions != nullptr)
        vertices = vertexSource->positions;
}

bool SilhouettePart::IsVisible()
{
    switch (kind)
    {
    case kSprite: return spriteRenderer->get_enabled() && spriteRenderer->get_gameObject()->get_activeInHierarchy();
    case kMesh: return meshFilter->get_gameObject()->get_activeInHierarchy();
    default: return ribbon->get_isActiveAndEnabled();
    }
}

void PlayerSilhouette::Construct()
{
    SetContentDefaults();
}

void PlayerSilhouette::Build()
{
    SilhouetteSettings* settings = SilhouetteSettings::get_Instance();
    shadowUv = Live(settings) ? settings->uv : Vector2(0.0f, 0.0f);
    TerrainMeshGenerator* generator = TerrainMeshGenerator::get_Instance();
    lipDepth = (Live(generator) ? generator->lipDepth : 0.5f) * lipDepthScale;
    lipLift = (Live(generator) ? generator->lipLift : 0.5f) * lipLiftScale;

    FenraEngine::GameObject* shadow = NewCarrier(get_gameObject()->get_name()->ToUtf8() + player_texts::kSilhouetteSuffix);
    silhouetteTransform = shadow->get_transform();
    PlayerController* player = PlayerController::get_Instance();
    silhouetteTransform->SetParent(Live(player) ? player->get_transform() : get_transform(), false);
    shadow->set_layer(kLayer);
    silhouetteTransform->set_localRotation(FenraEngine::Quaternion::get_identity());
    silhouetteTransform->set_localPosition(Vector3::get_zero());
    silhouetteFilter = shadow->AddComponent<FenraEngine::MeshFilter>();
    silhouetteRenderer = shadow->AddComponent<FenraEngine::MeshRenderer>();
    silhouetteRenderer->set_sharedMaterial(material);

    CollectParts();
    MergeParts();
    if (updateInterval >= 1)
    {
        const int32_t count = worldVertices->GetLength();
        previousVertices = orrery::ArrayOf<Vector3>::New(count);
        blendedVertices = orrery::ArrayOf<Vector3>::New(count);
        Rebuild();
        for (int32_t i = 0; i < count; ++i)
            (*previousVertices)[i] = (*worldVertices)[i];
    }
}

void PlayerSilhouette::CollectParts()
{
    parts = orrery::List<SilhouettePart*>::New();
    partVertices = orrery::List<orrery::ArrayOf<Vector3>*>::New();
    auto add = [this](int32_t kind) {
        auto* part = orrery::New<SilhouettePart>();
        part->kind = kind;
        parts->Add(part);
        return part;
    };
    for (FenraEngine::SpriteRenderer* renderer : *GetComponentsInChildren<FenraEngine::SpriteRenderer>(true))
        add(SilhouettePart::kSprite)->spriteRenderer = renderer;
    // The silhouette's own mesh and the ribbons' meshes (parts of their own) are left out, and marked objects.
    for (FenraEngine::MeshFilter* filter : *GetComponentsInChildren<FenraEngine::MeshFilter>(true))
        if (filter != silhouetteFilter && !Live(filter->GetComponent<SilhouetteExclusion>()) &&
            !Live(filter->GetComponent<RibbonMesh>()))
        {
            SilhouettePart* part = add(SilhouettePart::kMesh);
            part->meshFilter = filter;
            part->vertexSource = filter->GetComponent<CurveStripMesh>();
        }
    for (RibbonMesh* ribbon : *GetComponentsInChildren<RibbonMesh>(true))
        add(SilhouettePart::kRibbon)->ribbon = ribbon;
}

void PlayerSilhouette::MergeParts()
{
    orrery::List<Vector3>* merged = orrery::List<Vector3>::New();
    orrery::List<int32_t>* triangles = orrery::List<int32_t>::New();
    for (SilhouettePart* part : *parts)
    {
        orrery::ArrayOf<Vector3>* vertices = nullptr;
        const int32_t base = merged->get_Count();
        auto addIndex = [&](int32_t index, int32_t count) {
            if (index >= 0 && index < count)
                triangles->Add(base + index);
        };
        if (part->kind == SilhouettePart::kSprite)
        {
            FenraEngine::Sprite* sprite = part->spriteRenderer->get_sprite();
            orrery::ArrayOf<Vector2>* flat = Live(sprite) ? sprite->get_vertices() : nullptr;
            vertices = orrery::ArrayOf<Vector3>::New(flat != nullptr ? flat->GetLength() : 0);
            for (int32_t k = 0; k < vertices->GetLength(); ++k)
                (*vertices)[k] = Vector3((*flat)[k].x, (*flat)[k].y, 0.0f);
            if (flat != nullptr)
                for (uint16_t index : *sprite->get_triangles())
                    addIndex(index, vertices->GetLength());
        }
        else
        {
            FenraEngine::Mesh* mesh = part->kind == SilhouettePart::kMesh ? part->meshFilter->get_sharedMesh() : nullptr;
            orrery::ArrayOf<Vector3>* source = part->kind == SilhouettePart::kRibbon ? part->ribbon->GetVertices()
                                               : Live(mesh)            ? mesh->get_vertices()
                                                                                      : nullptr;
            orrery::ArrayOf<int32_t>* indices = part->kind == SilhouettePart::kRibbon ? part->ribbon->GetIndices()
                                                : Live(mesh)            ? mesh->get_triangles()
                                                                                       : nullptr;
            vertices = orrery::ArrayOf<Vector3>::New(source != nullptr ? source->GetLength() : 0);
            for (int32_t k = 0; k < vertices->GetLength(); ++k)
                (*vertices)[k] = (*source)[k];
            if (indices != nullptr)
                for (int32_t index : *indices)
                    addIndex(index, vertices->GetLength());
        }
        part->vertices = vertices;
        partVertices->Add(vertices);
        FenraEngine::Transform* transform = part->GetTransform();
        for (const Vector3& vertex : *vertices)
            merged->Add(transform->TransformPoint(vertex));
    }
    const int32_t count = merged->get_Count();
    worldVertices = orrery::ArrayOf<Vector3>::New(count);
    projectedVertices = orrery::ArrayOf<Vector3>::New(count);
    uvs = orrery::ArrayOf<Vector2>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        (*projectedVertices)[i] = merged->get_Item(i);
        (*uvs)[i] = shadowUv;
    }
    FenraEngine::Mesh* mesh = orrery::New<FenraEngine::Mesh>();
    mesh->Construct();
    mesh->MarkDynamic();
    mesh->set_vertices(projectedVertices);
    mesh->set_uv(uvs);
    mesh->SetTriangles(triangles, 0);
    silhouetteFilter->set_sharedMesh(mesh);
}

bool PlayerSilhouette::CheckSurface()
{
    PlayerController* player = PlayerController::get_Instance();
    surfaceHit = Live(player) ? player->terrainHit : SurfaceHit::get_Empty();
    const bool found = surfaceHit.hit;
    if (found)
        hitPoint = Vector3(surfaceHit.pointX, surfaceHit.pointY, 0.0f);
    silhouetteTransform->get_gameObject()->SetActive(found);
    return found;
}

Vector3 PlayerSilhouette::LocalVertex(SilhouettePart* part, int32_t partIndex, int32_t k)
{
    if (part->IsLive() && part->vertices != nullptr && k < part->vertices->GetLength())
        return (*part->vertices)[k];
    return (*partVertices->get_Item(partIndex))[k];
}

bool PlayerSilhouette::Rebuild()
{
    if (!CheckSurface())
        return false;
    SilhouetteSettings* settings = SilhouetteSettings::get_Instance();
    shadowLength = (Live(settings) ? settings->lengthFactor : 0.0f) * shadowLengthScale;
    minX = maxX = (Live(source) ? source : get_transform())->get_position().x;

    int32_t i = 0;
    for (int32_t j = 0; j < parts->get_Count(); ++j)
    {
        SilhouettePart* part = parts->get_Item(j);
        part->RefreshVertices();
        FenraEngine::Transform* transform = part->GetTransform();
        const int32_t count = partVertices->get_Item(j)->GetLength();
        for (int32_t k = 0; k < count; ++k, ++i)
        {
            const Vector3 world = transform->TransformPoint(LocalVertex(part, j, k));
            (*worldVertices)[i] = world;
            minX = Mathf::Min(minX, world.x);
            maxX = Mathf::Max(maxX, world.x);
        }
    }
    groundAtMinX = TerrainManager::GetHeightAt(minX);
    groundAtMaxX = TerrainManager::GetHeightAt(maxX);

    i = 0;
    for (int32_t j = 0; j < parts->get_Count(); ++j)
    {
        SilhouettePart* part = parts->get_Item(j);
        part->RefreshVertices();
        const bool visible = part->IsVisible();
        const int32_t count = partVertices->get_Item(j)->GetLength();
        for (int32_t k = 0; k < count; ++k, ++i)
            if (visible)
            {
                const Vector3 world = (*worldVertices)[i];
                (*projectedVertices)[i] = Project(world, Mathf::InverseLerp(minX, maxX, world.x));
                (*uvs)[i] = shadowUv;
            }
            else
                (*uvs)[i] = Vector2(0.0f, 0.0f);
    }
    return true;
}

Vector3 PlayerSilhouette::Project(Vector3 vertex, float t)
{
    const float ground = Mathf::Lerp(groundAtMinX, groundAtMaxX, t);
    const float aboveGround = vertex.y - ground;
    const float height = Mathf::Lerp(aboveGround, vertex.y - hitPoint.y, aboveGround / kHeightBlendRange);
    const float depth = vertex.z * depthScale - height * shadowLength;
    if (depth >= 0.0f)
        return {vertex.x, ground + depth * lipLift, depth};
    if (depth >= -lipDepth)
    {
        const float curl = lipDepth * (1.0f - std::sqrt(1.0f - (depth / lipDepth) * (depth / lipDepth)));
        return {vertex.x, ground - (curl - depth * lipLift), depth};
    }
    // Past the lip's foot the shadow rests there, on the terrain, rather than in the air before it.
    return {vertex.x, ground - lipDepth, -lipDepth};
}

void PlayerSilhouette::ResetPlacement()
{
    silhouetteTransform->set_position(Vector3::get_zero());
    silhouetteTransform->set_rotation(FenraEngine::Quaternion::get_identity());
}

void PlayerSilhouette::LateUpdate()
{
    if (FenraEngine::Time::get_timeScale() > 0.0f)
        UpdateSilhouette();
}

void PlayerSilhouette::UpdateSilhouette()
{
    if (silhouetteFilter == nullptr)
        return;
    FenraEngine::Mesh* mesh = Mesh();
    if (updateInterval <= 0)
    {
        ResetPlacement();
        if (Rebuild())
            mesh->set_vertices(projectedVertices);
    }
    else
    {
        const int32_t counter = frameCounter;
        if (frameCounter > updateInterval)
        {
            ResetPlacement();
            for (int32_t i = 0; i < projectedVertices->GetLength(); ++i)
                (*previousVertices)[i] = (*projectedVertices)[i];
            Rebuild();
            frameCounter = 0;
        }
        else
            ++frameCounter;
        const float weight = static_cast<float>(counter) / static_cast<float>(updateInterval);
        for (int32_t i = 0; i < blendedVertices->GetLength(); ++i)
            (*blendedVertices)[i] = Vector3::Lerp((*previousVertices)[i], (*projectedVertices)[i], weight);
        mesh->set_vertices(blendedVertices);
    }
    mesh->set_uv(uvs);
    mesh->RecalculateBounds();
}
}
