/*
 * Walks the classes the game registers and writes a JSON object that maps each behaviour,
 * data-asset or record class to its serialized fields and the kind of value they take.
 * WriteContentSchema looks up the engine's marker classes once and passes them down as
 * EngineClasses. SerializedFields then selects the fields, and ValueKind, with KindHolding and
 * IsGameRecord, turns each field's type into its kind. The lookups go through the managed runtime,
 * so it has to be running with both assemblies available.
 */
#include "Tools/DataBuilder/Main/ContentSchema.h"

#include <cstdio>
#include <fstream>
#include <map>

#include "Game/GameAssembly.h"
#include "Platform/Orrery/MetadataFlags.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Tools/DataBuilder/ManagedElementDefaults.h"

namespace
{
// The image and classes the kind rules compare against, resolved once per schema.
struct EngineClasses
{
    OrreryImage* game;
    OrreryClass* object;
    OrreryClass* behaviour;
    OrreryClass* asset;
    // May be null: SerializedFields then accepts public fields alone, so WriteContentSchema does
    // not insist on it.
    OrreryClass* serializeField;
};

// The class's name without its generic arity ("Pool`1" is "Pool").
std::string SchemaName(const char* name)
{
    const std::string text(name);
    return text.substr(0, text.find('`'));
}

// A game class serialized inline, as a record of its fields (ContentSchema.h).
bool IsGameRecord(OrreryClass* klass, const EngineClasses& engine)
{
    // The null test comes first because ElementClassOf gives null for a type it finds no element
    // class for. Enums are left out here as they are written as numbers.
    return klass != nullptr && orrery_api_image_of_class(klass) == engine.game && !orrery_api_class_is_enum(klass) &&
           (orrery_api_class_attributes(klass) & orrery::kTypeSerializable) != 0 &&
           !orrery_api_class_has_ancestor(klass, engine.object);
}

// The kind of a field holding the class: "object" or "list", with the record class when it is one.
std::string KindHolding(const char* kind, OrreryClass* klass, const EngineClasses& engine)
{
    return IsGameRecord(klass, engine) ? kind + (":" + SchemaName(orrery_api_class_name(klass))) : kind;
}

// The kind of JSON value a field of the type takes (ContentSchema.h).
std::string ValueKind(OrreryType* type, const EngineClasses& engine)
{
    switch (orrery_api_type_kind(type))
    {
    case orrery::kTypeString:
        return "string";
    case orrery::kTypeSZArray:
    case orrery::kTypeArray:
        return KindHolding("list", ElementClassOf(type), engine);
    case orrery::kTypeValueType:
    case orrery::kTypeClass:
    case orrery::kTypeGenericInstance:
    case orrery::kTypeObject:
    {
        OrreryClass* klass = orrery_api_class_of_type(type);
        if (klass == nullptr)
            return "object";
        // An enum is a value type and so arrives in this case, but JSON gives it as a number.
        if (orrery_api_class_is_enum(klass))
            return "number";
        // Tested before the last return, where a list would come out as a plain "object" without
        // its element class.
        if (ScriptingClassIsCoreLibraryList(klass))
            return KindHolding("list", ElementClassOf(type), engine);
        // IsGameRecord rejects engine objects, so without this test a reference would be reported
        // as "object".
        if (orrery_api_class_has_ancestor(klass, engine.object))
            return "reference";
        return KindHolding("object", klass, engine);
    }
    // Whatever has no case above, such as the integer, floating-point and boolean types, is a
    // number.
    default:
        return "number";
    }
}

// Does no escaping, so the text must hold no quotes or backslashes; identifiers and kind names
// meet that.
std::string Quoted(const char* text) { return std::string("\"") + text + "\""; }
}  // namespace

std::vector<OrreryField*> SerializedFields(OrreryClass* klass, OrreryClass* serializeField, OrreryImage* image)
{
    std::vector<OrreryField*> fields;
    // With an image given, the walk ends at the first base outside it; a game class further up,
    // behind an engine class, would not be reached.
    for (OrreryClass* walked = klass; walked != nullptr && (image == nullptr || orrery_api_image_of_class(walked) == image);
         walked = orrery_api_class_parent(walked))
    {
        // The iterator belongs to one class's enumeration, so it starts from null again for each
        // base.
        void* iterator = nullptr;
        while (OrreryField* field = orrery_api_next_field(walked, &iterator))
        {
            // Any one of these flags rules the field out, even when it is public or carries the
            // attribute.
            const uint32_t flags = orrery_api_field_flags(field);
            if ((flags & (orrery::kFieldStatic | orrery::kFieldInitOnly | orrery::kFieldNotSerialized)) != 0)
                continue;
            // The access level is a value inside the mask, not a flag of its own, so it is
            // compared for equality.
            if ((flags & orrery::kFieldAccessMask) == orrery::kFieldPublic ||
                (serializeField != nullptr && orrery_api_field_has_attribute(field, serializeField)))
                fields.push_back(field);
        }
    }
    return fields;
}

bool WriteContentSchema(const std::string& path)
{
    OrreryImage* engineImage = orrery_api_image_of_assembly(orrery_api_open_assembly("FenraEngine.CoreModule"));
    const EngineClasses engine{orrery_api_image_of_assembly(orrery_api_open_assembly("Game")),
                               orrery_api_find_class(engineImage, "FenraEngine", "Object"),
                               orrery_api_find_class(engineImage, "FenraEngine", "ScriptBehaviour"),
                               orrery_api_find_class(engineImage, "FenraEngine", "ScriptableObject"),
                               orrery_api_find_class(engineImage, "FenraEngine", "SerializeField")};
    if (engine.game == nullptr || engine.object == nullptr || engine.behaviour == nullptr || engine.asset == nullptr)
    {
        ErrorString("the content schema needs the engine's and the game's assemblies");
        return false;
    }
    // Sorted by class name, so that the file changes only where the game's classes do.
    std::map<std::string, std::string> classes;
    for (const orrery::ClassDefinition& definition : GameClassDefinitions())
    {
        // Definitions that are not found, or that are neither behaviours, assets nor records, are
        // passed over without an error.
        OrreryClass* klass = orrery_api_find_class(engine.game, definition.namespaceName, definition.name);
        if (klass == nullptr || !(orrery_api_class_has_ancestor(klass, engine.behaviour) ||
                                  orrery_api_class_has_ancestor(klass, engine.asset) || IsGameRecord(klass, engine)))
            continue;
        std::string fields;
        for (OrreryField* field : SerializedFields(klass, engine.serializeField))
            fields += (fields.empty() ? "" : ", ") + Quoted(orrery_api_field_name(field)) + ": " +
                      Quoted(ValueKind(orrery_api_field_type(field), engine).c_str());
        // The key drops the namespace and the generic arity, so "Pool" and "Pool`1" collide. This
        // fails before the file is opened, leaving an earlier schema untouched.
        if (!classes.emplace(SchemaName(definition.name), fields).second)
        {
            ErrorString(("the content schema names two game classes " + SchemaName(definition.name)).c_str());
            return false;
        }
    }
    std::string text = "{\"classes\": {\n";
    // The opening text is 14 characters long, so a longer text already holds a class and needs a
    // comma before the next one.
    for (const auto& [name, fields] : classes)
        text += (text.size() > 14 ? ",\n" : "") + std::string("    ") + Quoted(name.c_str()) + ": {" + fields + "}";
    text += "\n}}\n";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // A stream that failed to open also fails the insertion, so this one test covers both.
    if (!(out << text))
    {
        ErrorString(("the content schema cannot be written to " + path).c_str());
        return false;
    }
    return true;
}
