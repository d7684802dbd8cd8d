#include "Game/Util/Tests/UtilProbes.h"

#include "Platform/Orrery/Registration.h"

namespace util_test
{
namespace
{
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(PoseProbe, OnEnable), ORRERY_METHOD(PoseProbe, OnDisable)};
const orrery::FieldDefinition kValueProbeFields[] = {
    ORRERY_FIELD(ValueProbe, range),  ORRERY_FIELD(ValueProbe, count),  ORRERY_FIELD(ValueProbe, area),
    ORRERY_FIELD(ValueProbe, box),    ORRERY_FIELD(ValueProbe, delay),  ORRERY_FIELD(ValueProbe, amount),
    ORRERY_FIELD(ValueProbe, offset), ORRERY_FIELD(ValueProbe, launch)};
const orrery::MethodDefinition kValueProbeMethods[] = {ORRERY_METHOD(ValueProbe, Update)};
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
};
const orrery::AssemblyDefinition kAssembly{"GameUtilTests", kClasses};
}

void ValueProbe::Update()
{
    lastRange = range.Random();
    lastCount = count.Random();
    lastArea = area.Random();
    lastBox = box.RandomInBox();
    lastSegment = box.Random();
    lastDelay = delay.Sample();
    lastAmount = amount.Sample();
    lastOffset = offset.Sample();
    lastLaunch = launch.Sample();
    ++updates;
}

void RegisterUtilProbes()
{
    orrery::RegisterAssembly(kAssembly);
}
}
