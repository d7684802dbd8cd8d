#pragma once

#include <cstdint>

#include "Game/UI/NamedEntryList.h"
#include "Runtime/Export/Core/GameObject.h"

namespace Game
{
class UIItem : public FenraEngine::ScriptBehaviour
{
public:
    orrery::String* label;
    int32_t value;
    NamedEntryList* entries;
    int32_t refreshes;
};

class UIItemList : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::GameObject* allDoneObject;
    float itemSpacing;
    orrery::List<UIItem*>* items;
    int32_t usedCount;

    void CollectChildren();
    void Clear() { usedCount = 0; }
    void ShowItem(bool shown);
    void AddItem(orrery::String* text, int32_t itemValue);
    void HideUnused();
    void Reposition();
    void RefreshAll();
};
}
