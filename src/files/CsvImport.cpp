// Reading a table into new persons, and the import command.

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/Language.h"
#include "app/Notices.h"
#include "app/Progress.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "files/CsvTable.h"
#include "files/FileGlobals.h"
#include "files/GedcomChildLimit.h"
#include "model/FamilyOrder.h"
#include "model/Person.h"
#include "model/RecordTexts.h"
#include "model/Relations.h"
#include "model/Relatives.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"
#include "platform/CodePage.h"
#include "platform/FileOps.h"
#include "platform/MessageBox.h"

// ---- The result's chain --------------------------------------------------------------

CsvReadResult::CsvReadResult(CsvReadResult&& other) noexcept
    : code(other.code), persons(other.persons), encoding(other.encoding), separator(other.separator),
      columnFields(std::move(other.columnFields)), first_(other.first_) {
    // The moved-from result gives up the chain, so its destructor frees nothing this one now
    // holds.
    other.first_ = nullptr;
}

// Adopt(other.Release()) frees this result's old chain, takes over other's chain and leaves other
// empty. The remaining fields are then copied or moved over.
CsvReadResult& CsvReadResult::operator=(CsvReadResult&& other) noexcept {
    if (this != &other) {
        Adopt(other.Release());
        code = other.code;
        persons = other.persons;
        encoding = other.encoding;
        separator = other.separator;
        columnFields = std::move(other.columnFields);
    }
    return *this;
}

// Adopt(nullptr) frees whatever chain is still held, so a result that was never released takes its
// persons with it.
CsvReadResult::~CsvReadResult() { Adopt(nullptr); }

TPerson* CsvReadResult::Release() {
    TPerson* first = first_;
    first_ = nullptr;
    return first;
}

// Adopting the chain already held keeps it rather than freeing it, so handing back the same first
// record is harmless.
void CsvReadResult::Adopt(TPerson* first) {
    if (first_ && first_ != first) DestroyPersonChain(first_);
    first_ = first;
}

namespace {

// Records of a table: lines that end at CR, LF, CR LF or LF CR outside
// double quotes (a quoted cell may hold line breaks).
template <class Ch>
class RecordReader {
public:
    explicit RecordReader(std::basic_string_view<Ch> text) : text_(text) {}
    bool AtEnd() const { return pos_ >= text_.size(); }
    std::size_t Position() const { return pos_; }

    // Each double quote flips the quote state, so a doubled quote inside a quoted cell flips it
    // twice and changes nothing. A CR LF or LF CR pair is taken as one break, while CR CR gives
    // two. For example, "a\r\n\r\nb" yields "a", "", "b"; the empty record later becomes a blank
    // row that is dropped.
    std::basic_string_view<Ch> Next() {
        const std::size_t start = pos_;
        bool inQuotes = false;
        for (std::size_t i = pos_; i < text_.size(); ++i) {
            const Ch c = text_[i];
            if (c == Ch('"')) {
                inQuotes = !inQuotes;
            } else if ((c == Ch('\n') || c == Ch('\r')) && !inQuotes) {
                const Ch partner = c == Ch('\n') ? Ch('\r') : Ch('\n');
                pos_ = i + 1;
                if (pos_ < text_.size() && text_[pos_] == partner) ++pos_;
                return text_.substr(start, i - start);
            }
        }
        // When no unquoted break is left, the rest of the text is the last record, and AtEnd turns
        // true. An unclosed quote therefore swallows everything after it.
        pos_ = text_.size();
        return text_.substr(start);
    }

private:
    std::basic_string_view<Ch> text_;
    std::size_t pos_ = 0;
};

// Removes at most one character, and only when the line ends in c.
template <class Ch>
void DropTrailing(std::basic_string_view<Ch>& line, Ch c) {
    if (!line.empty() && line.back() == c) line.remove_suffix(1);
}

// Narrow cells are already stored text and are returned by reference without a copy. UTF-16 cells
// are converted.
const std::string& ToStored(const std::string& cell) { return cell; }
std::string ToStored(const std::u16string& cell) { return WideToStored(cell); }

// Header cells only need their ASCII names.
std::string HeaderText(const std::string& cell) { return cell; }
std::string HeaderText(const std::u16string& cell) { return WideToAnsi(cell); }

// ";" unless "," occurs more often outside quotes, TAB when it beats both.
template <class Ch>
char ChooseSeparator(std::basic_string_view<Ch> header) {
    char separator = ';';
    int count = CsvFieldCount(header, ';');
    const int commas = CsvFieldCount(header, ',');
    if (commas > count) {
        separator = ',';
        count = commas;
    }
    if (CsvFieldCount(header, '\t') > count) separator = '\t';
    return separator;
}

// The reader's pass over one table.
class TableReader {
public:
    TableReader(CsvReadResult& result, const CsvReadOptions& options, std::int64_t totalBytes)
        : result_(result), options_(options), totalBytes_(totalBytes) {}

