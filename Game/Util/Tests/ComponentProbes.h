#pragma once

// Behaviours of the game components' tests, in their own assembly
// "GameComponentTests.dll": scripts with marked inspector actions that record
// their calls, and receivers that count the messages they get.

#include <cstdint>
#include <string>

#include "Game/Util/ChildObjectBuilder.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Game/Util/Tests/UtilProbes.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace Game
{
class FlockMember;
}

namespace component_test
{
class ActionProbe : public FenraEngine::ScriptBehaviour
{
public:
    int32_t pings;
    int32_t offset;
    int32_t duration;
    bool grind;
    orrery::String* text;
    float speed;
    FenraEngine::Object* reference;
    FenraEngine::Vector3 point;
    float delay;
    int32_t twice;

    void Ping() { ++pings; }
    void Move(int32_t offsetValue, int32_t durationValue, bool useGrind)
    {
        offset = offsetValue;
        duration = durationValue;
        grind = useGrind;
    }
    void Place(float speedValue, FenraEngine::Object* object, FenraEngine::Vector3 at, float delayValue)
    {
        speed = speedValue;
        reference = object;
        point = at;
        delay = delayValue;
    }
    void Name(orrery::String* value) { text = value; }
    void Twice() { ++twice; }
    // Marked by an attribute without kinds: never listed.
    void Unlisted() {}
    void Plain() {}
};

class SecondActionProbe : public FenraEngine::ScriptBehaviour
{
public:
    int32_t steps;
    void Step(int32_t count) { steps += count; }
};

// Counts the relayed messages it receives.
class MessageCounter : public FenraEngine::ScriptBehaviour
{
public:
    int32_t pauses;
    int32_t toggles;
    bool lastToggle;
    int32_t drags;
    FenraEngine::Vector2 lastDrag;

    void OnGamePaused() { ++pauses; }
    void OnVisibilityChanged(bool shown)
    {
        ++toggles;
        lastToggle = shown;
    }
    void OnPointerDelta(FenraEngine::Vector2 delta)
    {
        ++drags;
        lastDrag = delta;
    }
};

// Builds its child entries in order when it starts, as the controllers do.
class BuilderHost : public FenraEngine::ScriptBehaviour
{
public:
    orrery::ArrayOf<Game::ChildObjectBuilder*>* builders;
    void Start()
    {
        for (Game::ChildObjectBuilder* builder : *builders)
            builder->CreateNamedChild();
    }
};

// Counts the group registry's announcements.
class FlockListener : public orrery::Object
{
public:
    int32_t added;
    int32_t removed;
    Game::FlockMember* last;
    void OnAdded(Game::FlockMember* member)
    {
        ++added;
        last = member;
    }
    void OnRemoved(Game::FlockMember* member)
    {
        ++removed;
        last = member;
    }
};

// A script component of a scene document: the class name ("Assembly.dll:Class"
// for a probe) and further fields as JSON members.
inline std::string Script(const char* name, const std::string& fields = "")
{
    return SceneDocument::Script(name, fields);
}

// The transform of the named game object, or null.
inline FenraEngine::Transform* FindTransform(const char* name)
{
    FenraEngine::GameObject* object = FenraEngine::GameObject::Find(orrery::String::New(name));
    return object != nullptr ? object->get_transform() : nullptr;
}

using util_test::CountOf;

inline constexpr const char* kAssemblyFile = "GameComponentTests.dll";
// Registers "GameComponentTests.dll", once per process.
void RegisterComponentProbes();
}
