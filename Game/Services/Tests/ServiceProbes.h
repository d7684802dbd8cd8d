#pragma once

// Behaviours of the platform services' tests, in their own assembly
// "GameServicesTests.dll", and the scene those tests play.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Tests/Support/GameTestScene.h"

namespace services_test
{
inline constexpr const char* kAssemblyFile = "GameServicesTests.dll";

// Counts the boolean answers it is called with.
class AnswerProbe : public FenraEngine::ScriptBehaviour
{
public:
    int32_t answers;
    bool lastAnswer;
    void OnAnswer(bool answer);
};

// Stores a flag, a position, colours, switches and names with the
// preferences extension when the scene starts.
class PrefsWriterProbe : public FenraEngine::ScriptBehaviour
{
public:
    bool storedAll;
    void Start();
};

void RegisterServiceProbes();

// A game played on the real player with the probes' assembly; its data and
// user folders are the scene's own.
class ServicesPlayerTest : public testing::Test
{
protected:
    void SetUp() override { RegisterServiceProbes(); }
    bool Play(const SceneDocument& scene) { return m_Game.Build(scene.Text()) && m_Game.Start(); }

    GameTestScene m_Game{{kAssemblyFile}};
};
}
