// The scrolling backdrop and the path placer and follower.
#include "Game/World/ScrollingBackdrop.h"

#include <cmath>

#include "Game/Presentation/CameraController.h"
#include "Game/Util/Singleton.h"
#include "Game/World/Bezier.h"
#include "Game/World/PathFollowers.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
using FenraEngine::Bounds;
using FenraEngine::Vector3;

// Measures the prefab object, works out how many columns cover the view and builds the row. On an
// early return the grid is not built here.
void ScrollingBackdrop::Start()
{
    ownTransform = get_transform();
    FenraEngine::Camera* camera = FenraEngine::Camera::get_main();
    cameraTransform = Live(camera) ? camera->get_transform() : nullptr;
    if (grid == nullptr || !Live(grid->prefab))
        return;
    bool measured = false;
    Bounds size;
    for (FenraEngine::Renderer* renderer : *grid->prefab->GetComponentsInChildren<FenraEngine::Renderer>())
    {
        if (!Live(renderer) || !renderer->get_enabled() ||
            !renderer->get_gameObject()->get_activeInHierarchy())
            continue;
        // The first renderer starts the box; growing a default one instead would pull the origin
        // into it.
        if (!measured)
            size = renderer->get_bounds();
        else
            size.Encapsulate(renderer->get_bounds());
        measured = true;
    }
    // Without a renderer or a camera there is nothing to measure the row by: the backdrop stays as it is.
    if (!measured || size.get_size().x <= 0.0f || cameraTransform == nullptr)
        return;
    grid->cellSize = size.get_size();
    // The huge cell height and view extent keep the boxes overlapping vertically, so that in
    // practice only x decides when the row moves.
    grid->cellSize.y = 10000.0f;
    CameraController* controller = Live(CameraController::get_Instance());
    const Bounds view = controller != nullptr ? controller->GetViewPoint(size.get_max().z) : Bounds();
    viewBox.set_center(Vector3(view.get_center().x, view.get_center().y, size.get_center().z));
    viewBox.set_extents(Vector3(view.get_extents().x, 20000.0f, size.get_extents().z));
    // A view 25 wide over pieces 10 wide needs ceil(2.5) + 1 = 4 columns; the extra one covers the
    // view while an edge column is moved.
    grid->columns = static_cast<int32_t>(std::ceil(viewBox.get_size().x / size.get_size().x)) + 1;
    grid->rows = 1;
    // The distance from the first column's centre to the middle of the row: 10 * 0.5 * 3 = 15 for
    // four columns of width 10.
    halfSpan = size.get_size().x * 0.5f * static_cast<float>(grid->columns - 1);
    grid->Build(ownTransform, true, grid->prefab->get_transform()->get_position() + Vector3(halfSpan, 0.0f, 0.0f));
}

void ScrollingBackdrop::Update()
{
    if (grid == nullptr || grid->gridRows == nullptr || cameraTransform == nullptr)
        return;
    const Vector3 camera = cameraTransform->get_position();
    // Taking z from the grid keeps the camera's depth out of the overlap test.
    viewBox.set_center(Vector3(camera.x, camera.y, grid->gridBounds.get_center().z));
    if (viewBox.Intersects(grid->gridBounds))
    {
        // At most one column moves per frame, which is enough while the view still touches the
        // row.
        if (viewBox.get_max().x >= grid->gridBounds.get_max().x)
            grid->ShiftRight();
        else if (viewBox.get_min().x <= grid->gridBounds.get_min().x)
            grid->ShiftLeft();
        return;
    }
    const Vector3 own = ownTransform->get_position();
    // The view has left the row altogether, as after a jump of the camera, so the row is placed
    // anew instead of shifted column by column.
    grid->Recenter(Vector3(camera.x + halfSpan, own.y, own.z));
}

// Spreads repeatCount rounds of the prefab list evenly along the path, in list order.
void PathPrefabPlacer::Start()
{
    if (repeatCount <= 0 || prefabs == nullptr || prefabs->GetLength() == 0 || !Live(path))
        return;
    const int32_t kinds = prefabs->GetLength();
    const int32_t total = repeatCount * kinds;
    // Four copies on an open path sit at 0, 1/3, 2/3 and 1. On a closed path they sit at 0, 0.25,
    // 0.5 and 0.75, since 1 would fall on the first copy again. A single copy must not divide by
    // total - 1.
    const float step = total == 1 || path->get_IsClosed() ? 1.0f / static_cast<float>(total)
                                                         : 1.0f / static_cast<float>(total - 1);
    FenraEngine::Transform* own = get_transform();
    for (int32_t r = 0; r < repeatCount; ++r)
        for (int32_t j = 0; j < kinds; ++j)
        {
            FenraEngine::Transform* prefab = (*prefabs)[j];
            // A missing prefab leaves its place on the path empty; the others keep their spacing.
            if (!Live(prefab))
                continue;
            const float t = step * static_cast<float>(r * kinds + j);
            FenraEngine::Transform* copy = Object::Instantiate(prefab);
            const Vector3 point = path->GetPoint(t);
            copy->set_localPosition(point);
            if (alignToPath)
                copy->LookAt(point + path->GetDirection(t));
            copy->set_parent(own);
        }
}

// Moves progress within 0 to 1, a full pass taking duration seconds, then places the object at
// that point of the path.
void PathFollower::Update()
{
    if (!Live(path))
        return;
    const float step = FenraEngine::Time::get_deltaTime() / duration;
    if (forward)
    {
        progress += step;
        if (progress > 1.0f)
        {
            // The overshoot is kept so that the speed stays even: 1.1 becomes 0.1 in a loop, or
            // 0.9 and a turn backwards in the last case. Once holds at the end.
            if (mode == PathFollowMode::Loop)
                progress -= 1.0f;
            else if (mode == PathFollowMode::Once)
                progress = 1.0f;
            else
            {
                progress = 2.0f - progress;
                forward = false;
            }
        }
    }
    else
    {
        progress -= step;
        if (progress < 0.0f)
        {
            // The same reflection at the start: -0.1 becomes 0.1, and the object moves forward
            // again.
            progress = -progress;
            forward = true;
        }
    }
    const Vector3 point = path->GetPoint(progress);
    get_transform()->set_localPosition(point);
    if (alignToPath)
        get_transform()->LookAt(point + path->GetDirection(progress));
}
}
