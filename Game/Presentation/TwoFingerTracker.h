#pragma once

// Up to two fingers followed across frames for the photo-mode camera: a
// finger keeps its slot while it stays down (the remaining finger is always
// the first), with its start and previous positions; plus the view-size and
// view-angle conversions of a camera.

#include <cstdint>

#include "Game/Util/ManagedGenerics.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/Input.h"

namespace Game
{
class TrackedTouch : public orrery::Object
{
public:
    bool active;
    FenraEngine::Touch touch;
    FenraEngine::Vector2 startPosition;
    FenraEngine::Vector2 previousPosition;
};

// A pinch's result: the start picture's point p shows at (p - offset) x scale.
struct PinchResult
{
    FenraEngine::Vector2 offset;
    float scale;
};

class TwoFingerTracker : public orrery::Object
{
public:
    struct Statics
    {
        // -1: the slot is free.
        orrery::ArrayOf<int32_t>* fingerIds;
        orrery::ArrayOf<FenraEngine::Vector2>* startPositions;
        orrery::ArrayOf<FenraEngine::Vector2>* lastPositions;
    };
    // Made with both slots free on first use.
    static Statics& GetStatics();

    // One tracking step; call once a frame. Slot 0's and slot 1's touches.
    static orrery::ArrayOf<TrackedTouch*>* Update();
    // Positions relative to the screen centre; scaleRange is (lowest, highest).
    static PinchResult ComputePinch(FenraEngine::Vector2 start0, FenraEngine::Vector2 start1, FenraEngine::Vector2 current0,
                                    FenraEngine::Vector2 current1, FenraEngine::Vector2 scaleRange);
    // The view's (width, height) at the distance from the camera.
    static FenraEngine::Vector2 ScreenToFieldOfView(FenraEngine::Camera* camera, float distance);
    // The vertical view angle, degrees, under which a height is seen at the distance.
    static float AngleFromSize(float distance, float size);
    static float GetHorizontalFieldOfView(FenraEngine::Camera* camera);
};
}
