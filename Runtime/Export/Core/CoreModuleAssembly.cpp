#include "Runtime/Export/Core/CoreModuleAssembly.h"

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/EngineObject.h"

namespace FenraEngine
{
namespace
{
using orrery::ClassOf;
using orrery::FieldDefinition;
using orrery::ValueType;

constexpr uint32_t kSerializable = orrery::kTypePublic | orrery::kTypeSerializable;

const FieldDefinition kVector2Fields[] = {ORRERY_FIELD(Vector2, x), ORRERY_FIELD(Vector2, y)};
const FieldDefinition kVector3Fields[] = {ORRERY_FIELD(Vector3, x), ORRERY_FIELD(Vector3, y), ORRERY_FIELD(Vector3, z)};
const FieldDefinition kVector4Fields[] = {ORRERY_FIELD(Vector4, x), ORRERY_FIELD(Vector4, y), ORRERY_FIELD(Vector4, z),
                                          ORRERY_FIELD(Vector4, w)};
const FieldDefinition kQuaternionFields[] = {ORRERY_FIELD(Quaternion, x), ORRERY_FIELD(Quaternion, y),
                                             ORRERY_FIELD(Quaternion, z), ORRERY_FIELD(Quaternion, w)};

const FieldDefinition kObjectFields[] = {ORRERY_FIELD(Object, m_CachedPtr, orrery::kFieldPrivate)};

const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "FenraEngine", .name = "Object", ORRERY_CLASS(Object), .parent = &ClassOf<orrery::Object>,
     .fields = kObjectFields},
    {.namespaceName = "FenraEngine", .name = "Vector2", ORRERY_CLASS(Vector2), .parent = &ClassOf<ValueType>,
     .typeAttributes = kSerializable, .fields = kVector2Fields},
    {.namespaceName = "FenraEngine", .name = "Vector3", ORRERY_CLASS(Vector3), .parent = &ClassOf<ValueType>,
     .typeAttributes = kSerializable, .fields = kVector3Fields},
    {.namespaceName = "FenraEngine", .name = "Vector4", ORRERY_CLASS(Vector4), .parent = &ClassOf<ValueType>,
     .typeAttributes = kSerializable, .fields = kVector4Fields},
    {.namespaceName = "FenraEngine", .name = "Quaternion", ORRERY_CLASS(Quaternion), .parent = &ClassOf<ValueType>,
     .typeAttributes = kSerializable, .fields = kQuaternionFields},
    {.namespaceName = "FenraEngine", .name = "Matrix4x4", ORRERY_CLASS(Matrix4x4), .parent = &ClassOf<ValueType>,
     .typeAttributes = kSerializable},
};
const orrery::AssemblyDefinition kCoreModule{"FenraEngine.CoreModule", kClasses};
}
}

void RegisterCoreModuleAssembly()
{
    static bool s_Registered = false;
    if (s_Registered)
        return;
    s_Registered = true;
    orrery::RegisterAssembly(FenraEngine::kCoreModule);
}
