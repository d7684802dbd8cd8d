/*
 * Turns script text into a list of events sorted by frame, then plays them into the host's touch,
 * key and controller feeds as frames are run. ReadFromArguments loads the file and hands its text
 * to Parse, which reads it line by line and checks the finger limit over the sorted result. A line
 * that is refused leaves no events at all, so a script plays whole or not at all. FeedFrame
 * searches the list by frame number and therefore relies on that sort. Between frames it carries
 * the touches still down and the controller changes put off to the next call.
 */
#include "Classes/InputScript.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include "Classes/TouchInput.h"
#include "Platform/Host/ApplicationLoop.h"
#include "Platform/Host/GameControllers.h"
#include "Platform/Host/HostView.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/Misc/KeyNames.h"

namespace
{
using PlatformHost::HostTouch;

const std::map<std::string, int>& TouchPhases()
{
    static const std::map<std::string, int> s_Phases = {{"began", HostTouch::kBegan},
                                                        {"moved", HostTouch::kMoved},
                                                        {"stationary", HostTouch::kStationary},
                                                        {"ended", HostTouch::kEnded},
                                                        {"cancelled", HostTouch::kCancelled}};
    return s_Phases;
}

// These names must agree with the ones FeedController tells apart. A name added here alone would
// be taken there for an axis of the right thumbstick.
bool IsControllerElement(const std::string& element)
{
    static const char* const kElements[] = {"a",          "b",          "x",           "y",           "leftShoulder",
                                            "rightShoulder", "leftTrigger", "rightTrigger", "dpadX",    "dpadY",
                                            "leftStickX", "leftStickY", "rightStickX", "rightStickY", "pause"};
    return std::find(std::begin(kElements), std::end(kElements), element) != std::end(kElements);
}

std::string Trimmed(const std::string& text)
{
    // Carriage returns count as blanks because the file is read in binary, so lines ending in CR
    // LF keep theirs. Blanks inside the text stay.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The whole number that is all of `word`; false for other text. A number past
// the range of long long reads as that range's end.
bool ReadWholeNumber(const std::string& word, long long& value)
{
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    // Text after the digits leaves stop short of the end, so "12x" is refused, and so is "+5",
    // since from_chars takes no plus sign.
    if (word.empty() || stop != end)
        return false;
    // from_chars leaves value untouched on overflow, so the end of the range is filled in here. A
    // frame of twenty nines then fails the caller's range check with a message about the range,
    // not about a missing number.
    if (error == std::errc::result_out_of_range)
        value = word[0] == '-' ? LLONG_MIN : LLONG_MAX;
    return error == std::errc() || error == std::errc::result_out_of_range;
}

// Empty for a line of text; else the first control byte (tabs aside) and its column.
std::string ControlByteIn(const std::string& line)
{
    for (size_t column = 0; column < line.size(); ++column)
    {
        const unsigned char byte = static_cast<unsigned char>(line[column]);
        if ((byte < 0x20 && byte != '\t' && byte != '\r') || byte == 0x7f)
        {
            char text[64];
            std::snprintf(text, sizeof(text), "control byte 0x%02x at column %zu", byte, column + 1);
            return text;
        }
    }
    return std::string();
}

// Line `line` of the script into `event`; false with the reason.
bool ParseLine(const std::string& line, InputScript::Event& event, std::string& reason)
{
    // Each refusal here uses the comma operator: the reason is assigned first, then false is
    // returned.
    if (const std::string control = ControlByteIn(line); !control.empty())
        return reason = "a " + control + " is no text", false;
    std::istringstream in(line);
    std::string kind, word;
    long long number = 0;
    if (!(in >> word) || !ReadWholeNumber(word, number) || number < 1)
        return reason = "a frame number of 1 or more comes first", false;
    // The range is checked while the number is still a long long, before it is narrowed to the
    // event's int.
    if (number > PlatformHost::kLargestFrameLimit)
        return reason = "frame " + word + " is past the last frame a run reaches, " +
                        std::to_string(PlatformHost::kLargestFrameLimit),
               false;
    event.frame = static_cast<int>(number);
    if (!(in >> kind))
        return reason = "an event kind (touch, key or controller) follows the frame", false;
    if (kind == "touch")
    {
        std::string phase;
        event.kind = InputScript::Event::kTouch;
        if (!(in >> phase) || TouchPhases().count(phase) == 0)
            return reason = "a touch names its phase: began, moved, stationary, ended or cancelled", false;
        event.phase = TouchPhases().at(phase);
        if (!(in >> event.finger >> event.x >> event.y))
            return reason = "a touch gives its finger, x and y", false;
        // The optional groups may come in either order, and a repeated one overwrites the earlier
        // values. The loop ends only when no word is left, so the check for trailing text after
        // the branches finds nothing more for a touch.
        for (std::string word; in >> word;)
        {
            if (word == "force" && in >> event.force >> event.maximumPossibleForce)
                continue;
            if (word == "radius" && in >> event.majorRadius >> event.majorRadiusTolerance)
                continue;
            // Reached for these two words only when their numbers could not be read, as in "force
            // 3" with no maximum.
            if (word == "force" || word == "radius")
                return reason = "\"" + word + "\" takes two numbers", false;
            return reason = "unexpected \"" + word + "\" at the end", false;
        }
    }
    else if (kind == "key")
    {
        std::string direction, name;
        event.kind = InputScript::Event::kKey;
        if (!(in >> direction) || (direction != "down" && direction != "up"))
            return reason = "a key event is down or up", false;
        event.pressed = direction == "down";
        // The name is the whole rest of the line, so it may contain spaces. Nothing can follow it,
        // which is why this branch returns without the check for trailing text.
        std::getline(in, name);
        name = Trimmed(name);
        event.keyCode = GetKeyCodeForName(name.c_str());
        if (event.keyCode == 0)
            return reason = "\"" + name + "\" is no key name", false;
        return true;
    }
    else if (kind == "controller")
    {
        event.kind = InputScript::Event::kController;
        // The frame is already stored in the event, so word and number are reused for the
        // controller's index.
        if (!(in >> word) || !ReadWholeNumber(word, number) || !(in >> event.element) ||
            !IsControllerElement(event.element) || !(in >> event.value))
            return reason = "a controller event gives its index, a known element and a value", false;
        if (number < 0 || number >= static_cast<long long>(PlatformHost::kMaxGameControllers))
            return reason = "controller " + word + " is not one of the host's " +
                            std::to_string(PlatformHost::kMaxGameControllers) + " (0 to " +
                            std::to_string(PlatformHost::kMaxGameControllers - 1) + ")",
                   false;
        event.controller = static_cast<int>(number);
    }
    else
        return reason = "\"" + kind + "\" is no event kind (touch, key or controller)", false;
    std::string rest;
    if (in >> rest)
        return reason = "unexpected \"" + rest + "\" at the end", false;
    return true;
}

void SetButton(PlatformHost::ControllerButton& button, float value)
{
    button.value = value;
    button.pressed = value > 0.0f;
}

// One signed value drives the axis and both of its direction buttons. A horizontal -0.5 sets x to
// -0.5, right to 0 and released, left to 0.5 and pressed; 0 releases both.
void SetAxis(PlatformHost::ControllerDirectionPad& pad, bool vertical, float value)
{
    (vertical ? pad.y : pad.x) = value;
    SetButton(vertical ? pad.up : pad.right, std::max(value, 0.0f));
    SetButton(vertical ? pad.down : pad.left, std::max(-value, 0.0f));
}
}

bool InputScript::Parse(const std::string& text, std::string& error)
{
    m_Events.clear();
    m_WaitingControllerChanges.clear();
    std::istringstream lines(text);
    std::string line;
    // Skipped lines are counted too, so a reported number matches the line in the file.
    for (int number = 1; std::getline(lines, line); ++number)
    {
        line = Trimmed(line);
        if (line.empty() || line[0] == '#')
            continue;
        Event event;
        std::string reason;
        if (!ParseLine(line, event, reason))
            return Refuse(number, reason, error);
        event.line = number;
        m_Events.push_back(event);
    }
    // Played frame by frame, each frame's events in the order of their lines.
    std::stable_sort(m_Events.begin(), m_Events.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return CheckFingersDownAtOnce(error);
}

// The caller must return at once, since the events it may be looping over are gone. The line
// number is passed by value and the reason is a separate string, so neither depends on the cleared
// list.
bool InputScript::Refuse(int line, const std::string& reason, std::string& error)
{
    error = "input script line " + std::to_string(line) + ": " + reason;
    m_Events.clear();
    return false;
}

bool InputScript::CheckFingersDownAtOnce(std::string& error)
{
    std::set<int> down;
    for (const Event& event : m_Events)
    {
        if (event.kind != Event::kTouch)
            continue;
        // A finger lifted on an earlier line of the same frame makes room for another. Any other
        // phase counts the finger as down, even a moved without a began, because FeedTouch makes a
        // touch for that as well. Only a finger newly added to the set can break the limit.
        if (event.phase == HostTouch::kEnded || event.phase == HostTouch::kCancelled)
            down.erase(event.finger);
        else if (down.insert(event.finger).second && down.size() > static_cast<size_t>(kMaxTouchCount))
            return Refuse(event.line,
                          "finger " + std::to_string(event.finger) + " goes down while " +
                              std::to_string(kMaxTouchCount) + " fingers are down; the touch table holds " +
                              std::to_string(kMaxTouchCount) + " at once",
                          error);
    }
    return true;
}

bool InputScript::ReadFromArguments(int argc, const char* const* argv)
{
    m_Events.clear();
    // Only the first occurrence of the argument is used; the loop returns from it either way.
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "-input-script") != 0)
            continue;
        const char* path = i + 1 < argc ? argv[i + 1] : "";
        // A following word that starts with a dash is taken for the next option, not for a file
        // name.
        if (path[0] == '\0' || path[0] == '-')
        {
            std::fprintf(stderr, "-input-script needs the file of the input script to play, not \"%s\"\n", path);
            return false;
        }
        std::error_code error;
        std::ifstream in(path, std::ios::binary);
        // Opening alone is not enough, as some platforms let a directory be opened as a stream.
        // The error_code overload reports a failure by returning false instead of throwing.
        if (!std::filesystem::is_regular_file(path, error) || !in.is_open())
        {
            std::fprintf(stderr, "-input-script cannot read \"%s\"\n", path);
            return false;
        }
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string reason;
        if (!Parse(text, reason))
        {
            std::fprintf(stderr, "-input-script \"%s\": %s\n", path, reason.c_str());
            return false;
        }
        return true;
    }
    return true;
}

