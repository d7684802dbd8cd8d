// The event system in the played player, driven by an input script: the
// current event system picks its input module (the first supported one
// while none asks to run, then the one that asks), a touch presses and
// clicks what the raycaster finds under it, bubbling from a plain child to
// the parent that handles the event, the parent's event trigger calls its
// stored entry, and an arrow key moves the selection. The probe module and
// raycaster stand in for the library's own, which read touches and canvases
// the same way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Input.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Physics/Colliders.h"
#include "Runtime/Export/UI/Canvas.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/UI/Managed/EventSystem.h"
#include "Runtime/UI/Managed/ExecuteEvents.h"
#include "Runtime/UI/Managed/Graphic.h"
#include "Runtime/UI/Managed/GraphicRaycaster.h"
#include "Runtime/UI/Managed/InputModules.h"
#include "Runtime/UI/Managed/PhysicsRaycasters.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace event_system_test
{
namespace
{
using namespace FenraEngine::EventSystems;
using FenraEngine::GameObject;

// What the probes saw, in order: "<object>:<event>", and when moves came.
std::vector<std::string> s_Events;
// Grows in step with the ":move" entries of s_Events. The hold test clears both together, so that
// the two sizes can be compared. SetUp leaves this list alone, so a test that reads it has to
// clear it first.
std::vector<float> s_MoveTimes;
// The click count of each click, in order.
std::vector<int32_t> s_ClickCounts;

// Gives the name of the object the component sits on, not of the component. Two probes on one
// object therefore share a prefix, and the event part after the colon tells them apart. The
// component must not be null.
std::string NameOf(FenraEngine::Component* component)
{
    return component->get_gameObject()->get_name()->ToUtf8();
}

// Handles pointer down and click, move, select and deselect; OnTriggered is
// the stored target of an event trigger's entry.
class HandlerProbe : public FenraEngine::ScriptBehaviour
{
public:
    // The handlers are plain member functions, not overrides. The event system finds them through
    // kProbeMethods and kProbeInterfaces, so a new handler needs an entry in both tables as well
    // as a body here.
    void OnPointerDown(PointerEventData*) { s_Events.push_back(NameOf(this) + ":down"); }
    void OnPointerUp(PointerEventData*) { s_Events.push_back(NameOf(this) + ":up"); }
    void OnPointerClick(PointerEventData* data)
    {
        s_Events.push_back(NameOf(this) + ":click");
        // Kept apart from s_Events so that the expected event strings stay free of counts. A test
        // that checks counts clears this list itself just before its taps.
        s_ClickCounts.push_back(data->clickCount);
    }
    void OnMove(AxisEventData* data)
    {
        // The direction is written as its number: the up arrow gives "move 1" and the right arrow
        // "move 2", which is what the expected lists spell out.
        s_Events.push_back(NameOf(this) + ":move " + std::to_string(int(data->m_MoveDir)));
        // The hold test takes differences of these times, to check the repeat delay and the action
        // rate in seconds instead of in frames.
        s_MoveTimes.push_back(FenraEngine::Time::get_unscaledTime());
    }
    void OnSelect(BaseEventData*) { s_Events.push_back(NameOf(this) + ":select"); }
    void OnDeselect(BaseEventData*) { s_Events.push_back(NameOf(this) + ":deselect"); }
    void OnTriggered(BaseEventData* data)
    {
        // The cast tells whether the trigger handed on the pointer record it was sent or a plain
        // event record. A null result gives the shorter text, so the expected "trigger with
        // pointer" also proves that the argument came through.
        s_Events.push_back(NameOf(this) + (dynamic_cast<PointerEventData*>(data) ? ":trigger with pointer" : ":trigger"));
    }
};

// Handles the drag kinds.
class DragProbe : public FenraEngine::ScriptBehaviour
{
public:
    void OnInitializePotentialDrag(PointerEventData*) { s_Events.push_back(NameOf(this) + ":potential drag"); }
    void OnBeginDrag(PointerEventData* data)
    {
        // The position is cut to a whole number, so the log shows at which of the scripted points
        // the drag began: "begin drag at 30" after a press at 20 and moves to 23 and 30.
        s_Events.push_back(NameOf(this) + ":begin drag at " + std::to_string(int(data->position.x)));
    }
    void OnDrag(PointerEventData*) { s_Events.push_back(NameOf(this) + ":drag"); }
    void OnEndDrag(PointerEventData*) { s_Events.push_back(NameOf(this) + ":end drag"); }
};

// Records the pointer entering and leaving.
class HoverProbe : public FenraEngine::ScriptBehaviour
{
public:
    void OnPointerEnter(PointerEventData*) { s_Events.push_back(NameOf(this) + ":enter"); }
    void OnPointerExit(PointerEventData*) { s_Events.push_back(NameOf(this) + ":exit"); }
};

// A mouse on this touch-only platform: the left button goes down and up at
// the frames asked for, over one point.
class ScriptedMouseInput : public BaseInput
{
public:
    // The sets hold absolute frame numbers as Time counts them, not offsets into an input script.
    // They are static so that a test can fill them without holding the component. They outlive the
    // test, which has to empty them when it is done.
    static inline std::set<int32_t> s_Downs, s_Ups;
    // In screen points with y counted up from the bottom edge, unlike the touch scripts, which
    // count y down from the top.
    static inline FenraEngine::Vector2 s_Position{0.0f, 0.0f};

    bool get_mousePresent() override { return true; }
    bool GetMouseButtonDown(int32_t button) override { return button == 0 && s_Downs.count(Frame()) != 0; }
    bool GetMouseButtonUp(int32_t button) override { return button == 0 && s_Ups.count(Frame()) != 0; }
    bool GetMouseButton(int32_t button) override
    {
        if (button != 0)
            return false;
        // Held from its last press up to a later release.
        const auto down = s_Downs.upper_bound(Frame());
        // upper_bound gives the first press after this frame. If that is the first press of all,
        // or the set is empty, nothing has been pressed yet, and stepping back with std::prev
        // would leave the set.
        if (down == s_Downs.begin())
            return false;
        // With presses {12, 27} and releases {13, 28}: at frame 12 the last press is 12 and its
        // release 13, so the button is held. At 13 it still counts as held, since 13 >= 13, and at
        // 14 it does not. A press with no later release stays held for good.
        const auto up = s_Ups.lower_bound(*std::prev(down));
        return up == s_Ups.end() || *up >= Frame();
    }
    FenraEngine::Vector2 get_mousePosition() override { return s_Position; }

private:
    static int32_t Frame() { return FenraEngine::Time::get_frameCount(); }
};

// The default quad.
class PlainGraphic : public FenraEngine::UI::Graphic
{
};

// Hits every rect transform below its game object that holds the pointer, the deeper first.
class RectRaycaster : public BaseRaycaster
{
public:
    void Raycast(PointerEventData* data, orrery::List<RaycastResult>* results) override
    {
        // The search starts at the children, so the raycaster's own object, the canvas here, is
        // never a hit. Hits are added to whatever the list already holds.
        Collect(get_transform(), 0, data->position, results);
    }

private:
    void Collect(FenraEngine::Transform* parent, int32_t depth, FenraEngine::Vector2 point,
                 orrery::List<RaycastResult>* results)
    {
        for (int32_t i = 0; i < parent->get_childCount(); ++i)
        {
            // A child with a plain transform is passed over together with everything below it. The
            // scenes therefore turn each element's transform into a rect transform through
            // WithRectTransforms.
            auto* child = dynamic_cast<FenraEngine::RectTransform*>(parent->GetChild(i));
            if (child == nullptr)
                continue;
            // The null camera means that the point is already in the space of an overlay canvas.
            // This raycaster would need a camera here to serve a canvas drawn by one.
            if (FenraEngine::RectTransformUtility::RectangleContainsScreenPoint(child, point, nullptr))
            {
                RaycastResult hit{};
                hit.m_GameObject = child->get_gameObject();
                hit.module = this;
                // A parent is added before its children, so the list itself runs from shallow to
                // deep. The depth is what lets the sort in the event system put the deeper hit
                // first: at (20, 20) the panel has depth 1 and the button 2, and the button wins.
                hit.depth = depth + 1;
                // The number of hits already in the list, so each hit gets a higher index than
                // those before it. It settles ties between hits that are equal in the other sort
                // keys.
                hit.index = float(results->get_Count());
                results->Add(hit);
            }
            // Goes down whether or not the child itself holds the point, so an element that sticks
            // out of its parent's rect is still found.
            Collect(child, depth + 1, point, results);
        }
    }
};

// Runs only once the test allows it; a touch's start presses what lies
// under it, its end clicks the pressed object; the up arrow moves the selection.
class TouchProbeModule : public BaseInputModule
{
public:
    // Static because the scene data creates the module and the test has no pointer to it at that
    // time. SetUp puts it back to false, or the module would be free to activate from the first
    // frame of the next test.
    static inline bool s_MayActivate = false;
    static inline int s_Processed = 0;

    // The base class's own conditions still apply; the flag can hold the module back but can't
    // force it to run.
    bool ShouldActivateModule() override { return BaseInputModule::ShouldActivateModule() && s_MayActivate; }
    void ActivateModule() override
    {
        s_Events.push_back("touch module:activate");
        // Selecting from inside the activation is why "Panel:select" directly follows "touch
        // module:activate" in the log. The base activation is not called, so this line is what
        // makes the first selection.
        get_eventSystem()->SetSelectedGameObject(get_eventSystem()->get_firstSelectedGameObject(), GetBaseEventData());
    }
    void Process() override
    {
        // Counted before any touch is looked at, so the number is that of processed frames, with
        // or without input.
        ++s_Processed;
        for (int32_t i = 0; i < FenraEngine::Input::get_touchCount(); ++i)
            ProcessTouch(FenraEngine::Input::GetTouch(i));
        // GetKeyDown holds for the frame of the press alone, so a held key moves the selection
        // once. The vector (0, 1) lies past the 0.6 dead zone and becomes the up direction.
        // Touches are handled first, so a touch and a key in one frame are logged in that order.
        if (FenraEngine::Input::GetKeyDown(FenraEngine::KeyCode::UpArrow))
            ExecuteEvents::Execute(get_eventSystem()->get_currentSelectedGameObject(), GetAxisEventData(0.0f, 1.0f, 0.6f),
                                   ExecuteEvents::get_moveHandler());
    }

    // One record serves all touches, whichever finger they come from, so this module handles one
    // touch at a time. Null means that no touch has come yet.
    PointerEventData* m_Pointer;

private:
    void ProcessTouch(const FenraEngine::Touch& touch)
    {
        if (m_Pointer == nullptr)
        {
            // Managed objects are made in two steps: New allocates and Construct does the work of
            // the constructor. The record is not ready for use between the two.
            m_Pointer = orrery::New<PointerEventData>();
            m_Pointer->Construct(get_eventSystem());
        }
        PointerEventData* pointer = m_Pointer;
        // Clears the used mark that an earlier event may have left. The pressed object has to
        // survive this call, because the frame that ends the touch compares against what the frame
        // that began it stored.
        pointer->Reset();
        pointer->position = touch.m_Position;
        get_eventSystem()->RaycastAll(pointer, m_RaycastResultCache);
        pointer->pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
        // The hits are needed no longer than the choice of the first one, which was copied into
        // the record above. Emptying the cache keeps them from lingering into the next touch.
        m_RaycastResultCache->Clear();
        GameObject* over = pointer->pointerCurrentRaycast.m_GameObject;
        if (touch.m_Phase == FenraEngine::TouchPhase::Began)
        {
            // Walks up from the hit object until one handles the press, and returns that object.
            // For a touch on the button it is the panel. A null hit is allowed and gives null
            // back. The handler runs inside this call, so "Panel:down" is logged before "pressed
            // Panel".
            GameObject* pressed = ExecuteEvents::ExecuteHierarchy(over, pointer, ExecuteEvents::get_pointerDownHandler());
            s_Events.push_back("pressed " + (pressed != nullptr ? pressed->get_name()->ToUtf8() : std::string("nothing")));
            // An object that handles clicks but not presses would give null above. Looking up its
            // click handler instead lets it still be clicked at the release. The plain element has
            // neither kind of handler up its parents, so null is stored for it.
            pointer->set_pointerPress(pressed != nullptr ? pressed : ExecuteEvents::GetEventHandler<IPointerClickHandler>(over));
        }
        else if (touch.m_Phase == FenraEngine::TouchPhase::Ended)
        {
            GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
            // The handlers are compared, not the objects hit: a touch that begins on the button
            // and ends elsewhere on the panel still clicks the panel. The null check is needed
            // because a touch that pressed nothing would otherwise match a release over nothing.
            if (clickHandler != nullptr && clickHandler == pointer->get_pointerPress())
                ExecuteEvents::Execute(clickHandler, pointer, ExecuteEvents::get_pointerClickHandler());
            // Forgets the press in every case, clicked or not, so that a later release can't match
            // an old one.
            pointer->set_pointerPress(nullptr);
        }
    }
};

// Never asks to run; counts what it is asked to do.
class IdleModule : public BaseInputModule
{
public:
    static inline int s_Processed = 0;

    // The module can still become current, as the first supported one while no other asks. That is
    // the fallback the first part of the test looks at.
    bool ShouldActivateModule() override { return false; }
    void ActivateModule() override { s_Events.push_back("idle module:activate"); }
    void DeactivateModule() override { s_Events.push_back("idle module:deactivate"); }
    void Process() override { ++s_Processed; }
};

// The methods that can be called by name at run time. OnTriggered belongs to none of the
// interfaces below; it is listed because the stored call of the event trigger names it.
const orrery::MethodDefinition kProbeMethods[] = {
    ORRERY_METHOD(HandlerProbe, OnPointerDown), ORRERY_METHOD(HandlerProbe, OnPointerClick),
    ORRERY_METHOD(HandlerProbe, OnPointerUp),
    ORRERY_METHOD(HandlerProbe, OnMove),        ORRERY_METHOD(HandlerProbe, OnSelect),
    ORRERY_METHOD(HandlerProbe, OnDeselect),    ORRERY_METHOD(HandlerProbe, OnTriggered)};
// The probe's C++ class does not derive from these interfaces; this table is what declares them.
// Without an entry here, the search for a handler passes the probe by and goes on to its parent,
// even though the method exists.
const orrery::ClassResolver kProbeInterfaces[] = {&orrery::ClassOf<IPointerDownHandler>, &orrery::ClassOf<IPointerUpHandler>,
                                                  &orrery::ClassOf<IPointerClickHandler>,
                                                  &orrery::ClassOf<IMoveHandler>, &orrery::ClassOf<ISelectHandler>,
                                                  &orrery::ClassOf<IDeselectHandler>};
// The drag probe has no press or click handler. A press on the button inside the scroller is thus
// split: the button gets the pointer events, and the scroller above it gets the drag events.
const orrery::MethodDefinition kDragMethods[] = {
    ORRERY_METHOD(DragProbe, OnInitializePotentialDrag), ORRERY_METHOD(DragProbe, OnBeginDrag),
    ORRERY_METHOD(DragProbe, OnDrag), ORRERY_METHOD(DragProbe, OnEndDrag)};
const orrery::ClassResolver kDragInterfaces[] = {
    &orrery::ClassOf<IInitializePotentialDragHandler>, &orrery::ClassOf<IBeginDragHandler>,
    &orrery::ClassOf<IDragHandler>, &orrery::ClassOf<IEndDragHandler>};
const orrery::MethodDefinition kHoverMethods[] = {ORRERY_METHOD(HoverProbe, OnPointerEnter),
                                                  ORRERY_METHOD(HoverProbe, OnPointerExit)};
const orrery::ClassResolver kHoverInterfaces[] = {&orrery::ClassOf<IPointerEnterHandler>,
                                                  &orrery::ClassOf<IPointerExitHandler>};
const orrery::FieldDefinition kTouchFields[] = {ORRERY_FIELD(TouchProbeModule, m_Pointer)};
// The names here are the ones the scene texts use after "EventSystemPlayerTests.dll:", with no
// namespace in front. Renaming a class means changing both. The parent entries repeat the C++ base
// classes and have to agree with them.
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "", .name = "HandlerProbe", ORRERY_CLASS(HandlerProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kProbeMethods, .interfaces = kProbeInterfaces},
    {.namespaceName = "", .name = "DragProbe", ORRERY_CLASS(DragProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kDragMethods, .interfaces = kDragInterfaces},
    {.namespaceName = "", .name = "HoverProbe", ORRERY_CLASS(HoverProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kHoverMethods, .interfaces = kHoverInterfaces},
    {.namespaceName = "", .name = "PlainGraphic", ORRERY_CLASS(PlainGraphic),
     .parent = &orrery::ClassOf<FenraEngine::UI::Graphic>},
    {.namespaceName = "", .name = "RectRaycaster", ORRERY_CLASS(RectRaycaster), .parent = &orrery::ClassOf<BaseRaycaster>},
    {.namespaceName = "", .name = "TouchProbeModule", ORRERY_CLASS(TouchProbeModule),
     .parent = &orrery::ClassOf<BaseInputModule>, .fields = kTouchFields},
    {.namespaceName = "", .name = "IdleModule", ORRERY_CLASS(IdleModule), .parent = &orrery::ClassOf<BaseInputModule>},
    {.namespaceName = "", .name = "ScriptedMouseInput", ORRERY_CLASS(ScriptedMouseInput), .parent = &orrery::ClassOf<BaseInput>},
};
// Named without the ".dll" that the scene texts and the GameTestScene constructor add. Each test
// registers it again before it builds its scene, since the scripts in the scene are looked up in
// it.
const orrery::AssemblyDefinition kAssembly{"EventSystemPlayerTests", kClasses};

std::string Vector2Json(float x, float y)
{
    return "{\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) + "}";
}

// A rect x..x+width, y..y+height from its parent's top-left corner, y down.
std::string TopLeftRect(int64_t father, float x, float y, float width, float height)
{
    // Both anchors and the pivot sit at the parent's top-left corner, so the size is absolute and
    // does not follow the parent's. The y is negated because anchored positions count upward: a
    // rect at (10, 10) of 40 x 40 is stored at (10, -10) and covers 10 to 50 on both axes, counted
    // from the top left.
    return "{\"m_AnchorMin\": " + Vector2Json(0, 1) + ", \"m_AnchorMax\": " + Vector2Json(0, 1) +
           ", \"m_Pivot\": " + Vector2Json(0, 1) + ", \"m_AnchoredPosition\": " + Vector2Json(x, -y) +
           ", \"m_SizeDelta\": " + Vector2Json(width, height) + ", \"m_Father\": " + SceneDocument::Reference(father) + "}";
}

std::string WithRectTransforms(std::string text, const std::vector<int64_t>& transforms)
{
    for (int64_t id : transforms)
    {
        // Matches the text exactly as the scene document writes it, with its order of keys and its
        // spaces. The closing comma belongs to the match: without it, id 1 would also be found in
        // id 12.
        const std::string plain = "{\"class\": \"Transform\", \"id\": " + std::to_string(id) + ",";
        // An id that isn't found leaves the text unchanged and raises no error. The element then
        // keeps a plain transform and can't be hit, which shows up later as missing events.
        const size_t at = text.find(plain);
        if (at != std::string::npos)
            text.replace(at, plain.size(), "{\"class\": \"RectTransform\", \"id\": " + std::to_string(id) + ",");
    }
    return text;
}

std::string UIScript(const std::string& name, const std::string& fields = "")
{
    return SceneDocument::Script("FenraEngine.UI.dll:FenraEngine.EventSystems." + name, fields);
}

// Stops the game; nothing it logged was an error.
void StopExpectingNoErrors(GameTestScene& game, LogCapture& log)
{
    // The game is stopped before the log is read, so errors raised while it shuts down count too.
    game.Stop();
    // Each bad entry gives a failure of its own with its message, and the loop goes on, so one run
    // shows all of them.
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_TRUE(entry.logType != kLogTypeError && entry.logType != kLogTypeException) << entry.message;
}

// The main camera 10 units behind the origin and an overlay canvas with the given raycaster.
SceneDocument::Placed AddCameraAndOverlayCanvas(SceneDocument& scene, const std::string& raycaster)
{
    scene.AddGameObject("Main Camera", {R"({"class": "Camera", "fields": {"m_ClearFlags": 2}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    // Returns the canvas and not the camera, since callers need its transform as the parent of
    // their elements. Render mode 0 is the overlay; the test with a camera canvas builds its own
    // scene with mode 1.
    return scene.AddGameObject("Canvas", {R"({"class": "Canvas", "fields": {"m_Enabled": 1, "m_RenderMode": 0}})", raycaster});
}

// Turns offsets into the game's own frame numbers: with a first frame of 3, the event {1, "touch
// began 0 20 20"} becomes the line "4 touch began 0 20 20". A script has to be made just before it
// is run, because every RunFrames moves the frame count on.
InputScript At(int firstFrame, const std::vector<std::pair<int, std::string>>& events)
{
    std::string text;
    for (const auto& [offset, event] : events)
        text += std::to_string(firstFrame + offset) + " " + event + "\n";
    InputScript script;
    std::string error;
    // An ASSERT can't be used in a function that returns a value, so a script that fails to parse
    // is reported and still returned.
    EXPECT_TRUE(script.Parse(text, error)) << error;
    return script;
}

// An overlay canvas with a 100 x 100 panel at the screen's top-left corner
// (its probe and event trigger) holding a plain 40 x 40 button at (10, 10),
// and a plain element at (200, 0); an event system whose idle module comes
// before the touch module, with the panel to select first.
class EventSystemPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orrery::RegisterAssembly(kAssembly);
        // The logs and counters are static and shared by all tests in this namespace, so they are
        // reset before the scene exists and its first frame can write to them.
        s_Events.clear();
        TouchProbeModule::s_MayActivate = false;
        TouchProbeModule::s_Processed = 0;
        IdleModule::s_Processed = 0;
        SceneDocument scene;
        const auto canvas = AddCameraAndOverlayCanvas(scene, SceneDocument::Script("EventSystemPlayerTests.dll:RectRaycaster"));
        // The panel's event trigger has to refer to the probe on the same panel, so the probe's id
        // is needed before the panel is added. It is worked out as the panel's id plus 2, and
        // checked against the real one right after the panel is placed.
        const int64_t panelObject = scene.NextID();
        const int64_t probe = panelObject + 2;
        // Event 4 is the click. The stored call names OnTriggered on the probe, and with mode 0 it
        // passes the event's own data on, which is what the "with pointer" part of the log shows.
        const std::string clickEntry =
            R"({"eventID": 4, "callback": {"m_PersistentCalls": {"m_Calls": [{"m_Target": )" +
            SceneDocument::Reference(probe) +
            R"(, "m_MethodName": "OnTriggered", "m_Mode": 0, "m_CallState": 2, "m_Arguments": {}}]}}})";
        // The probe comes before the trigger, and handlers on one object run in component order.
        // That gives "Panel:click" before "Panel:trigger with pointer".
        const auto panel = scene.AddGameObject(
            "Panel", {SceneDocument::Script("EventSystemPlayerTests.dll:HandlerProbe"),
                      UIScript("EventTrigger", R"("m_Delegates": [)" + clickEntry + "]")},
            TopLeftRect(canvas.transform, 0, 0, 100, 100));
        EXPECT_EQ(panel.components[0], probe);
        // Has no components of its own, so each event that hits it must bubble to the panel.
        const auto button = scene.AddGameObject("Button", {}, TopLeftRect(panel.transform, 10, 10, 40, 40));
        const auto plain = scene.AddGameObject("Plain", {}, TopLeftRect(canvas.transform, 200, 0, 50, 50));
        // The order of the two modules matters: the idle one has to come first to be picked while
        // neither asks to run.
        scene.AddGameObject("EventSystem",
                            {UIScript("EventSystem", R"("m_FirstSelected": )" + SceneDocument::Reference(panelObject)),
                             SceneDocument::Script("EventSystemPlayerTests.dll:IdleModule"),
                             SceneDocument::Script("EventSystemPlayerTests.dll:TouchProbeModule")});
        ASSERT_TRUE(m_Game.Build(
            WithRectTransforms(scene.Text(), {canvas.transform, panel.transform, button.transform, plain.transform})));
        ASSERT_TRUE(m_Game.Start());
    }
    void TearDown() override
    {
        StopExpectingNoErrors(m_Game, m_Log);
    }

    // Declared before m_Game, so it is constructed first and destroyed last, and is there for the
    // whole life of the game.
    LogCapture m_Log;
    GameTestScene m_Game{{"EventSystemPlayerTests.dll"}};
};

TEST_F(EventSystemPlayerTest, PicksItsModuleThenDispatchesTouchesAndMovesBubblingToTheHandler)
{
    // No module asks to run: the first supported one becomes current, and processes from the next frame.
    m_Game.RunFrames(3);
    EventSystem* current = EventSystem::get_current();
    ASSERT_NE(current, nullptr);
    // The modules share the event system's object, so the name can't tell them apart. The cast on
    // the next line does.
    EXPECT_EQ(NameOf(current->get_currentInputModule()), "EventSystem");
    EXPECT_NE(dynamic_cast<IdleModule*>(current->get_currentInputModule()), nullptr);
    const int idleProcessed = IdleModule::s_Processed;
    // If the first of the three frames makes the module current, the other two process it. More is
    // allowed, since the module may have become current earlier.
    EXPECT_GE(idleProcessed, 2) << "the frames after the one that made it current";
    EXPECT_EQ(s_Events, (std::vector<std::string>{"idle module:activate"}));

    // The touch module asks to run: it replaces the idle one, selects the panel, and processes one frame later.
    TouchProbeModule::s_MayActivate = true;
    // A single frame, so that the change of module is seen apart from the first processing. With
    // two frames the zero count checked below would already be one.
    m_Game.RunFrames(1);
    EXPECT_NE(dynamic_cast<TouchProbeModule*>(current->get_currentInputModule()), nullptr);
    EXPECT_EQ(TouchProbeModule::s_Processed, 0) << "a frame that changes the module processes nothing";
    EXPECT_EQ(IdleModule::s_Processed, idleProcessed);
    m_Game.RunFrames(1);
    EXPECT_EQ(TouchProbeModule::s_Processed, 1);
    // The old module is deactivated before the new one is activated, and the selection follows
    // from inside that activation.
    EXPECT_EQ(s_Events, (std::vector<std::string>{"idle module:activate", "idle module:deactivate",
                                                  "touch module:activate", "Panel:select"}));
    EXPECT_EQ(current->get_currentSelectedGameObject()->get_name()->ToUtf8(), "Panel");

    // A tap on the plain button reaches the panel; the panel's trigger runs its stored click entry;
    // a tap on the plain element presses nothing; the up arrow moves the selected panel.
    s_Events.clear();
    // The point (20, 20) lies in the button, which covers 10 to 50, and (220, 20) in the plain
    // element, which covers 200 to 250. The key goes up in the frame where the second touch
    // begins, which shows that a release moves nothing.
    InputScript script = At(m_Game.FrameCount(), {{1, "touch began 0 20 20"},
                                                  {2, "touch ended 0 20 20"},
                                                  {3, "key down up"},
                                                  {4, "key up up"},
                                                  {4, "touch began 1 220 20"},
                                                  {5, "touch ended 1 220 20"}});
    // Six frames cover the offsets 0 to 5, so the last event is processed before the log is
    // checked.
    m_Game.RunFrames(6, script);
    // The second tap leaves just "pressed nothing": no object up from the plain element handles a
    // press or a click, so there is no click at its end either.
    EXPECT_EQ(s_Events, (std::vector<std::string>{"Panel:down", "pressed Panel", "Panel:click",
                                                  "Panel:trigger with pointer", "Panel:move 1", "pressed nothing"}));

    // Selecting the selected object sends nothing; selecting none deselects it.
    s_Events.clear();
    current->SetSelectedGameObject(current->get_currentSelectedGameObject());
    EXPECT_TRUE(s_Events.empty());
    current->SetSelectedGameObject(nullptr);
    EXPECT_EQ(s_Events, (std::vector<std::string>{"Panel:deselect"}));
}

// The standalone module on an overlay canvas: a scroller (dragged) holding a
// 40 x 40 button at (10, 10) that is selected first, and a plain element at (200, 0).
class StandaloneModulePlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orrery::RegisterAssembly(kAssembly);
        s_Events.clear();
        SceneDocument scene;
        const auto canvas = AddCameraAndOverlayCanvas(scene, SceneDocument::Script("EventSystemPlayerTests.dll:RectRaycaster"));
        // The scroller handles drags alone and the button pointer events alone, so each line of
        // the log shows which of the two objects the module chose for that kind of event.
        const auto scroller = scene.AddGameObject("Scroller", {SceneDocument::Script("EventSystemPlayerTests.dll:DragProbe")},
                                                  TopLeftRect(canvas.transform, 0, 0, 100, 100));
        // Read right before the button is added, because the next id goes to the object itself. An
        // object added in between would take this id, and the first selection would point to it.
        const int64_t buttonObject = scene.NextID();
        const auto button = scene.AddGameObject("Button", {SceneDocument::Script("EventSystemPlayerTests.dll:HandlerProbe")},
                                                TopLeftRect(scroller.transform, 10, 10, 40, 40));
        const auto plain = scene.AddGameObject("Plain", {}, TopLeftRect(canvas.transform, 200, 0, 50, 50));
        // The forced flag lets the standalone module become active on this touch platform. There
        // is no other module here, so it is the one the test finds as current.
        scene.AddGameObject("EventSystem",
                            {UIScript("EventSystem", R"("m_FirstSelected": )" + SceneDocument::Reference(buttonObject)),
                             UIScript("StandaloneInputModule", R"("m_ForceModuleActive": 1)")});
        ASSERT_TRUE(m_Game.Build(WithRectTransforms(
            scene.Text(), {canvas.transform, scroller.transform, button.transform, plain.transform})));
        ASSERT_TRUE(m_Game.Start());
    }
    void TearDown() override
    {
        StopExpectingNoErrors(m_Game, m_Log);
    }

    LogCapture m_Log;
    GameTestScene m_Game{{"EventSystemPlayerTests.dll"}};
};

