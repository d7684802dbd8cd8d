#pragma once

// The pages of the run's end for the played scenes of the tests, under a UI
// root with a font: the crash page (state 7: the comment line, the game-over
// controls that ask for state 8 when clicked, the offer with its texts,
// countdown bar, button collider and tween buttons: show, press with a delay
// of 0.5 s, hide, accept lasting 0.5 s) and the results page (state 9: its
// panel, the content that the panel shows with the result line and the run's
// distance, and the results panel itself).

#include <cstdint>

#include "Tests/Support/GameTestScene.h"

namespace run_end_test
{
constexpr float kResultLineY = 75.0f;
constexpr float kResultDistanceY = -75.0f;

void AddCrashPanel(SceneDocument& scene, int64_t root, int64_t font);
void AddResults(SceneDocument& scene, int64_t root, int64_t font);
}
