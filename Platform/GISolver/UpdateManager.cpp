/*
 * Runs the radiosity solver's passes over lists of systems, probe sets and lights that change only
 * through queued commands. Setters wrap their change in a command for Post, which runs it at once
 * without a worker and otherwise leaves it for ExecuteCommands. RunPass is the one path every pass
 * takes: commands, direct light, one step of each system, then probe sets, each stage reading what
 * the one before wrote. One mutex guards the queue and the pending count, while the busy flag
 * marks work that goes on with the mutex released. StartWorker moves this work to a worker thread,
 * and StopWorker drains it before joining.
 */
#include "Platform/GISolver/UpdateManager.h"

#include <algorithm>
#include <cmath>

#include "Platform/GISolver/Occluders.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Utilities/SphericalHarmonicsL2.h"

namespace gisolver
{
namespace
{
// One gather step of the task's range of systems.
struct SystemStepWork
{
    std::vector<std::unique_ptr<RadiositySystem>>* systems;
    float bounceScale;
    float outputScale;
    float temporalCoherenceThreshold;
};

// Runs on the group's threads or on the pass's own; tasks of one pass share the work record but
// step separate ranges of systems.
bool StepSystems(Task& task)
{
    auto& work = *static_cast<SystemStepWork*>(task.userData);
    for (uint32_t i = task.first; i < task.end; ++i)
    {
        RadiositySystem& system = *(*work.systems)[i];
        system.Update(work.bounceScale);
        // The order of the conditions matters: textures are written only when the output has moved
        // enough, and OnOutputWritten is called only after a write that reported success.
        if (system.OutputDiffersFromWritten(work.outputScale, work.temporalCoherenceThreshold) &&
            system.WriteOutputTextures(work.outputScale))
            system.OnOutputWritten();
    }
    // One call covers the whole range, so the caller's process loop ends after it.
    return false;
}

}  // namespace

float LightFalloff(float squaredNormalizedDistance)
{
    if (squaredNormalizedDistance >= 1.0f)
        return 0.0f;
    // 1 at the light, and 1 / 17 (about 0.059) where the fade begins, at a squared distance of
    // 0.64, which is 0.8 of the range.
    const float attenuation = 1.0f / (1.0f + 25.0f * squaredNormalizedDistance);
    // Faded to zero over the last part of the range.
    constexpr float kFadeStart = 0.64f;
    if (squaredNormalizedDistance <= kFadeStart)
        return attenuation;
    // The linear factor goes from 1 at 0.64 to 0 at 1, so the light does not end in a step. At
    // 0.82 the factor is 0.5 and the result about 0.0465 * 0.5 = 0.023.
    return attenuation * (1.0f - (squaredNormalizedDistance - kFadeStart) / (1.0f - kFadeStart));
}

void GetDefaultFalloffTable(float table[kFalloffTableSize])
{
    // The table is indexed by plain distance while LightFalloff takes the squared one, hence the
    // product.
    for (int i = 0; i < kFalloffTableSize; ++i)
        table[i] = LightFalloff(kFalloffTableDistances[i] * kFalloffTableDistances[i]);
}

float SampleFalloffTable(const float table[kFalloffTableSize], float normalizedDistance)
{
    if (normalizedDistance >= 1.0f)
        return 0.0f;
    // The distances fall from entry 1 (the range) to entry 15 (the light).
    for (int i = 2; i < kFalloffTableSize; ++i)
    {
        // Entries 0 and 1 both stand at distance 1, so the loop starts with the pair 2 and 1 and
        // entry 0 is never read. A distance of 0.6 stops at i = 3, between 0.5345 and 0.6814, with
        // t about 0.446.
        const float near = kFalloffTableDistances[i], far = kFalloffTableDistances[i - 1];
        if (normalizedDistance >= near)
        {
            const float t = far > near ? (normalizedDistance - near) / (far - near) : 0.0f;
            return table[i] + (table[i - 1] - table[i]) * t;
        }
    }
    // The last near distance is 0, so only a negative or NaN distance gets here.
    return table[kFalloffTableSize - 1];
}

UpdateManager::UpdateManager(IThreadGroup* threadGroup) : m_ThreadGroup(threadGroup) {}

UpdateManager::~UpdateManager()
{
    // A std::thread destroyed while still joinable terminates the program, so the worker has to be
    // joined first.
    StopWorker();
}

void UpdateManager::Post(std::function<void(UpdateManager&)> command)
{
    // Without a worker the command runs on the caller's thread and the mutex is not taken.
    if (!IsThreaded())
    {
        command(*this);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Commands.push_back(std::move(command));
    }
    m_Wake.notify_one();
}

void UpdateManager::AddSystem(std::unique_ptr<RadiositySystem> system)
{
    // Held until the command runs (a command must be copyable).
    auto held = std::make_shared<std::unique_ptr<RadiositySystem>>(std::move(system));
    Post([held](UpdateManager& manager) {
        // The guid is read before the system is moved out of held, because the lambda below still
        // compares against it.
        const Hash128 guid = (*held)->GetGuid();
        // A system with the same guid is dropped first, so adding one again replaces it and guids
        // stay unique in the list.
        manager.m_Systems.erase(std::remove_if(manager.m_Systems.begin(), manager.m_Systems.end(),
                                               [&](const auto& s) { return s->GetGuid() == guid; }),
                                manager.m_Systems.end());
        manager.m_Systems.push_back(std::move(*held));
        // Every entry goes, not just this system's: its surfaces may now block light on the way to
        // patches of the others, and a replaced system may have another patch count.
        manager.m_LightVisibility.clear();
    });
}

void UpdateManager::RemoveSystem(const Hash128& guid)
{
    Post([guid](UpdateManager& manager) {
        manager.m_Systems.erase(std::remove_if(manager.m_Systems.begin(), manager.m_Systems.end(),
                                               [&](const auto& s) { return s->GetGuid() == guid; }),
                                manager.m_Systems.end());
        manager.m_LightVisibility.clear();
    });
}

void UpdateManager::AddProbeSet(std::unique_ptr<ProbeSet> probeSet)
{
    // Shared ownership makes the lambda copyable, as std::function requires; the contents are
    // moved into the manager's own set when the command runs.
    auto shared = std::shared_ptr<ProbeSet>(probeSet.release());
    Post([shared](UpdateManager& manager) {
        manager.m_ProbeSets.erase(std::remove_if(manager.m_ProbeSets.begin(), manager.m_ProbeSets.end(),
                                                 [&](const auto& p) { return p->guid == shared->guid; }),
                                  manager.m_ProbeSets.end());
        manager.m_ProbeSets.push_back(std::make_unique<ProbeSet>(std::move(*shared)));
    });
}

void UpdateManager::RemoveProbeSet(const Hash128& guid)
{
    Post([guid](UpdateManager& manager) {
        manager.m_ProbeSets.erase(std::remove_if(manager.m_ProbeSets.begin(), manager.m_ProbeSets.end(),
                                                 [&](const auto& p) { return p->guid == guid; }),
                                  manager.m_ProbeSets.end());
    });
}

void UpdateManager::SetLight(const Light& light)
{
    // The light is copied into the command, but its falloffTable is copied as a pointer, so the
    // table must stay alive until the light is replaced or removed and that command has run.
    Post([light](UpdateManager& manager) {
        // The light may have moved or turned, so its visibility is traced again at the next pass;
        // a change of colour alone also costs this.
        manager.ForgetLightVisibility(light.guid);
        for (Light& existing : manager.m_Lights)
            if (existing.guid == light.guid)
            {
                existing = light;
                return;
            }
        manager.m_Lights.push_back(light);
    });
}

void UpdateManager::RemoveLight(const Hash128& guid)
{
    Post([guid](UpdateManager& manager) {
        manager.ForgetLightVisibility(guid);
        manager.m_Lights.erase(std::remove_if(manager.m_Lights.begin(), manager.m_Lights.end(),
                                              [&](const Light& l) { return l.guid == guid; }),
                               manager.m_Lights.end());
    });
}

void UpdateManager::SetBounceScale(float scale)
{
    Post([scale](UpdateManager& manager) { manager.m_BounceScale = scale; });
}

void UpdateManager::SetIndirectOutputScale(float scale)
{
    Post([scale](UpdateManager& manager) { manager.m_IndirectOutputScale = scale; });
}

void UpdateManager::SetTemporalCoherenceThreshold(float threshold)
{
    Post([threshold](UpdateManager& manager) { manager.m_TemporalCoherenceThreshold = std::max(threshold, 0.0f); });
}

void UpdateManager::SetEnvironment(const Hash128&, int resolution, const float* faces)
{
    // Copied here because the command may run after the caller's array is gone. The array must
    // hold 6 * resolution * resolution * 4 floats, 96 for a resolution of 2.
    std::vector<float> copy(faces, faces + size_t(6) * size_t(resolution) * size_t(resolution) * 4);
    Post([resolution, copy](UpdateManager& manager) {
        manager.m_EnvironmentResolution = resolution;
        manager.m_Environment = copy;
        ++manager.m_EnvironmentChanges;
    });
}

void UpdateManager::ClearEnvironment(const Hash128&)
{
    Post([](UpdateManager& manager) {
        manager.m_EnvironmentResolution = 0;
        manager.m_Environment.clear();
        ++manager.m_EnvironmentChanges;
    });
}

bool UpdateManager::IsSystemRegistered(const Hash128& guid) const
{
    // Sees only commands that have already run: a system just added through a threaded Post is not
    // found until the worker gets to it.
    std::lock_guard<std::mutex> lock(m_Mutex);
    return std::any_of(m_Systems.begin(), m_Systems.end(), [&](const auto& s) { return s->GetGuid() == guid; });
}

bool UpdateManager::IsProbeSetRegistered(const Hash128& guid) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return std::any_of(m_ProbeSets.begin(), m_ProbeSets.end(), [&](const auto& p) { return p->guid == guid; });
}