TEST_F(StandaloneModulePlayerTest, TouchesPressClickAndDragPastTheThresholdAndArrowsMoveTheSelection)
{
    m_Game.RunFrames(3);
    EventSystem* current = EventSystem::get_current();
    ASSERT_NE(current, nullptr);
    auto* module = dynamic_cast<StandaloneInputModule*>(current->get_currentInputModule());
    ASSERT_NE(module, nullptr);
    // The standalone module selects the first selected object when it is activated, and nothing
    // else has happened yet.
    EXPECT_EQ(s_Events, (std::vector<std::string>{"Button:select"}));

    // A tap clicks; a press that moves 3 points starts no drag, 10 points drags the scroller, which
    // cancels the press: the button gets its up and no click. A tap on the plain element deselects.
    s_Events.clear();
    // The second touch presses at x = 20, moves to 23 and then to 30. Distances count from the
    // press, so they are 3 and 10 points, one on each side of the drag threshold.
    InputScript script = At(m_Game.FrameCount(), {{1, "touch began 0 20 20"},
                                                  {2, "touch ended 0 20 20"},
                                                  {3, "touch began 1 20 20"},
                                                  {4, "touch moved 1 23 20"},
                                                  {5, "touch moved 1 30 20"},
                                                  {6, "touch ended 1 30 20"},
                                                  {7, "touch began 2 220 20"},
                                                  {8, "touch ended 2 220 20"}});
    m_Game.RunFrames(9, script);
    // The button's up comes between the scroller's begin and its first drag, all in the frame that
    // passes the threshold. The press is already cancelled by then, so the release at (30, 20)
    // gives the end of the drag and no click, although it lies over the button.
    EXPECT_EQ(s_Events, (std::vector<std::string>{"Button:down", "Scroller:potential drag", "Button:up", "Button:click",
                                                  "Button:down", "Scroller:potential drag",
                                                  "Scroller:begin drag at 30", "Button:up", "Scroller:drag",
                                                  "Scroller:end drag", "Button:deselect"}));
    EXPECT_EQ(current->get_currentSelectedGameObject(), nullptr);

    // With the button selected again, the up arrow moves it once at its press.
    current->SetSelectedGameObject(current->get_firstSelectedGameObject());
    // Cleared after the selection, because selecting the button logs its own "Button:select".
    s_Events.clear();
    InputScript arrow = At(m_Game.FrameCount(), {{1, "key down up"}, {2, "key up up"}});
    m_Game.RunFrames(3, arrow);
    EXPECT_EQ(s_Events, (std::vector<std::string>{"Button:move 1"}));

    // Holding right moves at the press, again after the repeat delay, then at the action rate,
    // each at the first frame past its time.
    s_Events.clear();
    s_MoveTimes.clear();
    // The key is down for 69 frames, and the run goes on for a little after its release. The time
    // has to be long enough for four moves, which takes the 0.5 s delay and two waits of 0.1 s.
    InputScript hold = At(m_Game.FrameCount(), {{1, "key down right"}, {70, "key up right"}});
    m_Game.RunFrames(72, hold);
    // Four moves give three gaps: the delay and at least two at the action rate. Stopping here
    // keeps the loop below from passing with nothing to check.
    ASSERT_GE(s_MoveTimes.size(), 4u);
    EXPECT_EQ(s_Events, std::vector<std::string>(s_MoveTimes.size(), "Button:move 2"));
    // A move comes with a frame and can't fall exactly on its time, so it may be late by up to a
    // frame. The bound has to be longer than one frame of the test.
    constexpr float kFrameBound = 0.05f;
    for (size_t i = 1; i < s_MoveTimes.size(); ++i)
    {
        // Gap 1 is the repeat delay. The later ones are a tenth of a second, which is ten actions
        // a second.
        const float wait = i == 1 ? 0.5f : 0.1f;
        const float gap = s_MoveTimes[i] - s_MoveTimes[i - 1];
        EXPECT_GT(gap, wait) << i;
        EXPECT_LE(gap, wait + kFrameBound) << i;
    }
}

