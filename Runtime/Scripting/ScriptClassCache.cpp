/*
 * Turns a managed class into a shared, reference-counted table that maps each known message to the
 * method handling it, or to null. Building classifies the class, gathers its instance methods by
 * name, then fills the fixed entries followed by the engine's messages, logging methods with unfit
 * signatures. The scripting manager, when present, shares one table per class. Two further caches
 * stand beside it: a hash table for method lookups by arbitrary name, dropped when managed method
 * caches are cleared, and a per-class table of execution orders for objects that are not script
 * behaviours.
 */
#include "Runtime/Scripting/ScriptClassCache.h"

#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>

// Inlined: the hash of a short name is most of a cached lookup.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMessages.h"
#include "Runtime/Serialization/SerializationCommands.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr const char* kLogFile = "Runtime/Scripting/ScriptClassCache";

void LogScriptError(const core::string& message, const Object* owner)
{
    ReportLogMessage(message.c_str(), 0, kLogFile, 0, kLogModeError, owner != nullptr ? owner->GetInstanceID() : 0);
}

void LogScriptWarning(const core::string& message, const Object* owner)
{
    ReportLogMessage(message.c_str(), 0, kLogFile, 0, kLogModeScriptingWarning,
                     owner != nullptr ? owner->GetInstanceID() : 0);
}

