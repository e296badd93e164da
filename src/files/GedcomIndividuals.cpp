// INDI records: names, sex, occupation, events, church data, notes, sources,
// media; whatever has no field is kept in the person's tree.

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "files/GedcomImportRun.h"
#include "files/GedcomNameLines.h"
#include "files/GedcomWriter.h"
#include "platform/CStrings.h"
#include "model/PersonTexts.h"
#include "model/Relatives.h"
#include "model/TextShares.h"
#include "platform/StoredText.h"
#include "platform/Locale.h"
#include "platform/TextUtils.h"

namespace {

bool HasKeptRef(const TTagNode* tree) {
    for (; tree; tree = tree->NextSibling.get())
        if (tree->Tag.view() == kKeptRefTag) return true;
    return false;
}

void SetChurch(TPerson* p, int index, std::string_view value) { SetExtraText(p, index, OwnedText(value)); }

void AppendChurch(TPerson* p, int index, std::string_view value) {
    std::string s(GetExtraText(p, index) ? GetExtraText(p, index) : "");
    if (!s.empty()) s += ", ";
    s.append(value);
    SetExtraText(p, index, OwnedText(s));
}

// "_" after and before the first occurrence of part in the field.
void MarkCallName(OwnedText& field, std::string_view part) {
    if (part.empty()) return;
    const std::string_view s = field.view();
    const std::size_t at = s.find(part);
    if (at == std::string_view::npos) return;
    std::string marked;
    marked.reserve(s.size() + 2);
    marked.append(s.substr(0, at)).append("_").append(part).append("_").append(s.substr(at + part.size()));
    field.assign(marked);
}

std::string TrimCopy(std::string_view v) {
    std::string s(v);
    TrimText(s);
    return s;
}

bool IsGodparentRelation(std::string_view v) { return EqualsNoCase(v, "GODPARENT") || EqualsNoCase(v, "Pate"); }

} // namespace

namespace {

struct EventFields {
    OwnedText* date = nullptr; // a person field, or
    OwnedText* place = nullptr;
    int dateText = -1;         // church texts
    int placeText = -1;
    int churchText = -1;       // baptism or confirmation church
    bool church = false;       // baptism and confirmation: every deeper line compared by tag
    const char* title = "";
};

} // namespace

// The node a kept line of the given level made or found in the person's tree.
static TTagNode* KeptNodeAt(GedcomImportRun& run, int level) {
    const auto i = static_cast<std::size_t>(level);
    return i < run.personStack.depth ? run.personStack.nodes[i] : nullptr;
}

// A person's text went over from the code page (before) to UTF-8: the
// offsets given, the note lines recorded of it (when notes is set), the marks
// noted of the field and the further spans given stand where the UTF-8 form
// has them.
static void MoveTextOffsets(GedcomImportRun& run, const OwnedText* field, bool notes, const std::string& before,
                            std::vector<std::size_t*> offsets, GedcomImportRun::TextSpans* spans = nullptr) {
    // A span moves by its start and its end; its size follows from both.
    std::vector<std::pair<std::size_t*, std::size_t*>> moved; // start, size
    if (notes)
        for (GedcomImportRun::RecordNoteLine& line : run.recordNoteLines) moved.emplace_back(&line.at, &line.size);
    const auto addSpans = [&moved](GedcomImportRun::TextSpans& list) {
        for (auto& [at, size] : list) moved.emplace_back(&at, &size);
    };
    if (const auto marks = field ? run.textMarks.find(field) : run.textMarks.end(); marks != run.textMarks.end()) {
        addSpans(marks->second.escaped);
        addSpans(marks->second.shown);
    }
    if (spans) addSpans(*spans);
    std::vector<std::size_t> ends;
    ends.reserve(moved.size());
    for (const auto& [at, size] : moved) {
        ends.push_back(*at + *size);
        offsets.push_back(at);
    }
    for (std::size_t& end : ends) offsets.push_back(&end);
    // The person's references still to be looked up, and the shares placed in the field.
    std::vector<std::pair<GedcomImportRun::PointerText*, std::size_t>> pointers;
    TPerson* const person = run.keptPerson;
    if (field && person && field == (notes ? &person->Notes : &person->Sources))
        for (auto t = run.pointerTexts.rbegin(); t != run.pointerTexts.rend() && t->person == person; ++t)
            if (t->note == notes && t->at != GedcomImportRun::kNoPlace) pointers.emplace_back(&*t, t->at);
    for (auto& [t, at] : pointers) offsets.push_back(&at);
    if (field && person && field == (notes ? &person->Notes : &person->Sources))
        for (TextShareHeld& held : run.heldShares)
            if (ShareInNotes(*held.line) == notes) {
                offsets.push_back(&held.start);
                offsets.push_back(&held.end);
            }
    const auto move = [&](std::vector<std::size_t*>& starts, std::vector<std::size_t*>& shareEnds) {
        offsets.insert(offsets.end(), starts.begin(), starts.end());
        offsets.insert(offsets.end(), shareEnds.begin(), shareEnds.end());
        MoveOffsetsToUtf8(before, offsets);
    };
    bool done = false;
    if (field && person && field == (notes ? &person->Notes : &person->Sources))
        run.MoveReadShares(person, notes, [&](std::vector<std::size_t*>& starts, std::vector<std::size_t*>& shareEnds) {
            move(starts, shareEnds);
            done = true;
        });
    if (!done) MoveOffsetsToUtf8(before, offsets);
    for (auto& [t, at] : pointers) t->at = static_cast<std::uint32_t>(at);
    for (std::size_t k = 0; k < moved.size(); ++k) *moved[k].second = ends[k] - *moved[k].first;
}

// A citation of an event (SOUR under BIRT and the like): kept under its event
// with every line below it; its text goes into the sources as well, where
// the person shows it (a pointer below it, such as OBJE @M1@, is no text, nor
// is the quality of the citation, a code that stays a line of its own).
static void ReadEventSource(GedcomImportRun& run, TPerson* p) {
    GedcomLineReader& r = run.reader;
    const int level = r.Level;
    run.KeepCurrentPersonLine();
    TTagNode* kept = KeptNodeAt(run, level);
    std::string text = r.Value;
    StoredForm form = StoredFormOf(text);
    GedcomImportRun::TextSpans escaped;
    if (r.ValueHadEscape) escaped.emplace_back(0, text.size());
    const bool cites = LooksLikeGedcomPointer(text) && !r.ValueBeganEscaped;
    const std::string ref = cites ? text : std::string();
    while (run.Next() && r.Level > level) {
        run.KeepCurrentPersonLine();
        if (r.Value.empty() || LooksLikeGedcomPointer(r.Value) || TagIs(r.Tag, "QUAY")) continue;
        if (!text.empty() && !TagIs(r.Tag, "CONC")) text += "\r\n";
        std::size_t at = text.size();
        if (std::string before; !AppendStoredPiece(text, form, r.Value, &before))
            MoveTextOffsets(run, nullptr, false, before, {&at}, &escaped);
        if (r.ValueHadEscape) escaped.emplace_back(at, text.size() - at);
    }
    if (text.empty()) return;
    GedcomImportRun::HeldText& sources = run.HeldTextOf(p->Sources);
    const std::size_t at = sources.text.empty() ? 0 : sources.text.size() + 2;
    if (cites) run.AddPointerText(p, false, true, ref, at);
    if (!sources.text.empty()) sources.text += "\r\n";
    sources.text += text;
    // Joined as it stands, as the field took it before; a piece of another
    // form makes the text's form that of the whole.
    if (sources.form == StoredForm::Ascii) sources.form = StoredFormOf(text);
    else if (form != StoredForm::Ascii && form != sources.form) sources.form = StoredFormOf(sources.text);
    run.NoteTextMarks(p->Sources, escaped, at, kept && text.find('@') != std::string::npos ? text.size() : 0);
    run.KeepShownText(p, kept, text, escaped);
    run.HoldReadShare(kept, at, at + text.size());
}

