// The game's assembly: each folder lists its classes (<Folder>Classes.h).
#include "Game/GameAssembly.h"

#include "Game/Flow/FlowClasses.h"
#include "Game/Util/UtilClasses.h"
#include "Game/World/WorldClasses.h"

namespace Game
{
namespace
{
const orrery::ClassDefinition kClasses[] = {GAME_UTIL_CLASSES, GAME_FLOW_CLASSES, GAME_WORLD_CLASSES};
const orrery::AssemblyDefinition kAssembly{"Game", kClasses};

// Registration stores the definition's address; nothing is allocated.
struct AssemblyRegistration
{
    AssemblyRegistration() { orrery::RegisterAssembly(kAssembly); }
} s_Registration;
}
}

void RegisterGameAssembly()
{
    orrery::RegisterAssembly(Game::kAssembly);
}
