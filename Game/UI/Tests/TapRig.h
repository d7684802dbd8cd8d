#pragma once

// What a scene needs to take taps through the kit: a UI camera with the
// kit's event camera and a UI root of one unit per screen pixel, its origin
// at the centre of the 1280 x 720 screen (a screen point is x + 640, 360 - y).

#include "Tests/Support/GameTestScene.h"

namespace tap_rig
{
// The root, placed.
inline SceneDocument::Placed AddTapRig(SceneDocument& scene)
{
    scene.AddGameObject("UI Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "orthographic": true, "orthographic size": 1}})",
                         SceneDocument::Script("FenraUI.dll:FenraUI.EventCamera")},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})");
    return scene.AddGameObject(
        "UI Root",
        {SceneDocument::Script("FenraUI.dll:FenraUI.Root", R"("scalingStyle": 0, "minimumHeight": 2, "maximumHeight": 100000)")});
}
}