RadiositySystem* UpdateManager::FindSystem(const Hash128& guid)
{
    // The pointer refers to the object held by the unique_ptr, so it survives growth of the list
    // but not removal or replacement of the system.
    for (auto& system : m_Systems)
        if (system->GetGuid() == guid)
            return system.get();
    return nullptr;
}

const Light* UpdateManager::FindLight(const Hash128& guid) const
{
    for (const Light& light : m_Lights)
        if (light.guid == guid)
            return &light;
    return nullptr;
}

bool UpdateManager::ReadProbeSetOutput(const Hash128& guid, int32_t& counter, float* destination,
                                       size_t floatCount) const
{
    // A pass counts as pending until it finished; holding the lock keeps the worker from starting one (or
    // running a command) while the outputs are copied.
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_PendingPasses > 0)
        return false;
    for (const auto& probes : m_ProbeSets)
        if (probes->guid == guid)
        {
            // Compared for inequality, so a reader that is several passes behind, or whose set was
            // replaced by one with a lower counter, still gets a copy.
            if (counter != probes->updateCounter)
                std::copy_n(probes->outputs.begin(), std::min(floatCount, probes->outputs.size()), destination);
            counter = probes->updateCounter;
            return true;
        }
    return false;
}

ProbeSet* UpdateManager::FindProbeSet(const Hash128& guid)
{
    for (auto& probes : m_ProbeSets)
        if (probes->guid == guid)
            return probes.get();
    return nullptr;
}

