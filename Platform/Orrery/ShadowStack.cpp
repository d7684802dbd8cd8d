/*
 * Keeps the running methods of each thread as a linked list of frames that lie inside MethodFrame
 * objects, so a push or pop only moves one thread-local pointer and needs no lock. Text is built
 * only on request, by walking from the innermost frame through its callers.
 */
#include "Platform/Orrery/ShadowStack.h"

#include "Platform/Orrery/Metadata.h"

namespace orrery
{
namespace
{
thread_local ShadowFrame* t_Innermost = nullptr;

void AppendFrame(std::string& text, const ShadowFrame& frame)
{
    const Method& method = *frame.method;
    text += "  at ";
    if (!method.owner->namespaceName.empty())
        text += method.owner->namespaceName + ".";
    text += method.owner->name + ":" + method.name + "(";
    for (size_t i = 0; i < method.parameters.size(); ++i)
    {
        if (i != 0)
            text += ", ";
        text += method.parameters[i]->klass->name;
    }
    text += ")";
    if (frame.file != nullptr)
        text += std::string(" in <") + frame.file + ">:" + std::to_string(frame.line);
    if (frame.fromNative)
        text += " (from native)\n  (native frames)";
}
}

MethodFrame::MethodFrame(const Method* method, bool fromNative, const char* file, int32_t line)
    : m_Frame{method, file, line, fromNative, t_Innermost}
{
    t_Innermost = &m_Frame;
}

MethodFrame::~MethodFrame()
{
    // Puts back the caller saved at the push, so a frame must end on the thread that made it.
    t_Innermost = m_Frame.caller;
}

const ShadowFrame* CurrentShadowFrame()
{
    return t_Innermost;
}

void MarkSourceLine(const char* file, int32_t line)
{
    if (t_Innermost == nullptr)
        return;
    // Only the pointer is stored, so the text must outlive the frame, as a __FILE__ literal does.
    t_Innermost->file = file;
    t_Innermost->line = line;
}

std::string DescribeShadowStack()
{
    std::string text;
    for (const ShadowFrame* frame = t_Innermost; frame != nullptr; frame = frame->caller)
    {
        if (!text.empty())
            text += "\n";
        AppendFrame(text, *frame);
    }
    return text;
}
}