// A note of an event: kept under its event with its continuation lines; its
// text is added to the person's notes as well.
static void ReadEventNote(GedcomImportRun& run, TPerson* p) {
    GedcomLineReader& r = run.reader;
    const int level = r.Level;
    run.KeepCurrentPersonLine();
    TTagNode* kept = KeptNodeAt(run, level);
    GedcomImportRun::HeldText& notes = run.HeldTextOf(p->Notes);
    std::string& s = notes.text;
    // Each line read as the reader decoded it: the pieces are joined as texts.
    StoredForm& form = notes.form;
    std::string before; // the notes in the code page, when they went over to UTF-8
    std::size_t from = s.size();
    // The separator only once the note brings text: an empty one adds nothing.
    bool joined = false;
    const auto join = [&] {
        if (joined) return;
        joined = true;
        JoinEventNote(s);
        from = s.size();
    };
    GedcomImportRun::TextSpans escaped; // where they stand in s
    const auto append = [&](std::string_view piece) {
        if (piece.empty()) return;
        join();
        std::size_t at = s.size();
        if (!AppendStoredPiece(s, form, piece, &before))
            MoveTextOffsets(run, &p->Notes, true, before, {&from, &at}, &escaped);
        if (r.ValueHadEscape) escaped.emplace_back(at, s.size() - at);
    };
    append(r.Value);
    while (run.Next() && r.Level == level + 1 && (TagIs(r.Tag, "CONT") || TagIs(r.Tag, "CONC"))) {
        run.KeepCurrentPersonLine();
        if (TagIs(r.Tag, "CONT")) {
            join();
            s += "\r\n";
        }
        append(r.Value);
    }
    for (auto& span : escaped) span.first -= from;
    const std::string text = s.substr(from);
    run.NoteTextMarks(p->Notes, escaped, from, kept && text.find('@') != std::string::npos ? text.size() : 0);
    run.KeepShownText(p, kept, text, escaped);
    run.HoldReadShare(kept, from, s.size());
}

// Whether a field took anything of the event.
static bool ReadEvent(GedcomImportRun& run, TPerson* p, const EventFields& f) {
    GedcomLineReader& r = run.reader;
    bool filled = false;
    bool dated = false;
    // The event line's own value ("1 DEAT Y") stays in the tree.
    if (!r.Value.empty()) run.KeepCurrentPersonLine();
    bool read = run.Next();
    while (read && r.Level > 1) {
        const bool compare = r.Level == 2 || (f.church && r.Level > 2);
        const std::string& tag = r.Tag;
        if (!compare) {
            run.KeepCurrentPersonLine();
        } else if (TagIs(tag, "DATE") && dated) {
            // The first date is the event's; a further one is named in the report.
            r.Report.AddRepeated(ReportIgnoriert, "GedcomFurtherDate", [&] {
                return FormatLangTextIS("GedcomFurtherDate", r.GedcomLineNumber,
                                        DecodeStoredText(r.CurrentTagPath + " " + r.Value));
            });
        } else if (TagIs(tag, "DATE")) {
            if (f.date) f.date->assign(r.Value);
            else SetChurch(p, f.dateText, r.Value);
            // An empty date or place says nothing: the event is still one of its own.
            filled = filled || !r.Value.empty();
            dated = !r.Value.empty();
        } else if (TagIs(tag, "PLAC")) {
            if (f.place) f.place->assign(r.Value);
            else SetChurch(p, f.placeText, r.Value);
            filled = filled || !r.Value.empty();
        } else if (f.church && (TagIs(tag, "_TEMP") || TagIs(tag, "ADDR"))) {
            SetChurch(p, f.churchText, r.Value);
            filled = true;
        } else if (f.church && f.dateText == 1 && (TagIs(tag, "_GODF") || TagIs(tag, "_GODP"))) {
            AppendChurch(p, 4, r.Value);
            filled = true;
        } else if (f.church && f.dateText == 1 && TagIs(tag, "_WTN")) {
            const std::string w = r.Value;
            const int level = r.Level;
            if (run.Next() && r.Level == level + 1 && TagIs(r.Tag, "TYPE")) {
                if (EqualsNoCase(r.Value, "GODPARENT")) {
                    AppendChurch(p, 4, w);
                    filled = true;
                } else {
                    run.KeepLine(run.personStack, r.Level, "TYPE", w + "." + r.Value);
                }
                read = run.Next();
                continue;
            }
            continue; // the line after _WTN is handled as it stands
        } else if (TagIs(tag, "SOUR")) {
            ReadEventSource(run, p);
            read = r.Level >= 0;
            continue;
        } else if (TagIs(tag, "NOTE")) {
            ReadEventNote(run, p);
            read = r.Level >= 0;
            continue;
        } else if (TagIs(tag, "OBJE")) {
            run.ReadGedcomMedia(run.LangStored(f.title), p, nullptr);
        } else {
            run.KeepCurrentPersonLine();
        }
        read = run.Next();
    }
    return filled;
}

static bool HasTopNode(const TTagNode* tree, std::string_view tag) {
    for (const TTagNode* n = tree; n; n = n->NextSibling.get())
        if (n->Tag.view() == tag) return true;
    return false;
}

// The first event of a kind fills the fields; a further one is kept whole as
// it came, behind an empty line of the first's tag that the export fills. An
// event no field holds (a bare "1 DEAT": died, date unknown), and a baptism
// read as BAPM, keep their line, so that they are written back as they came.
static void ReadEventOnce(GedcomImportRun& run, TPerson* p, const char*& first, const char* tag, const EventFields& f) {
    if (first) {
        if (!HasTopNode(p->TagTree.get(), first)) run.KeepBareLine(run.personStack, first);
        run.KeepCurrentPersonLine();
        run.KeepDeeperPersonLines(1);
        return;
    }
    first = tag;
    const TTagNode* const lastKept = run.personStack.topLast;
    const bool filled = ReadEvent(run, p, f);
    if (run.personStack.topLast == lastKept && (!filled || std::string_view(tag) == "BAPM"))
        run.KeepBareLine(run.personStack, tag);
}

