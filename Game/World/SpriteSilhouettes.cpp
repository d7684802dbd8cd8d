/*
 * Keeps a silhouette copy of a sprite in step with its original, in one component for mesh sprites
 * and one for engine sprite renderers. In both, OnEnable or Start, whichever comes first, runs
 * Initialize to make the copy, and the initialized flag keeps it from being made twice. LateUpdate
 * then compares the original with the last values seen and passes on what differs. The mesh
 * sprite's component also reads the light in Update and gathers light, pose, frame and mirroring
 * changes in dirty, which sends the quad through Project; the other one has no projection step.
 */
#include "Game/Util/Live.h"
#include "Game/World/SpriteSilhouettes.h"

namespace Game
{
using FenraEngine::Object;
using namespace silhouette_steps;

void MeshSpriteSilhouette::Construct()
{
    SetContentDefaults();
}

bool MeshSpriteSilhouette::CopyShown()
{
    return Live(copyObject) && copyObject->get_activeSelf();
}

void MeshSpriteSilhouette::Start()
{
    // OnEnable has made the copy of an enabled component already; a second one would be left behind.
    if (StartWithQualityTier(this, copyObject) && !initialized)
        Initialize();
}

void MeshSpriteSilhouette::Initialize()
{
    cachedGameObject = get_gameObject();
    cachedTransform = get_transform();
    parent = orrery::NullCheck(cachedGameObject->GetComponent<MeshSprite>());
    // Read before the copy is made, so that a scene without the strip generator fails with nothing made.
    ReadTerrainBand(depthScale, depthSlopeScale, &bandDepth, &bandSlope);
    copyObject = MakeCopyObject(cachedGameObject, cachedTransform);
    copyTransform = copyObject->get_transform();
    copy = copyObject->AddComponent<MeshSprite>();
    // The fields are filled in before Setup, so that it finds the parent's values. Size, plane,
    // grid and texture origin are taken once here; mirroring and frame are followed in LateUpdate,
    // which is why their last values are recorded now. The batch index is this component's own
    // setting, not the parent's.
    copy->flipX = lastFlip = parent->flipX;
    copy->width = parent->width;
    copy->height = parent->height;
    copy->plane = parent->plane;
    copy->frameGrid = parent->frameGrid;
    copy->frameSize = parent->frameSize;
    copy->uvOrigin = parent->uvOrigin;
    copy->frame = parent->frame;
    copy->batchIndex = batchIndex;
    copy->Setup();
    copy->SetFrame(parent->frame, 0.0f, 0.0f);
    lastFrame = parent->frame;
    restHeight = cachedTransform->get_position().y;
    initialized = true;
}

void MeshSpriteSilhouette::OnEnable()
{
    if (!initialized)
        Initialize();
    const Vector3 at = cachedTransform->get_position();
    restHeight = at.y;
    copyObject->SetActive(ShowsAtDepth(at.z));
    // A quad shown again stands where its object is until it is laid down again.
    dirty = true;
}

void MeshSpriteSilhouette::OnDisable()
{
    // The copy is an object of its own and may already be gone when this runs, for instance while
    // a scene is torn down.
    if (Live(copyObject))
        copyObject->SetActive(false);
}

void MeshSpriteSilhouette::OnDestroy()
{
    LeaveQualityTier(this);
}

void MeshSpriteSilhouette::Update()
{
    if (!CopyShown())
        return;
    if (ReadLight(lengthScale, &lengthFactor, &skew, &lastLengthFactor, &lastSkew))
        dirty = true;
}

void MeshSpriteSilhouette::LateUpdate()
{
    if (!CopyShown())
        return;
    if (parent->flipX != lastFlip)
    {
        lastFlip = parent->flipX;
        copy->SetFlipX(lastFlip);
        dirty = true;
    }
    if (parent->frame != lastFrame)
    {
        copy->SetFrame(parent->frame, 0.0f, 0.0f);
        lastFrame = parent->frame;
        dirty = true;
    }
    if (PoseChanged(cachedTransform, &position, &rotation, &lastPosition, &lastRotation))
        dirty = true;
    if (dirty)
        Project();
}

void MeshSpriteSilhouette::Project()
{
    // The parent's own ground hit is handed in with the anchor, so the copy can rest on the same
    // ground as its sprite.
    const SurfaceHit sample = SampleFor(anchor, parent->groundHit, cachedTransform->get_position());
    FollowSample(&surface, sample, anchor, cachedTransform, parent->height, restHeight, smoothSurface, smoothingRate);
    // Returning here leaves dirty set, so the projection is tried again on the next LateUpdate
    // until the copy has a batch and a sprite in it.
    if (!Live(copy->batch) || copy->sprite == nullptr)
        return;
    copy->batch->ProjectSprite(copy->sprite, surface, lengthFactor, skew, bandDepth, bandSlope);
    dirty = false;
}

void SpriteSilhouette::Construct()
{
    SetContentDefaults();
}

void SpriteSilhouette::Start()
{
    if (StartWithQualityTier(this, copyObject) && !initialized)
        Initialize();
}

void SpriteSilhouette::Initialize()
{
    FenraEngine::GameObject* owner = get_gameObject();
    FenraEngine::Transform* ownerTransform = get_transform();
    // Checked before the copy is made, so an object without a sprite renderer fails with no child
    // left behind.
    parentRenderer = orrery::NullCheck(owner->GetComponent<FenraEngine::SpriteRenderer>());
    copyObject = MakeCopyObject(owner, ownerTransform);
    copyTransform = copyObject->get_transform();
    copyRenderer = copyObject->AddComponent<FenraEngine::SpriteRenderer>();
    lastFlip = parentRenderer->get_flipX();
    lastSprite = parentRenderer->get_sprite();
    copyRenderer->set_flipX(lastFlip);
    copyRenderer->set_sprite(lastSprite);
    // The size is taken once; LateUpdate follows mirroring and sprite.
    copyRenderer->set_size(parentRenderer->get_size());
    restHeight = ownerTransform->get_position().y;
    initialized = true;
}

void SpriteSilhouette::OnEnable()
{
    if (!initialized)
        Initialize();
    const FenraEngine::Vector3 at = get_transform()->get_position();
    restHeight = at.y;
    // The depth counts at the moment of enabling; LateUpdate does not look at it again.
    copyObject->SetActive(ShowsAtDepth(at.z));
}

void SpriteSilhouette::OnDisable()
{
    if (Live(copyObject))
        copyObject->SetActive(false);
}

void SpriteSilhouette::OnDestroy()
{
    LeaveQualityTier(this);
}

// A hidden copy is left as it is. The last values stay untouched meanwhile, so whatever changed is
// passed on in the first LateUpdate after it is shown.
void SpriteSilhouette::LateUpdate()
{
    if (!Live(copyObject) || !copyObject->get_activeSelf())
        return;
    if (parentRenderer->get_flipX() != lastFlip)
    {
        lastFlip = parentRenderer->get_flipX();
        copyRenderer->set_flipX(lastFlip);
    }
    FenraEngine::Sprite* current = parentRenderer->get_sprite();
    if (!Object::op_Equality(current, lastSprite))
    {
        lastSprite = current;
        copyRenderer->set_sprite(current);
    }
}
}
