// Canvases in the played player, drawn on llvmpipe: a coloured rectangle of
// a canvas renderer lands on the pixels its rect transform predicts for an
// overlay canvas, a camera canvas and a world canvas; overlay canvases stack
// by sorting order, nested ones by their own order; pixel-perfect canvases
// snap element edges to whole pixels. The probe script sets the renderer up
// through the managed API.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "Platform/Orrery/ClassLibrary/Reflection.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Runtime/Export/UI/Canvas.h"
#include "Runtime/Export/UI/CanvasGroup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/UI/CanvasBatchBuilder.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PresentedFrame.h"

namespace canvas_player_test
{
namespace
{
using FenraEngine::Color;

// The colour each probe's game object draws, by name.
std::map<std::string, Color>& Colours()
{
    // Constructed at first use and kept for the whole process, so entries outlive a played game. A
    // test has to fill in its names before it plays the level, because CanvasQuad::Start reads
    // them with operator[], which yields a default-constructed Color for a name nobody entered.
    static std::map<std::string, Color> s_Colours;
    return s_Colours;
}

// The rect each probe drew, after the pixel adjustment, by name; a probe named
// "Scaled" first sets its canvas's scale factor to 2.
std::map<std::string, FenraEngine::Rect>& DrawnRects()
{
    // Entries also survive from one game to the next, so a test that reuses a probe name has to
    // clear the map first to know that the rect comes from its own run.
    static std::map<std::string, FenraEngine::Rect> s_Rects;
    return s_Rects;
}

// A copy of the default UI material, made once per played game.
FenraEngine::Material*& SecondMaterialSlot()
{
    // Handed out by reference so that Play can reset the pointer and SecondMaterial can fill it
    // through the same slot.
    static FenraEngine::Material* s_Material = nullptr;
    return s_Material;
}

// Makes the copy on the first request after Play has emptied the slot. Later probes of the same
// game get the same object, so all their quads share one material and can batch with each other,
// but not with quads in the default material.
FenraEngine::Material* SecondMaterial()
{
    FenraEngine::Material*& material = SecondMaterialSlot();
    if (material == nullptr)
    {
        material = orrery::New<FenraEngine::Material>();
        material->Construct(FenraEngine::Canvas::GetDefaultCanvasMaterial());
    }
    return material;
}

// Fills its canvas renderer with one quad over its pixel-adjusted rect, in
// the default UI material (a copy of it for names starting with "B"), white
// texture and its colour.
class CanvasQuad : public FenraEngine::ScriptBehaviour
{
public:
    // Runs once per probe and does all of its drawing setup. The object's name is the only
    // parameter: it selects the colour, the material, the scale factor and the clipping.
    void Start()
    {
        const std::string name = get_gameObject()->get_name()->ToUtf8();
        auto* canvas = GetComponentInParent<FenraEngine::Canvas>();
        // The scale factor has to be set before PixelAdjustRect below, since snapping to device
        // pixels depends on how many pixels one canvas unit covers.
        if (name == "Scaled")
            canvas->set_scaleFactor(2.0f);
        // The cast is unchecked: the level must list this object's transform in
        // WithRectTransforms, or it is a plain Transform.
        auto* rect = static_cast<FenraEngine::RectTransform*>(get_transform());
        const FenraEngine::Rect area = FenraEngine::RectTransformUtility::PixelAdjustRect(rect, canvas);
        DrawnRects()[name] = area;
        auto* mesh = orrery::New<FenraEngine::Mesh>();
        mesh->Construct();
        auto* vertices = orrery::ArrayOf<FenraEngine::Vector3>::New(4);
        // The corners run from the lower left up, across and down again. A 30 x 40 area starting
        // at (0, 0) gives (0,0), (0,40), (30,40), (30,0).
        const float x0 = area.m_XMin, y0 = area.m_YMin, x1 = area.m_XMin + area.m_Width, y1 = area.m_YMin + area.m_Height;
        (*vertices)[0] = FenraEngine::Vector3(x0, y0, 0);
        (*vertices)[1] = FenraEngine::Vector3(x0, y1, 0);
        (*vertices)[2] = FenraEngine::Vector3(x1, y1, 0);
        (*vertices)[3] = FenraEngine::Vector3(x1, y0, 0);
        mesh->set_vertices(vertices);
        auto* triangles = orrery::ArrayOf<int32_t>::New(6);
        // Two triangles sharing the diagonal between corners 0 and 2.
        const int32_t order[6] = {0, 1, 2, 2, 3, 0};
        for (int32_t i = 0; i < 6; ++i)
            (*triangles)[i] = order[i];
        // Set after the vertices, because the indices refer to them.
        mesh->set_triangles(triangles);
        auto* renderer = get_gameObject()->GetComponent<FenraEngine::CanvasRenderer>();
        renderer->SetMesh(mesh);
        // The slot has to exist before a material goes into it; an index beyond the count is
        // refused with an error, as ApiProbe shows.
        renderer->set_materialCount(1);
        // Just the first letter counts, so both "B" and "B17" take the second material.
        renderer->SetMaterial(name[0] == 'B' ? SecondMaterial() : FenraEngine::Canvas::GetDefaultCanvasMaterial(), 0);
        renderer->SetTexture(FenraEngine::Texture2D::get_whiteTexture());
        renderer->SetColor(Colours()[name]);
        // "Clipped" keeps what lies left of screen column 25, in the overlay canvas's space (origin at the centre).
        if (name == "Clipped")
            renderer->EnableRectClipping(FenraEngine::Rect(-10000.0f, -10000.0f,
                                                           10000.0f + 25.0f - float(FenraEngine::Screen::get_width()) / 2.0f,
                                                           20000.0f));
    }
};
// The runtime learns of Start through this table; a method left out of it is unknown to the
// runtime.
const orrery::MethodDefinition kQuadMethods[] = {ORRERY_METHOD(CanvasQuad, Start)};

// What the API probe saw, frame by frame.
struct ApiResults
{
    // The starting values are chosen to fail the test's expectations, such as -1 for counts and
    // modes, so a probe that never ran cannot pass for a successful one.
    int32_t renderModeBefore = -1, renderModeAfter = -1;
    // cameraAfter starts true because false is the expected answer.
    bool cameraBefore = false, cameraAfter = true;
    int32_t nestedRenderOrder = -1, listedCanvases = -1;
    int32_t sortingOrder = 0;
    int32_t splitCounts = -1, splitVersionsBumped = 0;
    int32_t createdCount = -1;
    bool firstTwoEqual = false, thirdDiffers = false;
    int32_t materialCount = -1;
    int32_t countAfterTextureForm = -1, keptCount = -1;
    FenraEngine::Vector3 rayOrigin, rayDirection, planePoint;
    // behindMiss holds the return value of the plane test itself, so false is the expected result
    // and true is the starting value.
    bool planeHit = false, behindMiss = true;
    FenraEngine::Vector2 localPoint;
    FenraEngine::Vector2 mirroredMin, mirroredMax, mirroredPivot, mirroredPosition;
    FenraEngine::Vector2 swappedPivot, swappedSize, keptPosition;
    bool blocksRaycasts = false;
    bool done = false;
};
// The probe is created by the player out of the level, so it hands its results to the test through
// this global. The test resets it before the level is built.
ApiResults s_Api;

// On a camera canvas "Root" with a nested canvas "Nested": reads the canvas
// calls, destroys the camera and reads again, then runs the vertex-stream operations.
class ApiProbe : public FenraEngine::ScriptBehaviour
{
public:
    // The first call does all the work and asks for the camera's destruction; the second reads the
    // canvas again, once the destruction has taken effect. Calls after that leave the results
    // alone.
    void Update()
    {
        auto* root = FenraEngine::GameObject::Find(orrery::String::New("Root"))->GetComponent<FenraEngine::Canvas>();
        auto* nested = FenraEngine::GameObject::Find(orrery::String::New("Nested"))->GetComponent<FenraEngine::Canvas>();
        if (m_Frame++ == 0)
        {
            s_Api.renderModeBefore = int32_t(root->get_renderMode());
            // op_Implicit turns an object reference into a bool, the same way here and after the
            // destruction, where it has to give false.
            s_Api.cameraBefore = FenraEngine::Object::op_Implicit(root->get_worldCamera());
            // Read before override sorting is switched on below, because the value wanted is the
            // one of a nested canvas without its own sorting.
            s_Api.nestedRenderOrder = nested->get_renderOrder();
            // Root is the one canvas at the top level, so its order plus one is the number of
            // listed canvases: order 0 gives 1.
            s_Api.listedCanvases = root->get_renderOrder() + 1;
            nested->set_overrideSorting(true);
            // Deliberately too large for 16 bits: 70000 - 65536 leaves 4464, which is what the
            // getter has to return.
            nested->set_sortingOrder(70000);
            s_Api.sortingOrder = nested->get_sortingOrder();
            FenraEngine::Object::Destroy(root->get_worldCamera());
            RunVertexStreams();
            // The profiler calls return nothing to compare. They are covered by the test's check
            // that the log holds no unexpected error or exception.
            FenraEngine::UISystemProfilerApi::BeginSample(0);
            FenraEngine::UISystemProfilerApi::AddMarker(orrery::String::New("marker"), root);
            FenraEngine::UISystemProfilerApi::EndSample(0);
            auto* renderer = get_gameObject()->GetComponent<FenraEngine::CanvasRenderer>();
            renderer->set_materialCount(1);
            // With one slot, index 3 is out of range. The call has to log its error and leave the
            // count at 1, which is read before the next helper changes it.
            renderer->SetMaterial(FenraEngine::Canvas::GetDefaultCanvasMaterial(), 3);
            s_Api.materialCount = renderer->get_materialCount();
            RunTextureFormOfSetMaterial(renderer);
            RunScreenPointHelpers();
            return;
        }
        // Keeps later frames from overwriting what the second call recorded.
        if (s_Api.done)
            return;
        s_Api.renderModeAfter = int32_t(root->get_renderMode());
        s_Api.cameraAfter = FenraEngine::Object::op_Implicit(root->get_worldCamera());
        s_Api.done = true;
    }

private:
    // The texture form keeps at least one material slot and changes only slot 0.
    static void RunTextureFormOfSetMaterial(FenraEngine::CanvasRenderer* renderer)
    {
        // From zero slots the texture form has to create one, giving a count of 1.
        renderer->set_materialCount(0);
        renderer->SetMaterial(FenraEngine::Canvas::GetDefaultCanvasMaterial(), FenraEngine::Texture2D::get_whiteTexture());
        s_Api.countAfterTextureForm = renderer->get_materialCount();
        // From three slots it must not shrink the list: the count stays 3 although just slot 0 is
        // written.
        renderer->set_materialCount(3);
        renderer->SetMaterial(FenraEngine::Canvas::GetDefaultCanvasMaterial(), FenraEngine::Texture2D::get_whiteTexture());
        s_Api.keptCount = renderer->get_materialCount();
    }

