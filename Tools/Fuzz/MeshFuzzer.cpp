// Feeds arbitrary bytes to the stored form of Mesh: the stream read and the
// converting read (native and swapped byte order) under the type tree the
// engine writes; each mesh read is then woken, which uploads it to a fake
// device, and its triangles are read. Every input must be read or refused,
// never crash or read past the data its counts claim.

#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Tests/Support/FakeGfxDevice.h"
#include "Tools/Fuzz/FuzzSupport.h"

namespace
{
TypeTree* s_Tree = nullptr;

Mesh* NewMesh()
{
    return FENRA_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
}

// Wakes the mesh (its upload) and reads what renderers read, then releases it.
void WakeAndRelease(Mesh* mesh)
{
    mesh->AwakeAfterLoad(kAwakeAfterLoad);
    MeshVertexStreams streams;
    mesh->GetVertexBuffers(streams, mesh->GetChannelMask(), nullptr, 0);
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    for (uint32_t subMesh = 0; subMesh < mesh->GetSubMeshCount() && subMesh < 8; ++subMesh)
        mesh->GetTriangles(triangles, subMesh, true);
    mesh->RecalculateBounds(true);
    mesh->CleanupBeforeDestroy();
    FENRA_DELETE(mesh, kMemBaseObject);
}

void StreamRead(const uint8_t* bytes, size_t size)
{
    Mesh* mesh = NewMesh();
    MemoryCacheReader source(bytes, size);
    StreamReadTransfer transfer(kNoTransferInstructionFlags, kMemBaseObject);
    transfer.GetCachedReader().InitRead(source, 0, size);
    mesh->TransferStreamRead(transfer);
    transfer.GetCachedReader().End();
    WakeAndRelease(mesh);
}

void ConvertingRead(const uint8_t* bytes, size_t size, uint32_t flags)
{
    Mesh* mesh = NewMesh();
    MemoryCacheReader source(bytes, size);
    ConvertingReadTransfer transfer(flags, kMemBaseObject);
    transfer.InitRead(s_Tree->Root(), 0, size).InitRead(source, 0, size);
    transfer.BeginTransfer("Base", "Mesh", nullptr, true);
    mesh->TransferConvertingRead(transfer);
    transfer.EndTransfer();
    transfer.GetCachedReader().End();
    WakeAndRelease(mesh);
}
} // namespace

void FuzzTargetInitialize()
{
    // A device that takes every upload; it lives as long as the process.
    new FakeGfxDevice();
    s_Tree = new TypeTree(kMemSerialization);
    Mesh* empty = NewMesh();
    TypeTreeBuildTransfer build(*s_Tree);
    build.BeginTransfer("Base", "Mesh", empty, 0);
    empty->TransferTypeTree(build);
    build.EndTransfer();
    empty->CleanupBeforeDestroy();
    FENRA_DELETE(empty, kMemBaseObject);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StreamRead(data, size);
    ConvertingRead(data, size, kNoTransferInstructionFlags);
    ConvertingRead(data, size, kTransferSwapBytes);
    return 0;
}
