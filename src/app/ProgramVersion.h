#pragma once
// The program's version as the splash and about windows show it.

inline constexpr const char* ProgramVersionText = "1.05";
