/*
 * Keeps the current AppDomain object and its unhandled-exception handlers, and calls them for an
 * exception that nobody received. The object is stored in the class's static data and made on
 * first request. Adding or removing a handler replaces the delegate in one field, which
 * RaiseUnhandledException later reads.
 */
#include "Platform/Orrery/ClassLibrary/AppDomain.h"

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace orrery
{
AppDomain* AppDomain::get_CurrentDomain()
{
    auto* statics = static_cast<Statics*>(orrery_api_class_static_data(ClassOf<AppDomain>()));
    if (statics->s_CurrentDomain == nullptr)
        statics->s_CurrentDomain = New<AppDomain>();
    return statics->s_CurrentDomain;
}

void AppDomain::add_UnhandledException(UnhandledExceptionEventHandler* handler)
{
    m_UnhandledException = static_cast<UnhandledExceptionEventHandler*>(MulticastDelegate::Combine(m_UnhandledException, handler));
}

void AppDomain::remove_UnhandledException(UnhandledExceptionEventHandler* handler)
{
    m_UnhandledException = static_cast<UnhandledExceptionEventHandler*>(MulticastDelegate::Remove(m_UnhandledException, handler));
}

void RaiseUnhandledException(Object* exception, bool isTerminating)
{
    AppDomain* domain = AppDomain::get_CurrentDomain();
    // Null means no handler is set, so the arguments object is not allocated.
    if (domain->m_UnhandledException == nullptr)
        return;
    auto* arguments = New<UnhandledExceptionEventArgs>();
    arguments->m_Exception = exception;
    arguments->m_IsTerminating = isTerminating;
    void* parameters[] = {domain, arguments};
    try
    {
        // The parameters must stay in the order of the handler's signature: sender first, then the
        // event arguments.
        domain->m_UnhandledException->DynamicInvoke(parameters);
    }
    catch (const ManagedException& raised)
    {
        ErrorString(("Orrery: an UnhandledException handler raised " + raised.Get()->ToString()->ToUtf8()).c_str());
    }
}
}
