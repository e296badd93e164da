#pragma once
// Shared pieces of the list tests: a list body written into the bytes of a
// report format, the list options of the tests and the language texts whose
// placeholders the tests read back.

#include <functional>
#include <string>
#include <vector>

#include "FamilyBuilder.h"
#include "ScopedState.h"
#include "app/Language.h"
#include "model/Person.h"
#include "reports/ListOptions.h"
#include "reports/ReportFormats.h"
#include "reports/ReportGlobals.h"

namespace liststest {

// The body's report in format (2 text by default), line ends as "\n".
inline std::string Written(const std::function<void(ReportWriter&)>& body, int format = 2) {
    StringReportOutput output;
    ReportStyle style;
    FileReportSink sink(static_cast<ReportFormat>(format), output, style);
    ReportWriter writer(sink);
    IndentedParagraph = 1;
    ReportParagraph.clear();
    body(writer);
    sink.Finish();
    std::string text;
    for (std::size_t i = 0; i < output.text.size(); ++i) {
        if (output.text[i] == '\r' && i + 1 < output.text.size() && output.text[i + 1] == '\n') continue;
        text += output.text[i];
    }
    return text;
}

// The lines of a text, without empty ones.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The symbols "*", "~", "conf", "oo", "+", "bur"; no notes flattening.
inline ListOptions Options(int list) {
    ListOptions o;
    o.list = list;
    const char* symbols[6] = {"*", "~", "conf", "oo", "+", "bur"};
    for (int i = 0; i < 6; ++i) o.symbols[i] = symbols[i];
    return o;
}

// child's parents, linked both ways.
inline void Parents(TPerson* child, TPerson* father, TPerson* mother) {
    child->Father = father;
    child->Mother = mother;
    if (father) kgfamily::AddChildEntry(father, nullptr, child);
    if (mother) kgfamily::AddChildEntry(mother, nullptr, child);
}

// Each member of the group listed as a linked sibling of every other.
inline void Siblings(std::initializer_list<TPerson*> group) {
    for (TPerson* a : group)
        for (TPerson* b : group)
            if (a != b) kgfamily::AddSiblingEntry(a, nullptr, b);
}

// Linked partners without marriage data: the entries show no marriage line.
inline void Married(TPerson* a, TPerson* b) {
    kgfamily::AddPartnerEntry(a, nullptr, nullptr, nullptr, b);
    kgfamily::AddPartnerEntry(b, nullptr, nullptr, nullptr, a);
}

// English texts of the keys the lists format with numbers.
class ListTexts {
public:
    ListTexts() {
        LangConstants = {u"xAncestorGen=Generation %d", u"XChildOfNoY=%d child of no. %d",
                         u"XChildrenOfNoY=%d children of no. %d", u"And=and", u"AndOnly=and only",
                         u"AncestorList=Ancestors of", u"MainList=Main list", u"DescendantList=Descendants of",
                         u"RelatedByMarriage=In-laws", u"Sources=Sources", u"GodParents=Godparents",
                         u"XDescendantLeftOut=%d descendant left out", u"XDescendantsLeftOut=%d descendants left out",
                         u"LineRuleMale=only male lines are followed",
                         u"LineRuleSameName=only lines of the same name are followed"};
        ReindexLangConstants();
    }

private:
    kgtest::ScopedLanguageState kept_;
};

} // namespace liststest
