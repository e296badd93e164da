/*
 * Reads an export as bytes, cuts it at each CR LF and parses every line into level, optional
 * reference, tag and value, collecting fault texts with their line numbers instead of stopping at
 * the first. A second pass walks the parsed lines with a stack of open tags to check nesting,
 * duplicate references, CONC cuts, required values and where ADDR and FORM stand. A last pass
 * checks that every pointer names a reference, then the CHAR line is matched against a byte-order
 * mark and the bytes. An empty result means no fault was found.
 */
#pragma once
// A checker of the GEDCOM 5.5.1 line rules our exports must keep, written
// from the standard's grammar of lines: "level [xref] TAG [value]" ending in
// CR LF, levels that grow by one at most, HEAD first and TRLR last, at most
// 255 bytes a line, "@" in values doubled unless the value is a pointer or
// an escape, no blank at either side of a CONC cut, unique record references,
// pointers that resolve, values where the grammar wants them, and bytes that
// match the CHAR line.

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WideString.h"

namespace gedcheck {

// One parsed line; hasValue tells "TAG " with an empty value apart from a bare "TAG", and the
// first pass reports the former.
struct Line {
    int number = 0;
    int level = 0;
    std::string xref, tag, value;
    bool hasValue = false;
};

// "@I1@" passes; "@@" is too short, "@#x@" is an escape, and "@a@b@" fails because another "@"
// comes before the last byte.
inline bool IsPointer(std::string_view v) {
    return v.size() >= 3 && v.front() == '@' && v.back() == '@' && v[1] != '#' && v[1] != '@' &&
           v.find('@', 1) == v.size() - 1;
}

// "@" only as "@@" or in an escape "@#...@".
inline bool AtSignsEscaped(std::string_view v) {
    // "a@@b" passes by skipping the doubled sign, "@#x@ y" passes by jumping to the escape's
    // closing "@", while "a@b", a trailing "@" or an escape never closed fail.
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '@') continue;
        if (i + 1 < v.size() && v[i + 1] == '@') { ++i; continue; }
        if (i + 1 < v.size() && v[i + 1] == '#') {
            const std::size_t close = v.find('@', i + 2);
            if (close == std::string_view::npos) return false;
            i = close;
            continue;
        }
        return false;
    }
    return true;
}

