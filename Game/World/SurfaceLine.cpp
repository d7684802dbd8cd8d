// The surface line's settings, registration, life cycle, segment copies and
// recycling; its stream and fall routines are in StreamWalker.cpp.
#include "Game/World/SurfaceLine.h"

#include "Game/Creatures/Flock.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Util/Live.h"
#include "Game/World/SurfaceRegistry.h"
#include "Game/World/TerrainManager.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/GameObject.h"

namespace Game
{
namespace
{
using FenraEngine::Vector3;

// Arrays and pieces the scene left unset count as empty.
template<class Piece>
void Deactivate(Piece* piece)
{
    // Pieces that are not live are passed over, so callers may hand in unset fields directly.
    if (Live(piece))
        piece->get_gameObject()->SetActive(false);
}

template<class Piece>
void DeactivateAll(orrery::ArrayOf<Piece*>* pieces)
{
    if (pieces != nullptr)
        for (int32_t i = 0; i < pieces->GetLength(); ++i)
            Deactivate((*pieces)[i]);
}

template<class Piece>
Piece* TakeFree(orrery::ArrayOf<Piece*>* pieces)
{
    if (pieces == nullptr)
        return nullptr;
    for (int32_t i = 0; i < pieces->GetLength(); ++i)
    {
        // The active flag is the whole bookkeeping of what is in use: switching a piece on claims
        // it, and switching it off anywhere returns it to the array.
        FenraEngine::GameObject* gameObject = (*pieces)[i]->get_gameObject();
        if (!gameObject->get_activeSelf())
        {
            gameObject->SetActive(true);
            return (*pieces)[i];
        }
    }
    return nullptr;
}

template<class Piece>
bool AnyActive(orrery::ArrayOf<Piece*>* pieces)
{
    if (pieces != nullptr)
        for (int32_t i = 0; i < pieces->GetLength(); ++i)
            if ((*pieces)[i]->get_gameObject()->get_activeSelf())
                return true;
    return false;
}

// Lines whose last point lies left of leftX are switched off.
void DeactivateLinesLeftOf(orrery::ArrayOf<FenraEngine::LineRenderer*>* lines, float leftX)
{
    if (lines == nullptr)
        return;
    for (int32_t i = 0; i < lines->GetLength(); ++i)
    {
        FenraEngine::LineRenderer* line = (*lines)[i];
        if (!line->get_gameObject()->get_activeSelf())
            continue;
        // A line without points has no last x to compare, so it stays on.
        const int32_t count = line->get_positionCount();
        if (count > 0 && line->GetPosition(count - 1).x < leftX)
            Deactivate(line);
    }
}
}

void SurfaceLine::Construct()
{
    // The defaults create the curve and the stat counter, so they must be set before the two are
    // constructed below.
    SetContentDefaults();
    poolEndWidthCurve->Construct();
    poolTrickStat->Construct();
    pendingSegments = orrery::New<orrery::List<TerrainSegment>>();
    lastSegmentId = -1;
}

void SurfaceLine::Awake()
{
    // These statics are shared: with several components, the last one to wake supplies the trick
    // events and the stat.
    SurfaceRegistry::Statics& registry = SurfaceRegistry::GetStatics();
    registry.streamTrickEvent = streamTrickEvent;
    registry.poolTrickEvent = poolTrickEvent;
    registry.poolTrickStat = poolTrickStat;
    cachedTransform = get_transform();
    if (streamLines != nullptr)
        for (int32_t i = 0; i < streamLines->GetLength(); ++i)
            SurfaceRegistry::AddLine((*streamLines)[i]);
    if (poolAreas != nullptr)
        for (int32_t i = 0; i < poolAreas->GetLength(); ++i)
            SurfaceRegistry::AddArea((*poolAreas)[i]);
}

void SurfaceLine::OnEnable()
{
    // The first enable has nothing to reset, because Construct already left the list empty and the
    // id at -1. Update does the first start.
    if (!enabledOnce)
    {
        enabledOnce = true;
        return;
    }
    // The list and the id are reset together. With the old id kept, segments copied earlier would
    // count as seen and be missing from the emptied list.
    pendingSegments->Clear();
    lastSegmentId = -1;
    if (FenraEngine::Application::get_isPlaying())
        CollectNewSegments();
    // Forces a restart in the next Update even if the transform has not moved.
    started = false;
    lastPosition = cachedTransform->get_position();
}

void SurfaceLine::Update()
{
    const Vector3 position = cachedTransform->get_position();
    // Any change of position, however small, restarts the water from the new place.
    if (!started || position != lastPosition)
    {
        Restart();
        started = true;
        lastPosition = position;
    }
    if (FenraEngine::Application::get_isPlaying())
        CollectNewSegments();
    RecycleBehind(orrery::NullCheck(CameraController::get_Instance())->GetViewBounds().get_min().x);
}

void SurfaceLine::CollectNewSegments()
{
    TerrainSegmentList* list = TerrainManager::get_segments();
    if (list == nullptr || list->current < 0)
        return;
    // current is the index of the newest segment, so 4 means five entries.
    const int32_t count = list->current + 1;
    // The newest serial was already copied, so the scan can be skipped; this is the usual case
    // between two new segments.
    if ((*list->segments)[count - 1].serial == lastSegmentId)
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        const TerrainSegment& segment = (*list->segments)[i];
        // Serials must rise along the list. With lastSegmentId 7 and serials 6, 7, 8, 9, only 8
        // and 9 are added and the id ends at 9.
        if (segment.serial > lastSegmentId)
        {
            pendingSegments->Add(segment);
            lastSegmentId = segment.serial;
        }
    }
}