int InputScript::LastFrame() const
{
    // The events are sorted, so the last one has the highest frame. A controller change put off
    // from that frame is fed only by a further FeedFrame call.
    return m_Events.empty() ? 0 : m_Events.back().frame;
}

void InputScript::FeedFrame(int frame, PlatformHost::HostView* view)
{
    // A controller is read once a frame: an element's second change within a
    // frame (a press released at once) waits for the next frame, so it counts.
    std::vector<Event> waiting;
    // Swapping empties the member first, so changes put off during this call collect there without
    // disturbing the list being walked.
    waiting.swap(m_WaitingControllerChanges);
    std::set<std::pair<int, std::string>> changed;
    const auto feedController = [&](const Event& event) {
        // The first change of an element claims it for this frame; later ones queue up in order.
        // With "a 1" and "a 0" in frame 4 and "a 1" in frame 5, frame 4 feeds 1, frame 5 feeds the
        // waiting 0, and the last 1 is left for frame 6.
        if (!changed.insert({event.controller, event.element}).second)
            return m_WaitingControllerChanges.push_back(event);
        FeedController(event);
    };
    // Waiting changes go first, so they claim their elements ahead of this frame's own events and
    // the script's order is kept.
    for (const Event& event : waiting)
        feedController(event);
    // Finds the first event at or after the frame. If the frame has none, this is a later frame's
    // event or the end, and the loop does not run. Events of a frame that is never asked for are
    // not fed.
    const auto first = std::lower_bound(m_Events.begin(), m_Events.end(), frame,
                                        [](const Event& event, int value) { return event.frame < value; });
    for (auto event = first; event != m_Events.end() && event->frame == frame; ++event)
    {
        switch (event->kind)
        {
        case Event::kTouch: FeedTouch(*event, view); break;
        case Event::kKey: PlatformHost::InjectKeyEvent(event->keyCode, event->pressed); break;
        case Event::kController: feedController(*event); break;
        }
    }
}

