#pragma once

// The texts of the name IDs an asset's constant uses, stored as "m_TOS" (a
// map of ID and string): kept in ID order, the first text of an ID winning.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Serialization/SerializedMap.h"

namespace kinetra
{
class NameTable
{
public:
    struct Entry
    {
        uint32_t id;
        core::string name;
    };

    // Keeps the first text of an ID.
    void Insert(uint32_t id, const core::string& name);
    // A copy of the text, or an empty string.
    core::string Find(uint32_t id) const;
    void Clear() { m_Entries.clear_dealloc(); }
    const dynamic_array<Entry>& GetEntries() const { return m_Entries; }

    // Written in ID order; a read empties the table first (when the field is stored).
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer, const char* name)
    {
        SerializedMap<uint32_t, core::string> stored;
        if constexpr (!TransferFunction::IsReading())
            for (const Entry& entry : m_Entries)
                stored.entries.push_back({entry.id, entry.name});
        transfer.Transfer(stored, name);
        if constexpr (TransferFunction::IsReading())
        {
            if constexpr (requires { transfer.DidReadLastField(); })
                if (!transfer.DidReadLastField())
                    return;
            Clear();
            for (const auto& pair : stored.entries)
                Insert(pair.first, pair.second);
        }
    }

private:
    dynamic_array<Entry> m_Entries{kMemAnimation};
};
}
