/*
 * Samples an object's position into trail points and turns them into a camera-facing mesh on a
 * separate object. Start creates that object; each Update then runs UpdateTrail, which counts down
 * the emission time, adds or drags the newest point, and calls RebuildMesh when NeedsRebuild asks
 * for it or fewer than two points exist. RebuildMesh also removes expired points, so points age
 * out only when it runs. Without a camera, points are neither recorded nor expired.
 */
#include "Game/Presentation/CameraFacingTrail.h"

#include <cmath>

#include "Game/Presentation/EffectTexts.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
using FenraEngine::Color;
using FenraEngine::Mathf;
using FenraEngine::Object;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

namespace
{
// The sample of a table over the life fraction t: the two neighbouring
// entries and the blend between them.
struct TableSample
{
    int32_t lower;
    int32_t upper;
    float blend;
};
// With count 4 and t 0.5, x is 1.5, which gives entries 1 and 2 with a blend of 0.5. Count must be
// at least 1; both callers check that.
TableSample SampleAt(float t, int32_t count)
{
    const float x = t * static_cast<float>(count - 1);
    int32_t lower = Mathf::FloorToInt(x);
    // The minimum of 1 keeps the pair apart at t = 0, where floor and ceiling are both 0, so
    // InverseLerp gets a real range.
    int32_t upper = static_cast<int32_t>(Mathf::Clamp(static_cast<float>(Mathf::CeilToInt(x)), 1.0f, static_cast<float>(count - 1)));
    const float blend = Mathf::InverseLerp(static_cast<float>(lower), static_cast<float>(upper), x);
    lower = std::max(std::min(lower, count - 1), 0);
    upper = std::max(std::min(upper, count - 1), 0);
    return {lower, upper, blend};
}
}

void CameraFacingTrail::Construct()
{
    SetContentDefaults();
    emittedLastFrame = true;
    points = orrery::List<TrailPoint*>::New();
}

Vector3 CameraFacingTrail::ReferencePosition()
{
    return Live(referenceTransform) ? referenceTransform->get_position() : Vector3::get_zero();
}

FenraEngine::Quaternion CameraFacingTrail::ReferenceRotation()
{
    return Live(referenceTransform) ? referenceTransform->get_rotation() : FenraEngine::Quaternion::get_identity();
}

Vector3 CameraFacingTrail::RelativePosition()
{
    // A plain difference of world positions: the reference's rotation is not taken out, so the
    // offsets lie along world axes.
    return get_transform()->get_position() - ReferencePosition();
}

void CameraFacingTrail::CreateTrailObject()
{
    // Spacing is measured from here until the first point exists, so an object that stays within
    // minPointSpacing leaves no trail.
    lastPosition = RelativePosition();
    trailObject = orrery::New<FenraEngine::GameObject>();
    trailObject->Construct(Text(effect_texts::kTrailObjectName));
    FenraEngine::Transform* trail = trailObject->get_transform();
    trail->set_parent(Live(referenceTransform) ? referenceTransform : nullptr);
    trail->set_localPosition(Vector3::get_zero());
    trail->set_localRotation(FenraEngine::Quaternion::get_identity());
    trail->set_localScale(Vector3::get_one());
    auto* mesh = orrery::New<FenraEngine::Mesh>();
    mesh->Construct();
    trailObject->AddComponent<FenraEngine::MeshFilter>()->set_mesh(mesh);
    trailObject->AddComponent<FenraEngine::MeshRenderer>()->set_material(material);
}

void CameraFacingTrail::DestroyTrailObject()
{
    if (Live(trailObject))
        Object::Destroy(trailObject);
}

FenraEngine::Camera* CameraFacingTrail::GetCamera()
{
    if (!Live(cachedCamera))
        cachedCamera = FenraEngine::Camera::get_main();
    return Live(cachedCamera) ? cachedCamera : nullptr;
}

void CameraFacingTrail::AddPoint(Vector3 position, float now)
{
    auto* point = orrery::New<TrailPoint>();
    point->creationTime = now;
    point->position = position;
    points->Add(point);
    // Changes only when a point is added, not when the newest one is dragged, so the distance in
    // UpdateTrail grows from where that point was laid.
    lastPosition = position;
}

