#pragma once

// FenraEngine.StackTraceUtility: the text of managed stack traces that the
// engine log attaches to entries and to logged exceptions. Native code calls
// SetProjectFolder, ExtractStackTrace, ExtractStringFromExceptionInternal and
// PostprocessStacktrace by name. The texts and markers are in ApiTexts.h;
// prefix, suffix and substring tests compare code units (the invariant
// culture's result for these texts).

#include "Platform/Orrery/ClassLibrary/Diagnostics.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"

namespace FenraEngine
{
class StackTraceUtility : public orrery::Object
{
public:
    // The folder (ending in a slash) that file names are shown relative to.
    static void SetProjectFolder(orrery::String* folder);
    // The current stack without this method's own frame.
    static orrery::String* ExtractStackTrace();
    // The innermost exception's description and the chain's traces, inner
    // first, then the current stack. ArgumentException for null and for an
    // object that is not an exception, writing nothing.
    static void ExtractStringFromExceptionInternal(orrery::Object* exceptionObject, orrery::String** message,
                                                   orrery::String** stackTrace);
    // One cleaned line per frame; stripping drops the engine's own frames.
    static orrery::String* PostprocessStacktrace(orrery::String* text, bool stripEngineInternalInformation);
    static orrery::String* ExtractFormattedStackTrace(orrery::StackTrace* stackTrace);
    // InvalidCastException for an object that is not a string.
    static bool IsSystemStacktraceType(orrery::Object* name);

    struct Statics
    {
        orrery::String* s_ProjectFolder;
    };
};
}