const CommonScriptingClasses* CommonClasses()
{
    // Null while there is no scripting manager; each user below tests for that.
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

ScriptingClassPtr ParameterClass(ScriptingMethodPtr method, int index)
{
    ScriptingTypePtr type = ScriptingMethodGetParameterType(method, index);
    return type != nullptr ? ScriptingClassFromType(type) : nullptr;
}

bool ReturnsEnumeratorType(ScriptingMethodPtr method)
{
    const CommonScriptingClasses* common = CommonClasses();
    ScriptingTypePtr type = ScriptingMethodGetReturnType(method);
    // The declared return type must be exactly iEnumerator. A method declared to return a type
    // that implements it does not count as a coroutine.
    return common != nullptr && common->iEnumerator != nullptr && type != nullptr &&
           ScriptingClassFromType(type) == common->iEnumerator;
}

bool IsSameOrDerived(ScriptingClassPtr klass, ScriptingClassPtr ancestor)
{
    // Null on either side is no match, so a class that was not found never makes a parameter fit
    // by accident.
    return klass != nullptr && ancestor != nullptr && (klass == ancestor || ScriptingClassIsSubclassOf(klass, ancestor));
}

ScriptingMethodPtr CheckRenderImage(ScriptingMethodPtr method, ScriptingClassPtr klass, const Object* owner)
{
    ScriptingClassPtr renderTexture = GetCoreScriptingClasses()->renderTexture;
    // Like the other checkers, returns the method to store it or null to leave the entry empty;
    // CheckParameters has then already logged the reason.
    return ScriptClassCache::CheckParameters2(method, klass, renderTexture, renderTexture, owner) ? method : nullptr;
}

ScriptingMethodPtr CheckSerializeNetworkView(ScriptingMethodPtr method, ScriptingClassPtr klass, const Object* owner)
{
    const CoreScriptingClasses& core = *GetCoreScriptingClasses();
    // Both forms are allowed, with or without the message info. Any count other than 1 goes on to
    // the two-parameter check, so a method with none or three is reported as needing exactly 2.
    if (ScriptingMethodGetParameterCount(method) == 1)
        return ScriptClassCache::CheckParameters(method, klass, &core.bitStream, 1, owner) ? method : nullptr;
    return ScriptClassCache::CheckParameters2(method, klass, core.bitStream, core.networkMessageInfo, owner) ? method
                                                                                                            : nullptr;
}

ScriptingMethodPtr CheckNetworkInstantiate(ScriptingMethodPtr method, ScriptingClassPtr klass, const Object* owner)
{
    return ScriptClassCache::CheckParameters(method, klass, &GetCoreScriptingClasses()->networkMessageInfo, 1, owner)
               ? method
               : nullptr;
}

ScriptingMethodPtr CheckAudioFilterRead(ScriptingMethodPtr method, ScriptingClassPtr klass, const Object* owner)
{
    const CommonScriptingClasses* common = CommonClasses();
    // Without the common classes there are no array and integer types to compare with, so the
    // method is dropped without a message.
    if (common == nullptr)
        return nullptr;
    return ScriptClassCache::CheckParameters2(method, klass, common->singleArray, common->int32, owner) ? method
                                                                                                       : nullptr;
}

// A null name marks an entry that is skipped. The name is held as a bare pointer, so its string
// must live as long as the table.
struct FixedMessage
{
    const char* name;
    ScriptClassCache::Checker checker;
};

// Names and checkers of the fixed entries; 22 to 28 are the animation module's.
FixedMessage s_FixedMessages[kFirstEngineMessageMethod] = {
    {"Update", nullptr},
    {"LateUpdate", nullptr},
    {"FixedUpdate", nullptr},
    {"Awake", nullptr},
    {"__internalAwake", nullptr},
    {"Start", nullptr},
    {"Main", nullptr},
    {"OnRenderObject", nullptr},
    {"OnEnable", nullptr},
    {"OnDisable", nullptr},
    {"OnDisableINTERNAL", nullptr},
    {"Start", nullptr},
    {"Main", nullptr},
    {"OnRenderImage", &CheckRenderImage},
    {"OnDrawGizmos", nullptr},
    {"OnGUI", nullptr},
    {"OnValidate", nullptr},
    {"OnSerializeNetworkView", &CheckSerializeNetworkView},
    {"OnNetworkInstantiate", &CheckNetworkInstantiate},
    {"OnDestroy", nullptr},
    {"OnAudioFilterRead", &CheckAudioFilterRead},
    {"OnDidApplyAnimationProperties", nullptr},
};

// The instance methods of the class and its bases up to the engine's Object,
// most derived first, each class's in its own order: the first of a name wins.
class MethodsByName
{
public:
    explicit MethodsByName(ScriptingClassPtr klass)
    {
        // The engine's Object is the last class searched, not the first left out: the loop tests
        // for it after adding its methods.
        ScriptingClassPtr stop = GetCoreScriptingClasses()->object;
        dynamic_array<ScriptingMethodPtr> own(kMemTempAlloc);
        for (ScriptingClassPtr current = klass; current != nullptr; current = ScriptingClassGetParent(current))
        {
            own.clear();
            ScriptingClassGetMethods(current, own);
            for (ScriptingMethodPtr method : own)
            {
                // Static methods are left out, so they neither fill an entry nor hide an instance
                // method of a base. The key is a view of the method's own name, which is not
                // copied.
                if (ScriptingMethodHasThis(method))
                    m_Methods.emplace(ScriptingMethodGetName(method), method);
            }
            if (current == stop)
                break;
        }
    }

    ScriptingMethodPtr Find(const char* name) const
    {
        auto found = m_Methods.find(name);
        return found != m_Methods.end() ? found->second : nullptr;
    }

private:
    // emplace keeps the first entry of a name.
    std::unordered_map<std::string_view, ScriptingMethodPtr, std::hash<std::string_view>, std::equal_to<>,
                       stl_allocator<std::pair<const std::string_view, ScriptingMethodPtr>, kMemTempAllocId>>
        m_Methods;
};

// The order of the tests decides the result: an abstract or generic class is reported as such even
// if it derives from the script behaviour class, because it cannot be instantiated.
int32_t ClassifyScriptClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return kScriptTypeNoClass;
    if (ScriptingClassIsAbstract(klass))
        return kScriptTypeClassIsAbstract;
    if (ScriptingClassIsGenericDefinition(klass) || ScriptingClassIsGenericInstance(klass))
        return kScriptTypeClassIsGeneric;
    const CoreScriptingClasses& core = *GetCoreScriptingClasses();
    if (IsSameOrDerived(klass, core.scriptBehaviour))
        return kScriptTypeBehaviour;
    if (IsSameOrDerived(klass, core.scriptableObject))
        return kScriptTypeScriptableObject;
    return kScriptTypeClassNotDerived;
}

