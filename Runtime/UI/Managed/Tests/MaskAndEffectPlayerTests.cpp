// Stencil masks and mesh effects in the played player: a mask shows its
// children only inside its graphic's pixels (a half-filled image here), a
// nested mask only where both are, drawn on llvmpipe; the stencil variants
// are shared, counted and released; masks deeper than the stencil holds
// and materials without stencil properties are refused with a log. A
// shadow and an outline add their offset copies; the vertex helper's forms.

#include <gtest/gtest.h>

#include <string>

#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/UI/Managed/Image.h"
#include "Runtime/UI/Managed/ManagedStatics.h"
#include "Runtime/UI/Managed/Mask.h"
#include "Runtime/UI/Managed/MeshEffects.h"
#include "Runtime/UI/Managed/StencilMaterial.h"
#include "Runtime/UI/Managed/Tests/WidgetScene.h"
#include "Runtime/UI/Managed/VertexHelper.h"

namespace mask_test
{
namespace
{
using namespace widget_test;
using FenraEngine::Color32;
using FenraEngine::UIVertex;
using FenraEngine::Vector2;
using FenraEngine::Vector3;
using FenraEngine::UI::Image;
using FenraEngine::UI::Mask;
using FenraEngine::UI::StencilMaterial;
using FenraEngine::UI::VertexHelper;
namespace Rendering = FenraEngine::Rendering;

// Neither the object nor the component is checked, so the name must be that of an active object in
// the scene.
template<class T>
T* On(const char* name)
{
    return FenraEngine::GameObject::Find(orrery::String::New(name))->GetComponent<T>();
}

// A 10 x 10 square starting at the lower left corner and going clockwise. The fourth vertex alone
// has alpha 100, which lets the shadow test tell a multiplied alpha from a replaced one. The
// effects change the helper they are given, so each check takes a new square.
VertexHelper* Quad()
{
    auto* vh = orrery::New<VertexHelper>();
    vh->Construct();
    const Color32 white(255, 255, 255, 255);
    vh->AddVert(Vector3(0, 0, 0), white, Vector2(0, 0));
    vh->AddVert(Vector3(0, 10, 0), white, Vector2(0, 1));
    vh->AddVert(Vector3(10, 10, 0), white, Vector2(1, 1));
    vh->AddVert(Vector3(10, 0, 0), Color32(255, 255, 255, 100), Vector2(1, 0));
    vh->AddTriangle(0, 1, 2);
    vh->AddTriangle(2, 3, 0);
    return vh;
}

// Nothing logged an error but the ninth nested mask.
void ExpectNoErrorsButTheDeepMasks(const LogCapture& log)
{
    // Exceptions fail whatever they say, and errors fail unless they are about the depth. Warnings
    // pass, so a missing stencil property would not be caught here.
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_TRUE(entry.logType != kLogTypeException &&
                    (entry.logType != kLogTypeError || entry.message.find("depth > 8") != std::string::npos))
            << entry.message;
}

// The stencil table's entry of a variant, or null.
FenraEngine::UI::MatEntry* EntryOf(FenraEngine::Material* variant)
{
    // The list may be null, which the loop condition allows for. Entries are matched by the
    // variant's pointer, so passing an ordinary material, or a variant already released, gives
    // null.
    orrery::List<FenraEngine::UI::MatEntry*>* entries = FenraEngine::UI::StaticsOf<StencilMaterial>().m_List;
    for (int32_t i = 0; entries != nullptr && i < entries->get_Count(); ++i)
        if (entries->get_Item(i)->customMat == variant)
            return entries->get_Item(i);
    return nullptr;
}

// On a blue screen: "Mask", a 100 x 100 image at (10, 10) filled horizontally to its left half whose mask
// hides the image itself, holding "Child", a red image over the whole mask rect, and "Inner", a second
// mask (a simple image at (0, 50) of 100 x 50, shown white) holding "Deep", a green image over the mask.
// "Shadowed" is a red 40 x 40 image at (150, 10) with a black shadow 10 right and 10 down.
class StencilMaskPlayerThroughTheDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        const auto canvas = AddCanvas(scene, false);
        const SpriteSheet sheet = SpriteSheet::Add(scene);
        // A fragment without a trailing comma; each use that adds fields starts its own part with
        // one.
        const std::string sprite = R"("m_Sprite": )" + SceneDocument::Reference(sheet.Sprite(scene, "Square", 4, 4));
        // The rect spans 10 to 110 both ways, but being half filled it has pixels only from x 10
        // to 60. The mask must follow those pixels and not the rect.
        const auto mask = scene.AddGameObject(
            "Mask",
            {CanvasRenderer(), UI("Image", sprite + R"(, "m_Type": 3, "m_FillMethod": 0, "m_FillAmount": 0.5)"),
             UI("Mask", R"("m_ShowMaskGraphic": 0)")},
            TopLeftRect(canvas.transform, 10, 10, 100, 100));
        scene.AddGameObject("Child", {CanvasRenderer(), UI("Image", sprite + R"(, "m_Color": )" + ColorJson(1, 0, 0))},
                            TopLeftRect(mask.transform, 0, 0, 100, 100));
        // Covers y 60 to 110 on the screen, the lower half of the outer mask, so the pixel tests
        // can look at the red child above it and the green one over it.
        const auto inner = scene.AddGameObject("Inner", {CanvasRenderer(), UI("Image", sprite), UI("Mask")},
                                               TopLeftRect(mask.transform, 0, 50, 100, 50));
        scene.AddGameObject("Deep", {CanvasRenderer(), UI("Image", sprite + R"(, "m_Color": )" + ColorJson(0, 1, 0))},
                            TopLeftRect(inner.transform, 0, 0, 100, 50));
        // The effect distance counts y upward, so -10 moves the shadow down. The image spans 150
        // to 190 by 10 to 50 and the shadow 160 to 200 by 20 to 60.
        scene.AddGameObject("Shadowed",
                            {CanvasRenderer(), UI("Image", sprite + R"(, "m_Color": )" + ColorJson(1, 0, 0)),
                             UI("Shadow", R"("m_EffectColor": )" + ColorJson(0, 0, 0) + R"(, "m_EffectDistance": )" +
                                              Vec2(10, -10))},
                            TopLeftRect(canvas.transform, 150, 10, 40, 40));
        // Nine nested masks: the ninth would need a ninth stencil bit.
        int64_t father = canvas.transform;
        // Each level becomes the parent of the next. Only the first is offset, to keep the stack
        // clear of the other objects; the rest lie exactly on their parents.
        for (int level = 1; level <= 9; ++level)
            father = scene.AddGameObject("Level" + std::to_string(level), {CanvasRenderer(), UI("Image", sprite), UI("Mask")},
                                         TopLeftRect(father, level == 1 ? 300 : 0, level == 1 ? 150 : 0, 10, 10))
                         .transform;
        ASSERT_TRUE(m_Game.Build(WithRectTransforms(scene.Text())));
        ASSERT_TRUE(m_Game.Start());
    }
    void TearDown() override { m_Game.Stop(); }

