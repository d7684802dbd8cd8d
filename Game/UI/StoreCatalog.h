#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"

namespace Game
{
class StoreCatalog : public Singleton<StoreCatalog>
{
public:
    int32_t CountNewItems() { return 0; }
};
}