    // On the probe's own rect transform and two made for the purpose.
    void RunScreenPointHelpers()
    {
        using namespace FenraEngine;
        // Over the engine's own native records of the same names.
        using FenraEngine::GameObject;
        using FenraEngine::Ray;
        // Without a camera the ray starts at (10, 20, -100) and runs along +z.
        const Ray ray = RectTransformUtility::RayFromScreenPoint(nullptr, Vector2(10, 20));
        s_Api.rayOrigin = ray.get_origin();
        s_Api.rayDirection = ray.get_direction();
        // The casts in this method rely on the test having turned these objects' transforms into
        // rect transforms; Find must also succeed, as its result is used at once.
        auto* plane = static_cast<RectTransform*>(GameObject::Find(orrery::String::New("Plane"))->get_transform());
        // The plane lies at z = 0, so the ray travels 100 units from z = -100 and meets it at (10,
        // 20, 0).
        s_Api.planeHit = RectTransformUtility::ScreenPointToPlanePoint(plane, Vector2(10, 20), nullptr, &s_Api.planePoint);
        // The rect sits unrotated at the origin, so the local point equals the world point's x and
        // y, again (10, 20).
        RectTransformUtility::ScreenPointToRectLocalPoint(plane, Vector2(10, 20), nullptr, &s_Api.localPoint);
        auto* behind = static_cast<RectTransform*>(GameObject::Find(orrery::String::New("Behind"))->get_transform());
        Vector3 missed;
        // This plane lies at z = -200, behind the ray's start at z = -100, so the call has to
        // return false. The point it writes is not examined.
        s_Api.behindMiss = RectTransformUtility::ScreenPointToPlanePoint(behind, Vector2(10, 20), nullptr, &missed);

        auto* mirrored = static_cast<RectTransform*>(GameObject::Find(orrery::String::New("Mirrored"))->get_transform());
        // Axis 0 with positioning not kept: pivot, anchors and position all flip in x, while their
        // y values must stay as they were.
        RectTransformUtility::MirrorLayoutOnAxis(mirrored, 0, false, false);
        s_Api.mirroredMin = mirrored->get_anchorMin();
        s_Api.mirroredMax = mirrored->get_anchorMax();
        s_Api.mirroredPivot = mirrored->get_pivot();
        s_Api.mirroredPosition = mirrored->get_anchoredPosition();
        auto* swapped = static_cast<RectTransform*>(GameObject::Find(orrery::String::New("Swapped"))->get_transform());
        // The positioning is kept here, so pivot and size swap their components but the anchored
        // position stays.
        RectTransformUtility::SwapLayoutAxes(swapped, true, false);
        s_Api.swappedPivot = swapped->get_pivot();
        s_Api.swappedSize = swapped->get_sizeDelta();
        s_Api.keptPosition = swapped->get_anchoredPosition();
        // A null rect has to be accepted quietly by both helpers, also in their recursive form.
        // There is no result to record; coming back without an exception is the check.
        RectTransformUtility::MirrorLayoutOnAxis(nullptr, 1, false, true);
        RectTransformUtility::SwapLayoutAxes(nullptr, false, true);

        auto* group = GameObject::Find(orrery::String::New("Plane"))->GetComponent<CanvasGroup>();
        // The point lies far outside any rect, which shows that the answer depends on the group's
        // flag alone.
        s_Api.blocksRaycasts = group->IsRaycastLocationValid(Vector2(-5000, -5000), nullptr);
    }

