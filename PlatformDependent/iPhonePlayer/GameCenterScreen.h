#pragma once

// The game service's own screens on this host: while GameKit presents one,
// the achievements or the leaderboards of the local store are drawn over the
// whole of the game's frame (the platform overlays' back layer), under a
// title bar whose Done button dismisses the screen. Main thread.

#include <string>
#include <vector>

#include "Platform/GameKit/GameKit.h"

// Starts and stops drawing the presented screen (the pictures it made are freed then).
void ShowGameCenterScreen();
void HideGameCenterScreen();

// One line of a screen's list.
struct GameCenterScreenRow
{
    enum Kind
    {
        kAchievement,  // a picture, a title, a description and the percentage done
        kSection,      // a board's title
        kScore,        // a rank, a player and a value
        kNote,         // a line of grey text
    };
    Kind kind = kNote;
    std::string title;
    std::string detail;
    std::string value;
    // An achievement's picture file (GameKit::AchievementDescription::image); "" for none.
    std::string picture;
};
struct GameCenterScreenContent
{
    std::string title;
    // The signed-in player's name, or the note that no one is.
    std::string player;
    std::vector<GameCenterScreenRow> rows;
};
// What the screen shows from the store: the achievements view lists the
// descriptions (hidden ones once started) with their progress, then the
// progress of achievements that have no description; the leaderboards view
// lists every board (all time) or the one asked for in its time scope.
GameCenterScreenContent BuildGameCenterScreen(const GameKit::GameCenterView& view);

// The screen's sizes in pixels.
inline constexpr int kGameCenterTitleBarHeight = 64;
inline constexpr int kGameCenterDoneWidth = 120;
// An achievement's row; the other rows are a line high.
inline constexpr int kGameCenterRowHeight = 88;
inline constexpr int kGameCenterLineHeight = 48;
inline constexpr int kGameCenterPictureSize = 76;

enum class GameCenterScreenPart
{
    kNone,
    kScreen,
    kDone,
};
// The part of the presented screen at a point of the engine view (points,
// origin top-left, the view `viewWidth` by `viewHeight` points over the whole
// screen); kNone while no screen is presented.
GameCenterScreenPart GameCenterScreenPartAt(double x, double y, double viewWidth, double viewHeight);
