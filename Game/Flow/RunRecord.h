/*
 * Holds one run's counters as plain data, with a single calculation on them, the run's total.
 * RunStats::Sample writes the time, distance, descent and maxima, RunStats::AddCollectedItem adds
 * the coins, and ScoreManager::CommitCombo keeps the combo bests; RunStats::FinishRun then folds
 * the record into the lifetime data. The fields are listed once in a macro that is expanded into
 * the class, and Construct gives a new record the listed defaults. ComputeTotal mixes these
 * counters with points held by the score manager, so it has to be called before those points are
 * cleared.
 */
#pragma once

// The counters of the run being played. RunStats replaces the record at every
// scene initialisation, so each run starts from zero; the two arrays are
// sized then to the lighting manager's weather list and the effect table.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/WrappingMath.h"
#include "Platform/Orrery/Object.h"

namespace Game
{
// Reach the record through RunStats::run at the time of use instead of keeping a pointer to it.
// RunStats::Initialize puts a new object there, so a kept pointer goes on naming the previous
// run's record, and counts added to that one no longer reach FinishRun.
class RunRecord : public orrery::Object
{
public:
// Each entry gives a type, a name and a default, and every line but the last needs its backslash
// to stay in the macro. Sampling overwrites distance and descent, so they can shrink again, while
// it only raises maxHeight and maxSpeed. descent is negative once the player is a full unit above
// height zero. The two combo bests are kept apart and may come from different combos: 300 points
// times 2, then 50 points times 5, leave 600 in bestComboPoints and 5 in bestComboMultiplier.
#define GAME_RUN_RECORD_FIELDS(FIELD)                                                                     \
    FIELD(float, time, 0.0f)                                                                              \
    FIELD(int32_t, distance, 0)                                                                           \
    FIELD(int32_t, descent, 0)                                                                            \
    FIELD(int32_t, coins, 0)                                                                              \
    FIELD(int32_t, stat04, 0)                                                                             \
    FIELD(int32_t, gapsCleared, 0)                                                                        \
    FIELD(int32_t, bestComboPoints, 0)                                                                    \
    FIELD(int32_t, bestComboMultiplier, 0)                                                                \
    FIELD(int32_t, goalsCompleted, 0)                                                                     \
    FIELD(orrery::ArrayOf<int32_t>*, weatherCounts, orrery::ArrayOf<int32_t>::New(kInitialWeatherCounts)) \
    FIELD(orrery::ArrayOf<int32_t>*, effectCounts, orrery::ArrayOf<int32_t>::New(kInitialEffectCounts))   \
    FIELD(int32_t, flips, 0)                                                                              \
    FIELD(int32_t, stat54, 0)                                                                             \
    FIELD(int32_t, stat55, 0)                                                                             \
    FIELD(int32_t, stat10, 0)                                                                             \
    FIELD(int32_t, badLandings, 0)                                                                        \
    FIELD(int32_t, stat11, 0)                                                                             \
    FIELD(int32_t, maxHeight, 0)                                                                          \
    FIELD(int32_t, maxSpeed, 0)                                                                           \
    FIELD(int32_t, stat12, 0)                                                                             \
    FIELD(int32_t, stat13, 0)                                                                             \
    FIELD(int32_t, stat14, 0)                                                                             \
    FIELD(int32_t, stat15, 0)                                                                             \
    FIELD(int32_t, stat16, 0)                                                                             \
    FIELD(int32_t, stat58, 0)                                                                             \
    FIELD(int32_t, stat17, 0)                                                                             \
    FIELD(int32_t, stat18, 0)                                                                             \
    FIELD(int32_t, stat19, 0)                                                                             \
    FIELD(int32_t, stat20, 0)                                                                             \
    FIELD(int32_t, stat21, 0)                                                                             \
    FIELD(int32_t, stat22, 0)                                                                             \
    FIELD(int32_t, stat23, 0)                                                                             \
    FIELD(int32_t, stat24, 0)                                                                             \
    FIELD(int32_t, stat07, 0)                                                                             \
    FIELD(int32_t, stat08, 0)                                                                             \
    FIELD(int32_t, stat09, 0)                                                                             \
    FIELD(int32_t, stat25, 0)                                                                             \
    FIELD(int32_t, stat36, 0)                                                                             \
    FIELD(int32_t, stat45, 0)                                                                             \
    FIELD(int32_t, stat46, 0)                                                                             \
    FIELD(int32_t, stat47, 0)                                                                             \
    FIELD(int32_t, stat48, 0)                                                                             \
    FIELD(int32_t, stat49, 0)                                                                             \
    FIELD(int32_t, stat50, 0)                                                                             \
    FIELD(int32_t, stat51, 0)                                                                             \
    FIELD(int32_t, stat52, 0)                                                                             \
    FIELD(int32_t, stat53, 0)                                                                             \
    FIELD(int32_t, stat63, 0)                                                                             \
    FIELD(int32_t, stat64, 0)                                                                             \
    FIELD(int32_t, stat65, 0)                                                                             \
    FIELD(int32_t, stat66, 0)                                                                             \
    FIELD(int32_t, stat67, 0)                                                                             \
    FIELD(int32_t, stat68, 0)                                                                             \
    FIELD(int32_t, stat69, 0)                                                                             \
    FIELD(int32_t, stat70, 0)                                                                             \
    FIELD(int32_t, stat82, 0)                                                                             \
    FIELD(int32_t, stat71, 0)                                                                             \
    FIELD(int32_t, stat72, 0)                                                                             \
    FIELD(int32_t, stat73, 0)                                                                             \
    FIELD(int32_t, stat74, 0)                                                                             \
    FIELD(int32_t, stat75, 0)                                                                             \
    FIELD(int32_t, stat76, 0)                                                                             \
    FIELD(int32_t, stat77, 0)                                                                             \
    FIELD(int32_t, stat78, 0)                                                                             \
    FIELD(int32_t, stat79, 0)                                                                             \
    FIELD(int32_t, stat80, 0)                                                                             \
    FIELD(int32_t, stat81, 0)                                                                             \
    FIELD(int32_t, stat83, 0)                                                                             \
    FIELD(int32_t, stat84, 0)                                                                             \
    FIELD(int32_t, stat85, 0)                                                                             \
    FIELD(int32_t, stat86, 0)                                                                             \
    FIELD(int32_t, stat30, 0)                                                                             \
    FIELD(int32_t, biomesVisited, 0)                                                                      \
    FIELD(int32_t, biomesVisitedKind0, 0)                                                                 \
    FIELD(int32_t, biomesVisitedKind1, 0)                                                                 \
    FIELD(int32_t, biomesVisitedKind2, 0)                                                                 \
    FIELD(int32_t, stat91, 0)                                                                             \
    FIELD(int32_t, stat92, 0)                                                                             \
    FIELD(int32_t, stat93, 0)                                                                             \
    FIELD(int32_t, stat94, 0)                                                                             \
    FIELD(int32_t, stat95, 0)
    // The members come from this expansion, so a counter and its default are added by one entry in
    // the list. kSunrises below takes the address of stat30, so that entry has to stay and keep
    // its int32_t type; the same goes for the fields that ComputeTotal, RunStats and ScoreManager
    // use by name.
    GAME_CONTENT_FIELDS(RunRecord, GAME_RUN_RECORD_FIELDS)

    // The sunrises seen in the run (stat kind 30).
    static constexpr int32_t RunRecord::*kSunrises = &RunRecord::stat30;
    // Length of weatherCounts from Construct until RunStats::Initialize puts in an array of the
    // lighting manager's length. With 12 weathers the length becomes 12, and with no live lighting
    // manager or no weather list it becomes 0, so check an index against the array's own length,
    // not against this constant.
    static constexpr int32_t kInitialWeatherCounts = 9;
    // Length of effectCounts until Initialize sizes it from the effect table. The list above uses
    // both constants ahead of their declarations, which C++ accepts in member function bodies and
    // default member initialisers, because the class counts as complete there.
    static constexpr int32_t kInitialEffectCounts = 3;

    // Has to run after orrery::New and before the record is used. RunStats::Construct calls it on
    // the record made by its field default, and Initialize calls it on each replacement before
    // setting the two arrays; calling it after them would bring the default lengths back.
    void Construct()
    {
        // Each call allocates new arrays, so two records don't share their counts. On a record in
        // use it would discard the run so far.
        SetContentDefaults();
    }
    // distance + 10 coins + 1000 gaps + 2000 (biomes + goals) + the score manager's banked points, wrapping.
    int32_t ComputeTotal();
};
}