void FillFixedEntries(ScriptClassCache& cache, const MethodsByName& methods, const char* className, const Object* owner)
{
    // Entries without a matching or acceptable method keep the null that Build filled in.
    for (int index = 0; index < kFirstEngineMessageMethod; ++index)
    {
        const FixedMessage& entry = s_FixedMessages[index];
        if (entry.name == nullptr)
            continue;
        ScriptingMethodPtr method = methods.Find(entry.name);
        if (method == nullptr)
            continue;
        if (entry.checker != nullptr)
        {
            // A checker decides alone: the rules on parameters and coroutines below are not
            // applied to its entry.
            cache.methods[index] = entry.checker(method, cache.klass, owner);
            continue;
        }
        // Entries without a checker are called without arguments, so a method that wants some is
        // refused, not called with missing ones.
        if (ScriptingMethodGetParameterCount(method) > 0)
        {
            LogScriptError(FormatString("Script error (%s): %s() can not take parameters.", className, entry.name), owner);
            continue;
        }
        if (ReturnsEnumeratorType(method))
        {
            // Start and Main each have two entries, one of them for the plain form. A void Start()
            // passes the tests and fills both; one returning an enumerator fills just
            // kStartMethod. A non-null plain entry therefore tells that the method is no
            // coroutine. The plain entries stay empty without an error, as the method is already
            // stored in the other.
            if (index == kStartMethod || index == kMainMethod)
                cache.methods[index] = method;
            else if (index != kStartMethodPlain && index != kMainMethodPlain)
                LogScriptError(FormatString("Script error (%s): %s() can not be a coroutine.", className, entry.name),
                               owner);
            continue;
        }
        cache.methods[index] = method;
    }
}

// Whether the declared parameter type of an engine message's method fits the message's data.
bool FitsMessageParameter(const EngineMessage& message, ScriptingClassPtr declared)
{
    const CommonScriptingClasses* common = CommonClasses();
    if (declared == nullptr)
        return false;
    // A parameter of the system's object type can take any data, so it fits without further
    // lookups.
    if (common != nullptr && declared == common->systemObject)
        return true;
    // The caller has already made sure that parameterClass is not null; it is read here and below.
    const char* namedClass =
        message.scriptParameterTypeName != nullptr ? message.scriptParameterTypeName : message.parameterClass->className;
    if (declared == FindScriptingClass("FenraEngine.dll", "FenraEngine", namedClass))
        return true;
    const ClassTypeRecord* dataType = message.parameterClass;
    // Any declared class is accepted for managed object data, since the native type says nothing
    // more precise about it.
    if (dataType == &PlainType::ScriptObject)
        return true;
    // Covers plain types, where the managed class must map to exactly the message's type.
    if (GetNativeTypeOfManagedClass(declared) == dataType)
        return true;
    // Engine object parameters also take the managed classes of derived engine classes.
    if (!dataType->IsDerivedFrom(Object::s_ClassTypeRecord))
        return false;
    const ClassTypeRecord* native = FindNativeClassOfScriptingClass(declared);
    // The declared class may be narrower than the message's data class: data typed as a base class
    // fits a parameter typed as a derived one. CheckParameters goes the other way and accepts a
    // declared base.
    return native != nullptr && native->IsDerivedFrom(*dataType);
}

