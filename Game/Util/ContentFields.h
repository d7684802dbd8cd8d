#pragma once

// A game class's content fields (the serialized fields that scenes and data
// assets set), declared once: type, name and default on one line of a list
// named after the class, from which one line in the class body makes the
// members, their defaults and their registration.
//
//     #define GAME_PHOTO_PAGE_FIELDS(FIELD)
//         FIELD(FenraUI::Panel*, overlay, nullptr)
//         /* Seconds the flash takes. */
//         FIELD(float, flashDuration, 1.0f)
//         FIELD(Vector2, flashScales, (Vector2{0.0f, 10.0f}))
//
// (each line of the list but its last ending in a backslash), then
//
//     class PhotoPage : public FenraEngine::ScriptBehaviour
//     {
//     public:
//         GAME_CONTENT_FIELDS(PhotoPage, GAME_PHOTO_PAGE_FIELDS)
//         ...
//         void Construct();  // registered as ".ctor": calls SetContentDefaults() first
//     };
//
// and in `<Folder>Classes.h`, with the class's other (run-time) fields:
//
//     inline constexpr auto kPhotoPageFields = WithContentFields(PhotoPage::ContentFieldDefinitions(),
//                                                                {ORRERY_FIELD(PhotoPage, blurEntry, kRuntime)});
//
// A default that holds commas goes in parentheses; it may name only what the
// class's header sees (a folder's texts header, a static constant of the class).
// Flags or attributes of the registration follow the default, the attributes'
// texts in a small header beside the class (LemurFieldHeadings.h):
// FIELD(float, rideSpeed, 24.0f, orrery::kFieldPublic, kHeader<lemur_headings::kSpeed>).
// A field registered a second time is listed with the class's other fields.
// A record (a serializable class held inline by content fields) declares its
// fields the same way; a struct's with GAME_CONTENT_VALUE_FIELDS(T, LIST), its
// defaults then being the members' initialisers.
// Comments inside the list are /* */ comments: a // comment would swallow the rest of the list.

#include <array>
#include <cstddef>

#include "Platform/Orrery/Registration.h"

#define GAME_CONTENT_MEMBER(type, name, value, ...) type name;
#define GAME_CONTENT_INITIALISED_MEMBER(type, name, value, ...) type name = value;
#define GAME_CONTENT_DEFAULT(type, name, value, ...) name = value;
#define GAME_CONTENT_DEFINITION(type, name, value, ...) ORRERY_FIELD(ContentFieldOwner, name, ##__VA_ARGS__),

// The members of the list, SetContentDefaults() (each member to its default) and
// ContentFieldDefinitions() (their registration, in the list's order).
#define GAME_CONTENT_FIELDS(T, LIST)                                                                                   \
    using ContentFieldOwner = T;                                                                                       \
    LIST(GAME_CONTENT_MEMBER)                                                                                          \
    void SetContentDefaults() { LIST(GAME_CONTENT_DEFAULT) }                                                           \
    GAME_CONTENT_DEFINITIONS(LIST)

// A value type's (a struct's) fields: the members start at their defaults as C++ members do, and
// ContentFieldDefinitions() is their registration.
#define GAME_CONTENT_VALUE_FIELDS(T, LIST)                                                                             \
    using ContentFieldOwner = T;                                                                                       \
    LIST(GAME_CONTENT_INITIALISED_MEMBER)                                                                              \
    GAME_CONTENT_DEFINITIONS(LIST)

#define GAME_CONTENT_DEFINITIONS(LIST)                                                                                 \
    static constexpr auto ContentFieldDefinitions() { return std::array{LIST(GAME_CONTENT_DEFINITION)}; }

namespace Game
{
// The registration of a class's content fields followed by its other fields.
template<size_t N, size_t M>
constexpr std::array<orrery::FieldDefinition, N + M> WithContentFields(
    const std::array<orrery::FieldDefinition, N>& content, const orrery::FieldDefinition (&others)[M])
{
    std::array<orrery::FieldDefinition, N + M> all{};
    for (size_t i = 0; i < N; ++i)
        all[i] = content[i];
    for (size_t i = 0; i < M; ++i)
        all[N + i] = others[i];
    return all;
}
}