void InputScript::FeedTouch(const Event& event, PlatformHost::HostView* view)
{
    // A finger not yet known gets a null entry here, filled just below. The reference stays good
    // while other fingers come and go, since map entries do not move.
    std::shared_ptr<HostTouch>& touch = m_Fingers[event.finger];
    // A new touch starts with its previous position equal to its current one, so it shows no
    // movement. A began for a finger already down replaces its object.
    if (touch == nullptr || event.phase == HostTouch::kBegan)
    {
        touch = std::make_shared<HostTouch>();
        touch->previousX = event.x;
        touch->previousY = event.y;
    }
    else
    {
        // Must run before the new position is stored. A began at x 100 and a moved to 110 give
        // previousX 100 and x 110.
        touch->previousX = touch->x;
        touch->previousY = touch->y;
    }
    touch->x = touch->preciseX = event.x;
    touch->y = touch->preciseY = event.y;
    touch->phase = event.phase;
    // Looked up after position and phase are set, because the view is handed the touch itself.
    touch->view = view != nullptr ? view->touchTargetFor(*touch) : nullptr;
    touch->force = event.force;
    touch->maximumPossibleForce = event.maximumPossibleForce;
    touch->majorRadius = event.majorRadius;
    touch->majorRadiusTolerance = event.majorRadiusTolerance;
    // Time is counted in frames, not seconds: all touches of frame 12 carry 12.0.
    touch->timestamp = static_cast<double>(event.frame);
    PlatformHost::TouchSet allTouches;
    for (const auto& [finger, live] : m_Fingers)
        allTouches.push_back(live);
    PlatformHost::InjectTouchEvent(touch->view, {touch}, allTouches);
    // Erased only after the injection, so the ending touch is still among all touches. The
    // reference to the map entry is dead from here on.
    if (event.phase == HostTouch::kEnded || event.phase == HostTouch::kCancelled)
        m_Fingers.erase(event.finger);
}

