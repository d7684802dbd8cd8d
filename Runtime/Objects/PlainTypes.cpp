#include "Runtime/Objects/PlainTypes.h"

#include "Runtime/Objects/ClassTypeRegistry.h"

namespace PlainType
{
constinit ClassTypeRecord Int{};
constinit ClassTypeRecord Bool{};
constinit ClassTypeRecord Float{};
constinit ClassTypeRecord ScriptObject{};
constinit ClassTypeRecord Collision{};
constinit ClassTypeRecord Vector3f{};
constinit ClassTypeRecord RootMotionData{};
constinit ClassTypeRecord Collision2D{};
constinit ClassTypeRecord AudioMixerLiveUpdateFloat{};
constinit ClassTypeRecord AudioMixerLiveUpdateBool{};
constinit ClassTypeRecord Polygon2D{};
constinit ClassTypeRecord Void{};
}

void RegisterPlainTypes(ClassTypeRegistry& registry)
{
    registry.RegisterNonObjectType(100000, PlainType::Int, "int", "");
    registry.RegisterNonObjectType(100001, PlainType::Bool, "bool", "");
    registry.RegisterNonObjectType(100002, PlainType::Float, "float", "");
    registry.RegisterNonObjectType(100003, PlainType::ScriptObject, "ScriptObject", "");
    registry.RegisterNonObjectType(100004, PlainType::Collision, "Collision", "");
    registry.RegisterNonObjectType(100005, PlainType::Vector3f, "Vector3f", "");
    registry.RegisterNonObjectType(100006, PlainType::RootMotionData, "RootMotionData", "");
    registry.RegisterNonObjectType(100007, PlainType::Collision2D, "Collision2D", "");
    registry.RegisterNonObjectType(100008, PlainType::AudioMixerLiveUpdateFloat, "AudioMixerLiveUpdateFloat", "");
    registry.RegisterNonObjectType(100009, PlainType::AudioMixerLiveUpdateBool, "AudioMixerLiveUpdateBool", "");
    registry.RegisterNonObjectType(100010, PlainType::Polygon2D, "Polygon2D", "");
    registry.RegisterNonObjectType(100011, PlainType::Void, "void", "");
}
