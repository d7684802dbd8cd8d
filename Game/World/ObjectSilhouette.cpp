/*
 * Bends a copy of a mesh onto the terrain under its object and keeps it in step with the object's
 * movement, renderer and lighting. Refresh creates the copy if needed, decides whether it shows
 * and reads the lighting. After that Update follows the renderer and marks lighting changes, and
 * LateUpdate follows movement. Both only set the dirty flag; TrackMovement then calls Apply once
 * the copy is active, and Apply has Project compute the vertices from the untouched rest shape.
 */
#include "Game/World/ObjectSilhouette.h"

#include "Game/Flow/GameController.h"
#include "Game/Presentation/SilhouetteSettings.h"
#include "Game/Util/Easing.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/SilhouetteSteps.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/TerrainMeshGenerator.h"
#include "Game/World/WorldHelperTexts.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
void ObjectSilhouette::Construct()
{
    SetContentDefaults();
}

void ObjectSilhouette::OnEnable()
{
    // The quality tier call stands first so that it runs on every activation, also when the copy
    // already exists.
    if (silhouette_steps::StartWithQualityTier(this, silhouetteObject) && !created)
        Create();
}

void ObjectSilhouette::OnDisable() { silhouette_steps::LeaveQualityTier(this); }

bool ObjectSilhouette::CopyActive()
{
    return Live(silhouetteObject) && silhouetteObject->get_activeSelf();
}

void ObjectSilhouette::Create()
{
    ownObject = get_gameObject();
    ownTransform = get_transform();
    silhouetteObject = silhouette_steps::MakeCopyObject(ownObject, ownTransform);
    silhouetteTransform = silhouetteObject->get_transform();
    // The copy becomes a sibling of the object instead of its child. The extra turns are
    // multiplied on the right, so each is about the copy's own axes as the turns before it left
    // them: x, then y, then z.
    if (alignToParent)
    {
        silhouetteTransform->SetParent(ownTransform->get_parent());
        silhouetteTransform->set_rotation(silhouetteTransform->get_rotation() *
                                          FenraEngine::Quaternion::AngleAxis(angleX, Vector3::get_right()) *
                                          FenraEngine::Quaternion::AngleAxis(angleY, Vector3::get_up()) *
                                          FenraEngine::Quaternion::AngleAxis(angleZ, Vector3::get_forward()));
    }
    silhouetteFilter = silhouetteObject->AddComponent<FenraEngine::MeshFilter>();
    sourceRenderer = GetComponent<FenraEngine::Renderer>();
    FenraEngine::Mesh* source = mesh;
    if (useOwnMesh)
    {
        FenraEngine::MeshFilter* ownFilter = GetComponent<FenraEngine::MeshFilter>();
        source = Live(ownFilter) ? ownFilter->get_sharedMesh() : nullptr;
    }
    // Leaving here keeps created false, so TrackMovement does nothing for an object without a
    // mesh.
    if (!Live(source))
    {
        FenraEngine::Debug::LogWarning(Text(world_helper_texts::kNoSilhouetteMesh), ownObject);
        return;
    }
    silhouetteFilter->set_sharedMesh(source);
    FenraEngine::Mesh* copy = silhouetteFilter->get_mesh();
    // Project reads restVertices and writes vertices. With a single array each projection would
    // bend the result of the last one further.
    vertices = copy->get_vertices();
    restVertices = copy->get_vertices();
    SilhouetteSettings* settings = SilhouetteSettings::get_Instance();
    const FenraEngine::Vector2 shade = Live(settings) ? settings->uv : FenraEngine::Vector2(0.0f, 0.0f);
    // All vertices share one texture coordinate, so the whole copy takes its shade from a single
    // spot of the material's texture.
    auto* uvs = orrery::ArrayOf<FenraEngine::Vector2>::New(vertices->GetLength());
    for (int32_t i = 0; i < uvs->GetLength(); ++i)
        (*uvs)[i] = shade;
    copy->set_uv(uvs);
    silhouetteRenderer = silhouetteObject->AddComponent<FenraEngine::MeshRenderer>();
    if (Live(settings))
        silhouetteRenderer->set_sharedMaterial(settings->material);
    if (Live(TerrainMeshGenerator::get_Instance()))
        silhouette_steps::ReadTerrainBand(lipDepthScale, lipLiftScale, &lipDepth, &lipLift);
    created = true;
}

void ObjectSilhouette::ReadLighting()
{
    SilhouetteSettings* settings = SilhouetteSettings::get_Instance();
    if (!Live(settings))
        return;
    shadowLength = settings->lengthFactor * shadowLengthScale;
    lightingValue = settings->skew;
}

void ObjectSilhouette::Refresh()
{
    if (!created)
        Create();
    UpdateVisibility();
    ReadLighting();
}

