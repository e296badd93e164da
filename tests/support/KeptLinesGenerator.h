#pragma once
// A seeded GEDCOM file whose persons carry kept NOTE and SOUR lines of every
// kind: pointers to note and source records (some twice, some in lower
// case), citations with PAGE and QUAY, notes and citations of their own,
// notes with a citation below them, events' notes and citations, texts with
// end blanks, CONT and CONC lines, literal "@@N1@@" values; note records with
// REFN and citations, source records with REFN and notes. In UTF-8, or in
// ANSI with bytes 0x80-0xFF. The same seed always gives the same bytes.
//
// Person k is named "P<k> /Kept/"; every record is cited by some person;
// a text of a person's own ends in a number no other text has (but the
// pieces alike asks for).
// Texts a replace may look for: "Lindau" stands in many of them, "Zorn" in
// the texts of persons only.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace keptgen {

struct Options {
    std::uint32_t seed = 1;
    int persons = 60;
    int notes = 12;   // note records
    int sources = 8;  // source records
    bool ansi = false;
    bool literals = true; // notes "@@N1@@" that only look like a pointer
    // Texts alike: a further note record and source record with the text of
    // the first, and persons' notes of which an event's note (or a further
    // note) is a piece ("Erst, Taufe 9, dann 10" beside "Taufe 9").
    bool alike = false;
};

class Generator {
public:
    explicit Generator(const Options& o) : o_(o), rng_(o.seed) {}

    std::string File() {
        std::string out = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n";
        out += o_.ansi ? "1 CHAR ANSI\n" : "1 CHAR UTF-8\n";
        out += "1 SUBM @U1@\n0 @U1@ SUBM\n1 NAME Tester\n";
        const int notes = o_.notes + (o_.alike ? 1 : 0), sources = o_.sources + (o_.alike ? 1 : 0);
        std::vector<bool> noteCited(static_cast<std::size_t>(notes), false),
            sourceCited(static_cast<std::size_t>(sources), false);
        for (int k = 1; k <= o_.persons; ++k) out += Person(k, noteCited, sourceCited);
        // A last person cites what no one did, so that every record is cited.
        std::string rest;
        for (int n = 1; n <= notes; ++n)
            if (!noteCited[static_cast<std::size_t>(n - 1)]) rest += "1 NOTE @N" + std::to_string(n) + "@\n";
        for (int s = 1; s <= sources; ++s)
            if (!sourceCited[static_cast<std::size_t>(s - 1)]) rest += "1 SOUR @S" + std::to_string(s) + "@\n";
        out += "0 @I" + std::to_string(o_.persons + 1) + "@ INDI\n1 NAME P" + std::to_string(o_.persons + 1) +
               " /Kept/\n" + rest;
        for (int n = 1; n <= notes; ++n) out += NoteRecord(n);
        for (int s = 1; s <= sources; ++s) out += SourceRecord(s);
        return out + "0 TRLR\n";
    }

private:
    int Pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
    bool Chance(int percent) { return Pick(100) < percent; }

    // A letter beyond ASCII in the file's form.
    std::string Umlaut() {
        static const char* const utf8[] = {"\xC3\xA4", "\xC3\xB6", "\xC3\xBC", "\xC3\x9F", "\xC3\xA9"};
        static const char* const ansi[] = {"\xE4", "\xF6", "\xFC", "\xDF", "\xE9"};
        const int i = Pick(5);
        return o_.ansi ? ansi[i] : utf8[i];
    }

    std::string Words(int count, bool zorn) {
        static const char* const pool[] = {"Taufe", "Pate", "Hans", "Kirchenbuch", "Band", "Brief", "aus",
                                           "Lindau", "Hof", "Stadt", "Vater", "Mutter", "Haus", "Feld"};
        std::string text;
        for (int i = 0; i < count; ++i) {
            if (!text.empty()) text += ' ';
            const int w = Pick(16);
            if (w == 14) text += "M" + Umlaut() + "ller";
            else if (w == 15 && zorn) text += "Zorn";
            else text += pool[w % 14];
        }
        return text;
    }

    // A text of its own for a line at level: a value, perhaps CONT lines, an
    // end blank, a long line in CONC pieces, or a literal "@@N1@@".
    std::string OwnText(int level, bool zorn) {
        const std::string next = std::to_string(level + 1);
        // A number of its own, so that no two texts are alike by chance.
        std::string value = Words(1 + Pick(5), zorn) + " " + std::to_string(++serial_);
        const int form = Pick(10);
        if (form == 0) value += ' ';
        if (form == 1 && o_.literals) value = "@@N" + std::to_string(1 + Pick(o_.notes)) + "@@";
        std::string lines = value + "\n";
        if (form == 2) lines += next + " CONT " + Words(2, zorn) + "\n";
        if (form == 3) lines += next + " CONC " + Words(2, zorn) + "\n";
        if (form == 4) lines += next + " CONT\n" + next + " CONT " + Words(1, zorn) + "\n";
        return lines;
    }

    std::string NoteRef(std::vector<bool>& cited) {
        const int n = 1 + Pick(static_cast<int>(cited.size()));
        cited[static_cast<std::size_t>(n - 1)] = true;
        return (Chance(15) ? "@n" : "@N") + std::to_string(n) + "@";
    }
    std::string SourceRef(std::vector<bool>& cited) {
        const int s = 1 + Pick(static_cast<int>(cited.size()));
        cited[static_cast<std::size_t>(s - 1)] = true;
        return (Chance(15) ? "@s" : "@S") + std::to_string(s) + "@";
    }