void CameraFacingTrail::UpdateTrail()
{
    // A duration of 0.5 with frames of 0.2 runs 0.3, 0.1, -0.1 and stops. It stays negative, so
    // setting emitting again without a new duration stops at the next update.
    if (emitting && emitDuration != 0.0f)
    {
        emitDuration -= FenraEngine::Time::get_deltaTime();
        if (emitDuration == 0.0f)
        {
            // Exactly 0 would mean unlimited emission, so a spent countdown is stored as -1.
            emitDuration = -1.0f;
            emitting = false;
        }
        else if (emitDuration < 0.0f)
            emitting = false;
    }
    // The update carries on after this; with no points left, RebuildMesh returns before it touches
    // the trail object.
    if (!emitting && points->get_Count() == 0 && destroyWhenEmpty)
    {
        DestroyTrailObject();
        Object::Destroy(get_gameObject());
    }
    FenraEngine::Camera* camera = GetCamera();
    if (camera == nullptr)
        return;

    const float now = FenraEngine::Time::get_time();
    const Vector3 relative = RelativePosition();
    const float distance = (lastPosition - relative).get_magnitude();
    const int32_t count = points->get_Count();
    if (emitting)
    {
        if (distance > minPointSpacing)
        {
            // The bend test reads three stored points, so the first three are added on spacing
            // alone. With the default limits, a straight move of 4 units drags the newest point,
            // while one of 11 adds a point.
            bool add = count < 3 || distance > maxPointSpacing;
            if (!add)
            {
                const Vector3 before = points->get_Item(count - 2)->position - points->get_Item(count - 3)->position;
                const Vector3 after = points->get_Item(count - 1)->position - points->get_Item(count - 2)->position;
                add = Vector3::Angle(before, after) > maxBendAngle;
            }
            if (add)
                AddPoint(relative, now);
            else
            {
                // Stretching the last segment keeps straight runs down to few points, and the
                // fresh time keeps the trail's head from ageing.
                points->get_Item(count - 1)->position = relative;
                points->get_Item(count - 1)->creationTime = now;
            }
        }
        else if (count > 0)
        {
            points->get_Item(count - 1)->position = relative;
            points->get_Item(count - 1)->creationTime = now;
        }
    }
    else if (emittedLastFrame && count > 0)
        points->get_Item(count - 1)->lineBreak = true;
    // Stored after the check above, so that only the frame in which emission stops marks the
    // newest point as a break.
    emittedLastFrame = emitting;

    // NeedsRebuild reads the first and last points, so it must not see an empty list. Below two
    // points RebuildMesh still runs, to remove expired ones.
    if (points->get_Count() >= 2 && !NeedsRebuild(now))
        return;
    RebuildMesh(now);
}

bool CameraFacingTrail::NeedsRebuild(float now)
{
    FenraEngine::Camera* camera = GetCamera();
    const Vector3 first = camera->WorldToScreenPoint(points->get_Item(0)->position);
    const Vector3 last = camera->WorldToScreenPoint(points->get_Item(points->get_Count() - 1)->position);
    lastScreenPositionA.z = 0.0f;
    lastScreenPositionB.z = 0.0f;
    const float movement = (lastScreenPositionA - first).get_magnitude() + (lastScreenPositionB - last).get_magnitude();
    if (movement <= static_cast<float>(rebuildScreenDistance) && now - lastRebuildTime <= rebuildInterval)
        return false;
    // Saved only when a rebuild is due, so slow drift is measured against these positions and not
    // against the previous frame.
    lastScreenPositionA = first;
    lastScreenPositionB = last;
    return true;
}