// Click counts live in the pointer records: a touch's record goes at its
// release, so taps count 1 each; the mouse's stays, so a second press within
// 0.3 s counts 2 and one later counts 1 again.
TEST_F(StandaloneModulePlayerTest, PressesWithinAThirdOfASecondCountUpOnTheMouseAndTapsCountOneEach)
{
    m_Game.RunFrames(3);
    auto* module = dynamic_cast<StandaloneInputModule*>(EventSystem::get_current()->get_currentInputModule());
    ASSERT_NE(module, nullptr);
    // One measured frame is used to turn seconds into frames. The waits below are right as long as
    // the frames keep this length. The check for zero that follows guards the division.
    const float frame = FenraEngine::Time::get_unscaledDeltaTime();
    ASSERT_GT(frame, 0.0f);
    const auto frames = [frame](float seconds) { return int32_t(std::lround(seconds / frame)); };

    s_Events.clear();
    s_ClickCounts.clear();
    // 0.25 s is within the 0.3 s limit for a further click, so the taps would count 1 and 2 if the
    // record of the first one were kept. With frames of 0.05 s, for example, this is 5 frames.
    const int32_t apart = frames(0.25f);
    InputScript taps = At(m_Game.FrameCount(), {{1, "touch began 0 20 20"},
                                                {2, "touch ended 0 20 20"},
                                                {1 + apart, "touch began 1 20 20"},
                                                {2 + apart, "touch ended 1 20 20"}});
    m_Game.RunFrames(apart + 3, taps);
    EXPECT_EQ(s_ClickCounts, (std::vector<int32_t>{1, 1}));

    // The mouse over the button (20 points from the top-left corner).
    ScriptedMouseInput::s_Position = FenraEngine::Vector2(20.0f, float(FenraEngine::Screen::get_height()) - 20.0f);
    // From here on the module reads its input from this component instead of the platform. The
    // component stays on the module's object for the rest of the test.
    module->m_InputOverride = module->get_gameObject()->AddComponent<ScriptedMouseInput>();
    s_ClickCounts.clear();
    // Taken from Time, because the scripted mouse compares with that count. The game's FrameCount
    // is the one for input scripts.
    const int32_t now = FenraEngine::Time::get_frameCount();
    const int32_t late = frames(0.35f);
    // The second press comes 0.25 s after the first and counts 2. The third comes 0.35 s after the
    // second, past the limit, and starts again at 1. With frames of 0.05 s the presses fall at now
    // + 2, now + 7 and now + 14, each released one frame later.
    for (int32_t press : {now + 2, now + 2 + apart, now + 2 + apart + late})
    {
        ScriptedMouseInput::s_Downs.insert(press);
        ScriptedMouseInput::s_Ups.insert(press + 1);
    }
    // The last release is at now + 3 + apart + late, so this leaves a few frames to spare after
    // it.
    m_Game.RunFrames(apart + late + 6);
    EXPECT_EQ(s_ClickCounts, (std::vector<int32_t>{1, 2, 1}));
    // The sets are static, and frames left in them would press the button again in a later test
    // that uses the scripted mouse.
    ScriptedMouseInput::s_Downs.clear();
    ScriptedMouseInput::s_Ups.clear();
}

