#include "Game/Services/EventParameterBuilder.h"

#include <string>

#include "Game/Util/GameTexts.h"
#include "Game/Util/ManagedGenerics.h"
#include "Runtime/Export/Core/Debug.h"

namespace Game
{
namespace
{
namespace names
{
constexpr const char* kSessionPhase = "session_phase";
constexpr const char* kFlow = "flow";
constexpr const char* kFlowName = "flow_name";
constexpr const char* kFlowStep = "flow_step";
constexpr const char* kItemName = "item_name";
constexpr const char* kCount = "count";
constexpr const char* kRewardName = "reward_name";
constexpr const char* kPlacement = "placement";
}
namespace values
{
constexpr const char* kStarted = "started";
constexpr const char* kEnded = "ended";
constexpr const char* kOpened = "opened";
constexpr const char* kCompleted = "completed";
}
constexpr const char* kNoteLine = "Service log note.";

EventParameters* NewParameters(std::initializer_list<std::pair<const char*, orrery::String*>> entries)
{
    EventParameters* parameters = EventParameters::New();
    for (const auto& [name, value] : entries)
        parameters->Add(Text(name), value);
    return parameters;
}

orrery::String* Decimal(int32_t number)
{
    return Text(std::to_string(number));
}
}

EventParameterBuilder::Statics& EventParameterBuilder::GetStatics()
{
    return StaticsOf<Statics>(orrery::ClassOf<EventParameterBuilder>());
}

EventParameters* EventParameterBuilder::BuildA()
{
    return NewParameters({{names::kSessionPhase, Text(values::kStarted)}});
}

EventParameters* EventParameterBuilder::BuildB()
{
    return NewParameters({{names::kSessionPhase, Text(values::kEnded)}});
}

EventParameters* EventParameterBuilder::BuildC()
{
    return NewParameters({{names::kFlow, Text(values::kOpened)}});
}

EventParameters* EventParameterBuilder::BuildD(orrery::String* text, int32_t number)
{
    return NewParameters({{names::kFlow, Text(values::kCompleted)}, {names::kFlowName, text},
                          {names::kFlowStep, Decimal(number)}});
}

EventParameters* EventParameterBuilder::BuildE(orrery::String* text, int32_t number)
{
    return NewParameters({{names::kItemName, text}, {names::kCount, Decimal(number)}});
}

EventParameters* EventParameterBuilder::BuildF(orrery::String* text, int32_t number)
{
    return NewParameters({{names::kRewardName, text}, {names::kCount, Decimal(number)}});
}

EventParameters* EventParameterBuilder::BuildG(orrery::String* text)
{
    return NewParameters({{names::kPlacement, text}});
}

void EventParameterBuilder::EnsureStarted()
{
    if (GetStatics().started == 0)
        GetStatics().started = 1;
}

void ServiceLogNote::Note()
{
    FenraEngine::Debug::Log(Text(kNoteLine));
}
}
