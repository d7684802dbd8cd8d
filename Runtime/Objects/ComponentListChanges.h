#pragma once

// A process-wide count of changes to any GameObject's component list (a component
// added, removed, replaced or renumbered): a cache of what a GameObject's components
// do is current while the count it was made at is. Every change to a list bumps it.

#include <cstdint>

uint32_t GetComponentListChangeCount();
void NoteComponentListChange();
