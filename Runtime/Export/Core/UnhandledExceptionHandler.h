#pragma once

// Managed exceptions that nobody caught, and managed console output: both end
// in the engine log. Native code calls RegisterUECatcher and
// ClassLibraryInitializer.Init by name at start-up.

#include "Platform/Orrery/ClassLibrary/AppDomain.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/ClassLibrary/TextIO.h"

namespace FenraEngine
{
class UnhandledExceptionHandler : public orrery::Object
{
public:
    // Adds HandleUnhandledException to the current domain's event; the
    // delegate is made once and reused.
    static void RegisterUECatcher();
    // Logs the exception chain, then hands type name, message and trace to
    // native code (three nulls for an object that is not an exception).
    static void HandleUnhandledException(orrery::Object* sender, orrery::UnhandledExceptionEventArgs* arguments);
    // Debug.LogException of the exception and of each inner one; the title is not used.
    static void PrintException(orrery::String* title, orrery::Exception* exception);

    struct Statics
    {
        orrery::UnhandledExceptionEventHandler* s_Handler;
    };
};

// The managed console's output: every write goes to the engine's console print at once.
class FenraLogWriter : public orrery::TextWriter
{
public:
    // Makes a writer the console's output.
    static void Init();
    orrery::Encoding* get_Encoding() override { return orrery::Encoding::get_UTF8(); }
    void Write(char16_t value) override;
    void Write(orrery::String* value) override;
    using orrery::TextWriter::WriteLine;
};

class ClassLibraryInitializer : public orrery::Object
{
public:
    static void Init() { FenraLogWriter::Init(); }
};
}