// What the records of a person's reference read so far, for a further
// record of it (GedcomImportRun::personRecords): that one was read, that a
// SEX line gave the sex, and the first events (a bit per place of the
// record's firstEvents, and for the christening and the confirmation whether
// they came as BAPM or BLES).
namespace {

constexpr std::uint16_t kPersonRecordRead = 1;
constexpr std::uint16_t kPersonSexRead = 2;
constexpr int kFirstEventBit = 2;
constexpr int kSecondTagBit = kFirstEventBit + 5;
constexpr const char* kFirstEventTags[5][2] = {
    {"BIRT", "BIRT"}, {"DEAT", "DEAT"}, {"BURI", "BURI"}, {"CHR", "BAPM"}, {"CONF", "BLES"}};

std::uint16_t FirstEventMarks(const char* const (&firstEvents)[5]) {
    unsigned marks = 0;
    for (int k = 0; k < 5; ++k) {
        if (!firstEvents[k]) continue;
        marks |= 1u << (kFirstEventBit + k);
        if (k >= 3 && std::strcmp(firstEvents[k], kFirstEventTags[k][1]) == 0) marks |= 1u << (kSecondTagBit + k - 3);
    }
    return static_cast<std::uint16_t>(marks);
}

void RestoreFirstEvents(std::uint16_t marks, const char* (&firstEvents)[5]) {
    for (int k = 0; k < 5; ++k)
        if (marks & (1u << (kFirstEventBit + k)))
            firstEvents[k] = kFirstEventTags[k][k >= 3 && (marks & (1u << (kSecondTagBit + k - 3))) ? 1 : 0];
}

} // namespace

// The NAME line's text against a part's line when NAME had ";" for "/".
static bool SameButSlashes(std::string_view name, std::string_view part) {
    if (name.size() != part.size() || name == part || part.find('/') == std::string_view::npos) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (name[i] != part[i] && !(name[i] == ';' && part[i] == '/')) return false;
    return true;
}

// A name piece that differs from the NAME line's part only by case, commas
// or blanks ("BERGER", "Anna, Maria") is the same piece.
// Whether a part's leading ASCII, folded letter by letter, tells it from the
// folded piece: ASCII reads the same in every stored form, so a long part (a
// birth name grown by many pieces) is told apart by its first letters. None
// when head (the part's first bytes; whole: all of them) does not decide.
static std::optional<bool> SameByAsciiHead(std::string_view head, bool whole, const WideString& folded) {
    std::size_t matched = 0;
    for (char c : head) {
        if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
        if (c == ',' || c == ' ') continue;
        if (matched == folded.size() || WideCharUpper(static_cast<char16_t>(c)) != folded[matched]) return false;
        ++matched;
    }
    if (!whole) return std::nullopt;
    return matched == folded.size();
}

static WideString FoldedPiece(std::string_view s) {
    WideString out;
    for (char16_t c : WideUpper(StoredStringToWide(std::string(s))))
        if (c != u',' && c != u' ') out.push_back(c);
    return out;
}

static bool SamePiece(std::string_view part, std::string_view piece) {
    if (part == piece) return true;
    const WideString folded = FoldedPiece(piece);
    if (const std::optional<bool> same = SameByAsciiHead(part, true, folded)) return *same;
    return FoldedPiece(part) == folded;
}

namespace {

// The letters of a text that grows at its front, back to front, with the
// places of its words: whether it holds a part as a word (ContainsAsWord) is
// looked for only where the part's rarest word stands, so that a text grown by
// many prefixes is not searched whole for each.
class WordsBackwards {
public:
    void Assign(WideStringView text) {
        reversed_.clear();
        places_.clear();
        Prefix(text);
    }
    // The text becomes part + text; a part put before a text ends in no letter
    // (a prefix in brackets and a blank), so the text's words stay as they are.
    void Prefix(WideStringView part) {
        const std::size_t from = reversed_.size();
        reversed_.append(part.rbegin(), part.rend());
        for (std::size_t i = from; i < reversed_.size();) {
            if (!IsWordLetter(reversed_[i])) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < reversed_.size() && IsWordLetter(reversed_[end])) ++end;
            places_[reversed_.substr(i, end - i)].push_back(i);
            i = end;
        }
    }
    bool HoldsAsWord(WideStringView part) const {
        if (part.empty()) return false;
        const WideString back(part.rbegin(), part.rend());
        // The part's word that stands in the fewest places.
        const std::vector<std::size_t>* rarest = nullptr;
        std::size_t offset = 0;
        for (std::size_t i = 0; i < back.size();) {
            if (!IsWordLetter(back[i])) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < back.size() && IsWordLetter(back[end])) ++end;
            const auto found = places_.find(back.substr(i, end - i));
            if (found == places_.end()) return false;
            if (!rarest || found->second.size() < rarest->size()) {
                rarest = &found->second;
                offset = i;
            }
            i = end;
        }
        // No letter in it: it stands as a word wherever it stands.
        if (!rarest) return reversed_.find(back) != WideString::npos;
        for (const std::size_t place : *rarest)
            if (place >= offset && reversed_.compare(place - offset, back.size(), back) == 0 &&
                StandsAsWord(reversed_, place - offset, back.size()))
                return true;
        return false;
    }

private:
    static bool IsWordLetter(char16_t c) { return WideCharIsLetterOrDigit(c); }
    WideString reversed_;
    std::unordered_map<WideString, std::vector<std::size_t>> places_; // each word, back to front, where it begins
};

// The birth name while a NAME's pieces are read. A prefix piece goes before
// the name: the name is kept back to front, so that it grows at its end, and
// its letters with the places of their words, where a prefix is looked for.
// Pieces are joined as JoinStoredTexts joins them with the whole name, which
// it does itself where the name's and the piece's stored forms differ; so the
// name comes out as joining piece by piece gave it, at a cost in proportion
// to its pieces.
class BirthNameBackwards {
public:
    explicit BirthNameBackwards(std::string_view name) { Assign(name); }
    void Assign(std::string_view name) {
        reversed_.assign(name.rbegin(), name.rend());
        form_ = StoredFormOf(name);
        wordsRead_ = false;
    }
    bool Empty() const { return reversed_.empty(); }
    std::size_t Size() const { return reversed_.size(); }
    std::string Text() const { return std::string(reversed_.rbegin(), reversed_.rend()); }
    // Whether the name holds v as a word, compared as letters (ContainsAsWord).
    bool Holds(std::string_view v) const {
        // Most names have no prefix piece: their words are read at the first one.
        if (!wordsRead_) words_.Assign(StoredStringToWide(Text()));
        wordsRead_ = true;
        return words_.HoldsAsWord(StoredStringToWide(v));
    }
    // The name becomes JoinStoredTexts({"(", v, ") ", name}).
    void Prefix(std::string_view v) {
        if (wordsRead_) words_.Prefix(ShownNamePiece(StoredStringToWide(v)) + u" ");
        const StoredForm f = StoredFormOf(v);
        if (f != StoredForm::Ascii && form_ != StoredForm::Ascii && f != form_) {
            const std::string joined = JoinStoredTexts({"(", v, ") ", Text()});
            reversed_.assign(joined.rbegin(), joined.rend());
            form_ = StoredFormOf(joined);
            return;
        }
        // One form: the bytes side by side, as the join keeps them.
        const std::string added = ShownNamePiece(v) + " ";
        reversed_.append(added.rbegin(), added.rend());
        if (form_ == StoredForm::Ascii) form_ = f;
    }
    // SamePiece of the name and a piece, from the name's first bytes where they decide.
    bool SameAs(std::string_view piece) const {
        if (Size() <= 4 * piece.size() + 64) return SamePiece(Text(), piece);
        const std::string head(reversed_.rbegin(), reversed_.rbegin() + static_cast<std::ptrdiff_t>(4 * piece.size() + 64));
        if (const std::optional<bool> same = SameByAsciiHead(head, false, FoldedPiece(piece))) return *same;
        return SamePiece(Text(), piece);
    }

private:
    std::string reversed_;
    StoredForm form_ = StoredForm::Ascii;
    mutable WordsBackwards words_;
    mutable bool wordsRead_ = false;
};

