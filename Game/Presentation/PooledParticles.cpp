/*
 * Runs a grid of particle cells that follows the camera, with intensity as its input. Start builds
 * the grid with its cells silent and inactive. While intensity is positive, Update keeps the grid
 * under the enlarged camera view, sets the emission rate and shows the cells; when it drops to
 * zero, emission stops at once and Deactivate hides the cells after a delay. The state field ties
 * Update and that delayed call together. Restart is a separate path that replays the systems over
 * several frames.
 */
#include "Game/Presentation/PooledParticles.h"

#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/LightingTexts.h"
#include "Game/Presentation/ParticleHelpers.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"

namespace Game
{
using FenraEngine::Bounds;
using FenraEngine::ParticleSystem;
using FenraEngine::Vector3;
using namespace lighting_texts;

namespace
{
Bounds CameraView()
{
    CameraController* camera = CameraController::get_Instance();
    return Live(camera) ? camera->nearBounds : Bounds();
}
}

void PooledParticles::Construct() {    SetContentDefaults();}

int32_t PooledParticles::CellCount() { return layout != nullptr ? layout->get_CellCount() : 0; }

bool PooledParticles::HasPrefab() { return layout != nullptr && Live(layout->prefab); }

// Null both for a missing cell and for one without a system, so callers test the result and skip
// it.
ParticleSystem* PooledParticles::SystemOf(int32_t index)
{
    GridCell* cell = layout->GetCell(index);
    return cell != nullptr ? static_cast<ParticleSystem*>(cell->particles) : nullptr;
}

void PooledParticles::Start()
{
    if (!HasPrefab())
        return;
    const Vector3 centre = CameraView().get_center();
    layout->Build(get_transform(), false, Vector3(centre.x + recentreOffset.x, centre.y + recentreOffset.y, centre.z));
    for (int32_t i = 0; i < CellCount(); ++i)
    {
        GridCell* cell = layout->GetCell(i);
        auto* systems = cell->gameObject->GetComponentsInChildren<ParticleSystem>(true);
        // Every cell prefab holds a system; a cell without one only moves with the grid.
        cell->particles = systems->GetLength() > 0 ? (*systems)[0] : nullptr;
        if (ParticleSystem* system = SystemOf(i))
        {
            // The value of the last system stays and becomes the delay before the cells are
            // hidden, so the cells are taken to share one lifetime.
            particleLifetime = system->get_main().get_startLifetimeMultiplier();
            ParticleHelpers::SetEmission(system, ParticleHelpers::kRateOverTime, 0.0f);
        }
        cell->gameObject->SetActive(false);
    }
}

Bounds PooledParticles::EnlargedView()
{
    Bounds view = CameraView();
    const Vector3 half = view.get_extents();
    // Extents are half sizes, so a margin of 2 makes the view 4 wider.
    view.set_extents(Vector3(half.x + viewMargin.x, half.y + viewMargin.y, half.z));
    return view;
}

void PooledParticles::KeepGridUnderView(Bounds view)
{
    const Bounds grid = layout->gridBounds;
    // After a camera jump the grid can lie wholly outside the view, where rolling it one step a
    // frame would take long to catch up.
    if (!view.Intersects(grid))
    {
        const Vector3 centre = view.get_center();
        layout->Recenter(Vector3(centre.x + recentreOffset.x, centre.y + recentreOffset.y, centre.z));
        return;
    }
    // At most one roll a frame, toward the first edge the view has reached.
    if (view.get_max().x >= grid.get_max().x)
        layout->ShiftRight();
    else if (view.get_max().y >= grid.get_max().y)
        layout->ShiftUp();
    else if (view.get_min().x <= grid.get_min().x)
        layout->ShiftLeft();
    else if (view.get_min().y <= grid.get_min().y)
        layout->ShiftDown();
}

void PooledParticles::SetRate(float rate)
{
    for (int32_t i = 0; i < CellCount(); ++i)
        if (ParticleSystem* system = SystemOf(i))
            ParticleHelpers::SetEmission(system, ParticleHelpers::kRateOverTime, rate);
}

void PooledParticles::Update()
{
    if (!HasPrefab())
        return;
    if (intensity <= 0.0f)
    {
        if (state == kRunning)
        {
            state = kStopping;
            SetRate(0.0f);
            // Emission is already off, and waiting one lifetime lets the particles in flight
            // finish instead of vanishing.
            Invoke(Text(kDeactivateMethod), particleLifetime);
        }
        return;
    }
    // Intensity came back before the delay ran out, and the pending call would hide cells that are
    // in use again.
    if (state == kStopping)
        CancelInvoke(Text(kDeactivateMethod));
    state = kRunning;
    const Bounds view = EnlargedView();
    // Comes before the cells are tested against the view, since a roll can move their bounds.
    KeepGridUnderView(view);
    const float curved = useRateCurve && rateCurve != nullptr ? rateCurve->Evaluate(intensity) : intensity;
    // Without a curve, an intensity of 0.5 gives half of rateScale.
    const float rate = curved * rateScale;
    for (int32_t i = 0; i < CellCount(); ++i)
    {
        GridCell* cell = layout->GetCell(i);
        if (cell == nullptr || !Live(cell->gameObject))
            continue;
        if (ParticleSystem* system = SystemOf(i))
        {
            ParticleHelpers::SetEmission(system, ParticleHelpers::kRateOverTime, rate);
            if (scaleStartSpeed)
                ParticleHelpers::SetStartSpeedMultiplier(system, startSpeedRange.Lerp(intensity));
        }
        if (cullCells)
        {
            const bool seen = cell->bounds.Intersects(view);
            if (cell->gameObject->get_activeSelf() != seen)
                cell->gameObject->SetActive(seen);
        }
        else if (!cell->gameObject->get_activeSelf())
            cell->gameObject->SetActive(true);
    }
}

void PooledParticles::StopAll()
{
    for (int32_t i = 0; i < CellCount(); ++i)
        if (ParticleSystem* system = SystemOf(i))
            system->Stop();
}

void PooledParticles::ClearAll()
{
    for (int32_t i = 0; i < CellCount(); ++i)
        if (ParticleSystem* system = SystemOf(i))
            system->Clear(true);
}

void PooledParticles::PlayAll()
{
    for (int32_t i = 0; i < CellCount(); ++i)
        if (ParticleSystem* system = SystemOf(i))
            system->Play();
}

void PooledParticles::Restart() { StartCoroutine(MakeRestartRoutine(this)); }

void PooledParticles::Deactivate()
{
    // Only a stop still in progress may hide the cells; a call that arrives in another state is
    // ignored.
    if (state != kStopping)
        return;
    state = kDeactivated;
    for (int32_t i = 0; i < CellCount(); ++i)
        if (GridCell* cell = layout->GetCell(i); cell != nullptr && Live(cell->gameObject))
            cell->gameObject->SetActive(false);
}

orrery::Enumerator PooledParticles::MakeRestartRoutine(PooledParticles* field)
{
    field->StopAll();
    field->ClearAll();
    co_yield nullptr;
    // Intensity may have dropped during the frame just waited, and the systems then stay stopped
    // and empty.
    if (field->intensity <= 0.0f)
        co_return;
    field->PlayAll();
    co_yield nullptr;
    // Fast-forwarded so the field looks already filled.
    for (int32_t i = 0; i < field->CellCount(); ++i)
        if (ParticleSystem* system = field->SystemOf(i))
            system->Simulate(system->get_main().get_startLifetimeMultiplier(), true, true, true);
    co_yield nullptr;
    // Plays once more after the simulated jump, so the filled field goes on moving.
    field->PlayAll();
}
}
