/*
 * Each frame and camera, this turns the visible particle systems into vertex and index data
 * through jobs that write into shared dynamic buffer chunks. ScheduleParticleGeometryJobs sizes
 * each system's output, records its offsets, fills a job slot beside the device's instructions and
 * dispatches two batches, one for particles and one for trails. Each job holds a reference on the
 * particle arrays and drops it after writing. The store callbacks and the CPU fences leave their
 * handles in ActiveParticleSystems, where WaitForParticleGeometryJobs finds them. That wait comes
 * before a new batch is dispatched, because there is only one set of fences.
 */
#include "Runtime/Particles/ParticleGeometryJobs.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxGeometryJobs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/Graphics/Mesh/CullingParameters.h"
#include "Runtime/Graphics/Mesh/LineRenderer/LineRendererPipeline.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Particles/ActiveParticleSystems.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleMeshWriters.h"
#include "Runtime/Particles/ParticleModules.h"
#include "Runtime/Particles/ParticleQuadWriters.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/ParticleTrailGeometry.h"

namespace
{
size_t AlignUp(size_t value, size_t alignment)
{
    // Works for an alignment that is not a power of two, which vertex strides need: 100 aligned to
    // a stride of 36 gives 135 / 36 * 36 = 108. The alignment must not be zero.
    return (value + alignment - 1) / alignment * alignment;
}

ParticleGeometryJobData* JobsOf(void* instructions)
{
    return static_cast<ParticleGeometryJobData*>(GetStripJobs(instructions));
}

// Handed to DispatchStripJobs as its callback, so that WaitForParticleGeometryJobs can later wait
// on the fence. Without an ActiveParticleSystems the fence is not kept.
void StoreGeometryFence(DynamicVBOJobInstruction*, int, JobFence& fence)
{
    if (ActiveParticleSystems* active = GetActiveParticleSystems())
        active->geometryJobFence = fence;
}

void StoreTrailFence(DynamicVBOJobInstruction*, int, JobFence& fence)
{
    if (ActiveParticleSystems* active = GetActiveParticleSystems())
        active->trailJobFence = fence;
}

ParticleTrailJob* TrailJobsOf(void* instructions)
{
    return static_cast<ParticleTrailJob*>(GetStripJobs(instructions));
}

// Drops the arrays' reference; the last holder frees them with the module set.
void ReleaseParticles(ParticleArrays* particles, ParticleModuleSet* modules, MemLabelId label)
{
    if (particles != nullptr && particles->Release())
    {
        FENRA_DELETE(modules, label);
        FENRA_DELETE(particles, label);
    }
}

// Drops the job's references; the last holder of the arrays frees them with the module set.
void ReleaseJobData(ParticleGeometryJobData& job)
{
    for (int m = 0; m < job.budget.meshCount; ++m)
        if (SharedMeshData* shared = job.budget.entries[m].sharedData)
            shared->Release();
    ReleaseParticles(job.particles, job.modules, job.label);
    // The job was built by placement new inside the strip block, so only its destructor runs here;
    // the memory goes with the block.
    job.~ParticleGeometryJobData();
}
} // namespace

float GetViewWidthAtNearClip(const CullingParameters& camera)
{
    // A far clip of zero or less would make the division below meaningless, so it takes the far
    // width, as an orthographic view does, whose width is the same at every depth.
    if (camera.lodParameters.isOrthographic != 0 || camera.farClip <= 0.0f)
        return camera.farPlaneWorldWidth;
    // Similar triangles: a far plane 1000 wide at distance 500 with the near clip at 0.5 gives
    // 1000 * 0.5 / 500 = 1.
    return camera.farPlaneWorldWidth * camera.nearClip / camera.farClip;
}