    // Splits an empty vertex list first, then fills the channel lists by hand and joins them into
    // a vertex list through the indices. The same lists serve both steps, so the split also has to
    // leave them empty for the second step to start from nothing.
    static void RunVertexStreams()
    {
        using namespace FenraEngine;
        auto* vertices = orrery::List<UIVertex>::New();
        auto* positions = orrery::List<Vector3>::New();
        auto* colors = orrery::List<Color32>::New();
        auto* uv0s = orrery::List<Vector2>::New();
        auto* uv1s = orrery::List<Vector2>::New();
        auto* uv2s = orrery::List<Vector2>::New();
        auto* uv3s = orrery::List<Vector2>::New();
        auto* normals = orrery::List<Vector3>::New();
        auto* tangents = orrery::List<Vector4>::New();
        auto* indices = orrery::List<int32_t>::New();
        // The list's version number changes when the list is modified, so the difference after the
        // call tells how often the split touched it.
        const int32_t versionBefore = positions->m_Version;
        CanvasRenderer::SplitUIVertexStreams(vertices, positions, colors, uv0s, uv1s, uv2s, uv3s, normals, tangents,
                                             indices);
        // Counts cannot be negative, so a sum of 0 proves that each of these four lists is empty.
        s_Api.splitCounts = positions->get_Count() + colors->get_Count() + tangents->get_Count() + indices->get_Count();
        s_Api.splitVersionsBumped = positions->m_Version - versionBefore;
        // From here each channel gets two entries, one per source vertex, so that indices 0 and 1
        // are valid in every one of them.
        positions->Add(Vector3(1, 2, 3));
        positions->Add(Vector3(4, 5, 6));
        colors->Add(Color32{1, 2, 3, 4});
        colors->Add(Color32{5, 6, 7, 8});
        // The four texture coordinate channels get the same values; none of them is compared
        // later, but they need as many entries as the positions.
        for (auto* uv : {uv0s, uv1s, uv2s, uv3s})
        {
            uv->Add(Vector2(0, 1));
            uv->Add(Vector2(1, 0));
        }
        normals->Add(Vector3(0, 0, -1));
        normals->Add(Vector3(0, 1, 0));
        tangents->Add(Vector4(1, 0, 0, -1));
        tangents->Add(Vector4(0, 1, 0, 1));
        // Using vertex 0 twice makes the result longer than the channels: three indices give three
        // vertices out of two.
        for (int32_t index : {0, 0, 1})
            indices->Add(index);
        CanvasRenderer::CreateUIVertexStream(vertices, positions, colors, uv0s, uv1s, uv2s, uv3s, normals, tangents,
                                             indices);
        s_Api.createdCount = vertices->get_Count();
        // The items are read just when the count is right; otherwise the test already fails on the
        // count and the two flags stay false.
        if (s_Api.createdCount == 3)
        {
            const UIVertex& a = vertices->get_Item(0);
            const UIVertex& b = vertices->get_Item(1);
            const UIVertex& c = vertices->get_Item(2);
            // One component each of position, colour and tangent stands for its channel. Both
            // vertices are copies of source vertex 0, so x is 1, alpha is 4 and the tangent's w is
            // -1 in each.
            s_Api.firstTwoEqual = a.position.x == b.position.x && a.color.a == b.color.a && a.tangent.w == b.tangent.w;
            // The third index selects source vertex 1, with x = 4, red = 5 and a normal pointing
            // along +y.
            s_Api.thirdDiffers = c.position.x == 4.0f && c.color.r == 5 && c.normal.y == 1.0f;
        }
    }

    // Incremented by Update after the comparison, so the first call sees 0.
    int m_Frame = 0;
};
const orrery::MethodDefinition kApiMethods[] = {ORRERY_METHOD(ApiProbe, Update)};

// The will-render event from a script: each frame's calls colour the
// probe's quad red or blue by the frame's parity, so a frame shows its own
// colour only when the event ran before it was drawn.
struct WillRenderResults
{
    // The number of the frame being played: WillRenderProbe::Start sets it to -1 and each Update
    // adds one.
    int frame = 0;
    // How many new entries colourOfFrame gained from the forced update, so 1 when the handler ran
    // at once.
    int forcedCalls = 0;
    // Keyed by frame number. A second event in the same frame writes the same colour again and
    // adds no entry.
    std::map<int, Color> colourOfFrame;
};
// Global because the handler is a static method and because the test reads the results after the
// game has stopped.
WillRenderResults s_WillRender;

// Subscribes in Start, numbers the frames in Update and unsubscribes in OnDestroy. In between, the
// engine raises the event in each frame after Update, and the handler picks its colour from the
// number Update has just set.
class WillRenderProbe : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::Canvas::WillRenderCanvases* handler;

    // Static, so it has no probe to work from: it takes the frame from s_WillRender and finds the
    // quad by the name "Image".
    static void OnWillRender()
    {
        // Odd frames are red, the others blue. Frame -1 of the forced update is blue too, since -1
        // % 2 is -1 in C++ and not 1.
        const Color colour = s_WillRender.frame % 2 == 1 ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1);
        s_WillRender.colourOfFrame[s_WillRender.frame] = colour;
        auto* image = FenraEngine::GameObject::Find(orrery::String::New("Image"));
        image->GetComponent<FenraEngine::CanvasRenderer>()->SetColor(colour);
    }

    void Start()
    {
        using Handler = FenraEngine::Canvas::WillRenderCanvases;
        // The lookup goes through kWillRenderMethods, so OnWillRender has to be listed there. The
        // empty list at the end asks for the overload without parameters.
        const orrery::Method* method = orrery::FindMethodWithFlags(
            orrery::ClassOf<WillRenderProbe>(), "OnWillRender", orrery::kBindingStatic | orrery::kBindingPublic, {});
        // The target is null because the method is static. The delegate is kept in a field, since
        // removing the handler later needs it again.
        handler = static_cast<Handler*>(orrery::CreateDelegate(orrery::ClassOf<Handler>(), nullptr, method));
        // Removing what was never added changes nothing; forcing an update with no handler does nothing.
        FenraEngine::Canvas::remove_willRenderCanvases(handler);
        FenraEngine::Canvas::ForceUpdateCanvases();
        // Taken after the update without a handler, so that the difference below counts just what
        // the second forced update adds.
        const size_t before = s_WillRender.colourOfFrame.size();
        FenraEngine::Canvas::add_willRenderCanvases(handler);
        // A key that no played frame uses, so the forced call is sure to add a new entry. The
        // first Update then moves the count to 0.
        s_WillRender.frame = -1;
        FenraEngine::Canvas::ForceUpdateCanvases();
        s_WillRender.forcedCalls = int(s_WillRender.colourOfFrame.size() - before);
    }
    // Runs ahead of the frame's will-render event, so the event already sees the new frame's
    // number.
    void Update() { ++s_WillRender.frame; }
    // The event is static and does not end with this object; a handler left in it would still be
    // called when the quad it looks for is gone.
    void OnDestroy() { FenraEngine::Canvas::remove_willRenderCanvases(handler); }
};
// Describes the delegate field to the runtime, which otherwise would not know that the probe holds
// this managed reference.
const orrery::FieldDefinition kWillRenderFields[] = {ORRERY_FIELD(WillRenderProbe, handler)};
// OnWillRender is listed beside the script messages because Start looks it up by name.
const orrery::MethodDefinition kWillRenderMethods[] = {ORRERY_METHOD(WillRenderProbe, Start),
                                                       ORRERY_METHOD(WillRenderProbe, Update),
                                                       ORRERY_METHOD(WillRenderProbe, OnDestroy),
                                                       ORRERY_METHOD(WillRenderProbe, OnWillRender)};
