#pragma once

// Behaviours of the game utilities' tests, in their own assembly
// "GameUtilTests.dll": managers on each singleton base and a resettable
// behaviour that counts its enable and disable messages.

#include <functional>
#include <string>

#include "Game/Util/ResettableBehaviour.h"
#include "Game/Util/Singleton.h"
#include "Game/Util/ValueRanges.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Tests/Support/LogCapture.h"

namespace util_test
{
class Manager : public Game::Singleton<Manager>
{
};
class KeptManager : public Game::PersistentSingleton<KeptManager>
{
};
class LockedManager : public Game::LockedSingleton<LockedManager>
{
};

class PoseProbe : public Game::ResettableBehaviour
{
public:
    int32_t enables;
    int32_t disables;
    void OnEnable() { ++enables; }
    void OnDisable() { ++disables; }
};

// Tuning values set by the scene; each frame's Update samples all of them,
// in field order, into the last* fields.
class ValueProbe : public FenraEngine::ScriptBehaviour
{
public:
    Game::MinMaxRange range;
    Game::IntRange count;
    Game::Vector2Range area;
    Game::Vector3Range box;
    Game::RandomizedFloat delay;
    Game::RandomizedInt amount;
    Game::RandomizedVector2 offset;
    Game::RandomizedVector3 launch;

    float lastRange;
    int32_t lastCount;
    FenraEngine::Vector2 lastArea;
    FenraEngine::Vector3 lastBox;
    FenraEngine::Vector3 lastSegment;
    float lastDelay;
    int32_t lastAmount;
    FenraEngine::Vector2 lastOffset;
    FenraEngine::Vector3 lastLaunch;
    int32_t updates;

    void Update();
};

// Reads its document in Start and writes what it read into written.
class JsonProbe : public FenraEngine::ScriptBehaviour
{
public:
    orrery::String* document;
    orrery::String* written;
    void Start();
};

// Turns its transform toward direction every frame.
class TurnProbe : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::Vector3 direction;
    float speed;
    float angleOffset;
    bool smooth;
    void Update();
};

// Runs the test's GUI code inside the GUI's repaint pass, once, when given some.
class GuiPassProbe : public FenraEngine::ScriptBehaviour
{
public:
    void OnGUI();
    static std::function<void()>& PendingCode();
};

// Data components found through the scene's data holders.
class DataProbe : public FenraEngine::ScriptBehaviour
{
public:
    int32_t level;
};
class MissingDataProbe : public FenraEngine::ScriptBehaviour
{
};

enum class ProbeFlags : int32_t
{
    None = 0,
    A = 1,
    B = 2,
    C = 4,
};

// The log's entries of one type.
inline int CountOf(const LogCapture& log, LogType type)
{
    int count = 0;
    for (const LogCapture::Entry& entry : log.GetEntries())
        count += entry.logType == type;
    return count;
}

// The class name of the managed exception the call raises, or "none".
template<class F>
std::string Raised(F&& call)
{
    try
    {
        call();
    }
    catch (const orrery::ManagedException& raised)
    {
        return orrery_api_class_name(raised.Get()->GetClass());
    }
    return "none";
}

inline constexpr const char* kAssemblyFile = "GameUtilTests.dll";
// Registers "GameUtilTests.dll", once per process.
void RegisterUtilProbes();
}
