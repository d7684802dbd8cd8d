#pragma once

#include <cstdint>

#include "Game/UI/PopupPage.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"

namespace Game
{
class GameModeItem;

class PopupData : public orrery::Object
{
public:
    orrery::String* titleKey;
    orrery::String* bodyKey;
};

class PopupManager : public Singleton<PopupManager>
{
public:
    orrery::List<PopupPage*>* pages;
    orrery::List<GameModeItem*>* queuedItems;
    int32_t rewardPopups;

    void Construct()
    {
        pages = orrery::List<PopupPage*>::New();
        queuedItems = orrery::List<GameModeItem*>::New();
        Singleton::Construct();
    }
    // The first free page shows the popup; null when every page is in use.
    PopupPage* Show(PopupData* data, bool deferOpen)
    {
        for (PopupPage* page : *pages)
            if (Object::op_Implicit(page) && !page->get_gameObject()->get_activeSelf())
            {
                page->data = data;
                page->get_gameObject()->SetActive(true);
                if (!deferOpen)
                    page->Open();
                return page;
            }
        return nullptr;
    }
    void Enqueue(GameModeItem* item) { queuedItems->Add(item); }
    void ShowRewardPopup(GameModeItem*) { ++rewardPopups; }
};
}
