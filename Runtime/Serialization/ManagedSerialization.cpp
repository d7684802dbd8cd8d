#include "Runtime/Serialization/ManagedSerialization.h"

void SetupManagedSerialization()
{
    // Nothing to prepare until the managed field transfers exist.
}
