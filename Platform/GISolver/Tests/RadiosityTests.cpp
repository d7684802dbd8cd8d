// The solver kit: a box room with one red wall lit by one light bleeds red
// onto the floor near the wall, its indirect light fades within a few
// updates once the light goes, probe sets read the systems' light, the
// worker thread gives the same results as passes on the caller's thread and
// stops cleanly, and inconsistent data is refused.

#include <gtest/gtest.h>

#include <thread>

#include "Platform/GISolver/Tests/BoxRoom.h"
#include "Platform/GISolver/UpdateManager.h"

using namespace gisolver;
using namespace gisolver_test;

namespace
{
const Hash128 kRoomGuid(1, 2);
const Hash128 kLampGuid(3, 4);

// Runs every task on the caller's thread, in order.
class SerialThreadGroup : public IThreadGroup
{
public:
    explicit SerialThreadGroup(int threads) : m_Threads(threads) {}
    void StartThreads() override { ++starts; }
    void StopThreads() override { ++stops; }
    int GetNumThreads() const override { return m_Threads; }
    void RunTasks(Task* tasks) override
    {
        // Reads one task per thread, so the array must hold at least m_Threads entries. Task 1
        // starts only when task 0 has finished, which keeps the order the same in every run.
        for (int t = 0; t < m_Threads; ++t)
        {
            // Counts tasks, not calls of RunTasks: one call with two threads adds 2.
            ++runs;
            // The work is done in the condition: process is called again and again until it
            // returns false.
            while (tasks[t].process(tasks[t]))
            {
            }
        }
    }
    int runs = 0;
    int starts = 0;
    int stops = 0;

private:
    int m_Threads;
};

// The lamp hangs on the room's vertical axis, half a unit below the ceiling, so patches mirrored
// across the room get the same direct light. Its range of 8 covers the room, whose farthest corner
// is 4.5 away.
Light Lamp()
{
    Light lamp;
    lamp.guid = kLampGuid;
    lamp.type = kPointLight;
    lamp.position = Vector3f(2.0f, 3.5f, 2.0f);
    lamp.color = {4.0f, 4.0f, 4.0f};
    lamp.range = 8.0f;
    return lamp;
}

// The system is handed over to the manager, so tests look it up again by kRoomGuid. No emission is
// set, which leaves the lamp as the light source.
void AddRoom(UpdateManager& manager, const BoxRoom& room)
{
    auto system = std::make_unique<RadiositySystem>(kRoomGuid, room.data);
    system->SetAlbedo(room.albedo);
    manager.AddSystem(std::move(system));
}

// Red over green: 1 for grey light, above 1 for reddish light. The lower bound on green keeps a
// black patch from dividing by zero.
float Redness(const Rgb& light)
{
    return light.r / std::max(light.g, 1e-6f);
}
}  // namespace

TEST(RadiosityTest, TheFloorNearTheRedWallIsRedderThanFarFromIt)
{
    const BoxRoom room = MakeBoxRoom();
    ASSERT_TRUE(room.data.IsConsistent());
    SerialThreadGroup threads(2);
    UpdateManager manager(&threads);
    AddRoom(manager, room);
    manager.SetLight(Lamp());
    for (int pass = 0; pass < 8; ++pass)
        manager.UpdatePass();
    const RadiositySystem* system = manager.FindSystem(kRoomGuid);
    ASSERT_NE(system, nullptr);
    const std::vector<Rgb>& irradiance = system->GetIrradiance();
    // Floor patches 12 and 17, the two ends of one row. They lie equally far from the lamp, so a
    // difference in redness comes from the wall beside them.
    const Rgb nearWall = irradiance[room.floorFirst + 2 * kRoomCells + 0];
    const Rgb farWall = irradiance[room.floorFirst + 2 * kRoomCells + kRoomCells - 1];
    EXPECT_GT(nearWall.g, 0.0f) << "indirect light reaches the floor";
    EXPECT_GT(Redness(nearWall), Redness(farWall) * 1.1f);
    EXPECT_GT(Redness(farWall), 1.0f) << "some red reaches the far side too";
    // Two tasks in each of eight passes make at least 16 runs.
    EXPECT_GE(threads.runs, 8 * 2) << "each pass spreads its systems over the group's threads";

    // The output texture shows the floor's patches.
    std::vector<float> texels(size_t(kRoomCells) * kRoomCells * 4);
    system->WriteIrradiance(texels.data());
    // Texel t shows floor patch t, so patch 12 is at floats 48 to 51: red first, alpha last.
    EXPECT_FLOAT_EQ(texels[(2 * kRoomCells) * 4 + 0], nearWall.r);
    EXPECT_FLOAT_EQ(texels[(2 * kRoomCells) * 4 + 3], 1.0f);
}