void UpdateManager::ForgetLightVisibility(const Hash128& light)
{
    // Entries are sorted by system first, so those of one light are scattered and the whole map is
    // walked; erase hands back the next valid iterator.
    for (auto it = m_LightVisibility.begin(); it != m_LightVisibility.end();)
        it = it->first.second == light ? m_LightVisibility.erase(it) : std::next(it);
}

const std::vector<uint8_t>& UpdateManager::LightVisibility(const RadiositySystem& system, const Light& light)
{
    // A present entry is returned as it is, so the rays below are traced once per system and
    // light. Any change to lights or systems must therefore erase the entries it makes stale.
    auto [entry, added] = m_LightVisibility.try_emplace({system.GetGuid(), light.guid});
    if (!added)
        return entry->second;
    // Far enough to leave every system's surfaces behind on the way to a directional light.
    constexpr float kDirectionalDistance = 1e4f;
    const RadiosityData& data = system.GetData();
    entry->second.assign(data.PatchCount(), 1);
    for (uint32_t i = 0; i < data.PatchCount(); ++i)
    {
        // Lifted a little off the surface so that the segment does not start on the patch's own
        // geometry.
        const Vector3f from = data.positions[i] + data.normals[i] * 1e-3f;
        // A light's direction is the way it travels, so the segment to a directional light runs
        // against it.
        const Vector3f to = light.type == kDirectionalLight ? from - light.direction * kDirectionalDistance : light.position;
        // The system's own occluders are tested too, as it is in this list itself; the first hit
        // settles the patch.
        for (const auto& other : m_Systems)
            if (SegmentBlocked(from, to, other->GetData().occluders))
            {
                entry->second[i] = 0;
                break;
            }
    }
    return entry->second;
}