// The contents of the name's brackets that hold no bracket ("(Jr.)"), the
// name read as it grows: a suffix is shown once its bracket stands in it.
class BracketContents {
public:
    void Scan(const WideString& text) {
        for (; scanned_ < text.size(); ++scanned_) {
            if (text[scanned_] == u'(') {
                open_ = scanned_;
            } else if (text[scanned_] == u')') {
                if (open_ != WideString::npos) contents_.insert(text.substr(open_ + 1, scanned_ - open_ - 1));
                open_ = WideString::npos;
            }
        }
    }
    bool Holds(const WideString& w) const { return contents_.count(w) != 0; }

private:
    std::unordered_set<WideString> contents_;
    std::size_t scanned_ = 0;
    std::size_t open_ = WideString::npos;
};

} // namespace

// The suffixes the name's lines gave, behind the birth name as NSFX pieces
// are shown: each in brackets, unless the name shows it already ("/Berg/ Jr."
// shows "Berg (Jr.)", "/Berg Jr./"); the same word elsewhere in the surname
// ("/de Berg/" with suffix "de") is no suffix, or the name would change on
// reading it back. Compared and joined as letters: a suffix's line may be
// stored in another encoding than the NAME's. Each suffix is joined as
// JoinStoredTexts joins it with the whole name (see BirthNameBackwards).
static std::string BirthNameWithSuffixes(std::string name, const std::vector<std::string>& suffixes) {
    StoredForm form = StoredFormOf(name);
    WideString b = StoredStringToWide(name);
    BracketContents brackets;
    for (const std::string& v : suffixes) {
        const WideString w = StoredStringToWide(v);
        brackets.Scan(b);
        const bool inBrackets = w.find_first_of(u"()") == WideString::npos
                                    ? brackets.Holds(w)
                                    : b.find(ShownNamePiece(w)) != WideString::npos;
        const bool shown = b == w || inBrackets ||
                           (b.size() > w.size() && b.compare(b.size() - w.size(), w.size(), w) == 0 &&
                            b[b.size() - w.size() - 1] == u' ');
        if (b.empty()) {
            name = ShownNamePiece(v);
            form = StoredFormOf(name);
            b = StoredStringToWide(name);
            brackets = BracketContents();
            continue;
        }
        if (shown) continue;
        const StoredForm f = StoredFormOf(v);
        if (f != StoredForm::Ascii && form != StoredForm::Ascii && f != form) {
            name = JoinStoredTexts({name, " ", ShownNamePiece(v)});
            form = StoredFormOf(name);
        } else {
            (name += ' ') += ShownNamePiece(v);
            if (form == StoredForm::Ascii) form = f;
        }
        (b += u' ') += ShownNamePiece(w);
    }
    return name;
}

// The text behind the closing slash of a name with given names before its
// surname, trimmed; empty when there is none.
static std::string TrailingNameSuffix(std::string_view value) {
    const auto [s1, s2] = SurnameSlashes(value);
    if (s1 == std::string_view::npos || s1 == 0 || s2 == s1) return std::string();
    return std::string(TrimBlanksAndTabs(value.substr(s2 + 1)));
}

// The person's kept NAME node of the name being read (made after keptBefore); null when none is.
static TTagNode* KeptNameNode(TPerson* p, const TTagNode* keptBefore) {
    for (TTagNode* n = keptBefore ? keptBefore->NextSibling.get() : p->TagTree.get(); n; n = n->NextSibling.get())
        if (n->Tag.view() == "NAME") return n;
    return nullptr;
}

namespace {

// The kept lines of the NAME being read, in the order they were made: each
// is looked at once, so a NAME of many pieces costs in proportion to its lines.
class KeptNameLines {
public:
    KeptNameLines(TPerson* p, const TTagNode* keptBefore) : person_(p), keptBefore_(keptBefore) {}
    // The first kept line not passed yet; null when none is made since.
    TTagNode* Next() {
        if (!name_) name_ = KeptNameNode(person_, keptBefore_);
        if (!name_) return nullptr;
        return passed_ ? passed_->NextSibling.get() : name_->FirstChild.get();
    }
    void Pass() { passed_ = Next(); }

private:
    TPerson* person_;
    const TTagNode* keptBefore_;
    TTagNode* name_ = nullptr;
    TTagNode* passed_ = nullptr;
};

// A line of the name as given; a piece whose own line or lines below it were
// kept (a custom line, a note) is marked, so that it takes them back.
struct GivenNameLine {
    std::string tag, value;
    bool withKept = false;
};

} // namespace

// The hidden line with the name as given, below the person's kept NAME (made
// where the NAME line stood when no line below it was kept). The line read
// next is no part of the name and not kept yet. Its lines are the NAME line,
// then the pieces in their order, each kept line of the NAME before a piece
// marked where it stood; below a piece, a mark that the kept line following
// holds the piece's own lines. Its value, the fields the name was read into,
// is stamped once the import has made its last change to them.
static void KeepNameAsGiven(GedcomImportRun& run, TPerson* p, const TTagNode* keptBefore, std::string_view value,
                            const std::vector<GivenNameLine>& lines) {
    KeptNodeStack& stack = run.personStack;
    TTagNode* name = KeptNameNode(p, keptBefore);
    if (!name) {
        auto node = std::make_unique<TTagNode>();
        node->Tag.assign("NAME");
        name = node.get();
        if (stack.topLast) stack.topLast->NextSibling = std::move(node);
        else *stack.top = std::move(node);
        stack.topLast = name;
    }
    TagTreePtr* place = &name->FirstChild;
    while (*place) place = &(*place)->NextSibling;
    auto hidden = std::make_unique<TTagNode>();
    hidden->Tag.assign(kNameAsGivenTag);
    TagTreePtr* line = &hidden->FirstChild;
    auto add = [&line](std::string_view tag, std::string_view v) {
        *line = std::make_unique<TTagNode>();
        TTagNode* const added = line->get();
        added->Tag.assign(tag);
        added->Value.assign(v);
        line = &added->NextSibling;
        return added;
    };
    add("NAME", value);
    for (const GivenNameLine& l : lines) {
        TTagNode* const piece = add(l.tag, l.value);
        if (l.withKept) {
            piece->FirstChild = std::make_unique<TTagNode>();
            piece->FirstChild->Tag.assign(kKeptNameLineTag);
        }
    }
    *place = std::move(hidden);
    run.namesAsGiven.push_back(p);
}