TEST(RadiosityTest, TheIndirectLightFadesWithinAFewUpdatesOnceTheLightGoes)
{
    const BoxRoom room = MakeBoxRoom();
    UpdateManager manager(nullptr);
    AddRoom(manager, room);
    manager.SetLight(Lamp());
    for (int pass = 0; pass < 8; ++pass)
        manager.UpdatePass();
    const uint32_t probe = room.floorFirst + 3 * kRoomCells + 3;
    const float lit = manager.FindSystem(kRoomGuid)->GetIrradiance()[probe].g;
    manager.RemoveLight(kLampGuid);
    // The direct light is gone, but this update still reflects the indirect light of the one
    // before, so the patch gets darker without going black at once.
    manager.UpdatePass();
    const float afterOne = manager.FindSystem(kRoomGuid)->GetIrradiance()[probe].g;
    EXPECT_LT(afterOne, lit) << "darker at the first update";
    for (int pass = 0; pass < 7; ++pass)
        manager.UpdatePass();
    // The highest green albedo is 0.7 and a row's weights sum to about 1, so eight updates leave
    // roughly 0.7^8 = 0.058 of the brightest green, below the limit of 0.1.
    EXPECT_LT(manager.FindSystem(kRoomGuid)->GetIrradiance()[probe].g, 0.1f * lit) << "within 8 updates";
}

TEST(RadiosityTest, AProbeSetReadsTheLightOfItsSystemsPatches)
{
    const BoxRoom room = MakeBoxRoom();
    UpdateManager manager(nullptr);
    AddRoom(manager, room);
    manager.SetLight(Lamp());
    auto probes = std::make_unique<ProbeSet>();
    probes->guid = Hash128(9, 9);
    probes->systems.push_back(kRoomGuid);
    // One probe reading the red wall's patches (light coming from -x) and one reading none.
    probes->rowStart = {0, uint32_t(kRoomCells * kRoomCells), uint32_t(kRoomCells * kRoomCells)};
    // The red wall is the third face, after the floor and the ceiling, so its patches start at 2 *
    // 36 = 72. Each of its 36 samples weighs 1/36, which makes the probe read their mean.
    const uint32_t redFirst = uint32_t(2 * kRoomCells * kRoomCells);
    for (uint32_t k = 0; k < uint32_t(kRoomCells * kRoomCells); ++k)
        probes->samples.push_back({0, redFirst + k, 1.0f / float(kRoomCells * kRoomCells), Vector3f(-1, 0, 0)});
    manager.AddProbeSet(std::move(probes));
    EXPECT_TRUE(manager.IsProbeSetRegistered(Hash128(9, 9)));
    for (int pass = 0; pass < 4; ++pass)
        manager.UpdatePass();
    const ProbeSet* set = manager.FindProbeSet(Hash128(9, 9));
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->outputs.size(), 2u * ProbeSet::kOutputFloats);
    // Red first: the red wall sends more red than green.
    EXPECT_GT(set->outputs[0], 0.0f);
    // Each colour takes nine floats, so 9 is the first of green and 27 the first of the second
    // probe. The wall's albedo is 0.9 in red and 0.1 in green, far beyond the factor of 2 asked
    // for.
    EXPECT_GT(set->outputs[0], 2.0f * set->outputs[9]);
    EXPECT_LT(set->outputs[3], 0.0f) << "the light comes from -x";
    EXPECT_EQ(set->outputs[27], 0.0f) << "the second probe has no samples";
    // The counter goes in as the last one seen and comes back as the set's current one, so
    // starting from 0 makes the first read copy.
    int32_t counter = 0;
    float first[ProbeSet::kOutputFloats] = {};
    ASSERT_TRUE(manager.ReadProbeSetOutput(Hash128(9, 9), counter, first, ProbeSet::kOutputFloats));
    EXPECT_EQ(counter, 4) << "one per pass";
    EXPECT_EQ(first[0], set->outputs[0]);
    // The true value is above zero, so a copy would overwrite this -1 and show itself.
    first[0] = -1.0f;
    ASSERT_TRUE(manager.ReadProbeSetOutput(Hash128(9, 9), counter, first, ProbeSet::kOutputFloats));
    EXPECT_EQ(first[0], -1.0f) << "an unchanged counter copies nothing";
    EXPECT_FALSE(manager.ReadProbeSetOutput(Hash128(1, 1), counter, first, ProbeSet::kOutputFloats));
    manager.RemoveProbeSet(Hash128(9, 9));
    EXPECT_FALSE(manager.IsProbeSetRegistered(Hash128(9, 9)));
}

