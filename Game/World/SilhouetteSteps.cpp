/*
 * Stateless helpers that work on values their callers own: the current and last readings come in
 * by pointer and are updated in place. MakeCopyObject and StartWithQualityTier deal with setting
 * up, and LeaveQualityTier undoes the registration. ReadLight and PoseChanged report whether
 * anything moved since the last reported change. SampleFor then chooses the ground sample that
 * FollowSample applies to the surface.
 */
#include "Game/World/SilhouetteSteps.h"

#include "Game/Presentation/QualityTier.h"
#include "Game/Presentation/SilhouetteSettings.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/TerrainMeshGenerator.h"
#include "Game/World/WorldTexts.h"
#include "Runtime/Export/Core/Time.h"

namespace Game::silhouette_steps
{
using FenraEngine::Quaternion;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

FenraEngine::GameObject* MakeCopyObject(FenraEngine::GameObject* owner, FenraEngine::Transform* ownerTransform)
{
    auto* copy = orrery::New<FenraEngine::GameObject>();
    copy->Construct(Text(owner->get_name()->ToUtf8() + world_texts::kSilhouetteSuffix));
    copy->set_layer(kSilhouetteLayer);
    FenraEngine::Transform* transform = copy->get_transform();
    // Passing false keeps the local values instead of the world pose, so the copy takes on its
    // owner's placement and scale.
    transform->SetParent(ownerTransform, false);
    transform->set_localPosition(Vector3(0.0f, 0.0f, 0.0f));
    transform->set_localRotation(Quaternion::get_identity());
    return copy;
}

bool ShowsAtDepth(float z)
{
    // Both ends count: 2 shows, 2.1 does not.
    return z >= -2.0f && z <= 2.0f;
}

bool StartWithQualityTier(FenraEngine::Behaviour* component, FenraEngine::GameObject* copy)
{
    // Registration comes before the switch below, so the tier's list also holds components that
    // end up disabled.
    QualityTier* tier = QualityTier::get_Instance();
    if (Live(tier))
        orrery::NullCheck(tier->optionalBehaviours)->Add(component);
    if (!component->get_enabled() && Live(copy))
        copy->SetActive(false);
    // A tier without an active profile counts as on, just like no tier at all.
    const bool switchOn = !Live(tier) || tier->activeProfile == nullptr ||
                          tier->activeProfile->behavioursEnabled;
    if (!switchOn)
        component->set_enabled(false);
    return switchOn;
}

void LeaveQualityTier(FenraEngine::Behaviour* component)
{
    QualityTier* tier = QualityTier::get_Instance();
    if (Live(tier) && tier->optionalBehaviours != nullptr)
        tier->optionalBehaviours->Remove(component);
}

void ReadTerrainBand(float depthScale, float depthSlopeScale, float* bandDepth, float* bandSlope)
{
    // The generator is required here, whereas a missing quality tier is tolerated.
    TerrainMeshGenerator* generator = orrery::NullCheck(TerrainMeshGenerator::get_Instance());
    *bandDepth = generator->lipDepth * depthScale;
    *bandSlope = generator->lipLift * depthSlopeScale;
}

bool ReadLight(float lengthScale, float* lengthFactor, float* skew, float* lastLengthFactor, float* lastSkew)
{
    SilhouetteSettings* settings = orrery::NullCheck(SilhouetteSettings::get_Instance());
    *lengthFactor = settings->lengthFactor * lengthScale;
    *skew = settings->skew;
    // The scaled length is compared, so a changed lengthScale counts as a change too. The current
    // values are written even when the result is false.
    if (*lengthFactor == *lastLengthFactor && *skew == *lastSkew)
        return false;
    *lastLengthFactor = *lengthFactor;
    *lastSkew = *skew;
    return true;
}

bool PoseChanged(FenraEngine::Transform* transform, Vector3* position, Quaternion* rotation, Vector3* lastPosition,
                 Quaternion* lastRotation)
{
    *position = transform->get_position();
    *rotation = transform->get_rotation();
    // The comparison is with the last reported pose, not the previous call's, so small steps that
    // the equality lets pass add up until they are reported.
    if (*position == *lastPosition && *rotation == *lastRotation)
        return false;
    *lastPosition = *position;
    *lastRotation = *rotation;
    return true;
}

SurfaceHit SampleFor(int32_t anchor, const SurfaceHit& ownerHit, Vector3 position)
{
    // The two bottom anchors also get the owner's hit, but FollowSample takes only its directions
    // and works out the point itself.
    if (static_cast<SilhouetteAnchor>(anchor) == SilhouetteAnchor::TerrainBelow)
        return TerrainManager::GetSurfacePoint(position.x, position.y);
    return ownerHit;
}

void FollowSample(SurfaceHit* surface, const SurfaceHit& sample, int32_t anchor, FenraEngine::Transform* transform,
                  float height, float restHeight, bool smoothSurface, float smoothingRate)
{
    const Vector3 position = transform->get_position();
    const Vector3 up = transform->get_up();
    // A value outside the enum leaves the point where it was, while the directions below are still
    // updated.
    switch (static_cast<SilhouetteAnchor>(anchor))
    {
    // SampleFor has already told these two apart, so both just take the sample's point.
    case SilhouetteAnchor::ParentHit:
    case SilhouetteAnchor::TerrainBelow:
        surface->SetPoint(sample.pointX, sample.pointY);
        break;
    case SilhouetteAnchor::SpriteBottom:
    {
        const Vector3 bottom = position - up * (height / 2.0f);
        surface->SetPoint(bottom.x, bottom.y);
        break;
    }
    case SilhouetteAnchor::RestingBottom:
    {
        // Takes off the rise above restHeight as well: upright at y 5 with height 2 and restHeight
        // 3, the point is 5 - (1 + 2) = 2, the same as at rest, 3 - 1. The shift runs along the
        // object's up, so the match is exact only when it stands upright.
        const Vector3 bottom = position - up * (height / 2.0f + (position.y - restHeight));
        surface->SetPoint(bottom.x, bottom.y);
        break;
    }
    }
    Vector2 normal(sample.normalX, sample.normalY);
    Vector2 tangent(sample.tangentX, sample.tangentY);
    if (smoothSurface)
    {
        // The share covered per call grows with frame time: 0.02 s at rate 10 moves a fifth of the
        // way from the surface's present directions.
        const float t = FenraEngine::Time::get_deltaTime() * smoothingRate;
        normal = Vector2::Lerp(Vector2(surface->normalX, surface->normalY), normal, t);
        tangent = Vector2::Lerp(Vector2(surface->tangentX, surface->tangentY), tangent, t);
    }
    surface->SetNormal(normal.x, normal.y);
    surface->SetTangent(tangent.x, tangent.y);
}
}
