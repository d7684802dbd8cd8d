#include "Game/World/Bezier.h"

#include <algorithm>
#include <cmath>

#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/RibbonMesh.h"
#include "Game/World/WorldTexts.h"
#include "Platform/Orrery/ClassLibrary/Formatting.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Mathf.h"

namespace Game
{
namespace
{
using FenraEngine::Mathf;
using FenraEngine::Object;
using FenraEngine::Vector3;

orrery::ArrayOf<Vector3>* InitialPoints()
{
    auto* points = orrery::ArrayOf<Vector3>::New(4);
    for (int32_t i = 0; i < 4; ++i)
        (*points)[i] = Vector3(static_cast<float>(i + 1), 0.0f, 0.0f);
    return points;
}

template<class T>
orrery::ArrayOf<T>* Grown(orrery::ArrayOf<T>* array, int32_t extra)
{
    auto* grown = orrery::ArrayOf<T>::New(array->GetLength() + extra);
    std::copy(array->begin(), array->end(), grown->begin());
    return grown;
}
}

Vector3 Bezier::GetPoint(Vector3 p0, Vector3 p1, Vector3 p2, float t)
{
    t = Mathf::Clamp01(t);
    const float u = 1.0f - t;
    return p0 * (u * u) + p1 * (2.0f * u * t) + p2 * (t * t);
}

Vector3 Bezier::GetFirstDerivative(Vector3 p0, Vector3 p1, Vector3 p2, float t)
{
    return (p1 - p0) * (2.0f * (1.0f - t)) + (p2 - p1) * (2.0f * t);
}

Vector3 Bezier::GetPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t)
{
    t = Mathf::Clamp01(t);
    const float u = 1.0f - t;
    return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

Vector3 Bezier::GetFirstDerivative(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t)
{
    t = Mathf::Clamp01(t);
    const float u = 1.0f - t;
    return (p1 - p0) * (3.0f * u * u) + (p2 - p1) * (6.0f * u * t) + (p3 - p2) * (3.0f * t * t);
}

Vector3 BezierCurve::GetPoint(float t)
{
    orrery::NullCheck(points);
    return get_transform()->TransformPoint(Bezier::GetPoint(points->At(0), points->At(1), points->At(2), points->At(3), t));
}

Vector3 BezierCurve::GetVelocity(float t)
{
    orrery::NullCheck(points);
    FenraEngine::Transform* transform = get_transform();
    return transform->TransformPoint(
               Bezier::GetFirstDerivative(points->At(0), points->At(1), points->At(2), points->At(3), t)) -
           transform->get_position();
}

void BezierCurve::Reset()
{
    points = InitialPoints();
}

int32_t BezierSpline::CurveAt(float& t)
{
    if (t >= 1.0f)
    {
        t = 1.0f;
        return points->GetLength() - 4;
    }
    // NaN starts the spline too.
    t = (t > 0.0f ? t : 0.0f) * static_cast<float>(get_CurveCount());
    const int32_t curve = static_cast<int32_t>(std::floor(t));
    t -= static_cast<float>(curve);
    return curve * 3;
}

Vector3 BezierSpline::GetPoint(float t)
{
    const int32_t i = CurveAt(t);
    return get_transform()->TransformPoint(
        Bezier::GetPoint(points->At(i), points->At(i + 1), points->At(i + 2), points->At(i + 3), t));
}

Vector3 BezierSpline::GetVelocity(float t)
{
    const int32_t i = CurveAt(t);
    FenraEngine::Transform* transform = get_transform();
    return transform->TransformPoint(Bezier::GetFirstDerivative(points->At(i), points->At(i + 1), points->At(i + 2),
                                                                points->At(i + 3), t)) -
           transform->get_position();
}

void BezierSpline::SetControlPoint(int32_t index, Vector3 point)
{
    const int32_t length = points->GetLength();
    if (index % 3 == 0)
    {
        const Vector3 delta = point - points->At(index);
        if (loop)
        {
            if (index == 0)
            {
                points->At(1) = points->At(1) + delta;
                points->At(length - 2) = points->At(length - 2) + delta;
                points->At(length - 1) = point;
            }
            else if (index == length - 1)
            {
                points->At(0) = point;
                points->At(1) = points->At(1) + delta;
                points->At(index - 1) = points->At(index - 1) + delta;
            }
            else
            {
                points->At(index - 1) = points->At(index - 1) + delta;
                points->At(index + 1) = points->At(index + 1) + delta;
            }
        }
        else
        {
            if (index > 0)
                points->At(index - 1) = points->At(index - 1) + delta;
            if (index + 1 < length)
                points->At(index + 1) = points->At(index + 1) + delta;
        }
    }
    points->At(index) = point;
    EnforceMode(index);
}

void BezierSpline::SetControlPointMode(int32_t index, BezierControlPointMode mode)
{
    const int32_t m = (index + 1) / 3;
    const int32_t last = modes->GetLength() - 1;
    modes->At(m) = mode;
    if (loop)
    {
        if (m == 0)
            modes->At(last) = mode;
        else if (m == last)
            modes->At(0) = mode;
    }
    EnforceMode(index);
}

void BezierSpline::EnforceMode(int32_t index)
{
    const int32_t m = (index + 1) / 3;
    const BezierControlPointMode mode = modes->At(m);
    if (mode == BezierControlPointMode::Free || (!loop && (m == 0 || m == modes->GetLength() - 1)))
        return;
    const int32_t length = points->GetLength();
    const int32_t knot = m * 3;
    int32_t fixed = index <= knot ? knot - 1 : knot + 1;
    int32_t enforced = index <= knot ? knot + 1 : knot - 1;
    auto wrap = [length](int32_t i) { return i < 0 ? length - 2 : (i >= length ? 1 : i); };
    fixed = wrap(fixed);
    enforced = wrap(enforced);
    const Vector3 middle = points->At(knot);
    Vector3 tangent = middle - points->At(fixed);
    if (mode == BezierControlPointMode::Aligned)
        tangent = tangent.get_normalized() * Vector3::Distance(middle, points->At(enforced));
    points->At(enforced) = middle + tangent;
}

void BezierSpline::set_Loop(bool value)
{
    loop = value;
    if (value)
    {
        modes->At(modes->GetLength() - 1) = modes->At(0);
        SetControlPoint(0, points->At(0));
    }
}

void BezierSpline::AddCurve()
{
    const Vector3 last = points->At(points->GetLength() - 1);
    points = Grown(points, 3);
    const int32_t length = points->GetLength();
    for (int32_t i = 1; i <= 3; ++i)
        (*points)[length - 4 + i] = Vector3(last.x + static_cast<float>(i), last.y, last.z);
    modes = Grown(modes, 1);
    const int32_t lastMode = modes->GetLength() - 1;
    (*modes)[lastMode] = (*modes)[lastMode - 1];
    EnforceMode(length - 4);
    if (loop)
    {
        (*points)[length - 1] = (*points)[0];
        (*modes)[lastMode] = (*modes)[0];
        EnforceMode(0);
    }
}

void BezierSpline::Reset()
{
    points = InitialPoints();
    modes = orrery::ArrayOf<BezierControlPointMode>::New(2);
}

void BezierPath::Construct()
{
    SetContentDefaults();
}

void BezierPath::DrawLine()
{
    const bool hasLine = Live(lineRenderer);
    if (!hasLine && !Live(ribbon))
        return;
    orrery::NullCheck(spline);
    const int32_t count = SampleCount();
    samples = orrery::ArrayOf<Vector3>::New(count);
    if (hasLine)
        lineRenderer->set_positionCount(count);
    else
    {
        ribbon->SetPointCount(count);
        ribbon->SetWidths(startWidth, endWidth, taperEnds);
        // A gradient read from data without its native side colours nothing.
        const bool hasColours = colours != nullptr && colours->m_Ptr != nullptr;
        const FenraEngine::Color white(1, 1, 1, 1);
        ribbon->SetColors(hasColours ? colours->Evaluate(0.0f) : white, hasColours ? colours->Evaluate(1.0f) : white);
    }
    UpdatePositions();
}

void BezierPath::UpdatePositions()
{
    orrery::NullCheck(spline);
    orrery::NullCheck(samples);
    const bool toLine = Live(lineRenderer);
    const int32_t curves = spline->get_CurveCount();
    FenraEngine::Transform* transform = get_transform();
    for (int32_t c = 0; c <= curves; ++c)
        for (int32_t j = 0; j < (c == curves ? 1 : resolution); ++j)
        {
            const int32_t a = j + c * resolution;
            if (a >= samples->GetLength())
            {
                FenraEngine::Debug::LogError(orrery::String::New(world_texts::kPathSampleOverflow), get_gameObject());
                return;
            }
            const float t = static_cast<float>(c) / curves + static_cast<float>(j) / resolution / curves;
            const Vector3 point = spline->GetPoint(t);
            (*samples)[a] = toLine ? point : transform->InverseTransformPoint(point);
        }
    if (toLine)
        lineRenderer->SetPositions(samples);
    else if (Live(ribbon))
        for (int32_t i = 0; i < samples->GetLength(); ++i)
            ribbon->SetPoint(i, (*samples)[i].x, (*samples)[i].y, (*samples)[i].z);
}

void BezierPath::CreateHandles()
{
    orrery::NullCheck(spline);
    FenraEngine::Transform* transform = get_transform();
    for (int32_t i = transform->get_childCount() - 1; i >= 0; --i)
        Object::DestroyImmediate(transform->GetChild(i)->get_gameObject());
    const int32_t count = spline->get_ControlPointCount();
    handles = orrery::ArrayOf<FenraEngine::Transform*>::New(count);
    if (!Live(handlePrefab))
        return;
    auto* arguments = orrery::ArrayOf<orrery::Object*>::New(2);
    for (int32_t i = 0; i < count; ++i)
    {
        FenraEngine::GameObject* handle = Object::Instantiate(handlePrefab);
        (*arguments)[0] = handlePrefab->get_name();
        (*arguments)[1] = orrery::Box(i);
        handle->set_name(orrery::FormatComposite(world_texts::kHandleNameFormat, arguments));
        FenraEngine::Transform* handleTransform = handle->get_transform();
        handleTransform->SetParent(transform, false);
        handleTransform->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
        handleTransform->set_localPosition(spline->GetControlPoint(i));
        handleTransform->set_localRotation(FenraEngine::Quaternion::get_identity());
        (*handles)[i] = handleTransform;
    }
}

void BezierPath::SyncHandles()
{
    orrery::NullCheck(spline);
    if (handles == nullptr)
        return;
    FenraEngine::Transform* transform = get_transform();
    const int32_t count = std::min(handles->GetLength(), spline->get_ControlPointCount());
    for (int32_t i = 0; i < count; ++i)
    {
        FenraEngine::Transform* handle = (*handles)[i];
        if (!Live(handle))
            continue;
        if (handlesDrive)
            (*spline->points)[i] = transform->InverseTransformPoint(handle->get_position());
        else
            handle->set_localPosition((*spline->points)[i]);
    }
}

void BezierPath::Update()
{
    if (animateHandles)
    {
        if (handles != nullptr && handles->GetLength() == orrery::NullCheck(spline)->get_ControlPointCount())
            SyncHandles();
        else
            CreateHandles();
    }
    if (FenraEngine::Application::get_isPlaying() && samples != nullptr && Live(spline) &&
        samples->GetLength() == SampleCount())
        UpdatePositions();
    else
        DrawLine();
}

orrery::ArrayOf<Vector3>* BezierPath::get_RibbonPoints()
{
    return Live(ribbon) ? ribbon->GetVertices() : nullptr;
}

orrery::ArrayOf<int32_t>* BezierPath::get_RibbonIndices()
{
    return Live(ribbon) ? ribbon->GetIndices() : nullptr;
}
}