// The class names must match the part after the colon in the levels' script references, such as
// "CanvasPlayerTests.dll:CanvasQuad". Each class names the script base class as its parent.
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "CanvasQuad", ORRERY_CLASS(CanvasQuad),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .methods = kQuadMethods},
                                            {.namespaceName = "", .name = "ApiProbe", ORRERY_CLASS(ApiProbe),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .methods = kApiMethods},
                                            {.namespaceName = "", .name = "WillRenderProbe", ORRERY_CLASS(WillRenderProbe),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .fields = kWillRenderFields, .methods = kWillRenderMethods}};
// The name matches the "CanvasPlayerTests.dll" that the levels and GameTestScene use, without the
// extension.
const orrery::AssemblyDefinition kAssembly{"CanvasPlayerTests", kClasses};

// Blue is also the background of CameraJson, so expecting blue at a pixel means expecting that no
// element covers it.
const Color kRed(1, 0, 0, 1), kGreen(0, 1, 0, 1), kBlue(0, 0, 1, 1);

std::string Vector2Json(float x, float y)
{
    return "{\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) + "}";
}

// A rect transform's fields: anchored at its parent's lower-left corner, pivot at its own.
std::string RectFields(int64_t father, float x, float y, float width, float height,
                       const std::string& more = "")
{
    // With anchors and pivot at zero, the anchored position is the distance between the two
    // lower-left corners, and the size delta is the size itself. At scale factor 1 an overlay
    // element at (10, 20) therefore starts at pixel (10, 20). Extra fields in more must begin with
    // a comma.
    std::string fields = "{\"m_AnchorMin\": " + Vector2Json(0, 0) + ", \"m_AnchorMax\": " + Vector2Json(0, 0) +
                         ", \"m_AnchoredPosition\": " + Vector2Json(x, y) + ", \"m_SizeDelta\": " +
                         Vector2Json(width, height) + ", \"m_Pivot\": " + Vector2Json(0, 0) + more;
    // A father of 0 stands for no parent, and the field is left out.
    if (father != 0)
        fields += ", \"m_Father\": " + SceneDocument::Reference(father);
    return fields + "}";
}

// mode is a RenderMode value, 0 for overlay, 1 for camera and 2 for world. As more goes straight
// behind that number, it must begin with a comma.
std::string CanvasJson(int mode, const std::string& more = "")
{
    return "{\"class\": \"Canvas\", \"fields\": {\"m_Enabled\": 1, \"m_RenderMode\": " + std::to_string(mode) + more +
           "}}";
}

// The level's text with the listed transforms made rect transforms.
std::string WithRectTransforms(const SceneDocument& scene, const std::vector<int64_t>& transforms)
{
    // Works on the text: it looks for the exact beginning of each transform's entry and replaces
    // the class name in it. This depends on how SceneDocument writes the entry; an entry spelled
    // otherwise is not found and stays a plain Transform.
    std::string text = scene.Text();
    for (int64_t id : transforms)
    {
        // The comma at the end belongs to the search text: without it, id 12 would also match the
        // entry of id 123.
        const std::string plain = "{\"class\": \"Transform\", \"id\": " + std::to_string(id) + ",";
        const size_t at = text.find(plain);
        if (at != std::string::npos)
            text.replace(at, plain.size(), "{\"class\": \"RectTransform\", \"id\": " + std::to_string(id) + ",");
    }
    return text;
}

struct Played
{
    PresentedFrame frame;
    int32_t drawCalls = -1;
    bool errors = false;
};

// The draw calls of the last frame presented while playing, on the direct
// device; -1 on the render thread's device, whose statistics reach the main
// thread only a frame late.
int32_t s_PresentedDrawCalls = -1;
// Installed by Play as the present hook. It acts on calls with a nonzero argument, made before the
// present, and overwrites the number each time, so the last frame's count is the one that remains.
void RecordDrawCalls(int beforePresent)
{
    // The two addresses are equal when the current device is the real one, and then its statistics
    // belong to the frame at hand.
    if (beforePresent != 0)
        s_PresentedDrawCalls = &GetGfxDevice() == &GetRealGfxDevice() ? GetGfxDevice().GetFrameStats().drawCalls : -1;
}

// Plays a level for three frames and returns the last one with its draw calls. Errors and
// exceptions in the log make the calling test fail, so a test that expects an error has to run the
// game itself.
Played Play(const std::string& level)
{
    // Done before the build, since the level refers to the scripts of this assembly.
    orrery::RegisterAssembly(kAssembly);
    // Forgets the material made for an earlier game, so that this one makes its own copy.
    SecondMaterialSlot() = nullptr;
    Played played;
    GameTestScene game{{"CanvasPlayerTests.dll"}};
    if (!game.Build(level))
        return played;
    // Starts listening after the build, so messages from building the level are not counted.
    LogCapture log;
    if (!game.Start())
        return played;
    SetPresentFrameHook(&RecordDrawCalls);
    played.frame = RunFramesCapturingTheLast(game, 3);
    played.drawCalls = s_PresentedDrawCalls;
    // The hook is global; it is taken out again before the game stops so that it does not outlast
    // this run.
    SetPresentFrameHook(nullptr);
    game.Stop();
    // Read after Stop, so errors logged while the game shuts down count too.
    for (const LogCapture::Entry& entry : log.GetEntries())
    {
        if (entry.logType == kLogTypeError || entry.logType == kLogTypeException)
        {
            ADD_FAILURE() << entry.message;
            played.errors = true;
        }
    }
    return played;
}

// Columns count from the left and rows from the bottom of the screen, as in the canvases' own
// space.
void ExpectColour(const PresentedFrame& frame, int x, int y, const Color& colour, const char* what)
{
    // A failed assertion leaves just this helper. The calling test goes on with its next check,
    // but no pixel outside the frame is read.
    ASSERT_TRUE(x >= 0 && y >= 0 && x < frame.width && y < frame.height) << what;
    const uint8_t* pixel = frame.At(x, y);
    // Each channel may differ by 2 of 255 steps to allow for rounding. Alpha is not compared.
    EXPECT_NEAR(pixel[0], colour.r * 255, 2) << what << " at " << x << ", " << y;
    EXPECT_NEAR(pixel[1], colour.g * 255, 2) << what << " at " << x << ", " << y;
    EXPECT_NEAR(pixel[2], colour.b * 255, 2) << what << " at " << x << ", " << y;
}

// A camera with a blue background and an orthographic size of 5, half the height of the view, so
// it sees 10 world units from bottom to top.
std::string CameraJson(const std::string& more = "")
{
    return R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1},
               "orthographic": true, "orthographic size": 5, "near clip plane": 0.3, "far clip plane": 100)" +
           more + "}}";
}

