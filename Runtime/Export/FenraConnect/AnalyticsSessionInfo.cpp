/*
 * Holds two static multicast delegates, one for analytics session changes and one for remote
 * settings updates, and describes their classes to the managed runtime. Listeners enter and leave
 * through the add_ and remove_ methods, which overwrite a static field with the new handler list;
 * the Call methods read that field and run what it holds. The fields sit in static storage that
 * the runtime keeps for each class, so no C++ global is involved. The tables in the second half
 * give the runtime names, methods and static sizes, and the function at the end hands them over.
 */
#include "Runtime/Export/FenraConnect/AnalyticsSessionInfo.h"

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"

namespace FenraEngine
{
namespace Analytics
{
void AnalyticsSessionInfo::SessionStateHandler::Invoke(AnalyticsSessionState sessionState, int64_t sessionId,
                                                       int64_t sessionElapsedTime, bool sessionChanged)
{
    // DynamicInvoke takes the address of each argument, in the order of the delegate's parameters.
    // The addresses point at this call's own parameters, so they are good only until Invoke
    // returns.
    void* arguments[] = {&sessionState, &sessionId, &sessionElapsedTime, &sessionChanged};
    DynamicInvoke(arguments);
}

AnalyticsSessionInfo::Statics& AnalyticsSessionInfo::GetStatics()
{
    // The runtime returns untyped memory, whose size comes from .staticSize in the class table
    // below. Statics must therefore stay the type named there.
    return *static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<AnalyticsSessionInfo>()));
}

void AnalyticsSessionInfo::add_sessionStateChanged(SessionStateHandler* handler)
{
    // A reference to the static slot, not a copy of the pointer, so the assignment below reaches
    // the runtime's storage.
    SessionStateHandler*& field = GetStatics().s_SessionStateHandlers;
    // Combine returns the joined list as the base delegate type, hence the cast and the store. A
    // null field is the normal state before the first listener joins.
    field = static_cast<SessionStateHandler*>(orrery::MulticastDelegate::Combine(field, handler));
}

void AnalyticsSessionInfo::remove_sessionStateChanged(SessionStateHandler* handler)
{
    SessionStateHandler*& field = GetStatics().s_SessionStateHandlers;
    // The shortened list is the return value; without the store the handler would stay subscribed.
    field = static_cast<SessionStateHandler*>(orrery::MulticastDelegate::Remove(field, handler));
}

void AnalyticsSessionInfo::CallSessionStateChanged(AnalyticsSessionState sessionState, int64_t sessionId,
                                                   int64_t sessionElapsedTime, bool sessionChanged)
{
    // The field is read once, so the pointer tested for null is the one invoked, even if a handler
    // changes the subscription while it runs.
    if (SessionStateHandler* handlers = GetStatics().s_SessionStateHandlers)
        handlers->Invoke(sessionState, sessionId, sessionElapsedTime, sessionChanged);
}
}

void RemoteSettings::RemoteSettingsHandler::Invoke()
{
    // The delegate has no parameters, so there is no argument array to pass.
    DynamicInvoke(nullptr);
}

RemoteSettings::Statics& RemoteSettings::GetStatics()
{
    return *static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<RemoteSettings>()));
}

void RemoteSettings::add_Updated(RemoteSettingsHandler* handler)
{
    RemoteSettingsHandler*& field = GetStatics().s_UpdateHandlers;
    field = static_cast<RemoteSettingsHandler*>(orrery::MulticastDelegate::Combine(field, handler));
}

void RemoteSettings::remove_Updated(RemoteSettingsHandler* handler)
{
    RemoteSettingsHandler*& field = GetStatics().s_UpdateHandlers;
    field = static_cast<RemoteSettingsHandler*>(orrery::MulticastDelegate::Remove(field, handler));
}

void RemoteSettings::CallOnUpdate()
{
    if (RemoteSettingsHandler* handlers = GetStatics().s_UpdateHandlers)
        handlers->Invoke();
}

