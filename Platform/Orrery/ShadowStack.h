#pragma once

// The shadow stack: the managed methods running on the calling thread,
// innermost first. The runtime pushes a frame for every method it invokes
// (calls from native code, interface dispatch, delegates); managed code may
// give its running frame a source location. Stack traces, and the text
// that a thrown exception keeps as its StackTrace, are read from here.
//
// The text of an exception's trace, one frame a line, innermost first:
//   "  at Game.Player:Jump(Single, Int32) in <Game/Player.cpp>:42"
//   "  at Game.Player:Update() (from native)"
//   "  (native frames)"
// A frame without location ends after its parameter list; one entered from
// native code says so last and is followed by the native-frames line.

#include <cstdint>
#include <string>

namespace orrery
{
struct Method;

struct ShadowFrame
{
    const Method* method;
    const char* file;  // null: no source location
    int32_t line;
    bool fromNative;
    ShadowFrame* caller;
};

// Pushes a frame for its own lifetime (frames are popped in reverse order,
// also while an exception unwinds).
class MethodFrame
{
public:
    explicit MethodFrame(const Method* method, bool fromNative = false, const char* file = nullptr, int32_t line = 0);
    ~MethodFrame();
    MethodFrame(const MethodFrame&) = delete;
    MethodFrame& operator=(const MethodFrame&) = delete;

private:
    ShadowFrame m_Frame;
};

// The calling thread's innermost frame, null when no managed method runs.
const ShadowFrame* CurrentShadowFrame();
// Gives the innermost frame a source location (nothing without a frame).
void MarkSourceLine(const char* file, int32_t line);
// The trace text of the calling thread's frames, in the form above.
std::string DescribeShadowStack();
}

// Marks the source line of the running managed method.
#define ORRERY_SOURCE_LINE() ::orrery::MarkSourceLine(__FILE__, __LINE__)