void UpdateManager::GatherDirectLight(RadiositySystem& system)
{
    const RadiosityData& data = system.GetData();
    std::vector<Rgb>& direct = system.DirectLight();
    std::vector<const std::vector<uint8_t>*> visibility;
    // Collected in the order of m_Lights so that one index serves both. The pointers stay valid
    // while further entries are added, because a std::map does not move its elements.
    for (const Light& light : m_Lights)
        visibility.push_back(&LightVisibility(system, light));
    for (uint32_t i = 0; i < system.PatchCount(); ++i)
    {
        Rgb sum;
        for (size_t l = 0; l < m_Lights.size(); ++l)
        {
            const Light& light = m_Lights[l];
            if ((*visibility[l])[i] == 0)
                continue;
            Vector3f toLight = -light.direction;
            float attenuation = 1.0f;
            if (light.type != kDirectionalLight)
            {
                toLight = light.position - data.positions[i];
                const float distance = Magnitude(toLight);
                // A light sitting on the patch has no direction, and the division below would be
                // by nearly zero.
                if (distance < 1e-6f)
                    continue;
                toLight = toLight / distance;
                const float range = std::max(light.range, 1e-4f);
                // The table is sampled by distance / range, LightFalloff by its square.
                attenuation = light.falloffTable != nullptr ? SampleFalloffTable(light.falloffTable, distance / range)
                                                            : LightFalloff(distance * distance / (range * range));
                if (light.type == kSpotLight)
                {
                    const float cosine = Dot(-toLight, light.direction);
                    // The angles are full cone angles, so half of each is compared. With 60 and 30
                    // degrees the cosines are 0.866 and 0.966, and a patch at 0.916 gets half the
                    // light. When inner is not above outer the division is avoided and the cone
                    // has a hard edge.
                    const float outer = std::cos(light.outerAngle * 0.5f), inner = std::cos(light.innerAngle * 0.5f);
                    attenuation *= inner > outer ? std::clamp((cosine - outer) / (inner - outer), 0.0f, 1.0f)
                                                 : (cosine >= outer ? 1.0f : 0.0f);
                }
            }
            // Patches facing away have a negative cosine and are held at zero instead of taking
            // light away.
            const float amount = std::max(0.0f, Dot(data.normals[i], toLight)) * attenuation;
            sum.r += light.color.r * amount;
            sum.g += light.color.g * amount;
            sum.b += light.color.b * amount;
        }
        if (!data.skyVisibility.empty() && m_EnvironmentResolution > 0)
        {
            const Rgb sky = EnvironmentIrradiance(data.normals[i]);
            sum.r += sky.r * data.skyVisibility[i];
            sum.g += sky.g * data.skyVisibility[i];
            sum.b += sky.b * data.skyVisibility[i];
        }
        // Assigned, not added to, so nothing from the previous pass or from removed lights
        // remains.
        direct[i] = sum;
    }
}

