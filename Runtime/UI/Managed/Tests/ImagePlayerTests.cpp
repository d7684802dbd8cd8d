// Images and texts in the played player: a simple image keeps its sprite's
// aspect, a sliced one leaves its centre out, horizontal and radial fills
// cover their part, all drawn on llvmpipe; every fill method and origin
// covers its share of the rect; sliced and tiled meshes and the tile limit;
// the image's set-if-changed properties and repaired loaded data, its alpha
// hit test, and the earlier field names. A text wraps and aligns its string.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/TextRendering/Font.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/UI/Managed/Image.h"
#include "Runtime/UI/Managed/Mask.h"
#include "Runtime/UI/Managed/RawImage.h"
#include "Runtime/UI/Managed/Tests/WidgetScene.h"
#include "Runtime/UI/Managed/Text.h"
#include "Runtime/UI/Managed/VertexHelper.h"

namespace image_test
{
namespace
{
using namespace widget_test;
using FenraEngine::Vector2;
using FenraEngine::Vector3;
using FenraEngine::UI::Image;
using FenraEngine::UI::VertexHelper;

template<class T>
T* On(const char* name)
{
    FenraEngine::GameObject* object = FenraEngine::GameObject::Find(orrery::String::New(name));
    return object != nullptr ? object->GetComponent<T>() : nullptr;
}

VertexHelper* NewHelper()
{
    auto* helper = orrery::New<VertexHelper>();
    helper->Construct();
    return helper;
}

// The area the helper's triangles cover and its centroid.
std::pair<float, Vector2> CoveredArea(VertexHelper* vh)
{
    float area = 0.0f;
    Vector2 weighted(0.0f, 0.0f);
    for (int32_t i = 0; i + 2 < vh->get_indexCount(); i += 3)
    {
        const Vector3 a = vh->m_Positions->get_Item(vh->m_Indices->get_Item(i));
        const Vector3 b = vh->m_Positions->get_Item(vh->m_Indices->get_Item(i + 1));
        const Vector3 c = vh->m_Positions->get_Item(vh->m_Indices->get_Item(i + 2));
        const float triangle = std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        area += triangle;
        weighted = weighted + Vector2((a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f) * triangle;
    }
    return {area, area > 0.0f ? weighted / area : Vector2(0.0f, 0.0f)};
}

// Red images of the 4 x 4 white texture on a blue screen, from the top-left corner:
//  "Aspect"   simple, a 4 x 2 sprite kept in aspect in 100 x 100 at (10, 10): drawn 100 x 50 at its top (the pivot);
//  "Sliced"   sliced, 10-unit borders, no centre, 100 x 100 at (130, 10);
//  "Half"     filled horizontally from the right, amount 0.5, 100 x 100 at (10, 130);
//  "Quarter"  filled radial 360 from the bottom, clockwise, amount 0.25, 100 x 100 at (130, 130);
//  "Loose"    simple without a sprite: its colour over its whole rect, 20 x 20 at (250, 10).
class ImagePlayerThroughTheDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        const auto canvas = AddCanvas(scene, false);
        const SpriteSheet sheet = SpriteSheet::Add(scene);
        const int64_t wide = sheet.Sprite(scene, "Wide", 4, 2);
        const int64_t square = sheet.Sprite(scene, "Square", 4, 4);
        const int64_t framed = sheet.Sprite(scene, "Framed", 4, 4, 10, R"({"x": 1, "y": 1, "z": 1, "w": 1})");
        const std::string red = R"("m_Color": )" + ColorJson(1, 0, 0);
        const auto image = [&](const char* name, int64_t sprite, const std::string& fields, float x, float y, float size) {
            const std::string spriteField =
                sprite != 0 ? R"(, "m_Sprite": )" + SceneDocument::Reference(sprite) : std::string();
            scene.AddGameObject(name, {CanvasRenderer(), UI("Image", red + spriteField + fields)},
                                TopLeftRect(canvas.transform, x, y, size, size));
        };
        image("Aspect", wide, R"(, "m_PreserveAspect": 1)", 10, 10, 100);
        image("Sliced", framed, R"(, "m_Type": 1, "m_FillCenter": 0)", 130, 10, 100);
        image("Half", square, R"(, "m_Type": 3, "m_FillMethod": 0, "m_FillOrigin": 1, "m_FillAmount": 0.5)", 10, 130, 100);
        image("Quarter", square, R"(, "m_Type": 3, "m_FillMethod": 4, "m_FillOrigin": 0, "m_FillAmount": 0.25)", 130, 130,
              100);
        image("Loose", 0, "", 250, 10, 20);
        // Loaded data to repair, and a sprite stored under its earlier name.
        scene.AddGameObject("Repaired", {CanvasRenderer(), UI("Image", R"("m_Sprite": )" + SceneDocument::Reference(square) +
                                                                           R"(, "m_FillMethod": 1, "m_FillOrigin": 2, "m_FillAmount": 3)")},
                            TopLeftRect(canvas.transform, 400, 400, 10, 10));
        // A sprite whose atlas is registered later, so it has no texture yet.
        const int64_t leaf = scene.AddObject(R"({"class": "Sprite", "fields": {"m_Name": "Leaf", "m_AtlasTags": ["ui"],
            "m_RenderDataKey": {"first": {"data[0]": 1, "data[1]": 2, "data[2]": 3, "data[3]": 4}, "second": 21}}})");
        scene.AddObject(R"({"class": "SpriteAtlas", "fields": {"m_Name": "Leaves", "m_Tag": "ui", "m_RenderDataMap": [
            {"first": {"first": {"data[0]": 1, "data[1]": 2, "data[2]": 3, "data[3]": 4}, "second": 21},
             "second": {"textureRect": {"x": 0, "y": 0, "width": 4, "height": 4}, "settingsRaw": 3}}]}})");
        scene.AddGameObject("Waiting", {CanvasRenderer(), UI("Image", R"("m_Sprite": )" + SceneDocument::Reference(leaf))},
                            TopLeftRect(canvas.transform, 420, 400, 10, 10));
        ASSERT_TRUE(m_Game.Build(WithRectTransforms(scene.Text())));
        ASSERT_TRUE(m_Game.Start());
    }
    void TearDown() override { m_Game.Stop(); }

    LogCapture m_Log;
    GameTestScene m_Game;
};

