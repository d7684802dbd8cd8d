#pragma once

// System.Diagnostics.StackTrace and StackFrame: a copy of the calling
// thread's shadow stack (Platform/Orrery/ShadowStack.h), innermost first.

#include "Platform/Orrery/ClassLibrary/Delegate.h"

namespace orrery
{
class StackFrame : public Object
{
public:
    MethodInfo* GetMethod() { return m_Method; }
    // Null without source location, or when the trace was taken without file information.
    String* GetFileName() { return m_FileName; }
    int32_t GetFileLineNumber() { return m_LineNumber; }

    MethodInfo* m_Method;
    String* m_FileName;
    int32_t m_LineNumber;
};

class StackTrace : public Object
{
public:
    // The current frames but the innermost skipFrames ones.
    void Construct(int32_t skipFrames, bool needFileInfo);
    static StackTrace* New(int32_t skipFrames, bool needFileInfo);

    int32_t get_FrameCount() { return m_Frames->GetLength(); }
    // Null outside 0 to FrameCount - 1.
    StackFrame* GetFrame(int32_t index);

    ArrayOf<StackFrame*>* m_Frames;
};
}