// One level per render mode: a red 30 x 40 rectangle 10 pixels from the
// left and 20 from the bottom of the screen (for the world canvas: one unit
// square at the world origin's lower left).
TEST(CanvasPlayerThroughTheDevice, EachRenderModeDrawsTheRectangleAtItsPredictedPixels)
{
    Colours()["Image"] = kRed;
    for (int mode : {0, 1, 2})
    {
        SCOPED_TRACE(mode);
        SceneDocument scene;
        // The result is kept because the camera canvas refers to the camera component by its id.
        const auto camera = scene.AddGameObject("Main Camera", {CameraJson()},
                                                R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
        // Mode 1 alone gets a camera; without one it would be reported and drawn as an overlay.
        const std::string cameraField = mode == 1 ? ", \"m_Camera\": " + SceneDocument::Reference(camera.components[0]) +
                                                        ", \"m_PlaneDistance\": 5"
                                                  : "";
        // The world canvas: 4 x 4 units centred on the origin.
        const std::string canvasRect =
            mode == 2 ? "{\"m_AnchorMin\": " + Vector2Json(0.5f, 0.5f) + ", \"m_AnchorMax\": " + Vector2Json(0.5f, 0.5f) +
                            ", \"m_SizeDelta\": " + Vector2Json(4, 4) + ", \"m_Pivot\": " + Vector2Json(0.5f, 0.5f) + "}"
                      : "{}";
        const auto canvas = scene.AddGameObject("Canvas", {CanvasJson(mode, cameraField)}, canvasRect);
        // The world canvas has its lower-left corner at (-2, -2), so an image of size 1 placed at
        // (1, 1) covers (-1, -1) to (0, 0) in world units. For the other modes the numbers are
        // pixels: columns 10 to 40 and rows 20 to 60.
        const auto image = mode == 2 ? scene.AddGameObject("Image",
                                                           {R"({"class": "CanvasRenderer"})",
                                                            SceneDocument::Script("CanvasPlayerTests.dll:CanvasQuad")},
                                                           RectFields(canvas.transform, 1, 1, 1, 1))
                                     : scene.AddGameObject("Image",
                                                           {R"({"class": "CanvasRenderer"})",
                                                            SceneDocument::Script("CanvasPlayerTests.dll:CanvasQuad")},
                                                           RectFields(canvas.transform, 10, 20, 30, 40));
        // Both objects have to become rect transforms, or the layout fields would not apply and
        // CanvasQuad's cast would be wrong.
        const Played played = Play(WithRectTransforms(scene, {canvas.transform, image.transform}));
        const PresentedFrame& frame = played.frame;
        ASSERT_FALSE(frame.rgba.empty());
        if (mode == 2)
        {
            // Orthographic size 5: the screen's height is 10 units.
            const float pixelsPerUnit = float(frame.height) / 10.0f;
            // The camera looks at the origin, so the origin falls on the centre of the screen. On
            // a frame 100 pixels high a unit is 10 pixels, and the first point lies 5 pixels left
            // of and below the centre.
            const float cx = float(frame.width) * 0.5f, cy = float(frame.height) * 0.5f;
            // The points are the middles of unit squares, half a unit from any edge: (-0.5, -0.5)
            // is in the image, (0.5, 0.5) is beyond its upper-right corner and (-1.5, -0.5) is
            // left of it.
            ExpectColour(frame, int(cx - 0.5f * pixelsPerUnit), int(cy - 0.5f * pixelsPerUnit), kRed, "inside");
            ExpectColour(frame, int(cx + 0.5f * pixelsPerUnit), int(cy + 0.5f * pixelsPerUnit), kBlue, "right above");
            ExpectColour(frame, int(cx - 1.5f * pixelsPerUnit), int(cy - 0.5f * pixelsPerUnit), kBlue, "left");
            // The checks below use pixel positions, which hold for the two screen-space modes.
            continue;
        }
        // All points keep a pixel or more away from the edges at 10, 40, 20 and 60, so the checks
        // do not hinge on which pixels an edge itself covers.
        ExpectColour(frame, 11, 21, kRed, "lower-left corner");
        ExpectColour(frame, 38, 58, kRed, "upper-right corner");
        ExpectColour(frame, 25, 40, kRed, "centre");
        ExpectColour(frame, 8, 40, kBlue, "left of it");
        ExpectColour(frame, 42, 40, kBlue, "right of it");
        ExpectColour(frame, 25, 18, kBlue, "below it");
        ExpectColour(frame, 25, 62, kBlue, "above it");
    }
}

// Two overlay canvases over the same pixels: the higher sorting order draws
// last whatever the order of the scene; a nested canvas with its own
// sorting draws over its parent's later elements only when its order is higher.
TEST(CanvasPlayerThroughTheDevice, CanvasesStackByTheirSortingOrder)
{
    Colours()["Low"] = kGreen;
    Colours()["High"] = kRed;
    // With High added first, plain scene order would put Low on top, so this is the case that
    // proves the sorting order decides. The other case shows the reverse scene order gives the
    // same picture.
    for (bool highFirst : {true, false})
    {
        SCOPED_TRACE(highFirst);
        SceneDocument scene;
        scene.AddGameObject("Main Camera", {CameraJson()}, R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})",
                            true, 5);
        std::vector<int64_t> rects;
        // Adds a canvas with one image and notes both transforms, so two calls leave exactly the
        // four entries passed to WithRectTransforms.
        const auto add = [&](const char* name, int order) {
            const auto canvas =
                scene.AddGameObject(std::string(name) + "Canvas", {CanvasJson(0, ", \"m_SortingOrder\": " + std::to_string(order))});
            const auto image = scene.AddGameObject(
                name, {R"({"class": "CanvasRenderer"})", SceneDocument::Script("CanvasPlayerTests.dll:CanvasQuad")},
                RectFields(canvas.transform, 10, 10, 40, 40));
            rects.push_back(canvas.transform);
            rects.push_back(image.transform);
        };
        if (highFirst)
        {
            // The negative order also checks that orders are signed: -3 read as an unsigned number
            // would beat 5.
            add("High", 5);
            add("Low", -3);
        }
        else
        {
            add("Low", -3);
            add("High", 5);
        }
        const Played played = Play(WithRectTransforms(scene, {rects[0], rects[1], rects[2], rects[3]}));
        ASSERT_FALSE(played.frame.rgba.empty());
        // Both images cover 10 to 50 in each direction, so (30, 30) lies in the middle of both.
        ExpectColour(played.frame, 30, 30, kRed, "the higher order on top");
    }

    // A nested canvas: without override sorting it draws in its place in the
    // hierarchy (before the parent's later sibling); with override sorting and a
    // higher order it draws over the parent's elements.
    Colours()["Parent"] = kGreen;
    Colours()["Nested"] = kRed;
    for (bool overrideSorting : {false, true})
    {
        SCOPED_TRACE(overrideSorting);
        SceneDocument scene;
        scene.AddGameObject("Main Camera", {CameraJson()}, R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})",
                            true, 5);
        const auto root = scene.AddGameObject("Root", {CanvasJson(0)});
        // Placed at the root's lower-left corner, so that its child at (10, 10) covers the same
        // pixels as the root's own element at (10, 10).
        const auto nestedCanvas = scene.AddGameObject(
            "NestedCanvas",
            {CanvasJson(0, overrideSorting ? ", \"m_OverrideSorting\": true, \"m_SortingOrder\": 2" : "")},
            RectFields(root.transform, 0, 0, 100, 100));
        const auto nested = scene.AddGameObject(
            "Nested", {R"({"class": "CanvasRenderer"})", SceneDocument::Script("CanvasPlayerTests.dll:CanvasQuad")},
            RectFields(nestedCanvas.transform, 10, 10, 40, 40));
        // Added after the nested canvas, which makes it the later sibling and so the one on top
        // while the nested canvas has no sorting of its own.
        const auto parent = scene.AddGameObject(
            "Parent", {R"({"class": "CanvasRenderer"})", SceneDocument::Script("CanvasPlayerTests.dll:CanvasQuad")},
            RectFields(root.transform, 10, 10, 40, 40));
        const Played played = Play(WithRectTransforms(
            scene, {root.transform, nestedCanvas.transform, nested.transform, parent.transform}));
        ASSERT_FALSE(played.frame.rgba.empty());
        ExpectColour(played.frame, 30, 30, overrideSorting ? kRed : kGreen,
                     overrideSorting ? "the overriding nested canvas on top" : "the later sibling on top");
    }
}