void InputScript::FeedController(const Event& event)
{
    // The index is below the host's controller count (checked as the line was read).
    std::vector<PlatformHost::GameController>& controllers = PlatformHost::GetGameControllers();
    // Grow the list before taking a reference into it below, since resizing may move its elements.
    if (static_cast<size_t>(event.controller) >= controllers.size())
        controllers.resize(static_cast<size_t>(event.controller) + 1);
    // Pause is an action and not a held state, so the event's value plays no part.
    if (event.element == "pause")
        return PlatformHost::PressControllerPause(static_cast<size_t>(event.controller));
    PlatformHost::GameController& controller = controllers[static_cast<size_t>(event.controller)];
    const std::map<std::string, PlatformHost::ControllerButton*> buttons = {
        {"a", &controller.buttonA},
        {"b", &controller.buttonB},
        {"x", &controller.buttonX},
        {"y", &controller.buttonY},
        {"leftShoulder", &controller.leftShoulder},
        {"rightShoulder", &controller.rightShoulder},
        {"leftTrigger", &controller.leftTrigger},
        {"rightTrigger", &controller.rightTrigger}};
    if (auto button = buttons.find(event.element); button != buttons.end())
        return SetButton(*button->second, event.value);
    // Only axis names get this far, the button "y" having been found above. "leftStickY" splits
    // into the pad "leftStick" and the vertical axis.
    const bool vertical = event.element.back() == 'Y';
    const std::string pad = event.element.substr(0, event.element.size() - 1);
    SetAxis(pad == "dpad" ? controller.dpad : pad == "leftStick" ? controller.leftThumbstick : controller.rightThumbstick,
            vertical, event.value);
}
