/*
 * Draws the game service's achievements or leaderboards over the game and tells which part of that
 * screen a point falls on. ShowGameCenterScreen registers DrawGameCenterScreen as an overlay
 * callback; each call turns the presented view into a title and rows through BuildGameCenterScreen
 * and paints them downwards from the title bar. The content is rebuilt for every draw, but
 * achievement pictures stay cached by file name until HideGameCenterScreen removes the callback
 * and frees them. Drawing uses pixels with y growing upwards, while the hit test takes points with
 * y growing downwards.
 */
#include "PlatformDependent/iPhonePlayer/GameCenterScreen.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "PlatformDependent/iPhonePlayer/GameCenterCalls.h"
#include "PlatformDependent/iPhonePlayer/OverlayDrawing.h"
#include "Platform/GameKit/GameKitStore.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/DestroyObject.h"

namespace
{
constexpr ColorRGBAf kBackgroundColor(0.05f, 0.06f, 0.08f, 1.0f);
constexpr ColorRGBAf kTitleBarColor(0.13f, 0.14f, 0.18f, 1.0f);
constexpr ColorRGBAf kDoneColor(0.22f, 0.22f, 0.27f, 1.0f);
constexpr ColorRGBAf kPictureSlotColor(0.3f, 0.3f, 0.35f, 1.0f);
const ColorRGBA32 kTextColor(255, 255, 255, 255);
const ColorRGBA32 kGreyTextColor(160, 164, 176, 255);
const ColorRGBA32 kSectionColor(120, 190, 255, 255);
constexpr int kMargin = 24;
constexpr int kInset = 8;
// The strip between the title bar and the first row, so rows start 64 + 44 = 108 pixels below the
// top.
constexpr int kPlayerLineHeight = 44;

// Any scope other than 0 and 1 reads as all time, including the 2 that BuildGameCenterScreen
// passes for the full list.
const char* TimeScopeName(int32_t scope)
{
    return scope == 0 ? "Today" : scope == 1 ? "This Week" : "All Time";
}

std::string Percent(double percent)
{
    // Rounding down keeps "100%" for finished achievements: 99.9 gives "99%". The clamp comes
    // first, so -5 gives "0%" and 130 gives "100%".
    return std::to_string(int(std::floor(std::clamp(percent, 0.0, 100.0)))) + "%";
}

// Only the signed-in player's alias is at hand here; other players appear under their id.
std::string PlayerName(const std::string& playerID)
{
    const GameKit::LocalPlayer& local = GameKit::LocalPlayer::Get();
    return local.IsAuthenticated() && playerID == local.GetPlayerID() ? local.GetAlias() : playerID;
}

// Appends one row per score. The rank travels in the row's detail and the score in its value,
// which is where DrawRow's kScore case looks for them.
void AddBoard(GameCenterScreenContent& content, const std::string& identifier, int32_t timeScope)
{
    const std::vector<GameKit::Score> board = GameKit::RankedBoard(identifier, timeScope, 0, {});
    if (board.empty())
        content.rows.push_back({GameCenterScreenRow::kNote, "No scores yet", "", "", ""});
    for (const GameKit::Score& score : board)
        content.rows.push_back({GameCenterScreenRow::kScore, PlayerName(score.playerID), std::to_string(score.rank) + ".",
                                score.FormattedValue(), ""});
}

void AddAchievements(GameCenterScreenContent& content)
{
    const GameKit::StoreData& store = GameKit::LoadedStore();
    // Returns a pointer into the store's own list, not a copy, or null when no progress was
    // recorded for the identifier.
    auto progressOf = [&](const std::string& identifier) -> const GameKit::Achievement* {
        auto found = std::find_if(store.achievements.begin(), store.achievements.end(),
                                  [&](const GameKit::Achievement& a) { return a.identifier == identifier; });
        return found != store.achievements.end() ? &*found : nullptr;
    };
    for (const GameKit::AchievementDescription& description : store.achievementDescriptions)
    {
        const GameKit::Achievement* progress = progressOf(description.identifier);
        const double percent = progress != nullptr ? progress->percentComplete : 0.0;
        // A hidden achievement stays out of the list until it has some progress: at 0 it is
        // skipped, at 5 percent it shows.
        if (description.hidden && percent <= 0.0)
            continue;
        const bool completed = progress != nullptr && progress->IsCompleted();
        content.rows.push_back({GameCenterScreenRow::kAchievement, description.title,
                                completed ? description.achievedDescription : description.unachievedDescription,
                                Percent(percent), description.image});
    }
    // Second pass: progress whose identifier matches no description would otherwise vanish, so it
    // is listed under its identifier, without detail or picture.
    for (const GameKit::Achievement& achievement : store.achievements)
    {
        const bool described = std::any_of(store.achievementDescriptions.begin(), store.achievementDescriptions.end(),
                                           [&](const GameKit::AchievementDescription& d) {
                                               return d.identifier == achievement.identifier;
                                           });
        if (!described)
            content.rows.push_back({GameCenterScreenRow::kAchievement, achievement.identifier, "",
                                    Percent(achievement.percentComplete), ""});
    }
    // Relies on the rows being empty on entry, as they are when BuildGameCenterScreen calls this.
    if (content.rows.empty())
        content.rows.push_back({GameCenterScreenRow::kNote, "No achievements yet", "", "", ""});
}

// The pictures made for the rows while the screen is up, by file name (instance ids; 0 for none).
std::map<std::string, int32_t>& Pictures()
{
    static std::map<std::string, int32_t> s_Pictures;
    return s_Pictures;
}

// Gives the texture for a picture file, reading the file on the first request only. A failed read
// is remembered as id 0, so a missing picture does not cost a file read on every draw.
Texture2D* PictureOf(const std::string& file)
{
    auto found = Pictures().find(file);
    if (found == Pictures().end())
    {
        GameKit::ErrorPtr error;
        // The reader takes a description, so a temporary one carries just the file name.
        GameKit::AchievementDescription described;
        described.image = file;
        GameKit::PicturePtr picture = GameKit::ReadAchievementImage(described, error);
        Texture2D* texture = picture != nullptr ? NewPictureTexture(*picture) : nullptr;
        found = Pictures().emplace(file, texture != nullptr ? texture->GetInstanceID() : 0).first;
    }
    // The cache holds ids rather than pointers: a texture destroyed elsewhere is then not found,
    // instead of leaving a dangling pointer. The type is checked before the cast because an id
    // alone does not prove it.
    Object* object = found->second != 0 ? Object::FindLiveObject(found->second) : nullptr;
    return object != nullptr && object->IsDerivedFrom(Texture2D::s_ClassTypeRecord) ? static_cast<Texture2D*>(object)
                                                                                      : nullptr;
}

void FreePictures()
{
    for (const auto& [file, instanceID] : Pictures())
        if (Object* object = instanceID != 0 ? Object::FindLiveObject(instanceID) : nullptr)
            DestroyObjectImmediate(object, false);
    // Forgetting the ids, zeros included, makes the next screen read its pictures afresh.
    Pictures().clear();
}

OverlayTextStyle Style(int32_t fontSize, ColorRGBA32 color, OverlayTextPlacement placement)
{
    OverlayTextStyle style;
    style.fontSize = fontSize;
    style.color = color;
    style.placement = placement;
    return style;
}

// A text of a row: its style, its room from left to right, its middle's height over the row's middle.
struct RowText
{
    // Points into the row being drawn, so a RowText must not outlive that row.
    const std::string* text;
    OverlayTextStyle style;
    float left, right, raise;
};

int RowHeight(const GameCenterScreenRow& row)
{
    return row.kind == GameCenterScreenRow::kAchievement ? kGameCenterRowHeight : kGameCenterLineHeight;
}

// A row whose top edge is `top` pixels below the screen's top.
void DrawRow(GfxDevice& device, const GameCenterScreenRow& row, int top, int width, int height)
{
    using Placement = OverlayTextPlacement;
    // Turns the distance from the top into an upward y. On a 640 pixel high screen an achievement
    // row at top 108 has its middle at 640 - 108 - 44 = 488, its title at 502 and its detail at
    // 472.
    const float middle = float(height - top - RowHeight(row) / 2);
    const float left = float(kMargin);
    const float right = float(width - kMargin);
    std::vector<RowText> texts;
    switch (row.kind)
    {
        case GameCenterScreenRow::kAchievement:
        {
            // The rectangle's y is its lower edge. With the same numbers it is 640 - 108 - 82 =
            // 450, which leaves 6 pixels above and below the 76 pixel picture in its 88 pixel row.
            const RectInt slot{kMargin, height - top - (kGameCenterRowHeight + kGameCenterPictureSize) / 2,
                               kGameCenterPictureSize, kGameCenterPictureSize};
            if (Texture2D* picture = row.picture.empty() ? nullptr : PictureOf(row.picture))
                DrawOverlayPicture(device, *picture, slot, height);
            else
                FillOverlayRect(device, slot, kPictureSlotColor);
            // Texts start at 24 + 76 + 16 = 116 and stop 100 pixels short of the right margin,
            // where the percentage has its own room.
            const float textLeft = float(kMargin + kGameCenterPictureSize + 16);
            texts = {{&row.title, Style(24, kTextColor, Placement::kFromLeft), textLeft, right - 100, 14},
                     {&row.detail, Style(18, kGreyTextColor, Placement::kFromLeft), textLeft, right - 100, -16},
                     {&row.value, Style(24, kTextColor, Placement::kFromRight), right - 100, right, 0}};
            break;
        }
        case GameCenterScreenRow::kSection:
            texts = {{&row.title, Style(26, kSectionColor, Placement::kFromLeft), left, right, 0}};
            break;
        case GameCenterScreenRow::kScore:
            texts = {{&row.detail, Style(24, kGreyTextColor, Placement::kFromLeft), left, left + 64, 0},
                     {&row.title, Style(24, kTextColor, Placement::kFromLeft), left + 64, right - 200, 0},
                     {&row.value, Style(24, kTextColor, Placement::kFromRight), right - 200, right, 0}};
            break;
        case GameCenterScreenRow::kNote:
            texts = {{&row.title, Style(20, kGreyTextColor, Placement::kFromLeft), left, right, 0}};
            break;
    }
    for (const RowText& text : texts)
        DrawOverlayText(device, *text.text, text.style, text.left, text.right, middle + text.raise);
}

void DrawGameCenterScreen(GfxDevice& device, int width, int height)
{
    // The callback can run while nothing is presented; it then leaves the frame untouched.
    const GameKit::GameCenterView* view = GameKit::GetPresentedGameCenterView();
    if (view == nullptr)
        return;
    const GameCenterScreenContent content = BuildGameCenterScreen(*view);
    FillOverlayRect(device, RectInt{0, 0, width, height}, kBackgroundColor);
    FillOverlayRect(device, RectInt{0, height - kGameCenterTitleBarHeight, width, kGameCenterTitleBarHeight},
                    kTitleBarColor);
    // The title keeps the Done button's width free on both sides, so it stays centred on the
    // screen and clear of the button.
    const float titleMiddle = float(height - kGameCenterTitleBarHeight / 2);
    DrawOverlayText(device, content.title, Style(28, kTextColor, OverlayTextPlacement::kCentred),
                    float(kGameCenterDoneWidth), float(width - kGameCenterDoneWidth), titleMiddle);
    const int doneLeft = width - kGameCenterDoneWidth;
    // The visible button is 104 by 48 pixels, but GameCenterScreenPartAt accepts the whole 120 by
    // 64 corner around it.
    FillOverlayRect(device,
                    RectInt{doneLeft + kInset, height - kGameCenterTitleBarHeight + kInset, kGameCenterDoneWidth - 2 * kInset,
                            kGameCenterTitleBarHeight - 2 * kInset},
                    kDoneColor);
    DrawOverlayText(device, "Done", Style(24, kTextColor, OverlayTextPlacement::kCentred), float(doneLeft), float(width),
                    titleMiddle);
    DrawOverlayText(device, content.player, Style(20, kGreyTextColor, OverlayTextPlacement::kFromLeft), float(kMargin),
                    float(width - kMargin), float(height - kGameCenterTitleBarHeight - kPlayerLineHeight / 2));
    // Rows past the screen's bottom edge are left out.
    int top = kGameCenterTitleBarHeight + kPlayerLineHeight;
    for (const GameCenterScreenRow& row : content.rows)
    {
        // A row is drawn whole or not at all, and the first one that does not fit ends the list.
        // At 640 pixels high, 532 remain below the player line, enough for six achievement rows
        // (528).
        if (top + RowHeight(row) > height)
            break;
        DrawRow(device, row, top, width, height);
        top += RowHeight(row);
    }
}
}

