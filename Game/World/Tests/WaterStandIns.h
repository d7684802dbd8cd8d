#pragma once

// One stream line and one pool area made at run time and registered with the
// surface registry, for tests that put water under the player without a
// surface line: each is shown over an x span or hidden.

#include "Game/World/SurfaceRegistry.h"
#include "Runtime/Export/Core/GameObject.h"

namespace water_test
{
class WaterStandIns
{
public:
    WaterStandIns()
    {
        auto* lineObject = orrery::New<FenraEngine::GameObject>();
        lineObject->Construct(orrery::String::New("Stand-in stream line"));
        line = lineObject->AddComponent<FenraEngine::LineRenderer>();
        auto* areaObject = orrery::New<FenraEngine::GameObject>();
        areaObject->Construct(orrery::String::New("Stand-in pool area"));
        area = areaObject->get_transform();
        HideLine();
        HideArea();
        Game::SurfaceRegistry::AddLine(line);
        Game::SurfaceRegistry::AddArea(area);
    }
    // A straight line at height 0 from fromX to toX, its width falling from startWidth to endWidth.
    void ShowLine(float fromX, float toX, float startWidth, float endWidth)
    {
        line->set_positionCount(2);
        line->SetPosition(0, FenraEngine::Vector3(fromX, 0.0f, 0.0f));
        line->SetPosition(1, FenraEngine::Vector3(toX, 0.0f, 0.0f));
        line->set_startWidth(startWidth);
        line->set_endWidth(endWidth);
        line->get_gameObject()->SetActive(true);
    }
    void HideLine() { line->get_gameObject()->SetActive(false); }
    // An area from fromX to toX whose surface is at top.
    void ShowArea(float fromX, float toX, float top, float depth)
    {
        area->set_position(FenraEngine::Vector3(fromX, top, 0.0f));
        area->set_localScale(FenraEngine::Vector3(toX - fromX, depth, 1.0f));
        area->get_gameObject()->SetActive(true);
    }
    void HideArea() { area->get_gameObject()->SetActive(false); }

    FenraEngine::LineRenderer* line;
    FenraEngine::Transform* area;
};
}