void GedcomImportRun::StampNamesAsGiven() {
    for (TPerson* p : namesAsGiven) {
        TTagNode* hidden = nullptr;
        for (TTagNode* n = p->TagTree.get(); n && !hidden; n = n->NextSibling.get()) {
            if (n->Tag.view() != "NAME") continue;
            // The import's own line follows every line the file gave below the NAME.
            for (TTagNode* c = n->FirstChild.get(); c; c = c->NextSibling.get())
                if (c->Tag.view() == kNameAsGivenTag) hidden = c;
        }
        if (hidden) hidden->Value.assign(GedcomNameFields(p));
    }
    namesAsGiven.clear();
}

// Whether the export would not give the name back as the file gave it: a
// NAME without slashes, a name piece that differs from the NAME line's part
// (in case, commas, or words), a surname before the given names, a slash in
// the given names, a surname prefix, a surname with a comma (a 5.5.1 reader
// takes it for two), a suffix other than the one behind the slashes, given
// names the fields do not hold as written (blanks lost between them), a piece
// given twice (the fields hold one of each, and the import keeps no prefix line).
static bool NameNeedsGivenForm(std::string_view value, std::string_view trailing,
                               const std::vector<std::pair<std::string, std::string>>& pieces, bool givenBlanksLost) {
    const std::string_view trimmed = TrimBlanksAndTabs(value);
    if (trimmed.empty()) return false;
    // Five tags: a repeat shows within the first six pieces.
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (std::size_t j = i + 1; j < pieces.size(); ++j)
            if (pieces[i].first == pieces[j].first) return true;
    if (trimmed.find('/') == std::string_view::npos || givenBlanksLost) return true;
    // The surname first ("/Wang/ Li"): the fields would write it last.
    if (trimmed.front() == '/' && trimmed.rfind('/') > 0 && trimmed.rfind('/') + 1 < trimmed.size()) return true;
    const auto [given, surname] = GedcomNameValueParts(value);
    // The fields write a slash of the given names as ";".
    if (given.find('/') != std::string::npos) return true;
    for (const auto& [tag, piece] : pieces) {
        const std::string_view v = TrimBlanksAndTabs(piece);
        if (tag == "SPFX") return true;
        if (tag == "GIVN" && v != given) return true;
        if (tag == "SURN" && (v != surname || v.find(',') != std::string_view::npos)) return true;
        if (tag == "NSFX" && !trailing.empty() && v != trailing) return true;
    }
    return false;
}

static void ReadName(GedcomImportRun& run, TPerson* p) {
    GedcomLineReader& r = run.reader;
    // A further name keeps all its lines; the person's fields stay. The export
    // writes the fields into the first NAME of the tree: an empty one ahead takes them.
    if (!p->BirthName.empty() || !p->GivenNames.empty()) {
        if (!HasTopNode(p->TagTree.get(), "NAME")) run.KeepLine(run.personStack, 1, "NAME", std::string_view());
        run.KeepCurrentPersonLine();
        run.KeepDeeperPersonLines(1);
        return;
    }
    // A NAME its writer cut into CONC lines is their joined text.
    std::string nameValue = r.Value;
    std::optional<StoredForm> nameForm; // looked at once a CONC line comes
    while (run.Next() && r.Level == 2 && TagIs(r.Tag, "CONC")) {
        if (!nameForm) nameForm = StoredFormOf(nameValue);
        AppendStoredPiece(nameValue, *nameForm, r.Value);
    }
    // The line after them is read again; until then a line kept goes below the NAME.
    r.LineHeldBack = r.Level >= 0;
    run.NoteLine(run.personStack, 1, "NAME", std::string_view());
    std::string given, surname;
    SplitNameTextEx(nameValue.c_str(), given, surname, true);
    // A suffix behind the surname's slashes ("John /Smith/ Jr.") is shown like
    // an NSFX and written back as one, so other programs do not take it for
    // part of the surname.
    std::vector<std::string> placed, suffixes;
    const std::string trailing = TrailingNameSuffix(nameValue);
    // The NAME line and its pieces as the file gave them; a piece with a line
    // of its own that a field takes (a call name's TYPE) keeps the ways of the fields.
    const TTagNode* const keptBefore = run.personStack.topLast;
    std::vector<std::pair<std::string, std::string>> pieces;
    std::vector<GivenNameLine> lines;
    KeptNameLines kept(p, keptBefore); // past the kept lines marked so far
    bool piecesHaveLines = false;
    // Once the next line of the NAME is read: a kept line made since the piece
    // was read (the piece itself, or the parent of its own lines) goes with it.
    bool pieceOpen = false;
    bool pieceListed = false; // among the pieces (it has a value of its own)
    auto closePiece = [&] {
        if (!pieceOpen) return;
        pieceOpen = false;
        TTagNode* made = kept.Next();
        GivenNameLine& piece = lines.back();
        const bool own = made && made->Tag.view() == piece.tag;
        // Continued by CONC or CONT lines, the piece is written as it was
        // kept, with them: their text is the piece's too (keeping a CONC took
        // the end of the line before it along, as the export splits lines).
        const bool continued = own && made->FirstChild &&
                               (made->FirstChild->Tag.view() == "CONC" || made->FirstChild->Tag.view() == "CONT");
        // A piece a field took was kept only as the parent of its lines, without its value.
        if (continued && made->Value.empty() && !piece.value.empty()) made->Value.assign(piece.value);
        if (continued) piece.value = made->Value.str();
        if (piece.value.empty() && !continued) {
            // An empty piece is none: a kept line of it stays where it stood.
            if (own) piece = {std::string(kKeptNameLineTag), std::string()};
            else lines.pop_back();
        } else if (own) {
            piece.withKept = true;
        }
        if (continued && pieceListed) pieces.back().second = piece.value;
        else if (continued) pieces.emplace_back(piece.tag, piece.value);
        if (own) kept.Pass();
    };
    if (!trailing.empty() && surname.size() > trailing.size() + 3 &&
        std::string_view(surname).substr(surname.size() - trailing.size() - 3) == " " + ShownNamePiece(trailing)) {
        surname.resize(surname.size() - trailing.size() - 3);
        suffixes.push_back(trailing);
        run.KeepLine(run.personStack, 2, "NSFX", trailing);
    }
    p->BirthName.assign(surname);
    p->GivenNames.assign(given);
    BirthNameBackwards birthName(surname); // the birth name until the pieces are read
    // A differing part is kept behind an empty one of its tag, which the
    // export fills with the field.
    auto keepDiffering = [&] {
        const std::string& tag = r.Tag;
        if (std::find(placed.begin(), placed.end(), tag) == placed.end()) {
            placed.push_back(tag);
            // The field's line kept for lines of its own below it is the empty one already.
            bool fieldKept = false;
            const TTagNode* name = KeptNameNode(p, keptBefore);
            for (const TTagNode* n = name ? name->FirstChild.get() : nullptr; n && !fieldKept; n = n->NextSibling.get())
                fieldKept = n->Tag.view() == tag && n->Value.empty();
            if (!fieldKept) run.KeepLine(run.personStack, 2, tag, std::string_view());
        }
        run.KeepCurrentPersonLine();
    };
    if (r.LineHeldBack) run.NoteLine(run.personStack, r.Level, r.TagLast(), r.Value);
    bool read = run.Next();
    while (read && r.Level > 1) {
        const std::string& tag = r.Tag;
        const std::string& v = r.Value;
        if (r.Level == 2) {
            closePiece();
            if (IsGedcomNamePiece(tag)) {
                pieceListed = !v.empty();
                if (pieceListed) pieces.emplace_back(tag, v);
                for (; kept.Next(); kept.Pass()) lines.push_back({std::string(kKeptNameLineTag), std::string()});
                lines.push_back({tag, v});
                pieceOpen = true;
            }
        }
        if (r.Level != 2) {
            run.KeepCurrentPersonLine();
        } else if (TagIs(tag, "SURN")) {
            // A genuinely different surname piece is kept alone: the export
            // writes it in place of the one it would make of the birth name.
            if (birthName.Empty() || (birthName.Size() == v.size() && SameButSlashes(birthName.Text(), v))) birthName.Assign(v);
            else if (!birthName.SameAs(v)) run.KeepCurrentPersonLine();
        } else if (TagIs(tag, "GIVN")) {
            const std::string g = TrimCopy(v);
            if (!p->GivenNames.empty() && p->GivenNames.view() != g && SamePiece(p->GivenNames.view(), g)) {
                read = run.Next();
                continue;
            }
            // NAME writes ";" for a "/" of the names; GIVN holds them as they are.
            if (SameButSlashes(p->GivenNames.view(), g)) p->GivenNames.assign(g);
            const std::string old = p->GivenNames.str();
            std::string remembered;
            bool differing = false;
            if ((ImportSourceId == "AhnMan" || (!old.empty() && old.size() < g.size())) && !old.empty() &&
                g.find(old) != std::string::npos) {
                OwnedText marked(g);
                MarkCallName(marked, old);
                p->GivenNames = std::move(marked);
                remembered = old;
            } else {
                remembered = g;
                if (old.empty()) p->GivenNames.assign(g);
                // A given-name piece of its own (a short form, another spelling)
                // is no further name: it is kept and written back as it came.
                else if (old.find(g) == std::string::npos) differing = true;
            }
            if (differing) run.KeepCurrentPersonLine();
            if (run.Next() && r.Level == 3 && StartsNoCase(r.Tag, "TYP") && r.Value == "RUF" && !remembered.empty()) {
                piecesHaveLines = true;
                // Named the call name: shown among the given names, and written back as it came.
                if (differing) {
                    p->GivenNames.assign(old + " " + g);
                    run.KeepCurrentPersonLine();
                }
                MarkCallName(p->GivenNames, remembered);
            } else {
                r.LineHeldBack = r.Level >= 0;
            }
        } else if (TagIs(tag, "NICK") || TagIs(tag, "_SHON") || TagIs(tag, "_RUF") || TagIs(tag, "_RUFNAME")) {
            if (p->Nicknames.empty()) p->Nicknames.assign(v);
            else if (p->Nicknames.view() != v && TagIs(tag, "NICK")) keepDiffering();
            else if (p->Nicknames.view() != v) run.KeepCurrentPersonLine();
        } else if (TagIs(tag, "NPFX")) {
            if (!v.empty()) {
                if (p->Title.empty()) p->Title.assign(v);
                else if (p->Title.view() != v) keepDiffering();
            }
        } else if (TagIs(tag, "NSFX")) {
            // Shown behind the birth name once the name's pieces are read (a
            // SURN after it still compares with the plain surname), but written
            // back as a suffix.
            if (!v.empty() && v != trailing) {
                suffixes.push_back(v);
                run.KeepCurrentPersonLine();
            }
        } else if (TagIs(tag, "SPFX")) {
            if (!v.empty()) {
                if (birthName.Empty()) birthName.Assign(ShownNamePiece(v));
                else if (!birthName.Holds(v)) birthName.Prefix(v);
            }
        } else if (TagIs(tag, "_MARNM")) {
            if (!v.empty()) {
                if (p->CurrentSurname.empty()) p->CurrentSurname.assign(v);
                else if (p->CurrentSurname.view() != v) keepDiffering();
            }
        } else {
            run.KeepCurrentPersonLine();
        }
        read = run.Next();
    }
    closePiece();
    p->BirthName.assign(BirthNameWithSuffixes(birthName.Text(), suffixes));
    const std::string g = p->GivenNames.str();
    bool givenBlanksLost = false;
    if (const std::size_t blank = g.find(' '); blank != std::string::npos) {
        const std::string further = g.substr(blank + 1);
        p->GivenNames.assign(g.substr(0, blank));
        p->SecondGivenNames.assign(TrimCopy(further));
        givenBlanksLost = p->SecondGivenNames.view() != further;
    }
    if (!piecesHaveLines && NameNeedsGivenForm(nameValue, trailing, pieces, givenBlanksLost))
        KeepNameAsGiven(run, p, keptBefore, nameValue, lines);
}

