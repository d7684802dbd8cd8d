/*
 * Writes the calls that reach a CallProbe into one process-wide list and registers the class so
 * that script objects and delegates can be made from it. Tests register the assembly first, create
 * tagged probes with Make and hand out delegates that name a probe method by string. When the code
 * under test runs such a delegate, the method adds its tag and a short form of its arguments, so
 * the list shows order, count and arguments together.
 */
#include "Game/Services/Tests/OnlineProbes.h"

#include "Game/Flow/MethodDelegate.h"
#include "Game/Services/MainThreadDispatcher.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/Registration.h"

namespace online_test
{
namespace
{
const orrery::FieldDefinition kProbeFields[] = {ORRERY_FIELD(CallProbe, tag), ORRERY_FIELD(CallProbe, next)};
// Delegates name these methods by strings such as "OnPause", so a rename has to be made here and
// in the tests alike.
const orrery::MethodDefinition kProbeMethods[] = {
    ORRERY_METHOD(CallProbe, Run),        ORRERY_METHOD(CallProbe, PostNext),      ORRERY_METHOD(CallProbe, Fail),
    ORRERY_METHOD(CallProbe, OnPause),    ORRERY_METHOD(CallProbe, FailOnFlag),    ORRERY_METHOD(CallProbe, GrowPauseList),
    ORRERY_METHOD(CallProbe, OnAd),       ORRERY_METHOD(CallProbe, OnStatus),      ORRERY_METHOD(CallProbe, OnMessage)};
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "", .name = "CallProbe", ORRERY_CLASS(CallProbe), .parent = &orrery::ClassOf<orrery::Object>,
     .fields = kProbeFields, .methods = kProbeMethods},
};
const orrery::AssemblyDefinition kAssembly{"OnlineServiceTests", kClasses};

std::string TagOf(const CallProbe* probe)
{
    return probe->tag != nullptr ? probe->tag->ToUtf8() : "";
}
}

std::vector<std::string>& Calls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

CallProbe* CallProbe::Make(const char* name)
{
    auto* probe = orrery::New<CallProbe>();
    probe->tag = orrery::String::New(name);
    return probe;
}

void CallProbe::Run()
{
    Calls().push_back(TagOf(this));
}

void CallProbe::PostNext()
{
    Calls().push_back(TagOf(this));
    Game::MainThreadDispatcher::Post(Game::MethodDelegate<Game::MainThreadDispatcher::Work>(next, "Run", 0));
}

void CallProbe::Fail()
{
    // Recorded before the throw, so the list shows that the call arrived even though it failed.
    Calls().push_back(TagOf(this));
    orrery::ThrowNew<orrery::InvalidOperationException>("probe failure");
}

void CallProbe::OnPause(bool flag)
{
    // to_string turns the flag into a number: true on a probe tagged "pause" gives "pause:1".
    Calls().push_back(TagOf(this) + ":" + std::to_string(flag));
}

void CallProbe::FailOnFlag(bool flag)
{
    Calls().push_back(TagOf(this) + ":" + std::to_string(flag));
    orrery::ThrowNew<orrery::InvalidOperationException>("listener failure");
}

void CallProbe::GrowPauseList(bool flag)
{
    Calls().push_back(TagOf(this) + ":" + std::to_string(flag));
    Game::MainThreadDispatcher::AddPauseListener(
        Game::MethodDelegate<Game::MainThreadDispatcher::FlagListener>(Make("added"), "OnPause", 1));
}

void CallProbe::OnAd(orrery::Object* sender, Game::AdEventArgs* arguments)
{
    std::string call = TagOf(this) + (sender != nullptr ? ":sender" : ":none");
    // Compares the exact class, which also makes the cast below valid; a type derived from
    // AdFailedEventArgs would add no message.
    if (arguments != nullptr && arguments->GetClass() == orrery::ClassOf<Game::AdFailedEventArgs>())
        call += ":" + static_cast<Game::AdFailedEventArgs*>(arguments)->message->ToUtf8();
    Calls().push_back(call);
}

void CallProbe::OnStatus(Game::StatusResult result)
{
    // value is taken to be a string without a check, so a status sent to this probe must carry
    // one.
    Calls().push_back(TagOf(this) + ":" + std::to_string(result.status) + ":" +
                      static_cast<orrery::String*>(result.value)->ToUtf8());
}

void CallProbe::OnMessage(Game::ServiceMessage message)
{
    Calls().push_back(TagOf(this) + ":" + std::to_string(message.kind) + ":" + std::to_string(message.payload->GetLength()));
}

void RegisterOnlineProbes()
{
    // The comma expression drops the call's result and yields true; as the initializer of a static
    // it runs on the first call only.
    static const bool s_Registered = (orrery::RegisterAssembly(kAssembly), true);
    (void)s_Registered;
}
}
