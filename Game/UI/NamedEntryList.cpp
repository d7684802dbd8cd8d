/*
 * Scans the entries in order, skipping null slots; a holder that is not live or has no list gives
 * null, as an unmatched name does.
 */
#include "Game/UI/NamedEntryList.h"
#include "Game/Util/Live.h"

namespace Game
{
NamedEntry* NamedEntryList::Find(NamedEntryList* holder, orrery::String* name)
{
    if (!Live(holder) || holder->entries == nullptr)
        return nullptr;
    for (int32_t i = 0; i < holder->entries->get_Count(); ++i)
        if (NamedEntry* entry = holder->entries->get_Item(i); entry != nullptr && orrery::String::Equal(entry->name, name))
            return entry;
    return nullptr;
}
}