    LogCapture m_Log;
    GameTestScene m_Game;
};

TEST_F(StencilMaskPlayerThroughTheDevice, AStencilMaskShowsItsChildrenOnlyInsideTheMaskGraphicsPixels)
{
    const PresentedFrame frame = RunFramesCapturingTheLast(m_Game, 3);
    ExpectPixel(frame, 30, 30, kRed, "the child inside the mask graphic's filled half");
    ExpectPixel(frame, 90, 30, kBlue, "the child over the mask's unfilled half");
    ExpectPixel(frame, 130, 30, kBlue, "outside the mask");
    ExpectPixel(frame, 30, 85, kGreen, "the nested child inside both masks");
    ExpectPixel(frame, 90, 85, kBlue, "the inner mask and its child outside the outer mask's pixels");
    ExpectPixel(frame, 170, 30, kRed, "the shadowed image");
    // Inside the shadow's rect but past the image's right and lower edges, so only the copy can
    // colour it.
    ExpectPixel(frame, 195, 55, kBlack, "its shadow, 10 right and 10 down");
    // Below the image and 5 left of where the shadow starts, so the background shows.
    ExpectPixel(frame, 155, 55, kBlue, "left of the shadow");
    ExpectNoErrorsButTheDeepMasks(m_Log);

    // The children test the bits of their masks; the inner mask writes its own bit over the outer one.
    const auto entry = [](const char* name) { return EntryOf(On<Image>(name)->get_materialForRendering()); };
    // Each nesting level owns one bit, and a mask's id is its own bit together with those of the
    // masks above. Inner, one level down, has id 1 + 2 = 3 but reads only bit 1: it draws where
    // the outer mask is and then writes both bits. Deep tests both. Level8 has seven masks above
    // it, hence read mask 127 and id 255, the last that fits in eight bits.
    const struct
    {
        const char* name;
        int32_t id, readMask, writeMask;
        Rendering::StencilOp operation;
        Rendering::CompareFunction comparison;
        Rendering::ColorWriteMask colour;
    } variants[] = {
        {"Child", 1, 1, 0, Rendering::StencilOp::Keep, Rendering::CompareFunction::Equal, Rendering::ColorWriteMask::All},
        {"Deep", 3, 3, 0, Rendering::StencilOp::Keep, Rendering::CompareFunction::Equal, Rendering::ColorWriteMask::All},
        {"Mask", 1, 255, 255, Rendering::StencilOp::Replace, Rendering::CompareFunction::Always, Rendering::ColorWriteMask::None},
        {"Inner", 3, 1, 3, Rendering::StencilOp::Replace, Rendering::CompareFunction::Equal, Rendering::ColorWriteMask::All},
        {"Level8", 255, 127, 255, Rendering::StencilOp::Replace, Rendering::CompareFunction::Equal, Rendering::ColorWriteMask::All},
    };
    for (const auto& expected : variants)
    {
        SCOPED_TRACE(expected.name);
        FenraEngine::UI::MatEntry* found = entry(expected.name);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->stencilId, expected.id);
        EXPECT_EQ(found->readMask, expected.readMask);
        EXPECT_EQ(found->writeMask, expected.writeMask);
        EXPECT_EQ(found->operation, expected.operation);
        EXPECT_EQ(found->compareFunction, expected.comparison);
        EXPECT_EQ(found->colorMask, expected.colour);
        // In this table, the variants that write to the stencil are the ones that clip by alpha,
        // so transparent pixels of a mask graphic leave no mark.
        EXPECT_EQ(found->useAlphaClip, expected.operation != Rendering::StencilOp::Keep);
    }
    // Drawn after the inner mask's children to take its bit away again: it puts back the outer
    // mask's value of 1 and writes no colour.
    FenraEngine::UI::MatEntry* unmask = EntryOf(On<Mask>("Inner")->m_UnmaskMaterial);
    ASSERT_NE(unmask, nullptr);
    EXPECT_EQ(unmask->stencilId, 1);
    EXPECT_EQ(unmask->colorMask, Rendering::ColorWriteMask::None);
    EXPECT_EQ(entry("Level9"), nullptr) << "the ninth mask keeps its plain material";
    EXPECT_TRUE(m_Log.HasMessage("Attempting to use a stencil mask with depth > 8"));

    // Disabled, the outer mask releases its variants and its child draws unmasked, red over the whole rect.
    On<Mask>("Mask")->set_enabled(false);
    const PresentedFrame unmasked = RunFramesCapturingTheLast(m_Game, 2);
    // This point lies in the unfilled half and was blue while the mask was on.
    ExpectPixel(unmasked, 90, 30, kRed, "the child without its mask");
    EXPECT_EQ(entry("Child"), nullptr) << "no stencil test left";
}