TEST_F(ImagePlayerThroughTheDevice, SimpleSlicedAndFilledImagesDrawTheirMeshes)
{
    const PresentedFrame frame = RunFramesCapturingTheLast(m_Game, 3);
    ExpectPixel(frame, 60, 35, kRed, "the aspect-kept sprite, against its top-left pivot");
    ExpectPixel(frame, 60, 85, kBlue, "below the 100 x 50 aspect-kept quad");
    ExpectPixel(frame, 135, 60, kRed, "the sliced image's left border");
    ExpectPixel(frame, 180, 15, kRed, "its top border");
    ExpectPixel(frame, 180, 60, kBlue, "its centre, left out");
    ExpectPixel(frame, 85, 180, kRed, "the right half of the horizontal fill");
    ExpectPixel(frame, 35, 180, kBlue, "its left half");
    ExpectPixel(frame, 155, 205, kRed, "the radial fill's first quarter (bottom-left)");
    ExpectPixel(frame, 205, 155, kBlue, "its top-right quarter");
    ExpectPixel(frame, 155, 155, kBlue, "its top-left quarter");
    ExpectPixel(frame, 260, 20, kRed, "an image without a sprite");

    Image* repaired = On<Image>("Repaired");
    ASSERT_NE(repaired, nullptr);
    EXPECT_EQ(repaired->get_fillOrigin(), 0) << "a vertical fill from origin 2";
    EXPECT_EQ(repaired->get_fillAmount(), 1.0f);
    ExpectNoErrors(m_Log);
}

TEST_F(ImagePlayerThroughTheDevice, EveryFillMethodAndOriginCoversItsShare)
{
    m_Game.RunFrames(1);
    Image* image = On<Image>("Quarter");
    VertexHelper* vh = NewHelper();
    const struct
    {
        Image::FillMethod method;
        int origins;
    } methods[] = {{Image::FillMethod::Horizontal, 2},
                   {Image::FillMethod::Vertical, 2},
                   {Image::FillMethod::Radial90, 4},
                   {Image::FillMethod::Radial180, 4},
                   {Image::FillMethod::Radial360, 4}};
    for (const auto& entry : methods)
        for (bool clockwise : {true, false})
        {
            std::set<std::pair<int, int>> centroids;
            for (int origin = 0; origin < entry.origins; ++origin)
            {
                SCOPED_TRACE("method " + std::to_string(int(entry.method)) + " origin " + std::to_string(origin) +
                             (clockwise ? " clockwise" : " anticlockwise"));
                image->set_fillMethod(entry.method);
                image->set_fillOrigin(origin);
                image->set_fillClockwise(clockwise);
                for (const auto& [amount, share] : {std::pair{1.0f, 1.0f}, {0.5f, 0.5f}, {0.0005f, 0.0f}})
                {
                    image->set_fillAmount(amount);
                    image->OnPopulateMesh(vh);
                    const auto [area, centroid] = CoveredArea(vh);
                    EXPECT_NEAR(area, 10000.0f * share, 1.0f) << "amount " << amount;
                    if (amount == 0.0005f)
                    {
                        EXPECT_EQ(vh->get_vertexCount(), 0);
                    }
                    if (amount == 0.5f)
                        centroids.insert({int(std::lround(centroid.x)), int(std::lround(centroid.y))});
                }
            }
            EXPECT_EQ(int(centroids.size()), entry.origins) << "each origin fills another part";
        }

    // The right quarter of the rect and of the uv range; a radial 360 eighth is one half-cut quarter.
    image->set_fillMethod(Image::FillMethod::Horizontal);
    image->set_fillOrigin(1);
    image->set_fillAmount(0.25f);
    image->OnPopulateMesh(vh);
    ASSERT_EQ(vh->get_vertexCount(), 4);
    EXPECT_FLOAT_EQ(vh->m_Positions->get_Item(0).x, 75.0f);
    EXPECT_FLOAT_EQ(vh->m_Positions->get_Item(2).x, 100.0f);
    EXPECT_FLOAT_EQ(vh->m_Uv0S->get_Item(0).x, 0.75f);
    EXPECT_FLOAT_EQ(vh->m_Uv0S->get_Item(2).x, 1.0f);
    image->set_fillMethod(Image::FillMethod::Radial360);
    image->set_fillOrigin(0);
    image->set_fillClockwise(true);
    image->set_fillAmount(0.125f);
    image->OnPopulateMesh(vh);
    EXPECT_EQ(vh->get_vertexCount(), 4) << "one quarter's quad";
    EXPECT_NEAR(CoveredArea(vh).first, 1250.0f, 1.0f);
}

