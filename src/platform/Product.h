#pragma once
// Names of the product as the user and the file system see them.

inline constexpr const char* ProductName = "kinsgrove";
inline constexpr const char* ProductDisplayName = "kinsgrove - Home Edition";