// Stored data under the modules' and the raycaster's former field names is read into the current fields.
TEST_F(StandaloneModulePlayerTest, FormerFieldNamesOfTheModulesAndTheRaycasterAreRead)
{
    // Each row is a class, the field as it is called now, and a name that stored data may still
    // use for it. A field whose entry is lost would silently keep its default when old data is
    // read.
    const struct
    {
        const char* typeName;
        const char* newName;
        const char* oldName;
    } renames[] = {
        {"StandaloneInputModule", "m_ForceModuleActive", "m_AllowActivationOnMobileDevice"},
        {"TouchInputModule", "m_ForceModuleActive", "m_AllowActivationOnStandalone"},
        {"GraphicRaycaster", "m_IgnoreReversedGraphics", "ignoreReversedGraphics"},
        {"GraphicRaycaster", "m_BlockingObjects", "blockingObjects"},
    };
    for (const auto& rename : renames)
    {
        core::string oldNames[4];
        const int count = GetOldFieldNames(rename.typeName, rename.newName, oldNames, 4);
        // A field can have several former names, so the wanted one may be anywhere among those
        // found. The search ends at the returned count and not at the end of the array; with a
        // count of zero it fails as it should.
        EXPECT_NE(std::find(oldNames, oldNames + count, core::string(rename.oldName)), oldNames + count)
            << rename.typeName << "." << rename.newName;
    }
}