TEST_F(ImagePlayerThroughTheDevice, SlicedAndTiledMeshesAndTheTileLimit)
{
    m_Game.RunFrames(1);
    VertexHelper* vh = NewHelper();
    Image* sliced = On<Image>("Sliced");
    sliced->OnPopulateMesh(vh);
    EXPECT_EQ(vh->get_vertexCount(), 32) << "eight slices without the centre";
    EXPECT_EQ(vh->get_indexCount(), 48);
    sliced->set_fillCenter(true);
    sliced->OnPopulateMesh(vh);
    EXPECT_EQ(vh->get_vertexCount(), 36);
    // Borders of 10 + 10 units in a rect 15 wide shrink to 7.5 + 7.5.
    sliced->get_rectTransform()->set_sizeDelta(Vector2(15.0f, 100.0f));
    sliced->OnPopulateMesh(vh);
    float minX = 1e9f, secondX = 1e9f;
    for (int32_t i = 0; i < vh->get_vertexCount(); ++i)
        minX = std::fmin(minX, vh->m_Positions->get_Item(i).x);
    for (int32_t i = 0; i < vh->get_vertexCount(); ++i)
        if (vh->m_Positions->get_Item(i).x > minX + 0.01f)
            secondX = std::fmin(secondX, vh->m_Positions->get_Item(i).x);
    EXPECT_NEAR(secondX - minX, 7.5f, 0.01f);
    // Without a border a sliced image is the simple quad.
    Image* plain = On<Image>("Half");
    plain->set_type(Image::Type::Sliced);
    plain->OnPopulateMesh(vh);
    EXPECT_EQ(vh->get_vertexCount(), 4);

    // Tiles of 4 units (a 4-texel sprite at 100 per unit) over 800 x 400: 200 x 100 tiles are too many.
    plain->set_type(Image::Type::Tiled);
    plain->get_rectTransform()->set_sizeDelta(Vector2(800.0f, 400.0f));
    plain->OnPopulateMesh(vh);
    EXPECT_EQ(vh->get_vertexCount(), 90 * 180 * 4) << "enlarged to 90 x 180 tiles";
    EXPECT_TRUE(m_Log.HasMessage("Too many sprite tiles on Image \"Half\""));
    // 25 x 10 tiles fit, the last column cut in half with its uv.
    plain->get_rectTransform()->set_sizeDelta(Vector2(98.0f, 40.0f));
    plain->OnPopulateMesh(vh);
    EXPECT_EQ(vh->get_vertexCount(), 25 * 10 * 4);
    float maxU = 0.0f, maxX = 0.0f;
    for (int32_t i = 0; i < vh->get_vertexCount(); ++i)
        if (vh->m_Positions->get_Item(i).x > maxX)
        {
            maxX = vh->m_Positions->get_Item(i).x;
            maxU = vh->m_Uv0S->get_Item(i).x;
        }
    EXPECT_FLOAT_EQ(maxX, 98.0f);
    EXPECT_FLOAT_EQ(maxU, 0.5f);
}

