#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/Tests/GameObjectTestSupport.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"

namespace
{
// 'R' when a release tells the listeners, 'D' when a destructor runs.
std::string g_Events;

class BatchProbe : public Component
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using Component::Component;
    ~BatchProbe() override { g_Events += 'D'; }
};
constinit ClassTypeRecord BatchProbe::s_ClassTypeRecord{.base = &Component::s_ClassTypeRecord,
                                                        .factory = &ObjectFactory<BatchProbe>,
                                                        .className = "BatchProbe",
                                                        .persistentTypeID = 9310,
                                                        .size = sizeof(BatchProbe)};

void RecordRelease(void*, Object*, int kind)
{
    if (kind == kObjectEventWillDestroy)
        g_Events += 'R';
}

// Runs of equal events: "RRRDD" gives {R3, D2}.
std::vector<std::pair<char, int>> Runs(const std::string& events)
{
    std::vector<std::pair<char, int>> runs;
    for (char event : events)
    {
        if (runs.empty() || runs.back().first != event)
            runs.emplace_back(event, 0);
        ++runs.back().second;
    }
    return runs;
}

TEST(HierarchyDeleteBatches, SixHundredObjectsGoOutAsBatchesOf256And256And88)
{
    RegisterObjectTestClasses();
    ClassTypeRegistry& registry = GetClassTypeRegistry();
    if (registry.FindByClassID(BatchProbe::s_ClassTypeRecord.persistentTypeID) == nullptr)
    {
        registry.RegisterClass({&BatchProbe::s_ClassTypeRecord});
        registry.AssignRuntimeTypeIndices();
    }
    // Without the batch thread each committed batch is released, then deleted, at once.
    ASSERT_FALSE(IsBatchDeleteThreadRunning());
    GameObjectTestScope scope;
    GameObject& root = scope.MakeGameObject("root");
    for (int i = 0; i < 599; ++i)
        scope.AddComponent<BatchProbe>(root).AddEvent(&RecordRelease, nullptr);
    g_Events.clear();
    DestroyObjectImmediate(&root, false);

    // The game object itself leaves last, in the third batch, and is no probe.
    const std::vector<std::pair<char, int>> expected{{'R', 256}, {'D', 256}, {'R', 256}, {'D', 256}, {'R', 87}, {'D', 87}};
    EXPECT_EQ(Runs(g_Events), expected);
}
}