    // bytesPerUnit and offset turn a position in text units back into a file offset for progress.
    // For UTF-16, position 100 reports 2 + 100 * 2 = 202 bytes.
    template <class Ch>
    void Read(std::basic_string_view<Ch> text, std::int64_t bytesPerUnit, std::int64_t offset) {
        RecordReader<Ch> reader(text);
        if (reader.AtEnd()) {
            result_.code = CsvNoTable;
            return;
        }
        std::basic_string_view<Ch> header = reader.Next();
        DropTrailing(header, Ch('\n'));
        if (!MapColumns(header)) {
            result_.code = CsvNoTable;
            return;
        }
        std::vector<std::basic_string<Ch>> cells;
        while (!reader.AtEnd()) {
            std::basic_string_view<Ch> line = reader.Next();
            // Next already cuts the line at its break, so these only strip a break character left
            // at the very end, as after an unclosed quote.
            DropTrailing(line, Ch('\n'));
            DropTrailing(line, Ch('\r'));
            SplitCsvLine(line, result_.separator, cells);
            AddRow(cells);
            // Reports every 256 rows. rows_ counts blank rows too, so the steps follow the lines
            // read, not the persons made.
            if ((rows_ & 255) == 0 && options_.progress)
                options_.progress(offset + static_cast<std::int64_t>(reader.Position()) * bytesPerUnit, totalBytes_, 1);
        }
        Finish();
    }

private:
    template <class Ch>
    bool MapColumns(std::basic_string_view<Ch> header) {
        // occurrences_ records which column of its field each column is. "MARR.DATE.1" and
        // "MARR.DATE.2" both map to field 109 with occurrences 1 and 2, and SetPersonField picks
        // the partner entry from that.
        result_.separator = ChooseSeparator(header);
        std::vector<std::basic_string<Ch>> cells;
        SplitCsvLine(header, result_.separator, cells);
        bool known = false;
        std::unordered_map<int, int> seen; // columns of each field so far
        for (const auto& cell : cells) {
            const int field = CsvHeaderToField(HeaderText(cell));
            result_.columnFields.push_back(field);
            occurrences_.push_back(++seen[field]);
            known = known || field != 0;
        }
        bool surname = false, givenNames = false;
        for (const int f : result_.columnFields) {
            surname = surname || f == CsvSurname;
            givenNames = givenNames || f == CsvGivenNames;
        }
        // A table with its own surname column keeps NAME from setting the birth name, and likewise
        // for given names. With only a surname column, nameRules_ is CsvNameSetsGivenNames.
        nameRules_ = (surname ? 0u : CsvNameSetsBirthName) | (givenNames ? 0u : CsvNameSetsGivenNames);
        // The header is a table only if at least one cell names a known field; otherwise Read
        // reports CsvNoTable.
        return known;
    }

    template <class Str>
    void AddRow(const std::vector<Str>& cells) {
        ++rows_;
        // WorkNumber is the index the person will have in persons_. A blank row destroyed below
        // leaves that number free for the next row.
        TPerson* p = AppendNewPerson(nullptr);
        p->WorkNumber = static_cast<std::int64_t>(persons_.size());
        bool filled = false;
        const std::size_t columns = result_.columnFields.size();
        // Cells beyond the header's columns are ignored. A short row leaves the remaining fields
        // unset.
        for (std::size_t i = 0; i < columns && i < cells.size(); ++i) {
            const auto& text = ToStored(cells[i]);
            // Any non-blank cell makes the row a person, even one in an unknown column.
            filled = filled || text.find_first_not_of(' ') != std::string::npos;
            if (result_.columnFields[i] != 0)
                SetPersonField(p, result_.columnFields[i], occurrences_[i], text, nameRules_);
        }
        if (!filled) {
            DestroyPerson(p);
            return;
        }
        // Kept rows form a chain linked by Next and Previous in file order.
        if (!persons_.empty()) {
            persons_.back()->Next = p;
            p->Previous = persons_.back();
        }
        persons_.push_back(p);
    }

