#pragma once

// The local player's Game Center data in one JSON file,
// "<library folder>/GameCenter/GameCenter.json":
//
//   {"version": 1,
//    "achievements": [{"identifier": "a", "percentComplete": 50.0, "lastReportedDate": 1.7e9, "hidden": false}],
//    "scores": [{"leaderboard": "b", "player": "p", "value": 42, "date": 1.7e9}],
//    "achievementDescriptions": [{"identifier": "a", "title": "...", "achievedDescription": "...",
//                                 "unachievedDescription": "...", "hidden": false, "maximumPoints": 10,
//                                 "image": "a.png"}]}
//
// A description's image (optional) is a PNG file beside the store file.
//
// Written whole on every change: a temporary file, synced, then renamed over
// the old one. A file that does not read as that form is moved aside to
// "GameCenter.json.corrupt" (then ".corrupt.1", ...) and the store starts empty;
// one that cannot be moved aside is left in place and never written over.

#include <string>
#include <vector>

#include "Platform/GameKit/GameKit.h"

namespace GameKit
{
struct StoreData
{
    std::vector<Achievement> achievements;
    std::vector<Score> scores;
    std::vector<AchievementDescription> achievementDescriptions;
};

// False, with the reason, for text that is not a whole store.
bool ReadStoreText(const std::string& text, StoreData& data, std::string& error);
std::string WriteStoreText(const StoreData& data);

// The store's folder and file ("" without a library folder).
std::string StoreFolderPath();
std::string StoreFilePath();
// The store, read from its file on first use after start or ForgetLoadedStore.
StoreData& LoadedStore();
// Writes the store; false (logged) when the file could not be written.
bool SaveStore();
// The next use reads the file again.
void ForgetLoadedStore();
}