    // A citation of a source record at level, with what may stand below it.
    std::string Citation(int level, std::vector<bool>& sourceCited) {
        const std::string l = std::to_string(level), next = std::to_string(level + 1);
        std::string out = l + " SOUR " + SourceRef(sourceCited) + "\n";
        if (Chance(60)) out += next + " PAGE p. " + std::to_string(1 + Pick(300)) + "\n";
        if (Chance(40)) out += next + " QUAY " + std::to_string(Pick(4)) + "\n";
        if (Chance(15)) out += next + " NOTE seen " + std::to_string(Pick(9)) + "\n";
        return out;
    }

    std::string Person(int k, std::vector<bool>& noteCited, std::vector<bool>& sourceCited) {
        std::string out = "0 @I" + std::to_string(k) + "@ INDI\n1 NAME P" + std::to_string(k) + " /Kept/\n";
        out += Chance(50) ? "1 SEX M\n" : "1 SEX F\n";
        const int lines = 1 + Pick(6);
        int events = 0;
        for (int i = 0; i < lines; ++i) {
            switch (Pick(o_.alike ? 10 : 9)) {
            case 9: {
                // A note of which an event's note, or else a further note, is a piece.
                const std::string piece = Words(1 + Pick(2), true) + " " + std::to_string(++serial_);
                out += "1 NOTE Erst, " + piece + ", dann " + std::to_string(++serial_) + "\n";
                if (events & 1) {
                    out += "1 NOTE " + piece + "\n";
                    break;
                }
                events |= 1;
                out += "1 BIRT\n2 DATE 1 JAN 1850\n2 NOTE " + piece + "\n";
                break;
            }
            case 0: out += "1 NOTE " + OwnText(1, true); break;
            case 1: {
                const std::string ref = NoteRef(noteCited);
                out += "1 NOTE " + ref + "\n";
                if (Chance(25)) out += "1 NOTE " + ref + "\n";
                break;
            }
            case 2: out += "1 NOTE " + OwnText(1, true) + "2 SOUR " + SourceRef(sourceCited) + "\n"; break;
            case 3: out += Citation(1, sourceCited); break;
            case 4: out += "1 SOUR " + OwnText(1, true); break;
            case 5:
            case 6: {
                // Each event once: a person has one birth and one death.
                const bool birth = Pick(2) != 0;
                if (events & (birth ? 1 : 2)) break;
                events |= birth ? 1 : 2;
                out += birth ? "1 BIRT\n" : "1 DEAT\n";
                out += "2 DATE " + std::to_string(1 + Pick(28)) + " JAN " + std::to_string(1800 + Pick(100)) + "\n";
                if (Chance(50)) out += "2 NOTE " + OwnText(2, true);
                if (Chance(30)) out += "2 NOTE " + NoteRef(noteCited) + "\n";
                if (Chance(50)) out += Citation(2, sourceCited);
                break;
            }
            case 7: out += "1 NOTE " + NoteRef(noteCited) + "\n1 NOTE " + OwnText(1, true); break;
            default: out += "1 SOUR " + SourceRef(sourceCited) + "\n"; break;
            }
        }
        return out;
    }

    std::string NoteRecord(int n) {
        std::string out = "0 @N" + std::to_string(n) + "@ NOTE ";
        // The note record past the others has the first one's text.
        if (n > o_.notes) return out + firstNoteText_ + "1 REFN " + std::to_string(100 + n) + "\n";
        std::string text = Words(2 + Pick(6), false);
        if (n % 4 == 0) text += ' ';
        text += "\n";
        // Some over 256 bytes, in CONC pieces.
        if (n % 3 == 0)
            for (int i = 0; i < 3; ++i) text += "1 CONC " + Words(20, false) + " \n";
        if (Chance(40)) text += "1 CONT " + Words(3, false) + "\n";
        if (n == 1) firstNoteText_ = text;
        out += text;
        if (Chance(50)) out += "1 REFN " + std::to_string(100 + n) + "\n";
        if (Chance(40)) out += "1 SOUR @S" + std::to_string(1 + Pick(o_.sources)) + "@\n2 PAGE p. " + std::to_string(n) + "\n";
        return out;
    }

    std::string SourceRecord(int s) {
        std::string out = "0 @S" + std::to_string(s) + "@ SOUR\n1 TITL ";
        // The source record past the others has the first one's title.
        if (s > o_.sources) return out + firstTitle_ + "1 REFN R" + std::to_string(s) + "\n";
        std::string title = Words(2 + Pick(3), false);
        if (s % 3 == 0) title += ' ';
        title += "\n";
        if (s == 1) firstTitle_ = title;
        out += title;
        if (Chance(50)) out += "1 AUTH " + Words(1, false) + "\n";
        if (Chance(40)) out += "1 REFN R" + std::to_string(s) + "\n";
        if (Chance(30)) out += "1 NOTE " + Words(3, false) + "\n";
        return out;
    }

    Options o_;
    std::mt19937 rng_;
    int serial_ = 0;
    std::string firstNoteText_, firstTitle_;
};

inline std::string GenerateKeptLines(const Options& o) { return Generator(o).File(); }

} // namespace keptgen