// Visits all 6 * resolution * resolution texels on each call, and GatherDirectLight calls it for
// each patch of a system with sky visibility, so the cost of a pass grows with the square of the
// resolution.
Rgb UpdateManager::EnvironmentIrradiance(const Vector3f& normal) const
{
    // (1 / pi) of the cosine-weighted radiance over the hemisphere: a uniform sky of L gives L.
    const int resolution = m_EnvironmentResolution;
    Rgb sum;
    for (int face = 0; face < 6; ++face)
        for (int y = 0; y < resolution; ++y)
            for (int x = 0; x < resolution; ++x)
            {
                // Maps texel centres to the face's -1 to 1 span: with a resolution of 2 they fall
                // at -0.5 and 0.5.
                const float s = 2.0f * (float(x) + 0.5f) / float(resolution) - 1.0f;
                const float t = 2.0f * (float(y) + 0.5f) / float(resolution) - 1.0f;
                const Vector3f faceDirections[6] = {Vector3f(1, -t, -s), Vector3f(-1, -t, s), Vector3f(s, 1, t),
                                                    Vector3f(s, -1, -t), Vector3f(s, -t, 1),  Vector3f(-s, -t, -1)};
                const Vector3f direction = faceDirections[face];
                const float squared = Dot(direction, direction);
                const float cosine = Dot(normal, direction) / std::sqrt(squared);
                if (cosine <= 0.0f)
                    continue;
                // A texel covers (2 / resolution)^2 of a face at distance 1; dividing by the cubed
                // length accounts for both its distance and its slant. With a resolution of 2 each
                // texel gets 1 / 1.5^1.5, about 0.544, and all 24 add up to 13.1, close to the
                // sphere's 12.57.
                const float solidAngle = (4.0f / float(resolution * resolution)) / (squared * std::sqrt(squared));
                const float* texel = &m_Environment[((size_t(face) * size_t(resolution) + size_t(y)) * size_t(resolution) +
                                                     size_t(x)) * 4];
                const float weight = cosine * solidAngle / 3.14159265f;
                sum.r += texel[0] * weight;
                sum.g += texel[1] * weight;
                sum.b += texel[2] * weight;
            }
    return sum;
}

void UpdateManager::UpdateProbeSet(ProbeSet& probes)
{
    const size_t probeCount = probes.ProbeCount();
    // Zeroed first, so the size follows the probe count.
    probes.outputs.assign(probeCount * ProbeSet::kOutputFloats, 0.0f);
    std::vector<RadiositySystem*> systems;
    // Guids are resolved once per pass, and an unregistered one leaves a null in its place so that
    // the samples' system indices still line up.
    for (const Hash128& guid : probes.systems)
        systems.push_back(FindSystem(guid));
    for (size_t p = 0; p < probeCount; ++p)
    {
        SphericalHarmonicsL2 sh;
        sh.Clear();
        // Probe p owns the samples from rowStart[p] up to, but not including, rowStart[p + 1]:
        // starts of 0, 3, 5 give the first probe samples 0 to 2 and the second 3 and 4.
        for (uint32_t k = probes.rowStart[p]; k < probes.rowStart[p + 1] && k < probes.samples.size(); ++k)
        {
            const ProbeSample& sample = probes.samples[k];
            const RadiositySystem* system = sample.system < systems.size() ? systems[sample.system] : nullptr;
            // Samples of a system that is absent, or of a patch beyond its count, add nothing; the
            // other weights are not scaled up to make good for them.
            if (system == nullptr || sample.patch >= system->PatchCount())
                continue;
            // The light the patch sends towards the probe, as a light from its direction.
            const Rgb& sent = system->GetRadiosity()[sample.patch];
            sh.AddDirectionalLight(sample.direction, ColorRGBAf(sent.r * sample.weight, sent.g * sample.weight,
                                                               sent.b * sample.weight, 1.0f));
        }
        std::copy(sh.coefficients, sh.coefficients + ProbeSet::kOutputFloats,
                  probes.outputs.begin() + std::ptrdiff_t(p * ProbeSet::kOutputFloats));
    }
    // Raised only after the outputs are complete; ReadProbeSetOutput uses it to tell whether there
    // is something new to copy.
    ++probes.updateCounter;
}

void UpdateManager::ExecuteCommands()
{
    std::vector<std::function<void(UpdateManager&)>> commands;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Taking the whole queue at once keeps the order of posting and lets other threads post
        // meanwhile; what they add waits for the next call.
        commands.swap(m_Commands);
    }
    // Registration changes take the lock so that the registered queries see whole lists.
    for (auto& command : commands)
    {
        // The mutex is not recursive, so a command must not call anything that locks it, such as
        // Flush, IsSystemRegistered or, with a worker running, Post.
        std::lock_guard<std::mutex> lock(m_Mutex);
        command(*this);
    }
}

