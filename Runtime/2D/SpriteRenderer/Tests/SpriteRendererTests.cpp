/*
 * Checks sprite renderers on real engine objects: sizes and bounds, draw modes, masking, node
 * building, serialization, animation and transform updates. The fixture sets up the classes,
 * message tables and renderer scene they need, and records the sprites and game objects made so
 * that its destructor can take them down in order. Some tests use the property block as a probe:
 * they clear it, repeat an action and look whether it was filled again. Expected sizes follow from
 * 100 pixels per unit, so a 200 x 100 sprite measures 2 x 1 units.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/RenderNodeQueuePrepare.h"
#include <cstring>
#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/Graphics/Mesh/RendererUpdater.h"
#include "Runtime/2D/SpriteRenderer/SpriteRenderer.h"
#include "Runtime/2D/SpriteRenderer/SpriteRendererAnimationBinding.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/Misc/DeferredRelease.h"
#include "Runtime/2D/Common/SlicedSpriteMesh.h"
#include "Runtime/2D/Common/SpriteRenderNode.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestGameObjects.h"

namespace
{
class SpriteRendererTest : public TextureTest
{
protected:
    SpriteRendererTest()
    {
        GameObject::InitializeClass();
        EngineMessageHandler& messages = GetEngineMessageHandler();
        messages.Initialize(Object::s_ClassTypeRecord, GetEngineMessageList(), GetClassTypeRegistry());
        InitializeTransformClass();
        Renderer::InitializeClass();
        Renderer::PostInitializeClass();
        SpriteRenderer::PostInitializeClass();
        // Built after the class initializers, so that whatever handlers they register are in the
        // table before the first object is made.
        messages.BuildSupportTable();
        CreateRendererScene();
    }
    ~SpriteRendererTest() override
    {
        // The renderers go first with their game objects, while the sprites and the scene they
        // refer to still exist. Class data and the message handler are torn down only when no
        // object is left to use them.
        DestroyTestGameObjects(m_GameObjectIDs);
        for (Sprite* sprite : m_Sprites)
            DestroyAndFreeObject(sprite);
        if (Material* standard = Material::GetDefaultRendererMaterial())
            DestroyAndFreeObject(standard);
        DestroyRendererScene();
        SpriteRenderer::CleanupClass();
        Renderer::CleanupClass();
        ProcessDeferredReleases();
        ProcessDeferredReleases();
        GetEngineMessageHandler().Cleanup();
    }

    // A textured sprite of width x height pixels at 100 pixels per unit.
    Sprite& MakeSprite(float width, float height, Vector2f pivot = Vector2f(0.5f, 0.5f))
    {
        auto* sprite = static_cast<Sprite*>(Object::ProduceObject(Sprite::s_ClassTypeRecord, &Sprite::s_ClassTypeRecord,
                                                                  0, kMemBaseObject, kCreateObjectDefault));
        // The fixture owns the sprite from here on; tests must not destroy it themselves.
        m_Sprites.push_back(sprite);
        sprite->SetRect(Rectf(0.0f, 0.0f, width, height));
        sprite->SetPivot(pivot);
        // The texture is 64 x 64 whatever the sprite's rect, which is where the 64 in the texel
        // size check comes from.
        sprite->GetRenderData().texture = PPtr<Texture2D>(&MakeTexture2D(64, 64, kTexFormatRGBA32, false));
        sprite->GetRenderData().textureRect = Rectf(0.0f, 0.0f, width, height);
        // Awake comes last because the rect, pivot and texture have to be in place when the sprite
        // sets itself up.
        sprite->AwakeAfterLoad(kAwakeAfterCreation);
        return *sprite;
    }

    SpriteRenderer& MakeRenderer()
    {
        GameObject& gameObject = MakeTestGameObject(m_GameObjectIDs, Vector3f(0, 0, 0));
        auto* renderer = static_cast<SpriteRenderer*>(
            AddComponentWithScriptClass(gameObject, SpriteRenderer::s_ClassTypeRecord, nullptr, nullptr));
        EXPECT_NE(renderer, nullptr);
        // Activated only after the component was added, so the renderer takes part in the
        // activation.
        gameObject.Activate();
        return *renderer;
    }

    static Transform& TransformOf(SpriteRenderer& renderer)
    {
        return *static_cast<Transform*>(renderer.GetGameObjectPtr()->QueryTransform());
    }

    static float MaskEnabled(SpriteRenderer& renderer)
    {
        const ShaderPropertySheet* sheet = renderer.GetPropertyBlock();
        // Returns -1 when the sheet has no such property, which keeps a missing value apart from a
        // disabled one (0). The renderer must already have a property block.
        const int index = sheet->FindFloatIndex(FastPropertyName::GetID("_MaskInteractionEnabled"));
        return index >= 0 ? sheet->GetFloat(index) : -1.0f;
    }

private:
    std::vector<int> m_GameObjectIDs;
    std::vector<Sprite*> m_Sprites;
};

// Extents are half sizes: a box 2 wide is expected with extent 1. A failure prints the axis, 0 to
// 2.
void ExpectRendererBox(const AABB& box, Vector3f center, Vector3f extent)
{
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(box.m_Center[i], center[i]) << i;
        EXPECT_FLOAT_EQ(box.m_Extent[i], extent[i]) << i;
    }
}

TEST_F(SpriteRendererTest, TheFirstSpriteSetsTheSizeAndAnEqualSpriteRefreshesNothing)
{
    SpriteRenderer& renderer = MakeRenderer();
    EXPECT_EQ(renderer.GetColor().a, 1.0f);
    EXPECT_EQ(renderer.GetShadowCastingMode(), 0);
    EXPECT_FALSE(renderer.GetReceiveShadows());
    Sprite& first = MakeSprite(200.0f, 100.0f);
    Sprite& second = MakeSprite(50.0f, 50.0f);

    renderer.SetSprite(first.GetInstanceID());
    EXPECT_EQ(renderer.GetCachedSprite(), &first);
    // 200 and 100 pixels at 100 per unit give 2 and 1, and the box below has half of each as its
    // extents.
    EXPECT_EQ(renderer.GetSize().x, 2.0f);
    EXPECT_EQ(renderer.GetSize().y, 1.0f);
    EXPECT_TRUE(renderer.GetWasSpriteAssigned());
    ExpectRendererBox(renderer.GetTransformInfo().localBounds, {0, 0, 0}, {1.0f, 0.5f, 0.1f});

    // With the block cleared, setting the same sprite again must leave it null; a refresh would
    // have created a new one.
    renderer.ClearPropertyBlock();
    renderer.SetSprite(first.GetInstanceID());
    EXPECT_EQ(renderer.GetPropertyBlock(), nullptr);

    renderer.SetSprite(second.GetInstanceID());
    EXPECT_NE(renderer.GetPropertyBlock(), nullptr);
    // The second sprite measures 0.5 units, yet the size stays 2: only the first assignment takes
    // its size from the sprite.
    EXPECT_EQ(renderer.GetSize().x, 2.0f);
    EXPECT_EQ(renderer.GetCachedSprite(), &second);

    // Destroying the sprite only forgets the pointer.
    renderer.UnbindSprite(second);
    EXPECT_EQ(renderer.GetCachedSprite(), nullptr);
}

TEST_F(SpriteRendererTest, GeneratedModesBoundTheSizeAroundThePivotAndFlipsMirrorAtIt)
{
    SpriteRenderer& renderer = MakeRenderer();
    Sprite& centred = MakeSprite(100.0f, 100.0f);
    renderer.SetSprite(centred.GetInstanceID());
    renderer.SetDrawMode(kSpriteDrawModeSliced);
    renderer.SetSize(Vector2f(2.0f, 1.0f));
    // The bounds are asked for by mode number, so both generated modes are checked although the
    // renderer itself is set to sliced.
    for (int mode : {1, 2})
        ExpectRendererBox(renderer.GetLocalBounds(mode), {0, 0, 0}, {1.0f, 0.5f, 0.1f});

    SpriteRenderer& cornered = MakeRenderer();
    Sprite& corner = MakeSprite(100.0f, 100.0f, Vector2f(0.0f, 0.0f));
    cornered.SetSprite(corner.GetInstanceID());
    cornered.SetDrawMode(kSpriteDrawModeTiled);
    cornered.SetSize(Vector2f(2.0f, 1.0f));
    // With the pivot in the corner the box runs from 0 to 2 and from 0 to 1, so its centre lies at
    // (1, 0.5).
    ExpectRendererBox(cornered.GetTransformInfo().localBounds, {1.0f, 0.5f, 0}, {1.0f, 0.5f, 0.1f});
    cornered.SetFlipX(true);
    // The flip mirrors at the pivot, not at the box's own centre: x now runs from -2 to 0 and the
    // centre moves from 1 to -1.
    ExpectRendererBox(cornered.GetTransformInfo().localBounds, {-1.0f, 0.5f, 0}, {1.0f, 0.5f, 0.1f});
    cornered.SetFlipY(true);
    ExpectRendererBox(cornered.GetTransformInfo().localBounds, {-1.0f, -0.5f, 0}, {1.0f, 0.5f, 0.1f});

    // No sprite: all zero.
    ExpectRendererBox(MakeRenderer().GetLocalBounds(1), {0, 0, 0}, {0, 0, 0});
}

TEST_F(SpriteRendererTest, ADrawModeChangeKeepsTheSizeOnScreenAndBuildsADrawableMesh)
{
    SpriteRenderer& renderer = MakeRenderer();
    Sprite& sprite = MakeSprite(100.0f, 50.0f);
    renderer.SetSprite(sprite.GetInstanceID());
    // This awake sees the simple mode, which gives the later one a mode to compare with.
    renderer.AwakeAfterLoad(kAwakeAfterCreation);
    ExpectRendererBox(renderer.GetTransformInfo().localBounds, {0, 0, 0}, {0.5f, 0.25f, 0.1f});

    renderer.SetSize(Vector2f(2.0f, 1.0f));
    renderer.SetDrawMode(kSpriteDrawModeSliced);
    renderer.AwakeAfterLoad(kAwakeAfterCreation);
    const Vector3f scale = TransformOf(renderer).GetLocalScale();
    // The sprite showed 1 x 0.5 units in simple mode. The new size is 2 x 1, so a scale of 0.5 on
    // both axes keeps the picture as large as before; z is left alone.
    EXPECT_FLOAT_EQ(scale.x, 0.5f);
    EXPECT_FLOAT_EQ(scale.y, 0.5f);
    EXPECT_FLOAT_EQ(scale.z, 1.0f);
    // Generated modes draw from the renderer's own mesh; simple mode, checked at the end, draws
    // straight from the sprite's.
    EXPECT_EQ(renderer.GetRenderData(), &renderer.GetOwnRenderData());

    // An awake of a load compares nothing.
    renderer.SetDrawMode(kSpriteDrawModeSimple);
    renderer.AwakeAfterLoad(kAwakeAfterLoad);
    // The mode did change back to simple, but the scale stays at 0.5 because this awake comes from
    // a load.
    EXPECT_FLOAT_EQ(TransformOf(renderer).GetLocalScale().x, 0.5f);
    EXPECT_EQ(renderer.GetRenderData(), &sprite.GetRenderData());
}

TEST_F(SpriteRendererTest, MaskInteractionEnablesTheShaderPropertyAndHasAStencilState)
{
    SpriteRenderer& renderer = MakeRenderer();
    renderer.SetSprite(MakeSprite(10.0f, 10.0f).GetInstanceID());
    // Zero comes last, so the test also shows that the property is switched off again after having
    // been on.
    for (auto [mask, enabled] : {std::pair{1, 1.0f}, {2, 1.0f}, {0, 0.0f}})
    {
        renderer.SetMaskInteraction(mask);
        EXPECT_EQ(MaskEnabled(renderer), enabled) << mask;
    }
    const ShaderPropertySheet* sheet = renderer.GetPropertyBlock();
    const int texel = sheet->FindVectorIndex(FastPropertyName::GetID("_MainTex_TexelSize"));
    ASSERT_GE(texel, 0);
    EXPECT_EQ(sheet->GetVector(texel).z, 64.0f);

    CreateSpriteMaskStencilStates();
    for (int mask = 0; mask < 3; ++mask)
        EXPECT_NE(GetSpriteMaskStencilState(mask), nullptr) << mask;
    // Event 1 must drop the stencil states and mark the generated buffers dirty; event 0 below
    // must bring the states back without another call to the create function.
    GlobalCallbacks::Get().graphicsDeviceEvent.Invoke(1);
    EXPECT_EQ(GetSpriteMaskStencilState(1), nullptr);
    EXPECT_EQ(renderer.GetOwnRenderData().buffersDirty, 1);
    GlobalCallbacks::Get().graphicsDeviceEvent.Invoke(0);
    EXPECT_NE(GetSpriteMaskStencilState(2), nullptr);
}

TEST_F(SpriteRendererTest, ANodeCarriesTheRenderDataColourFlipsAndMaskAndTwoMaterialsWarnEachTime)
{
    SpriteRenderer& renderer = MakeRenderer();
    Sprite& sprite = MakeSprite(100.0f, 100.0f);
    renderer.SetSprite(sprite.GetInstanceID());
    renderer.SetColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
    renderer.SetFlipY(true);
    renderer.SetMaskInteraction(kSpriteMaskInteractionVisibleOutside);
    // Exactly one material: the end of this test shows that two yield a warning and no node.
    renderer.SetMaterialCount(1);
    renderer.SetDrawMode(kSpriteDrawModeSliced);
    renderer.SetSize(Vector2f(2.0f, 2.0f));

    RenderNodeQueue queue(kMemTempAlloc);
    // The node starts as raw memory, so the checks below depend on Flatten having written each
    // field they read.
    queue.GetNodes().resize_uninitialized(1);
    PageCursor cursor;
    // The cursor hands out the queue's page memory, in which the sprite's extra node data is
    // placed.
    cursor.Initialize(queue.GetPageMemory());
    // Flatten returns the index of the node it wrote, or -1 when it wrote none.
    ASSERT_EQ(renderer.Flatten(queue.GetNodes().data(), {&renderer, 0.0f, 0, &cursor}), 0);
    const RenderNode& node = queue.GetNode(0);
    EXPECT_EQ(node.drawFlags, 1u) << "batched with like nodes";
    const auto* data = static_cast<const SpriteRenderNodeData*>(node.typeData);
    ASSERT_NE(data, nullptr);
    // In sliced mode the node must point at the renderer's generated buffers and not at those of
    // the sprite.
    EXPECT_EQ(data->meshBuffers, renderer.GetOwnRenderData().GetMeshBuffers());
    // Four vertices are a single quad: this sprite was given no borders that would cut it into
    // more pieces.
    EXPECT_EQ(data->meshData->vertexData.GetVertexCount(), 4u);
    EXPECT_EQ(data->color.g, 0.25f);
    EXPECT_EQ(data->flipX, 0);
    EXPECT_EQ(data->flipY, 1);
    EXPECT_EQ(data->maskInteraction, 2);
    // The id is the sprite's even though the mesh was generated by the renderer.
    EXPECT_EQ(node.meshId, sprite.GetSpriteID());
    EXPECT_EQ(node.lightProbeProxyVolumeIndex, -1);
    // The queue releases the node's references when it goes.

    renderer.SetMaterialCount(2);
    LogCapture log("more than 1 material");
    EXPECT_EQ(renderer.Flatten(queue.GetNodes().data(), {&renderer, 0.0f, 0, &cursor}), -1);
    EXPECT_EQ(renderer.Flatten(queue.GetNodes().data(), {&renderer, 0.0f, 0, &cursor}), -1);
    // Two refused calls, two entries: this warning is repeated for each attempt.
    EXPECT_EQ(log.GetEntries().size(), 2u);

    // No sprite, no node.
    SpriteRenderer& empty = MakeRenderer();
    EXPECT_EQ(empty.Flatten(queue.GetNodes().data(), {&empty, 0.0f, 0, &cursor}), -1);
}

// The indices of a quad written into the sprite's payload, with or without its vertices and its sub-mesh.
void FillSpriteQuad(Sprite& sprite, bool withVertices, bool withSubMesh)
{
    // The acquired reference belongs to this function and is given back by the Release at the end.
    SharedMeshData* data = sprite.GetRenderData().AcquireWritableSharedMeshData();
    // The vertices are only counted, never filled in, because the tests look at whether data is
    // complete and not at positions.
    data->ResizeVertices(withVertices ? 4 : 0);
    data->ResizeIndices(6);
    // Two triangles, 0-2-1 and 0-3-2, share the edge between corners 0 and 2.
    const uint16_t indices[6] = {0, 2, 1, 0, 3, 2};
    // Copies 6 indices of 2 bytes, 12 bytes in all, which the resize above has to make room for
    // first.
    std::memcpy(data->indexBuffer.data(), indices, sizeof(indices));
    if (withSubMesh)
    {
        data->subMeshes.resize_fill(1);
        data->subMeshes[0].indexCount = 6;
        // Claims four vertices even when none were allocated, so the missing vertices are the one
        // thing wrong with that sprite.
        data->subMeshes[0].vertexCount = 4;
    }
    data->Release();
}

TEST_F(SpriteRendererTest, PreparationWarnsOncePerIncompleteRendererAndJobsDeferUnreadyData)
{
    // Three cases: vertices without a sub-mesh must warn, a sub-mesh without vertices must be
    // passed over silently, and the full quad must be drawn.
    Sprite& broken = MakeSprite(10.0f, 10.0f);
    FillSpriteQuad(broken, true, false);
    Sprite& noVertices = MakeSprite(10.0f, 10.0f);
    FillSpriteQuad(noVertices, false, true);
    Sprite& quad = MakeSprite(10.0f, 10.0f);
    FillSpriteQuad(quad, true, true);
    SpriteRenderer& incomplete = MakeRenderer();
    incomplete.SetSprite(broken.GetInstanceID());
    SpriteRenderer& empty = MakeRenderer();
    empty.SetSprite(noVertices.GetInstanceID());
    SpriteRenderer& drawable = MakeRenderer();
    drawable.SetSprite(quad.GetInstanceID());
    for (SpriteRenderer* renderer : {&incomplete, &empty, &drawable})
        renderer->SetMaterialCount(1);

    const RendererScene& scene = GetRendererScene();
    std::vector<int32_t> indices;
    // Lists every dynamic node of the scene as visible, so no culling comes between the renderers
    // and the preparation.
    for (int i = 0; i < scene.GetDynamicCount(); ++i)
        indices.push_back(i);
    VisibleNodeList lists[kVisibleListCount];
    lists[kVisibleDynamicScene] = {scene.GetFirstDynamicNode(), indices.data(), int(indices.size())};

    // Sprite data is built on the main thread: a job defers it while stale.
    {
        RenderNodeQueue queue(kMemTempAlloc);
        queue.GetNodes().resize_uninitialized(indices.size());
        dynamic_array<RenderNodeDeferredEntry> deferred(kMemTempAlloc);
        RenderNodeQueuePrepareThreadContext context;
        context.nodes = queue.GetNodes().data();
        context.pageCursor.Initialize(queue.GetPageMemory());
        context.lists = lists;
        context.deferred = &deferred;
        context.BeginRange(0, int(indices.size()));
        PrepareSpriteNodesJob(context);
        // Nothing was written and all three renderers were deferred, the incomplete ones too: a
        // job does not judge data that is not ready yet.
        EXPECT_EQ(context.nextNode, 0);
        EXPECT_EQ(deferred.size(), 3u);
        // The nodes are still uninitialized. The queue releases the references of its nodes when
        // it goes, so they have to be removed before that.
        queue.GetNodes().clear();
    }
    for (int preparation = 0; preparation < 2; ++preparation)
    {
        // Each round captures afresh, so one entry per round means that the warning comes back
        // with the next preparation.
        LogCapture log("Incomplete mesh data in Sprite. Please reimport or recreate the Sprite.");
        RenderNodeQueue queue(kMemTempAlloc);
        // The first preparation builds the sprites' data on the main thread, the second finds it ready on jobs.
        EXPECT_EQ(FinishPrepareRenderNodes(PrepareRenderNodes(queue, lists, nullptr, 0)), preparation == 0);
        EXPECT_EQ(log.GetEntries().size(), 1u) << "once for the incomplete renderer, nothing for zero vertices";
        ASSERT_EQ(queue.GetNodes().size(), 1u);
        const RenderNode& node = queue.GetNode(0);
        EXPECT_EQ(node.renderer, &drawable);
        EXPECT_EQ(node.drawFlags, uint32_t(kRenderNodeBatchable | kRenderNodeInstancingWanted));
        EXPECT_EQ(node.singleDraw, &DrawSpriteNode);
        EXPECT_EQ(node.batchDraw, &DrawSpriteNodes);
        EXPECT_EQ(node.meshId, quad.GetSpriteID());
    }
}

TEST_F(SpriteRendererTest, GeneratedRenderDataIsListedOnce)
{
    // Counted relative to the start, since other renderers may already be listed.
    const size_t before = GetGeneratedSpriteRenderDataCount();
    SpriteRenderer& renderer = MakeRenderer();
    EXPECT_EQ(GetGeneratedSpriteRenderDataCount(), before + 1);
    LogCapture log("Attempt to insert 9Slice RenderData twice");
    // Creating the renderer has already listed this data, so the second insertion must log and
    // leave the count as it was.
    AddGeneratedSpriteRenderData(const_cast<SpriteRenderData*>(&renderer.GetOwnRenderData()));
    EXPECT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(GetGeneratedSpriteRenderDataCount(), before + 1);
}

TEST_F(SpriteRendererTest, TheSerializedFormRoundTrips)
{
    SpriteRenderer& source = MakeRenderer();
    Sprite& sprite = MakeSprite(100.0f, 100.0f);
    source.SetSprite(sprite.GetInstanceID());
    source.SetColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    source.SetFlipX(true);
    source.SetDrawMode(kSpriteDrawModeTiled);
    source.SetSize(Vector2f(3.0f, 4.0f));
    source.SetMaskInteraction(kSpriteMaskInteractionVisibleInside);
    StoredForm stored = StoreObject(source);
    EXPECT_FALSE(stored.tree.Root().FindByPath("m_WasSpriteAssigned").IsEmpty());

    // The same stored form goes through both readers, the converting one and the plain stream one.
    for (bool converting : {false, true})
    {
        // A new renderer for each pass, so matching values can only come from the data just read.
        SpriteRenderer& copy = MakeRenderer();
        if (converting)
            ConvertingReadObject(stored, copy);
        else
            StreamReadObject(stored, copy);
        EXPECT_EQ(copy.GetSpriteInstanceID(), sprite.GetInstanceID());
        EXPECT_EQ(copy.GetColor().b, 0.3f);
        EXPECT_TRUE(copy.GetFlipX());
        EXPECT_FALSE(copy.GetFlipY());
        EXPECT_EQ(copy.GetDrawMode(), kSpriteDrawModeTiled);
        // The sprite alone would give a height of 1, so 4 proves that the stored size was read and
        // not worked out again.
        EXPECT_EQ(copy.GetSize().y, 4.0f);
        EXPECT_TRUE(copy.GetWasSpriteAssigned());
        EXPECT_EQ(copy.GetMaskInteraction(), kSpriteMaskInteractionVisibleInside);
    }
}

TEST_F(SpriteRendererTest, TheAnimationBindingSetsSpritesFromExactlyNamedReferenceCurves)
{
    SpriteRendererAnimationBinding binding;
    GenericBinding generic;
    EXPECT_TRUE(binding.GenerateBinding("m_Sprite", true, generic));
    EXPECT_EQ(generic.attribute, 0u);
    // Wrong case and a trailing space must both fail: the name is compared exactly.
    for (const char* name : {"m_sprite", "M_Sprite", "m_Sprite "})
        EXPECT_FALSE(binding.GenerateBinding(name, true, generic)) << name;
    EXPECT_FALSE(binding.GenerateBinding("m_Sprite", false, generic));

    SpriteRenderer& renderer = MakeRenderer();
    Sprite& sprite = MakeSprite(300.0f, 100.0f);
    BoundCurve bound;
    EXPECT_EQ(binding.BindValue(renderer, generic, bound), &Sprite::s_ClassTypeRecord);
    // BindValue only reports the value type and leaves the bound curve untouched, so the target is
    // set by hand.
    bound.target = &renderer;
    binding.SetObjectReferenceValue(bound, sprite.GetInstanceID());
    EXPECT_EQ(binding.GetObjectReferenceValue(bound), sprite.GetInstanceID());
    // Setting through the binding follows the same path as a direct SetSprite: 300 pixels give a
    // width of 3.
    EXPECT_EQ(renderer.GetSize().x, 3.0f);
    EXPECT_EQ(binding.GetFloatValue(bound), 0.0f);

    renderer.ClearPropertyBlock();
    // A curve sets its sprite at every evaluation, so repeating the same one must cost no refresh.
    binding.SetObjectReferenceValue(bound, sprite.GetInstanceID());
    EXPECT_EQ(renderer.GetPropertyBlock(), nullptr);
}

TEST_F(SpriteRendererTest, TheTransformUpdateBoundsSpritesWithoutTheMirrorBit)
{
    SpriteRenderer& renderer = MakeRenderer();
    renderer.SetSprite(MakeSprite(100.0f, 100.0f).GetInstanceID());
    Transform& transform = TransformOf(renderer);
    // One negative axis is an odd count, which would normally set the mirror bit that the check
    // below expects to be clear.
    transform.SetLocalScale(Vector3f(-2.0f, 1.0f, 1.0f));
    transform.SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    renderer.UpdateTransformInfo();
    const RendererTransformInfo& info = renderer.GetTransformInfo();
    EXPECT_EQ(info.transformType & kTransformTypeOddNegativeScale, 0u);
    // The local extent 0.5 doubles to 1 under the scale of -2, and the centre follows the position
    // to 5.
    ExpectRendererBox(info.worldBounds, {5.0f, 0, 0}, {1.0f, 0.5f, 0.1f});
}
} // namespace
