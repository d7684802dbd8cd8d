#pragma once

// A field that holds a class record, stored as its persistent class id
// ("Type*", 4 bytes; -1 for none). Readers look the id up in the class
// registry, which makes a placeholder record for an id no class has.

#include <cstdint>

#include "Runtime/Objects/ClassTypeRegistry.h"

struct StoredClassID
{
    static const char* GetTypeString() { return "Type*"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferBasicData(id);
    }

    int32_t id = -1;
};

template<typename TransferFunction>
void TransferClassRecord(const ClassTypeRecord*& type, const char* name, TransferFunction& transfer)
{
    StoredClassID stored;
    if (type != nullptr)
        stored.id = type->persistentTypeID;
    transfer.Transfer(stored, name);
    if constexpr (TransferFunction::IsReading())
    {
        ClassTypeRegistry* registry = GetClassTypeRegistryPtr();
        type = stored.id != -1 && registry != nullptr ? registry->FindOrCreateByClassID(stored.id) : nullptr;
    }
}
