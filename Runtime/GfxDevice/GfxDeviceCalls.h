#pragma once

// The device calls that travel as commands of their own are written once, one
// line each in GfxDeviceCalls.def. From each line come the call's declaration
// in GfxDevice, the command's id, flags and decoding case (threaded/GfxCommandIds.h,
// threaded/GfxCommands.h), its payload with the worker's Transfer and Run
// unless the line says the payload is written by hand, the threaded client's
// override and the recording test device's (Tests/Support), each declared
// from the line and defined from it unless the line says its body is hand code.
//
// A reader defines FENRA_GFX_CALL, includes GfxDeviceCalls.def and undefines it:
// FENRA_GFX_CALL(Command, Id, Flags, Payload, Device, Client, Recording, Return, Call, (Type, name)...)
//   Command       the stream command: GfxCmd<Command>, id kGfxCmd_<Command>
//   Id            its fixed id in the stream
//   Flags         its GfxCommandFlags (publish, release, data block, not in a display list)
//   Payload       how GfxCmd<Command> holds the arguments:
//                   Items   each argument one item, in order
//                   Record  the arguments as one record item (their struct, in order), so
//                           that a pointer or 64-bit field aligns the whole record
//                   Hand    declared by hand in threaded/Gfx*Commands.h, with its Transfer and
//                           Run: its stream record keeps another order or more fields than
//                           the arguments, owned data, a data block or an answer; with a
//                           client that is not Hand, it is also built from the call's
//                           arguments and makes the call in RunOn(GfxDevice&)
//   Device        its declaration in GfxDevice:
//                   Pure   every device implements it
//                   Base   GfxDevice implements it (GfxDevice*.cpp); devices may extend it
//                   Empty  does nothing (answers Return's default) unless a device implements it
//   Client        the threaded client's override (threaded/GfxDeviceClient.h):
//                   Plain     records the call, or makes it on the real device when not recording
//                   Base      runs the base device's step first, which the client's getters answer from
//                   Threaded  records it whenever a render thread exists, also while the main thread
//                             holds the device, so that it stays behind the commands before it
//                   Texture   as texture data: on the ring whenever a render thread exists, and
//                             a display list that meets it fails
//                   Hand      its body is written by hand (threaded/GfxDeviceClient*.cpp): it keeps
//                             state of its own, skips repeats, waits for an answer or opens a frame
//   Recording     the recording device's override (Tests/Support/RecordingGfxDevice.h):
//                   Plain     logs the call with its arguments
//                   Base      logs it, then runs the fake device's own step
//                   Hand      its body is written by hand (RecordingGfxDevice.cpp)
//                   Unlogged  none: the fake device's step, or the base's, is all it does
//   Return        what the call answers (void for most); a call with an answer has
//                 Client Hand and a hand payload, the client waiting where it must
//   Call          the GfxDevice call, which a generated payload's Run makes on the worker's device
//   (Type, name)  each argument as the call declares it, in stream order:
//                   (Type, name)             one item
//                   (const T*, name, count)  an array of count elements (an earlier
//                                            argument), copied into the stream
//                   (GfxText<L>, name)       a name, const char* to the device (null
//                                            reads as ""): in the stream its length
//                                            with the terminator as an L, then its bytes
//
// A GfxBuffer* argument is a client proxy and a RenderSurfaceBase* a client
// record: the worker passes the real buffer or surface behind it, as it passes
// the real state object behind a state record. When the client does not
// record, it runs the same command on the real device at once.
// The device's other calls (queries, and operations the worker never runs)
// are declared in GfxDevice.h.

#include <cstdint>
#include <cstring>

template<typename Length>
struct GfxText
{
    Length length = 0;
    const char* text = nullptr;

    GfxText() = default;
    GfxText(const char* name) : text(name != nullptr ? name : "") { length = static_cast<Length>(std::strlen(text) + 1); }
    // The name as the device takes it: "" when it was null or its read failed.
    const char* Get() const { return length > 0 && text != nullptr ? text : ""; }
    template<typename Items>
    void Transfer(Items& items)
    {
        items(length);
        items.Array(text, static_cast<uint32_t>(length));
    }
};