void FillEngineMessageEntries(ScriptClassCache& cache, const MethodsByName& methods, const char* className,
                              const Object* owner)
{
    const EngineMessageList* messages = GetEngineMessageHandler().GetMessageList();
    if (messages == nullptr)
        return;
    for (const EngineMessage* message : *messages)
    {
        // Messages not meant for scripts, or without an index, have no entry in the table.
        if (!message->HasOption(kMessageForScripts) || message->messageIndex < 0)
            continue;
        ScriptingMethodPtr method = methods.Find(message->name);
        if (method == nullptr)
            continue;
        // Only a warning: the method goes through the same checks as others and is still stored.
        if (std::strcmp(message->name, "OnLevelWasLoaded") == 0)
            LogScriptWarning(
                FormatString("%s was found on %s\n%s", message->name, className,
                             "This message has been deprecated and will be removed in a later version of Fenra.\n"
                             "Add a delegate to SceneManager.sceneLoaded instead to get notifications after scene "
                             "loading has completed"),
                owner);
        const int parameterCount = ScriptingMethodGetParameterCount(method);
        if (parameterCount > 1)
        {
            LogScriptError(FormatString("Script error: %s\nThe message must have 0 or 1 parameters.\n"
                                        "The message will be ignored.",
                                        message->name),
                           owner);
            continue;
        }
        if (parameterCount == 1)
        {
            // A null parameterClass means that the message carries no data, so a method with a
            // parameter has nothing to receive. The test also guards the reads in
            // FitsMessageParameter.
            if (message->parameterClass == nullptr)
            {
                LogScriptError(FormatString("Script error: %s\nThe message may not have any parameters.\n"
                                            "The message will be ignored.",
                                            message->name),
                               owner);
                continue;
            }
            if (!FitsMessageParameter(*message, ParameterClass(method, 0)))
            {
                const char* typeName = message->scriptParameterTypeName != nullptr ? message->scriptParameterTypeName
                                                                                    : message->parameterClass->className;
                LogScriptError(FormatString("Script error: %s\nThis message parameter has to be of type: %s\n"
                                            "The message will be ignored.",
                                            message->name, typeName),
                               owner);
                continue;
            }
        }
        // Engine messages follow the fixed entries: messageIndex 3 lands at
        // kFirstEngineMessageMethod + 3. The table was sized by the number of messages, so an
        // index beyond that count is left out and does not write past the end.
        const size_t index = kFirstEngineMessageMethod + static_cast<size_t>(message->messageIndex);
        if (index < cache.methods.size())
            cache.methods[index] = method;
    }
}

size_t EngineMessageCount()
{
    const EngineMessageList* messages = GetEngineMessageHandler().GetMessageList();
    // With no message list the table ends after the fixed entries.
    return messages != nullptr ? messages->size() : 0;
}
}

// Building and sharing -------------------------------------------------------------

ScriptClassCache* ScriptClassCache::Build(ScriptingClassPtr klass, const Object* owner, int32_t executionOrder)
{
    // Allocated and constructed in two steps, so Release must call the destructor itself and free
    // the memory under the same label.
    void* memory = FENRA_MALLOC_ALIGNED(kMemScriptManager, sizeof(ScriptClassCache), 16);
    auto* cache = new (memory) ScriptClassCache();
    cache->klass = klass;
    // The key is stored because Release needs it for the manager, which finds caches by key.
    cache->key = KeyOf(klass);
    cache->executionOrder = executionOrder;
    cache->scriptType = ClassifyScriptClass(klass);
    // A cache of an invalid class is still returned, to carry the reason. Its method table is
    // empty, so test scriptType before indexing it. No callback is made for it.
    if (!IsValidScriptType(cache->scriptType))
        return cache;

    // Sized and filled with null first, because both fill steps write by index and skip what they
    // refuse.
    cache->methods.resize_fill(kFirstEngineMessageMethod + EngineMessageCount(), nullptr);
    // Gathered once for both fill steps, so the class hierarchy is walked a single time.
    const MethodsByName methods(klass);
    const char* className = ScriptingClassGetName(klass);
    FillFixedEntries(*cache, methods, className, owner);
    FillEngineMessageEntries(*cache, methods, className, owner);
    // An order of 0 means that none was given, and the class's declared default is used. An
    // explicit 0 can therefore not override that default.
    if (cache->executionOrder == 0)
        cache->executionOrder = ManagedAttributeManager::GetDefaultExecutionOrderFor(klass);
    // Called last, so listeners see the finished table and the final execution order.
    GlobalCallbacks::Get().scriptClassCacheCreated.Invoke(*cache);
    return cache;
}

