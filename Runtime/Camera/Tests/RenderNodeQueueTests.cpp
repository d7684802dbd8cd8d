// Renderers flattened into render nodes: the shared flattening, the jobs
// of a preparation and the main-thread pass after them.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "Runtime/Graphics/Mesh/LODData.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/RenderNodeLighting.h"
#include "Runtime/Graphics/Mesh/RenderNodeQueuePrepare.h"
#include "Runtime/Camera/Tests/CameraTestFixture.h"
#include "Runtime/Camera/Tests/TestRenderers.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/Materials/SharedMaterialData.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"

namespace
{
// A renderer type whose job flatten function leaves renderers with odd ids
// (their mesh is "dirty") to the main thread.
constexpr int kJobFlattenedType = 13;

// Handles the run of entries of its own type and stops at the first entry of another type or at
// the end. Next has to follow for deferred entries too, or the loop would stay on the same entry.
void FlattenEvenIDsOnJobs(RenderNodeQueuePrepareThreadContext& context)
{
    while (context.HasEntry() && context.GetEntryRendererType() == kJobFlattenedType)
    {
        // An odd id is deferred without an attempt. An even one is tried and still deferred when
        // that fails, for instance because its material is not loaded.
        if (context.GetRenderer().GetRendererInstanceID() % 2 != 0 || !context.TryFlattenEntry())
            context.DeferEntry();
        context.Next();
    }
}

// Renderers with their scene nodes and one dynamic visible list over them.
class VisibleRenderers
{
public:
    // Ids start at 1 while indices start at 0, so the renderer at index 10 has id 11, and odd ids
    // sit at even indices.
    VisibleRenderers(int count, int type)
    {
        for (int i = 0; i < count; ++i)
        {
            renderers.push_back(std::make_unique<TestRenderer>(type, int32_t(i + 1)));
            SceneNode node = MakeEmptySceneNode();
            node.renderer = renderers.back().get();
            nodes.push_back(node);
            indices.push_back(i);
        }
        // Taken after the loop, because growing the vectors may move their storage. The list and
        // the nodes hold plain pointers into this object, which has to outlive the preparation
        // that reads them.
        lists[kVisibleDynamicScene] = {nodes.data(), indices.data(), count};
    }

    std::vector<std::unique_ptr<TestRenderer>> renderers;
    std::vector<SceneNode> nodes;
    std::vector<int32_t> indices;
    VisibleNodeList lists[kVisibleListCount];
};

class RenderNodeQueueTest : public CameraFixture
{
protected:
    // The job system goes first, then the callbacks and objects its jobs work with. Materials are
    // destroyed before the shader they use, and the pending shader changes are processed last.
    ~RenderNodeQueueTest() override
    {
        DestroyJobSystem();
        SetJobProcessorCountSource(nullptr);
        RegisterRendererTypeCallbacks(kJobFlattenedType, nullptr, nullptr);
        for (Object* material : m_Materials)
            DestroyAndFreeObject(material);
        // The default material that node preparation made.
        if (Material* standard = Material::GetDefaultRendererMaterial())
            DestroyAndFreeObject(standard);
        if (m_Shader != nullptr)
            DestroyAndFreeObject(m_Shader);
        Shader::ProcessPendingShaderChanges();
    }

    // Reports one processor more than the wanted workers, the extra one being for the main thread:
    // 3 workers need 4 processors. The old job system is destroyed first, so a test can call this
    // again with another number.
    void UseWorkers(int workers)
    {
        DestroyJobSystem();
        // Static, so that the lambda can read it without a capture, and still there when the
        // source is asked after this method has returned.
        static int s_Processors;
        s_Processors = workers + 1;
        SetJobProcessorCountSource([] { return s_Processors; });
        CreateJobSystem();
        ASSERT_EQ(GetJobWorkerCount(), workers);
    }

    // A built material of a one-pass shader.
    Material& MakeMaterial(int renderQueue)
    {
        // Made on first use and shared by the materials of the test.
        if (m_Shader == nullptr)
        {
            m_Shader = MakeShaderObject("Test/Node");
            m_Shader->SetGloamtexShader(MakeRuntimeShader({{MakePass()}}));
        }
        Material* material = Material::CreateMaterial(m_Shader, 0);
        material->SetCustomRenderQueue(renderQueue);
        m_Materials.push_back(material);
        return *material;
    }