// State 1 is tested first, so a leaderboard identifier is ignored in the achievements view. Any
// other state shows leaderboards: the named board if there is one, otherwise every board that has
// scores.
GameCenterScreenContent BuildGameCenterScreen(const GameKit::GameCenterView& view)
{
    GameCenterScreenContent content;
    const GameKit::LocalPlayer& local = GameKit::LocalPlayer::Get();
    content.player = local.IsAuthenticated() ? local.GetAlias() : "Not signed in";
    if (view.viewState == 1)
    {
        content.title = "Achievements";
        AddAchievements(content);
        return content;
    }
    if (!view.leaderboardIdentifier.empty())
    {
        content.title = view.leaderboardIdentifier;
        content.rows.push_back({GameCenterScreenRow::kSection, TimeScopeName(view.leaderboardTimeScope), "", "", ""});
        AddBoard(content, view.leaderboardIdentifier, view.leaderboardTimeScope);
        return content;
    }
    content.title = "Leaderboards";
    // Collects each board once, in the order its first score appears in the store.
    std::vector<std::string> boards;
    for (const GameKit::Score& score : GameKit::LoadedStore().scores)
        if (std::find(boards.begin(), boards.end(), score.leaderboardIdentifier) == boards.end())
            boards.push_back(score.leaderboardIdentifier);
    if (boards.empty())
        content.rows.push_back({GameCenterScreenRow::kNote, "No scores yet", "", "", ""});
    for (const std::string& board : boards)
    {
        content.rows.push_back({GameCenterScreenRow::kSection, board, "", "", ""});
        AddBoard(content, board, 2);
    }
    return content;
}

