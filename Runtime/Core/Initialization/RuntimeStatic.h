#pragma once

// Holder of a global object that is created lazily rather than by a static
// constructor: now, by the runtime initializer pass, or on first use. The
// holder registers with the runtime initializer registry, whose cleanup pass
// destroys the object; it can then be created again.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"

enum RuntimeStaticCreateMode
{
    kRuntimeStaticCreateOnConstruction = 0,
    kRuntimeStaticCreateOnRuntimeInitialize = 1,
    kRuntimeStaticCreateOnFirstUse = 2,
};

// The untyped part: names, label, registration and the object pointer.
class RuntimeStaticBase
{
public:
    static constexpr size_t kMaxNameLength = 31;

    const char* GetAreaName() const { return m_AreaName; }
    const char* GetObjectName() const { return m_ObjectName; }

protected:
    using CreateFunction = void* (*)(MemLabelId label, size_t alignment);
    using DestroyFunction = void (*)(void* object, MemLabelId label);

    RuntimeStaticBase(MemLabelId label, size_t alignment, const char* areaName, const char* objectName,
                      RuntimeStaticCreateMode createMode, int order, CreateFunction create, DestroyFunction destroy);
    ~RuntimeStaticBase();
    RuntimeStaticBase(const RuntimeStaticBase&) = delete;
    RuntimeStaticBase& operator=(const RuntimeStaticBase&) = delete;

    void* GetOrCreate();
    void Destroy();

    void* m_Object = nullptr;

private:
    static void InitializeCallback(void* self);
    static void CleanupCallback(void* self);

    MemLabelId m_Label;
    uint64_t m_Alignment;
    char m_AreaName[kMaxNameLength + 1];
    char m_ObjectName[kMaxNameLength + 1];
    CreateFunction m_Create;
    DestroyFunction m_Destroy;
    uint64_t m_RegistrationId;
};

template<typename T>
class RuntimeStatic : public RuntimeStaticBase
{
public:
    RuntimeStatic(MemLabelId label, const char* areaName, const char* objectName, RuntimeStaticCreateMode createMode,
                  int order = 0, size_t alignment = kDefaultMemoryAlignment)
        : RuntimeStaticBase(label, alignment, areaName, objectName, createMode, order, &Create, &DestroyObject)
    {
    }

    // The object, created when it does not exist yet.
    T& Get() { return *static_cast<T*>(GetOrCreate()); }
    // The object, or null while it does not exist.
    T* GetIfExists() const { return static_cast<T*>(m_Object); }

private:
    static void* Create(MemLabelId label, size_t alignment) { return FENRA_NEW_ALIGNED(T, label, alignment)(); }
    static void DestroyObject(void* object, MemLabelId label) { FENRA_DELETE(static_cast<T*>(object), label); }
};
