#pragma once

// The managed side of the scripting tests: three assemblies of the tests'
// own ("FenraEngine", "FenraEngine.CoreModule" with a stand-in
// StackTraceUtility, and "Game"), and a fixture that starts the runtime
// and loads a script domain manager written with the file writer.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>


class ScriptDomainManager;

namespace scripting_test
{
// What the managed start-up methods were asked to do, in order: "context",
// "catcher", "project <folder>".
std::vector<std::string>& ManagedCalls();

// Behaviour of the stand-in managed code, reset by the fixture.
struct ManagedSwitches
{
    bool contextThrows = false;
    bool extractThrows = false;
    // What StackTraceUtility.ExtractStackTrace returns.
    std::string stackTrace = "at Game.Player.Update()";
};
ManagedSwitches& Switches();

// Makes the test assemblies known to the runtime (once per process).
void RegisterScriptingTestAssemblies();

// The assembly list of a player: the engine, its core module, the game and the behaviour tests' scripts.
inline const std::initializer_list<const char*> kPlayerAssemblies = {"FenraEngine.dll", "FenraEngine.CoreModule.dll",
                                                                     "Game.dll", "Scripts.dll"};

// A script domain manager of the names, written with the file writer and read back.
ScriptDomainManager* MakeStoredScriptDomainManager(std::initializer_list<const char*> assemblyNames);

// Starts the runtime around each test; LoadManager makes the loaded manager.
class ScriptingRuntimeTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The manager after its fields were read and its after-load step ran.
    ScriptDomainManager& LoadManager(std::initializer_list<const char*> assemblyNames = kPlayerAssemblies);

    ScriptDomainManager* m_Manager = nullptr;
};
}
