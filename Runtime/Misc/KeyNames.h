#pragma once

// Key codes and their fixed names. Codes are below 670; 0 is no key. Mouse
// button b (0 to 6) is code 323 + b; joystick buttons follow from 330.
// Stored input settings name their keys, so the names are part of the data.

inline constexpr int kKeyCodeCount = 670;
inline constexpr int kFirstMouseButtonKeyCode = 323;

// The key's name; empty for codes without a name and codes outside 0..669.
const char* GetKeyName(int code);
// The code of a name (byte-wise, case-sensitive); 0 for an empty or unknown name.
int GetKeyCodeForName(const char* name);
