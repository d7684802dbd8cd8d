/*
 * Puts built children under the UI root; both the UIPages instance and its uiRoot must exist.
 */
#include "Game/UI/UiRootChildBuilder.h"

#include "Game/UI/UIPages.h"

namespace Game
{
FenraEngine::Transform* UiRootChildBuilder::GetParent()
{
    return orrery::NullCheck(orrery::NullCheck(UIPages::get_Instance())->uiRoot)->get_transform();
}
}
