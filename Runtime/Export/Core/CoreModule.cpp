// Registration tables of the core module's classes.
#include "Runtime/Export/Core/CoreModule.h"

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/EngineObject.h"
#include "Runtime/Export/Core/Random.h"

namespace FenraEngine
{
namespace
{
using orrery::ClassOf;
using orrery::FieldDefinition;
using orrery::kFieldPrivate;

constexpr const char* kNamespace = "FenraEngine";
constexpr uint32_t kStaticClass = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed;
constexpr uint32_t kSerializableValue = orrery::kTypePublic | orrery::kTypeSealed | orrery::kTypeSerializable;

const FieldDefinition kObjectFields[] = {ORRERY_FIELD(Object, m_CachedPtr, kFieldPrivate)};
const FieldDefinition kVector2Fields[] = {ORRERY_FIELD(Vector2, x), ORRERY_FIELD(Vector2, y)};
const FieldDefinition kVector3Fields[] = {ORRERY_FIELD(Vector3, x), ORRERY_FIELD(Vector3, y), ORRERY_FIELD(Vector3, z)};
const FieldDefinition kVector4Fields[] = {ORRERY_FIELD(Vector4, x), ORRERY_FIELD(Vector4, y), ORRERY_FIELD(Vector4, z),
                                          ORRERY_FIELD(Vector4, w)};
const FieldDefinition kQuaternionFields[] = {ORRERY_FIELD(Quaternion, x), ORRERY_FIELD(Quaternion, y),
                                             ORRERY_FIELD(Quaternion, z), ORRERY_FIELD(Quaternion, w)};
const FieldDefinition kStateFields[] = {ORRERY_FIELD(Random::State, s0, kFieldPrivate), ORRERY_FIELD(Random::State, s1, kFieldPrivate),
                                        ORRERY_FIELD(Random::State, s2, kFieldPrivate), ORRERY_FIELD(Random::State, s3, kFieldPrivate)};

// "m<row><column>", in the column-major order of the elements.
constexpr FieldDefinition MatrixElement(const char* name, uint32_t index)
{
    return {name, &ClassOf<float>, orrery::kObjectHeaderSize + index * 4};
}
const FieldDefinition kMatrix4x4Fields[] = {
    MatrixElement("m00", 0),  MatrixElement("m10", 1),  MatrixElement("m20", 2),  MatrixElement("m30", 3),
    MatrixElement("m01", 4),  MatrixElement("m11", 5),  MatrixElement("m21", 6),  MatrixElement("m31", 7),
    MatrixElement("m02", 8),  MatrixElement("m12", 9),  MatrixElement("m22", 10), MatrixElement("m32", 11),
    MatrixElement("m03", 12), MatrixElement("m13", 13), MatrixElement("m23", 14), MatrixElement("m33", 15),
};

const orrery::ClassDefinition kCoreModuleClasses[] = {
    {.namespaceName = kNamespace, .name = "Object", ORRERY_CLASS(Object), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = kObjectFields},
    {.namespaceName = kNamespace, .name = "Component", ORRERY_CLASS(Component), .parent = &ClassOf<Object>},
    {.namespaceName = kNamespace, .name = "Transform", ORRERY_CLASS(Transform), .parent = &ClassOf<Component>},
    {.namespaceName = kNamespace, .name = "GameObject", ORRERY_CLASS(GameObject), .parent = &ClassOf<Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed},
    {.namespaceName = kNamespace, .name = "ScriptableObject", ORRERY_CLASS(ScriptableObject), .parent = &ClassOf<Object>},
    {.namespaceName = kNamespace, .name = "HideFlags", ORRERY_CLASS(HideFlags), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = orrery::kEnumValueField<HideFlags>},
    {.namespaceName = kNamespace, .name = "Mathf", ORRERY_CLASS(Mathf), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kStaticClass},
    {.namespaceName = kNamespace, .name = "Random", ORRERY_CLASS(Random), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kStaticClass},
    {.namespaceName = kNamespace, .name = "State", ORRERY_CLASS(Random::State), .parent = &ClassOf<orrery::ValueType>,
     .enclosing = &ClassOf<Random>, .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed | orrery::kTypeSerializable,
     .fields = kStateFields},
    {.namespaceName = kNamespace, .name = "Vector2", ORRERY_CLASS(Vector2), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kVector2Fields},
    {.namespaceName = kNamespace, .name = "Vector3", ORRERY_CLASS(Vector3), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kVector3Fields},
    {.namespaceName = kNamespace, .name = "Vector4", ORRERY_CLASS(Vector4), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kVector4Fields},
    {.namespaceName = kNamespace, .name = "Quaternion", ORRERY_CLASS(Quaternion), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kQuaternionFields},
    {.namespaceName = kNamespace, .name = "Matrix4x4", ORRERY_CLASS(Matrix4x4), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializableValue, .fields = kMatrix4x4Fields},
};

const orrery::AssemblyDefinition kEngineAssembly{"FenraEngine", {}};
const orrery::AssemblyDefinition kCoreModuleAssembly{"FenraEngine.CoreModule", kCoreModuleClasses};
}
}

void RegisterEngineCoreModule()
{
    static const bool s_Registered = [] {
        orrery::RegisterAssembly(FenraEngine::kEngineAssembly);
        orrery::RegisterAssembly(FenraEngine::kCoreModuleAssembly);
        return true;
    }();
    (void)s_Registered;
}