void ShowGameCenterScreen()
{
    SetPlatformOverlay(PlatformOverlayLayer::kServiceScreen, &DrawGameCenterScreen);
}

// The callback is removed before the pictures are freed; a draw after the freeing would load them
// into the cache again.
void HideGameCenterScreen()
{
    SetPlatformOverlay(PlatformOverlayLayer::kServiceScreen, nullptr);
    FreePictures();
}

// Scales points to pixels before comparing with the pixel sizes. For a 320 by 480 point view on a
// 640 by 960 pixel screen, the point (280, 20) becomes (560, 40); 560 is past 640 - 120 = 520 and
// 40 is within the 64 pixel bar, so the answer is kDone.
GameCenterScreenPart GameCenterScreenPartAt(double x, double y, double viewWidth, double viewHeight)
{
    const ScreenManager* screen = GetScreenManager();
    // The size checks also protect the divisions below from zero.
    if (GameKit::GetPresentedGameCenterView() == nullptr || screen == nullptr || viewWidth <= 0.0 || viewHeight <= 0.0)
        return GameCenterScreenPart::kNone;
    const double pixelX = x / viewWidth * screen->GetWidth();
    const double pixelY = y / viewHeight * screen->GetHeight();
    // The right and bottom edges are exclusive: a point exactly at the full width is outside.
    if (pixelX < 0.0 || pixelX >= screen->GetWidth() || pixelY < 0.0 || pixelY >= screen->GetHeight())
        return GameCenterScreenPart::kNone;
    if (pixelY < kGameCenterTitleBarHeight && pixelX >= screen->GetWidth() - kGameCenterDoneWidth)
        return GameCenterScreenPart::kDone;
    return GameCenterScreenPart::kScreen;
}
