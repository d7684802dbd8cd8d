#pragma once

// A played-scene fixture whose sound system mixes only when pumped, shut
// down with the scene.

#include <gtest/gtest.h>

#include "Platform/SoundEngine/Mixer/SoundSystem.h"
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

    GameTestScene m_Game;
};
}