TEST_F(StencilMaskPlayerThroughTheDevice, StencilVariantsAreSharedCountedAndReleased)
{
    m_Game.RunFrames(1);
    using Rendering::ColorWriteMask;
    using Rendering::CompareFunction;
    using Rendering::StencilOp;
    FenraEngine::Material* base = FenraEngine::UI::Graphic::get_defaultGraphicMaterial();
    // Id 0 that keeps the stencil, always passes and writes all colours changes nothing, so the
    // base material itself comes back and must not be counted as a variant.
    EXPECT_EQ(StencilMaterial::Add(base, 0, StencilOp::Keep, CompareFunction::Always, ColorWriteMask::All), base)
        << "no stencil work";
    FenraEngine::Material* first = StencilMaterial::Add(base, 0, StencilOp::Keep, CompareFunction::Always, ColorWriteMask::None);
    EXPECT_NE(first, base) << "id 0 that writes no colour still needs a variant";
    // The scene's own masks use ids with all lower bits set, such as 1, 3 and 7. An id of 5
    // therefore cannot share an entry with them, and the counts below are exactly those of this
    // test.
    FenraEngine::Material* a = StencilMaterial::Add(base, 5, StencilOp::Replace, CompareFunction::Always, ColorWriteMask::All);
    FenraEngine::Material* b = StencilMaterial::Add(base, 5, StencilOp::Replace, CompareFunction::Always, ColorWriteMask::All);
    FenraEngine::Material* other = StencilMaterial::Add(base, 5, StencilOp::Replace, CompareFunction::Always, ColorWriteMask::None);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, other) << "another colour mask is another variant";
    ASSERT_NE(EntryOf(a), nullptr);
    EXPECT_EQ(EntryOf(a)->count, 2);
    StencilMaterial::Remove(a);
    // One of the two users is gone, but the entry stays because the other still holds it.
    EXPECT_EQ(EntryOf(a)->count, 1);
    StencilMaterial::Remove(a);
    EXPECT_EQ(EntryOf(a), nullptr) << "the last reference destroys the variant";
    // Removing a variant that is no longer in the table, or null, must be ignored.
    StencilMaterial::Remove(a);
    StencilMaterial::Remove(nullptr);
    // Releases the remaining two, so each Add that made a variant is matched by a Remove.
    StencilMaterial::Remove(first);
    StencilMaterial::Remove(other);

    // A shader without the stencil properties: warned, and the material is used as it is.
    auto* plain = orrery::New<FenraEngine::Material>();
    plain->Construct(FenraEngine::Shader::Find(orrery::String::New("Unlit/Color")));
    // The warning quotes the material's name, so it needs a known one.
    plain->set_name(orrery::String::New("Plain"));
    EXPECT_EQ(StencilMaterial::Add(plain, 1, StencilOp::Replace, CompareFunction::Always, ColorWriteMask::All), plain);
    EXPECT_TRUE(m_Log.HasMessage("Material Plain doesn't have _Stencil property"));
}

