#include "Runtime/2D/Common/SpriteAtlasManager.h"

namespace
{
SpriteAtlasManager* s_Manager = nullptr;
}

SpriteAtlasManager* GetSpriteAtlasManager()
{
    return s_Manager;
}

void SetSpriteAtlasManager(SpriteAtlasManager* manager)
{
    s_Manager = manager;
}
