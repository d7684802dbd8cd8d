#pragma once

// Serialization of the fields of managed script instances.

// Prepares managed object serialization once the managed assemblies and the
// common managed classes exist (the script domain manager's after-load step).
void SetupManagedSerialization();