// An argument's type as the call declares it: a GfxText is a const char*.
template<typename Type>
struct GfxParameterOf
{
    using type = Type;
};
template<typename Length>
struct GfxParameterOf<GfxText<Length>>
{
    using type = const char*;
};
template<typename Type>
using GfxParameter = typename GfxParameterOf<Type>::type;

// What an Empty call answers: nothing, null, false or a zero record.
template<typename Return>
Return GfxNoAnswer()
{
    return Return();
}

// Expanding a line's arguments (at most nine): FENRA_GFX_EACH(M, Separator,
// (Type, name)...) applies M(Type, name) to each, Separator() between two.
#define FENRA_GFX_COMMA() ,
#define FENRA_GFX_NOTHING()
#define FENRA_GFX_COUNT(...) FENRA_GFX_COUNT_I(__VA_ARGS__ __VA_OPT__(, ) 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define FENRA_GFX_COUNT_I(_1, _2, _3, _4, _5, _6, _7, _8, _9, count, ...) count
#define FENRA_GFX_JOIN(a, b) FENRA_GFX_JOIN_I(a, b)
#define FENRA_GFX_JOIN_I(a, b) a##b
#define FENRA_GFX_EACH(M, Separator, ...) \
    FENRA_GFX_JOIN(FENRA_GFX_EACH_, FENRA_GFX_COUNT(__VA_ARGS__))(M, Separator, __VA_ARGS__)
#define FENRA_GFX_EACH_0(M, Separator, ...)
#define FENRA_GFX_EACH_1(M, Separator, a) M a
#define FENRA_GFX_EACH_2(M, Separator, a, ...) M a Separator() FENRA_GFX_EACH_1(M, Separator, __VA_ARGS__)
#define FENRA_GFX_EACH_3(M, Separator, a, ...) M a Separator() FENRA_GFX_EACH_2(M, Separator, __VA_ARGS__)
#define FENRA_GFX_EACH_4(M, Separator, a, ...) M a Separator() FENRA_GFX_EACH_3(M, Separator, __VA_ARGS__)
#define FENRA_GFX_EACH_5(M, Separator, a, ...) M a Separator() FENRA_GFX_EACH_4(M, Separator, __VA_ARGS__)
#define FENRA_GFX_EACH_6(M, Separator, a, ...) M a Separator() FENRA_GFX_EACH_5(M, Separator, __VA_ARGS__)
#define FENRA_GFX_EACH_7(M, Separator, a, ...) M a Separator() FENRA_GFX_EACH_6(M, Separator, __VA_ARGS__)
#define FENRA_GFX_EACH_8(M, Separator, a, ...) M a Separator() FENRA_GFX_EACH_7(M, Separator, __VA_ARGS__)
#define FENRA_GFX_EACH_9(M, Separator, a, ...) M a Separator() FENRA_GFX_EACH_8(M, Separator, __VA_ARGS__)

#define FENRA_GFX_PARAMETER(Type, name, ...) GfxParameter<Type> name
#define FENRA_GFX_PARAMETER_TYPE(Type, name, ...) GfxParameter<Type>
#define FENRA_GFX_ARGUMENT(Type, name, ...) name
// The call's parameter list (named, or types only) and the names that pass them on.
#define FENRA_GFX_PARAMETERS(...) FENRA_GFX_EACH(FENRA_GFX_PARAMETER, FENRA_GFX_COMMA, __VA_ARGS__)
#define FENRA_GFX_PARAMETER_TYPES(...) FENRA_GFX_EACH(FENRA_GFX_PARAMETER_TYPE, FENRA_GFX_COMMA, __VA_ARGS__)
#define FENRA_GFX_ARGUMENTS(...) FENRA_GFX_EACH(FENRA_GFX_ARGUMENT, FENRA_GFX_COMMA, __VA_ARGS__)
