/*
 * Turns the linked shadow frames of the running thread into managed StackFrame objects, which
 * GetFrame then hands out by index. The frames are gathered in a vector first because the managed
 * array needs its length up front.
 */
#include "Platform/Orrery/ClassLibrary/Diagnostics.h"

#include <vector>

#include "Platform/Orrery/ShadowStack.h"

namespace orrery
{
void StackTrace::Construct(int32_t skipFrames, bool needFileInfo)
{
    std::vector<const ShadowFrame*> frames;
    int32_t skipped = 0;
    // With frames A, B, C from the innermost and skipFrames 1, B and C are kept; 0 or less keeps
    // all three.
    for (const ShadowFrame* frame = CurrentShadowFrame(); frame != nullptr; frame = frame->caller)
        if (skipped++ >= skipFrames)
            frames.push_back(frame);
    m_Frames = ArrayOf<StackFrame*>::New(static_cast<int32_t>(frames.size()));
    for (size_t i = 0; i < frames.size(); ++i)
    {
        // Qualified because StackTrace's own New hides the template inside this class.
        auto* frame = orrery::New<StackFrame>();
        frame->m_Method = MethodInfo::Of(frames[i]->method);
        if (needFileInfo && frames[i]->file != nullptr)
        {
            frame->m_FileName = String::New(frames[i]->file);
            frame->m_LineNumber = frames[i]->line;
        }
        (*m_Frames)[static_cast<int32_t>(i)] = frame;
    }
}

StackTrace* StackTrace::New(int32_t skipFrames, bool needFileInfo)
{
    auto* trace = orrery::New<StackTrace>();
    trace->Construct(skipFrames, needFileInfo);
    return trace;
}

StackFrame* StackTrace::GetFrame(int32_t index)
{
    return index >= 0 && index < m_Frames->GetLength() ? (*m_Frames)[index] : nullptr;
}
}
