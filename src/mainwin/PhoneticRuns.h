#pragma once
// Phonetic codes of ASCII texts from the codes of their runs of pattern
// characters. No occurrence of a rule's pattern reaches over a character that
// is in no pattern (a blank, a digit, a comma), so every run is coded on its
// own and the codes of runs met again are kept; the separators stay as they
// are. The one way runs touch each other is the scan passing over characters
// after a shortening replacement at a run's end: where that could reach the
// next run, the two are coded together as one unit.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "mainwin/CodeMemo.h"

class AsciiPhoneticCoder {
public:
    // With the default rules of TPhonem.
    AsciiPhoneticCoder();
    // False when the default rules are not fit for it (a replacement outside ASCII).
    bool Usable() const { return rules_.usable; }
    // Whether c (either case) is in some pattern.
    bool RunChar(unsigned char c) const { return c < 0x80 && rules_.runChar[c]; }
    // The code TPhonem::Phonemize gives for the ASCII text.
    void Code(std::string_view text, std::string& code);

    // One rule over an ASCII text, scanning as TPhonem::PhonemReplace does;
    // overhang becomes at least the number of characters a replacement's
    // shortening passed over beyond the text's end. True when it replaced.
    static bool ReplaceInRun(std::string& text, std::string_view pattern, std::string_view replacement,
                             int& overhang);

private:
    struct Rule {
        std::string pattern;
        std::string replacement;
    };
    // The default rules as this coder uses them, made once.
    struct Rules {
        Rules();
        std::vector<Rule> list;
        std::array<bool, 128> runChar{};
        bool usable = true;
    };
    static const Rules& DefaultRules();
    struct RunCode {
        std::string code;
        int overhang = 0;
    };
    RunCode CodeRun(std::string_view run) const;

    const Rules& rules_;
    TextMemo<RunCode> runs_;
    std::string upper_;
};
