#pragma once

// The singleton bases through which the game reaches its managers. A manager
// type T derives from one of them with itself as the argument and is placed
// on a game object of a scene:
//
//     class ObjectPool : public Singleton<ObjectPool> { ... };
//
// Singleton<T> finds the scene's object and caches it; PersistentSingleton<T>
// keeps the first one awake across scene loads, destroys later copies and
// makes a hidden carrier when nothing is found; LockedSingleton<T> finds or
// makes one under a lock until its instance has been destroyed.
//
// Each base is a generic managed class ("Singleton`1", ...): the class of
// Singleton<T> is instantiated from its definition on first request, with its
// own static block, so every manager type has its own `instance`. "Absent"
// below is null under the engine's object equality: a destroyed object counts
// as absent although the reference is still set.

#include <atomic>
#include <string>

#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/Util/ManagedGenerics.h"
#include "Platform/Orrery/ClassLibrary/Threading.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
using FenraEngine::Object;

// An absent instance takes the scene's first object of type T (null when there is none).
template<class T>
T* FindWhenAbsent(T*& instance)
{
    if (!Live(instance))
        instance = Object::FindObjectOfType<T>();
    return instance;
}

// A new game object of the name.
inline FenraEngine::GameObject* NewCarrier(const std::string& name)
{
    auto* carrier = orrery::New<FenraEngine::GameObject>();
    carrier->Construct(Text(name));
    return carrier;
}

template<class T>
class Singleton : public FenraEngine::ScriptBehaviour
{
public:
    struct Statics
    {
        T* instance;
    };

    // The cached instance, else the first object of type T that the scene
    // holds (cached; null when there is none, searched again next time).
    static T* get_Instance() { return FindWhenAbsent(GetStatics().instance); }
    // A manager that must be reachable before anybody asks sets itself in its Awake.
    static void set_Instance(T* value) { GetStatics().instance = value; }
    // Searches again, ignoring the cached instance.
    static T* FindInstance()
    {
        Statics& statics = GetStatics();
        statics.instance = Object::FindObjectOfType<T>();
        return statics.instance;
    }

    void Construct() {}

private:
    static Statics& GetStatics() { return StaticsOf<Statics>(orrery::ClassOf<Singleton>()); }
};

template<class T>
class PersistentSingleton : public FenraEngine::ScriptBehaviour
{
public:
    struct Statics
    {
        T* instance;
    };

    // The instance, else the scene's first object of type T, else a new hidden
    // carrier object with a T added.
    static T* get_Instance()
    {
        Statics& statics = GetStatics();
        if (!Live(FindWhenAbsent(statics.instance)))
        {
            FenraEngine::GameObject* carrier = NewCarrier(texts::kPersistentCarrierName);
            carrier->set_hideFlags(FenraEngine::HideFlags::HideAndDontSave);
            statics.instance = orrery::Cast<T>(carrier->AddComponent(FenraEngine::SystemTypeOf<T>()));
        }
        return statics.instance;
    }

    // The first of its type to wake becomes the instance and survives scene
    // loads; a later one destroys its whole game object.
    void Awake()
    {
        Statics& statics = GetStatics();
        if (Live(statics.instance) && statics.instance != static_cast<orrery::Object*>(this))
        {
            FenraEngine::Debug::Log(Text(texts::kPersistentDuplicate + get_gameObject()->get_name()->ToUtf8()));
            Object::Destroy(get_gameObject());
            return;
        }
        statics.instance = static_cast<T*>(this);
        Object::DontDestroyOnLoad(this);
    }

    void Construct() {}

private:
    static Statics& GetStatics() { return StaticsOf<Statics>(orrery::ClassOf<PersistentSingleton>()); }
};

template<class T>
class LockedSingleton : public FenraEngine::ScriptBehaviour
{
public:
    struct Statics
    {
        T* instance;
        orrery::Object* lockObject;
        bool isQuitting;
    };

    // Null with a warning once the instance has been destroyed; else the
    // instance, found (an error when there are several: the first is kept) or
    // made on a new game object.
    static T* get_Instance()
    {
        Statics& statics = GetStatics();
        if (statics.isQuitting)
        {
            FenraEngine::Debug::LogWarning(
                Text(texts::kLockedQuittingBefore + TypeNameOf<T>() + texts::kLockedQuittingAfter));
            return nullptr;
        }
        orrery::MonitorScope lock(LockObject(statics));
        if (!Live(statics.instance))
        {
            FindWhenAbsent(statics.instance);
            if (Object::FindObjectsOfType<T>()->GetLength() > 1)
            {
                FenraEngine::Debug::LogError(Text(texts::kLockedSeveral));
                return statics.instance;
            }
            if (!Live(statics.instance))
            {
                FenraEngine::GameObject* carrier = NewCarrier(texts::kLockedCarrierPrefix + TypeNameOf<T>());
                statics.instance = carrier->AddComponent<T>();
                FenraEngine::Debug::Log(
                    Text(texts::kLockedCreatedBefore + TypeNameOf<T>() + texts::kLockedCreatedAfter));
            }
            else
                FenraEngine::Debug::Log(Text(texts::kLockedFound + statics.instance->get_name()->ToUtf8()));
        }
        return statics.instance;
    }

