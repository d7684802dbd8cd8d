#pragma once

// The solver's update manager: it owns the registered systems, probe sets
// and lights, takes changes as commands, and runs solver passes: queued
// commands take effect, each system's direct light is gathered from the
// lights that reach its patches past every system's surfaces, every system takes one gather step (spread over the thread group
// the engine gives), and each probe set sums its SH from the systems'
// radiosity. Run threaded, the passes and commands execute on the manager's
// own worker thread, and Flush waits until everything queued before it ran.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/GISolver/RadiositySystem.h"

namespace gisolver
{
// One task of a pass: process(task) until it answers false.
struct Task
{
    bool (*process)(Task& task) = nullptr;
    void* userData = nullptr;
    uint32_t first = 0;
    uint32_t end = 0;
};

// Threads that run one task each while the caller waits; the engine
// implements it, the update manager starts and stops its threads.
class IThreadGroup
{
public:
    virtual ~IThreadGroup() = default;
    virtual void StartThreads() = 0;
    virtual void StopThreads() = 0;
    virtual int GetNumThreads() const = 0;
    // Runs tasks[0 .. GetNumThreads()) and returns when all are done.
    virtual void RunTasks(Task* tasks) = 0;
};

enum LightType
{
    kSpotLight = 0,
    kPointLight = 1,
    kDirectionalLight = 2,
};

struct Light
{
    Hash128 guid;
    int type = kPointLight;
    Vector3f position;
    // The way the light travels (directional and spot lights).
    Vector3f direction = Vector3f(0, 0, 1);
    Rgb color;
    float range = 10.0f;
    // Spot lights: the full outer and inner cone angles in radians; the light fades between them.
    float outerAngle = 3.14159265f;
    float innerAngle = 3.14159265f;
    // Point and spot lights: kFalloffTableSize attenuations at kFalloffTableDistances (the sender keeps
    // it alive while the light is set); null: LightFalloff.
    const float* falloffTable = nullptr;
};

// The attenuation of point and spot lights at (distance / range)^2.
float LightFalloff(float squaredNormalizedDistance);

// The solver's 16-entry falloff tables: the attenuation at each of these normalized distances, from the
// range inwards; the default table follows LightFalloff, a sender may fill in its own law.
inline constexpr int kFalloffTableSize = 16;
inline constexpr float kFalloffTableDistances[kFalloffTableSize] = {
    1.0f,       1.0f,       0.6813852f, 0.5345225f, 0.4432026f, 0.3779645f, 0.3273268f, 0.2857143f,
    0.25f,      0.2182179f, 0.1889822f, 0.1611646f, 0.1336306f, 0.1048285f, 0.0714286f, 0.0f};
void GetDefaultFalloffTable(float table[kFalloffTableSize]);
// The table's attenuation at the normalized distance, between its two nearest entries.
float SampleFalloffTable(const float table[kFalloffTableSize], float normalizedDistance);

// One SH probe's gather: the radiosity of a system's patch, its weight and the direction it comes from.
struct ProbeSample
{
    uint32_t system = 0;
    uint32_t patch = 0;
    float weight = 0.0f;
    Vector3f direction;
};

// Probes with their samples. Each pass writes 27 floats per probe into outputs: the L2 SH of the light
// the probe gathers, convolved for diffuse lighting, nine coefficients per colour channel, red first.
struct ProbeSet
{
    static constexpr size_t kOutputFloats = 27;

    Hash128 guid;
    std::vector<uint32_t> rowStart;
    std::vector<ProbeSample> samples;
    std::vector<Hash128> systems;
    std::vector<float> outputs;
    // Counts the passes that wrote outputs.
    int32_t updateCounter = 0;

    size_t ProbeCount() const { return rowStart.empty() ? 0 : rowStart.size() - 1; }
};

class UpdateManager
{
public:
    explicit UpdateManager(IThreadGroup* threadGroup);
    ~UpdateManager();
    UpdateManager(const UpdateManager&) = delete;
    UpdateManager& operator=(const UpdateManager&) = delete;

