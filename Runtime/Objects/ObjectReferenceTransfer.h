#pragma once

// The stream form of a reference to an object: int32 file id, then int64
// path id, 12 bytes without padding. With kTransferFileReferences the pair is
// converted through the persistent manager; otherwise the instance id travels
// in the file id and the path id is 0.

class StreamWriteTransfer;
class StreamReadTransfer;
class Object;

void WriteObjectReference(StreamWriteTransfer& transfer, int instanceID);
int ReadObjectReference(StreamReadTransfer& transfer);
// Reads a reference and finds its object (for the loading thread under kTransferPersistentManagerLoad).
Object* ReadAndResolveObjectReference(StreamReadTransfer& transfer);