void SurfaceLine::RecycleBehind(float leftX)
{
    if (keepAll)
        return;
    DeactivateLinesLeftOf(streamLines, leftX);
    DeactivateLinesLeftOf(fallLines, leftX);
    if (poolAreas != nullptr)
        for (int32_t i = 0; i < poolAreas->GetLength(); ++i)
        {
            FenraEngine::Transform* area = (*poolAreas)[i];
            // The right edge is position plus x scale, which takes the area as starting at its
            // position. At x 40 with scale 12 it is kept until leftX passes 52.
            if (area->get_gameObject()->get_activeSelf() && area->get_position().x + area->get_localScale().x < leftX)
            {
                Deactivate(area);
                // The flock array may be shorter than the area array; areas beyond its end have no
                // flock to switch off.
                if (poolFlocks != nullptr && i < poolFlocks->GetLength())
                    Deactivate((*poolFlocks)[i]);
            }
        }
    // Fall lines do not count, so one still in view does not keep the component on. After
    // switching off, the next enable goes through the reset in OnEnable.
    if (!AnyActive(streamLines) && !AnyActive(poolAreas))
        get_gameObject()->SetActive(false);
}

void SurfaceLine::SaveFadeDistance()
{
    // Only the first save counts. With 10 configured, setting 5 and then 3 still restores 10.
    if (fadeSaved)
        return;
    savedFadeDistance = fadeDistance;
    fadeSaved = true;
}

void SurfaceLine::SetFadeDistance(float value)
{
    SaveFadeDistance();
    fadeDistance = value;
}

void SurfaceLine::RestoreFadeDistance()
{
    if (!fadeSaved)
        return;
    // Clearing the flag lets the next temporary value save afresh and makes a second restore do
    // nothing.
    fadeSaved = false;
    fadeDistance = savedFadeDistance;
}

FenraEngine::LineRenderer* SurfaceLine::TakeFreeLine(LineArray* lines)
{
    return TakeFree(lines);
}

FenraEngine::Transform* SurfaceLine::TakeFreeObject(TransformArray* objects)
{
    return TakeFree(objects);
}

void SurfaceLine::Restart()
{
    // Routines stop before the pieces are hidden, so no old routine can go on using a piece that
    // the new stream takes. The copied segments are kept for the new stream to follow.
    StopAllCoroutines();
    cachedTransform = get_transform();
    DeactivateAll(fallLines);
    Deactivate(chasmFallLine);
    DeactivateAll(streamLines);
    DeactivateAll(poolAreas);
    DeactivateAll(edgeItems);
    DeactivateAll(bottomItems);
    // Started last, when the hidden pieces are free to be taken again. Strength 1 is the full
    // value, from which the stream fades over fadeDistance.
    StartCoroutine(BuildRoutine(false, 0, cachedTransform->get_position(), 1.0f));
}
}
