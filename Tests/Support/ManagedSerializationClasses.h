#pragma once

// Managed classes for the managed serialization tests, benchmarks and fuzz
// target: a small engine core module ("FenraEngine.CoreModule": Object,
// ScriptBehaviour, the serialization attributes and callback interface, a few
// value types, AnimationCurve, two engine object classes) and a game
// assembly ("Game") of script classes. ManagedSerializationDomain starts the
// runtime with a script domain manager that lists both and the JSON module.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Platform/Orrery/ClassLibrary/Dictionary.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Objects/Modules/IMGUIModule.h"
#include "Runtime/Serialization/GUIStyle.h"
// The script class cache that keeps a class's command lists, which the tests fill.
#include "Runtime/Scripting/ScriptClassCache.h"

class ScriptDomainManager;
class StreamReadTransfer;

namespace managed_test
{
using orrery::ArrayOf;
using orrery::List;
using orrery::String;

// FenraEngine.CoreModule ------------------------------------------------------

// FenraEngine.Object. The tests' wrapper layer keeps the instance id in the native pointer.
class EngineObject : public orrery::Object
{
public:
    void* m_CachedPtr;
};
class ScriptBehaviour : public EngineObject
{
};
class Texture : public EngineObject
{
};
class Material : public EngineObject
{
};
class ISerializationCallbackReceiver : public orrery::Interface
{
};
class SerializeField : public orrery::Attribute
{
};
class SerializePrivateVariables : public orrery::Attribute
{
};

struct Vector3
{
    float x, y, z;
};
struct Color32
{
    uint8_t r, g, b, a;
};
struct Matrix4x4
{
    float m[16];
};
struct Rect
{
    float x, y, width, height;
};
struct LayerMask
{
    uint32_t m_Mask;
};

// Its constructor makes the native offset behind it.
class RectOffsetObject : public orrery::Object
{
public:
    void Construct();
    ::RectOffset* Offset() const { return static_cast<::RectOffset*>(m_Ptr); }
    void* m_Ptr;
};

// Its constructor makes the native curve behind it.
class AnimationCurveObject : public orrery::Object
{
public:
    void Construct();
    ::AnimationCurve* Curve() const { return static_cast<::AnimationCurve*>(m_Ptr); }
    void* m_Ptr;
};

// Its constructor makes the native style; reads call InternalOnAfterDeserialize.
class GUIStyleObject : public orrery::Object
{
public:
    void Construct();
    void InternalOnAfterDeserialize() { ++s_AfterReads; }
    ::GUIStyle* Style() const { return static_cast<::GUIStyle*>(m_Ptr); }
    void* m_Ptr;
    static int s_AfterReads;
};

// A stand-in immediate-mode GUI module that reports the style class.
class TestIMGUI : public IIMGUI
{
public:
    ScriptingClassPtr GetGUIStyleClass() override;
};

// Game ------------------------------------------------------------------------

enum class Mode : int32_t
{
    Idle,
    Busy
};
enum class WideMode : int64_t
{
    Low,
    High
};

// A fixed buffer of four ints as the runtime lays it out.
struct FixedInts
{
    int32_t FixedElementField;
    int32_t rest[3];
};
struct BufferHolder
{
    FixedInts values;
    int32_t after;
};

struct Point
{
    int32_t x;
    int32_t y;
};

class Item : public orrery::Object
{
public:
    void Construct() { m_Weight = 5; }
    int32_t m_Weight;
    String* m_Label;
    // Skipped: a class holding its own class.
    Item* m_Next;
};

// Every row of the value tables that the test core module has, with padding between.
class Scalars : public ScriptBehaviour
{
public:
    bool m_Flag;
    int32_t m_Count;
    uint8_t m_Byte;
    int16_t m_Short;
    char16_t m_Letter;
    uint16_t m_Unsigned16;
    int64_t m_Long;
    double m_Double;
    float m_Single;
    String* m_Name;
    Vector3 m_Position;
    Color32 m_Tint;
    Matrix4x4 m_Matrix;
    Mode m_Mode;
    AnimationCurveObject* m_Curve;
};

class Collections : public ScriptBehaviour
{
public:
    ArrayOf<int32_t>* m_Ints;
    ArrayOf<uint8_t>* m_Bytes;
    List<int32_t>* m_List;
    ArrayOf<String*>* m_Names;
    ArrayOf<Point>* m_Points;
    ArrayOf<Item*>* m_Items;
    List<Item*>* m_ItemList;
    ArrayOf<AnimationCurveObject*>* m_Curves;
};

// Field rules: which of these are serialized.
class Selection : public ScriptBehaviour
{
public:
    int32_t m_Public;
    int32_t m_Private;
    int32_t m_Marked;
    int32_t m_ReadOnly;
    int32_t m_NotSerialized;
    int32_t m_Dotted;
    Selection* m_Self;
    Texture* m_Texture;
    WideMode m_Wide;
    Mode m_Mode;
    orrery::Dictionary<int32_t, int32_t>* m_Table;
    orrery::MulticastDelegate* m_Handler;
    orrery::Object* m_Anything;
    List<List<int32_t>*>* m_Nested;
    ArrayOf<ArrayOf<int32_t>*>* m_Jagged;
    Item* m_Item;
};

// Private fields serialized through the class attribute.
class PrivateBag : public ScriptBehaviour
{
public:
    int32_t m_Secret;
};

class Basic : public orrery::Object
{
public:
    int32_t m_Base;
};
class Derived : public Basic
{
public:
    int32_t m_Own;
};
class WithBase : public ScriptBehaviour
{
public:
    Derived* m_Value;
};

class Callbacks : public ScriptBehaviour
{
public:
    void OnBeforeSerialize() { ++m_Before; }
    void OnAfterDeserialize() { ++m_After; }
    int32_t m_Value;
    int32_t m_Before;
    int32_t m_After;
};

class References : public ScriptBehaviour
{
public:
    Texture* m_Texture;
    ArrayOf<Texture*>* m_Textures;
};

class Buffers : public ScriptBehaviour
{
public:
    BufferHolder m_Holder;
};

class Styled : public ScriptBehaviour
{
public:
    GUIStyleObject* m_Style;
    ArrayOf<GUIStyleObject*>* m_Styles;
};

// Rows of the table that the other classes leave out.
class Extras : public ScriptBehaviour
{
public:
    Rect m_Area;
    LayerMask m_Layers;
    RectOffsetObject* m_Padding;
    ArrayOf<char16_t>* m_Letters;
    ArrayOf<bool>* m_Switches;
    ArrayOf<Vector3>* m_Path;
};

// One script before and after a change of its fields, for the converting read.
class LayoutOld : public ScriptBehaviour
{
public:
    int32_t m_Count;
    float m_Ratio;
    int32_t m_Score;
    String* m_Name;
    ArrayOf<int32_t>* m_Values;
    ArrayOf<float>* m_Samples;
    Point m_Point;
    ArrayOf<Point>* m_Points;
    Vector3 m_Position;
    bool m_Flag;
};
// Reordered; m_Count turned float, m_Ratio int, m_Samples int; m_Score renamed m_Total; m_Added new.
class LayoutNew : public ScriptBehaviour
{
public:
    void Construct()
    {
        m_Ratio = 7;
        m_Added = 11;
    }
    Vector3 m_Position;
    String* m_Name;
    float m_Count;
    int32_t m_Ratio;
    int32_t m_Total;
    ArrayOf<int32_t>* m_Samples;
    ArrayOf<Point>* m_Points;
    Point m_Point;
    ArrayOf<int32_t>* m_Values;
    bool m_Flag;
    int32_t m_Added;
};

// References inside a struct, a list of classes, an array and a class.
struct Holder
{
    Texture* m_Texture;
    int32_t m_Count;
};
class Slot : public orrery::Object
{
public:
    Texture* m_Texture;
};
class Linked : public ScriptBehaviour
{
public:
    Texture* m_First;
    Holder m_Holder;
    List<Slot*>* m_Slots;
    ArrayOf<Texture*>* m_Textures;
    int32_t m_Plain;
    Slot* m_Single;
};

// Level<N> holds a Level<N + 1>, down to Level<9>.
template<int N>
class Level : public orrery::Object
{
public:
    int32_t m_Value;
    Level<N + 1>* m_Child;
};
template<>
class Level<9> : public orrery::Object
{
public:
    int32_t m_Value;
};
class Chain : public ScriptBehaviour
{
public:
    Level<1>* m_Child;
};

// The benchmark's class: twenty fields, two of them arrays.
class Wide20 : public ScriptBehaviour
{
public:
    int32_t m_I0, m_I1, m_I2, m_I3, m_I4;
    float m_F0, m_F1, m_F2, m_F3, m_F4;
    bool m_B0, m_B1;
    int64_t m_L0, m_L1;
    Vector3 m_V0, m_V1;
    Color32 m_C0;
    String* m_Name;
    ArrayOf<float>* m_Samples;
    ArrayOf<Vector3>* m_Path;
};

// The JSON benchmark's class: fifty fields, ten of them arrays.
class Wide50 : public ScriptBehaviour
{
public:
    int32_t m_I[10];
    float m_F[10];
    bool m_B[5];
    int64_t m_L[5];
    Vector3 m_V[5];
    String* m_S[5];
    ArrayOf<float>* m_FloatArrays[5];
    ArrayOf<int32_t>* m_IntArrays[5];
};

// Makes the assemblies known to the runtime (once per process).
void RegisterManagedSerializationAssemblies();

// The managed class of a game class by name, null when missing.
orrery::Class* GameClass(const char* name);

// Instance ids of the tests' wrapper layer: ResolveAs gives the object back for its id.
void SetTestInstanceID(EngineObject* object, int32_t instanceID);
void RegisterTestWrapper(EngineObject* object);
void ClearTestWrappers();

// The runtime, the script domain manager over the test assemblies and the
// tests' wrapper layer, for the lifetime of the object.
class ManagedSerializationDomain
{
public:
    ManagedSerializationDomain();
    ~ManagedSerializationDomain();
    ManagedSerializationDomain(const ManagedSerializationDomain&) = delete;
    ManagedSerializationDomain& operator=(const ManagedSerializationDomain&) = delete;

    ScriptDomainManager* GetManager() const { return m_Manager; }

private:
    ScriptDomainManager* m_Manager = nullptr;
};

// Writes the object's stream form with the kind's commands (no cached lists).
dynamic_array<uint8_t> WriteManaged(orrery::Object* object, uint32_t flags = 0);
// Reads the bytes into the object; false when the reader failed.
bool ReadManaged(orrery::Object* object, const dynamic_array<uint8_t>& bytes, uint32_t flags = 0);
bool ReadManaged(orrery::Object* object, const uint8_t* bytes, size_t size, uint32_t flags = 0);
}