// Finds or builds, but neither counts a reference nor registers the result;
// AcquireScriptClassCache does both.
ScriptClassCache* ScriptClassCache::GetOrCreate(ScriptingClassPtr klass, const Object* owner, int32_t executionOrder)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (ScriptClassCache* found = manager != nullptr ? manager->FindScriptCache(KeyOf(klass)) : nullptr)
    {
        // The cache is shared, so a new order applies to all users of the class. With 0 the order
        // found is kept.
        if (executionOrder != 0)
            found->executionOrder = executionOrder;
        return found;
    }
    return Build(klass, owner, executionOrder);
}

ScriptClassCache* AcquireScriptClassCache(ScriptingClassPtr klass, const Object* owner, int32_t executionOrder)
{
    ScriptClassCache* cache = ScriptClassCache::GetOrCreate(klass, owner, executionOrder);
    // A new cache's first reference is the map's; without a manager it is the caller's.
    if (ScriptingManager* manager = GetScriptingManagerPtr())
    {
        // With a manager, the first acquisition of a class brings the count to 2, the map's
        // reference and the caller's, and a second one to 3. Each caller gives back its own
        // through Release.
        cache->referenceCount.fetch_add(1, std::memory_order_relaxed);
        manager->RegisterScriptCache(cache);
    }
    return cache;
}

void ScriptClassCache::Release()
{
    // Copied first, because once the count is lowered another thread may free this object, and
    // then no member may be read.
    const uint64_t cacheKey = key;
    // fetch_sub returns the value before the subtraction, so 1 means that this was the last
    // reference. The acquire and release ordering makes other threads' earlier writes visible
    // before destruction.
    if (referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        // The command cache hangs on a raw atomic pointer and is released here by hand, before the
        // destructor ends the pointer's life.
        DestroySerializationCommandCache(serializationCommands.load(std::memory_order_acquire));
        this->~ScriptClassCache();
        FENRA_FREE(kMemScriptManager, this);
        return;
    }
    // Other references remain, perhaps only the map's. The manager is given the key, not this,
    // since the object may already be gone.
    if (ScriptingManager* manager = GetScriptingManagerPtr())
        manager->ReleaseScriptCacheIfLast(cacheKey);
}

// Messages and checks ---------------------------------------------------------------

core::string ScriptClassCache::GetErrorMessage(int32_t scriptType, const char* fullClassName)
{
    // A missing name is replaced, so that the formatted messages below always have something to
    // show.
    const char* name = fullClassName != nullptr && fullClassName[0] != '\0' ? fullClassName : "Unknown";
    switch (scriptType)
    {
        case kScriptTypeNoClass:
            return core::string("The referenced script on this Behaviour is missing!");
        case kScriptTypeClassIsGeneric:
            return FormatString("The class named '%s' is generic. Generic ScriptBehaviours are not supported!", name);
        case kScriptTypeClassIsInterface:
            return FormatString("The class named '%s' is an interface. The script can't be an interface!", name);
        case kScriptTypeClassIsAbstract:
            return FormatString("The class named '%s' is abstract. The script class can't be abstract!", name);
        case kScriptTypeClassDoesNotExist:
            return FormatString("The class named '%s' does not exist!", name);
        case kScriptTypeClassNotDerived:
            return FormatString("The class named '%s' is not derived from ScriptBehaviour or ScriptableObject!", name);
        case kScriptTypeNotInitialized:
            return FormatString("The class named '%s' is not yet initialized!", name);
        default:
            // Types without a message, the valid ones among them, give an empty string.
            return core::string();
    }
}

void ScriptClassCache::RegisterMessage(int index, Checker checker, const char* name)
{
    // An index outside the fixed entries is ignored; those from kFirstEngineMessageMethod on
    // belong to the engine's messages.
    if (index < 0 || index >= kFirstEngineMessageMethod)
        return;
    // Takes effect for caches built afterwards; existing ones are not refilled. The name is not
    // copied, so it must outlive the table.
    s_FixedMessages[index] = FixedMessage{name, checker};
}

