/*
 * Finds which registered stream line or pool area covers a world x, and turns the rider's surface
 * kind into score events. Lines and areas share one search, and differ only in the function that
 * gives an entry's span. Destroyed entries are dropped during that search, so a query can shorten
 * its list. The scoring keeps its state in the same static block between calls and expects to be
 * told of other surface kinds as well, since those are what end a trick.
 */
#include "Game/World/SurfaceRegistry.h"

#include <limits>

#include "Game/Flow/ScoreManager.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"

namespace Game
{
namespace
{
constexpr float kTrickInterval = 2.0f;

// The newest live entry of the list that is active in the hierarchy and
// whose span holds x; destroyed entries met on the way are removed.
template<class Entry, class Span>
Entry* NewestCovering(orrery::List<Entry*>* list, float x, Span span)
{
    for (int32_t i = list->get_Count() - 1; i >= 0; --i)
    {
        Entry* entry = list->get_Item(i);
        if (!Live(entry))
        {
            // Going from the end down makes removal safe during the walk: only entries already
            // visited shift.
            list->RemoveAt(i);
            continue;
        }
        if (!entry->get_gameObject()->get_activeInHierarchy())
            continue;
        float from = 0.0f, to = 0.0f;
        span(entry, from, to);
        // Min and Max accept spans that run from right to left, such as a line drawn from x 10 to
        // x 0.
        if (x >= FenraEngine::Mathf::Min(from, to) && x <= FenraEngine::Mathf::Max(from, to))
            return entry;
    }
    return nullptr;
}

// From the first point's x to the last one's, either way round; a line without points spans nothing.
void LineSpan(FenraEngine::LineRenderer* line, float& from, float& to)
{
    const int32_t count = line->get_positionCount();
    if (count == 0)
    {
        // Comparisons with NaN are false, so a line without points covers no x, not even 0.
        from = std::numeric_limits<float>::quiet_NaN();
        to = from;
        return;
    }
    from = line->GetPosition(0).x;
    to = line->GetPosition(count - 1).x;
}

void AreaSpan(FenraEngine::Transform* area, float& from, float& to)
{
    // The position is one edge and not the middle: an area at x 10 with scale 4 spans 10 to 14.
    // The local scale serves as a world width, so a scaled parent is not taken into account.
    from = area->get_position().x;
    to = from + area->get_localScale().x;
}
}

SurfaceRegistry::Statics& SurfaceRegistry::GetStatics()
{
    Statics& statics = StaticsOf<Statics>(orrery::ClassOf<SurfaceRegistry>());
    // The line list stands for the whole block: everything below is set together with it.
    if (statics.lines == nullptr)
    {
        statics.lines = orrery::New<orrery::List<FenraEngine::LineRenderer*>>();
        statics.areas = orrery::New<orrery::List<FenraEngine::Transform*>>();
        statics.streamTrickInterval = kTrickInterval;
        statics.poolTrickInterval = kTrickInterval;
    }
    return statics;
}

FenraEngine::LineRenderer* SurfaceRegistry::LineAt(float x)
{
    return NewestCovering(GetStatics().lines, x, LineSpan);
}

FenraEngine::Transform* SurfaceRegistry::AreaAt(float x)
{
    return NewestCovering(GetStatics().areas, x, AreaSpan);
}

float SurfaceRegistry::GetLineWidthAt(float x)
{
    FenraEngine::LineRenderer* line = LineAt(x);
    if (line == nullptr)
        return 0.0f;
    float from = 0.0f, to = 0.0f;
    LineSpan(line, from, to);
    // A line of one point (or of points at one x) has its start width.
    const float along = to != from ? (x - from) / (to - from) : 0.0f;
    // The factor also holds for reversed lines: from 10 to 0, x 8 gives (8 - 10) / (0 - 10) = 0.2.
    // Widths 1 and 3 then yield 1.4.
    return FenraEngine::Mathf::Lerp(line->get_startWidth(), line->get_endWidth(), along);
}

float SurfaceRegistry::GetAreaHeightAt(float x)
{
    FenraEngine::Transform* area = AreaAt(x);
    return area != nullptr ? area->get_position().y : 0.0f;
}

float SurfaceRegistry::GetHeightAt(float x)
{
    FenraEngine::Transform* area = AreaAt(x);
    return area != nullptr ? area->get_localScale().y : 0.0f;
}

void SurfaceRegistry::ScoreEvent(int32_t kind, float x)
{
    Statics& statics = GetStatics();
    // Without a score manager the tricks are tracked but score nothing.
    ScoreManager* scores = Live(ScoreManager::get_Instance());
    const auto addEntry = [scores](Game::ScoreEvent* event) {
        if (scores != nullptr)
            scores->AddScoreEvent(event, false);
    };
    const auto addRepeat = [scores](Game::ScoreEvent* event) {
        if (scores != nullptr)
            scores->AddScorePoints(event);
    };
    if (kind == kStreamKind)
    {
        if (!statics.streamTrickActive)
        {
            statics.streamTrickActive = true;
            addEntry(statics.streamTrickEvent);
            // With interval 2, a ride entered at x 10 repeats at 12, 14 and so on. Movement to
            // lower x scores no repeat.
            statics.streamTrickNextX = statics.streamTrickInterval + x;
        }
        else if (x >= statics.streamTrickNextX)
        {
            addRepeat(statics.streamTrickEvent);
            // Advances from the old mark and not from x, so the spacing does not drift. One call
            // gives at most one repeat; after a jump, the following calls catch up.
            statics.streamTrickNextX += statics.streamTrickInterval;
        }
        statics.poolTrickActive = false;
        return;
    }
    // Any kind other than the stream ends the stream trick, so coming back to a stream counts as a
    // new entry.
    statics.streamTrickActive = false;
    if (kind != kPoolKind)
    {
        statics.poolTrickActive = false;
        return;
    }
    if (!statics.poolTrickActive)
    {
        statics.poolTrickActive = true;
        addEntry(statics.poolTrickEvent);
        // The statistic counts entries into a pool, not the repeats, and does so even without a
        // score manager.
        if (statics.poolTrickStat != nullptr)
            statics.poolTrickStat->Add(1);
        statics.poolTrickNextX = statics.poolTrickInterval + x;
    }
    else if (x >= statics.poolTrickNextX)
    {
        addRepeat(statics.poolTrickEvent);
        statics.poolTrickNextX += statics.poolTrickInterval;
    }
}
}