// Pixel-perfect overlay canvases snap an element's edges to whole device
// pixels: at scale factor 2 an element 10.3 canvas units from the canvas's
// corner (20.6 pixels) starts at 10.5 units (21 pixels); at scale factor 1
// an element at 10.4 starts at 10; without pixel perfect nothing moves.
TEST(CanvasPlayerThroughTheDevice, PixelPerfectSnapsElementEdgesToWholePixels)
{
    // The width changes because both edges snap separately. At scale 2 the right edge at 40.5
    // units is already pixel 81, so the width becomes 40.5 - 10.5 = 30. At scale 1 the right edge
    // moves from 40.6 to 41 and the width is 41 - 10 = 31.
    const struct
    {
        const char* name;
        bool pixelPerfect;
        float x;
        float snappedX;
        float snappedWidth;
    } cases[] = {{"Scaled", true, 10.3f, 10.5f, 30.0f}, {"Image", true, 10.4f, 10.0f, 31.0f},
                 {"Image", false, 10.4f, 10.4f, 30.2f}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(std::string(test.name) + (test.pixelPerfect ? " pixel perfect" : " free"));
        Colours()[test.name] = kRed;
        // The name "Image" occurs in two cases; a rect left from the first must not pass for the
        // result of the second.
        DrawnRects().clear();
        SceneDocument scene;
        scene.AddGameObject("Main Camera", {CameraJson()}, R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})",
                            true, 5);
        const auto canvas =
            scene.AddGameObject("Canvas", {CanvasJson(0, test.pixelPerfect ? ", \"m_PixelPerfect\": true" : "")});
        const auto image = scene.AddGameObject(
            test.name, {R"({"class": "CanvasRenderer"})", SceneDocument::Script("CanvasPlayerTests.dll:CanvasQuad")},
            RectFields(canvas.transform, test.x, 20, 30.2f, 40));
        const Played played = Play(WithRectTransforms(scene, {canvas.transform, image.transform}));
        ASSERT_FALSE(played.frame.rgba.empty());
        // Shows that the probe's Start ran. Without this check operator[] below would quietly
        // insert an empty rect.
        ASSERT_EQ(DrawnRects().count(test.name), 1u);
        const FenraEngine::Rect drawn = DrawnRects()[test.name];
        // The element's own rect starts at its pivot (0 at its lower-left corner).
        EXPECT_NEAR(test.x + drawn.m_XMin, test.snappedX, 1e-3f);
        // Compared on its own, since a rect that was merely shifted would have the right start but
        // keep its width of 30.2.
        EXPECT_NEAR(drawn.m_Width, test.snappedWidth, 1e-3f);
        // Device pixels per canvas unit; CanvasQuad::Start sets 2 for this same name.
        const float scale = std::string(test.name) == "Scaled" ? 2.0f : 1.0f;
        // A column is covered when its centre, at column + 0.5, is not left of the edge, so the
        // first one is the edge minus 0.5, rounded up. An edge at pixel 21 gives ceil(20.5) = 21,
        // and the unsnapped edge at 10.4 gives ceil(9.9) = 10.
        const int firstColumn = int(std::ceil((test.x + drawn.m_XMin) * scale - 0.5f));
        // The element spans 20 to 60 units in height, so 30 units up is inside it at either scale.
        ExpectColour(played.frame, firstColumn, int(30 * scale), kRed, "the first covered column");
        ExpectColour(played.frame, firstColumn - 1, int(30 * scale), kBlue, "the column before it");
    }
}

// The draws the canvas's sort and batch building give for the level's
// overlapping images: 2 x 2 squares one unit apart, 20 to a row, materials
// alternating.
int32_t PredictedDraws(int count, bool alternate)
{
    // Runs the engine's own sort and batch building on items that describe the same images as the
    // level, without playing it. The layout, the material pattern and the quad size must stay in
    // step with the level lambda and CanvasQuad, or the prediction is for another scene.
    std::vector<UI::UIRenderItem> items(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        UI::UIInstruction instruction;
        // Image 41, for example, lies at x = 1, y = 2, the second place of the third row.
        const float x = float(i % 20), y = float(i / 20);
        instruction.localBounds = MinMaxAABB(Vector3f(x, y, 0), Vector3f(x + 2, y + 2, 0));
        // Has to come after the local bounds are set and before the copies below, since it derives
        // the canvas bounds they take.
        instruction.UpdateCanvasBounds();
        UI::UIRenderItem& item = items[size_t(i)];
        item.canvasBounds = instruction.canvasBounds;
        item.overlapA = instruction.overlapA;
        item.overlapB = instruction.overlapB;
        item.flat = 1;
        // Odd images get the other material, just as the level gives them names starting with "B".
        item.materialID = alternate && i % 2 == 1 ? 2 : 1;
        // The size of CanvasQuad's mesh: four corners and two triangles.
        item.subMesh.vertexCount = 4;
        item.subMesh.indexCount = 6;
        // Records the hierarchy order, which the images follow in the level as well.
        item.sequenceIndex = i;
    }
    // The output buffers for sorting and batching are sized up front to one entry per item.
    std::vector<UI::UIRenderItem> sorted(items.size());
    UI::SortRenderItems(items.data(), count, sorted.data(), 120);
    UI::CanvasBatches batches;
    std::vector<UI::UIGeometryDraw> geometry(items.size());
    UI::BuildCanvasBatches(batches, sorted.data(), geometry.data(), count, ColorRGBAf(1, 1, 1, 1), false);
    return batches.usedDrawCount;
}

// 200 images of one material and texture batch into one draw, whether they
// overlap or not; alternating two materials apart on the canvas gives one
// draw per material; overlapping, the depths the sort gives them decide.
// Counted on the device's statistics against the same scene without images.
TEST(CanvasBatchingPlayerThroughTheDevice, ImagesBatchIntoTheDrawsTheSortPredicts)
{
    // Builds a level with one overlay canvas and count images. With a count of 0 it is the bare
    // scene that serves as the baseline.
    const auto level = [](int count, bool alternate, bool overlap) {
        SceneDocument scene;
        scene.AddGameObject("Main Camera", {CameraJson()}, R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})",
                            true, 5);
        const auto canvas = scene.AddGameObject("Canvas", {CanvasJson(0)});
        std::vector<int64_t> rects{canvas.transform};
        for (int i = 0; i < count; ++i)
        {
            // The number makes each name unique, while the first letter selects the material in
            // CanvasQuad::Start.
            const std::string name = std::string(alternate && i % 2 == 1 ? "B" : "A") + std::to_string(i);
            Colours()[name] = kRed;
            // The images are 2 units wide: one unit apart they overlap their neighbours, three
            // units apart they leave a gap of one unit.
            const float x = overlap ? float(i % 20) : float(i % 20) * 3.0f;
            const float y = overlap ? float(i / 20) : float(i / 20) * 3.0f;
            const auto image = scene.AddGameObject(
                name, {R"({"class": "CanvasRenderer"})", SceneDocument::Script("CanvasPlayerTests.dll:CanvasQuad")},
                RectFields(canvas.transform, x, y, 2, 2));
            rects.push_back(image.transform);
        }
        return WithRectTransforms(scene, rects);
    };
    // Its draw calls are those the scene needs without images; subtracting them leaves the images'
    // own.
    const Played empty = Play(level(0, false, false));
    // The first three counts follow from the materials alone. In the last case the overlaps limit
    // what may be merged, so the number is computed.
    const struct
    {
        const char* what;
        bool alternate, overlap;
        int32_t draws;
    } cases[] = {{"one material apart", false, false, 1},
                 {"one material overlapping", false, true, 1},
                 {"two materials apart", true, false, 2},
                 {"two materials overlapping", true, true, PredictedDraws(200, true)}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.what);
        const Played played = Play(level(200, test.alternate, test.overlap));
        ASSERT_FALSE(played.frame.rgba.empty());
        // A count of -1 means the device gives no statistics for the frame shown. The draw count
        // is then left out and the pixel check below remains.
        if (empty.drawCalls >= 0)
        {
            EXPECT_EQ(played.drawCalls - empty.drawCalls, test.draws);
        }
        // The first image covers (0, 0) to (2, 2) in either layout.
        ExpectColour(played.frame, 1, 1, kRed, "the first image");
    }
}

