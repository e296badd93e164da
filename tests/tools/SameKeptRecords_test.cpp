// Kept records that say the same: equal in every line, their pointers
// naming records that say the same, however the records name each other.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "model/TagTree.h"
#include "tools/SameKeptRecords.h"

namespace {

// The chain of records of GEDCOM lines ("0 @S1@ SOUR\n1 TITL Book\n"): the
// record's reference as its tag, as the import keeps them.
TagTreePtr Records(const std::string& lines) {
    TagTreePtr chain;
    std::vector<TagTreePtr*> ends{&chain}; // the free place at each level
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        const std::size_t level = static_cast<std::size_t>(line[0] - '0');
        const std::size_t tagEnd = line.find(' ', 2);
        ends.resize(level + 1);
        TagTreePtr& at = *ends[level];
        at = std::make_unique<TTagNode>();
        at->Tag.assign(line.substr(2, tagEnd - 2));
        if (tagEnd != std::string::npos) at->Value.assign(line.substr(tagEnd + 1));
        ends[level] = &at->NextSibling;
        ends.push_back(&at->FirstChild);
    }
    return chain;
}

TEST(SameKeptRecordsTest, RecordsAreOneWhenEveryLineAndEveryRecordTheyNameIs) {
    const TagTreePtr records = Records(
        // A source, its repository and a note naming the source, and a copy of the three.
        "0 @S1@ SOUR\n1 TITL Parish register\n1 REPO @R1@\n0 @R1@ REPO\n1 NAME Archive\n1 NOTE @N1@\n"
        "0 @N1@ NOTE About @S1@\n1 SOUR @S1@\n"
        "0 @S2@ SOUR\n1 TITL Parish register\n1 REPO @R2@\n0 @R2@ REPO\n1 NAME Archive\n1 NOTE @N2@\n"
        "0 @N2@ NOTE About @S1@\n1 SOUR @S2@\n"
        // The same three once more, the note of another text: none is one with the first.
        "0 @S3@ SOUR\n1 TITL Parish register\n1 REPO @R3@\n0 @R3@ REPO\n1 NAME Archive\n1 NOTE @N3@\n"
        "0 @N3@ NOTE About the source\n1 SOUR @S3@\n"
        // Of one title but a further line; and a note naming no record.
        "0 @S4@ SOUR\n1 TITL Parish register\n1 REPO @R1@\n1 AUTH Lenz\n0 @N4@ NOTE Seen\n1 _LINK @X9@\n"
        "0 @N5@ NOTE Seen\n1 _LINK @X9@\n0 @N6@ NOTE Seen\n1 _LINK @X8@\n");
    const SameKeptRecords same(records.get());
    struct Case {
        const char* value;
        const char* canonical;
    };
    const Case cases[] = {
        {"@S1@", "@S1@"}, {"@S2@", "@S1@"}, {"@R2@", "@R1@"}, {"@N2@", "@N1@"}, {"@s2@", "@S1@"},
        {"@S3@", "@S3@"}, {"@R3@", "@R3@"}, {"@N3@", "@N3@"}, {"@S4@", "@S4@"}, {"@N5@", "@N4@"},
        {"@N6@", "@N6@"}, {"@X9@", "@X9@"}, {"@I1@", "@I1@"}, {"Parish register", "Parish register"},
    };
    for (const Case& c : cases) EXPECT_EQ(same.Canonical(c.value), c.canonical) << c.value;
}

TEST(SameKeptRecordsTest, WithoutRecordsEveryValueIsItself) {
    const SameKeptRecords none(nullptr);
    EXPECT_EQ(none.Canonical("@S1@"), "@S1@");
}

} // namespace