// Touches through the canvas's graphic raycaster: a 100 x 100 panel graphic
// holding a 40 x 40 button graphic at (10, 10), and a graphic at (200, 0)
// that is no raycast target; the same through the older touch module.
class GraphicRaycasterThroughEachModule : public ::testing::TestWithParam<const char*>
{
};

TEST_P(GraphicRaycasterThroughEachModule, TouchesReachTheDeepestRaycastTargetUnderThem)
{
    // Made before the game, so that messages from building and starting the scene are captured as
    // well.
    LogCapture log;
    orrery::RegisterAssembly(kAssembly);
    s_Events.clear();
    SceneDocument scene;
    const auto canvas = AddCameraAndOverlayCanvas(scene, SceneDocument::Script("FenraEngine.UI.dll:FenraEngine.UI.GraphicRaycaster"));
    // Each element gets the same three components and differs in its graphic's fields alone. Since
    // each has a probe, an element that stays silent was not hit; it is not silent for want of a
    // handler.
    const auto graphicWithProbe = [](const std::string& graphicFields) {
        return std::vector<std::string>{R"({"class": "CanvasRenderer"})",
                                        SceneDocument::Script("EventSystemPlayerTests.dll:PlainGraphic", graphicFields),
                                        SceneDocument::Script("EventSystemPlayerTests.dll:HandlerProbe")};
    };
    const auto panel = scene.AddGameObject("Panel", graphicWithProbe(""), TopLeftRect(canvas.transform, 0, 0, 100, 100));
    const auto button = scene.AddGameObject("Button", graphicWithProbe(""), TopLeftRect(panel.transform, 10, 10, 40, 40));
    const auto ghost = scene.AddGameObject("Ghost", graphicWithProbe(R"("m_RaycastTarget": 0)"),
                                           TopLeftRect(canvas.transform, 200, 0, 50, 50));
    // Turned half way round the vertical axis, it spans 300 to 350 and faces away.
    std::string turnedRect = TopLeftRect(canvas.transform, 350, 0, 50, 50);
    // The rect text ends with its closing brace, and the rotation goes in just before it. The
    // pivot is the left edge at 350, so the half turn about the vertical axis swings the 50 points
    // to the left of it.
    turnedRect.insert(turnedRect.size() - 1, R"(, "m_LocalRotation": {"x": 0, "y": 1, "z": 0, "w": 0})");
    const auto turned = scene.AddGameObject("Turned", graphicWithProbe(""), turnedRect);
    // The module's name is the test's parameter, so the same scene and the same expected events
    // are used for both modules.
    scene.AddGameObject("EventSystem", {UIScript("EventSystem"), UIScript(GetParam(), R"("m_ForceModuleActive": 1)")});
    GameTestScene game{{"EventSystemPlayerTests.dll"}};
    ASSERT_TRUE(game.Build(WithRectTransforms(
        scene.Text(), {canvas.transform, panel.transform, button.transform, ghost.transform, turned.transform})));
    ASSERT_TRUE(game.Start());
    game.RunFrames(3);

    // The four taps fall on the button, on the panel outside the button (70 is past its edge at
    // 50), on the graphic that is no raycast target, and on the reversed one.
    InputScript script = At(game.FrameCount(), {{1, "touch began 0 20 20"},
                                                {2, "touch ended 0 20 20"},
                                                {3, "touch began 1 70 70"},
                                                {4, "touch ended 1 70 70"},
                                                {5, "touch began 2 220 20"},
                                                {6, "touch ended 2 220 20"},
                                                {7, "touch began 3 325 20"},
                                                {8, "touch ended 3 325 20"}});
    game.RunFrames(9, script);
    // The taps at 220 and 325 leave no trace, and neither does the canvas behind them, which has
    // no handler.
    EXPECT_EQ(s_Events, (std::vector<std::string>{"Button:down", "Button:up", "Button:click", "Panel:down", "Panel:up",
                                                  "Panel:click"}));

    // Reversed graphics are found once they are no longer ignored.
    auto* raycaster = dynamic_cast<FenraEngine::UI::GraphicRaycaster*>(RaycasterManager::GetRaycasters()->get_Item(0));
    // The canvas holds the one raycaster of this scene, so it is the first in the registry.
    ASSERT_NE(raycaster, nullptr);
    raycaster->set_ignoreReversedGraphics(false);
    s_Events.clear();
    // The same point as the tap that found nothing before. The setting is then the sole difference
    // between the two results.
    InputScript reversed = At(game.FrameCount(), {{1, "touch began 4 325 20"}, {2, "touch ended 4 325 20"}});
    game.RunFrames(3, reversed);
    EXPECT_EQ(s_Events, (std::vector<std::string>{"Turned:down", "Turned:up", "Turned:click"}));
    StopExpectingNoErrors(game, log);
}

// The strings are class names that UIScript completes with the library and namespace, so they must
// be spelled as the classes are registered.
INSTANTIATE_TEST_SUITE_P(Modules, GraphicRaycasterThroughEachModule,
                         ::testing::Values("StandaloneInputModule", "TouchInputModule"));

