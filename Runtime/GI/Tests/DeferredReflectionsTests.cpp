// The order in which the deferred reflections pass draws its probes: less
// important first, then larger first, so that more important and smaller
// probes are drawn over them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Camera/ReflectionProbeManager.h"
#include "Runtime/GI/DeferredReflections.h"

namespace
{
TEST(DeferredReflectionProbeOrder, LessImportantThenLargerProbesComeFirst)
{
    struct Probe
    {
        int importance;
        float halfSize;
        const char* name;
    };
    const Probe probes[] = {{2, 1.0f, "important small"}, {1, 1.0f, "small"}, {1, 5.0f, "large"},
                            {2, 3.0f, "important large"}, {0, 0.5f, "least important"}};
    std::vector<ProbeBox> boxes;
    std::vector<ProbeEntry> entries;
    for (const Probe& probe : probes)
    {
        boxes.push_back({Vector3f(0, 0, 0), Vector3f(probe.halfSize, probe.halfSize, probe.halfSize)});
        ProbeEntry entry{};
        entry.importance = probe.importance;
        entries.push_back(entry);
    }
    std::vector<DeferredReflectionProbe> order;
    for (size_t i = 0; i < boxes.size(); ++i)
        order.push_back({&boxes[i], &entries[i]});
    std::stable_sort(order.begin(), order.end(), &CompareReflectionProbes);
    std::vector<std::string> names;
    for (const DeferredReflectionProbe& probe : order)
        names.push_back(probes[size_t(probe.entry - entries.data())].name);
    EXPECT_EQ(names, (std::vector<std::string>{"least important", "large", "small", "important large", "important small"}));

    // A missing probe counts as importance 1.
    const DeferredReflectionProbe missing{&boxes[0], nullptr};
    EXPECT_TRUE(CompareReflectionProbes(missing, order[3]));
    EXPECT_FALSE(CompareReflectionProbes(missing, order[0]));
}
}  // namespace
