#pragma once

// A played-scene fixture whose sound system mixes only when pumped, shut
// down with the scene; and one that also keeps the preferences of its own.

#include <gtest/gtest.h>

#include <string>

#include "Classes/InputScript.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/TemporaryFolder.h"

namespace Game
{
class ManualMixingPlayerTest : public testing::Test
{
protected:
    void SetUp() override { SoundMixer::SoundSystem::SetManualMixing(true); }
    void TearDown() override
    {
        m_Game.Stop();
        SoundMixer::SoundSystem::Get().Shutdown();
        SoundMixer::SoundSystem::SetManualMixing(false);
    }

    // Builds the scenes (the second as build index 1), starts the player and runs its first frame.
    bool PlayTwoScenes(const SceneDocument& first, const SceneDocument& second)
    {
        if (!m_Game.Build(first.Text(), second.Text()) || !m_Game.Start())
            return false;
        m_Game.RunFrames(1);
        return true;
    }

    // The script's lines ("<frame> <event>") with their frames counted from the game's next frame; false (with the
    // parser's error) when a line is no event.
    bool ParseFromNextFrame(const std::string& lines, InputScript& script, std::string& error) const
    {
        std::string text;
        for (size_t at = 0; at < lines.size();)
        {
            const size_t end = lines.find('\n', at);
            const std::string line = lines.substr(at, end - at);
            at = end == std::string::npos ? lines.size() : end + 1;
            const size_t space = line.find(' ');
            text += std::to_string(m_Game.FrameCount() + std::stoi(line.substr(0, space))) + line.substr(space) + "\n";
        }
        return script.Parse(text, error);
    }

    // Every frame of the game is drawn: for a test that captures a run of frames (one that reads single frames
    // draws only those, with camera_test::CaptureOneFrame). Called before the start.
    void RenderTheFrames() { m_Rendering = Rendering::Drawn; }
    // Every frame is rendered, the cameras culling as the player's do, but rasterised only where the test captures
    // it: for a test that counts live particles or depends on what the cameras see. Called before the start.
    void CullWithoutRasterising() { m_Rendering = Rendering::Culled; }
    // Starts the game of the built data folder through the real start-up: in batch mode (the player's
    // "-batchmode": every frame runs, none is drawn) unless the test renders the frames; false when it fails.
    bool StartTheGame(GameTestScene& game) const
    {
        if (m_Rendering == Rendering::Batch)
            game.RunInBatchMode();
        else if (m_Rendering == Rendering::Culled)
            game.DiscardRasterisation();
        return game.UseDataFolder(FENRA_GAME_DATA_FOLDER) && game.Start();
    }

    GameTestScene m_Game;

private:
    enum class Rendering
    {
        Batch,
        Drawn,
        Culled
    };
    Rendering m_Rendering = Rendering::Batch;
};

// The same, for a game that saves its progress: into preferences of the test's own, not the user's, so that each
// test starts as a new player.
class OwnPreferencesPlayerTest : public ManualMixingPlayerTest
{
protected:
    void SetUp() override
    {
        ManualMixingPlayerTest::SetUp();
        UsePlayerPrefsFile((m_Preferences / "PlayerPrefs").c_str());
    }
    void TearDown() override
    {
        ManualMixingPlayerTest::TearDown();
        UsePlayerPrefsFile((m_Preferences / "unused").c_str());
    }

    TemporaryFolder m_Preferences;
};
}