void ObjectSilhouette::UpdateVisibility()
{
    if (!Live(ownTransform) || !Live(silhouetteObject))
        return;
    const Vector3 at = ownTransform->get_position();
    // The limit is strict: with maxHeight 5 and the surface at 2, an object at 6 shows its copy
    // and one at 7 does not. An object below the surface has a negative height and passes the
    // test.
    surfaceHit = TerrainManager::GetSurfacePoint(at.x, at.y);
    heightAboveSurface = at.y - surfaceHit.pointY;
    silhouetteObject->SetActive(surfaceHit.hit && heightAboveSurface < maxHeight);
}

void ObjectSilhouette::TrackMovement()
{
    if (!created || !Live(ownTransform))
        return;
    position = ownTransform->get_position();
    if (position.z < kBehindPlayLayer)
    {
        if (Live(silhouetteObject))
            silhouetteObject->SetActive(false);
        // Remembering the position here makes the return to the play layer count as a movement,
        // which lets UpdateVisibility show the copy again.
        lastPosition = position;
        return;
    }
    if (position != lastPosition)
    {
        // With projectOnce, movement stops marking the copy after its first projection, until Hide
        // clears projected.
        dirty = !(projectOnce && projected);
        lastPosition = position;
        UpdateVisibility();
    }
    // While the copy is hidden the flag stays set, so the projection is put off, not lost.
    if (dirty && CopyActive())
        Apply();
}

void ObjectSilhouette::Apply()
{
    dirty = false;
    if (restVertices == nullptr)
        return;
    Project();
    FenraEngine::Mesh* copy = silhouetteFilter->get_mesh();
    copy->set_vertices(vertices);
    // The vertices may have moved far from the rest shape, and culling with the old bounds could
    // drop a visible copy.
    copy->RecalculateBounds();
    projected = true;
}

// Works in world space and stores the result in the copy's local space. The new depth d falls as a
// vertex rises above the terrain height at the copy's x. With depthScale 0, shadowLength 0.5,
// lipDepth 2, lipLift 0.2 and that height at 10, a vertex at y 9 gets d 0.5 and lies 0.1 above its
// ground. One at y 16 gets d -3, past the lip, and is held 2 below its ground. Depths between
// -lipDepth and 0 follow the easing curve.
void ObjectSilhouette::Project()
{
    const float base = TerrainManager::GetHeightAt(silhouetteTransform->get_position().x);
    for (int32_t i = 0; i < restVertices->GetLength(); ++i)
    {
        const Vector3 w = silhouetteTransform->TransformPoint((*restVertices)[i]);
        const float ground = TerrainManager::GetHeightAt(w.x);
        const float d = w.z * depthScale - (w.y - base) * shadowLength;
        float y = ground + d * lipLift;
        if (d < -lipDepth)
            y = ground - lipDepth;
        else if (d < 0.0f)
            y = ground - (Easing::Evaluate(kLipEase, 0.0f, lipDepth, d, lipDepth) - d * lipLift);
        (*vertices)[i] = silhouetteTransform->InverseTransformPoint(Vector3(w.x, y, d));
    }
}

void ObjectSilhouette::Hide()
{
    // Lets a projectOnce copy be projected again at the object's next movement.
    projected = false;
    if (Live(silhouetteObject))
        silhouetteObject->SetActive(false);
}

void ObjectSilhouette::SyncWithRenderer()
{
    if (!followRenderer || heightAboveSurface > maxHeight)
        return;
    if (Live(sourceRenderer) && Live(silhouetteObject))
    {
        const bool shown = silhouetteObject->get_activeSelf();
        if (!sourceRenderer->get_enabled() && shown)
            Hide();
        else if (sourceRenderer->get_enabled() && !shown)
            silhouetteObject->SetActive(true);
    }
    // Lighting is compared only outside the playing state. The applied values make each change
    // mark the copy once, and the next TrackMovement projects it even if the object stood still.
    if (GameController::GetStatics().state == GameController::kPlaying)
        return;
    ReadLighting();
    if (shadowLength != appliedShadowLength || lightingValue != appliedLightingValue)
    {
        appliedShadowLength = shadowLength;
        appliedLightingValue = lightingValue;
        dirty = true;
    }
}

void ObjectSilhouette::FlipMesh(FenraEngine::Mesh* target)
{
    if (!Live(target))
        return;
    orrery::ArrayOf<Vector3>* normals = target->get_normals();
    for (int32_t i = 0; normals != nullptr && i < normals->GetLength(); ++i)
        (*normals)[i] = (*normals)[i] * -1.0f;
    target->set_normals(normals);
    for (int32_t sub = 0; sub < target->get_subMeshCount(); ++sub)
    {
        orrery::ArrayOf<int32_t>* triangles = target->GetTriangles(sub);
        // Swapping two corners turns (0, 1, 2) into (1, 0, 2), which faces the other way. The
        // bound skips an incomplete last triple.
        for (int32_t i = 0; i + 2 < triangles->GetLength(); i += 3)
            std::swap((*triangles)[i], (*triangles)[i + 1]);
        target->SetTriangles(triangles, sub);
    }
}
}
