#include "Game/World/ItemSpawner.h"

namespace Game
{
void ItemSpawner::Construct()
{
    queuedRanges = orrery::List<ItemRange>::New();
    Singleton::Construct();
}
}
