/*
 * Simulates a chain of points and draws it through a ribbon mesh. Build sizes the point arrays and
 * makes the ribbon, and until it has run Simulate returns at once. Each Simulate works out the
 * segment length and the sway, then walks the points from the anchor outwards, so a point follows
 * the position its predecessor has just taken. SetWidth and SetColor store their value before they
 * touch the ribbon, so a call made before Build still counts.
 */
#include "Game/Player/PlayerChain.h"

#include <cmath>

#include "Game/Flow/MethodDelegate.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/RibbonMesh.h"
#include "Kits/Tween/Tweens.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Events/FenraAction.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
using FenraEngine::Time;

void PlayerChain::Construct()
{
    SetContentDefaults();
}

void PlayerChain::CacheReferences()
{
    cachedTransform = get_transform();
    cachedGameObject = get_gameObject();
    player = PlayerController::get_Instance();
}

void PlayerChain::Build()
{
    pointCount = pointsPerUnit > 0 && units > 0 ? pointsPerUnit * units : 0;
    // At 4 points per unit the factor is 0.2, so a denser chain gets shorter segments.
    segmentFactor = pointsPerUnit > 0 ? 0.8f / static_cast<float>(pointsPerUnit) : 0.0f;
    // Build must run once per object: a second run would divide the stored amplitude by 300 again.
    swayAmplitude /= 300.0f;
    xs = orrery::ArrayOf<float>::New(pointCount);
    ys = orrery::ArrayOf<float>::New(pointCount);

    Statics& statics = GetStatics();
    if (!Live(statics.container))
        statics.container = NewCarrier(player_texts::kChainContainerName);
    ribbonObject = NewCarrier(chainName != nullptr ? chainName->ToUtf8() : std::string());
    ribbonObject->get_transform()->SetParent(statics.container->get_transform(), false);
    ribbon = ribbonObject->AddComponent<RibbonMesh>();
    ribbonRenderer = ribbonObject->GetComponent<FenraEngine::MeshRenderer>();
    ribbonRenderer->set_sharedMaterial(material);

    ribbon->SetPointCount(pointCount);
    ribbon->SetWidths(startWidth, endWidth, false);
    ribbon->SetColors(color, color);
    TaperLastPoint();

    anchorPosition = cachedTransform->get_position();
    PlaceAllPoints();

    if (!fixedSegmentLength)
        segmentLength = 0.0f;
    else if (warnIfFixed)
        FenraEngine::Debug::LogWarning(Text(player_texts::kChainLengthFixed));
}

void PlayerChain::Simulate()
{
    if (ribbon == nullptr)
        return;
    if (!fixedSegmentLength)
        segmentLength = baseSegmentLength + segmentFactor * linkScale * lengthScale;
    const Vector3 velocity = Live(player) ? player->velocity : Vector3::get_zero();
    const float speedFraction = Live(player) ? player->speedFraction : 0.0f;
    swayDirection = Vector3::Cross(velocity, Vector3::get_forward()).get_normalized() * Time::get_timeScale();
    anchorPosition = cachedTransform->get_position();
    // The phase speeds up from 10 to 30 times swaySpeed as speedFraction goes from 0 to 1.
    swayPhase += swaySpeed * Time::get_deltaTime() * (speedFraction * 20.0f + 10.0f);
    // With the default swayFrequency 360 is one full sine period, so the wrap causes no jump.
    if (swayPhase > 360.0f)
        swayPhase -= 360.0f;
    swayOffset = std::sin(swayFrequency * swayPhase) * (swayAmplitude * 0.5f + swayAmplitude * 0.5f * speedFraction);
    PlaceAllPoints();
    ribbon->uvScale = FenraEngine::Vector2(textureTiling * segmentLength * static_cast<float>(pointCount), textureV);
    if (Live(endObject) && pointCount > 0)
        endObject->set_position(ribbonObject->get_transform()->TransformPoint(ribbon->GetPoint(pointCount - 1)));
}

void PlayerChain::PlaceAllPoints()
{
    for (pointIndex = 0; pointIndex < pointCount; ++pointIndex)
        if (pointIndex == 0)
            PlacePoint(0, true, anchorPosition.x, anchorPosition.y);
        else
            PlacePoint(pointIndex, false, (*xs)[pointIndex - 1], (*ys)[pointIndex - 1]);
}

void PlayerChain::PlacePoint(int32_t index, bool anchor, float previousX, float previousY)
{
    if (index < 0 || index >= pointCount)
        return;
    float& x = (*xs)[index];
    float& y = (*ys)[index];
    if (anchor)
    {
        x = previousX;
        y = previousY;
    }
    else
    {
        // Keeps the direction the point already had from its predecessor and resets the distance:
        // a predecessor at (0, 0), a point at (-3, -4) and a segment of 1 give (-0.6, -0.8).
        const float angle = std::atan2(previousY - y, previousX - x);
        x = previousX - std::cos(angle) * segmentLength;
        y = previousY - std::sin(angle) * segmentLength;
        if (droop)
            y -= droopRate * Time::get_deltaTime();
    }
    if (sway && Time::get_timeScale() > 0.0f && index <= pointsPerUnit)
    {
        // The weight grows from 0 at the anchor to half of swayOffset at index pointsPerUnit;
        // later points sway just by following. The index check above keeps the divisor positive,
        // as pointCount is 0 otherwise.
        const float weight = static_cast<float>(index) / (2.0f * static_cast<float>(pointsPerUnit)) * swayOffset;
        x += swayDirection.x * weight;
        y += swayDirection.y * weight;
    }
    ribbon->SetPoint(index, x, y, cachedTransform->get_position().z);
}

void PlayerChain::Show()
{
    if (Live(ribbonObject))
        ribbonObject->SetActive(true);
}

void PlayerChain::Hide()
{
    // TweenLengthScale ties its tween to this same object, which is how the cancel finds it.
    FenraTween::Tweens::Cancel(get_gameObject());
    if (Live(ribbonObject))
        ribbonObject->SetActive(false);
}

void PlayerChain::SetWidth(float width)
{
    startWidth = endWidth = width;
    if (!Live(ribbon))
        return;
    ribbon->SetWidths(width, width, false);
    // The taper comes after the widths so that the end point's 0 is the last value set.
    TaperLastPoint();
}

void PlayerChain::TaperLastPoint()
{
    if (taperEnd && pointCount > 0)
        ribbon->SetPointWidth(pointCount - 1, 0.0f);
}

void PlayerChain::TweenLengthScale(float from, float to, float seconds)
{
    using FenraEngine::Events::FenraAction;
    FenraTween::Tweens::Value(get_gameObject(), MethodDelegate<FenraAction<float>>(this, "SetLengthScale", 1), from, to,
                              seconds)
        ->SetEase(2);
}

void PlayerChain::SetColor(FenraEngine::Color value)
{
    color = value;
    if (Live(ribbon))
        ribbon->SetColors(value, value);
}
}
