// Canvases and canvas renderers in a transform hierarchy, without a device:
// nesting and the lists a canvas belongs to, the values read from the root
// or the sorting canvas, the setters' limits, the manager's order, the
// renderers' dirty bits and errors, and the instruction list a canvas
// collects with its absolute depths; on a recording device, when the
// overlays' pass is set up.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/CanvasUpdate.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "Tests/Support/StoredObjectForms.h"
#include "Tests/Support/TestGameObjects.h"

namespace
{
using namespace UI;

class CanvasHierarchyTest : public testing::Test
{
protected:
    CanvasHierarchyTest()
    {
        // The base classes come first, then the UI classes, and the message table last, so that it
        // covers the classes registered before it.
        StartGameObjectClasses();
        CanvasGroup::InitializeClass();
        Canvas::InitializeClass();
        CanvasRenderer::InitializeClass();
        GetEngineMessageHandler().BuildSupportTable();
    }
    ~CanvasHierarchyTest() override
    {
        // Teardown runs in the reverse order: the canvases and renderers have to be gone before
        // their classes are cleaned up, and the message handler goes last because destroying
        // objects still uses it.
        DestroyTestGameObjects(m_GameObjectIDs);
        CanvasRenderer::CleanupClass();
        Canvas::CleanupClass();
        GetEngineMessageHandler().Cleanup();
    }