bool ScriptClassCache::CheckParameters(ScriptingMethodPtr method, ScriptingClassPtr klass,
                                       const ScriptingClassPtr* expected, int count, const Object* owner)
{
    const char* className = ScriptingClassGetName(klass);
    const char* methodName = ScriptingMethodGetName(method);
    // The count is compared first, so the loop below can read parameter i for each i below count.
    if (ScriptingMethodGetParameterCount(method) != count)
    {
        LogScriptError(FormatString("%sThe function must have exactly %i parameters.\n%s",
                                    FormatString("Script error (%s): %s.\n", className, methodName).c_str(), count,
                                    "The function will be ignored."),
                       owner);
        return false;
    }
    const CommonScriptingClasses* common = CommonClasses();
    for (int i = 0; i < count; ++i)
    {
        ScriptingClassPtr declared = ParameterClass(method, i);
        // The declared type may be the expected class, a base of it or the system's object type,
        // since each can hold the argument passed. A derived type is refused. A null expected
        // class matches nothing but the system's object type.
        const bool fits = declared != nullptr && ((common != nullptr && declared == common->systemObject) ||
                                                  IsSameOrDerived(expected[i], declared));
        if (fits)
            continue;
        // The first parameter that does not fit ends the check, so a method logs one error at
        // most. It lists all expected types, joined as in "A and B", not just the one that failed.
        core::string message = FormatString("Script error(%s): %s.\n", className, methodName);
        message += "The function parameters have to be of type: ";
        for (int k = 0; k < count; ++k)
        {
            if (k > 0)
                message += " and ";
            message += expected[k] != nullptr ? ScriptingClassGetName(expected[k]) : "Unknown";
        }
        message += ".\nThe function will be ignored.";
        LogScriptError(message, owner);
        return false;
    }
    return true;
}

bool ScriptClassCache::CheckParameters2(ScriptingMethodPtr method, ScriptingClassPtr klass, ScriptingClassPtr a,
                                        ScriptingClassPtr b, const Object* owner)
{
    const ScriptingClassPtr expected[] = {a, b};
    // The array's order is the order of the parameters, so swapping a and b would check a
    // different signature.
    return CheckParameters(method, klass, expected, 2, owner);
}

bool ScriptClassCache::CheckParameters3(ScriptingMethodPtr method, ScriptingClassPtr klass, ScriptingClassPtr a,
                                        ScriptingClassPtr b, ScriptingClassPtr c, const Object* owner)
{
    const ScriptingClassPtr expected[] = {a, b, c};
    return CheckParameters(method, klass, expected, 3, owner);
}

bool ScriptClassCache::CheckParameters4(ScriptingMethodPtr method, ScriptingClassPtr klass, ScriptingClassPtr a,
                                        ScriptingClassPtr b, ScriptingClassPtr c, ScriptingClassPtr d,
                                        const Object* owner)
{
    const ScriptingClassPtr expected[] = {a, b, c, d};
    return CheckParameters(method, klass, expected, 4, owner);
}

// Method lookup by name --------------------------------------------------------------

namespace
{
// Hashes made with this seed live only in memory, but lookups and inserts must share it.
constexpr uint32_t kMethodNameSeed = 0x8F37154B;

// Open addressing over a power-of-two table, probed linearly. An entry
// matches on class, hash and the name itself, so names whose hashes collide
// take entries of their own.
class ScriptMethodNameCache
{
public:
    ScriptMethodNameCache() = default;
    // Entries own their name strings, so a copied table would free them a second time.
    ScriptMethodNameCache(const ScriptMethodNameCache&) = delete;
    ScriptMethodNameCache& operator=(const ScriptMethodNameCache&) = delete;
    ~ScriptMethodNameCache() { Clear(); }

    // True when cached; the cached method (null included) goes to method.
    bool Find(ScriptingClassPtr klass, uint32_t hash, const char* name, size_t length, ScriptingMethodPtr& method) const
    {
        // Must come first: with no entries Mask() would wrap round to the largest value and the
        // loop would read outside the array.
        if (m_Entries.empty())
            return false;
        // The loop has no bound of its own. It ends because Insert keeps at least half of the
        // slots empty.
        for (size_t i = HomeIndex(klass, hash);; i = (i + 1) & Mask())
        {
            const Entry& entry = m_Entries[i];
            // An empty slot proves that the entry is absent, which holds because single entries
            // are never removed; Clear empties the whole table.
            if (entry.klass == nullptr)
                return false;
            // The cheap comparisons come first. Equal lengths are also what keeps memcmp within
            // both strings.
            if (entry.klass == klass && entry.hash == hash && entry.length == length &&
                std::memcmp(entry.name, name, length) == 0)
            {
                method = entry.method;
                return true;
            }
        }
    }

