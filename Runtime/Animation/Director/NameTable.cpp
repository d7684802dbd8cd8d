/*
 * Keeps entries sorted by ID, so that inserting and finding are both binary searches relying on
 * the same order.
 */
#include "Runtime/Animation/Director/NameTable.h"

#include <algorithm>

namespace kinetra
{
namespace
{
bool IDBefore(const NameTable::Entry& entry, uint32_t id)
{
    return entry.id < id;
}
}

void NameTable::Insert(uint32_t id, const core::string& name)
{
    const auto at = std::lower_bound(m_Entries.begin(), m_Entries.end(), id, IDBefore);
    if (at != m_Entries.end() && at->id == id)
        return;
    m_Entries.insert(at, Entry{id, name});
}

core::string NameTable::Find(uint32_t id) const
{
    const auto found = std::lower_bound(m_Entries.begin(), m_Entries.end(), id, IDBefore);
    // The search yields the first entry not below id, which may be the end or a larger ID.
    if (found == m_Entries.end() || found->id != id)
        return core::string();
    return found->name;
}
}