// NOTE or SOUR at level 1: the value, then its CONT and CONC lines. Other
// lines below it are kept under it, and with them the text, so that the
// export writes the text there and not a second time apart.
static void ReadPersonText(GedcomImportRun& run, TPerson* p, OwnedText& field) {
    GedcomLineReader& r = run.reader;
    GedcomImportRun::HeldText& held = run.HeldTextOf(field);
    std::string& s = held.text;
    // Each line read as the reader decoded it: the pieces are joined as texts.
    StoredForm& form = held.form;
    std::string before; // the text in the code page, when it went over to UTF-8
    if (!s.empty()) s += "\r\n";
    std::size_t from = s.size();
    // "@@N1@@" is a text that looks like a reference.
    const bool looksLikePointer = LooksLikeGedcomPointer(r.Value);
    const bool literal = looksLikePointer && r.ValueBeganEscaped;
    const bool pointer = looksLikePointer && !literal;
    const bool cites = pointer;
    const std::string ref = cites ? r.Value : std::string();
    GedcomImportRun::TextSpans escaped; // where they stand in s
    const auto append = [&](char kind, std::string_view piece) {
        std::size_t at = s.size();
        if (!AppendStoredPiece(s, form, piece, &before))
            MoveTextOffsets(run, &field, &field == &p->Notes, before, {&from, &at}, &escaped);
        if (r.ValueHadEscape) escaped.emplace_back(at, s.size() - at);
        return GedcomImportRun::RecordNoteLine{kind, at, s.size() - at};
    };
    TTagNode* kept = nullptr;
    // The note's lines as given, while it may be one of several notes of text.
    const bool note = &field == &p->Notes && !looksLikePointer;
    const std::size_t noteLines = run.recordNoteLines.size();
    const GedcomImportRun::RecordNoteLine first = append('N', r.Value);
    if (note) run.recordNoteLines.push_back(first);
    // Where an empty CONT below a citation began: with deeper lines below it,
    // it holds them (the export writes such a holder) and is no line of the text.
    std::size_t holder = std::string::npos;
    // The latest line of the text, while the lines after it are below it:
    // kept for them, it holds its piece, so that the export writes them below
    // it and not below a line of its own.
    std::string above; // reused: a copy per continuation line, no allocation
    bool hasAbove = false;
    while (run.Next() && r.Level > 1) {
        if (holder != std::string::npos && r.Level > 2) s.resize(holder);
        holder = std::string::npos;
        if (r.Level == 2 && TagIs(r.Tag, "CONT")) {
            if (pointer && r.Value.empty()) holder = s.size();
            s += "\r\n";
            const GedcomImportRun::RecordNoteLine line = append('T', r.Value);
            if (note) run.recordNoteLines.push_back(line);
            if (!pointer) {
                above.assign(r.Value);
                hasAbove = true;
            }
        } else if (r.Level == 2 && TagIs(r.Tag, "CONC")) {
            const GedcomImportRun::RecordNoteLine line = append('C', r.Value);
            if (note) run.recordNoteLines.push_back(line);
            if (!pointer) {
                above.assign(r.Value);
                hasAbove = true;
            }
        } else {
            run.KeepCurrentPersonLine();
            if (!kept) kept = KeptNodeAt(run, 1);
            if (hasAbove && r.Level > 2)
                if (TTagNode* line = KeptNodeAt(run, 2);
                    line && line->Value.empty() && (line->Tag.view() == "CONT" || line->Tag.view() == "CONC"))
                    line->Value.assign(above);
            hasAbove = false;
        }
    }
    if (note && !kept && s.size() > from) ++run.recordNotes;
    else run.recordNoteLines.resize(noteLines);
    // An empty note or citation kept for its lines shows no text: no empty
    // line of the text stands for it, which its line would write again.
    if (kept && s.size() == from && from >= 2) {
        s.resize(from - 2);
        from = s.size();
    }
    for (auto& span : escaped) span.first -= from;
    // A pointer's share is its reference, which its record's text replaces,
    // where it stands as a line of its own (not joined to CONC pieces).
    const std::size_t refEnd = from + ref.size();
    const bool ownLine = cites && (s.size() == refEnd || std::string_view(s).substr(refEnd, 2) == "\r\n");
    if (cites) run.AddPointerText(p, &field == &p->Notes, kept != nullptr, ref, ownLine ? from : std::string::npos);
    if (kept && literal) MarkLiteralValue(*kept);
    if (kept && !pointer) run.KeepShownText(p, kept, std::string_view(s).substr(from), escaped);
    if (kept && (!pointer || ownLine)) run.PlaceReadShare(kept, from, pointer ? refEnd : s.size());
    const bool shown = kept && !pointer && s.find('@', from) != std::string::npos;
    run.NoteTextMarks(field, escaped, from, shown ? s.size() - from : 0);
}