    template<typename T>
    static T& Produce()
    {
        // Nothing owns the new object yet. It either becomes a component, and then goes with its
        // game object in the destructor, or the test frees it with DestroyAndFreeObject.
        return *static_cast<T*>(
            Object::ProduceObject(T::s_ClassTypeRecord, &T::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    }

    // An active game object below parent with a canvas, a canvas renderer and a group as asked.
    Transform& Add(Transform* parent, bool canvas, bool renderer, float groupAlpha = -1.0f)
    {
        GameObject& gameObject = MakeTestGameObject(m_GameObjectIDs, Vector3f::zero);
        // The components and the parent are in place before Activate, so a canvas finds its parent
        // canvas when it becomes active and does not first appear as a root.
        if (canvas)
            gameObject.AddComponentInternal(Produce<Canvas>());
        if (renderer)
            gameObject.AddComponentInternal(Produce<CanvasRenderer>());
        if (groupAlpha >= 0.0f)
        {
            auto& group = Produce<CanvasGroup>();
            gameObject.AddComponentInternal(group);
            group.SetAlpha(groupAlpha);
        }
        auto& transform = *static_cast<Transform*>(gameObject.QueryTransform());
        if (parent != nullptr)
            transform.SetParent(parent, 0);
        gameObject.Activate();
        return transform;
    }
    static Canvas& CanvasOf(Transform& transform)
    {
        // There is no null check here or in RendererOf: the transform must have been added with
        // the component that is asked for.
        return *static_cast<Canvas*>(transform.GetGameObjectPtr()->QueryComponentByType(Canvas::s_ClassTypeRecord));
    }
    static CanvasRenderer& RendererOf(Transform& transform)
    {
        return *static_cast<CanvasRenderer*>(
            transform.GetGameObjectPtr()->QueryComponentByType(CanvasRenderer::s_ClassTypeRecord));
    }
    static bool Listed(const Canvas& canvas)
    {
        // The manager answers with the length of its list for a canvas that is not in it, so an
        // index below the length means the canvas is listed.
        return GetCanvasManager().GetCanvasIndex(canvas) < int(GetCanvasManager().GetCanvases().size());
    }
    static bool Nested(const Canvas& parent, const Canvas& child)
    {
        // This looks at the direct children of the parent canvas and does not descend further.
        for (const Canvas* nested : parent.GetNestedCanvases())
            if (nested == &child)
                return true;
        return false;
    }

    std::vector<int> m_GameObjectIDs;
};

TEST_F(CanvasHierarchyTest, NestedCanvasesJoinTheirParentOrTheManagerAsTheirSortingAsks)
{
    Transform& root = Add(nullptr, true, false);
    // The transform in between has no canvas, which makes the search for a parent canvas pass over
    // it to reach the root.
    Transform& middle = Add(&root, false, false);
    Transform& child = Add(&middle, true, false);
    Canvas& rootCanvas = CanvasOf(root);
    Canvas& nested = CanvasOf(child);
    ASSERT_EQ(nested.GetParentCanvas(), &rootCanvas);
    EXPECT_TRUE(Listed(rootCanvas));
    EXPECT_FALSE(Listed(nested));
    EXPECT_TRUE(Nested(rootCanvas, nested));
    EXPECT_EQ(GetCanvasManager().GetCanvasIndex(nested), int(GetCanvasManager().GetCanvases().size()))
        << "the render order of a nested canvas is the list's length";

    // The root's values, the nested canvas's own sorting only while it overrides.
    rootCanvas.SetRenderMode(kRenderModeScreenSpaceOverlay);
    rootCanvas.SetScaleFactor(2.0f);
    rootCanvas.SetSortingOrder(4);
    EXPECT_EQ(nested.GetRenderMode(), kRenderModeScreenSpaceOverlay);
    EXPECT_FLOAT_EQ(nested.GetScaleFactor(), 2.0f);
    // The setter runs while the nested canvas follows its parent, so the getter still gives the 4
    // of the root.
    nested.SetSortingOrder(9);
    EXPECT_EQ(nested.GetSortingOrder(), 4) << "ignored without override sorting";

    // Both directions are covered, and the loop ends on true so that the order set after it
    // belongs to the nested canvas itself.
    for (bool overrideSorting : {true, false, true})
    {
        nested.SetOverrideSorting(overrideSorting);
        EXPECT_EQ(Listed(nested), overrideSorting);
        EXPECT_EQ(Nested(rootCanvas, nested), !overrideSorting) << "never in both lists";
    }
    nested.SetSortingOrder(9);
    EXPECT_EQ(nested.GetSortingOrder(), 9);

    // Disabling the parent canvas makes the nested one a root.
    rootCanvas.SetEnabled(false);
    EXPECT_EQ(nested.GetParentCanvas(), nullptr);
    EXPECT_TRUE(Listed(nested));
    rootCanvas.SetEnabled(true);
    // Enabling the parent again has to restore the old link without any change to the nested
    // canvas.
    EXPECT_EQ(nested.GetParentCanvas(), &rootCanvas);
}

TEST_F(CanvasHierarchyTest, SettersKeepTheirLimits)
{
    Transform& root = Add(nullptr, true, false);
    Transform& child = Add(&root, true, false);
    Canvas& canvas = CanvasOf(root);
    // The order of the rows matters: NaN is refused and leaves the previous value, which is the 3
    // of the row before it. Zero and negative values are raised to 0.0001 instead of being
    // refused.
    const struct
    {
        float set, stored;
    } scales[] = {{0.0f, 0.0001f}, {3.0f, 3.0f}, {std::numeric_limits<float>::quiet_NaN(), 3.0f}, {-1.0f, 0.0001f}};
    for (const auto& test : scales)
    {
        canvas.SetScaleFactor(test.set);
        EXPECT_FLOAT_EQ(canvas.GetScaleFactor(), test.stored) << test.set;
    }
    canvas.SetReferencePixelsPerUnit(0.0f);
    EXPECT_FLOAT_EQ(canvas.GetReferencePixelsPerUnit(), 0.0001f);
    canvas.SetSortingOrder(70000);
    // 70000 - 65536 = 4464.
    EXPECT_EQ(canvas.GetSortingOrder(), 4464) << "truncated to 16 bits";
    canvas.SetOverrideSorting(true);
    EXPECT_FALSE(canvas.GetOverrideSorting()) << "a root canvas has nothing to override";
    // The mode decides which rule applies. An overlay canvas ignores the layer, so the canvas is
    // switched to world space before the unknown layer is tried; otherwise that check would meet
    // the overlay rule again.
    canvas.SetRenderMode(kRenderModeScreenSpaceOverlay);
    canvas.SetSortingLayerID(77);
    EXPECT_EQ(canvas.GetSortingLayerID(), 0) << "ignored on an overlay canvas";
    canvas.SetRenderMode(kRenderModeWorldSpace);
    canvas.SetSortingLayerID(12345);
    EXPECT_EQ(canvas.GetSortingLayerID(), 0) << "an unknown layer becomes the default one";
    // The child does not override sorting, so its own 3 is dropped and it reports the 4464 left on
    // the root above.
    CanvasOf(child).SetSortingOrder(3);
    EXPECT_EQ(CanvasOf(child).GetSortingOrder(), 4464);
}

TEST_F(CanvasHierarchyTest, TheManagerOrdersByModePlaneDistanceAndSortingOrder)
{
    // Each call makes a separate root canvas, so all of them end up in the manager's list and not
    // in one another's.
    const auto make = [&](RenderMode mode, int order, float distance) -> Canvas& {
        Canvas& canvas = CanvasOf(Add(nullptr, true, false));
        canvas.SetRenderMode(mode);
        canvas.SetSortingOrder(order);
        canvas.SetPlaneDistance(distance);
        return canvas;
    };
    // The order of creation differs from the expected one, so the sort has to move things: the
    // world-space canvas is made first and must come last, behind the overlays of order -3, 5 and
    // 5.
    Canvas& world = make(kRenderModeWorldSpace, 0, 100);
    Canvas& high = make(kRenderModeScreenSpaceOverlay, 5, 100);
    Canvas& low = make(kRenderModeScreenSpaceOverlay, -3, 100);
    Canvas& equal = make(kRenderModeScreenSpaceOverlay, 5, 100);
    GetCanvasManager().SortCanvases();
    const dynamic_array<Canvas*>& list = GetCanvasManager().GetCanvases();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], &low);
    // The test does not assume that ids grow with creation; it reads them and derives which of the
    // two equal canvases has to come first.
    const bool highFirst = high.GetInstanceID() < equal.GetInstanceID();
    EXPECT_EQ(list[1], highFirst ? &high : &equal) << "equal orders by the smaller instance id";
    EXPECT_EQ(list[2], highFirst ? &equal : &high);
    EXPECT_EQ(list[3], &world);