TEST_F(StencilMaskPlayerThroughTheDevice, ShadowAndOutlineAddTheirOffsetCopies)
{
    m_Game.RunFrames(1);
    auto* shadow = On<FenraEngine::UI::Shadow>("Shadowed");
    // Written as 128 / 255 so that it converts to the byte 128 exactly.
    shadow->set_effectColor(FenraEngine::Color(0, 0, 0, 128.0f / 255.0f));
    VertexHelper* vh = Quad();
    shadow->ModifyMesh(vh);
    // The effect works on loose triangles: the square's 4 shared vertices become 6, and one copy
    // makes 12.
    ASSERT_EQ(vh->get_vertexCount(), 12) << "the copies, then the untinted geometry";
    EXPECT_EQ(vh->get_indexCount(), 12);
    UIVertex vertex{};
    vh->ReadVertex(&vertex, 0);
    EXPECT_EQ(vertex.position.x, 10.0f) << "moved by the distance";
    EXPECT_EQ(vertex.position.y, -10.0f);
    EXPECT_EQ(vertex.color.a, 128) << "alpha 128 of an opaque vertex";
    // Position 4 in the triangle order 0, 1, 2, 2, 3, 0 is the fourth vertex. 100 x 128 / 255 is
    // 50.2, cut to 50.
    vh->ReadVertex(&vertex, 4);
    EXPECT_EQ(vertex.color.a, 50) << "of a vertex of alpha 100";
    vh->ReadVertex(&vertex, 6);
    EXPECT_EQ(vertex.position.x, 0.0f) << "the untinted vertices last";
    EXPECT_EQ(vertex.color.r, 255);
    shadow->set_useGraphicAlpha(false);
    vh = Quad();
    shadow->ModifyMesh(vh);
    vh->ReadVertex(&vertex, 4);
    EXPECT_EQ(vertex.color.a, 128) << "without the graphic's alpha";
    shadow->set_effectColor(FenraEngine::Color(0, 0, 0, 0.5f));
    vh = Quad();
    shadow->ModifyMesh(vh);
    vh->ReadVertex(&vertex, 0);
    EXPECT_EQ(vertex.color.a, 127) << "0.5 x 255 truncated";

    // Distances are held to 600; a nearly equal one changes nothing.
    shadow->set_effectDistance(Vector2(1000, -700));
    EXPECT_EQ(shadow->get_effectDistance().x, 600.0f);
    EXPECT_EQ(shadow->get_effectDistance().y, -600.0f);
    m_Game.RunFrames(1);
    Image* image = On<Image>("Shadowed");
    // Cleared by hand, so that a set flag afterwards could come only from the setter.
    image->m_VertsDirty = false;
    shadow->set_effectDistance(Vector2(600.000001f, -600));
    EXPECT_FALSE(image->m_VertsDirty);

    // A disabled shadow leaves the mesh; a position-as-uv1 writes uv1 even disabled; an outline makes five copies.
    shadow->set_enabled(false);
    vh = Quad();
    shadow->ModifyMesh(vh);
    // Still 4 and not 6: the geometry was not even broken up into loose triangles.
    EXPECT_EQ(vh->get_vertexCount(), 4);
    auto* outline = image->get_gameObject()->AddComponent<FenraEngine::UI::Outline>();
    vh = Quad();
    outline->ModifyMesh(vh);
    // Four offset copies and the original at 6 vertices each make 30, so the original starts at
    // 24.
    EXPECT_EQ(vh->get_vertexCount(), 30);
    vh->ReadVertex(&vertex, 24);
    EXPECT_EQ(vertex.color.r, 255) << "the untinted geometry on top";
    auto* uv1 = image->get_gameObject()->AddComponent<FenraEngine::UI::PositionAsUV1>();
    uv1->set_enabled(false);
    vh = Quad();
    uv1->ModifyMesh(vh);
    vh->ReadVertex(&vertex, 2);
    EXPECT_EQ(vertex.uv1.x, 10.0f);
    EXPECT_EQ(vertex.uv1.y, 10.0f);
    // The older mesh path gives what the helper path gives.
    auto* mesh = orrery::New<FenraEngine::Mesh>();
    mesh->Construct();
    Quad()->WriteToMesh(mesh);
    outline->ModifyMesh(mesh);
    EXPECT_EQ(mesh->get_vertexCount(), 30);
    ExpectNoErrorsButTheDeepMasks(m_Log);
}