    std::vector<Object*> m_Materials;
    Shader* m_Shader = nullptr;
};

// Collects the renderers of the nodes from first up to, but not including, first + count. A set
// drops repeats, so a size equal to count shows that no renderer occurs twice.
std::set<const BaseRenderer*> RenderersOf(const RenderNodeQueue& queue, int first, int count)
{
    std::set<const BaseRenderer*> seen;
    for (int i = first; i < first + count; ++i)
        seen.insert(queue.GetNode(i).renderer);
    return seen;
}
} // namespace

TEST_F(RenderNodeQueueTest, TheVisibleEntriesSplitIntoAtMostSixteenJobsOfEqualRanges)
{
    struct Case
    {
        int visible;
        int workers;
        int jobs;
        int rangeSize;
    };
    // The job counts fit one job for each 128 entries begun: 300 gives 3, 100 gives 1 and 129
    // gives 2. By that rule 10000 would give 79, so this is the case that meets the limit of 16.
    // The range size is the count divided by the jobs and rounded up: 10000 / 16 = 625, and 129 /
    // 2 becomes 65.
    for (const Case& c : {Case{300, 3, 3, 100}, Case{100, 3, 1, 100}, Case{10000, 7, 16, 625}, Case{129, 1, 2, 65}})
    {
        UseWorkers(c.workers);
        VisibleRenderers visible(c.visible, kRendererMesh);
        RenderNodeQueue queue(kMemTempJobAlloc);
        RenderNodePrepareJobData* data = PrepareRenderNodes(queue, visible.lists, nullptr, 0);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(GetRenderNodePrepareJobCount(*data), c.jobs) << c.visible;
        for (int job = 0; job < GetRenderNodePrepareJobCount(*data); ++job)
        {
            const JobRange range = GetRenderNodePrepareJobRange(*data, job);
            EXPECT_EQ(range.start, job * c.rangeSize);
            // The last range takes what is left: 129 entries in two jobs are 65 and then 64.
            EXPECT_EQ(range.count, std::min(c.rangeSize, c.visible - job * c.rangeSize));
        }
        EXPECT_TRUE(FinishPrepareRenderNodes(data)) << "a type without job flattening goes to the main thread";
        ASSERT_EQ(queue.GetNodes().size(), size_t(c.visible));
        // No job flattening is registered for this type, so the jobs yield no node and the
        // main-thread pass adds them all.
        EXPECT_EQ(queue.jobNodeCount, 0);
        EXPECT_EQ(queue.extraNodeCount, c.visible);
        EXPECT_EQ(RenderersOf(queue, 0, c.visible).size(), size_t(c.visible)) << "each renderer once";
    }
    RenderNodeQueue queue(kMemTempJobAlloc);
    VisibleRenderers none(0, kRendererMesh);
    // With nothing visible there is no job data at all. The finishing call accepts that null and
    // returns false, so callers need no check between the two.
    EXPECT_EQ(PrepareRenderNodes(queue, none.lists, nullptr, 0), nullptr);
    EXPECT_FALSE(FinishPrepareRenderNodes(nullptr));
}

