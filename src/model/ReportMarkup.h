#pragma once
// The underline codes that person texts carry for the reports.

#include <string>

#include "platform/WideString.h"

// Report text: character 5 switches underlining on, character 6 off.
constexpr char ReportUnderlineOn = '\x05';
constexpr char ReportUnderlineOff = '\x06';
constexpr char16_t ReportUnderlineOnW = u'\x05';
constexpr char16_t ReportUnderlineOffW = u'\x06';

// When the text holds exactly two "_", the first becomes the underline-on code
// and the second the underline-off code; any other text stays as it is.
void NumberUnderscores(std::string& text);
void NumberUnderscores(WideString& text);