void CameraFacingTrail::RebuildMesh(float now)
{
    lastRebuildTime = now;
    // Expired points are collected first, because removing them inside the loop would change the
    // list being walked.
    auto* expired = orrery::List<TrailPoint*>::New();
    for (TrailPoint* point : *points)
        if (now - point->creationTime > lifetime)
            expired->Add(point);
    for (TrailPoint* point : *expired)
        points->Remove(point);
    const int32_t n = points->get_Count();
    if (n < 2)
        return;

    auto* vertices = orrery::ArrayOf<Vector3>::New(2 * n);
    auto* vertexColors = orrery::ArrayOf<Color>::New(2 * n);
    auto* uvs = orrery::ArrayOf<Vector2>::New(2 * n);
    auto* triangles = orrery::ArrayOf<int32_t>::New(6 * (n - 1));
    const Vector3 cameraPosition = GetCamera()->get_transform()->get_position();
    const Vector3 reference = ReferencePosition();
    const int32_t colorCount = colors != nullptr ? colors->GetLength() : 0;
    const int32_t widthCount = widths != nullptr ? widths->GetLength() : 0;
    float length = 0.0f;
    for (int32_t i = 0; i < n; ++i)
    {
        TrailPoint* point = points->get_Item(i);
        // 0 for a new point, 1 at the end of its life. With lifetime 2, an age of 0.5 gives 0.25
        // and, without a colour table, an alpha of 0.75.
        const float t = (now - point->creationTime) / lifetime;
        Color color = Color::Lerp(Color(1.0f, 1.0f, 1.0f, 1.0f), Color(1.0f, 1.0f, 1.0f, 0.0f), t);
        if (colorCount >= 1)
        {
            const TableSample sample = SampleAt(t, colorCount);
            color = Color::Lerp((*colors)[sample.lower], (*colors)[sample.upper], sample.blend);
        }
        float width = 1.0f;
        if (widthCount >= 1)
        {
            const TableSample sample = SampleAt(t, widthCount);
            width = Mathf::Lerp((*widths)[sample.lower], (*widths)[sample.upper], sample.blend);
        }
        // Both branches point from the newer to the older point, so the side vector keeps its
        // orientation and the ribbon does not twist at its first point.
        const Vector3 along = i == 0 ? points->get_Item(0)->position - points->get_Item(1)->position
                                     : points->get_Item(i - 1)->position - point->position;
        const Vector3 toCamera = cameraPosition - (reference + point->position);
        const Vector3 side = Vector3::Cross(along, toCamera).get_normalized();
        (*vertices)[2 * i] = point->position + side * width / 2.0f;
        (*vertices)[2 * i + 1] = point->position - side * width / 2.0f;
        (*vertexColors)[2 * i] = color;
        (*vertexColors)[2 * i + 1] = color;
        (*uvs)[2 * i] = Vector2(length * uvLengthScale, 0.0f);
        (*uvs)[2 * i + 1] = Vector2(length * uvLengthScale, 1.0f);
        // After a line break the gap gets no indices and adds no length.
        if (i >= 1 && !points->get_Item(i - 1)->lineBreak)
        {
            const Vector3 segment = point->position - points->get_Item(i - 1)->position;
            length += preciseUvLength ? segment.get_magnitude() : segment.get_sqrMagnitude();
            // For i = 1 this fills indices 0 to 5 with 0, 1, 2 and 3, 2, 1, joining the vertex
            // pairs of points 0 and 1.
            int32_t* triangle = triangles->Data() + 6 * i - 6;
            triangle[0] = 2 * i - 2, triangle[1] = 2 * i - 1, triangle[2] = 2 * i;
            triangle[3] = 2 * i + 1, triangle[4] = 2 * i, triangle[5] = 2 * i - 1;
        }
    }
    FenraEngine::Mesh* mesh = trailObject->GetComponent<FenraEngine::MeshFilter>()->get_mesh();
    // Cleared first, as the new vertex array can be shorter than the old one and the old indices
    // would reach past its end.
    mesh->Clear();
    mesh->set_vertices(vertices);
    mesh->set_colors(vertexColors);
    mesh->set_uv(uvs);
    mesh->set_triangles(triangles);
    // Cancels the rotation inherited from the reference, since the vertices are laid out along
    // world axes. It is refreshed only on a rebuild.
    trailObject->get_transform()->set_localRotation(FenraEngine::Quaternion::Inverse(ReferenceRotation()));
}
}
