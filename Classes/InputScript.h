#pragma once

// An input script: the touches, keys and game-controller changes played into
// the player (by tests, or by the player's "-input-script FILE"), one event a
// line, each fed through the host's injectable feeds before the frame it
// names runs (frames count from 1, the first frame after the start-up's own):
//
//     # a tap, then the space key held for a frame
//     1 touch began 0 100 200        frame, "touch", phase, finger, x, y (points, origin top-left)
//     3 touch ended 0 100 200        phases: began, moved, stationary, ended, cancelled
//     2 touch moved 0 110 200 force 3 6 radius 5 1   optional: force and its maximum, major radius and its tolerance
//     4 key down space               frame, "key", down or up, the engine's key name (the rest of the line)
//     5 key up space
//     6 controller 0 a 1             frame, "controller", index, element, value
//
// Controller elements: a, b, x, y, leftShoulder, rightShoulder, leftTrigger,
// rightTrigger (pressed while the value is above 0), dpadX, dpadY,
// leftStickX, leftStickY, rightStickX, rightStickY (-1 to 1; a pad's
// directions follow the sign) and pause (calls the pause handler). An index
// beyond the connected controllers connects extended gamepads up to it; the
// index is below the host's controller count (kMaxGameControllers).
// An element changed twice in one frame (pressed and released) takes its
// second change in the next frame, as a controller read once a frame would.
// Blank lines and lines starting with "#" are skipped. Frames run up to the
// largest "-frames" count; at most kMaxTouchCount fingers are down at once.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Host/HostTouch.h"

class InputScript
{
public:
    struct Event
    {
        enum Kind
        {
            kTouch,
            kKey,
            kController,
        };
        int frame = 0;
        // The script's line that gave the event.
        int line = 0;
        Kind kind = kTouch;
        int phase = 0;  // HostTouch::Phase
        int finger = 0;
        double x = 0.0, y = 0.0;
        double force = 0.0, maximumPossibleForce = 0.0;
        double majorRadius = 0.0, majorRadiusTolerance = 0.0;
        int keyCode = 0;
        bool pressed = false;
        int controller = 0;
        std::string element;
        float value = 0.0f;
    };

    // False, with the line's number and what is wrong in `error`, for a line
    // that is not an event; the script is then empty.
    bool Parse(const std::string& text, std::string& error);
    // In the order they are fed: by frame, each frame's in the order of their lines.
    const std::vector<Event>& Events() const { return m_Events; }
    // The last frame that has an event; 0 for an empty script.
    int LastFrame() const;

    // Feeds the events of the frame: touches to the view (the engine's view)
    // or to the view of its tree that takes them where they begin,
    // keys to the host's key handler, controller changes into the connected
    // controllers (after the changes that waited from the frame before).
    void FeedFrame(int frame, PlatformHost::HostView* view);

    // The host's stand-in feature "-input-script FILE": the script read from
    // the file. Without the argument the script is empty; a file that is
    // missing from the arguments, cannot be read or holds a bad line is
    // reported and gives false, as a bad "-frames" count does.
    bool ReadFromArguments(int argc, const char* const* argv);

private:
    // False, with the line's number and the reason in `error`; the script is then empty.
    bool Refuse(int line, const std::string& reason, std::string& error);
    // The touch table's limit on the fingers held down together, in the order the events are fed.
    bool CheckFingersDownAtOnce(std::string& error);
    void FeedTouch(const Event& event, PlatformHost::HostView* view);
    static void FeedController(const Event& event);

    std::vector<Event> m_Events;
    // Controller changes of the last frame fed that wait for the next one.
    std::vector<Event> m_WaitingControllerChanges;
    // One touch object per finger for the finger's whole life.
    std::map<int, std::shared_ptr<PlatformHost::HostTouch>> m_Fingers;
};