inline std::vector<std::string> CheckGedcom551(std::string_view bytes) {
    std::vector<std::string> faults;
    auto fault = [&](int line, const std::string& what) { faults.push_back("line " + std::to_string(line) + ": " + what); };
    // Keeps the bytes with any byte-order mark, for the UTF-8 checks at the end.
    const std::string_view all = bytes;
    bool bom = false;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bom = true;
        bytes.remove_prefix(3);
    }
    std::vector<Line> lines;
    int number = 0;
    // Numbers start at 1; a last line without CR LF ends the reading, so nothing after it is
    // parsed.
    while (!bytes.empty()) {
        ++number;
        const std::size_t end = bytes.find("\r\n");
        if (end == std::string_view::npos) { fault(number, "no CR LF at the end"); break; }
        std::string_view text = bytes.substr(0, end);
        bytes.remove_prefix(end + 2);
        if (text.find_first_of("\r\n") != std::string_view::npos) fault(number, "a bare CR or LF");
        // The limit counts the CR LF too: 253 bytes of text give 255 and pass, 254 give 256 and
        // fail.
        if (text.size() + 2 > 255) fault(number, "longer than 255 bytes");
        Line l;
        l.number = number;
        std::size_t i = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        // One or two digits, no leading zero on two, then a blank: "05 X", "100 X" and "1" fail,
        // and such a line is left out of every later check.
        if (i == 0 || i > 2 || (i == 2 && text[0] == '0') || i >= text.size() || text[i] != ' ') {
            fault(number, "no level");
            continue;
        }
        l.level = std::stoi(std::string(text.substr(0, i)));
        text.remove_prefix(i + 1);
        if (!text.empty() && text[0] == '@') {
            const std::size_t close = text.find('@', 1);
            // A reference must close with "@" and be followed by a blank and more text.
            if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ' ') {
                fault(number, "a bad reference");
                continue;
            }
            l.xref = std::string(text.substr(0, close + 1));
            text.remove_prefix(close + 2);
        }
        // The tag runs to the first blank; all after it, further blanks included, is the value.
        const std::size_t blank = text.find(' ');
        l.tag = std::string(text.substr(0, blank));
        if (blank != std::string_view::npos) {
            l.hasValue = true;
            l.value = std::string(text.substr(blank + 1));
        }
        if (l.tag.empty()) fault(number, "no tag");
        for (char c : l.tag)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') fault(number, "a bad tag " + l.tag);
        if (l.hasValue && l.value.empty()) fault(number, "a blank and no value");
        lines.push_back(std::move(l));
    }
    if (lines.empty()) return faults;
    if (lines.front().level != 0 || lines.front().tag != "HEAD") fault(lines.front().number, "HEAD is not first");
    if (lines.back().level != 0 || lines.back().tag != "TRLR") fault(lines.back().number, "TRLR is not last");
    std::set<std::string> xrefs;
    std::string charset;
    std::vector<std::string> contexts; // tags of the open lines
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const Line& l = lines[k];
        // contexts holds one tag per open level, so a line may be at most one deeper than its
        // size; after "0 INDI" and "1 BIRT" the size is 2, so "3 X" is reported, then kept as if
        // at level 2.
        if (l.level > static_cast<int>(contexts.size())) fault(l.number, "a level more than one deeper");
        contexts.resize(static_cast<std::size_t>(std::min<int>(l.level, static_cast<int>(contexts.size()))));
        // parent is the enclosing line's tag and record the level-0 tag, both taken before this
        // line is pushed.
        const std::string parent = contexts.empty() ? "" : contexts.back();
        const std::string record = contexts.empty() ? l.tag : contexts.front();
        contexts.push_back(l.tag);
        if (!l.xref.empty()) {
            if (l.level != 0) fault(l.number, "a reference below level 0");
            if (!xrefs.insert(l.xref).second) fault(l.number, "the reference " + l.xref + " twice");
        }
        // Pointers are exempt from doubling; an empty value passes.
        if (!IsPointer(l.value) && !AtSignsEscaped(l.value)) fault(l.number, "a lone @ in " + l.value);
        if (l.tag == "CONC" || l.tag == "CONT") {
            if (l.level == 0) fault(l.number, l.tag + " at level 0");
        }
        if (l.tag == "CONC" && !l.value.empty()) {
            if (l.value.front() == ' ') fault(l.number, "CONC begins with a blank");
            // The line just before a CONC must not end in a blank, since the join would hide where
            // the cut was.
            const Line& before = lines[k - 1];
            if (!before.value.empty() && before.value.back() == ' ') fault(before.number, "a blank before a CONC cut");
        }
        // CHAR counts only as a level-1 line under HEAD.
        if (l.level == 1 && record == "HEAD" && l.tag == "CHAR") charset = l.value;
        // NAME and PLAC need a value only outside HEAD.
        const bool wantsValue = (l.tag == "NAME" && record != "HEAD") || l.tag == "DATE" || l.tag == "FILE" ||
                                l.tag == "FORM" || l.tag == "SEX" || (l.tag == "PLAC" && record != "HEAD");
        if (wantsValue && l.value.empty()) fault(l.number, l.tag + " without value");
        if (parent == "PLAC" && l.tag == "ADDR") fault(l.number, "ADDR under PLAC");
        if (parent == "OBJE" && l.tag == "FORM") fault(l.number, "FORM directly under an embedded OBJE");
    }
    // Run after all references are gathered, so a pointer to a later record resolves.
    for (const Line& l : lines)
        if (IsPointer(l.value) && !xrefs.count(l.value)) fault(l.number, "the pointer " + l.value + " resolves to nothing");
    if (charset.empty()) faults.push_back("no CHAR");
    // A byte-order mark is reported unless CHAR is UTF-8, and again, for ANSI, further down.
    if (bom && charset != "UTF-8") faults.push_back("a byte-order mark without CHAR UTF-8");
    if (charset == "UTF-8") {
        // Checks all bytes, the mark included.
        if (!IsValidUtf8(all)) faults.push_back("CHAR UTF-8 but the bytes are no UTF-8");
        // Surrogate halves (ED A0-BF) are CESU-8, not UTF-8.
        for (std::size_t i = 0; i + 1 < all.size(); ++i)
            if (static_cast<unsigned char>(all[i]) == 0xED && (static_cast<unsigned char>(all[i + 1]) & 0xE0) == 0xA0)
                faults.push_back("a surrogate half in UTF-8");
    } else if (charset == "ANSI") {
        if (bom) faults.push_back("ANSI with a byte-order mark");
    }
    return faults;
}

} // namespace gedcheck