    // Once destroyed, the manager is never found or made again.
    void OnDestroy() { GetStatics().isQuitting = true; }

    void Construct() {}

private:
    static Statics& GetStatics() { return StaticsOf<Statics>(orrery::ClassOf<LockedSingleton>()); }
    // Made once per instantiation, as its static initialiser would.
    static orrery::Object* LockObject(Statics& statics)
    {
        std::atomic_ref<orrery::Object*> lockObject(statics.lockObject);
        if (orrery::Object* existing = lockObject.load(std::memory_order_acquire))
            return existing;
        orrery::Object* made = orrery::New<orrery::Object>();
        orrery::Object* expected = nullptr;
        return lockObject.compare_exchange_strong(expected, made) ? made : expected;
    }
};

// Tags of the generic definitions.
class SingletonDefinition : public FenraEngine::ScriptBehaviour
{
};
class PersistentSingletonDefinition : public FenraEngine::ScriptBehaviour
{
};
class LockedSingletonDefinition : public FenraEngine::ScriptBehaviour
{
};

// The classes of the instantiations.
template<class T>
struct SingletonClass
{
    using Base = Singleton<T>;
    using Statics = typename Base::Statics;
    static constexpr orrery::FieldDefinition kStaticFields[] = {
        ORRERY_STATIC_FIELD(Statics, instance, orrery::kFieldPrivate | orrery::kFieldStatic)};
    static constexpr orrery::MethodDefinition kMethods[] = {
        ORRERY_METHOD(Base, get_Instance), ORRERY_METHOD(Base, set_Instance), ORRERY_METHOD(Base, FindInstance),
        ORRERY_CONSTRUCTOR(Base, Construct)};
    static constexpr orrery::ClassDefinition kDefinition{
        .namespaceName = "", .name = "Singleton`1", ORRERY_CLASS(Base),
        .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kMethods,
        .staticSize = sizeof(Statics), .staticFields = kStaticFields};
};

template<class T>
struct PersistentSingletonClass
{
    using Base = PersistentSingleton<T>;
    using Statics = typename Base::Statics;
    static constexpr orrery::FieldDefinition kStaticFields[] = {
        ORRERY_STATIC_FIELD(Statics, instance, orrery::kFieldPrivate | orrery::kFieldStatic)};
    static constexpr orrery::MethodDefinition kMethods[] = {
        ORRERY_METHOD(Base, get_Instance), ORRERY_METHOD(Base, Awake, orrery::kMethodPrivate),
        ORRERY_CONSTRUCTOR(Base, Construct)};
    static constexpr orrery::ClassDefinition kDefinition{
        .namespaceName = "", .name = "PersistentSingleton`1", ORRERY_CLASS(Base),
        .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kMethods,
        .staticSize = sizeof(Statics), .staticFields = kStaticFields};
};

template<class T>
struct LockedSingletonClass
{
    using Base = LockedSingleton<T>;
    using Statics = typename Base::Statics;
    static constexpr orrery::FieldDefinition kStaticFields[] = {
        ORRERY_STATIC_FIELD(Statics, instance, orrery::kFieldPrivate | orrery::kFieldStatic),
        ORRERY_STATIC_FIELD(Statics, lockObject, orrery::kFieldPrivate | orrery::kFieldStatic),
        ORRERY_STATIC_FIELD(Statics, isQuitting, orrery::kFieldPrivate | orrery::kFieldStatic)};
    static constexpr orrery::MethodDefinition kMethods[] = {
        ORRERY_METHOD(Base, get_Instance), ORRERY_METHOD(Base, OnDestroy, orrery::kMethodPrivate),
        ORRERY_CONSTRUCTOR(Base, Construct)};
    static constexpr orrery::ClassDefinition kDefinition{
        .namespaceName = "", .name = "LockedSingleton`1", ORRERY_CLASS(Base),
        .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kMethods,
        .staticSize = sizeof(Statics), .staticFields = kStaticFields};
};

}

template<class T>
struct orrery::ManagedClassOf<Game::Singleton<T>>
{
    static Class* Get() { return Game::InstantiateGameGeneric<Game::SingletonClass<T>, Game::SingletonDefinition, T>(); }
};
template<class T>
struct orrery::ManagedClassOf<Game::PersistentSingleton<T>>
{
    static Class* Get()
    {
        return Game::InstantiateGameGeneric<Game::PersistentSingletonClass<T>, Game::PersistentSingletonDefinition, T>();
    }
};
template<class T>
struct orrery::ManagedClassOf<Game::LockedSingleton<T>>
{
    static Class* Get()
    {
        return Game::InstantiateGameGeneric<Game::LockedSingletonClass<T>, Game::LockedSingletonDefinition, T>();
    }
};
