#pragma once

// The small menu components' fixed texts: the links panel's addresses and
// its installed-game text, and the app and store link formats.

namespace Game::small_menu_texts
{
inline constexpr const char* kFirstLink = "https://fenra.example.org/";
inline constexpr const char* kSecondLink = "https://fenra.example.org/news";
inline constexpr const char* kThirdLink = "https://fenra.example.org/support";
inline constexpr const char* kFourthLink = "https://fenra.example.org/credits";
inline constexpr const char* kInstalledText = "Links_EarlierGameInstalled";
inline constexpr const char* kAppLinkFormat = "fenra-app://{0}";
inline constexpr const char* kStoreLinkFormat = "https://apps.example.org/app/{0}";
}
