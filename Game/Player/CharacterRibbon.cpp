/*
 * Simulates one point on a spring and moves the character's tip to it each frame. Initialise
 * creates the anchor and seeds the point, and Step does nothing until that has happened. Step then
 * computes the rest point, force, velocity and position in that order, places the tip, and last
 * draws the line from the finished positions.
 */
#include "Game/Player/CharacterRibbon.h"

#include "Game/Player/PlayerTexts.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Util/Singleton.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
using FenraEngine::Mathf;
using FenraEngine::Quaternion;

void CharacterRibbon::Construct()
{
    SetContentDefaults();
    rotation = Quaternion::get_identity();
}

void CharacterRibbon::EnsureInitialised()
{
    // Without a live tip nothing is marked as done, so a later call can still initialise.
    if (!initialised && Live(tip))
        Initialise();
}

void CharacterRibbon::Initialise()
{
    initialised = true;
    anchor = NewCarrier(player_texts::kRibbonAnchorName)->get_transform();
    // The anchor becomes the tip's sibling, not its child; otherwise moving the tip would drag its
    // own anchor along.
    anchor->SetParent(tip->get_parent(), true);
    anchor->set_position(tip->get_position());
    anchor->set_rotation(tip->get_rotation());
    position = anchor->get_position() + anchor->get_up() * restLength;
    if (!Live(line))
        return;
    line->set_sortingOrder(kLineSortingOrder);
    line->set_useWorldSpace(true);
    const Vector3 start = anchor->get_position();
    auto* controls = orrery::ArrayOf<Vector3>::New(3);
    (*controls)[0] = start;
    (*controls)[1] = Vector3::Lerp(start, tip->get_position(), midpointBias);
    (*controls)[2] = tip->get_position();
    orrery::ArrayOf<Vector3>* curve = SmoothCurve(controls, curveSmoothness);
    // The point count is set only here, while DrawLine refills the positions each step. The two
    // agree as long as curveSmoothness keeps its value.
    line->set_positionCount(curve->GetLength());
    line->SetPositions(curve);
}

CharacterRibbon::Vector3 CharacterRibbon::WindOffset()
{
    const LightingManager::Statics& weather = LightingManager::GetStatics();
    return Vector3::get_right() * windResponse * weather.windStrength * weather.windGust;
}

void CharacterRibbon::Step()
{
    if (FenraEngine::Time::get_timeScale() <= 0.0f || !initialised)
        return;
    const float dt = FenraEngine::Time::get_deltaTime();
    restPoint = anchor->get_position() + WindOffset() + anchor->get_up() * restLength;
    force = (restPoint - position) * stiffness;
    acceleration = force * (1.0f / mass);
    // Damping scales the added acceleration: at 0.75 a quarter of it reaches the velocity.
    velocity = velocity + acceleration * (1.0f - damping);
    // Velocity is a distance per step, added to the position without dt, so the limit is scaled
    // instead: 0.5 per second at a step of 0.02 allows 0.01 per axis.
    const float limit = maxSpeed * dt;
    velocity = Vector3(Mathf::Clamp(velocity.x, -limit, limit), Mathf::Clamp(velocity.y, -limit, limit),
                       Mathf::Clamp(velocity.z, -limit, limit));
    position = position + velocity + force * forceScale;
    const Vector3 offset = position - restPoint;
    const float distance = offset.get_magnitude();
    // Pulls a strayed point back onto the sphere around the rest point: at distance 2 with a
    // maximum of 1.5 it moves 0.5 inwards.
    if (distance > maxDistance)
        position = position - offset.get_normalized() * (distance - maxDistance);
    tip->set_position(position);
    rotation = Quaternion::Slerp(rotation, anchor->get_rotation(), dt * rotationRate);
    tip->set_rotation(rotation);
    rotation = tip->get_rotation();
    // Velocity and force shift the middle control point, so the line bows with the motion.
    if (Live(line))
        DrawLine(Vector3::Lerp(anchor->get_position(), tip->get_position(), midpointBias) + velocity + force * (1.0f / forceToCurve));
}

void CharacterRibbon::DrawLine(Vector3 midpoint)
{
    auto* controls = orrery::ArrayOf<Vector3>::New(3);
    (*controls)[0] = anchor->get_position();
    (*controls)[1] = midpoint;
    (*controls)[2] = tip->get_position();
    line->SetPositions(SmoothCurve(controls, curveSmoothness));
}

orrery::ArrayOf<CharacterRibbon::Vector3>* CharacterRibbon::SmoothCurve(orrery::ArrayOf<Vector3>* points, float smoothness)
{
    const int32_t count = points->GetLength();
    if (count == 0)
        return orrery::ArrayOf<Vector3>::New(0);
    // Three points at smoothness 2 give 5 segments, hence 6 curve points.
    const int32_t segments = count * Mathf::RoundToInt(Mathf::Max(smoothness, 1.0f)) - 1;
    auto* curve = orrery::ArrayOf<Vector3>::New(segments + 1);
    auto* work = orrery::ArrayOf<Vector3>::New(count);
    for (int32_t k = 0; k <= segments; ++k)
    {
        const float t = Mathf::InverseLerp(0.0f, static_cast<float>(segments), static_cast<float>(k));
        // The blending below overwrites the work array, so it is refilled for each curve point.
        for (int32_t i = 0; i < count; ++i)
            (*work)[i] = (*points)[i];
        // De Casteljau's scheme: neighbours are blended until one point is left in slot 0. Going
        // upwards in i keeps work[i + 1] at its previous value until it has been used.
        for (int32_t j = count - 1; j >= 1; --j)
            for (int32_t i = 0; i < j; ++i)
                (*work)[i] = (*work)[i] * (1.0f - t) + (*work)[i + 1] * t;
        (*curve)[k] = (*work)[0];
    }
    return curve;
}

void CharacterRibbon::DrawGizmos()
{
    if (!drawGizmos || !Live(tip))
        return;
    using FenraEngine::Gizmos;
    constexpr float kRadius = 0.05f;
    Gizmos::set_color(FenraEngine::Color(1.0f, 1.0f, 0.0f, 1.0f));
    Gizmos::DrawSphere(tip->get_position(), kRadius);
    Gizmos::set_color(FenraEngine::Color(0.0f, 1.0f, 0.0f, 1.0f));
    Gizmos::DrawSphere(position, kRadius);
    Gizmos::set_color(FenraEngine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    Gizmos::DrawSphere(restPoint, kRadius);
    Gizmos::set_color(FenraEngine::Color(0.0f, 0.0f, 1.0f, 1.0f));
    // Gizmos may be drawn before Initialise has made the anchor.
    if (Live(anchor))
        Gizmos::DrawLine(anchor->get_position(), position);
    Gizmos::DrawLine(tip->get_position(), tip->get_position() + tip->get_up());
}
}