TEST_F(RenderNodeQueueTest, DeferredRenderersFollowTheJobsDenseNodesWithTheSameContent)
{
    UseWorkers(3);
    VisibleRenderers visible(300, kJobFlattenedType);
    RegisterRendererTypeCallbacks(kJobFlattenedType, nullptr, &FlattenEvenIDsOnJobs);
    // Entries 10 and 11 look alike but for their ids: one flattened by a job, one deferred.
    const int32_t material = MakeMaterial(2000).GetInstanceID();
    // Index 10 is id 11 and gets deferred; index 11 is id 12 and stays with its job. Equal
    // settings on both let the two ways of flattening be compared field by field.
    for (TestRenderer* renderer : {visible.renderers[10].get(), visible.renderers[11].get()})
    {
        renderer->materials = {material};
        renderer->layer = 9;
        renderer->Transform().worldBounds = AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1));
        // The pair packs the sorting value into the upper 32 bits and the sorting group word into
        // the lower ones; the nodes are checked for 0x80018000 and 0x1005 below.
        renderer->SetSortingPair(uint64_t(0x80018000) << 32 | 0x00001005);
    }
    // A material that is not loaded sends id 42 to the main thread as well.
    visible.renderers[41]->materials = {987654};
    // An empty slot and a renderer being removed are left out.
    visible.nodes[20].renderer = nullptr;
    // Indices 20 and 30 are ids 21 and 31. Both are odd, so leaving them out lowers the count of
    // the main thread and not that of the jobs.
    visible.nodes[30].flags |= kSceneNodeRemovalPending;

    RenderNodeQueue queue(kMemTempJobAlloc);
    EXPECT_TRUE(FinishPrepareRenderNodes(PrepareRenderNodes(queue, visible.lists, nullptr, kPrepareLightingData)));

    ASSERT_EQ(queue.jobNodeCount, 149) << "ids 2, 4, ..., 300 but 42";
    // Of the 150 odd ids two are left out and id 42 joins them: 150 - 2 + 1 = 149.
    ASSERT_EQ(queue.extraNodeCount, 149);
    ASSERT_EQ(queue.GetNodes().size(), 298u);
    for (int i = 0; i < 298; ++i)
    {
        // The id tells which side made a node, so an unfilled gap between the ranges of two jobs,
        // or a deferred node among them, would show at its position.
        const int32_t id = queue.GetNode(i).renderer->GetRendererInstanceID();
        EXPECT_EQ(id % 2 == 0 && id != 42, i < 149) << "dense job nodes first, at " << i;
    }
    EXPECT_EQ(RenderersOf(queue, 0, 298).size(), 298u);

    // Finds a node by its renderer, since the position of a node in the queue is not that of its
    // entry in the visible list.
    const auto nodeOf = [&](const BaseRenderer* renderer) {
        for (const RenderNode& node : queue.GetNodes())
        {
            if (node.renderer == renderer)
                return &node;
        }
        // The cast gives both returns the same type; a bare nullptr would make the deduced return
        // types conflict.
        return static_cast<const RenderNode*>(nullptr);
    };
    const RenderNode* jobNode = nodeOf(visible.renderers[11].get());
    const RenderNode* mainNode = nodeOf(visible.renderers[10].get());
    ASSERT_NE(jobNode, nullptr);
    ASSERT_NE(mainNode, nullptr);
    EXPECT_EQ(jobNode->layerOrQueue, 9);
    EXPECT_EQ(mainNode->layerOrQueue, 9);
    EXPECT_EQ(jobNode->worldBounds, mainNode->worldBounds);
    EXPECT_EQ(jobNode->sortingValue, 0x80018000u);
    EXPECT_EQ(mainNode->sortingGroupWord, 0x1005u);
    EXPECT_EQ(jobNode->flagWord, mainNode->flagWord);
    // The renderer itself still answers with id 12; only the field in the node is 0.
    EXPECT_EQ(jobNode->rendererInstanceID, 0) << "a type above 10 is no Renderer object";
    EXPECT_EQ(jobNode->reflectionLookupBounds, mainNode->reflectionLookupBounds);
    ASSERT_EQ(jobNode->materialCount, 1);
    ASSERT_EQ(mainNode->materialCount, 1);
    EXPECT_EQ(jobNode->materials[0].material, mainNode->materials[0].material);
    EXPECT_EQ(jobNode->materials[0].customRenderQueue, 2000);
    EXPECT_EQ(mainNode->materials[0].customRenderQueue, 2000);
}

namespace
{
int s_UserDataCreated = 0;
int s_UserDataDestroyed = 0;
void* CreateUserData()
{
    // The address of the counter doubles as the user data, so the destroy callback can tell that
    // it was handed the very pointer made here.
    ++s_UserDataCreated;
    return &s_UserDataCreated;
}
void DestroyUserData(void* userData)
{
    EXPECT_EQ(userData, &s_UserDataCreated);
    ++s_UserDataDestroyed;
}

// Two projectors: projector 0 affects a visible node, projector 1 none.
class FakeProjectors final : public ProjectorNodeService
{
public:
    int ProjectorCount() override { return 2; }

