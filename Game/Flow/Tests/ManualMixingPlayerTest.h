#pragma once

// A played-scene fixture whose sound system mixes only when pumped, shut
// down with the scene.

#include <gtest/gtest.h>

#include "Kits/SoundEngine/Mixer/SoundSystem.h"
#include "Tests/Support/GameTestScene.h"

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

    GameTestScene m_Game;
};
}