void UpdateManager::RunPass()
{
    ExecuteCommands();
    // Done on one thread before the systems are shared out, because LightVisibility inserts into a
    // map common to all systems.
    for (auto& system : m_Systems)
        GatherDirectLight(*system);
    // Lives on this stack frame, which is enough because RunTasks returns only when all tasks are
    // done.
    SystemStepWork work{&m_Systems, m_BounceScale, m_IndirectOutputScale, m_TemporalCoherenceThreshold};
    const int threads = m_ThreadGroup != nullptr ? std::max(1, m_ThreadGroup->GetNumThreads()) : 1;
    const uint32_t count = uint32_t(m_Systems.size());
    if (m_ThreadGroup == nullptr || count == 0)
    {
        Task task{&StepSystems, &work, 0, count};
        while (task.process(task))
        {
        }
    }
    else
    {
        std::vector<Task> tasks(static_cast<size_t>(threads));
        // Each range ends where the next begins, so every system is stepped once: 5 systems on 2
        // threads give 0 to 2 and 2 to 5. With more threads than systems some ranges are empty.
        for (int t = 0; t < threads; ++t)
            tasks[size_t(t)] = Task{&StepSystems, &work, count * uint32_t(t) / uint32_t(threads),
                                    count * uint32_t(t + 1) / uint32_t(threads)};
        m_ThreadGroup->RunTasks(tasks.data());
    }
    // After the steps, so that the probes sum the radiosity of this pass.
    for (auto& probes : m_ProbeSets)
        UpdateProbeSet(*probes);
}

void UpdateManager::UpdatePass()
{
    if (!IsThreaded())
    {
        RunPass();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // A count and not a flag: two calls before the worker wakes give two passes.
        ++m_PendingPasses;
    }
    m_Wake.notify_one();
}

void UpdateManager::RunPassNow()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // Posted commands are not waited for, since RunPass takes them from the queue itself.
    m_Done.wait(lock, [this] { return m_PendingPasses == 0 && !m_Busy; });
    // Busy keeps the worker from taking the commands this pass runs.
    m_Busy = true;
    // Must be released here, because ExecuteCommands locks the same mutex.
    lock.unlock();
    RunPass();
    lock.lock();
    m_Busy = false;
    m_Done.notify_all();
    // A command posted during the pass woke the worker while busy was set, and it went back to
    // sleep, so it has to be woken again.
    if (!m_Commands.empty())
        m_Wake.notify_one();
}

int UpdateManager::PendingPasses() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_PendingPasses;
}

void UpdateManager::Flush()
{
    if (!IsThreaded())
    {
        ExecuteCommands();
        return;
    }
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Wake.notify_one();
    // An empty queue is not enough: ExecuteCommands empties it before the commands have run, and
    // busy covers that time.
    m_Done.wait(lock, [this] { return m_Commands.empty() && m_PendingPasses == 0 && !m_Busy; });
}

void UpdateManager::WorkerLoop()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Wake.wait(lock, [this] { return m_Quit || (!m_Busy && (m_PendingPasses > 0 || !m_Commands.empty())); });
        // Quitting wins over queued work, which is why StopWorker flushes before it sets the flag.
        if (m_Quit)
            break;
        // A pass runs the queued commands itself, so they are executed on their own only when no
        // pass is pending.
        const bool pass = m_PendingPasses > 0;
        m_Busy = true;
        lock.unlock();
        if (pass)
            RunPass();
        else
            ExecuteCommands();
        lock.lock();
        // Lowered only after the pass has finished, so ReadProbeSetOutput refuses to copy for as
        // long as it runs.
        if (pass)
            --m_PendingPasses;
        m_Busy = false;
        m_Done.notify_all();
    }
}

void UpdateManager::StartWorker()
{
    if (IsThreaded())
        return;
    // Still true from an earlier StopWorker, in which case a new worker would leave at once.
    m_Quit = false;
    // The group's threads start first, as the worker may begin a pass that needs them straight
    // away.
    if (m_ThreadGroup != nullptr)
        m_ThreadGroup->StartThreads();
    m_Worker = std::thread([this] { WorkerLoop(); });
}

void UpdateManager::StopWorker()
{
    if (!IsThreaded())
        return;
    Flush();
    {
        // Set under the lock so that the worker cannot miss the change between testing its
        // condition and going to sleep.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Quit = true;
    }
    m_Wake.notify_one();
    // After the join the thread is no longer joinable, so IsThreaded turns false and later
    // commands and passes run on the caller's thread. The group stops only then, when the worker
    // can no longer hand it tasks.
    m_Worker.join();
    if (m_ThreadGroup != nullptr)
        m_ThreadGroup->StopThreads();
}
}  // namespace gisolver
