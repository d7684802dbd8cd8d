// Mesh::UploadMeshData of 65,536 vertices (position, normal, uv) with 32-bit
// indices, beside glBufferData of the same bytes into fresh buffers, on the
// OpenGL ES device on llvmpipe; both sides end with glFinish. Target: ratio
// at most 1.2.

#include <cstdlib>
#include <vector>

#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Runtime/Objects/ClassTypeRegistry.h"

namespace
{
// Builds a 256 by 256 vertex grid once, then times two callbacks over the same vertex and index
// storage: the mesh's own upload path and plain GL calls. main starts the runtime and fills the
// class registry before any benchmark runs, because the mesh is produced through its class record.
// The benchmark creates the graphics device itself, installs it globally, and removes it only
// after the mesh is gone.
constexpr uint32_t kGridSide = 256;
constexpr uint32_t kVertexCount = kGridSide * kGridSide;

// A flat grid facing +z with one uv per vertex and two triangles per cell.
void BuildGrid(Mesh& mesh)
{
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uvs;
    for (uint32_t y = 0; y < kGridSide; ++y)
        for (uint32_t x = 0; x < kGridSide; ++x)
        {
            positions.emplace_back(float(x), float(y), 0.0f);
            normals.emplace_back(0.0f, 0.0f, 1.0f);
            uvs.emplace_back(float(x) / kGridSide, float(y) / kGridSide);
        }
    std::vector<uint32_t> indices;
    // The unsigned bounds are written as y + 1 < kGridSide so the last row and column start no
    // cell: 255 * 255 cells of 6 indices give 390,150 indices.
    for (uint32_t y = 0; y + 1 < kGridSide; ++y)
        for (uint32_t x = 0; x + 1 < kGridSide; ++x)
        {
            // For x = 1, y = 2: a = 513, b = 514, c = 769 and d = 770. With x to the right and y
            // up, both triangles run counter-clockwise seen from +z, matching the normals.
            const uint32_t a = y * kGridSide + x, b = a + 1, c = a + kGridSide, d = c + 1;
            indices.insert(indices.end(), {a, b, d, a, d, c});
        }
    mesh.SetVertices(positions.data(), kVertexCount);
    mesh.SetNormals(normals.data(), kVertexCount);
    mesh.SetUV(0, &uvs[0].x, 2, kVertexCount);
    mesh.SetIndexFormat(kMeshIndexFormat32);
    mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles, 0);
}

void BM_UploadMeshDataBesideBufferData(benchmark::State& state)
{
    // The final 0 keeps a value that the environment already has, so another driver can be chosen
    // from outside. These must be set before the device is created, since the GL libraries read
    // them while loading or creating a context.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("EGL_PLATFORM", "surfaceless", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    // Only a map that this function set up is taken down at its end; one that existed before
    // stays.
    const bool ownsMap = !TextureIdMap::IsInitialized();
    if (ownsMap)
        TextureIdMap::Initialize();
    GfxDeviceGLES* device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    SetGfxDevice(device);
    auto* mesh = static_cast<Mesh*>(Object::ProduceObject(Mesh::s_ClassTypeRecord, &Mesh::s_ClassTypeRecord, 0,
                                                          kMemBaseObject, kCreateObjectDefault));
    BuildGrid(*mesh);
    // Both references are read again in each raw iteration, so the mesh must stay alive until the
    // pair has run.
    const VertexData& vertices = mesh->GetVertexData();
    const dynamic_array<uint8_t>& indices = mesh->GetSharedData().indexBuffer;
    const GLESEntryPoints& gl = device->GetApi().gl;

    RunBenchmarkPair(
        state, kVertexCount,
        [&] {
            // Marked again before each upload, so that a repeated iteration does not find a mesh
            // whose data is already on the device.
            mesh->SetChanged(mesh->GetChannelMask(), true);
            mesh->UploadMeshData();
            // glFinish blocks until the driver has carried out the commands; without it the time
            // could cover little more than queuing them.
            gl.glFinish();
        },
        [&] {
            GLuint buffers[2];
            gl.glGenBuffers(2, buffers);
            gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
            gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.GetDataSize()), vertices.GetData(), GL_STATIC_DRAW);
            gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
            gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size()), indices.data(), GL_STATIC_DRAW);
            gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
            gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
            gl.glFinish();
            gl.glDeleteBuffers(2, buffers);
        });
    // The raw calls changed buffer bindings without going through the device, so its cached state
    // is dropped before teardown uses it again.
    device->InvalidateState();

    // The mesh goes while the device it uploaded to is still installed, and the global pointer is
    // cleared before the device is freed so it cannot dangle.
    DestroyAndFreeObject(mesh);
    SetGfxDevice(nullptr);
    FENRA_DELETE(device, kMemGfxDevice);
    if (ownsMap)
        TextureIdMap::Uninitialize();
}
BENCHMARK(BM_UploadMeshDataBesideBufferData)->Unit(benchmark::kMicrosecond);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    InitializeRuntime();
    RegisterAllClasses();
    // Indices can only be given to classes already registered, so this follows RegisterAllClasses.
    GetClassTypeRegistry().AssignRuntimeTypeIndices();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CleanupRuntime();
    return 0;
}
