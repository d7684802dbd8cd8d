#pragma once

#include "Game/World/RailItem.h"
#include "Platform/Orrery/ClassLibrary/List.h"

namespace Game
{
class GrindRailAnchor : public FenraEngine::ScriptBehaviour
{
public:
    orrery::List<RailItem*>* items;

    void AddItem(RailItem* item, bool)
    {
        if (items == nullptr)
            items = orrery::List<RailItem*>::New();
        if (!items->Contains(item))
            items->Add(item);
    }
};
}
