#pragma once

// Texts that designers assemble as data assets: an entry is a text (or a
// localization key) wrapped in a prefix and a suffix, an optional colour span
// and an optional markup span; a compound joins several entries, each
// followed by its separator. The raw variants skip localization.

#include "Game/Util/ContentFields.h"
#include "Game/World/WorldTexts.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/ScriptableObject.h"

namespace Game
{
class StringEntry : public orrery::Object
{
public:
#define GAME_STRING_ENTRY_FIELDS(FIELD)                                      \
    FIELD(orrery::String*, text, nullptr)                                    \
    /* text is a localization key. */                                        \
    FIELD(bool, localize, false)                                             \
    FIELD(orrery::String*, prefix, nullptr)                                  \
    FIELD(orrery::String*, suffix, nullptr)                                  \
    /* When not empty, the text is wrapped in a markup span made from it. */ \
    FIELD(orrery::String*, markupValue, nullptr)                             \
    FIELD(bool, useColor, false)                                             \
    FIELD(FenraEngine::Color, color, {})
    GAME_CONTENT_FIELDS(StringEntry, GAME_STRING_ENTRY_FIELDS)

    void Construct() { SetContentDefaults(); }

    orrery::String* GetText();
    // text, or the empty text when it is a localization key.
    orrery::String* GetRawText();
};

// Menu "New String Object", name "String Object".
class StringObject : public FenraEngine::ScriptableObject
{
public:
#define GAME_STRING_OBJECT_FIELDS(FIELD) \
    FIELD(StringEntry*, entry, nullptr)
    GAME_CONTENT_FIELDS(StringObject, GAME_STRING_OBJECT_FIELDS)
    void Construct() { FenraEngine::ScriptableObject::Construct(); SetContentDefaults(); }

    virtual orrery::String* GetText();
    virtual orrery::String* GetRawText();
};

// Menu "New Compound String Object", name "Compound String Object". The inherited entry is not used.
class CompoundStringObject : public StringObject
{
public:
#define GAME_COMPOUND_STRING_OBJECT_FIELDS(FIELD)                                          \
    FIELD(orrery::ArrayOf<StringEntry*>*, entries, nullptr)                                \
    FIELD(orrery::String*, separator, orrery::String::New(world_texts::kDefaultSeparator))
    GAME_CONTENT_FIELDS(CompoundStringObject, GAME_COMPOUND_STRING_OBJECT_FIELDS)

    void Construct();
    orrery::String* GetText() override;
    orrery::String* GetRawText() override;

private:
    // Each entry's text followed by the separator.
    orrery::String* Join(bool raw);
};
}