    void Finish() {
        // The chain is handed to the result first, so it is owned and freed with the result even
        // when the table is refused below.
        result_.Adopt(persons_.empty() ? nullptr : persons_.front());
        result_.persons = static_cast<int>(persons_.size());
        // The index must hold every key before LinkPersons resolves references. LinkPersons also
        // fills childCounts_, which the checks below need.
        SetPendingReferences();
        LinkPersons();
        // Every child holds every other of its parents as a sibling: a parent
        // of too many children, or families too large together, are refused
        // before the entries are made.
        if (std::any_of(childCounts_.begin(), childCounts_.end(), [](int n) { return n > MaxChildrenOfOneParent; }))
            result_.code = CsvTooManyChildren;
        else if (!SiblingEntryBound{}.Holds(SiblingEntries(), static_cast<std::int64_t>(persons_.size())))
            result_.code = CsvTooManySiblings;
        else
            AddSiblings();
        // GetSex's result is mapped 0 to 1, 1 to 2 and anything else to 3.
        for (TPerson* p : persons_) {
            if (p->Sex == 0) {
                const int sex = GetSex(p);
                p->Sex = sex == 0 ? 1 : sex == 1 ? 2 : 3;
            }
            // This must come last because NameOf and the per-parent vectors are indexed by
            // WorkNumber. Afterwards the numbers and import records are no longer needed.
            p->ImportRecord.reset();
            p->WorkNumber = 0;
        }
    }

    // Keys from the names and references from the name texts where the row gave none.
    void SetPendingReferences() {
        // A row without its own key is keyed by its given names and birth name joined by
        // JoinWithBlank. Missing parent and partner references fall back to the name texts, so a
        // FATH name can match another row's name key. Keys held by several rows find nobody.
        index_.Reserve(persons_.size());
        for (TPerson* p : persons_) {
            CsvPendingRefs& r = EnsurePendingRefs(p);
            if (r.key.empty()) r.key = JoinWithBlank(p->GivenNames.view(), p->BirthName.view());
            if (r.father.empty()) r.father = p->FatherName.str();
            if (r.mother.empty()) r.mother = p->MotherName.str();
            std::size_t j = 0;
            for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get(), ++j) {
                // The partner references grow to one slot per partner entry.
                if (r.partners.size() <= j) r.partners.resize(j + 1);
                if (r.partners[j].empty()) r.partners[j] = e->PartnerName.str();
            }
            index_.Add(r.key, p);
        }
    }

    // The display name relatives' entries hold, made once per person.
    const std::string& NameOf(const TPerson* p) {
        std::string& name = names_[static_cast<std::size_t>(p->WorkNumber)];
        if (name.empty()) name = FormatPersonName(p);
        return name;
    }

    // childTails_ holds each parent's last child entry, so children are appended in file order
    // without walking the list. A person named as their own parent gets no entry.
    void AppendChild(TPerson* parent, TPerson* child) {
        if (parent == child) return;
        TRelativeEntry*& tail = childTails_[static_cast<std::size_t>(parent->WorkNumber)];
        // When the father and mother are the same row, the second call for the same child sees it
        // as the tail and is skipped. Because of that, childCounts_ counts the child once.
        if (tail && tail->Person == child) return; // father and mother are the same row
        auto entry = std::make_unique<TRelativeEntry>();
        entry->Person = child;
        entry->NameText.assign(NameOf(child));
        TRelativeEntry* raw = entry.get();
        (tail ? tail->Next : parent->Children) = std::move(entry);
        tail = raw;
        ++childCounts_[static_cast<std::size_t>(parent->WorkNumber)];
    }

