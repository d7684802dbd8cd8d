/*
 * Lays the current sprite of an engine sprite renderer onto the ground as a mesh on a child
 * object, and lays it again when the light, sprite, mirroring or pose has changed. OnEnable or
 * Start, whichever comes first, runs Initialize, which makes the child and its renderer. From then
 * on Update reads the light into lengthFactor and skew, and LateUpdate compares sprite and pose;
 * both raise the shared dirty flag, so several changes in one frame cost one Project. Project
 * brings the ground sample in surface up to date, then RebuildMesh bends the cached geometry onto
 * it.
 */
#include "Game/World/SpriteMeshSilhouette.h"

#include <cmath>

#include "Game/Creatures/ViewBounds.h"
#include "Game/Presentation/SilhouetteSettings.h"
#include "Game/Util/Live.h"

namespace Game
{
using FenraEngine::Object;
using FenraEngine::Vector2;
using FenraEngine::Vector3;
using namespace silhouette_steps;

void SpriteMeshSilhouette::Construct()
{
    SetContentDefaults();
    geometryCache = orrery::Dictionary<Sprite*, SpriteMeshData*>::New();
}

void SpriteMeshSilhouette::Start()
{
    PreloadGeometry();
    // OnEnable has made the child of an enabled component already; a second one would be left behind.
    if (StartWithQualityTier(this, childObject) && !initialized)
        Initialize();
}

void SpriteMeshSilhouette::PreloadGeometry()
{
    if (preloadSprites == nullptr)
        return;
    for (Sprite* sprite : *preloadSprites)
        if (Live(sprite))
            GeometryOf(sprite);
}

// Both callers check the sprite with Live first, since the pointer becomes the cache key. The
// entry also holds the work list that RebuildMesh overwrites.
SpriteMeshData* SpriteMeshSilhouette::GeometryOf(Sprite* sprite)
{
    SpriteMeshData* geometry = nullptr;
    if (geometryCache->TryGetValue(sprite, &geometry))
        return geometry;
    geometry = orrery::New<SpriteMeshData>();
    geometry->Construct(sprite->get_vertices(), sprite->get_triangles());
    geometryCache->Add(sprite, geometry);
    return geometry;
}

void SpriteMeshSilhouette::Initialize()
{
    cachedGameObject = get_gameObject();
    cachedTransform = get_transform();
    spriteRenderer = orrery::NullCheck(cachedGameObject->GetComponent<FenraEngine::SpriteRenderer>());
    // Read before the child is made, so that a scene without them fails with nothing made.
    FenraEngine::Material* material = orrery::NullCheck(SilhouetteSettings::get_Instance())->material;
    ReadTerrainBand(depthScale, depthSlopeScale, &bandDepth, &bandSlope);
    childObject = MakeCopyObject(cachedGameObject, cachedTransform);
    childTransform = childObject->get_transform();
    lastFlip = spriteRenderer->get_flipX();
    mesh = orrery::New<FenraEngine::Mesh>();
    mesh->Construct();
    meshRenderer = childObject->AddComponent<FenraEngine::MeshRenderer>();
    meshRenderer->set_sharedMaterial(material);
    meshRenderer->set_shadowCastingMode(FenraEngine::Rendering::ShadowCastingMode::Off);
    meshRenderer->set_receiveShadows(false);
    meshRenderer->set_motionVectorGenerationMode(FenraEngine::MotionVectorGenerationMode::ForceNoMotion);
    meshRenderer->set_lightProbeUsage(FenraEngine::Rendering::LightProbeUsage::Off);
    meshRenderer->set_reflectionProbeUsage(FenraEngine::Rendering::ReflectionProbeUsage::Off);
    meshFilter = childObject->AddComponent<FenraEngine::MeshFilter>();
    meshFilter->set_sharedMesh(mesh);
    restHeight = cachedTransform->get_position().y;
    // Set last, so that a setup that fails above is not taken for a finished one.
    initialized = true;
    dirty = true;
}

void SpriteMeshSilhouette::OnEnable()
{
    if (!initialized)
        Initialize();
    const Vector3 at = cachedTransform->get_position();
    restHeight = at.y;
    // Depth is judged at this moment; a later move in z neither shows nor hides the child here.
    childObject->SetActive(ShowsAtDepth(at.z));
}

void SpriteMeshSilhouette::OnDisable()
{
    if (Live(childObject))
        childObject->SetActive(false);
}

void SpriteMeshSilhouette::OnDestroy()
{
    LeaveQualityTier(this);
}

bool SpriteMeshSilhouette::ShownInView()
{
    if (!Live(childObject) || !childObject->get_activeSelf())
        return false;
    const Vector3 at = cachedTransform->get_position();
    return ViewBounds::Contains(false, Vector3(at.x, at.y, 0.0f), 0.0f);
}

void SpriteMeshSilhouette::Update()
{
    if (!ShownInView())
        return;
    if (ReadLight(lengthScale, &lengthFactor, &skew, &lastLengthFactor, &lastSkew))
        dirty = true;
}

void SpriteMeshSilhouette::LateUpdate()
{
    // Sprite, mirroring and pose are compared past this check, so a change made out of view is
    // still found on the first frame back in view.
    if (!ShownInView())
        return;
    if (spriteRenderer->get_flipX() != lastFlip)
    {
        lastFlip = spriteRenderer->get_flipX();
        dirty = true;
    }
    Sprite* current = spriteRenderer->get_sprite();
    if (!Object::op_Equality(current, lastSprite))
    {
        lastSprite = current;
        dirty = true;
    }
    if (PoseChanged(cachedTransform, &position, &rotation, &lastPosition, &lastRotation))
        dirty = true;
    if (dirty)
        Project();
}

void SpriteMeshSilhouette::Project()
{
    groundHit = SampleFor(anchor, groundHit, cachedTransform->get_position());
    FollowSample(&surface, groundHit, anchor, cachedTransform, spriteRenderer->get_size().y, restHeight, smoothSurface,
                 smoothingRate);
    RebuildMesh();
    dirty = false;
}

void SpriteMeshSilhouette::RebuildMesh()
{
    if (!cachedGameObject->get_activeInHierarchy())
        return;
    Sprite* sprite = spriteRenderer->get_sprite();
    if (!Live(sprite))
        return;
    SpriteMeshData* geometry = GeometryOf(sprite);
    orrery::ArrayOf<Vector3>* source = spriteRenderer->get_flipX() ? geometry->mirroredVertices : geometry->vertices;
    // The cached outline is copied because the loop below overwrites its list in place; laid
    // vertices must not feed the next projection.
    orrery::List<Vector3>* working = geometry->workVertices;
    working->Clear();
    for (const Vector3& vertex : *source)
        working->Add(vertex);

    if (Vector2(surface.normalX, surface.normalY) == Vector2(0.0f, 0.0f))
        surface.SetNormal(0.0f, 1.0f);
    // A surface without a tangent counts as level ground; dividing 0 by 0 for the slope would turn
    // the vertices into NaN.
    if (Vector2(surface.tangentX, surface.tangentY) == Vector2(0.0f, 0.0f))
        surface.SetTangent(1.0f, 0.0f);
    const Vector3 ground(surface.pointX, surface.pointY, 0.0f);
    const Vector3 along(surface.tangentX, surface.tangentY, 0.0f);
    const Vector3 up = projectionUp;
    const float slope = surface.tangentY / surface.tangentX;
    for (int32_t i = 0; i < working->get_Count(); ++i)
    {
        const Vector3 world = cachedTransform->TransformPoint(working->get_Item(i));
        const Vector3 toGround = ground - world;
        // With the default projectionUp, c.y is the ground line's height at the vertex's x minus
        // the vertex's height. For ground (0, 0), slope 0.5 and a vertex at (2, 3), toGround is
        // (-2, -3) and c.y is -3 + 1 = -2: the vertex stands 2 above the line.
        const Vector3 c = toGround - up * (slope * toGround.x);
        // Height becomes depth: c.y = -2 with a length factor of 0.5 brings a vertex at z 0
        // forward to -1.
        const float depth = world.z + c.y * lengthFactor;
        float lift = depth * bandSlope;
        if (depth < 0.0f)
        {
            // In front of z 0 the band curves down along a circle of radius bandDepth. Depth -3 in
            // a band of 5 gives ratio -0.6, a root of 0.8 and a drop of 5 * (0.8 - 1) = -1.
            const float ratio = depth / bandDepth;
            lift += bandDepth * (std::sqrt(1.0f - ratio * ratio) - 1.0f);
        }
        // The vertex keeps its x, drops to the ground line there and is shifted along the tangent
        // in proportion to its height, so points on the line itself are not sheared.
        const Vector3 laid = Vector3(world.x, ground.y - slope * c.x, depth) + up * lift +
                             along * (c.y * lengthFactor * skew);
        const Vector3 local = cachedTransform->InverseTransformPoint(laid);
        working->get_Item(i) = local;
        // Brought forward beyond the band depth (or a band without depth): no place on the ground.
        if (std::isnan(local.x) || std::isnan(local.y) || std::isnan(local.z))
        {
            childObject->SetActive(false);
            return;
        }
    }

    // The mesh may have been destroyed since the last rebuild; the filter is given the mesh again
    // at the end for the same reason.
    if (!Live(mesh))
    {
        mesh = orrery::New<FenraEngine::Mesh>();
        mesh->Construct();
    }
    // Emptied first, so that the old triangles never index into a smaller vertex list; the new
    // ones go in after their vertices.
    mesh->Clear();
    mesh->SetVertices(working);
    // Every vertex takes the silhouettes' shade coordinate: the shape is drawn flat in the shade.
    SilhouetteSettings* settings = SilhouetteSettings::get_Instance();
    const FenraEngine::Vector2 shade = Live(settings) ? settings->uv : FenraEngine::Vector2(0.0f, 0.0f);
    orrery::ArrayOf<FenraEngine::Vector2>* uvs = orrery::ArrayOf<FenraEngine::Vector2>::New(working->get_Count());
    for (FenraEngine::Vector2& uv : *uvs)
        uv = shade;
    mesh->set_uv(uvs);
    mesh->SetTriangles(geometry->triangles, 0);
    meshFilter->set_sharedMesh(mesh);
}
}
