/*
 * Describes the test behaviours to the scripting runtime and supplies the bodies of their
 * messages. Method and field tables feed the class table, and that feeds the assembly which
 * RegisterUtilProbes hands over. A scene can then name a class such as ValueProbe and set its
 * fields, and a probe leaves its results in fields that a test reads back. GuiPassProbe works the
 * other way round: a test puts code into a shared static slot, and OnGUI takes it out and runs it.
 */
#include "Game/Util/Tests/UtilProbes.h"

#include "Game/Util/GameUtil.h"
#include "Game/Util/Json.h"
#include "Runtime/Export/IMGUI/Event.h"
#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/Registration.h"

namespace util_test
{
namespace
{
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(PoseProbe, OnEnable), ORRERY_METHOD(PoseProbe, OnDisable)};
// Lists the tuning values only. The last* results and updates are not described to the runtime, so
// tests read them as plain C++ members.
const orrery::FieldDefinition kValueProbeFields[] = {
    ORRERY_FIELD(ValueProbe, range),  ORRERY_FIELD(ValueProbe, count),  ORRERY_FIELD(ValueProbe, area),
    ORRERY_FIELD(ValueProbe, box),    ORRERY_FIELD(ValueProbe, delay),  ORRERY_FIELD(ValueProbe, amount),
    ORRERY_FIELD(ValueProbe, offset), ORRERY_FIELD(ValueProbe, launch)};
const orrery::MethodDefinition kValueProbeMethods[] = {ORRERY_METHOD(ValueProbe, Update)};
// written is an output of Start, so it is marked as not serialized and a scene supplies just
// document.
const orrery::FieldDefinition kJsonProbeFields[] = {
    ORRERY_FIELD(JsonProbe, document), ORRERY_FIELD(JsonProbe, written, orrery::kFieldPublic | orrery::kFieldNotSerialized)};
const orrery::MethodDefinition kJsonProbeMethods[] = {ORRERY_METHOD(JsonProbe, Start)};
const orrery::FieldDefinition kTurnProbeFields[] = {
    ORRERY_FIELD(TurnProbe, direction), ORRERY_FIELD(TurnProbe, speed), ORRERY_FIELD(TurnProbe, angleOffset),
    ORRERY_FIELD(TurnProbe, smooth)};
const orrery::MethodDefinition kTurnProbeMethods[] = {ORRERY_METHOD(TurnProbe, Update)};
const orrery::MethodDefinition kGuiPassProbeMethods[] = {ORRERY_METHOD(GuiPassProbe, OnGUI)};
const orrery::FieldDefinition kDataProbeFields[] = {ORRERY_FIELD(DataProbe, level)};
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "", .name = "Manager", ORRERY_CLASS(Manager), .parent = &orrery::ClassOf<Game::Singleton<Manager>>},
    {.namespaceName = "", .name = "KeptManager", ORRERY_CLASS(KeptManager),
     .parent = &orrery::ClassOf<Game::PersistentSingleton<KeptManager>>},
    {.namespaceName = "", .name = "LockedManager", ORRERY_CLASS(LockedManager),
     .parent = &orrery::ClassOf<Game::LockedSingleton<LockedManager>>},
    {.namespaceName = "", .name = "PoseProbe", ORRERY_CLASS(PoseProbe),
     .parent = &orrery::ClassOf<Game::ResettableBehaviour>, .methods = kProbeMethods},
    {.namespaceName = "", .name = "ValueProbe", ORRERY_CLASS(ValueProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = kValueProbeFields, .methods = kValueProbeMethods},
    {.namespaceName = "", .name = "JsonProbe", ORRERY_CLASS(JsonProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = kJsonProbeFields, .methods = kJsonProbeMethods},
    {.namespaceName = "", .name = "TurnProbe", ORRERY_CLASS(TurnProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = kTurnProbeFields, .methods = kTurnProbeMethods},
    {.namespaceName = "", .name = "GuiPassProbe", ORRERY_CLASS(GuiPassProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kGuiPassProbeMethods},
    {.namespaceName = "", .name = "DataProbe", ORRERY_CLASS(DataProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = kDataProbeFields},
    {.namespaceName = "", .name = "MissingDataProbe", ORRERY_CLASS(MissingDataProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>},
    {.namespaceName = "", .name = "ProbeFlags", ORRERY_CLASS(ProbeFlags), .parent = &orrery::ClassOf<orrery::Enum>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<ProbeFlags>},
};
const orrery::AssemblyDefinition kAssembly{"GameUtilTests", kClasses};
}

// One slot serves every instance, and it is returned by reference so that a test can assign to it.
std::function<void()>& GuiPassProbe::PendingCode()
{
    static std::function<void()> s_Code;
    return s_Code;
}

void GuiPassProbe::OnGUI()
{
    std::function<void()>& code = PendingCode();
    // Events other than a repaint leave the code waiting in the slot for a later call.
    if (!code || FenraEngine::Event::get_current()->get_type() != FenraEngine::EventType::Repaint)
        return;
    // The slot is emptied before the code runs, so code that throws is not run again and code that
    // queues a successor does not lose it. A moved-from std::function has an unspecified value,
    // hence the explicit null.
    const std::function<void()> run = std::move(code);
    code = nullptr;
    run();
}

// The seeded test replays these calls in this order, so adding, dropping or moving a draw changes
// the later values it compares.
void ValueProbe::Update()
{
    lastRange = range.Random();
    lastCount = count.Random();
    lastArea = area.Random();
    // box is sampled twice: first anywhere in the box, then on the segment from min to max.
    lastBox = box.RandomInBox();
    lastSegment = box.Random();
    lastDelay = delay.Sample();
    lastAmount = amount.Sample();
    lastOffset = offset.Sample();
    lastLaunch = launch.Sample();
    ++updates;
}

void JsonProbe::Start()
{
    // A round trip, so written shows what survives both parsing and writing.
    written = Game::GameJson::Serialize(Game::GameJson::Deserialize(document));
}

void TurnProbe::Update()
{
    Game::GameUtil::RotateTowards(get_transform(), smooth, direction, speed, angleOffset);
}

void RegisterUtilProbes()
{
    orrery::RegisterAssembly(kAssembly);
}
}