    // A reference with no unique match leaves Father or Mother null, and no child entry is made.
    void LinkPersons() {
        names_.assign(persons_.size(), std::string());
        childTails_.assign(persons_.size(), nullptr);
        childCounts_.assign(persons_.size(), 0);
        const int total = static_cast<int>(persons_.size());
        for (TPerson* p : persons_) {
            const CsvPendingRefs* refs = PendingRefsOf(p);
            if (!refs) continue;
            if (!refs->father.empty()) {
                p->Father = index_.FindPersonByRefn(refs->father);
                if (p->Father) AppendChild(p->Father, p);
            }
            if (!refs->mother.empty()) {
                p->Mother = index_.FindPersonByRefn(refs->mother);
                if (p->Mother) AppendChild(p->Mother, p);
            }
            for (std::size_t j = 0; j < refs->partners.size(); ++j)
                if (!refs->partners[j].empty())
                    SetPartnerLink(p, static_cast<int>(j), index_.FindPersonByRefn(refs->partners[j]));
            // Pass 2 reports every 256 persons, counted by WorkNumber out of all persons.
            if ((p->WorkNumber & 255) == 0 && options_.progress) options_.progress(p->WorkNumber, total, 2);
        }
    }

    // The entries AddSiblings makes, or more: the children of the father and
    // of the mother but the person, those of the pair counted once.
    std::int64_t SiblingEntries() const {
        // The pair key puts the father's number in the upper 32 bits and the mother's in the lower
        // 32.
        std::unordered_map<std::uint64_t, std::int64_t> ofPair;
        const auto pair = [](const TPerson* p) {
            return static_cast<std::uint64_t>(p->Father->WorkNumber) << 32 | static_cast<std::uint64_t>(p->Mother->WorkNumber);
        };
        for (const TPerson* p : persons_)
            if (p->Father && p->Mother && p->Father != p->Mother) ++ofPair[pair(p)];
        std::int64_t entries = 0;
        for (const TPerson* p : persons_) {
            const auto of = [&](const TPerson* parent) {
                return parent ? std::int64_t{childCounts_[static_cast<std::size_t>(parent->WorkNumber)]} : 0;
            };
            // Children of exactly this pair sit in both parents' lists and are counted once, and
            // the person itself is left out. For example, a father with 3 children and a mother
            // with 2, sharing 2: 3 + 2 - 2 - 1 = 2. A single parent, or the same row as both,
            // counts that parent's children minus 1.
            if (p->Father && p->Mother && p->Father != p->Mother) entries += of(p->Father) + of(p->Mother) - ofPair[pair(p)] - 1;
            else if (p->Father || p->Mother) entries += of(p->Father ? p->Father : p->Mother) - 1;
        }
        return entries;
    }

    // Every other linked child of the person's father, then of its mother.
    void AddSiblings() {
        std::unordered_set<const TPerson*> added;
        for (TPerson* p : persons_) {
            TRelativeEntry* tail = nullptr;
            added.clear();
            for (TPerson* parent : {p->Father, p->Mother}) {
                if (!parent) continue;
                for (const TRelativeEntry* c = parent->Children.get(); c; c = c->Next.get()) {
                    if (!c->Person || c->Person == p) continue;
                    // Only with both parents set can a child come from both lists, and this
                    // includes the case where father and mother are one row; the set keeps it
                    // once.
                    if (p->Father && p->Mother && !added.insert(c->Person).second) continue;
                    auto entry = std::make_unique<TRelativeEntry>();
                    entry->Person = c->Person;
                    entry->NameText.assign(NameOf(c->Person));
                    TRelativeEntry* raw = entry.get();
                    (tail ? tail->Next : p->Siblings) = std::move(entry);
                    tail = raw;
                }
            }
        }
    }

    CsvReadResult& result_;
    const CsvReadOptions& options_;
    std::int64_t totalBytes_;
    // Parallel to columnFields: the occurrence of each column among the columns of its field.
    std::vector<int> occurrences_;
    unsigned nameRules_ = CsvNameSetsAll;
    int rows_ = 0;
    std::vector<TPerson*> persons_;
    // names_, childTails_ and childCounts_ are indexed by WorkNumber and sized in LinkPersons.
    std::vector<std::string> names_;
    std::vector<TRelativeEntry*> childTails_;
    std::vector<int> childCounts_;
    CsvRefnIndex index_;
};

} // namespace