void WaitForParticleGeometryJobs()
{
    ActiveParticleSystems* active = GetActiveParticleSystems();
    if (active == nullptr)
        return;
    // The pending flag is cleared before waiting, so a second call with nothing new scheduled
    // returns at once.
    if (active->geometryPending)
    {
        active->geometryPending = false;
        // The device fence was inserted after the dispatch, so it is waited on before the job
        // fence that the dispatch callback stores.
        if (IsGfxDeviceCreated())
            GetGfxDevice().WaitOnCPUFence(active->geometryCPUFence);
        WaitForJob(active->geometryJobFence);
    }
    if (active->trailsPending)
    {
        active->trailsPending = false;
        if (IsGfxDeviceCreated())
            GetGfxDevice().WaitOnCPUFence(active->trailCPUFence);
        WaitForJob(active->trailJobFence);
    }
}

void ScheduleParticleGeometryJobs(BaseRenderer* const* renderers, int count, const CullingParameters& camera,
                                  const Matrix4x4f& view)
{
    // Transforms moved since the update show where the renderer draws.
    ParticleSystem::LateTransformSync();
    if (count <= 0 || !IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    const bool supports32 = GetGraphicsCaps().has32BitIndices;
    // The device's instructions, then one job record each: one per system and the index-only job.
    DynamicVBOJobInstruction* instructions = AllocateStripJobBlock(count + 1, sizeof(ParticleGeometryJobData));
    ParticleGeometryJobData* jobs = JobsOf(instructions);
    // The records are collected because the chunk handle they need is known only after the
    // dispatch.
    dynamic_array<ParticleGeometryRecord*> results(kMemTempAlloc);
    results.reserve(size_t(count));
    DynamicVBOJobInstruction* trailInstructions = AllocateStripJobBlock(count, sizeof(ParticleTrailJob));
    ParticleTrailJob* trailJobs = TrailJobsOf(trailInstructions);
    dynamic_array<ParticleGeometryRecord*> trailResults(kMemTempAlloc);
    int trailCount = 0;
    uint32_t trailOffset = 0;
    const Matrix4x4f viewToWorld = InvertCameraMatrix(view);
    const float viewWidth = GetViewWidthAtNearClip(camera);

    int jobCount = 0;
    uint32_t vertexOffset = 0;
    uint32_t indexOffset = 0;
    uint32_t largestQuads = 0;
    bool anyQuads = false;
    for (int r = 0; r < count; ++r)
    {
        // The casts are unchecked, so the caller may pass particle system renderers only.
        auto& renderer = static_cast<ParticleSystemRenderer&>(static_cast<Renderer&>(*renderers[r]));
        ParticleGeometryRecord& record = renderer.GetGeometryRecord();
        ParticleSystem* system = renderer.GetParticleSystem();
        if (system != nullptr)
        {
            system->SyncJobs();
            // The sheet's sprite frames are rebuilt while no geometry job reads them.
            system->GetModules().uv.UpdateSpriteData(renderer);
        }
        // Read after SyncJobs, since the sizes and offsets below are all derived from this count.
        const uint32_t particleCount = system != nullptr ? uint32_t(system->GetParticleCount()) : 0u;
        record.particleCount = particleCount;
        // An empty system keeps the layout it has. A layout hash of 0 counts as not built yet, so
        // such a renderer gets a layout even without particles.
        if (particleCount != 0 || renderer.GetStreams().layoutHash == 0)
        {
            renderer.BuildVertexLayout();
            record.vertexStride = renderer.GetStreams().vertexStride;
            record.vertexFormat = renderer.GetStreams().vertexFormat;
        }
        // The record outlives the call, so the mesh count and the trail count are reset here;
        // otherwise a renderer skipped below would keep the values of an earlier camera.
        record.budget.meshCount = 0;
        const TrailModule* trail = system != nullptr && system->GetModules().trail.GetEnabled() ? &system->GetModules().trail : nullptr;
        // Must be set before PrepareParticleJobConstants, which copies the word into the job's
        // settings.
        renderer.SetTrailLightingWord(trail != nullptr && trail->generateLightingData ? ~0u : 0u);
        record.trailVertexCount = 0;
        const bool mesh = renderer.GetRenderMode() == kParticleRenderModeMesh;
        // Mesh mode without a usable first mesh draws nothing, and the continue skips the system's
        // trails as well.
        if (mesh && (renderer.GetCachedMesh(0) == nullptr || renderer.GetCachedMesh(0)->GetVertexCount() == 0))
        {
            record.budget.indexTotal = 0;
            continue;
        }
        if (trail != nullptr && particleCount != 0)
        {
            ParticleTrailJob& trailJob = *new (&trailJobs[trailCount]) ParticleTrailJob{
                kMemParticles, MakeTrailSettings(*trail), TrailGeometryJobData{},
                const_cast<ParticleArrays*>(&system->GetParticleArrays()), &system->GetModules()};
            // The count comes from the settings copy inside the job, the same copy the job writes
            // with, so the reserved space and the written vertices rest on the same values.
            const uint32_t vertices = GetTrailVertexCount(trailJob.settings, *trailJob.particles);
            if (vertices == 0)
            {
                // No reference has been taken yet, so destroying the job is enough, and the next
                // renderer reuses the slot.
                trailJob.~ParticleTrailJob();
            }
            else
            {
                const ParticleSystemRuntimeState& state = system->GetRuntimeState();
                const bool worldSystem = system->GetMainSettings().moveWithTransform == kSimulationSpaceWorld;
                const Matrix4x4f systemToWorld = worldSystem ? Matrix4x4f::identity : state.simulationMatrix;
                TrailGeometryJobData& data = trailJob.data;
                // Points into the job record itself, which therefore must stay at its address in
                // the block until the job has run.
                data.settings = &trailJob.settings;
                data.particles = trailJob.particles;
                data.meshMode = mesh;
                data.worldTrailsOfLocalSystem = trail->worldSpace && trail->mode == kTrailPerParticle && !worldSystem;
                // World-space trails of a local system already hold world positions and need the
                // view alone. The others go through systemToWorld first, which is the identity for
                // a world-simulated system.
                data.trailMatrix = data.worldTrailsOfLocalSystem ? view : view * systemToWorld;
                data.viewToWorld = viewToWorld;
                data.systemToWorld = systemToWorld;
                data.systemScale = state.particleScale;
                const uint32_t trailStride = trail->generateLightingData ? kLitTrailVertexStride : kTrailVertexStride;
                record.trailVertexCount = vertices;
                record.trailLightingData = trail->generateLightingData;
                record.trailVertexOffset = AddStripDescriptor(trailInstructions[trailCount], vertices, trailStride, trailOffset);
                // Keeps the arrays and the module set alive until ParticleTrailJobRun releases
                // them.
                trailJob.particles->AddReference();
                trailResults.push_back(&record);
                ++trailCount;
            }
        }
        // Comes after the trail part on purpose: a renderer in mode None draws no particles but
        // still gets its trails.
        if (particleCount == 0 || renderer.GetRenderMode() == kParticleRenderModeNone || record.vertexStride == 0)
            continue;

        ParticleGeometryJobData& job = *new (&jobs[jobCount]) ParticleGeometryJobData();
        job.label = kMemParticles;
        job.particles = const_cast<ParticleArrays*>(&system->GetParticleArrays());
        job.modules = &system->GetModules();
        PrepareParticleJobConstants(renderer, *system, camera, view, job.matrices, job.settings, viewWidth);
        job.budget.meshCount = 0;

        const uint32_t stride = record.vertexStride;
        // Rounded up to a multiple of this system's own stride, so the byte offset is a whole
        // number of its vertices even when the system before it used another stride.
        vertexOffset = uint32_t(AlignUp(vertexOffset, stride));
        record.vertexOffset = vertexOffset;
        uint32_t vertexBytes = 0;
        if (mesh)
        {
            if (!ComputeMeshParticleBudget(renderer, job.budget, *job.particles, supports32))
            {
                WarningStringWithInstanceID("Trying to render a mesh with 32 bit indices, but only 16 bit indices are supported on this platform.",
                                            renderer.GetInstanceID());
                record.budget.indexTotal = 0;
                // The reference on the arrays is only added further down, so the pointer is
                // cleared to keep ReleaseJobData from dropping one that was never taken. The mesh
                // references that the budget took are still released.
                job.particles = nullptr;
                ReleaseJobData(job);
                continue;
            }
            const uint32_t indexStride = job.budget.indexFormat == 1 ? 4 : 2;
            instructions[jobCount] = {nullptr, nullptr, job.budget.vertexTotal, job.budget.indexTotal, stride, indexStride};
            // 16-bit and 32-bit meshes share one index range: after 33 16-bit indices (66 bytes),
            // a 32-bit mesh starts at byte 68.
            indexOffset = uint32_t(AlignUp(indexOffset, indexStride));
            record.indexOffset = indexOffset;
            record.budget = job.budget;
            indexOffset += job.budget.indexTotal * indexStride;
            vertexBytes = stride * job.budget.vertexTotal;
        }
        else
        {
            // Rounded up to a multiple of four particles, like the temporary arrays: 5 particles
            // reserve 8 quads, or 32 vertices.
            const uint32_t padded = (particleCount + 3) & ~3u;
            largestQuads = std::max(largestQuads, padded);
            anyQuads = true;
            // Quads ask for no indices of their own; they share the range that the index-only job
            // writes.
            instructions[jobCount] = {nullptr, nullptr, 4 * padded, 0, stride, 2};
            record.indexOffset = 0;
            vertexBytes = stride * 4 * padded;
        }
        // Taken only once nothing can reject the system any more, so each dispatched job owns
        // exactly one reference.
        job.particles->AddReference();
        vertexOffset += vertexBytes;
        results.push_back(&record);
        ++jobCount;
    }
    if (anyQuads)
    {
        // The shared quad indices lie behind all mesh indices, so their offset is known only when
        // the loop has ended. A mesh count of 0 marks the quad systems.
        for (ParticleGeometryRecord* record : results)
            if (record->budget.meshCount == 0)
                record->indexOffset = uint32_t(AlignUp(indexOffset, 2));
        ParticleGeometryJobData& indexJob = *new (&jobs[jobCount]) ParticleGeometryJobData();
        indexJob.particles = nullptr;
        indexJob.modules = nullptr;
        // Sized for the largest system and capped at 16384 quads, whose last vertex is 16383 * 4 +
        // 3 = 65535, the highest a 16-bit index can hold.
        instructions[jobCount] = {nullptr, nullptr, 0, std::min(largestQuads, kMaxQuadsPerDrawRange) * 6, 1, 2};
        ++jobCount;
    }
    ActiveParticleSystems* active = GetActiveParticleSystems();
    // One batch at a time: the fences of an earlier camera's are waited on first.
    if (jobCount != 0 || trailCount != 0)
        WaitForParticleGeometryJobs();
    // Set after the wait above, which clears it, and before the dispatch.
    if (jobCount != 0 && active != nullptr)
        active->geometryPending = true;
    // The block is handed over here; the instructions and job slots must not be touched
    // afterwards, since the jobs free them when they finish.
    const DynamicVBOChunkHandle chunk =
        DispatchStripJobs(instructions, jobCount, &ParticleGeometryJob, kPrimitiveTriangles, &StoreGeometryFence);
    for (ParticleGeometryRecord* record : results)
        record->chunk = chunk;
    if (jobCount != 0 && active != nullptr)
        active->geometryCPUFence = device.InsertCPUFence();

    if (trailCount != 0 && active != nullptr)
        active->trailsPending = true;
    const DynamicVBOChunkHandle trailChunk =
        DispatchStripJobs(trailInstructions, trailCount, &ParticleTrailJobRun, kPrimitiveTriangleStrip, &StoreTrailFence);
    for (ParticleGeometryRecord* record : trailResults)
        record->trailChunk = trailChunk;
    if (trailCount != 0 && active != nullptr)
        active->trailCPUFence = device.InsertCPUFence();
}

void ParticleTrailJobRun(void* jobBlock, unsigned index)
{
    auto* instructions = static_cast<DynamicVBOJobInstruction*>(jobBlock);
    const DynamicVBOJobInstruction& instruction = instructions[index];
    ParticleTrailJob& job = TrailJobsOf(jobBlock)[index];
    if (instruction.vertexData != nullptr)
        WriteTrails(job.data, static_cast<uint8_t*>(instruction.vertexData), instruction.vertexCount);
    // Runs even when no vertex memory was provided, so the reference is dropped in either case.
    ReleaseParticles(job.particles, job.modules, job.label);
    job.~ParticleTrailJob();
    FinishStripJob(jobBlock, &FreeStripJobBlock);
}

void WriteQuadIndices(uint16_t* indices, uint32_t indexCount)
{
    // 12 indices cover two quads, so v takes 0 and 4 and the output is 0,1,2,0,2,3,4,5,6,4,6,7. A
    // remainder below six indices is left unwritten.
    const uint32_t end = indexCount / 6 * 4;
    for (uint32_t v = 0; v < end; v += 4)
    {
        const uint16_t quad[6] = {uint16_t(v), uint16_t(v + 1), uint16_t(v + 2), uint16_t(v), uint16_t(v + 2), uint16_t(v + 3)};
        std::memcpy(indices, quad, sizeof(quad));
        indices += 6;
    }
}

void WriteParticleGeometry(ParticleGeometryJobData& job, uint8_t* vertices, uint8_t* indices)
{
    const ParticleArrays& particles = *job.particles;
    const bool sorted = job.settings.sortMode != kParticleSortNone;
    ParticleRenderTempArrays temp;
    // Tested once and used twice: the frames array exists exactly when the sheet module fills it
    // below.
    const bool sheet = job.modules != nullptr && job.modules->uv.GetEnabled();
    temp.Allocate(particles.GetCount(), sheet, sorted);
    // Must run before the modules, because it copies the stored colours they tint. It also changes
    // job.matrices in place, so a job's geometry can be written only once from the same constants.
    PrepareParticleSystemGeometry(particles, temp, job.matrices, job.settings);
    // The colour modules tint the copy of the stored colours, over lifetime first.
    if (job.modules != nullptr)
    {
        if (job.modules->color.GetEnabled())
            job.modules->color.Update(particles, temp.colors);
        if (job.modules->colorBySpeed.GetEnabled())
            job.modules->colorBySpeed.Update(particles, temp.colors);
        if (sheet)
            job.modules->uv.Update(particles, temp.frames);
    }
    const ParticleWriterInputs inputs{job.matrices, job.settings, particles, temp, job.budget};
    // The mesh count decides, not the render mode; quads ignore the index pointer, as their
    // indices come from the index-only job.
    if (job.budget.meshCount >= 1)
        WriteMeshParticles(inputs, vertices, indices);
    else
        WriteParticleQuads(inputs, vertices);
    temp.Free();
}

void ParticleGeometryJob(void* jobBlock, unsigned index)
{
    auto* instructions = static_cast<DynamicVBOJobInstruction*>(jobBlock);
    const DynamicVBOJobInstruction& instruction = instructions[index];
    ParticleGeometryJobData& job = JobsOf(jobBlock)[index];
    // Null arrays mark the index-only job, which is given index memory but no vertex memory.
    if (job.particles == nullptr)
    {
        if (instruction.indexData != nullptr && instruction.vertexData == nullptr)
            WriteQuadIndices(static_cast<uint16_t*>(instruction.indexData), instruction.indexCount);
    }
    else if (instruction.vertexData != nullptr)
    {
        WriteParticleGeometry(job, static_cast<uint8_t*>(instruction.vertexData), static_cast<uint8_t*>(instruction.indexData));
    }
    // Must come before FinishStripJob: that call is given the function that frees the block, and
    // the job lies in that block.
    ReleaseJobData(job);
    FinishStripJob(jobBlock, &FreeStripJobBlock);
}
