#pragma once
// Phonetic codes: a text is upper-cased, runs of one letter are joined, and an
// ordered list of rewrite rules ("pattern=replacement") is applied one rule
// after the other, so that spellings that sound alike get the same code
// (Meier, Mayer, Meyer and Maier all give MYR). Codes are never stored.
//
// The coder works on wide text. The rules' non-ASCII letters are the
// Windows-1252 characters they name, so every text that code page can hold
// gets the code it would get in that code page; other characters take part
// as themselves.
//
// The replacement scan is deliberately not a plain replace-all (see
// PhonemReplace); the codes depend on it.

#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/WideString.h"

// Raised by PhonemReplace for an empty pattern; Phonemize catches it.
class EPhonemError : public std::runtime_error {
public:
    explicit EPhonemError(WideString message);
    const WideString& Message() const { return message_; }

private:
    WideString message_;
};

// What loading a rule file found.
struct TPhonemLoadResult {
    bool Read = false;                // the file or stream could be read
    std::vector<WideString> Problems; // one message per rule whose pattern is empty
};

class TPhonem {
public:
    // The 62 default rules, in the order that decides the codes.
    TPhonem();
    virtual ~TPhonem() = default;

    // The rule lines, in order ("pattern=replacement"; a line starting with
    // "==" has the pattern "="; a line without "=" is no rule).
    const std::vector<WideString>& Lines() const { return lines_; }
    void SetLines(std::vector<WideString> lines);

    // The code of text: empty when the text is blank after trimming blanks and
    // control characters, else BuildPhonem of the untrimmed text. A rule with
    // an empty pattern makes the code empty and is kept in LastError.
    WideString Phonemize(WideStringView text);
    // Trim, upper-case per character, join runs, then every rule in order.
    // Raises EPhonemError for a rule with an empty pattern.
    WideString BuildPhonem(WideStringView text) const;

    // One left-to-right scan without backtracking that replaces occurrences of
    // pattern in text. After a replacement the next text character is compared
    // with the pattern's second character, the text position is not moved back
    // when the text got shorter, and a failed partial match does not restart at
    // the failing character. Raises EPhonemError for an empty pattern.
    static void PhonemReplace(WideString& text, WideStringView pattern, WideStringView replacement);
    // Every run of one repeated character becomes a single character.
    static void RemoveDuplicates(WideString& text);

    // Input and its code.
    const WideString& Input() const { return input_; }
    void SetInput(WideStringView text);
    WideString Output;
    // The message of the last empty pattern met by Phonemize; empty when none.
    WideString LastError;

    // Replace the rules by the lines read (UTF-8, else the system code page;
    // CR LF, LF and CR end lines), then CleanupList.
    virtual TPhonemLoadResult LoadFromFile(const std::string& path);
    virtual TPhonemLoadResult LoadFromStream(std::istream& in);
    // From the last line to the first: trim each line; drop it when it is then
    // empty, begins with "#" or ";", or has no "=".
    void CleanupList();

    // Pattern and replacement of a rule line; false for a line without "=".
    static bool SplitRule(WideStringView line, WideStringView& pattern, WideStringView& replacement);

private:
    struct Rule {
        WideString pattern;
        WideString replacement;
    };
    TPhonemLoadResult LoadFromBytes(const std::string& bytes);
    void ParseRules();

    std::vector<WideString> lines_;
    std::vector<Rule> rules_; // the lines that are rules, split
    WideString input_;
};