TEST_F(ImagePlayerThroughTheDevice, PropertiesChangeOnlyOnARealChangeAndTheHitTestFollowsItsThreshold)
{
    m_Game.RunFrames(1);
    Image* image = On<Image>("Quarter");
    image->set_fillMethod(Image::FillMethod::Radial180);
    image->set_fillOrigin(3);
    image->set_fillMethod(Image::FillMethod::Radial180);
    EXPECT_EQ(image->get_fillOrigin(), 3) << "the same method keeps the origin";
    image->set_fillMethod(Image::FillMethod::Radial90);
    EXPECT_EQ(image->get_fillOrigin(), 0) << "another method starts from 0";
    for (const auto& [set, stored] : {std::pair{1.5f, 1.0f}, {-2.0f, 0.0f}, {0.3f, 0.3f}})
    {
        image->set_fillAmount(set);
        EXPECT_EQ(image->get_fillAmount(), stored);
    }
    m_Game.RunFrames(1);
    image->m_VertsDirty = false;
    image->set_fillAmount(0.3f);
    EXPECT_FALSE(image->m_VertsDirty) << "an unchanged amount marks nothing";
    image->set_eventAlphaThreshold(0.25f);
    EXPECT_FLOAT_EQ(image->get_alphaHitTestMinimumThreshold(), 0.75f);

    // The white sprite is opaque everywhere: every threshold up to 1 hits, above it none.
    const Vector2 centre(180.0f, float(FenraEngine::Screen::get_height()) - 180.0f);
    for (const auto& [threshold, hit] : {std::pair{0.0f, true}, {1.0f, true}, {1.01f, false}})
    {
        image->set_alphaHitTestMinimumThreshold(threshold);
        EXPECT_EQ(image->IsRaycastLocationValid(centre, nullptr), hit) << threshold;
    }
    ExpectNoErrors(m_Log);
}

// An image whose sprite has no texture waits for its atlas and is rebuilt when an atlas that binds it is registered.
TEST_F(ImagePlayerThroughTheDevice, AnImageWaitingForItsAtlasRebuildsWhenTheAtlasIsRegistered)
{
    m_Game.RunFrames(1);
    Image* waiting = On<Image>("Waiting");
    ASSERT_NE(waiting, nullptr);
    orrery::List<Image*>* tracked = Image::SharedStatics().s_TrackedTexturelessImages;
    EXPECT_TRUE(tracked->Contains(waiting));
    EXPECT_FALSE(tracked->Contains(On<Image>("Half"))) << "a sprite with its texture is not tracked";
    auto* atlas = FenraEngine::Object::FindObjectOfType<FenraEngine::U2D::SpriteAtlas>();
    ASSERT_NE(atlas, nullptr);
    m_Game.RunFrames(1);
    waiting->m_VertsDirty = false;
    FenraEngine::U2D::SpriteAtlasManager::PostRegisteredAtlas(atlas);
    EXPECT_FALSE(tracked->Contains(waiting)) << "no longer waiting";
    EXPECT_TRUE(waiting->m_VertsDirty) << "rebuilt";
    // Tiled while its sprite has no texture: quad tiles, no texture wrap mode to read.
    waiting->set_type(Image::Type::Tiled);
    VertexHelper* vh = NewHelper();
    waiting->OnPopulateMesh(vh);
    EXPECT_GT(vh->get_vertexCount(), 0);
    ExpectNoErrors(m_Log);
}

// Stored data under the widgets' earlier field names is read into the current fields.
TEST(WidgetFieldNamesPlayerTest, TheEarlierFieldNamesStillRead)
{
    SceneDocument scene;
    AddCanvas(scene, false);
    GameTestScene game;
    ASSERT_TRUE(game.Build(WithRectTransforms(scene.Text())));
    ASSERT_TRUE(game.Start());
    const struct
    {
        const char* typeName;
        const char* newName;
        const char* oldName;
    } renames[] = {
        {"Image", "m_Sprite", "m_Frame"},
        {"RawImage", "m_Texture", "m_Tex"},
        {"Mask", "m_ShowMaskGraphic", "m_ShowGraphic"},
        {"Button", "m_OnClick", "onClick"},
        {"ColorBlock", "m_HighlightedColor", "highlightedColor"},
        {"ColorBlock", "m_HighlightedColor", "m_SelectedColor"},
        {"AnimationTriggers", "m_HighlightedTrigger", "m_SelectedTrigger"},
        {"Navigation", "m_Mode", "mode"},
        {"SpriteState", "m_HighlightedSprite", "m_SelectedSprite"},
        {"Selectable", "m_TargetGraphic", "highlightGraphic"},
        {"Selectable", "m_TargetGraphic", "m_HighlightGraphic"},
        {"Toggle", "m_IsOn", "m_IsActive"},
    };
    for (const auto& rename : renames)
    {
        core::string oldNames[4];
        const int count = GetOldFieldNames(rename.typeName, rename.newName, oldNames, 4);
        EXPECT_NE(std::find(oldNames, oldNames + count, core::string(rename.oldName)), oldNames + count)
            << rename.typeName << "." << rename.newName;
    }
    game.Stop();
}
}
}