    // Does not look for an existing entry, so the caller must have had a miss from Find; a second
    // insert would add a duplicate.
    void Insert(ScriptingClassPtr klass, uint32_t hash, const char* name, size_t length, ScriptingMethodPtr method)
    {
        // Grows before the table is more than half full. With 64 slots the 32nd entry still fits
        // (32 * 2 = 64), while the 33rd (66) doubles the table to 128. An empty table grows on the
        // first insert.
        if ((m_Count + 1) * 2 > m_Entries.size())
            Grow();
        // The caller's string may not live long, so the table keeps its own copy, terminator
        // included.
        auto* copy = static_cast<char*>(FENRA_MALLOC(kMemLazyScriptCache, length + 1));
        std::memcpy(copy, name, length + 1);
        Place(Entry{klass, hash, method, copy, length});
        ++m_Count;
    }

    void Clear()
    {
        // Frees the names but keeps the slots, so a refilled table need not grow again.
        for (Entry& entry : m_Entries)
        {
            if (entry.klass != nullptr)
                FENRA_FREE(kMemLazyScriptCache, entry.name);
            entry = Entry{};
        }
        m_Count = 0;
    }

private:
    // A plain record: the table, not the entry, frees the name, so entries can be copied between
    // slots and into a larger table.
    struct Entry
    {
        // Null: an empty entry.
        ScriptingClassPtr klass = nullptr;
        uint32_t hash = 0;
        ScriptingMethodPtr method = nullptr;
        char* name = nullptr;
        size_t length = 0;
    };

    size_t Mask() const { return m_Entries.size() - 1; }
    size_t HomeIndex(ScriptingClassPtr klass, uint32_t hash) const
    {
        // The shift drops low pointer bits that alignment tends to make equal, and it binds before
        // the xor. The product's upper half is used because more of the input bits influence it
        // than the low bits.
        const uint64_t mixed = (reinterpret_cast<uint64_t>(klass) >> 4 ^ hash) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(mixed >> 32) & Mask();
    }
    void Place(const Entry& entry)
    {
        // Needs a free slot, or the search would not end. Does not change m_Count, as Grow uses it
        // to move entries already counted.
        size_t i = HomeIndex(entry.klass, entry.hash);
        while (m_Entries[i].klass != nullptr)
            i = (i + 1) & Mask();
        m_Entries[i] = entry;
    }
    void Grow()
    {
        dynamic_array<Entry> old(kMemLazyScriptCache);
        // After the swap m_Entries is empty and can be refilled at the new size. Sizes start at 64
        // and double, so they stay powers of two as Mask() requires.
        old.swap(m_Entries);
        m_Entries.resize_fill(old.empty() ? 64 : old.size() * 2, Entry{});
        // Entries must be placed anew because the home slot depends on the mask. The name pointers
        // move along without being copied.
        for (const Entry& entry : old)
        {
            if (entry.klass != nullptr)
                Place(entry);
        }
    }