    // Commands: executed at the next pass (or at once when not threaded).
    void AddSystem(std::unique_ptr<RadiositySystem> system);
    void RemoveSystem(const Hash128& guid);
    void AddProbeSet(std::unique_ptr<ProbeSet> probeSet);
    void RemoveProbeSet(const Hash128& guid);
    void SetLight(const Light& light);
    void RemoveLight(const Hash128& guid);
    void SetBounceScale(float scale);
    // What the output textures get of each patch's indirect light (1: all).
    void SetIndirectOutputScale(float scale);
    // A system's output textures are written again only once some texel's light moved by more than the
    // threshold in 8-bit steps (threshold / 255) from what they hold; 0 writes them at every pass.
    void SetTemporalCoherenceThreshold(float threshold);
    // The environment every system sees through its open sky: six cube faces (+X, -X, +Y, -Y, +Z, -Z)
    // of resolution x resolution linear RGBA floats; cleared, no light comes from the sky.
    void SetEnvironment(const Hash128& guid, int resolution, const float* faces);
    void ClearEnvironment(const Hash128& guid);
    // The environment updates and clears run so far (solver side).
    int GetEnvironmentChangeCount() const { return m_EnvironmentChanges; }
    // Any change of a system (its albedo, its emission), run on the solver's side.
    void Post(std::function<void(UpdateManager&)> command);

    bool IsSystemRegistered(const Hash128& guid) const;
    bool IsProbeSetRegistered(const Hash128& guid) const;
    // Solver side: the system or probe set of the guid, or null.
    RadiositySystem* FindSystem(const Hash128& guid);
    ProbeSet* FindProbeSet(const Hash128& guid);
    const Light* FindLight(const Hash128& guid) const;
    // Between passes (false while the worker runs, or without the probe set): counter, the update counter
    // the caller read last, becomes the probe set's; when it changed, the outputs (floatCount at most) are
    // copied into destination.
    bool ReadProbeSetOutput(const Hash128& guid, int32_t& counter, float* destination, size_t floatCount) const;
    size_t GetLightCount() const { return m_Lights.size(); }

    // Starts the worker thread and the thread group's threads; passes and commands then run there.
    void StartWorker();
    // Stops and joins the worker and the group's threads; later passes run on the caller's thread.
    void StopWorker();
    bool IsThreaded() const { return m_Worker.joinable(); }

    // One solver pass: queued when threaded, else run at once.
    void UpdatePass();
    // One solver pass on the caller's thread, once the worker is idle (the commands queued before it run first):
    // its output is written when it returns, and the worker is neither woken nor waited for as it runs.
    void RunPassNow();
    // Returns when every command and pass queued before it has run.
    void Flush();
    // The passes queued and not yet finished.
    int PendingPasses() const;

private:
    void RunPass();
    void ExecuteCommands();
    void GatherDirectLight(RadiositySystem& system);
    // Per patch of the system, 1 when the light reaches it past the surfaces of every system; kept until the
    // light or the systems change.
    const std::vector<uint8_t>& LightVisibility(const RadiositySystem& system, const Light& light);
    void ForgetLightVisibility(const Hash128& light);
    Rgb EnvironmentIrradiance(const Vector3f& normal) const;
    void UpdateProbeSet(ProbeSet& probes);
    void WorkerLoop();

    IThreadGroup* m_ThreadGroup;
    std::vector<std::unique_ptr<RadiositySystem>> m_Systems;
    std::vector<std::unique_ptr<ProbeSet>> m_ProbeSets;
    std::vector<Light> m_Lights;
    std::map<std::pair<Hash128, Hash128>, std::vector<uint8_t>> m_LightVisibility;  // by system, then light
    float m_BounceScale = 1.0f;
    float m_IndirectOutputScale = 1.0f;
    float m_TemporalCoherenceThreshold = 0.0f;
    int m_EnvironmentResolution = 0;
    std::vector<float> m_Environment;
    std::atomic<int> m_EnvironmentChanges{0};

    // Guarded by m_Mutex: the queue, the pending passes, the quit flag.
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    std::vector<std::function<void(UpdateManager&)>> m_Commands;
    int m_PendingPasses = 0;
    bool m_Busy = false;
    bool m_Quit = false;
    std::thread m_Worker;
};
}  // namespace gisolver