    // False means that the projector added nothing and the queue is as it was. The kind and the
    // queue value 2100 make the one added node easy to recognize at the end of the queue.
    bool AppendProjectorNode(int projector, RenderNodeQueue& queue) override
    {
        if (projector != 0)
            return false;
        RenderNode node{};
        node.nodeKind = kRenderNodeCallback;
        node.layerOrQueue = 2100;
        queue.GetNodes().push_back(node);
        return true;
    }
};
} // namespace

TEST_F(RenderNodeQueueTest, TheFiveListsFlattenAsOneSequenceThenTheProjectorsNodesFollow)
{
    UseWorkers(3);
    VisibleRenderers visible(300, kJobFlattenedType);
    RegisterRendererTypeCallbacks(kJobFlattenedType, nullptr, &FlattenEvenIDsOnJobs, &CreateUserData, &DestroyUserData);
    // 120 static, 100 global intermediate and 80 camera intermediate entries over the same nodes.
    VisibleNodeList lists[kVisibleListCount];
    // The three lists cut one index array into 0 to 119, 120 to 219 and 220 to 299, so together
    // they name each renderer exactly once.
    lists[kVisibleStaticScene] = {visible.nodes.data(), visible.indices.data(), 120};
    lists[kVisibleGlobalIntermediate] = {visible.nodes.data(), visible.indices.data() + 120, 100};
    lists[kVisibleCameraIntermediate] = {visible.nodes.data(), visible.indices.data() + 220, 80};
    FakeProjectors projectors;
    ServiceRegistry::Install<ProjectorNodeService>(projectors);
    // The counters are shared by the whole program, so they start from zero here.
    s_UserDataCreated = s_UserDataDestroyed = 0;

    RenderNodeQueue queue(kMemTempJobAlloc);
    RenderNodePrepareJobData* data = PrepareRenderNodes(queue, lists, nullptr, kPrepareProjectorNodes);
    ASSERT_NE(data, nullptr);
    // As many jobs as a single list of 300 entries gets; the borders between the lists do not add
    // any.
    EXPECT_EQ(GetRenderNodePrepareJobCount(*data), 3);
    EXPECT_TRUE(FinishPrepareRenderNodes(data));
    // The service is a local object, so it is taken out as soon as the finishing call, which may
    // still ask for projector nodes, is done.
    ServiceRegistry::Uninstall<ProjectorNodeService>(projectors);

    ASSERT_EQ(queue.GetNodes().size(), 301u);
    EXPECT_EQ(queue.jobNodeCount, 150);
    // The 150 odd ids and the node of projector 0.
    EXPECT_EQ(queue.extraNodeCount, 151);
    EXPECT_EQ(RenderersOf(queue, 0, 300).size(), 300u);
    EXPECT_EQ(queue.GetNode(300).nodeKind, uint32_t(kRenderNodeCallback));
    EXPECT_EQ(queue.GetNode(300).layerOrQueue, 2100);
    // One piece of user data serves the whole preparation, although three jobs ran.
    EXPECT_EQ(s_UserDataCreated, 1);
    EXPECT_EQ(s_UserDataDestroyed, 1);
}

