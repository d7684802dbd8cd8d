/*
 * Describes four classes to the Orrery runtime as constant data. Each class has a table of fields
 * and a table of methods, and the macro at the end combines them with name, parent and attributes
 * into class entries. Fields from a class's own content list are taken over automatically, while
 * other fields and the methods are listed by hand, so adding or renaming one of those means
 * editing its table too.
 */
#pragma once

// Registration tables of the path recorder and its records and of the
// distance marker, listed by the game's assembly.

#include "Game/Player/DistanceMarker.h"
#include "Game/Player/PathRecorder.h"
#include "Platform/Orrery/Registration.h"

namespace Game::run_intro_tables
{
using orrery::kFieldNotSerialized;
using orrery::kFieldPrivate;
using orrery::kFieldPublic;
// Being inline, the tables can sit in a header and still be one object in the whole program.
// PathData brings its content fields alone, so nothing is added by hand.
inline constexpr auto kPathDataFields = PathData::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kPathDataMethods[] = {ORRERY_CONSTRUCTOR(PathData, Construct)};
inline constexpr auto kPathCollectionFields = PathCollection::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kPathCollectionMethods[] = {ORRERY_CONSTRUCTOR(PathCollection, Construct)};
// Joins the content fields with four fields of the running recorder. The two public ones carry
// kFieldNotSerialized, which marks them as not part of the saved content.
inline constexpr auto kRecorderFields = WithContentFields(PathRecorder::ContentFieldDefinitions(), {
    ORRERY_FIELD(PathRecorder, currentPath, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PathRecorder, loadedPaths, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PathRecorder, recording, kFieldPrivate),
    ORRERY_FIELD(PathRecorder, paused, kFieldPrivate)});
// RecordPath is also spelled out as the text kRecordRoutine in RunIntroTexts.h, so a new name for
// the method has to be entered in both places.
inline constexpr orrery::MethodDefinition kRecorderMethods[] = {
    ORRERY_CONSTRUCTOR(PathRecorder, Construct), ORRERY_METHOD(PathRecorder, Awake),
    ORRERY_METHOD(PathRecorder, Load),           ORRERY_METHOD(PathRecorder, StartRecording),
    ORRERY_METHOD(PathRecorder, Pause),          ORRERY_METHOD(PathRecorder, Resume),
    ORRERY_METHOD(PathRecorder, StopAndSave),    ORRERY_METHOD(PathRecorder, AddSample),
    ORRERY_METHOD(PathRecorder, Save),           ORRERY_METHOD(PathRecorder, RecordPath),
    ORRERY_METHOD(PathRecorder, OnDrawGizmos)};
// The marker's two added fields are private and hold its running state.
inline constexpr auto kMarkerFields = WithContentFields(DistanceMarker::ContentFieldDefinitions(), {
    ORRERY_FIELD(DistanceMarker, triggered, kFieldPrivate),
    ORRERY_FIELD(DistanceMarker, ownTransform, kFieldPrivate)});
inline constexpr orrery::MethodDefinition kMarkerMethods[] = {
    ORRERY_CONSTRUCTOR(DistanceMarker, Construct), ORRERY_METHOD(DistanceMarker, Start),
    ORRERY_METHOD(DistanceMarker, Rearm),          ORRERY_METHOD(DistanceMarker, OnEnable),
    ORRERY_METHOD(DistanceMarker, Update),         ORRERY_METHOD(DistanceMarker, OnDrawGizmos)};
}

// Expands to four entries without a comma after the last, so the list that uses it supplies its
// own. Names are fully qualified because the macro may be expanded outside the Game namespace. The
// designators must keep the order in which the members are declared, as C++ demands. The two path
// records derive from Object and are marked serializable; the recorder and the marker name
// component parents and leave the attributes at their default.
#define GAME_RUN_INTRO_CLASSES                                                                                       \
    {.namespaceName = "", .name = "PathData", ORRERY_CLASS(Game::PathData),                                      \
         .parent = &orrery::ClassOf<orrery::Object>,                                                                 \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable,                                          \
         .fields = Game::run_intro_tables::kPathDataFields, .methods = Game::run_intro_tables::kPathDataMethods},    \
        {.namespaceName = "", .name = "PathCollection", ORRERY_CLASS(Game::PathCollection),                          \
         .parent = &orrery::ClassOf<orrery::Object>,                                                                 \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable,                                          \
         .fields = Game::run_intro_tables::kPathCollectionFields,                                                    \
         .methods = Game::run_intro_tables::kPathCollectionMethods},                                                 \
        {.namespaceName = "", .name = "PathRecorder", ORRERY_CLASS(Game::PathRecorder),                              \
         .parent = &orrery::ClassOf<Game::Singleton<Game::PathRecorder>>,                                            \
         .fields = Game::run_intro_tables::kRecorderFields, .methods = Game::run_intro_tables::kRecorderMethods},    \
        {.namespaceName = "", .name = "DistanceMarker", ORRERY_CLASS(Game::DistanceMarker),                          \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = Game::run_intro_tables::kMarkerFields,  \
         .methods = Game::run_intro_tables::kMarkerMethods}