// The encoding is chosen by the leading bytes: FF FE means UTF-16 little-endian, EF BB BF means
// narrow text after the mark, and anything else is narrow text from the first byte.
CsvReadResult ReadCsvTable(std::string_view bytes, const CsvReadOptions& options) {
    CsvReadResult result;
    TableReader reader(result, options, static_cast<std::int64_t>(bytes.size()));
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        result.encoding = CsvEncoding::Utf16;
        // A last odd byte is no character.
        std::u16string units((bytes.size() - 2) / 2, u'\0');
        for (std::size_t i = 0; i < units.size(); ++i)
            units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                             static_cast<unsigned char>(bytes[3 + 2 * i]) << 8);
        reader.Read(std::u16string_view(units), 2, 2);
    } else if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        result.encoding = CsvEncoding::Utf8Bom;
        reader.Read(bytes.substr(3), 1, 3);
    } else {
        reader.Read(bytes, 1, 0);
    }
    return result;
}

CsvImportResult ReadTableIntoFamily(const std::string& path) {
    CsvImportResult out;
    std::string bytes;
    // A file that cannot be read yields CsvOpenError before any progress window is shown.
    if (!ReadWholeFile(path, bytes)) {
        out.code = CsvOpenError;
        out.messages.push_back({FileMessage::Error, LANG_KEY("CouldNotOpenFile"), 0});
        return out;
    }
    ProgressSetCaption(GetLangText("LoadFile"));
    ProgressShow();
    CsvReadOptions options;
    int lastPass = 0;
    options.progress = [&lastPass](std::int64_t done, std::int64_t total, int pass) {
        // The bar counts in steps of the item count; a very large file counts in kilobytes.
        const std::int64_t scale = total > (1 << 30) ? 1024 : 1;
        if (pass != lastPass) {
            SetProgressCount(static_cast<int>(total / scale));
            lastPass = pass;
        }
        ShowProgress(static_cast<int>(done / scale), pass, 2);
    };
    CsvReadResult result = ReadCsvTable(bytes, options);
    // The file's bytes are freed once the persons exist, before the family is rebuilt.
    bytes.clear();
    bytes.shrink_to_fit();
    out.code = result.code;
    // On any refusal the open family is untouched. The persons read are freed with result when it
    // goes out of scope.
    if (result.code != CsvOk) {
        ProgressClose();
        if (result.code == CsvTooManyChildren)
            out.messages.push_back({FileMessage::Error, LANG_KEY("TooManyChildrenInFamily"), MaxChildrenOfOneParent});
        else if (result.code == CsvTooManySiblings)
            out.messages.push_back(
                {FileMessage::Error, LANG_KEY("TooManySiblingsInFile"), static_cast<int>(SiblingEntryBound{}.perPerson)});
        else
            out.messages.push_back({FileMessage::Error, LANG_KEY("NoCsvFile"), 0});
        return out;
    }

    // A table after all: only now does it replace the family.
    ClearFamily();
    OriginatorText.clear();
    FamilyList = nullptr;
    LastFileName = path;
    CurrentFamilyFileName = path;
    FamilyList = result.Release();
    SortFamily(false, false);
    // The start and current person are cleared because the records they pointed to were freed with
    // the old family.
    StartPersonMode = 0;
    StartPerson = nullptr;
    CurrentPerson = nullptr;
    ProgressClose();
    out.persons = result.persons;
    out.messages.push_back({FileMessage::Notice, LANG_KEY("xPersonsLoaded"), result.persons});
    return out;
}

// The loaded notice is shown even when quiet. A refusal for too many children or siblings is shown
// regardless of quiet and sets told. Other errors are shown only when not quiet.
int ImportCsvFile(bool quiet, bool* told) {
    ShowFileWaitCursor(true);
    const CsvImportResult result = ReadTableIntoFamily(TargetFileName);
    ShowFileWaitCursor(false);
    for (const FileMessage& m : result.messages) {
        if (m.kind == FileMessage::Notice) {
            ShowOkNotice(Info, "Dateien", "Info", FormatLangCount(m.key, m.number));
        } else if (result.code == CsvTooManyChildren || result.code == CsvTooManySiblings) {
            // A table refused is no file of another format: it is said why.
            ShowMessageBox(FormatLangTextI(m.key, m.number), MB_OK | MB_ICONEXCLAMATION);
            if (told) *told = true;
        } else if (!quiet) {
            if (result.code == CsvOpenError)
                ShowCouldNotOpenFile();
            else
                ShowMessageBox(GetLangText(m.key), MB_OK | MB_ICONEXCLAMATION);
        }
    }
    // Returns 1 only for CsvOk, whatever messages were shown.
    return result.Loaded() ? 1 : 0;
}