// A camera canvas 10 units in front of its camera, with a box collider 5 units
// in front: the collider blocks the button only while 3D objects block.
TEST(GraphicRaycasterPlayerTest, AColliderInFrontOfACameraCanvasBlocksWhileThreeDObjectsBlock)
{
    using FenraEngine::UI::GraphicRaycaster;
    LogCapture log;
    orrery::RegisterAssembly(kAssembly);
    s_Events.clear();
    SceneDocument scene;
    // The camera's placement is kept, because the canvas refers to its camera component by id. The
    // overlay helper returns the canvas alone, so it can't be used here.
    const auto camera = scene.AddGameObject("Main Camera", {R"({"class": "Camera", "fields": {"m_ClearFlags": 2}})"},
                                            R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    // The camera stands at z = -10 and the plane distance is 10, which puts the canvas at z = 0.
    // The wall at z = -5 is halfway between them.
    const auto canvas = scene.AddGameObject(
        "Canvas", {R"({"class": "Canvas", "fields": {"m_Enabled": 1, "m_RenderMode": 1, "m_PlaneDistance": 10, "m_Camera": )" +
                       SceneDocument::Reference(camera.components[0]) + "}}",
                   SceneDocument::Script("FenraEngine.UI.dll:FenraEngine.UI.GraphicRaycaster")});
    const auto button = scene.AddGameObject(
        "Button", {R"({"class": "CanvasRenderer"})", SceneDocument::Script("EventSystemPlayerTests.dll:PlainGraphic"),
                   SceneDocument::Script("EventSystemPlayerTests.dll:HandlerProbe")},
        TopLeftRect(canvas.transform, 0, 0, 100, 100));
    // Much wider than the view at that distance, so it covers the button wherever the canvas
    // places it.
    scene.AddGameObject("Wall", {R"({"class": "BoxCollider", "fields": {"m_Size": {"x": 1000, "y": 1000, "z": 0.1}}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -5}})");
    scene.AddGameObject("EventSystem", {UIScript("EventSystem"), UIScript("StandaloneInputModule", R"("m_ForceModuleActive": 1)")});
    GameTestScene game{{"EventSystemPlayerTests.dll"}};
    ASSERT_TRUE(game.Build(WithRectTransforms(scene.Text(), {canvas.transform, button.transform})));
    ASSERT_TRUE(game.Start());
    game.RunFrames(3);
    ASSERT_EQ(RaycasterManager::GetRaycasters()->get_Count(), 1);
    auto* raycaster = dynamic_cast<GraphicRaycaster*>(RaycasterManager::GetRaycasters()->get_Item(0));
    ASSERT_NE(raycaster, nullptr);

    // The first case shows that the tap reaches the button when nothing may block, so that the
    // empty results after it mean something. The wall is a 3D collider: it blocks for ThreeD and
    // All, but not when 2D objects alone block.
    const std::pair<GraphicRaycaster::BlockingObjects, std::vector<std::string>> cases[] = {
        {GraphicRaycaster::BlockingObjects::None, {"Button:down", "Button:up", "Button:click"}},
        {GraphicRaycaster::BlockingObjects::ThreeD, {}},
        {GraphicRaycaster::BlockingObjects::All, {}},
        {GraphicRaycaster::BlockingObjects::TwoD, {"Button:down", "Button:up", "Button:click"}},
    };
    for (const auto& [blocking, expected] : cases)
    {
        raycaster->set_blockingObjects(blocking);
        s_Events.clear();
        // Built anew in each round, because the frame numbers of the round before have passed. The
        // touch can keep its id, as it was released.
        InputScript script = At(game.FrameCount(), {{1, "touch began 0 20 20"}, {2, "touch ended 0 20 20"}});
        game.RunFrames(3, script);
        EXPECT_EQ(s_Events, expected) << int(blocking);
    }
    StopExpectingNoErrors(game, log);
}

// The camera's 3D and 2D physics raycasters: a box collider left of the
// view's centre and a 2D box right of it; a tap on each presses and clicks it.
TEST(PhysicsRaycasterPlayerTest, TapsReachTheColliderUnderThemThroughEitherRaycaster)
{
    LogCapture log;
    orrery::RegisterAssembly(kAssembly);
    s_Events.clear();
    SceneDocument scene;
    // Both raycasters sit on the camera's own object, so they cast from that camera and need no
    // fallback.
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2}})",
                         UIScript("PhysicsRaycaster"), UIScript("Physics2DRaycaster")},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    // Two units wide around x = -3, so it covers -4 to -2. The 2D box covers 2 to 4, which leaves
    // the view's centre free between them.
    scene.AddGameObject("Box", {R"({"class": "BoxCollider", "fields": {"m_Size": {"x": 2, "y": 2, "z": 2}}})",
                                SceneDocument::Script("EventSystemPlayerTests.dll:HandlerProbe")},
                        R"({"m_LocalPosition": {"x": -3, "y": 0, "z": 0}})");
    scene.AddGameObject("Flat", {R"({"class": "BoxCollider2D", "fields": {"m_Size": {"x": 2, "y": 2}}})",
                                 SceneDocument::Script("EventSystemPlayerTests.dll:HandlerProbe")},
                        R"({"m_LocalPosition": {"x": 3, "y": 0, "z": 0}})");
    scene.AddGameObject("EventSystem", {UIScript("EventSystem"), UIScript("StandaloneInputModule", R"("m_ForceModuleActive": 1)")});
    GameTestScene game{{"EventSystemPlayerTests.dll"}};
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(3);
    EXPECT_EQ(RaycasterManager::GetRaycasters()->get_Count(), 2);

    FenraEngine::Camera* camera = FenraEngine::Camera::get_main();
    ASSERT_NE(camera, nullptr);
    const float height = camera->get_pixelRect().m_Height;
    const auto tapAt = [&](float worldX) {
        const FenraEngine::Vector3 point = camera->WorldToScreenPoint(FenraEngine::Vector3(worldX, 0.0f, 0.0f));
        // World points project with y counted from the bottom, and scripted touches count from the
        // top, so y is turned over with the height of the camera's view. Cutting to whole points
        // moves the tap by less than one point, which is far inside the boxes.
        const std::string where = std::to_string(int(point.x)) + " " + std::to_string(int(height - point.y));
        InputScript script = At(game.FrameCount(), {{1, "touch began 0 " + where}, {2, "touch ended 0 " + where}});
        game.RunFrames(3, script);
    };
    tapAt(-3.0f);
    tapAt(3.0f);
    // Falls in the gap between the two boxes and must add nothing to the log.
    tapAt(0.0f);
    EXPECT_EQ(s_Events, (std::vector<std::string>{"Box:down", "Box:up", "Box:click", "Flat:down", "Flat:up", "Flat:click"}));

    // Bounded raycasters: a buffer of four, kept while the bound stays, holds the two hits behind the point.
    auto* raycaster = camera->GetComponent<PhysicsRaycaster>();
    // A 2D raycaster is a PhysicsRaycaster as well, so the lookup above could match either. It
    // gives the 3D one because that component comes first on the camera.
    auto* raycaster2D = camera->GetComponent<Physics2DRaycaster>();
    raycaster->set_maxRayIntersections(4);
    raycaster2D->set_maxRayIntersections(4);
    auto* behind = orrery::New<FenraEngine::GameObject>();
    behind->Construct(orrery::String::New("Behind"));
    behind->AddComponent<FenraEngine::BoxCollider>();
    // The ray from the camera at z = -10 through (-3, 0, 0) moves 3 to the left in 10 units. At z
    // = 3 it has gone 13 units, so x is -3.9.
    behind->get_transform()->set_position(FenraEngine::Vector3(-3.9f, 0.0f, 3.0f));  // on the ray through the box
    game.RunFrames(2);
    auto* pointer = orrery::New<PointerEventData>();
    pointer->Construct(FenraEngine::EventSystems::EventSystem::get_current());
    const FenraEngine::Vector3 box = camera->WorldToScreenPoint(FenraEngine::Vector3(-3.0f, 0.0f, 0.0f));
    pointer->position = FenraEngine::Vector2(box.x, box.y);
    auto* results = orrery::List<RaycastResult>::New();
    raycaster->Raycast(pointer, results);
    ASSERT_EQ(results->get_Count(), 2);
    EXPECT_EQ(results->get_Item(0).m_GameObject->get_name()->ToUtf8(), "Box") << "nearest first";
    EXPECT_EQ(results->get_Item(1).m_GameObject->get_name()->ToUtf8(), "Behind");
    // The array's length is the bound and not the number of hits: four places, of which this cast
    // filled two. Whoever reads it must use the count of hits.
    EXPECT_EQ(raycaster->m_Hits->GetLength(), 4);
    auto* buffer = raycaster->m_Hits;
    // This cast adds to the same results list, which is not looked at again until it has been
    // cleared. What counts here is that the raycaster keeps its array while the bound is
    // unchanged.
    raycaster->Raycast(pointer, results);
    EXPECT_EQ(raycaster->m_Hits, buffer) << "reused";
    const FenraEngine::Vector3 flat = camera->WorldToScreenPoint(FenraEngine::Vector3(3.0f, 0.0f, 0.0f));
    pointer->position = FenraEngine::Vector2(flat.x, flat.y);
    results->Clear();
    // The 2D raycaster sees 2D colliders alone, so the two 3D boxes can't turn up in its results.
    raycaster2D->Raycast(pointer, results);
    ASSERT_EQ(results->get_Count(), 1);
    EXPECT_EQ(results->get_Item(0).m_GameObject->get_name()->ToUtf8(), "Flat");
    StopExpectingNoErrors(game, log);
}

// Raycasters without a camera of their own cast from the main camera (its
// depth theirs, 16777215 once there is no camera at all); the cast reaches
// from the near to the far plane; a 2D hit carries its sprite's sorting layer
// and order; the registry keeps enable order and each raycaster once.
TEST(PhysicsRaycasterPlayerTest, TheMainCameraStandsInForAMissingOneAndTwoDHitsCarryTheirSpritesSorting)
{
    LogCapture log;
    orrery::RegisterAssembly(kAssembly);
    SceneDocument scene;
    // The planes and the depth are set to values the checks below rely on: 1000 - 0.3 = 999.7 for
    // the reach, and 3 for the raycaster's depth.
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "near clip plane": 0.3,
                              "far clip plane": 1000, "m_Depth": 3}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    // This object has no camera, which is what makes the raycasters fall back to the main one.
    scene.AddGameObject("Casters", {UIScript("PhysicsRaycaster"), UIScript("Physics2DRaycaster")});
    scene.AddGameObject("Flat", {R"({"class": "BoxCollider2D", "fields": {"m_Size": {"x": 2, "y": 2}}})",
                                 R"({"class": "SpriteRenderer", "fields": {"m_SortingLayerID": 77, "m_SortingLayer": 1, "m_SortingOrder": 5}})"});
    scene.AddGameObject("EventSystem", {UIScript("EventSystem"), UIScript("StandaloneInputModule")});
    GameTestScene game{{"EventSystemPlayerTests.dll"}};
    // Set before the scene is built, so that the layer with id 77, which the sprite refers to,
    // exists when the scene is loaded.
    game.SetManagerFields("TagManager", R"({"m_SortingLayers": [{"name": "Default", "uniqueID": 0},
                                                               {"name": "Front", "uniqueID": 77}]})");
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(2);

    auto* raycasters = RaycasterManager::GetRaycasters();
    ASSERT_EQ(raycasters->get_Count(), 2);
    // The 2D raycaster is a physics raycaster too.
    auto* raycaster2D = dynamic_cast<Physics2DRaycaster*>(raycasters->get_Item(0));
    // This cast succeeds for both kinds, so it can't tell which one it got. The test for the 2D
    // raycaster in the first place decides.
    auto* raycaster = dynamic_cast<PhysicsRaycaster*>(raycasters->get_Item(1));
    // The order in which two components of one object are enabled is not relied on. If the 2D
    // raycaster isn't first, the two places are swapped.
    if (raycaster2D == nullptr)
    {
        raycaster2D = dynamic_cast<Physics2DRaycaster*>(raycasters->get_Item(1));
        raycaster = dynamic_cast<PhysicsRaycaster*>(raycasters->get_Item(0));
    }
    ASSERT_NE(raycaster, nullptr);
    ASSERT_NE(raycaster2D, nullptr);
    FenraEngine::Camera* camera = FenraEngine::Camera::get_main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(raycaster->get_eventCamera(), camera);
    EXPECT_EQ(raycaster->get_depth(), 3);

    auto* pointer = orrery::New<PointerEventData>();
    pointer->Construct(FenraEngine::EventSystems::EventSystem::get_current());
    const FenraEngine::Vector3 centre = camera->WorldToScreenPoint(FenraEngine::Vector3(0.0f, 0.0f, 0.0f));
    pointer->position = FenraEngine::Vector2(centre.x, centre.y);
    FenraEngine::Ray ray;
    float distance = 0.0f;
    // The ray and the distance are both results. The pointer is at the centre of the view, where
    // the ray runs straight along z; towards the edges a ray is slanted and has a longer way
    // between the planes.
    raycaster->ComputeRayAndDistance(pointer, &ray, &distance);
    EXPECT_NEAR(distance, 999.7f, 1e-3f) << "straight along z: far minus near";

    auto* results = orrery::List<RaycastResult>::New();
    raycaster2D->Raycast(pointer, results);
    ASSERT_EQ(results->get_Count(), 1);
    const RaycastResult& hit = results->get_Item(0);
    EXPECT_EQ(hit.m_GameObject->get_name()->ToUtf8(), "Flat");
    // The hit carries the layer's unique id, 77, and not its place in the list of layers, which is
    // 1.
    EXPECT_EQ(hit.sortingLayer, 77);
    EXPECT_EQ(hit.sortingOrder, 5);
    EXPECT_EQ(hit.depth, 0);
    // The camera is at z = -10 and the 2D collider lies in the plane z = 0.
    EXPECT_NEAR(hit.distance, 10.0f, 1e-4f) << "from the camera to the hit point in the plane";

    // Disabling one leaves the other; enabling it again appends it; a second add changes nothing.
    raycaster->set_enabled(false);
    // The list is the registry's own and not a copy, so the pointer taken earlier shows the
    // change.
    ASSERT_EQ(raycasters->get_Count(), 1);
    EXPECT_EQ(raycasters->get_Item(0), raycaster2D);
    raycaster->set_enabled(true);
    RaycasterManager::AddRaycaster(raycaster);
    ASSERT_EQ(raycasters->get_Count(), 2);
    // The raycaster has moved from wherever it was to the end, and the extra add didn't enter it
    // twice.
    EXPECT_EQ(raycasters->get_Item(1), raycaster);

    // No camera at all: the depth falls back and nothing is hit.
    camera->set_enabled(false);
    // A disabled camera no longer counts as the main one, so the raycasters are left with none to
    // cast from.
    EXPECT_EQ(FenraEngine::Camera::get_main(), nullptr);
    EXPECT_EQ(raycaster->get_depth(), 16777215);
    // The hit from the earlier cast is still in the list and would hide that these two add
    // nothing. The reference to that hit is not used after this point.
    results->Clear();
    raycaster->Raycast(pointer, results);
    raycaster2D->Raycast(pointer, results);
    EXPECT_EQ(results->get_Count(), 0);
    StopExpectingNoErrors(game, log);
}

