#pragma once
// Names of the product as the user and the file system see them.

inline constexpr const char* ProductName = "kinsgrove";
inline constexpr const char* ProductDisplayName = "kinsgrove - Home Edition";
// The maker's web address without "http://"; empty while there is none, and
// texts that would name it leave it out.
inline constexpr const char* ProductHomepage = "";
