#include "Game/Presentation/TwoFingerTracker.h"

#include <cmath>

#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Screen.h"

namespace Game
{
namespace
{
using FenraEngine::Input;
using FenraEngine::Touch;
using FenraEngine::TouchPhase;
using FenraEngine::Vector2;


bool IsLive(const Touch& touch)
{
    return touch.get_phase() != TouchPhase::Ended && touch.get_phase() != TouchPhase::Canceled;
}

// The index in the touch list of a live touch of the finger, or -1.
int32_t FindLive(orrery::ArrayOf<Touch>* touches, int32_t fingerId)
{
    for (int32_t i = 0; i < touches->GetLength(); ++i)
        if ((*touches)[i].get_fingerId() == fingerId && IsLive((*touches)[i]))
            return i;
    return -1;
}

int32_t Find(orrery::ArrayOf<Touch>* touches, int32_t fingerId)
{
    for (int32_t i = 0; i < touches->GetLength(); ++i)
        if ((*touches)[i].get_fingerId() == fingerId)
            return i;
    return -1;
}

float Length(Vector2 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}
}

TwoFingerTracker::Statics& TwoFingerTracker::GetStatics()
{
    Statics& statics = StaticsOf<Statics>(orrery::ClassOf<TwoFingerTracker>());
    if (statics.fingerIds == nullptr)
    {
        statics.fingerIds = orrery::ArrayOf<int32_t>::New(2);
        (*statics.fingerIds)[0] = (*statics.fingerIds)[1] = -1;
        statics.startPositions = orrery::ArrayOf<Vector2>::New(2);
        statics.lastPositions = orrery::ArrayOf<Vector2>::New(2);
    }
    return statics;
}

orrery::ArrayOf<TrackedTouch*>* TwoFingerTracker::Update()
{
    Statics& statics = GetStatics();
    auto& ids = *statics.fingerIds;
    auto& starts = *statics.startPositions;
    auto& lasts = *statics.lastPositions;
    orrery::ArrayOf<Touch>* touches = Input::get_touches();

    for (int32_t slot = 0; slot < 2; ++slot)
        if (ids[slot] != -1 && FindLive(touches, ids[slot]) < 0)
            ids[slot] = -1;
    if (ids[0] == -1 && ids[1] != -1)
    {
        ids[0] = ids[1];
        starts[0] = starts[1];
        lasts[0] = lasts[1];
        ids[1] = -1;
    }
    for (int32_t slot = 0; slot < 2; ++slot)
    {
        if (ids[slot] != -1)
            continue;
        const int32_t other = ids[1 - slot];
        for (int32_t i = 0; i < touches->GetLength(); ++i)
        {
            const Touch& touch = (*touches)[i];
            if (touch.get_fingerId() == other || !IsLive(touch))
                continue;
            ids[slot] = touch.get_fingerId();
            starts[slot] = lasts[slot] = touch.get_position();
        }
    }

    auto* result = orrery::ArrayOf<TrackedTouch*>::New(2);
    for (int32_t slot = 0; slot < 2; ++slot)
    {
        TrackedTouch* tracked = orrery::New<TrackedTouch>();
        const int32_t index = ids[slot] != -1 ? Find(touches, ids[slot]) : -1;
        if (index >= 0)
        {
            const Touch& touch = (*touches)[index];
            tracked->previousPosition = lasts[slot];
            lasts[slot] = touch.get_position();
            tracked->touch = touch;
            tracked->active = true;
            tracked->startPosition = starts[slot];
        }
        (*result)[slot] = tracked;
    }
    return result;
}

PinchResult TwoFingerTracker::ComputePinch(Vector2 start0, Vector2 start1, Vector2 current0, Vector2 current1,
                                           Vector2 scaleRange)
{
    const Vector2 startMid{(start0.x + start1.x) / 2.0f, (start0.y + start1.y) / 2.0f};
    const Vector2 currentMid{(current0.x + current1.x) / 2.0f, (current0.y + current1.y) / 2.0f};
    const float startDistance = Length({start1.x - start0.x, start1.y - start0.y});
    // Coinciding start points have no scale: the picture keeps its size.
    const float ratio = startDistance > 0.0f ? Length({current1.x - current0.x, current1.y - current0.y}) / startDistance : 1.0f;
    const float scale = FenraEngine::Mathf::Clamp(ratio, scaleRange.x, scaleRange.y);
    return {{startMid.x - currentMid.x / scale, startMid.y - currentMid.y / scale}, scale};
}

Vector2 TwoFingerTracker::ScreenToFieldOfView(FenraEngine::Camera* camera, float distance)
{
    const float height = 2.0f * distance * std::tan(camera->get_fieldOfView() * FenraEngine::Mathf::Deg2Rad / 2.0f);
    const float width = height * float(FenraEngine::Screen::get_width()) / float(FenraEngine::Screen::get_height());
    return {width, height};
}

float TwoFingerTracker::AngleFromSize(float distance, float size)
{
    return 2.0f * std::atan(size / (2.0f * distance)) * FenraEngine::Mathf::Rad2Deg;
}

float TwoFingerTracker::GetHorizontalFieldOfView(FenraEngine::Camera* camera)
{
    return 2.0f * std::atan(std::tan(camera->get_fieldOfView() * FenraEngine::Mathf::Deg2Rad / 2.0f) * camera->get_aspect()) *
           FenraEngine::Mathf::Rad2Deg;
}
}
