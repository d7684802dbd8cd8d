/*
 * Computes polylines in code and hands them to line renderers or to a mesh. For a bolt, Strike
 * chooses the place, makes or reuses the points and uploads them; SetFlash afterwards changes only
 * colours and, with animateWidth, the width curve. LightningFlash::Create reads the points back
 * from a line, so the line must be filled first. WavingLine allocates its buffer in Start and
 * recomputes x and y from the clock in each Update.
 */
#include "Game/Presentation/LightningBolt.h"

#include <algorithm>
#include <cmath>

#include "Game/Flow/RunStats.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
using FenraEngine::Color;
using FenraEngine::Mathf;
using FenraEngine::Object;
using FenraEngine::Vector3;

namespace
{
// Beyond this fraction of the bolt the sideways displacement fades to 0 at the end.
constexpr float kFadeStart = 0.95f;
}

void LightningBolt::Construct()
{
    SetContentDefaults();
    points = orrery::List<Vector3>::New();
}

void LightningBolt::Strike()
{
    if (!Live(ownTransform))
        ownTransform = get_transform();
    // Without ranges the bolt stands at x = 0.
    float x = 0.0f;
    // The index relies on the integer Range leaving out its upper bound.
    if (horizontalRanges != nullptr && horizontalRanges->GetLength() > 0)
        x = (*horizontalRanges)[FenraEngine::Random::Range(0, horizontalRanges->GetLength())].Random();
    // With the default sizes the bolt runs from y = 700 down to y = -100.
    const Vector3 start(x, topHeight, 0.0f);
    const Vector3 end = start - Vector3(0.0f, drop, 0.0f);
    // A reused polyline also keeps its old position, so the x drawn above then has no effect.
    if (regenerate || points == nullptr || points->get_Count() == 0)
        points = GeneratePoints(start, end);
    if (Live(lineRenderer))
    {
        // The count comes first so that the renderer has a slot for each point.
        lineRenderer->set_positionCount(points->get_Count());
        lineRenderer->SetPositions(points->ToArray());
        // With animateWidth set, SetFlash below supplies both the widths and the colours.
        if (!animateWidth)
        {
            lineRenderer->set_startWidth(startWidth);
            lineRenderer->set_endWidth(endWidth);
            lineRenderer->set_startColor(startColor);
            lineRenderer->set_endColor(endColor);
        }
    }
    // Outside play the bolt is drawn at full brightness; during play it starts at 0, which
    // replaces the colours set above.
    SetFlash(FenraEngine::Application::get_isPlaying() ? 0.0f : 1.0f);
    // Each strike counts, even one that reuses its points: once for the current run, if there is
    // one, and once in the overall data.
    if (RunStats* stats = RunStats::get_Instance(); Live(stats))
    {
        if (stats->run != nullptr)
            ++stats->run->stat52;
        ++RunStats::GetData()->stat52;
    }
}

void LightningBolt::SetFlash(float value)
{
    if (!Live(lineRenderer))
        return;
    // The width is already full at half flash: 0.25 gives w = 0.5, and 0.5 or more gives w = 1.
    if (animateWidth)
        ApplyWidthCurve(Mathf::Clamp01(2.0f * value));
    lineRenderer->set_startColor(startColor * value);
    lineRenderer->set_endColor(endColor * value);
}

// Uses lineRenderer unchecked; SetFlash has tested it before the call.
void LightningBolt::ApplyWidthCurve(float w)
{
    const int32_t n = points != nullptr ? points->get_Count() : 0;
    auto* keys = orrery::ArrayOf<FenraEngine::Keyframe>::New(n);
    for (int32_t i = 0; i < n; ++i)
    {
        // With widths 20 to 5 and n = 22, key 11 is 12.5 wide at w = 1. At w = 0.75 the last term
        // takes off 10 and leaves 2.5; at w = 0.5 it takes off 20, and the negative result is
        // clamped to 0.
        const float width = startWidth + (endWidth - startWidth) / static_cast<float>(n) * static_cast<float>(i) -
                            2.0f * startWidth * (1.0f - w);
        (*keys)[i] = FenraEngine::Keyframe(static_cast<float>(i) / static_cast<float>(n), std::max(0.0f, width));
    }
    auto* curve = orrery::New<FenraEngine::AnimationCurve>();
    curve->Construct(keys);
    lineRenderer->set_widthCurve(curve);
}

