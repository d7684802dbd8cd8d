#include "Game/Util/Tests/UtilProbes.h"

#include "Platform/Orrery/Registration.h"

namespace util_test
{
namespace
{
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(PoseProbe, OnEnable), ORRERY_METHOD(PoseProbe, OnDisable)};
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "", .name = "Manager", ORRERY_CLASS(Manager), .parent = &orrery::ClassOf<Game::Singleton<Manager>>},
    {.namespaceName = "", .name = "KeptManager", ORRERY_CLASS(KeptManager),
     .parent = &orrery::ClassOf<Game::PersistentSingleton<KeptManager>>},
    {.namespaceName = "", .name = "LockedManager", ORRERY_CLASS(LockedManager),
     .parent = &orrery::ClassOf<Game::LockedSingleton<LockedManager>>},
    {.namespaceName = "", .name = "PoseProbe", ORRERY_CLASS(PoseProbe),
     .parent = &orrery::ClassOf<Game::ResettableBehaviour>, .methods = kProbeMethods},
};
const orrery::AssemblyDefinition kAssembly{"GameUtilTests", kClasses};
}

void RegisterUtilProbes()
{
    orrery::RegisterAssembly(kAssembly);
}
}