TEST_F(StencilMaskPlayerThroughTheDevice, TheVertexHelperConvertsBetweenItsForms)
{
    m_Game.RunFrames(1);
    VertexHelper* vh = Quad();
    auto* stream = orrery::List<UIVertex>::New();
    vh->ExpandToTriangleStream(stream);
    ASSERT_EQ(stream->get_Count(), 6);
    // Position 3 repeats vertex 2 at (10, 10), and position 4 is vertex 3 at (10, 0).
    EXPECT_EQ(stream->get_Item(3).position.x, 10.0f) << "vertices 0, 1, 2, 2, 3, 0";
    EXPECT_EQ(stream->get_Item(4).position.y, 0.0f);
    vh->LoadTriangleStream(nullptr);
    EXPECT_EQ(vh->get_vertexCount(), 4) << "null changes nothing";
    auto* three = orrery::List<UIVertex>::New();
    for (int i = 0; i < 3; ++i)
        three->Add(stream->get_Item(i));
    auto* indices = orrery::List<int32_t>::New();
    for (int32_t i : {0, 1, 2})
        indices->Add(i);
    // The vertices are replaced but the indices are added to the 6 already there, making 9. The
    // old ones still refer to vertex 3, which is gone, so the helper has to be cleared before real
    // use.
    vh->LoadVertexStream(three, indices);
    EXPECT_EQ(vh->get_vertexCount(), 3);
    EXPECT_EQ(vh->get_indexCount(), 9) << "indices appended";

    // The record form keeps no uv2 or uv3; written vertices carry them.
    UIVertex record = UIVertex::simpleVertex;
    record.uv2 = Vector2(5, 5);
    record.uv3 = Vector2(6, 6);
    vh->Clear();
    // Eight vertices without indices, so that the quad added later starts at 8 and its indices are
    // the first in the list.
    for (int i = 0; i < 8; ++i)
        vh->AddVertex(record);
    UIVertex read{};
    vh->ReadVertex(&read, 0);
    // Adding a record drops its uv2, while writing the same record over an existing vertex keeps
    // it.
    EXPECT_EQ(read.uv2.x, 0.0f);
    vh->WriteVertex(record, 0);
    vh->ReadVertex(&read, 0);
    EXPECT_EQ(read.uv3.x, 6.0f);
    auto* quad = orrery::ArrayOf<UIVertex>::New(4);
    vh->AddQuad(quad);
    EXPECT_EQ(vh->get_vertexCount(), 12);
    // The quad's triangles are 8, 9, 10 and 10, 11, 8, which puts its first vertex at both ends of
    // the six indices.
    EXPECT_EQ(vh->m_Indices->get_Item(0), 8);
    EXPECT_EQ(vh->m_Indices->get_Item(5), 8);
    // The short form fills in a normal and tangent facing the viewer, since the caller gives none.
    vh->AddVertex(Vector3(0, 0, 0), Color32(0, 0, 0, 0), Vector2(0, 0));
    vh->ReadVertex(&read, 12);
    EXPECT_EQ(read.normal.z, -1.0f);
    EXPECT_EQ(read.tangent.w, -1.0f);

    // 64999 vertices are written; 65000 are refused and leave the mesh empty.
    auto* mesh = orrery::New<FenraEngine::Mesh>();
    mesh->Construct();
    vh->Clear();
    for (int i = 0; i < 64999; ++i)
        vh->AddVert(Vector3(float(i), 0, 0), Color32(0, 0, 0, 0), Vector2(0, 0));
    vh->WriteToMesh(mesh);
    EXPECT_EQ(mesh->get_vertexCount(), 64999);
    // One more vertex reaches the limit. The mesh still holds 64999 from the write before, so
    // finding 0 afterwards shows that the refused write cleared it.
    vh->AddVert(Vector3(0, 0, 0), Color32(0, 0, 0, 0), Vector2(0, 0));
    bool refused = false;
    try
    {
        vh->WriteToMesh(mesh);
    }
    catch (const orrery::ManagedException&)
    {
        refused = true;
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(mesh->get_vertexCount(), 0);
    vh->Dispose();
    EXPECT_EQ(vh->m_Positions, nullptr) << "a disposed helper holds no lists";
}
}
}
