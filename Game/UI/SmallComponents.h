#pragma once

// Small behaviours placed on scene and prefab objects: a widget's colour or
// size given at start, a measurement aid filling vectors every frame, the
// item-count range that grows with the distance ridden, and a switch that
// turns an object off once it has scrolled out of view to the left. Also
// the parameterless inspector marker attribute.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Game/Util/ValueRanges.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Kits/UIKit/Widget.h"
#include "Runtime/Export/Core/Attributes.h"

namespace Game
{
class WidgetColorSetter : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_WIDGET_COLOR_SETTER_FIELDS(FIELD)                                   \
    FIELD(FenraEngine::Color, color, FenraEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)) \
    FIELD(FenraUI::Widget*, widget, nullptr)
    GAME_CONTENT_FIELDS(WidgetColorSetter, GAME_WIDGET_COLOR_SETTER_FIELDS)

    void Construct();
    void Start();
    void Apply();
};

class WidgetSizeSetter : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_WIDGET_SIZE_SETTER_FIELDS(FIELD)                           \
    FIELD(FenraEngine::Vector2, size, FenraEngine::Vector2(1.0f, 1.0f)) \
    FIELD(FenraUI::Widget*, widget, nullptr)
    GAME_CONTENT_FIELDS(WidgetSizeSetter, GAME_WIDGET_SIZE_SETTER_FIELDS)

    void Construct();
    void Start();
    // Each side to the nearest integer, halves to the even one.
    void Apply();
};

class VectorFillBenchmark : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr int32_t kArrayLength = 10000;

#define GAME_VECTOR_FILL_BENCHMARK_FIELDS(FIELD)                   \
    FIELD(bool, useList, false)                                    \
    FIELD(orrery::ArrayOf<FenraEngine::Vector3>*, values, nullptr) \
    FIELD(int32_t, count, 10000)                                   \
    FIELD(orrery::List<FenraEngine::Vector3>*, list, nullptr)
    GAME_CONTENT_FIELDS(VectorFillBenchmark, GAME_VECTOR_FILL_BENCHMARK_FIELDS)

    void Construct();
    void Start();
    void Update();
};

class DistanceRampedCount : public Singleton<DistanceRampedCount>
{
public:
#define GAME_DISTANCE_RAMPED_COUNT_FIELDS(FIELD) \
    FIELD(RandomizedInt, startRange, {})         \
    FIELD(RandomizedInt, endRange, {})           \
    FIELD(float, rampDistance, 0.0f)
    GAME_CONTENT_FIELDS(DistanceRampedCount, GAME_DISTANCE_RAMPED_COUNT_FIELDS)
    void Construct() { SetContentDefaults(); }

    // From startRange at x 0 to endRange at rampDistance, by the player's x.
    RandomizedInt GetRange();
};

class OffscreenDeactivator : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr float kFirstCheckDelay = 4.0f;

#define GAME_OFFSCREEN_DEACTIVATOR_FIELDS(FIELD)     \
    FIELD(float, interval, 1.0f)                     \
    FIELD(float, margin, 10.0f)                      \
    FIELD(FenraEngine::GameObject*, target, nullptr) \
    FIELD(FenraEngine::Transform*, tracked, nullptr)
    GAME_CONTENT_FIELDS(OffscreenDeactivator, GAME_OFFSCREEN_DEACTIVATOR_FIELDS)

    void Construct();
    void OnEnable();
    void OnDisable();
    void Check();
};

class PropertyMarkerAttributeE : public FenraEngine::PropertyAttribute
{
};
}
