#pragma once

// Small behaviours placed on scene and prefab objects: a widget's colour or
// size given at start, a measurement aid filling vectors every frame, the
// item-count range that grows with the distance ridden, and a switch that
// turns an object off once it has scrolled out of view to the left. Also
// the parameterless inspector marker attribute.

#include <cstdint>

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
    FenraEngine::Color color;
    FenraUI::Widget* widget;

    void Construct();
    void Start();
    void Apply();
};

class WidgetSizeSetter : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::Vector2 size;
    FenraUI::Widget* widget;

    void Construct();
    void Start();
    // Each side to the nearest integer, halves to the even one.
    void Apply();
};

class VectorFillBenchmark : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr int32_t kArrayLength = 10000;

    bool useList;
    orrery::ArrayOf<FenraEngine::Vector3>* values;
    int32_t count;
    orrery::List<FenraEngine::Vector3>* list;

    void Construct();
    void Start();
    void Update();
};

class DistanceRampedCount : public Singleton<DistanceRampedCount>
{
public:
    RandomizedInt startRange;
    RandomizedInt endRange;
    float rampDistance;

    // From startRange at x 0 to endRange at rampDistance, by the player's x.
    RandomizedInt GetRange();
};

class OffscreenDeactivator : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr float kFirstCheckDelay = 4.0f;

    float interval;
    float margin;
    FenraEngine::GameObject* target;
    FenraEngine::Transform* tracked;

    void Construct();
    void OnEnable();
    void OnDisable();
    void Check();
};

class PropertyMarkerAttributeE : public FenraEngine::PropertyAttribute
{
};
}