orrery::List<Vector3>* LightningBolt::GeneratePoints(Vector3 start, Vector3 end)
{
    // A negative count becomes 0, which yields a straight line of just start and end.
    const int32_t n = std::max(segments, 0);
    const float dx = end.x - start.x;
    const float dy = end.y - start.y;
    // Perpendicular to the bolt: for a vertical drop (0, -800) it is (-1, 0), so points shift
    // purely sideways.
    const FenraEngine::Vector2 normal = FenraEngine::Vector2(dy, -dx).get_normalized();
    const float length = std::sqrt(dx * dx + dy * dy);

    // Slot 0 stays 0 to give the first random point a predecessor for the gap computed below.
    auto* fractions = orrery::ArrayOf<float>::New(n + 1);
    (*fractions)[0] = 0.0f;
    for (int32_t i = 1; i <= n; ++i)
        (*fractions)[i] = FenraEngine::Random::Range(0.0f, 1.0f);
    // Ascending order makes the points run from start to end. No draw is below 0, so a 0 stays in
    // front.
    std::sort(fractions->Data(), fractions->Data() + n + 1);

    auto* result = orrery::List<Vector3>::New(n + 2);
    result->Add(start);
    float offset = 0.0f;
    for (int32_t i = 1; i <= n; ++i)
    {
        const float p = (*fractions)[i];
        const float r = FenraEngine::Random::Range(-jitter, jitter);
        // Moves the previous offset toward r by gap * length * jitterCoherence. With length 800
        // and coherence 0.003, a gap of 0.05 gives 0.12, so an offset of 100 with r = -200 becomes
        // 64. Close points therefore stay close sideways.
        offset = r - (r - offset) * (1.0f - (p - (*fractions)[i - 1]) * length * jitterCoherence);
        // 20 is 1 / (1 - kFadeStart), so the factor starts at 1 and falls to 0 at the end; p =
        // 0.98 gives 0.4. Change both numbers together. The faded offset is also what the next
        // point starts from.
        if (p > kFadeStart)
            offset = offset * (1.0f - p) * 20.0f;
        result->Add(start + Vector3(dx, dy, 0.0f) * p + Vector3(normal.x, normal.y, 0.0f) * offset);
    }
    result->Add(end);
    return result;
}

FenraEngine::Mesh* LightningFlash::Create(FenraEngine::LineRenderer* line)
{
    // Half the width to each side of the line.
    const Vector3 side = line->get_transform()->get_right() * line->get_startWidth() / 2.0f;
    const int32_t n = line->get_positionCount();
    auto* linePoints = orrery::ArrayOf<Vector3>::New(n);
    line->GetPositions(linePoints);
    auto* vertices = orrery::ArrayOf<Vector3>::New(2 * n);
    for (int32_t i = 0; i < n; ++i)
    {
        (*vertices)[2 * i] = (*linePoints)[i] - side;
        (*vertices)[2 * i + 1] = (*linePoints)[i] + side;
    }
    // An empty line would give -1 here, and a negative array size.
    const int32_t segmentCount = std::max(n - 1, 0);
    auto* triangles = orrery::ArrayOf<int32_t>::New(6 * segmentCount);
    for (int32_t k = 0; k < segmentCount; ++k)
    {
        // Point k owns vertices 2k and 2k + 1. Segment 0 becomes triangles 0, 3, 1 and 0, 2, 3,
        // which share the edge 0-3 and wind the same way, so both face the same side.
        int32_t* t = triangles->Data() + 6 * k;
        t[0] = 2 * k, t[1] = 2 * k + 3, t[2] = 2 * k + 1;
        t[3] = 2 * k, t[4] = 2 * k + 2, t[5] = 2 * k + 3;
    }
    auto* mesh = orrery::New<FenraEngine::Mesh>();
    mesh->Construct();
    // Vertices go in before the triangles that index them, and the normals are computed from both.
    mesh->set_vertices(vertices);
    mesh->set_triangles(triangles);
    mesh->RecalculateNormals();
    return mesh;
}

void WavingLine::Construct()
{
    SetContentDefaults();
}

void WavingLine::Start()
{
    lineRenderer = GetComponent<FenraEngine::LineRenderer>();
    // The size is fixed here; a later change of pointCount does not resize the buffer.
    points = orrery::ArrayOf<Vector3>::New(std::max(pointCount, 0));
}

float WavingLine::WaveAt(float y)
{
    // y runs from 0 down to -length, so the curve is read from 0 to 1. Without a curve the factor
    // is 0 and the line hangs straight.
    const float along = amplitudeCurve != nullptr ? amplitudeCurve->Evaluate(-y / length) : 0.0f;
    return Mathf::Sin(y / wavelength + FenraEngine::Time::get_time() * waveSpeed) * amplitude * along;
}

void WavingLine::Update()
{
    if (!FenraEngine::Application::get_isPlaying() && !animateOutsidePlay)
        return;
    if (points == nullptr)
        return;
    const int32_t count = points->GetLength();
    for (int32_t i = 0; i < count; ++i)
    {
        // Dividing by count, not count - 1, stops the line one step short: 10 points over length
        // 10 end at y = -9.
        const float y = -(length / static_cast<float>(count)) * static_cast<float>(i);
        (*points)[i] = Vector3(WaveAt(y), y, (*points)[i].z);
    }
    const int32_t m = attachments != nullptr ? attachments->GetLength() : 0;
    for (int32_t j = 0; j < m; ++j)
    {
        FenraEngine::Transform* piece = (*attachments)[j];
        if (!Live(piece))
            continue;
        // Each piece sits in the middle of its share: four pieces on length 10 hang at -1.25,
        // -3.75, -6.25 and -8.75. A dead piece still keeps its place, so the others do not shift.
        const float y = -(length / static_cast<float>(m)) * (static_cast<float>(j) + 0.5f);
        const Vector3 local(WaveAt(y), y, 0.1f);
        // A second sample slightly higher on the wave gives the line's direction at the piece; the
        // fixed step in y keeps that direction from being zero.
        const Vector3 next(WaveAt(y + 0.02f), y + 0.02f, 0.1f);
        piece->set_localPosition(local);
        piece->set_localRotation(FenraEngine::Quaternion::LookRotation(local - next, Vector3::get_right()) *
                                 FenraEngine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    }
    if (!Live(lineRenderer))
        return;
    if (lineRenderer->get_positionCount() != count)
        lineRenderer->set_positionCount(count);
    lineRenderer->SetPositions(points);
}
}
