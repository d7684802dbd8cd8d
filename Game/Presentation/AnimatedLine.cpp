/*
 * Simulates a trailing line in two passes each frame and hands the points to a line renderer. The
 * first pass lets the points follow the head as a chain, and the second blends them toward the
 * bent rest shape. The result stays in the points array and is the next frame's starting state.
 * Width changes are scaled from a base width read once before the first scaling.
 */
#include "Game/Presentation/AnimatedLine.h"

#include <cmath>

#include "Game/Presentation/TrailingChain.h"
#include "Game/Util/CurveValues.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Quaternion.h"

namespace Game
{
using FenraEngine::Object;
using FenraEngine::Vector3;

void AnimatedLine::Construct()
{
    SetContentDefaults();
}

void AnimatedLine::ReadBaseWidth()
{
    baseWidthRead = true;
    baseWidth = line->get_widthMultiplier();
}

void AnimatedLine::Start()
{
    // A line scaled before its first start keeps the width read then.
    if (Live(line) && (started || !baseWidthRead))
        ReadBaseWidth();
    started = true;
}

void AnimatedLine::SetWidthScale(float scale)
{
    if (!baseWidthRead)
        ReadBaseWidth();
    // Scales the base and not the current width, so repeated calls do not add up: 0.5 twice on a
    // base of 0.2 gives 0.1 both times.
    width = baseWidth * scale;
    orrery::NullCheck(line)->set_widthMultiplier(width);
}

void AnimatedLine::SetColorGradient(FenraEngine::Gradient* gradient)
{
    orrery::NullCheck(line)->set_colorGradient(gradient);
}

void AnimatedLine::SetColors(FenraEngine::Color start, FenraEngine::Color end)
{
    if (orrery::NullCheck(line)->get_positionCount() < 1)
        return;
    line->set_startColor(start);
    line->set_endColor(end);
}

void AnimatedLine::Update()
{
    if (pointCount < 1 || !Live(line))
        return;
    if (points == nullptr || points->GetLength() != pointCount)
    {
        points = orrery::ArrayOf<Vector3>::New(pointCount);
        line->set_positionCount(pointCount);
    }
    const Vector3 head = cachedTransform->get_position();
    // A length of 3 with 6 points gives segments of 0.5.
    const float segment = length / static_cast<float>(pointCount);
    (*points)[0] = head;
    // Runs from the head outward because each point follows the one before it, already moved this
    // frame.
    for (int32_t i = 1; i < pointCount; ++i)
        (*points)[i] = TrailingChain::Follow((*points)[i - 1], (*points)[i], segment, head.z);
    line->SetPositions(points);

    const Vector3 step = cachedTransform->TransformDirection(restDirection).get_normalized() * segment;
    const Vector3 forward = cachedTransform->get_forward();
    for (int32_t i = 1; i < pointCount; ++i)
    {
        // With 6 points the curve is sampled from 1/6 to 5/6; its end at 1 is not reached.
        const float bend = EvaluateOr(bendCurve, static_cast<float>(i) / static_cast<float>(pointCount), 0.0f);
        // Builds on the previous point after its blend, so a shift near the head carries on down
        // the line.
        const Vector3 ideal = (*points)[i - 1] + FenraEngine::Quaternion::AngleAxis(bend * bendScale, forward) * step;
        (*points)[i] = Vector3::Lerp(ideal, (*points)[i], slack);
    }
    line->SetPositions(points);
}
}