    // The comparison has to hold in exactly one direction, as a sort requires of a strict order.
    EXPECT_TRUE(CanvasManager::CompareCanvases(&low, &world));
    EXPECT_FALSE(CanvasManager::CompareCanvases(&world, &low));
}

TEST_F(CanvasHierarchyTest, RendererSettersRaiseTheirBitsAndRefuseBadIndices)
{
    CanvasRenderer& renderer = RendererOf(Add(nullptr, false, true));
    // The material belongs to no game object, so the test frees it at the end, after the last row
    // has emptied the renderer's materials.
    Material* material = &Produce<Material>();
    // The capture has to exist before the setters run, because two of the rows log an error that
    // is counted afterwards.
    LogCapture log;
    // The rows run in order on one renderer. The count of 2 from the second row makes index 1
    // valid and index 2 the first one past the end, and each "same" row repeats the call before
    // it. The rows that change something share the bit 0x800.
    const struct
    {
        const char* what;
        void (*change)(CanvasRenderer&, Material*);
        uint16_t bits;
    } cases[] = {
        {"colour, also unchanged", [](CanvasRenderer& r, Material*) { r.SetColor(ColorRGBAf(1, 1, 1, 1)); }, 0x840},
        {"material count", [](CanvasRenderer& r, Material*) { r.SetMaterialCount(2); }, 0x808},
        {"the same material count", [](CanvasRenderer& r, Material*) { r.SetMaterialCount(2); }, 0},
        {"a material", [](CanvasRenderer& r, Material* m) { r.SetMaterial(m, 1); }, 0x808},
        {"the same material", [](CanvasRenderer& r, Material* m) { r.SetMaterial(m, 1); }, 0},
        {"an index past the end", [](CanvasRenderer& r, Material* m) { r.SetMaterial(m, 2); }, 0},
        {"a negative index", [](CanvasRenderer& r, Material* m) { r.SetMaterial(m, -1); }, 0},
        {"clipping", [](CanvasRenderer& r, Material*) { r.EnableRectClipping(0, 0, 5, 5); }, 0x810},
        {"the same clipping", [](CanvasRenderer& r, Material*) { r.EnableRectClipping(0, 0, 5, 5); }, 0},
        {"cull", [](CanvasRenderer& r, Material*) { r.SetCull(true); }, 0xA00},
        {"clear", [](CanvasRenderer& r, Material*) { r.Clear(); }, 0xC6D},
    };
    int errors = 0;
    for (const auto& test : cases)
    {
        // Sync clears the bits only on a canvas: compare what each change adds.
        const uint16_t before = renderer.GetDirtyBits();
        test.change(renderer, material);
        // Bits stay set from row to row, so those already there are masked out on both sides.
        // After the colour row has left 0x840, for instance, the material count with 0x808 may add
        // no more than 0x008. This catches bits that should not appear; the check below makes sure
        // that the expected ones are present, old or new.
        EXPECT_EQ(uint16_t(renderer.GetDirtyBits() & ~before), uint16_t(test.bits & ~before)) << test.what;
        if (test.bits != 0)
        {
            EXPECT_EQ(renderer.GetDirtyBits() & test.bits, test.bits) << test.what;
        }
    }
    // Only messages with this text count, so other log output does not disturb the result. The two
    // errors come from the indices 2 and -1.
    for (const LogCapture::Entry& entry : log.GetEntries())
        errors += entry.message.find("Failed setting material. Index is out of bounds.") != std::string::npos ? 1 : 0;
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(renderer.GetMaterialCount(), 0) << "clear empties the materials";
    EXPECT_EQ(renderer.GetAbsoluteDepth(), -1) << "on no canvas";
    DestroyAndFreeObject(material);
}

TEST_F(CanvasHierarchyTest, CollectionOrdersPopInstructionsAfterChildrenAndNumbersDepthsThroughNestedCanvases)
{
    // Siblings are added in the order in which they are to be collected, so the sequence of these
    // lines is part of the test.
    Transform& root = Add(nullptr, true, false);
    Transform& first = Add(&root, false, true);
    Transform& mask = Add(&root, false, true);
    Transform& inside1 = Add(&mask, false, true);
    Transform& inside2 = Add(&mask, false, true);
    Transform& nestedCanvas = Add(&root, true, false);
    Transform& nestedRenderer = Add(&nestedCanvas, false, true);
    Transform& last = Add(&root, false, true);
    Add(&root, true, false);  // a nested canvas without renderers gets no place-holder
    // The pop instruction has to be requested before the update, which is when the list is
    // collected.
    RendererOf(mask).SetHasPopInstruction(true);
    Canvas& canvas = CanvasOf(root);
    UpdateCanvasBatches(canvas, false);

    CanvasInstructionList& list = canvas.GetInstructionList();
    // first, mask, inside1, inside2, mask's pop, the nested canvas's place-holder, last.
    ASSERT_EQ(list.GetInstructionCount(), 7);
    // The main instruction of the mask is 1, its children take 2 and 3, and its pop follows at 4.
    // That order keeps the children between the two instructions of the mask.
    EXPECT_EQ(RendererOf(first).GetMainSlot().instructionIndex, 0);
    EXPECT_EQ(RendererOf(mask).GetMainSlot().instructionIndex, 1);
    EXPECT_EQ(RendererOf(inside1).GetMainSlot().instructionIndex, 2);
    EXPECT_EQ(RendererOf(inside2).GetMainSlot().instructionIndex, 3);
    EXPECT_EQ(RendererOf(mask).GetPopSlot().instructionIndex, 4);
    EXPECT_EQ(list.GetInstruction(5).nestedCanvas, 1);
    EXPECT_EQ(RendererOf(last).GetMainSlot().instructionIndex, 6);
    // The nested canvas collects its renderer in its own list; the parent's list holds just the
    // place-holder at 5 for it.
    EXPECT_EQ(CanvasOf(nestedCanvas).GetInstructionList().GetInstructionCount(), 1);

    // Depths continue through the nested canvas at its place-holder.
    EXPECT_EQ(RendererOf(first).GetAbsoluteDepth(), 0);
    // The pop takes depth 4, which is why the depths jump from 3 to 5. The nested canvas starts at
    // the position of its place-holder, 5, and has one instruction, so the next renderer gets 6.
    EXPECT_EQ(RendererOf(inside2).GetAbsoluteDepth(), 3);
    EXPECT_EQ(RendererOf(nestedRenderer).GetAbsoluteDepth(), 5);
    EXPECT_EQ(RendererOf(last).GetAbsoluteDepth(), 6);
}

TEST_F(CanvasHierarchyTest, ATransparentCanvasKeepsItsInstructionsButBuildsNoBatches)
{
    // The group sits on the canvas's own game object, so the alpha of 0 shows that a group beside
    // the canvas counts, not just those above it.
    Transform& root = Add(nullptr, true, false, 0.0f);
    Add(&root, false, true);
    Canvas& canvas = CanvasOf(root);
    UpdateCanvasBatches(canvas, false);
    // The renderer stays in the list while the alpha is 0; what is left out is the building of
    // batches.
    EXPECT_EQ(canvas.GetInstructionList().GetInstructionCount(), 1);
    EXPECT_TRUE(canvas.GetBatches().batches.empty());
    EXPECT_FLOAT_EQ(canvas.GetGroupAlpha(), 0.0f);
}

TEST_F(CanvasHierarchyTest, ANewCanvasGoesAfterThoseOfItsOrderUntilTheNextSort)
{
    Canvas& first = CanvasOf(Add(nullptr, true, false));
    first.SetRenderMode(kRenderModeScreenSpaceOverlay);
    first.SetSortingOrder(1);
    // This canvas and the next have no game object, so no activation puts them in the manager and
    // the test can choose when they are added.
    Canvas& later = Produce<Canvas>();
    later.SetRenderMode(kRenderModeScreenSpaceOverlay);
    later.SetSortingOrder(1);
    Canvas& lower = Produce<Canvas>();
    lower.SetRenderMode(kRenderModeScreenSpaceOverlay);
    lower.SetSortingOrder(-1);
    CanvasManager& manager = GetCanvasManager();
    manager.AddCanvas(later);
    manager.AddCanvas(lower);
    // The second call for the same canvas must leave the list unchanged, which the size of 3 below
    // confirms.
    manager.AddCanvas(later);
    ASSERT_EQ(manager.GetCanvases().size(), 3u) << "added once";
    // The lower canvas has order -1 and goes before the first one with order 1, although it was
    // added last. The list is then lower, first, later, without any call to SortCanvases.
    EXPECT_EQ(manager.GetCanvases()[0], &lower) << "before the first larger order";
    EXPECT_EQ(manager.GetCanvases()[2], &later) << "after the existing ones of its order";
    // The manager holds plain pointers, so both canvases leave the list before they are freed.
    // They are not among the game object ids and the destructor would not free them.
    manager.RemoveCanvas(later);
    manager.RemoveCanvas(lower);
    DestroyAndFreeObject(&later);
    DestroyAndFreeObject(&lower);
}

TEST_F(CanvasHierarchyTest, ACanvasStoredBeforeVersion3GetsTheLegacyShaderChannels)
{
    Canvas& source = Produce<Canvas>();
    for (int16_t version : {int16_t(2), int16_t(3)})
    {
        // The canvas is stored afresh for each version, because the next line overwrites the
        // version number in the stored tree.
        StoredForm stored = StoreObject(source);
        // Only the version of the root node changes and the stored fields stay the same, so a
        // difference in the result comes from the version alone.
        stored.tree.GetNode(stored.tree.Root()).version = version;
        Canvas& read = Produce<Canvas>();
        ConvertingReadObject(stored, read);
        // Version 3 keeps the stored value, 0 for a new canvas, while version 2 gets 25 in its
        // place.
        EXPECT_EQ(read.GetAdditionalShaderChannels(), version == 2 ? 25 : 0) << version;
        DestroyAndFreeObject(&read);
    }
    DestroyAndFreeObject(&source);
}
// The overlays' pass (its stencil clear first) is set up only when an overlay
// canvas, or one nested in it, has batches to draw.
TEST_F(CanvasHierarchyTest, TheOverlayPassIsSetUpOnlyForBatchesToDraw)
{
    // The log is declared before the device that writes to it, so it is destroyed after it.
    std::vector<std::string> log;
    RecordingGfxDevice device(log);
    // The device is global state. It is a local variable here, so the pointer is set back to null
    // at the end of the test, before the device goes out of scope.
    SetGfxDevice(&device);
    Transform& root = Add(nullptr, true, false);
    CanvasOf(root).SetRenderMode(kRenderModeScreenSpaceOverlay);
    Canvas& child = CanvasOf(Add(&root, true, false));
    ASSERT_TRUE(Nested(CanvasOf(root), child));
    // The log is emptied before each render, so the count covers one call of RenderOverlays. A
    // search with rfind from position 0 matches only lines that begin with "Clear".
    auto clearsOfARender = [&] {
        log.clear();
        GetCanvasManager().RenderOverlays(0);
        return std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.rfind("Clear", 0) == 0; });
    };
    EXPECT_EQ(0, clearsOfARender()) << "nothing to draw";
    // The batch is put in directly, without UpdateCanvasBatches, since only the presence of a
    // batch matters here. The root has none at this point, so the clear must be due to the nested
    // canvas.
    child.GetBatches().batches.push_back(UIBatch{});
    EXPECT_EQ(1, clearsOfARender()) << "the nested canvas draws";
    // The child is emptied before the root gets its batch, so that each check depends on one
    // canvas alone.
    child.GetBatches().batches.clear();
    CanvasOf(root).GetBatches().batches.push_back(UIBatch{});
    EXPECT_EQ(1, clearsOfARender()) << "the root canvas draws";
    CanvasOf(root).GetBatches().batches.clear();
    SetGfxDevice(nullptr);
}
}