// A finger moving from a child to its sibling leaves only the child and enters
// only the sibling; leaving all UI exits what it still hovers, in hover order.
TEST(PointerHoverPlayerTest, MovesBetweenSiblingsExitAndEnterBelowTheirCommonParent)
{
    LogCapture log;
    orrery::RegisterAssembly(kAssembly);
    s_Events.clear();
    SceneDocument scene;
    const auto canvas = AddCameraAndOverlayCanvas(scene, SceneDocument::Script("EventSystemPlayerTests.dll:RectRaycaster"));
    const std::string hover = SceneDocument::Script("EventSystemPlayerTests.dll:HoverProbe");
    // The parent covers x from 0 to 100, the first child 0 to 40 and the second 50 to 90. The
    // points 20 and 70 are thus each in one child and both in the parent.
    const auto parent = scene.AddGameObject("P", {hover}, TopLeftRect(canvas.transform, 0, 0, 100, 50));
    const auto first = scene.AddGameObject("C1", {hover}, TopLeftRect(parent.transform, 0, 0, 40, 40));
    const auto second = scene.AddGameObject("C2", {hover}, TopLeftRect(parent.transform, 50, 0, 40, 40));
    scene.AddGameObject("EventSystem", {UIScript("EventSystem"), UIScript("StandaloneInputModule", R"("m_ForceModuleActive": 1)")});
    GameTestScene game{{"EventSystemPlayerTests.dll"}};
    ASSERT_TRUE(game.Build(WithRectTransforms(scene.Text(), {canvas.transform, parent.transform, first.transform, second.transform})));
    ASSERT_TRUE(game.Start());
    game.RunFrames(3);

    InputScript script = At(game.FrameCount(), {{1, "touch began 0 20 20"},
                                                {2, "touch moved 0 70 20"},
                                                {3, "touch moved 0 300 300"},
                                                {4, "touch ended 0 300 300"}});
    game.RunFrames(5, script);
    // Entering goes from the child up, so the list of hovered objects is C1, P. The move takes out
    // C1 and adds C2 behind P, and the parent gets no event because it stays hovered. Leaving then
    // exits P before C2, in the order of that list.
    EXPECT_EQ(s_Events, (std::vector<std::string>{"C1:enter", "P:enter", "C1:exit", "C2:enter", "P:exit", "C2:exit"}));
    StopExpectingNoErrors(game, log);
}
}
}

namespace dispatch_test
{
namespace
{
using namespace FenraEngine::EventSystems;
using FenraEngine::GameObject;

std::vector<std::string> s_Calls;

// Counts clicks under its game object's name and the order it was added in.
class ClickCounter : public FenraEngine::ScriptBehaviour
{
public:
    // Filled from the scene's "order" field. It tells apart several counters on one object, which
    // share their name in the log.
    int32_t order;
    // An object to find from the test (the inactive one).
    GameObject* other;
    void OnPointerClick(PointerEventData*)
    {
        s_Calls.push_back(get_gameObject()->get_name()->ToUtf8() + " " + std::to_string(order));
    }
};

// Fails on each click, to show that the dispatcher logs the exception and goes on to the next
// handler instead of letting it out.
class ThrowingClick : public FenraEngine::ScriptBehaviour
{
public:
    void OnPointerClick(PointerEventData*) { orrery::ThrowNew<orrery::InvalidOperationException>("the handler failed"); }
};

// Selects another object from inside its select handler.
class Reselector : public FenraEngine::ScriptBehaviour
{
public:
    void OnSelect(BaseEventData*)
    {
        s_Calls.push_back("select");
        // Runs while the outer selection is still in progress and asks for no selection at all. If
        // it took effect, the selected object would end up null, which the test can tell from the
        // refused case.
        EventSystem::get_current()->SetSelectedGameObject(nullptr);
    }
};

// Listing the fields here is what lets the scene data fill them by name.
const orrery::FieldDefinition kCounterFields[] = {ORRERY_FIELD(ClickCounter, order), ORRERY_FIELD(ClickCounter, other)};
const orrery::MethodDefinition kCounterMethods[] = {ORRERY_METHOD(ClickCounter, OnPointerClick)};
const orrery::MethodDefinition kThrowingMethods[] = {ORRERY_METHOD(ThrowingClick, OnPointerClick)};
const orrery::MethodDefinition kReselectorMethods[] = {ORRERY_METHOD(Reselector, OnSelect)};
const orrery::ClassResolver kClick[] = {&orrery::ClassOf<IPointerClickHandler>};
const orrery::ClassResolver kSelect[] = {&orrery::ClassOf<ISelectHandler>};
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "", .name = "ClickCounter", ORRERY_CLASS(ClickCounter),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = kCounterFields, .methods = kCounterMethods,
     .interfaces = kClick},
    {.namespaceName = "", .name = "ThrowingClick", ORRERY_CLASS(ThrowingClick),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kThrowingMethods, .interfaces = kClick},
    {.namespaceName = "", .name = "Reselector", ORRERY_CLASS(Reselector),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kReselectorMethods, .interfaces = kSelect},
};
const orrery::AssemblyDefinition kAssembly{"DispatchPlayerTests", kClasses};

std::string Counter(int order, bool enabled = true, int64_t other = 0)
{
    // Written out by hand instead of through SceneDocument::Script, because the enabled flag has
    // to be set as well. An "other" of 0 is left out of the text, and the field then refers to
    // nothing.
    return R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": )" + std::string(enabled ? "1" : "0") +
           R"(, "m_Script": "DispatchPlayerTests.dll:ClickCounter", "order": )" + std::to_string(order) +
           (other != 0 ? ", \"other\": " + SceneDocument::Reference(other) : std::string()) + "}}";
}

GameObject* Named(const char* name)
{
    return GameObject::Find(orrery::String::New(name));
}

// Handlers placed on a played scene and events sent to them from the test.
class DispatchPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orrery::RegisterAssembly(kAssembly);
        s_Calls.clear();
        SceneDocument scene;
        // Added before the object that refers to it, since its id goes into that object's first
        // counter.
        const auto inactive = scene.AddGameObject("Inactive", {Counter(1)}, "{}", false);
        scene.AddGameObject("Twice", {Counter(1, true, inactive.gameObject), Counter(2), Counter(3, false)});
        // Of the three objects in this chain only the top one has a handler. An event sent to the
        // child must pass two levels to reach it.
        const auto grandparent = scene.AddGameObject("Grandparent", {Counter(1)});
        const auto parent = scene.AddGameObject("Parent", {}, "{\"m_Father\": " + SceneDocument::Reference(grandparent.transform) + "}");
        scene.AddGameObject("Child", {}, "{\"m_Father\": " + SceneDocument::Reference(parent.transform) + "}");
        // The failing handler comes first, so the counter after it shows whether the dispatch went
        // on.
        scene.AddGameObject("Thrower", {SceneDocument::Script("DispatchPlayerTests.dll:ThrowingClick"), Counter(2)});
        scene.AddGameObject("Reselecting", {SceneDocument::Script("DispatchPlayerTests.dll:Reselector")});
        scene.AddGameObject("First", {SceneDocument::Script("FenraEngine.UI.dll:FenraEngine.EventSystems.EventSystem")});
        scene.AddGameObject("Second", {SceneDocument::Script("FenraEngine.UI.dll:FenraEngine.EventSystems.EventSystem")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        // Whichever of the two event systems became current. Tests that need to know which one
        // compare its object with the names.
        m_System = EventSystem::get_current();
        ASSERT_NE(m_System, nullptr);
    }
    // Does not check the log for errors as the other fixtures do, since some of these tests cause
    // them on purpose.
    void TearDown() override { m_Game.Stop(); }
    // Kept by the caller in a local, where the collector sees it.
    PointerEventData* NewPointer()
    {
        auto* pointer = orrery::New<PointerEventData>();
        pointer->Construct(m_System);
        return pointer;
    }
    bool Click(const char* name, PointerEventData* pointer)
    {
        return ExecuteEvents::Execute(Named(name), pointer, ExecuteEvents::get_pointerClickHandler());
    }

    LogCapture m_Log;
    GameTestScene m_Game{{"DispatchPlayerTests.dll"}};
    EventSystem* m_System = nullptr;
};

