#pragma once

// The providers of the stream kinds: stream read (kind 1), stream read with
// byte swapping (kind 2) and stream write (kind 3). Each builder empties the
// provider's rows, appends the built-in value type rows in table order and
// sets the structural operations (callbacks, arrays and lists, nested classes,
// arrays of classes, object references).
//
// Value forms: numbers in their width; bytes, booleans and 16-bit values are
// followed by padding to 4 bytes; strings are a uint32 byte length, the UTF-8
// bytes and padding; arrays an int32 count and the elements (one raw block
// for plain rows), then padding. Counts read from a stream are capped by the
// bytes left before anything is allocated: a count that does not fit fails
// the read and leaves the field as it was.

struct SerializationCommandProvider;
struct ManagedSerializationClasses;

void BuildStreamReadBindings(SerializationCommandProvider& provider, const ManagedSerializationClasses& classes);
void BuildSwappedStreamReadBindings(SerializationCommandProvider& provider, const ManagedSerializationClasses& classes);
void BuildStreamWriteBindings(SerializationCommandProvider& provider, const ManagedSerializationClasses& classes);
