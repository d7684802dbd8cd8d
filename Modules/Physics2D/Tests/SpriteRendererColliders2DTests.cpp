// Colliders beside a sprite renderer: an auto-tiling box follows the
// renderer's sliced size through "OnSpriteTilingPropertyChange", and a
// polygon collider's reset takes the renderer's sprite outline.

#include <gtest/gtest.h>

#include "Modules/Physics2D/Public/BoxCollider2D.h"
#include "Modules/Physics2D/Public/PolygonCollider2D.h"
#include "Modules/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/2D/Common/SlicedSpriteMesh.h"
#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/2D/SpriteRenderer/SpriteRenderer.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Misc/DeferredRelease.h"
#include "Runtime/Objects/EngineMessageHandler.h"

namespace
{
// Adds the renderer classes, a renderer scene and one shared sprite to the physics fixture.
// GoogleTest runs TearDown before the destructor, so renderers leave the scene while it still
// exists.
class SpriteRendererColliders2DTest : public testing::Test, public Physics2DSceneFixture
{
protected:
    SpriteRendererColliders2DTest()
    {
        // The base class is set up before SpriteRenderer and cleaned up after it.
        Renderer::InitializeClass();
        Renderer::PostInitializeClass();
        SpriteRenderer::PostInitializeClass();
        GetEngineMessageHandler().BuildSupportTable();
        CreateRendererScene();
        m_Texture = ProducePhysics2DObject<Texture2D>();
        EXPECT_TRUE(m_Texture->InitTexture(64, 64, kTexFormatRGBA32, 0, 1, -1, 0, kTexDim2D));
        m_Sprite = ProducePhysics2DObject<Sprite>();
        m_Sprite->SetRect(Rectf(0.0f, 0.0f, 100.0f, 100.0f));
        m_Sprite->SetPivot(Vector2f(0.5f, 0.5f));
        // The border is in pixels; at 100 pixels per unit it reaches the collider as 0.1.
        m_Sprite->SetBorder(Vector4f(10.0f, 10.0f, 10.0f, 10.0f));
        m_Sprite->GetRenderData().texture = PPtr<Texture2D>(m_Texture);
        // Comes after the rect, pivot, border and texture are set, so the sprite awakes with its
        // final data.
        m_Sprite->AwakeAfterLoad(kAwakeAfterCreation);
    }
    ~SpriteRendererColliders2DTest() override
    {
        // This body runs before the physics base is destroyed, so the renderers' GameObjects may
        // still exist here; TearDown has already deactivated them.
        DestroyRendererScene();
        SpriteRenderer::CleanupClass();
        Renderer::CleanupClass();
        m_Renderers.clear();
        ProcessDeferredReleases();
    }
    void TearDown() override
    {
        // Out of the renderer scene before it goes.
        for (SpriteRenderer* renderer : m_Renderers)
            renderer->GetGameObjectPtr()->Deactivate(0);
        // The sprite refers to the texture and goes first. By now no active renderer is using
        // either.
        DestroyAndFreeObject(m_Sprite);
        DestroyAndFreeObject(m_Texture);
    }

    SpriteRenderer& AddRenderer(GameObject& gameObject)
    {
        SpriteRenderer& renderer = Add<SpriteRenderer>(gameObject);
        renderer.SetSprite(m_Sprite->GetInstanceID());
        // Remembered for TearDown only; the list does not own the renderers.
        m_Renderers.push_back(&renderer);
        return renderer;
    }

    Sprite* m_Sprite = nullptr;
    Texture2D* m_Texture = nullptr;
    std::vector<SpriteRenderer*> m_Renderers;
};

TEST_F(SpriteRendererColliders2DTest, AnAutoTilingBoxFollowsItsSlicedRenderersTiling)
{
    GameObject& gameObject = Make(Vector3f(0.0f, 0.0f, 0.0f));
    SpriteRenderer& renderer = AddRenderer(gameObject);
    BoxCollider2D& box = Add<BoxCollider2D>(gameObject);
    box.m_AutoTiling = true;
    gameObject.Activate();
    // The reset records the renderer's current state: draw mode 0 and the sprite's natural size.
    box.ResetWithContext();
    EXPECT_EQ(box.m_TilingProperty.drawMode, 0);
    EXPECT_EQ(box.m_TilingProperty.oldSize, Vector2f(1.0f, 1.0f)) << "100 pixels at 100 pixels per unit";

    // Nothing below calls the box. Its tiling data changes only because the renderer announces its
    // new draw mode and size.
    renderer.SetDrawMode(kSpriteDrawModeSliced);
    renderer.SetSize(Vector2f(3.0f, 2.0f));
    EXPECT_EQ(box.m_TilingProperty.drawMode, kSpriteDrawModeSliced);
    EXPECT_EQ(box.m_TilingProperty.newSize, Vector2f(3.0f, 2.0f));
    EXPECT_EQ(box.m_TilingProperty.border, Vector4f(0.1f, 0.1f, 0.1f, 0.1f));
    EXPECT_TRUE(box.IsTilingActive());
}

TEST_F(SpriteRendererColliders2DTest, APolygonResetTakesTheSpritesOutlineAndElseThePentagon)
{
    auto& shape = m_Sprite->GetPhysicsShape();
    // Makes one empty outline, which the next lines fill with a triangle. It differs from the
    // pentagon in its number of points, so the source of the path is plain.
    shape.resize_fill(1, dynamic_array<Vector2f>(kMemTest));
    shape[0].push_back(Vector2f(-0.5f, -0.5f));
    shape[0].push_back(Vector2f(0.5f, -0.5f));
    shape[0].push_back(Vector2f(0.0f, 0.5f));

    GameObject& gameObject = Make(Vector3f(0.0f, 0.0f, 0.0f));
    SpriteRenderer& renderer = AddRenderer(gameObject);
    PolygonCollider2D& collider = Add<PolygonCollider2D>(gameObject);
    gameObject.Activate();
    collider.ResetWithContext();
    ASSERT_EQ(collider.GetPoints().GetPathCount(), 1u);
    ASSERT_EQ(collider.GetPoints().GetPath(0).size(), 3u) << "the sprite's outline";
    EXPECT_EQ(collider.GetPoints().GetPath(0)[2], Vector2f(0.0f, 0.5f));

    // Instance ID 0 means no sprite. The second reset must replace the triangle, not add to it, so
    // the path count stays 1.
    renderer.SetSprite(0);
    collider.ResetWithContext();
    ASSERT_EQ(collider.GetPoints().GetPathCount(), 1u);
    EXPECT_EQ(collider.GetPoints().GetPath(0).size(), 5u) << "no sprite: the pentagon";
}
} // namespace