    dynamic_array<Entry> m_Entries{kMemLazyScriptCache};
    size_t m_Count = 0;
};

ScriptMethodNameCache* s_MethodNameCache = nullptr;

void CreateMethodNameCache(void*)
{
    s_MethodNameCache = FENRA_NEW(ScriptMethodNameCache, kMemLazyScriptCache)();
    // The table holds class and method pointers, so it has to be emptied together with the other
    // managed method caches.
    GlobalCallbacks::Get().managedMethodCachesCleared.Register(&ClearScriptMethodNameCache);
}

void DestroyMethodNameCache(void*)
{
    // Unregistered before deletion, so the callback is not left behind without its cache.
    GlobalCallbacks::Get().managedMethodCachesCleared.Unregister(&ClearScriptMethodNameCache);
    FENRA_DELETE(s_MethodNameCache, kMemLazyScriptCache);
    s_MethodNameCache = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_MethodNameCacheRegistration(&CreateMethodNameCache, &DestroyMethodNameCache);
}

ScriptingMethodPtr FindScriptMethodCached(ScriptingClassPtr klass, const char* name)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;
    // Before the cache is created and after it is destroyed, the search goes straight to the
    // class.
    if (s_MethodNameCache == nullptr)
        return ScriptingClassGetMethodByName(klass, name);
    const size_t length = std::strlen(name);
    // The hash covers the name alone; HomeIndex mixes in the class, so the same name in two
    // classes usually starts at different slots.
    const uint32_t hash = XXH32(name, length, kMethodNameSeed);
    ScriptingMethodPtr method = nullptr;
    if (s_MethodNameCache->Find(klass, hash, name, length, method))
        return method;
    method = ScriptingClassGetMethodByName(klass, name);
    // A null result is stored too, so asking again for a method the class lacks costs no new
    // search until the cache is cleared.
    s_MethodNameCache->Insert(klass, hash, name, length, method);
    return method;
}

void ClearScriptMethodNameCache()
{
    if (s_MethodNameCache != nullptr)
        s_MethodNameCache->Clear();
}

// Execution order ---------------------------------------------------------------------

namespace
{
dynamic_array<ScriptExecutionOrderEntry>* s_ExecutionOrderTable = nullptr;
}

void CreateScriptExecutionOrderTable()
{
    // A second call keeps the existing table and the values set in it.
    if (s_ExecutionOrderTable != nullptr)
        return;
    s_ExecutionOrderTable = FENRA_NEW(dynamic_array<ScriptExecutionOrderEntry>, kMemBaseObject)(kMemBaseObject);
    const ClassTypeRegistry* registry = GetClassTypeRegistryPtr();
    // One entry per indexed class known at this moment. Without a registry the table is empty, and
    // the readers' bounds checks then give defaults.
    const uint32_t count = registry != nullptr ? registry->GetIndexedClassCount() : 0;
    s_ExecutionOrderTable->resize_fill(count, ScriptExecutionOrderEntry{kNoAfterLoadListOverride, 0});
}

void DestroyScriptExecutionOrderTable()
{
    FENRA_DELETE(s_ExecutionOrderTable, kMemBaseObject);
    // Reset so that readers fall back to defaults and the table can be created again.
    s_ExecutionOrderTable = nullptr;
}

dynamic_array<ScriptExecutionOrderEntry>* GetScriptExecutionOrderTable()
{
    return s_ExecutionOrderTable;
}

int32_t GetAfterLoadListOverride(const ClassTypeRecord& record)
{
    // No table, or a class beyond its end, counts as having no override.
    if (s_ExecutionOrderTable == nullptr || record.runtimeTypeIndex >= s_ExecutionOrderTable->size())
        return kNoAfterLoadListOverride;
    return (*s_ExecutionOrderTable)[record.runtimeTypeIndex].afterLoadListOverride;
}

int32_t GetObjectExecutionOrder(int32_t instanceID)
{
    Object* object = Object::FindLiveObject(instanceID);
    // An ID without a live object gets the neutral order 0; nothing is loaded to answer.
    if (object == nullptr)
        return 0;
    // Script behaviours share one native class, so the table could not tell their scripts apart;
    // the behaviour is asked itself.
    if (object->IsDerivedFrom(ScriptBehaviour::s_ClassTypeRecord))
        return static_cast<ScriptBehaviour*>(object)->GetExecutionOrder();
    const uint32_t index = object->GetRuntimeTypeIndex();
    if (s_ExecutionOrderTable == nullptr || index >= s_ExecutionOrderTable->size())
        return 0;
    return (*s_ExecutionOrderTable)[index].executionOrder;
}

bool CompareExecutionOrder(int32_t a, int32_t b)
{
    // Lower orders come first: -100 before 0 before 50. Objects of equal order compare as
    // equivalent, so only a stable sort keeps their sequence.
    return GetObjectExecutionOrder(a) < GetObjectExecutionOrder(b);
}