TEST(RadiosityTest, TheWorkerThreadGivesTheCallersResultsAndStopsCleanly)
{
    const BoxRoom room = MakeBoxRoom();
    UpdateManager serial(nullptr);
    AddRoom(serial, room);
    serial.SetLight(Lamp());
    SerialThreadGroup group(2);
    UpdateManager threaded(&group);
    threaded.StartWorker();
    ASSERT_TRUE(threaded.IsThreaded());
    EXPECT_EQ(group.starts, 1) << "the group's threads start with the worker";
    // The worker is already running here, so the room and the lamp must take effect before the
    // passes asked for after them; otherwise the two managers' results would differ.
    AddRoom(threaded, room);
    threaded.SetLight(Lamp());
    for (int pass = 0; pass < 5; ++pass)
    {
        serial.UpdatePass();
        threaded.UpdatePass();
    }
    // Waits for the five passes; only after it are the pending count and the registration certain.
    threaded.Flush();
    EXPECT_EQ(threaded.PendingPasses(), 0);
    EXPECT_TRUE(threaded.IsSystemRegistered(kRoomGuid));
    // A pass run on the caller's thread follows the commands queued before it.
    bool commandRan = false;
    // The command writes to a local by reference, so it has to run before the test returns.
    threaded.Post([&commandRan](UpdateManager&) { commandRan = true; });
    // Matches the pass that RunPassNow adds, so both managers have done six when they are
    // compared.
    serial.UpdatePass();
    threaded.RunPassNow();
    EXPECT_TRUE(commandRan);
    EXPECT_EQ(threaded.PendingPasses(), 0);
    // Stopping the worker first means that no thread writes the irradiance while it is read below.
    threaded.StopWorker();
    EXPECT_FALSE(threaded.IsThreaded());
    EXPECT_EQ(group.stops, 1);
    const std::vector<Rgb>& a = serial.FindSystem(kRoomGuid)->GetIrradiance();
    const std::vector<Rgb>& b = threaded.FindSystem(kRoomGuid)->GetIrradiance();
    ASSERT_EQ(a.size(), b.size());
    // Compared without a tolerance: the thread that runs a pass must not change the order of its
    // arithmetic.
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i].r, b[i].r) << i;
    threaded.RemoveSystem(kRoomGuid);
    EXPECT_FALSE(threaded.IsSystemRegistered(kRoomGuid));
}

TEST(RadiosityTest, AFalloffTableGivesItsEntriesAtItsDistancesAndInterpolatesBetween)
{
    float table[kFalloffTableSize];
    GetDefaultFalloffTable(table);
    EXPECT_FLOAT_EQ(table[0], 0.0f);
    EXPECT_FLOAT_EQ(table[15], 1.0f);
    // The table is sampled by distance as a fraction of the range, while LightFalloff takes the
    // square of it: 0.25 * 0.25 = 0.0625.
    EXPECT_FLOAT_EQ(SampleFalloffTable(table, 0.25f), LightFalloff(0.0625f));
    EXPECT_FLOAT_EQ(SampleFalloffTable(table, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(SampleFalloffTable(table, 1.5f), 0.0f);
    // The two distances are 2 / 8 and 2 / 7, where entries 8 and 7 lie. Halfway between them, at
    // about 0.268, linear interpolation gives the mean of the two entries.
    const float between = SampleFalloffTable(table, 0.5f * (0.25f + 0.2857143f));
    EXPECT_NEAR(between, 0.5f * (table[7] + table[8]), 1e-6f);
    // A light attenuated through a table of its own: half the light everywhere inside the range.
    float half[kFalloffTableSize];
    for (float& entry : half)
        entry = 0.5f;
    // At the same spacing entry 1 lies at 2 / 1 = 2, past the range, and entry 2 at its end, so
    // zeroing the first two leaves one half everywhere inside.
    half[0] = half[1] = 0.0f;
    BoxRoom room = MakeBoxRoom();
    UpdateManager manager(nullptr);
    AddRoom(manager, room);
    Light lamp = Lamp();
    lamp.falloffTable = half;
    manager.SetLight(lamp);
    // One pass is enough, because direct light does not depend on earlier bounces.
    manager.UpdatePass();
    const Rgb direct = manager.FindSystem(kRoomGuid)->DirectLight()[room.floorFirst + 3 * kRoomCells + 3];
    const Vector3f toLamp = lamp.position - room.data.positions[room.floorFirst + 3 * kRoomCells + 3];
    // Colour times table entry times the cosine at the floor, whose normal is +y. The patch centre
    // is (2.333, 0, 2.333), so the cosine is 3.5 / 3.532 and the result about 1.98; no further
    // distance term comes in.
    EXPECT_NEAR(direct.r, 4.0f * 0.5f * toLamp.y / Magnitude(toLamp), 1e-4f);
}

TEST(RadiosityTest, InconsistentDataIsRefused)
{
    struct Case
    {
        const char* what;
        void (*damage)(RadiosityData&);
    };
    // Each entry breaks one rule. PatchCount() itself, 216 here, is the first index out of range.
    // The swapped rows also get a large offset, because swapping alone would change nothing if the
    // two starts were equal.
    const Case cases[] = {
        {"a source past the patches", [](RadiosityData& d) { d.sources[0] = d.PatchCount(); }},
        {"rows out of order", [](RadiosityData& d) { std::swap(d.rowStart[1], d.rowStart[2]); d.rowStart[1] += 1000000; }},
        {"a short weight list", [](RadiosityData& d) { d.weights.pop_back(); }},
        {"a texel of no patch", [](RadiosityData& d) { d.texelPatches[0] = int32_t(d.PatchCount()); }},
        {"a missing normal", [](RadiosityData& d) { d.normals.pop_back(); }},
    };
    for (const Case& c : cases)
    {
        // A new room for each case, so that one case's damage cannot make the next one pass.
        BoxRoom room = MakeBoxRoom();
        c.damage(room.data);
        EXPECT_FALSE(room.data.IsConsistent()) << c.what;
    }
}
