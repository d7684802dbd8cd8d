#pragma once

// System.AppDomain with its UnhandledException event: raised for a managed
// exception that escapes a call from native code with nobody to receive it.

#include "Platform/Orrery/ClassLibrary/Delegate.h"

namespace orrery
{
class UnhandledExceptionEventArgs : public Object
{
public:
    Object* get_ExceptionObject() { return m_Exception; }
    bool get_IsTerminating() { return m_IsTerminating; }

    Object* m_Exception;
    bool m_IsTerminating;
};

// (sender, UnhandledExceptionEventArgs).
class UnhandledExceptionEventHandler : public MulticastDelegate
{
};

class AppDomain : public Object
{
public:
    // The runtime's one domain, made on first request.
    static AppDomain* get_CurrentDomain();
    void add_UnhandledException(UnhandledExceptionEventHandler* handler);
    void remove_UnhandledException(UnhandledExceptionEventHandler* handler);

    UnhandledExceptionEventHandler* m_UnhandledException;

    struct Statics
    {
        AppDomain* s_CurrentDomain;
    };
};

// Calls the current domain's UnhandledException handlers with the exception;
// an exception of a handler is logged and goes no further.
void RaiseUnhandledException(Object* exception, bool isTerminating);
}
