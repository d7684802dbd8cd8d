#pragma once

// The page manager as the player runs it: a UI camera with the kit's event
// camera, a root of one unit per screen pixel (origin at the centre), the
// game controller with its time scale, and three pages, each a window-flagged
// panel fading its label: the loading overlay, the main menu ("MENU" above
// the centre, with a play button below it that requests the playing state)
// and the playing page ("GO" at the centre, shown after a delay). The page
// manager sits under the root with a navigable widget under it; its prefab
// builder makes a badge under the root. Frames as presented are read back.

#include <cstdint>
#include <string>
#include <vector>

#include "Game/UI/StatePage.h"
#include "Game/UI/Tests/WindowHudScene.h"
#include "Game/UI/UIPages.h"
#include "Tests/Support/GameTestScene.h"

namespace menu_test
{
constexpr float kMenuLabelY = 200.0f;
constexpr float kPlayButtonY = -200.0f;
constexpr float kPlayingLabelY = 0.0f;
constexpr float kPlayingPageDelay = 0.3f;
constexpr float kFadeSeconds = 0.2f;

class MenuScene
{
public:
    // False, with the reason (Error), when the scene does not build or start.
    bool Start();
    const std::string& Error() const { return m_Error; }
    GameTestScene& Game() { return m_Game; }
    void RunFrames(int count) { m_Game.RunFrames(count); }
    void RunFrames(int count, InputScript& script) { m_Game.RunFrames(count, script); }
    // Frames until the real time has advanced by the seconds.
    void RunForReal(float seconds);
    // A tap (began, then ended a frame later) at interface units from the centre, from the next frame.
    InputScript TapAt(float x, float y) const;

    Game::UIPages* Pages() const { return Game::UIPages::get_Instance(); }
    static Game::StatePage* Page(const char* name);
    // Lit pixels of the last presented frame in the horizontal band centred at y (interface units).
    int LitInBand(float y) const;

private:
    window_hud_test::CapturedFrame m_Frame;
    GameTestScene m_Game;
    std::string m_Error;
};
}