void GedcomImportRun::ReadIndividual() {
    GedcomLineReader& r = reader;
    TPerson* p = GetGedcomPerson(r.Tag);
    keptPerson = p;
    personStack.Start(&p->TagTree, 1);
    activeStack = &personStack;
    if (p && !HasKeptRef(p->TagTree.get())) KeepLine(personStack, 1, kKeptRefTag, TrimCopy(r.Tag));
    HoldPersonTexts(p);
    // The tag of the record's first birth, death, burial, baptism and confirmation.
    const char* firstEvents[5] = {};
    // A further record of the reference is joined to the person: its lines go
    // on as further lines of the first record would.
    const std::size_t number = p ? xrefs.NumberOf(p) : 0;
    if (number >= personRecords.size()) personRecords.resize(std::max(number + 1, xrefs.NumberLimit()), 0);
    const std::uint16_t earlier = number ? personRecords[number] : 0;
    bool sexRead = (earlier & kPersonSexRead) != 0;
    if (!(earlier & kPersonRecordRead)) {
        ++indiCount;
    } else {
        RestoreFirstEvents(earlier, firstEvents);
        r.Report.AddRepeated(ReportSonstiges, "GedcomPersonRecordTwice", [&] {
            return FormatLangTextIS("GedcomPersonRecordTwice", r.GedcomLineNumber, DecodeStoredText(TrimCopy(r.Tag)));
        });
    }
    // The record's spouse families in the order its FAMS lines give them.
    std::vector<std::string> spouseFamilies;
    std::vector<std::string> birthFamilies;
    // FAMC lines without lines below, not kept yet: where they stood, their
    // reference and their claim.
    struct PlainChildLine {
        TTagNode* after;
        std::string ref;
        std::uint32_t claim;
    };
    std::vector<PlainChildLine> plainChildLines;
    bool childFamilySeen = false;
    bool read = Next();
    while (read && r.Level > 0) {
        if (r.Level != 1 || !p) {
            KeepCurrentPersonLine();
            read = Next();
            continue;
        }
        const std::string& tag = r.Tag; // read before any further line
        if (TagIs(tag, "NAME")) {
            ReadName(*this, p);
        } else if (TagIs(tag, "SEX")) {
            const bool further = sexRead && !r.Value.empty();
            if (!r.Value.empty()) {
                const char c = r.Value[0];
                const int sex = (c == 'F' || c == 'f') ? 2 : (c == 'M' || c == 'm') ? 1 : 3;
                // The first SEX line holds; one that says otherwise is named.
                if (!sexRead) {
                    p->Sex = sex;
                    // A value other than unknown ("X") is read as unknown, which the export writes no line for.
                    if (sex == 3 && c != 'U' && c != 'u')
                        r.Report.AddRepeated(ReportIgnoriert, "GedcomSexReadAsUnknown", [&] {
                            return FormatLangTextISS("GedcomSexReadAsUnknown", r.GedcomLineNumber,
                                                     DecodeStoredText(r.Value), DecodeStoredText(ReferenceOf(p)));
                        });
                } else if (sex != p->Sex)
                    r.Report.AddRepeated(ReportIgnoriert, "GedcomFurtherSex", [&] {
                        return FormatLangTextISS("GedcomFurtherSex", r.GedcomLineNumber, DecodeStoredText(r.Value),
                                                 DecodeStoredText(ReferenceOf(p)));
                    });
                sexRead = true;
            }
            // SEX may stand once: a further line is kept only for lines below it.
            ReadFieldLine(p, "SEX", further, false);
        } else if (TagIs(tag, "OCCU")) {
            const bool further = !p->Occupation.empty() && !r.Value.empty();
            if (p->Occupation.empty()) p->Occupation.assign(r.Value);
            ReadFieldLine(p, "OCCU", further, true);
        } else if (TagIs(tag, "BIRT")) {
            ReadEventOnce(*this, p, firstEvents[0], "BIRT", {&p->BirthDate, &p->BirthPlace, -1, -1, -1, false, "Birth"});
        } else if (TagIs(tag, "DEAT")) {
            ReadEventOnce(*this, p, firstEvents[1], "DEAT", {&p->DeathDate, &p->DeathPlace, -1, -1, -1, false, "Death"});
        } else if (TagIs(tag, "BURI")) {
            ReadEventOnce(*this, p, firstEvents[2], "BURI", {nullptr, nullptr, 8, 9, -1, false, "Burial"});
        } else if (TagIs(tag, "CHR") || TagIs(tag, "BAPM")) {
            ReadEventOnce(*this, p, firstEvents[3], TagIs(tag, "CHR") ? "CHR" : "BAPM",
                          {nullptr, nullptr, 1, 3, 2, true, "Chistening"});
        } else if (TagIs(tag, "CONF") || TagIs(tag, "BLES")) {
            ReadEventOnce(*this, p, firstEvents[4], TagIs(tag, "CONF") ? "CONF" : "BLES",
                          {nullptr, nullptr, 5, 7, 6, true, "Chistening"});
        } else if (TagIs(tag, "RELI")) {
            const bool had = GetExtraText(p, 0) && *GetExtraText(p, 0);
            if (!had) SetChurch(p, 0, r.Value);
            ReadFieldLine(p, "RELI", had && !r.Value.empty(), true);
        } else if (TagIs(tag, "FAMC") || TagIs(tag, "FAMS")) {
            const bool famc = TagIs(tag, "FAMC");
            const std::string linked = famc ? UpperReference(r.Value) : std::string();
            const std::string value = famc ? TrimCopy(r.Value) : std::string();
            if (ownExport && !famc) spouseFamilies.push_back(UpperReference(TrimCopy(r.Value)));
            if (!famc && !ownExport) spouseFamilyLines.emplace_back(p, familyNumbers.Of(UpperReference(r.Value)));
            bool byBirth = true;
            TTagNode* const before = personStack.topLast;
            std::uint32_t claim = FamilyNumbers::kNone;
            if (famc && !linked.empty()) claim = AddChildFamilyLine(familyNumbers.Of(linked), p, before);
            while (Next() && r.Level > 1) {
                KeepCurrentPersonLine();
                if (famc && r.Level == 2 && TagIs(r.Tag, "PEDI") && !IsBirthPedigree(r.Value)) byBirth = false;
            }
            if (claim != FamilyNumbers::kNone && personStack.topLast != before) childFamilyLines[claim].kept = true;
            if (famc && personStack.topLast == before) {
                plainChildLines.push_back({before, value, claim});
            } else if (famc) {
                // A link kept for its lines would be written ahead of the plain
                // links before it, which the export adds at the end: those are
                // kept in their places too.
                TTagNode* lastAfter = nullptr;
                TTagNode* lastPut = nullptr;
                for (const PlainChildLine& line : plainChildLines) {
                    TTagNode* at = line.after && line.after == lastAfter ? lastPut : line.after;
                    if (!at) continue;
                    auto node = std::make_unique<TTagNode>();
                    node->Tag.assign("FAMC");
                    node->Value.assign(line.ref);
                    node->NextSibling = std::move(at->NextSibling);
                    at->NextSibling = std::move(node);
                    lastAfter = line.after;
                    lastPut = at->NextSibling.get();
                    if (line.claim != FamilyNumbers::kNone) childFamilyLines[line.claim].kept = true;
                }
                plainChildLines.clear();
            }
            // In our own files the parents' family is the first one the person is a child of by birth.
            // A link to a kept family record (of no spouse, written where it was read) may stand
            // ahead of it and gives no parents.
            const bool keptRecord = ownExport && famc && !IsOwnFamilyReference(value);
            if (famc && (!byBirth || (ownExport && (keptRecord ? childFamilySeen : std::exchange(childFamilySeen, true)))))
                notBirthChildren[linked].emplace_back(ReferenceOf(p));
            else if (famc && !ownExport && !linked.empty())
                birthFamilies.push_back(linked);
        } else if (TagIs(tag, "NOTE")) {
            ReadPersonText(*this, p, p->Notes);
        } else if (TagIs(tag, "SOUR")) {
            ReadPersonText(*this, p, p->Sources);
        } else if (TagIs(tag, "ASSO")) {
            const std::string ref = r.Value;
            if (Next() && r.Level == 2 && TagIs(r.Tag, "RELA")) {
                if (IsGodparentRelation(r.Value)) AppendChurch(p, 4, ref);
                else {
                    KeepLine(personStack, 1, "ASSO", ref);
                    KeepLine(personStack, 2, "RELA", r.Value);
                }
                read = Next();
            } else {
                read = r.Level >= 0;
            }
            continue;
        } else if (TagIs(tag, "OBJE")) {
            ReadGedcomMedia(std::string(), p, nullptr);
            read = Next();
            continue;
        } else if (TagIs(tag, "EVEN")) {
            const std::string e = r.Value;
            if (Next() && r.Level == 2 && StartsNoCase(r.Tag, "TYP") && StartsNoCase(r.Value, "Ruf") && !e.empty() &&
                p->GivenNames.view().find(e) != std::string_view::npos) {
                MarkCallName(p->GivenNames, e);
                // The name as the file gave it lacks this mark: it is written from the fields.
                if (!namesAsGiven.empty() && namesAsGiven.back() == p) namesAsGiven.pop_back();
                KeepCurrentPersonLine();
                read = Next();
            } else {
                KeepLine(personStack, 1, "EVEN", e);
                read = r.Level >= 0;
            }
            continue;
        } else {
            KeepCurrentPersonLine();
            KeepDeeperPersonLines(1);
        }
        read = r.Level >= 0;
    }
    if (spouseFamilies.size() > 1) {
        std::vector<std::string>& order = spouseFamilyOrder[p];
        for (std::string& f : spouseFamilies) order.push_back(std::move(f));
    }
    if (birthFamilies.size() > 1) childFamilyOrder[p] = std::move(birthFamilies);
    KeepDirectPictureLinks(p);
    GivePersonTexts(p);
    KeepRecordNotes(p);
    PlaceHeldShares();
    keptPerson = nullptr;
    if (number) {
        const std::uint16_t sexMark = sexRead ? kPersonSexRead : 0;
        personRecords[number] = static_cast<std::uint16_t>(kPersonRecordRead | sexMark | FirstEventMarks(firstEvents));
    }
}

