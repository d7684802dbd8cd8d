#pragma once

// Parameter sets for the events of an outside service, ready for a caller:
// each builder returns a new map of parameter name to text value.

#include <cstdint>

#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/Dictionary.h"

namespace Game
{
// Parameter name -> value; adding a name twice throws.
using EventParameters = orrery::Dictionary<orrery::String*, orrery::String*>;

class EventParameterBuilder : public PersistentSingleton<EventParameterBuilder>
{
public:
    struct Statics
    {
        int32_t started;
    };
    static Statics& GetStatics();

    static EventParameters* BuildA();
    static EventParameters* BuildB();
    static EventParameters* BuildC();
    static EventParameters* BuildD(orrery::String* text, int32_t number);
    static EventParameters* BuildE(orrery::String* text, int32_t number);
    static EventParameters* BuildF(orrery::String* text, int32_t number);
    static EventParameters* BuildG(orrery::String* text);

    // Sets the started flag once.
    static void EnsureStarted();
};

class ServiceManagerA : public PersistentSingleton<ServiceManagerA>
{
};

class ServiceLogNote : public FenraEngine::ScriptBehaviour
{
public:
    void Note();
};
}