TEST_F(DispatchPlayerTest, ExecuteCallsTheEnabledHandlersOfAnActiveObjectAndLogsFailures)
{
    PointerEventData* pointer = NewPointer();
    EXPECT_TRUE(Click("Twice", pointer));
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"Twice 1", "Twice 2"})) << "in component order, not the disabled one";

    s_Calls.clear();
    // Reached through the reference stored in the counter, because a search by name does not find
    // an inactive object.
    GameObject* inactive = Named("Twice")->GetComponent<ClickCounter>()->other;
    ASSERT_NE(inactive, nullptr);
    EXPECT_FALSE(ExecuteEvents::Execute(inactive, pointer, ExecuteEvents::get_pointerClickHandler()));
    EXPECT_FALSE(ExecuteEvents::CanHandleEvent<IPointerClickHandler>(inactive));
    EXPECT_TRUE(s_Calls.empty());

    EXPECT_TRUE(Click("Thrower", pointer)) << "a handler that failed still counts";
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"Thrower 2"})) << "the next handler still runs";
    EXPECT_TRUE(m_Log.HasMessage("the handler failed"));

    // An event of the wrong record type: the failure is logged, the handlers get nothing.
    s_Calls.clear();
    // Sends a plain event record where the click needs a pointer record. The result is still true,
    // since it tells that handlers were found and not that they ran well.
    EXPECT_TRUE(ExecuteEvents::Execute(Named("Twice"), m_System->get_baseEventDataCache(),
                                       ExecuteEvents::get_pointerClickHandler()));
    EXPECT_TRUE(s_Calls.empty());
    EXPECT_TRUE(m_Log.HasMessage("passed to event expecting FenraEngine.EventSystems.PointerEventData"));
}

TEST_F(DispatchPlayerTest, HierarchyDispatchFindsTheFirstHandlingAncestor)
{
    PointerEventData* pointer = NewPointer();
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(Named("Child"), pointer, ExecuteEvents::get_pointerClickHandler()),
              Named("Grandparent"));
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"Grandparent 1"}));
    // Finds the same object as the dispatch above, but runs no handler.
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerClickHandler>(Named("Child")), Named("Grandparent"));
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IScrollHandler>(Named("Child")), nullptr);
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerClickHandler>(nullptr), nullptr);
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(nullptr, pointer, ExecuteEvents::get_pointerClickHandler()), nullptr);
    // The chain is walked to its top without a scroll handler, and the answer is null instead of
    // the last object visited.
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(Named("Child"), pointer, ExecuteEvents::get_scrollHandler()), nullptr);
    auto* chain = orrery::List<FenraEngine::Transform*>::New();
    ExecuteEvents::GetEventChain(Named("Child"), chain);
    ASSERT_EQ(chain->get_Count(), 3);
    // The chain starts at the object itself and ends at the root: child, parent, grandparent.
    EXPECT_EQ(chain->get_Item(2), Named("Grandparent")->get_transform());
}

TEST_F(DispatchPlayerTest, OnlyTheFirstEnabledEventSystemIsCurrentAndSelectionIsNotReentrant)
{
    // Which of the two was enabled first depends on the load order; the other one is current once it is disabled.
    GameObject* first = m_System->get_gameObject();
    // Takes whichever of the two named objects is not the current one, so the test holds for
    // either load order.
    GameObject* second = first == Named("First") ? Named("Second") : Named("First");
    first->SetActive(false);
    ASSERT_NE(EventSystem::get_current(), nullptr);
    EXPECT_EQ(EventSystem::get_current()->get_gameObject(), second);
    first->SetActive(true);
    EXPECT_EQ(EventSystem::get_current()->get_gameObject(), second) << "enabled again, it joins at the end";
    // Brings the given system to the front again, although it was last in the list after being
    // enabled.
    EventSystem::set_current(m_System);
    EXPECT_EQ(EventSystem::get_current(), m_System);

    m_System->SetSelectedGameObject(Named("Reselecting"));
    // One entry: the refused inner call does not send the handler a second select event.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"select"}));
    EXPECT_EQ(m_System->get_currentSelectedGameObject(), Named("Reselecting")) << "the nested selection changed nothing";
    // The guard must be released once the selection is over, or each later selection would be
    // refused.
    EXPECT_FALSE(m_System->get_alreadySelecting());
    EXPECT_TRUE(m_Log.HasMessage("while already selecting an object"));
}

// The ordering of hits: the key that decides, one case per key.
TEST_F(DispatchPlayerTest, RaycastHitsSortByCameraPriorityLayerOrderDepthDistanceAndIndex)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const auto hit = [](float distance, float index, int32_t depth, int32_t order) {
        RaycastResult result{};
        result.distance = distance;
        result.index = index;
        result.depth = depth;
        result.sortingOrder = order;
        return result;
    };
    // In the first three cases a later key favours the other hit, so the key under test has to be
    // the one that decides. In the first, b is deeper and nearer, and a still wins by its sorting
    // order.
    const struct
    {
        const char* what;
        RaycastResult a, b;
        int32_t sign;
    } cases[] = {
        {"the higher sorting order first", hit(5, 0, 0, 1), hit(1, 1, 9, 0), -1},
        {"the greater depth first", hit(5, 0, 2, 0), hit(1, 1, 1, 0), -1},
        {"the nearer first", hit(2, 1, 0, 0), hit(3, 0, 0, 0), -1},
        {"the one added first", hit(2, 1, 0, 0), hit(2, 0, 0, 0), 1},
        {"equal", hit(2, 0, 0, 0), hit(2, 0, 0, 0), 0},
        // A distance of NaN goes last whichever side it is on, so that the sort's order stays a total order.
        {"a distance of NaN after a number", hit(kNaN, 0, 0, 0), hit(3, 1, 0, 0), 1},
        {"a number before a distance of NaN", hit(3, 1, 0, 0), hit(kNaN, 0, 0, 0), -1},
        {"two distances of NaN by index", hit(kNaN, 1, 0, 0), hit(kNaN, 0, 0, 0), 1},
    };
    for (const auto& test : cases)
    {
        const int32_t order = EventSystem::RaycastComparer(test.a, test.b);
        // Reduces the result to -1, 0 or 1, since only the sign of a comparison matters. A
        // negative one puts a first.
        EXPECT_EQ((order > 0) - (order < 0), test.sign) << test.what;
    }
}

TEST_F(DispatchPlayerTest, EventRecordsStartWithTheirDefaults)
{
    PointerEventData* pointer = NewPointer();
    EXPECT_EQ(pointer->pointerId, -1);
    EXPECT_TRUE(pointer->useDragThreshold);
    EXPECT_EQ(pointer->button, InputButton::Left);
    EXPECT_EQ(pointer->hovered->get_Count(), 0);
    pointer->set_pointerPress(Named("Twice"));
    pointer->set_pointerPress(Named("Child"));
    // Setting the same object again must not count as a new press. Otherwise the last press would
    // become the child and not stay the object before it.
    pointer->set_pointerPress(Named("Child"));
    EXPECT_EQ(pointer->get_pointerPress(), Named("Child"));
    EXPECT_EQ(pointer->get_lastPress(), Named("Twice"));
    EXPECT_EQ(pointer->get_enterEventCamera(), nullptr);
    RaycastResult cleared{};
    cleared.Clear();
    // Clearing sets the normal to point up and does not zero it, so a cleared hit differs from one
    // that was only value-initialised.
    EXPECT_EQ(cleared.worldNormal.y, 1.0f);
    EXPECT_FALSE(cleared.get_isValid());
    EXPECT_EQ(cleared.ToString()->ToUtf8(), "");
    pointer->Use();
    EXPECT_TRUE(pointer->get_used());
    pointer->Reset();
    EXPECT_FALSE(pointer->get_used());
    const struct
    {
        float x, y;
        MoveDirection direction;
    } moves[] = {{0.1f, 0.1f, MoveDirection::None}, {1, 0.5f, MoveDirection::Right}, {-1, 0.5f, MoveDirection::Left},
                 {1, 1, MoveDirection::Up}, {0, -1, MoveDirection::Down}};
    for (const auto& move : moves)
        EXPECT_EQ(BaseInputModule::DetermineMoveDirection(move.x, move.y), move.direction) << move.x << ", " << move.y;
    auto* entry = orrery::New<EventTriggerEntry>();
    entry->Construct();
    EXPECT_EQ(entry->eventID, EventTriggerType::PointerClick);
}
}
}
