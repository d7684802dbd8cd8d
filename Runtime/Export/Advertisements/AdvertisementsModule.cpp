// Registration tables of "FenraEngine.AdvertisementsModule.dll".
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Advertisements/Advertisement.h"

namespace FenraEngine::Advertisements
{
namespace
{
using orrery::ClassOf;
using orrery::FieldDefinition;
using orrery::kFieldPrivate;
using orrery::MethodDefinition;
using orrery::String;

constexpr const char* kNamespace = "FenraEngine.Advertisements";
constexpr uint32_t kSealed = orrery::kTypePublic | orrery::kTypeSealed;
// Abstract and sealed together are how .NET metadata marks a static class: it can be neither
// instantiated nor derived from.
constexpr uint32_t kStaticClass = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed;
constexpr uint32_t kStatic = kFieldPrivate | orrery::kFieldStatic;
using A = Advertisement;
using JsonTables = JsonClasses<kAdvertisementsJsonDialect>;

const FieldDefinition kOptionsFields[] = {ORRERY_FIELD(ShowOptions, m_Pause, kFieldPrivate),
                                          ORRERY_FIELD(ShowOptions, m_ResultCallback, kFieldPrivate),
                                          ORRERY_FIELD(ShowOptions, m_GamerSid, kFieldPrivate)};
const MethodDefinition kOptionsMethods[] = {
    ORRERY_METHOD(ShowOptions, get_pause),          ORRERY_METHOD(ShowOptions, set_pause),
    ORRERY_METHOD(ShowOptions, get_resultCallback), ORRERY_METHOD(ShowOptions, set_resultCallback),
    ORRERY_METHOD(ShowOptions, get_gamerSid),       ORRERY_METHOD(ShowOptions, set_gamerSid)};

const FieldDefinition kMetaDataFields[] = {ORRERY_FIELD(MetaData, m_Category, kFieldPrivate)};
// The constructor is the one method registered for this type, and the category it stores has no
// accessor.
const MethodDefinition kMetaDataMethods[] = {ORRERY_CONSTRUCTOR(MetaData, Construct)};
const FieldDefinition kStatusFields[] = {ORRERY_FIELD(PlacementStatus, m_State, kFieldPrivate)};
const MethodDefinition kStatusMethods[] = {ORRERY_CONSTRUCTOR(PlacementStatus, Construct)};

// These entries describe members of the Statics struct, not of Advertisement itself. GetStatics
// casts the class's static block to that same struct, so a member added there needs an entry here
// if it is to be registered like the rest.
const FieldDefinition kAdvertisementStaticFields[] = {
    ORRERY_STATIC_FIELD(A::Statics, s_Version, kStatic), ORRERY_STATIC_FIELD(A::Statics, s_DebugLevel, kStatic),
    ORRERY_STATIC_FIELD(A::Statics, s_AllowPrecache, kStatic), ORRERY_STATIC_FIELD(A::Statics, s_Initialized, kStatic)};
// IsReady is overloaded, so its plain address would be ambiguous. Each cast picks one signature,
// and both entries are registered under the same name, told apart by their parameter. The other
// methods have a single signature and can be named directly.
const MethodDefinition kAdvertisementMethods[] = {
    ORRERY_METHOD(A, get_version),
    ORRERY_METHOD(A, get_isSupported),
    ORRERY_METHOD(A, get_isInitialized),
    ORRERY_METHOD(A, get_isShowing),
    ORRERY_METHOD_NAMED("IsReady", static_cast<bool (*)()>(&A::IsReady)),
    ORRERY_METHOD_NAMED("IsReady", static_cast<bool (*)(String*)>(&A::IsReady)),
    ORRERY_METHOD(A, get_gameId),
    ORRERY_METHOD(A, Initialize),
    ORRERY_METHOD(A, SetMetaData),
    ORRERY_METHOD(A, Show),
    ORRERY_METHOD(A, get_debugLevel),
    ORRERY_METHOD(A, set_debugLevel),
    ORRERY_METHOD(A, get_allowPrecache),
    ORRERY_METHOD(A, set_allowPrecache)};

// Parents and enclosing classes are given as the address of a ClassOf function, not as its result,
// so building this table does not look up any class. Parser and Serializer have an empty namespace
// and name Json as their enclosing class, which makes them nested types of the facade.
// Advertisement is the entry that sets a static size: it must stay the size of Statics, because
// GetStatics reads and writes the whole struct in that block.
const orrery::ClassDefinition kAdvertisementsModuleClasses[] = {
    {.namespaceName = kNamespace, .name = "ShowResult", ORRERY_CLASS(ShowResult), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = kSealed, .fields = orrery::kEnumValueField<ShowResult>},
    {.namespaceName = kNamespace, .name = "ShowOptions", ORRERY_CLASS(ShowOptions), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic, .fields = kOptionsFields, .methods = kOptionsMethods},
    {.namespaceName = kNamespace, .name = "MetaData", ORRERY_CLASS(MetaData), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kSealed, .fields = kMetaDataFields, .methods = kMetaDataMethods},
    {.namespaceName = kNamespace, .name = "PlacementStatus", ORRERY_CLASS(PlacementStatus),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = kSealed, .fields = kStatusFields, .methods = kStatusMethods},
    {.namespaceName = kNamespace, .name = "Advertisement", ORRERY_CLASS(Advertisement), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kStaticClass, .methods = kAdvertisementMethods, .staticSize = sizeof(A::Statics),
     .staticFields = kAdvertisementStaticFields},
    {.namespaceName = kNamespace, .name = "Json", ORRERY_CLASS(Json), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = JsonTables::kStaticClass, .methods = JsonTables::kFacadeMethods},
    {.namespaceName = "", .name = "Parser", ORRERY_CLASS(JsonTables::Parser), .parent = &ClassOf<orrery::Object>,
     .enclosing = &ClassOf<Json>, .typeAttributes = JsonTables::kNestedClass, .fields = JsonTables::kParserFields,
     .methods = JsonTables::kParserMethods},
    {.namespaceName = "", .name = "Serializer", ORRERY_CLASS(JsonTables::Serializer), .parent = &ClassOf<orrery::Object>,
     .enclosing = &ClassOf<Json>, .typeAttributes = JsonTables::kNestedClass, .fields = JsonTables::kSerializerFields,
     .methods = JsonTables::kSerializerMethods},
};
// Ties the assembly name to the class table; a class left out of the table is not part of what
// gets registered under this name.
const orrery::AssemblyDefinition kAdvertisementsModuleAssembly{"FenraEngine.AdvertisementsModule",
                                                               kAdvertisementsModuleClasses};
}
}

// Sits at global scope to match its declaration in the header, yet can still reach the tables in
// the unnamed namespace because they are in the same file.
void RegisterEngineAdvertisementsModule()
{
    // A function-local static is initialised once, even with concurrent callers, so the assembly
    // is registered on the first call and later calls do nothing. The lambda returns true only to
    // give the static a value, and the cast to void below keeps the otherwise unread variable from
    // raising a warning.
    static const bool s_Registered = [] {
        orrery::RegisterAssembly(FenraEngine::Advertisements::kAdvertisementsModuleAssembly);
        return true;
    }();
    (void)s_Registered;
}
