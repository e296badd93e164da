#pragma once
// Whether every placed share of a person (model/TextShares.h) holds the text
// its kept line shows: a pointer's record text (or, for a further pointer to
// a record shown once, the reference), the line's own shown text, or a bare
// note's value and continuation lines. For tests of model/ and above.

#include <string>
#include <string_view>

#include "model/Person.h"
#include "model/TagTree.h"
#include "model/TextShares.h"

namespace kgtest {

inline std::string ShownTextBelow(const TTagNode& line) {
    for (const TTagNode* c = line.FirstChild.get(); c; c = c->NextSibling.get())
        if (c->Tag.view() == kShownTextTag) return c->Value.str();
    return {};
}

// One line per share that shows another text than its line; empty when none does.
inline std::string ShareFaults(TPerson& person) {
    std::string faults;
    for (const bool notes : {true, false}) {
        const std::string_view text = (notes ? person.Notes : person.Sources).view();
        for (const TextShare& share : SharesOf(person.TagTree.get(), notes)) {
            const TTagNode& line = *share.line;
            const std::string_view shown =
                share.end <= text.size() ? text.substr(share.start, share.end - share.start) : std::string_view("<past the end>");
            std::string expected = ShownTextBelow(line);
            const bool pointer = LooksLikeGedcomPointer(line.Value.view()) && !HoldsLiteralValue(line);
            if (pointer && expected.empty())
                for (const TTagNode* r = FileTagTree.get(); r; r = r->NextSibling.get())
                    if (SameReference(r->Tag.view(), line.Value.view())) expected = ShownTextBelow(*r);
            if (!pointer && expected.empty() && line.Tag.view() == "NOTE") {
                expected = line.Value.str();
                for (const TTagNode* c = line.FirstChild.get(); c; c = c->NextSibling.get())
                    if (c->Tag.view() == "CONT") expected += "\r\n" + c->Value.str();
                    else if (c->Tag.view() == "CONC") expected += c->Value.str();
            }
            if (shown == expected || (pointer && SameReference(shown, line.Value.view()))) continue;
            faults += line.Tag.str() + " " + line.Value.str() + ": shows \"" + std::string(shown) + "\", not \"" +
                      expected + "\"\n";
        }
    }
    return faults;
}

} // namespace kgtest
