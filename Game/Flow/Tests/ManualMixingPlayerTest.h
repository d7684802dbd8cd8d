#pragma once

// A played-scene fixture whose sound system mixes only when pumped, shut
// down with the scene; and one that also keeps the preferences of its own.

#include <gtest/gtest.h>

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

    GameTestScene m_Game;
};

// The same, with the game's progress saved into preferences of the test's own, not the user's.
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