// Two overlapping images of two materials keep their hierarchy order: the later one covers the earlier.
TEST(CanvasBatchingPlayerThroughTheDevice, OverlappingElementsOfTwoMaterialsKeepTheirOrder)
{
    // The names select the materials by their first letter, so the two images cannot share a draw.
    Colours()["A"] = kRed;
    Colours()["B"] = kGreen;
    // Both orders are played because a renderer that drew one material always ahead of the other
    // would still get one of them right.
    for (bool materialAFirst : {true, false})
    {
        SCOPED_TRACE(materialAFirst);
        SceneDocument scene;
        scene.AddGameObject("Main Camera", {CameraJson()}, R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})",
                            true, 5);
        const auto canvas = scene.AddGameObject("Canvas", {CanvasJson(0)});
        const char* first = materialAFirst ? "A" : "B";
        const char* second = materialAFirst ? "B" : "A";
        // This image covers 10 to 50 and the next one 30 to 70, so they share 30 to 50. The point
        // (40, 40) lies in both, (15, 15) in this one alone.
        const auto lower = scene.AddGameObject(
            first, {R"({"class": "CanvasRenderer"})", SceneDocument::Script("CanvasPlayerTests.dll:CanvasQuad")},
            RectFields(canvas.transform, 10, 10, 40, 40));
        const auto upper = scene.AddGameObject(
            second, {R"({"class": "CanvasRenderer"})", SceneDocument::Script("CanvasPlayerTests.dll:CanvasQuad")},
            RectFields(canvas.transform, 30, 30, 40, 40));
        const Played played = Play(WithRectTransforms(scene, {canvas.transform, lower.transform, upper.transform}));
        ASSERT_FALSE(played.frame.rgba.empty());
        ExpectColour(played.frame, 40, 40, materialAFirst ? kGreen : kRed, "the overlap shows the later element");
        ExpectColour(played.frame, 15, 15, materialAFirst ? kRed : kGreen, "the earlier element outside the overlap");
    }
}

// The canvas calls from a script: a camera canvas whose camera is destroyed
// reports the overlay mode and no camera; a nested canvas without its own
// sorting reports the listed canvases' count as its render order; sorting
// orders are 16 bits; the vertex streams split and rebuild; a material index
// out of range is refused with its error.
TEST(CanvasApiPlayerTest, TheManagedCallsReachTheCanvasesFromAScript)
{
    // The game is run here directly and not through Play, which would report the expected material
    // error as a failure.
    orrery::RegisterAssembly(kAssembly);
    s_Api = ApiResults{};
    SceneDocument scene;
    const auto camera = scene.AddGameObject("Main Camera", {CameraJson()},
                                            R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    const auto root = scene.AddGameObject(
        "Root", {CanvasJson(1, ", \"m_Camera\": " + SceneDocument::Reference(camera.components[0]))});
    const auto nested = scene.AddGameObject("Nested", {CanvasJson(0)}, RectFields(root.transform, 0, 0, 10, 10));
    // The canvas renderer is needed beside the script, as the probe fetches it for the material
    // calls.
    const auto probe = scene.AddGameObject(
        "Probe", {R"({"class": "CanvasRenderer"})", SceneDocument::Script("CanvasPlayerTests.dll:ApiProbe")},
        RectFields(nested.transform, 0, 0, 10, 10));
    // A rect at the origin facing the default way, one behind the screen's rays, and two to lay out again.
    const auto plane = scene.AddGameObject("Plane", {R"({"class": "CanvasGroup", "fields": {"m_BlocksRaycasts": true}})"},
                                           R"({"m_LocalPosition": {"x": 0, "y": 0, "z": 0}})");
    const auto edgeOn = scene.AddGameObject("Behind", {}, R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -200}})");
    const auto mirrored = scene.AddGameObject(
        "Mirrored", {}, "{\"m_AnchorMin\": " + Vector2Json(0.2f, 0) + ", \"m_AnchorMax\": " + Vector2Json(0.5f, 1) +
                            ", \"m_Pivot\": " + Vector2Json(0.25f, 0.5f) + ", \"m_AnchoredPosition\": " + Vector2Json(7, 3) + "}");
    const auto swapped = scene.AddGameObject(
        "Swapped", {}, "{\"m_Pivot\": " + Vector2Json(0.1f, 0.9f) + ", \"m_SizeDelta\": " + Vector2Json(30, 60) +
                           ", \"m_AnchoredPosition\": " + Vector2Json(4, 8) + "}");
    GameTestScene game{{"CanvasPlayerTests.dll"}};
    // All objects whose transforms the probe casts to RectTransform have to be in this list.
    ASSERT_TRUE(game.Build(WithRectTransforms(scene, {root.transform, nested.transform, probe.transform, plane.transform,
                                                      edgeOn.transform, mirrored.transform, swapped.transform})));
    LogCapture log;
    ASSERT_TRUE(game.Start());
    // The probe needs two updates, one before and one after the camera is destroyed.
    game.RunFrames(4);
    game.Stop();
    // Stops here if the second update never came, since the values below would be starting values.
    ASSERT_TRUE(s_Api.done);
    // 1 is ScreenSpaceCamera, and the 0 expected after the destruction is ScreenSpaceOverlay.
    EXPECT_EQ(s_Api.renderModeBefore, 1);
    EXPECT_TRUE(s_Api.cameraBefore);
    EXPECT_EQ(s_Api.renderModeAfter, 0) << "without its camera the canvas is an overlay";
    EXPECT_FALSE(s_Api.cameraAfter);
    EXPECT_EQ(s_Api.nestedRenderOrder, s_Api.listedCanvases);
    // 70000 truncated to 16 bits: 70000 - 65536.
    EXPECT_EQ(s_Api.sortingOrder, 4464);
    EXPECT_EQ(s_Api.splitCounts, 0);
    // Splitting an empty vertex list still counts as one modification of the target list, and as
    // no more than one.
    EXPECT_EQ(s_Api.splitVersionsBumped, 1);
    EXPECT_EQ(s_Api.createdCount, 3);
    EXPECT_TRUE(s_Api.firstTwoEqual);
    EXPECT_TRUE(s_Api.thirdDiffers);
    // The refused index must not have added slots.
    EXPECT_EQ(s_Api.materialCount, 1);
    EXPECT_EQ(s_Api.countAfterTextureForm, 1) << "at least one slot";
    EXPECT_EQ(s_Api.keptCount, 3);
    EXPECT_EQ(s_Api.rayOrigin.x, 10.0f);
    EXPECT_EQ(s_Api.rayOrigin.y, 20.0f);
    EXPECT_EQ(s_Api.rayOrigin.z, -100.0f);
    EXPECT_EQ(s_Api.rayDirection.z, 1.0f);
    EXPECT_TRUE(s_Api.planeHit);
    EXPECT_NEAR(s_Api.planePoint.x, 10.0f, 1e-4f);
    EXPECT_NEAR(s_Api.planePoint.y, 20.0f, 1e-4f);
    EXPECT_NEAR(s_Api.planePoint.z, 0.0f, 1e-4f);
    EXPECT_NEAR(s_Api.localPoint.x, 10.0f, 1e-4f);
    EXPECT_NEAR(s_Api.localPoint.y, 20.0f, 1e-4f);
    EXPECT_FALSE(s_Api.behindMiss) << "a plane behind the ray's origin";
    // The flipped anchors also trade places so that the minimum stays below the maximum: 0.2 to
    // 0.5 becomes 1 - 0.5 = 0.5 to 1 - 0.2 = 0.8.
    EXPECT_NEAR(s_Api.mirroredMin.x, 0.5f, 1e-6f);
    EXPECT_NEAR(s_Api.mirroredMax.x, 0.8f, 1e-6f);
    EXPECT_EQ(s_Api.mirroredMin.y, 0.0f);
    EXPECT_EQ(s_Api.mirroredMax.y, 1.0f);
    // The pivot flips the same way, 1 - 0.25 = 0.75, while the position changes its sign from 7 to
    // -7.
    EXPECT_NEAR(s_Api.mirroredPivot.x, 0.75f, 1e-6f);
    EXPECT_EQ(s_Api.mirroredPivot.y, 0.5f);
    EXPECT_EQ(s_Api.mirroredPosition.x, -7.0f);
    EXPECT_EQ(s_Api.mirroredPosition.y, 3.0f);
    // The pivot was (0.1, 0.9) and the size (30, 60) before the swap.
    EXPECT_NEAR(s_Api.swappedPivot.x, 0.9f, 1e-6f);
    EXPECT_NEAR(s_Api.swappedPivot.y, 0.1f, 1e-6f);
    EXPECT_EQ(s_Api.swappedSize.x, 60.0f);
    EXPECT_EQ(s_Api.keptPosition.x, 4.0f) << "keeping the positioning leaves the position";
    EXPECT_TRUE(s_Api.blocksRaycasts) << "a blocking group accepts any point";
    // The refused material index logs one known error, which is counted. Any other error or
    // exception fails the test.
    int refused = 0;
    for (const LogCapture::Entry& entry : log.GetEntries())
    {
        if (entry.message.find("Failed setting material. Index is out of bounds.") != std::string::npos)
            ++refused;
        else
            EXPECT_TRUE(entry.logType != kLogTypeError && entry.logType != kLogTypeException) << entry.message;
    }
    // Zero would mean the bad index went through unnoticed; more than one would mean that a valid
    // call was refused as well.
    EXPECT_EQ(refused, 1);
}