namespace
{
using Analytics::AnalyticsSessionInfo;
using Analytics::AnalyticsSessionState;
// Abstract and sealed together are how managed metadata marks a static class: it can be neither
// created nor derived from.
constexpr uint32_t kStaticClass = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed;
constexpr uint32_t kStaticField = orrery::kFieldPrivate | orrery::kFieldStatic;

const orrery::FieldDefinition kSessionInfoStaticFields[] = {
    ORRERY_STATIC_FIELD(AnalyticsSessionInfo::Statics, s_SessionStateHandlers, kStaticField)};
const orrery::MethodDefinition kSessionInfoMethods[] = {
    ORRERY_METHOD(AnalyticsSessionInfo, add_sessionStateChanged),
    ORRERY_METHOD(AnalyticsSessionInfo, remove_sessionStateChanged),
    ORRERY_METHOD(AnalyticsSessionInfo, CallSessionStateChanged)};
const orrery::FieldDefinition kRemoteSettingsStaticFields[] = {
    ORRERY_STATIC_FIELD(RemoteSettings::Statics, s_UpdateHandlers, kStaticField)};
const orrery::MethodDefinition kRemoteSettingsMethods[] = {ORRERY_METHOD(RemoteSettings, add_Updated),
                                                           ORRERY_METHOD(RemoteSettings, remove_Updated),
                                                           ORRERY_METHOD(RemoteSettings, CallOnUpdate)};

// Parents and enclosing classes are given as the address of ClassOf, a function to call later, so
// the table can be built before those classes are resolved. The two handler classes need
// .enclosing to appear as nested types.
const orrery::ClassDefinition kFenraConnectModuleClasses[] = {
    {.namespaceName = "FenraEngine.Analytics", .name = "AnalyticsSessionState", ORRERY_CLASS(AnalyticsSessionState),
     .parent = &orrery::ClassOf<orrery::Enum>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .fields = orrery::kEnumValueField<AnalyticsSessionState>},
    {.namespaceName = "FenraEngine.Analytics", .name = "AnalyticsSessionInfo", ORRERY_CLASS(AnalyticsSessionInfo),
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = kStaticClass, .methods = kSessionInfoMethods,
     .staticSize = sizeof(AnalyticsSessionInfo::Statics), .staticFields = kSessionInfoStaticFields},
    {.namespaceName = "FenraEngine.Analytics", .name = "SessionStateHandler",
     ORRERY_CLASS(AnalyticsSessionInfo::SessionStateHandler), .parent = &orrery::ClassOf<orrery::MulticastDelegate>,
     .enclosing = &orrery::ClassOf<AnalyticsSessionInfo>, .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed},
    {.namespaceName = "FenraEngine", .name = "RemoteSettings", ORRERY_CLASS(RemoteSettings),
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = kStaticClass, .methods = kRemoteSettingsMethods,
     .staticSize = sizeof(RemoteSettings::Statics), .staticFields = kRemoteSettingsStaticFields},
    {.namespaceName = "FenraEngine", .name = "RemoteSettingsHandler", ORRERY_CLASS(RemoteSettings::RemoteSettingsHandler),
     .parent = &orrery::ClassOf<orrery::MulticastDelegate>, .enclosing = &orrery::ClassOf<RemoteSettings>,
     .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed},
};
const orrery::AssemblyDefinition kFenraConnectModuleAssembly{"FenraEngine.FenraConnectModule",
                                                            kFenraConnectModuleClasses};
}
}

void RegisterEngineFenraConnectModule()
{
    // The comma expression registers the assembly and then yields true. As the initializer of a
    // function-local static it runs on the first call only, and later calls skip it.
    static const bool s_Registered = (orrery::RegisterAssembly(FenraEngine::kFenraConnectModuleAssembly), true);
    (void)s_Registered;
}
