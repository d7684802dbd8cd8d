#pragma once

#include "Game/Util/ChildObjectBuilder.h"

namespace Game
{
class UiRootChildBuilder : public ChildObjectBuilder
{
public:
    // The page manager's UI root.
    FenraEngine::Transform* GetParent() override;
};
}
