#pragma once

// The providers of the describing and converting kinds: the type-tree build
// (kind 6), the reference remap (kind 7, run under the references-only key)
// and the converting read (kind 5). Each builder empties the provider's rows,
// appends the built-in rows in table order with the kind's operations and
// sets the structural operations.
//
// Type trees: a field is a node of its row's type name ("int", "Vector3f",
// ...), an array or list "vector" / "Array" / "data", an object reference
// "PPtr<$Class>" with "m_FileID" and "m_PathID", a nested record a node of
// its class's name. Nodes narrower than 4 bytes are followed by an align.
//
// The remap hands every object reference (fields, arrays, inside records and
// GUI styles) to the transfer's functor in field order, and with write back
// stores the object of the answer; a null class record, list or wrapper
// field gets a new default object on the way.
//
// The converting read looks every field up by name in the stored tree:
// primitives and strings by their type name (another stored type goes
// through a registered converter or keeps the value), everything else by
// name alone, member by member. Absent fields keep their values; array
// counts larger than the data left are refused and leave the field as it was.

struct SerializationCommandProvider;
struct ManagedSerializationClasses;

void BuildTypeTreeTransferTable(SerializationCommandProvider& provider, const ManagedSerializationClasses& classes);
void BuildRemapTransferTable(SerializationCommandProvider& provider, const ManagedSerializationClasses& classes);
void BuildConvertingReadTransferTable(SerializationCommandProvider& provider, const ManagedSerializationClasses& classes);
