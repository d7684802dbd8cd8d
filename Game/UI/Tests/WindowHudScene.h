#pragma once

// The HUD as the player runs it: a UI camera cleared black and a root that
// makes one unit one screen pixel (origin at the centre), the default font,
// the game controller with its time-scale slot and the input router, the
// page manager with the pause page (a window-flagged tween button fading its
// panel's "PAUSED" label in), and the HUD with its countdown label above the
// centre and its banner below it, and the run's score (top) and distance
// (bottom) as statistic texts. Frames as presented are read back.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Game/UI/GameHUD.h"
#include "Tests/Support/GameTestScene.h"

namespace window_hud_test
{
constexpr float kCountdownY = 150.0f;
constexpr float kBannerY = -150.0f;
constexpr float kScoreY = 280.0f;
constexpr float kDistanceY = -280.0f;
constexpr float kHalfBand = 40.0f;

// The frames as presented, read back while it is installed (one at a time).
class CapturedFrame
{
public:
    void Install();
    ~CapturedFrame();
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    bool IsLit(int row, int column) const;
    // Lit pixels in the horizontal band of the half height around y (interface units of one pixel, from the centre).
    int LitInBand(float y, float halfBand) const;

private:
    static void Capture(const uint8_t* rgba, int width, int height, bool bottomUp, void* self);

    std::vector<uint8_t> m_Frame;
    int m_Width = 0;
    int m_Height = 0;
    bool m_Installed = false;
};

class WindowHudScene
{
public:
    // False, with the reason (Error), when the scene does not build or start.
    // testAssemblies: the registered assemblies ("Probes.dll") of the scripts the test adds.
    explicit WindowHudScene(std::vector<std::string> testAssemblies = {}) : m_Game(std::move(testAssemblies)) {}
    // addParts adds further objects (under the root, with the font) and returns further HUD fields.
    using PartsAdder = std::function<std::string(SceneDocument& scene, int64_t root, int64_t font)>;
    bool Start(const std::string& hudFields = "", const PartsAdder& addParts = nullptr);
    const std::string& Error() const { return m_Error; }
    GameTestScene& Game() { return m_Game; }
    void RunFrames(int count) { m_Game.RunFrames(count); }
    void RunFrames(int count, InputScript& script) { m_Game.RunFrames(count, script); }
    // Frames until the real time has advanced by the seconds.
    void RunForReal(float seconds);
    // An input script whose frames count from the next frame.
    InputScript At(const std::vector<std::pair<int, std::string>>& events) const;

    Game::GameHUD* Hud() const { return m_Hud; }
    int FrameHeight() const { return m_Frame.Height(); }
    FenraEngine::GameObject* PausePanel() const { return m_PausePanel; }
    // Lit pixels of the last presented frame in the horizontal band centred at y (interface units), and outside
    // every band the scene places text in.
    int LitInBand(float y) const;
    int LitElsewhere() const;

private:
    CapturedFrame m_Frame;
    GameTestScene m_Game;
    Game::GameHUD* m_Hud = nullptr;
    FenraEngine::GameObject* m_PausePanel = nullptr;
    std::string m_Error;
};

std::string Utf8(orrery::String* text);
// A UI kit panel of the alpha, and a white label of the text and font, for scene parts.
std::string PanelScript(float alpha);
std::string LabelScript(int64_t font, const std::string& text);
// A transform under the root, y interface units above the centre.
std::string Placement(int64_t root, float y);
}
