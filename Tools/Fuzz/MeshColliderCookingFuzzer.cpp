// Feeds arbitrary bytes to mesh collider cooking: the first byte holds the
// cooking options (bits 0 to 3) and whether the mesh is cooked convex (bit
// 4), the rest is a mesh in its stored form. The mesh read is cooked as a
// mesh collider cooks it, into a kit triangle or convex mesh. Every input
// must be cooked or refused, never crash, hang or read past the mesh's data.

#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Physics/MeshCooking.h"
#include "Runtime/Physics/PhysicsKitStartup.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Tests/Support/FakeGfxDevice.h"
#include "Tools/Fuzz/FuzzSupport.h"

void FuzzTargetInitialize()
{
    // A device that takes every upload; it lives as long as the process.
    new FakeGfxDevice();
    StartPhysicsKit();
    CreateFastCooker(GetPhysicsFoundation());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int32_t options = data[0] & 0x0F;
    const bool convex = (data[0] & 0x10) != 0;
    Mesh* mesh = FENRA_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    MemoryCacheReader source(data + 1, size - 1);
    StreamReadTransfer transfer(kNoTransferInstructionFlags, kMemBaseObject);
    transfer.GetCachedReader().InitRead(source, 0, size - 1);
    mesh->TransferStreamRead(transfer);
    transfer.GetCachedReader().End();
    mesh->AwakeAfterLoad(kAwakeAfterLoad);
    void* cooked = CookPhysXMesh(*mesh, convex, options, nullptr, 0, 0.0f);
    if (cooked != nullptr && convex)
        static_cast<physkit::ConvexMesh*>(cooked)->Release();
    else if (cooked != nullptr)
        static_cast<physkit::TriangleMesh*>(cooked)->Release();
    mesh->CleanupBeforeDestroy();
    FENRA_DELETE(mesh, kMemBaseObject);
    return 0;
}
