#include "mainwin/PhoneticRuns.h"

#include <algorithm>
#include <bitset>

#include "mainwin/Phonem.h"
#include "platform/TextUtils.h"

AsciiPhoneticCoder::AsciiPhoneticCoder() : rules_(DefaultRules()) {}

const AsciiPhoneticCoder::Rules& AsciiPhoneticCoder::DefaultRules() {
    static const Rules rules;
    return rules;
}

AsciiPhoneticCoder::Rules::Rules() {
    const TPhonem phonem;
    for (const WideString& line : phonem.Lines()) {
        WideStringView pattern, replacement;
        if (!TPhonem::SplitRule(line, pattern, replacement)) continue;
        auto ascii = [](WideStringView s) { return std::all_of(s.begin(), s.end(), [](char16_t c) { return c < 0x80; }); };
        if (pattern.empty() || !ascii(replacement)) usable = false;
        for (char16_t c : pattern)
            if (c < 0x80) {
                runChar[c] = true;
                if (c >= 'A' && c <= 'Z') runChar[c + 32] = true;
                if (c >= 'a' && c <= 'z') runChar[c - 32] = true;
            }
        // A pattern outside ASCII never occurs in an ASCII text, as no
        // replacement brings such a character.
        if (!ascii(pattern)) continue;
        list.push_back({std::string(pattern.begin(), pattern.end()), std::string(replacement.begin(), replacement.end())});
    }
}

bool AsciiPhoneticCoder::ReplaceInRun(std::string& t, std::string_view pat, std::string_view rep, int& overhang) {
    bool replaced = false;
    const std::size_t p = pat.size();
    const int shrink = static_cast<int>(p) - static_cast<int>(rep.size());
    std::size_t k = 0;     // the pattern character the text is compared with
    std::size_t start = 0; // where the current occurrence began
    bool fromStart = false; // the current partial match began at the pattern's start
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] != pat[k]) {
            // Not retested against the pattern's start.
            k = 0;
            fromStart = false;
            continue;
        }
        if (k == 0) {
            start = i;
            fromStart = true;
        }
        if (fromStart && k + 1 == p) {
            t.replace(start, p, rep);
            replaced = true;
            const int left = static_cast<int>(t.size()) - static_cast<int>(start + rep.size());
            overhang = std::max(overhang, shrink - left);
            // The next character is compared with the pattern's second one; i
            // stays where it was, so a shortening passes over characters.
            k = p > 1 ? 1 : 0;
            fromStart = false;
            continue;
        }
        if (++k >= p) {
            k = 0;
            fromStart = false;
        }
    }
    return replaced;
}

AsciiPhoneticCoder::RunCode AsciiPhoneticCoder::CodeRun(std::string_view run) const {
    RunCode out;
    out.code.assign(run);
    out.overhang = -1;
    auto presence = [](const std::string& s) {
        std::bitset<128> b;
        for (char c : s) b.set(static_cast<unsigned char>(c) & 0x7F);
        return b;
    };
    std::bitset<128> present = presence(out.code);
    for (const Rule& r : rules_.list) {
        if (!present.test(static_cast<unsigned char>(r.pattern[0]) & 0x7F)) continue;
        if (ReplaceInRun(out.code, r.pattern, r.replacement, out.overhang)) present = presence(out.code);
    }
    return out;
}

void AsciiPhoneticCoder::Code(std::string_view text, std::string& code) {
    code.clear();
    text = TrimControlChars(text);
    // Upper case, then runs of one character joined, as before the rules.
    upper_.clear();
    for (char c : text) {
        const char u = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        if (upper_.empty() || upper_.back() != u) upper_.push_back(u);
    }
    const std::size_t n = upper_.size();
    auto isRun = [this](char c) { return RunChar(static_cast<unsigned char>(c)); };
    auto codeOf = [this](std::size_t from, std::size_t to) {
        const std::string_view unit = std::string_view(upper_).substr(from, to - from);
        const RunCode* known = runs_.Find(unit);
        return known ? known : &runs_.Insert(unit, CodeRun(unit));
    };
    std::size_t i = 0;
    while (i < n && !isRun(upper_[i])) code.push_back(upper_[i++]);
    while (i < n) {
        // A unit: one run, joined with the runs after it as long as the scan
        // can pass from one into the next.
        const std::size_t unitStart = i;
        while (i < n && isRun(upper_[i])) ++i;
        const RunCode* unit = codeOf(unitStart, i);
        for (;;) {
            const std::size_t separatorStart = i;
            while (i < n && !isRun(upper_[i])) ++i;
            if (i < n && unit->overhang >= static_cast<int>(i - separatorStart)) {
                while (i < n && isRun(upper_[i])) ++i;
                unit = codeOf(unitStart, i);
                continue;
            }
            code += unit->code;
            code.append(upper_, separatorStart, i - separatorStart);
            break;
        }
    }
}