TEST_F(RenderNodeQueueTest, ABasicNodeCopiesTheRendererAndHoldsItsPropertiesAndMaterials)
{
    Material& first = MakeMaterial(3000);
    Material& third = MakeMaterial(-1);
    TestRenderer renderer(kRendererSprite, 77);
    ASSERT_TRUE(first.GetSharedMaterialData()->IsBuilt());
    // The id in the middle belongs to no loaded material, so the node has to fill that place
    // without moving the third material forward.
    renderer.materials = {first.GetInstanceID(), 123456, third.GetInstanceID()};
    renderer.Transform().worldMatrix.m_Data[12] = 4.0f;
    renderer.Transform().transformType = kTransformTypeOddNegativeScale;
    auto* properties = FENRA_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    renderer.SetCustomProperties(properties);
    // Gives up the reference from the creation. The renderer's own remains, which is why the count
    // is 2 with the node and 1 after it.
    properties->Release();
    renderer.SetLightProbeUsage(2);

    const SharedMaterialData* firstState = first.GetSharedMaterialData();
    ASSERT_NE(firstState, nullptr);
    // Read before the queue exists, so the difference later on is what the node holds.
    const int32_t countBefore = firstState->GetRefCount();
    {
        // Lives in an inner block, so that its destructor has run when the reference counts are
        // checked at the end.
        RenderNodeQueue queue(kMemTempJobAlloc);
        // The node's memory starts out without defined contents, so the values checked below have
        // to be written by the flattening itself, including those that are zero or null.
        queue.GetNodes().resize_uninitialized(1);
        PageCursor cursor;
        // Ties the memory handed out during flattening to the queue that holds the node.
        cursor.allocator = &queue.GetPageMemory();
        EXPECT_EQ(renderer.Flatten(queue.GetNodes().data(), {&renderer, -0.25f, 0, &cursor}), 0);
        const RenderNode& node = queue.GetNode(0);
        EXPECT_EQ(node.renderer, &renderer);
        EXPECT_EQ(node.rendererInstanceID, 77);
        EXPECT_EQ(node.GetRendererType(), kRendererSprite);
        EXPECT_TRUE(node.IsMirrored());
        EXPECT_EQ(node.worldMatrix.m_Data[12], 4.0f);
        EXPECT_EQ(node.lodFade, -0.25f);
        EXPECT_EQ(node.nodeKind, uint32_t(kRenderNodeRenderer));
        EXPECT_EQ(node.sortingValue, kDefaultSortingValue);
        EXPECT_EQ(node.sortingGroupWord, 0xFFFFF000u);
        EXPECT_EQ(node.lightmapIndex, 0xFFFF);
        EXPECT_EQ(node.customProperties, properties);
        EXPECT_EQ(properties->GetRefCount(), 2) << "the renderer's and the node's";
        EXPECT_EQ(node.singleDraw, nullptr);
        EXPECT_EQ(node.drawFlags, 0u);
        EXPECT_EQ(node.reflectionAnchorProbe, -1);
        EXPECT_EQ(node.reflectionLookupBounds, node.worldBounds);
        // Usage 2 without a proxy volume is flattened as blend probes (1).
        EXPECT_EQ(node.lightProbeProxyVolumeIndex, -1);
        // The lower two bits of the flag byte hold the light probe usage. The fallback changes the
        // node alone, so the same renderer can use its volume once it has one.
        EXPECT_EQ(node.flagByte & 3, 1);
        EXPECT_EQ(renderer.GetFlags().GetLightProbeUsage(), 2) << "the renderer keeps its setting";

        ASSERT_EQ(node.materialCount, 3);
        EXPECT_EQ(node.materials[0].material, firstState);
        EXPECT_EQ(node.materials[0].customRenderQueue, 3000);
        EXPECT_EQ(node.materials[2].material, third.GetSharedMaterialData());
        Material* fallback = Material::GetDefaultRendererMaterial();
        // The default material may not exist, in which case the node's entry is expected to be
        // null as well.
        EXPECT_EQ(node.materials[1].material, fallback != nullptr ? fallback->GetSharedMaterialData() : nullptr)
            << "a missing material draws with the default one";
        EXPECT_EQ(node.materials[1].customRenderQueue, -1);
        // This material fills one of the three places, so the node holds exactly one reference to
        // it.
        EXPECT_EQ(firstState->GetRefCount(), countBefore + 1);

        // Works on a copy, so the node in the queue keeps its probe usage.
        RenderNode probeless = node;
        ClearNodeProbeUsage(probeless);
        EXPECT_EQ(probeless.flagByte & 3, 0);
        EXPECT_EQ(probeless.flagWord & kRendererFlagReflectionProbeUsageMask, 0u);
        EXPECT_EQ(probeless.flagByte & 4, 4) << "the dynamic-occludee bit stays";
    }
    EXPECT_EQ(firstState->GetRefCount(), countBefore) << "the queue drops what its nodes held";
    EXPECT_EQ(properties->GetRefCount(), 1);
}