void GedcomImportRun::HoldPersonTexts(TPerson* person) {
    if (!person) return;
    for (const auto& [held, field] : {std::pair{&heldTexts[0], &person->Notes}, std::pair{&heldTexts[1], &person->Sources}}) {
        // Most persons are read in one record: no text to hold yet.
        if (field->empty()) {
            held->text.clear();
            held->form = StoredForm::Ascii;
            continue;
        }
        held->text.assign(field->view());
        held->form = StoredFormOf(held->text);
    }
}

void GedcomImportRun::GivePersonTexts(TPerson* person) {
    if (!person) return;
    for (const auto& [held, field] : {std::pair{&heldTexts[0], &person->Notes}, std::pair{&heldTexts[1], &person->Sources}})
        if (held->text != field->view()) AssignReadText(*field, held->text);
}

void GedcomImportRun::ReadFieldLine(TPerson* p, std::string_view tag, bool further, bool keptBare) {
    // The export fills the tree's first line of the tag with the field: that
    // is the field's line, kept without value for the lines below it (those
    // of a line without value too). A further line keeps its value and
    // stands behind such a line.
    const auto fieldLineAhead = [&] {
        if (further && !HasTopNode(p->TagTree.get(), tag)) KeepLine(personStack, 1, tag, std::string_view());
    };
    if (further && keptBare) {
        fieldLineAhead();
        KeepCurrentPersonLine();
        KeepDeeperPersonLines(1);
        return;
    }
    const std::string value = further ? reader.Value : std::string();
    if (!Next() || reader.Level <= 1) return;
    fieldLineAhead();
    KeepLine(personStack, 1, tag, value);
    KeepCurrentPersonLine();
    KeepDeeperPersonLines(1);
}
