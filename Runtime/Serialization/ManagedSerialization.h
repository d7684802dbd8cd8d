#pragma once

// Serialization of the fields of managed script instances.

// Builds the tables of the managed stream transfer kinds and registers their
// providers, once the managed assemblies and the common managed classes exist
// (the script domain manager's after-load step). Each run rebuilds the
// tables for the classes of the current domain; providers are made once.
void SetupManagedSerialization();
