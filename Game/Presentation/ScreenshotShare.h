#pragma once

// The screenshot share: its new-best flag chooses the share text.

#include "Game/Util/Singleton.h"

namespace Game
{
class ScreenshotShare : public Singleton<ScreenshotShare>
{
public:
    bool newBest;
};
}