TEST_F(RenderNodeQueueTest, TheJobSafeMaterialFlatteningGivesUpOnAnythingNotReady)
{
    Material& ready = MakeMaterial(-1);
    TestRenderer renderer(kRendererMesh);
    renderer.materials = {ready.GetInstanceID(), 0};
    RenderNodeQueue queue(kMemTempJobAlloc);
    PageCursor cursor;
    cursor.allocator = &queue.GetPageMemory();
    RenderNode node{};
    // Takes a reference that the test gives back in its last line. The state of the ready material
    // also plays the default one, so a single count covers both places.
    SharedMaterialData* defaultState = ready.AcquireSharedMaterialData();
    const int32_t countBefore = defaultState->GetRefCount();
    ASSERT_TRUE(renderer.TryFlattenSharedMaterialData(cursor, node, defaultState));
    EXPECT_EQ(node.materials[1].material, defaultState) << "id 0: the default material";
    // One reference for the material's own place and one for the place with id 0.
    EXPECT_EQ(defaultState->GetRefCount(), countBefore + 2);
    // This node is not part of the queue, so nothing else would release what it holds.
    for (int i = 0; i < node.materialCount; ++i)
        node.materials[i].material->Release();

    // A material that is not loaded: the references taken so far go back.
    renderer.materials = {ready.GetInstanceID(), 987654};
    // The first material has already been referenced when the second one fails. Returning false
    // has to undo that, since the caller has no finished node to release from.
    EXPECT_FALSE(renderer.TryFlattenSharedMaterialData(cursor, node, defaultState));
    EXPECT_EQ(defaultState->GetRefCount(), countBefore);
    defaultState->Release();
}

TEST_F(RenderNodeQueueTest, LODFadesFollowTheActiveLevels)
{
    struct Case
    {
        uint8_t rendererMask;
        uint8_t activeMask;
        float fade;
        float expected;
    };
    // With one level active the fade comes back negated, 0.3 as -0.3. With two, the lower level
    // gets the fade and the upper one the rest, 1 - 0.3 = 0.7. A renderer in both levels, or three
    // active levels, gives 0. As 0 stands for no fade, a fade that is just starting is reported as
    // 0.001.
    for (const Case& c : {Case{1, 1, 0.3f, -0.3f}, Case{1, 3, 0.3f, 0.3f}, Case{2, 3, 0.3f, 0.7f},
                          Case{3, 3, 0.3f, 0.0f}, Case{1, 7, 0.3f, 0.0f}, Case{1, 3, 0.0f, 0.001f}})
        EXPECT_NEAR(ComputeRendererLODFade(c.rendererMask, c.activeMask, c.fade), c.expected, 1e-6f)
            << int(c.rendererMask) << " " << int(c.activeMask);

    // Masks and fades are indexed by LOD group. Index 0 means that a node has no group, so the
    // only real group here is 1, with both levels active at a fade of 0.4.
    const uint8_t masks[] = {0, 3};
    const float fades[] = {0, 0.4f};
    const LODManagerCameraData manager{masks, fades, 2};
    const LODDataArray data{&manager, 1};
    // The arguments after the data are the manager, the group and the renderer's level mask. The
    // lower of two active levels gets the fade as it is.
    EXPECT_NEAR(ComputeSceneNodeLODFade(&data, 0, 1, 1), 0.4f, 1e-6f);
    EXPECT_EQ(ComputeSceneNodeLODFade(&data, 0, 0, 1), 0.0f) << "no group";
    EXPECT_EQ(ComputeSceneNodeLODFade(nullptr, 0, 1, 1), 0.0f) << "no LOD data";
    // The array holds one manager, so index 1 is past its end and has to be answered without
    // reading there.
    EXPECT_EQ(ComputeSceneNodeLODFade(&data, 1, 1, 1), 0.0f) << "no such manager";
}