// A renderer with rect clipping shows only inside its clip rect: the shader
// drops what lies outside; the same element unclipped covers its whole rect.
TEST(CanvasBatchingPlayerThroughTheDevice, RectClippingHidesWhatLiesOutsideTheClipRect)
{
    Colours()["Clipped"] = kRed;
    SceneDocument scene;
    scene.AddGameObject("Main Camera", {CameraJson()}, R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    const auto canvas = scene.AddGameObject("Canvas", {CanvasJson(0)});
    // Covers columns 10 to 40, so the clip edge at column 25 cuts through it and leaves both parts
    // wide enough to check.
    const auto image = scene.AddGameObject(
        "Clipped", {R"({"class": "CanvasRenderer"})", SceneDocument::Script("CanvasPlayerTests.dll:CanvasQuad")},
        RectFields(canvas.transform, 10, 20, 30, 40));
    const Played played = Play(WithRectTransforms(scene, {canvas.transform, image.transform}));
    ASSERT_FALSE(played.frame.rgba.empty());
    // The clip rect's right edge is -10000 + 10000 + 25 - width / 2, which in a space with its
    // origin at the screen's centre is column 25. Its other sides lie far off screen, so this edge
    // alone cuts.
    ExpectColour(played.frame, 15, 40, kRed, "inside the clip rect");
    ExpectColour(played.frame, 24, 40, kRed, "the last column inside");
    ExpectColour(played.frame, 26, 40, kBlue, "outside the clip rect");
    // Without clipping the element would reach column 40, so blue here comes from the clip rect
    // and not from the element's own edge.
    ExpectColour(played.frame, 38, 40, kBlue, "outside the clip rect");
}

// The will-render event runs before the canvases draw: the last frame
// presented shows the colour its own will-render calls set; ForceUpdateCanvases
// raises the event at once. On the direct device only, whose frames are
// written in the frame that drew them.
TEST(CanvasWillRenderPlayerTest, WillRenderCanvasesRunsBeforeTheCanvasesDraw)
{
    // Green is neither of the handler's colours, so a frame in which the handler never ran is told
    // apart from both.
    Colours()["Image"] = kGreen;
    SceneDocument scene;
    scene.AddGameObject("Main Camera", {CameraJson()}, R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    const auto canvas = scene.AddGameObject("Canvas", {CanvasJson(0)});
    const auto image = scene.AddGameObject("Image",
                                           {R"({"class": "CanvasRenderer"})",
                                            SceneDocument::Script("CanvasPlayerTests.dll:CanvasQuad"),
                                            SceneDocument::Script("CanvasPlayerTests.dll:WillRenderProbe")},
                                           RectFields(canvas.transform, 10, 20, 30, 40));
    // Cleared before the game starts, because the probe's Start already counts the entries.
    s_WillRender = WillRenderResults{};
    orrery::RegisterAssembly(kAssembly);
    GameTestScene game{{"CanvasPlayerTests.dll"}};
    ASSERT_TRUE(game.Build(WithRectTransforms(scene, {canvas.transform, image.transform})));
    ASSERT_TRUE(game.Start());
    game.RunFrames(2);
    // Update adds one per frame, so the next frame to run, the first one captured, carries the
    // current number plus one.
    const int firstCaptured = s_WillRender.frame + 1;
    TemporaryFolder folder;
    StartFrameCapture(folder.Path());
    const int count = 5;
    game.RunFrames(count);
    StopFrameCapture();
    game.Stop();
    EXPECT_EQ(s_WillRender.forcedCalls, 1);
    PresentedFrame frame;
    // Looks for the last frame that was written, from the fifth file down to the first. It starts
    // one higher because the loop decrements before it reads, and it relies on a missing file
    // leaving the pixels empty. The fixed zeros in the name suit counts up to 9.
    int written = count + 1;
    while (frame.rgba.empty() && --written > 0)
        ReadPNGFile(folder.Path() + "/frame-000" + std::to_string(written) + ".png", frame.rgba, frame.width, frame.height);
    ASSERT_FALSE(frame.rgba.empty());
    // The files count from 1, so file 1 is firstCaptured itself and file 5 is firstCaptured + 4.
    const int shownFrame = firstCaptured + written - 1;
    // Makes sure the handler ran in that frame; operator[] below would otherwise insert a default
    // colour.
    ASSERT_EQ(s_WillRender.colourOfFrame.count(shownFrame), 1u);
    // Neighbouring frames have different colours, so an event raised after the drawing would leave
    // the previous frame's colour here.
    ExpectColour(frame, 25, 40, s_WillRender.colourOfFrame[shownFrame], "the colour its own will-render call set");
}
}
}
