// NOTE, SOUR, SUBM and OBJE records and the multimedia structures of persons
// and families. Notes, sources and multimedia records apply wherever they
// stand: their texts are collected by reference and put in place of the
// references once the file is read, each person's texts scanned once.

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "files/FileGlobals.h"
#include "files/GedcomImportRun.h"
#include "files/KeptRecordText.h" // ComposeSourceText
#include "model/Media.h"
#include "model/TagLines.h"
#include "model/RecordTexts.h"
#include "platform/CStrings.h"
#include "platform/CodePage.h"
#include "platform/PathParts.h"
#include "platform/StoredText.h"

void GedcomImportRun::ReadNoteRecord() {
    GedcomLineReader& r = reader;
    const std::string key = UpperReference(r.Tag);
    std::string reference = r.Tag;
    // A further record of the reference is kept as one of its own; the first gives the pointers' text.
    const bool twice = noteTexts.count(key) > 0;
    if (twice) ReportRecordTwice();
    activeStack = &fileStack;
    KeepFileRecordLine();
    // Text on the record line begins the note.
    std::string text = r.RecordText;
    StoredForm form = StoredFormOf(text);
    while (Next() && r.Level > 0) {
        if (r.Level == 1 && r.Tag[0] == '@' && (EqualsNoCase(r.Value, "CONT") || EqualsNoCase(r.Value, "CONC"))) {
            // "1 @N1@ CONT text": the reference repeated before the tag.
            r.Tag = EqualsNoCase(r.Value, "CONT") ? "CONT" : "CONC";
            r.CurrentTagPath = r.Tag;
            r.Value = std::move(r.RecordText);
            r.RecordText.clear();
        }
        if (r.Level == 1 && (r.Tag == "CONT" || r.Tag == "CONC")) {
            if (r.Tag == "CONT" && !text.empty()) text += "\r\n";
            AppendStoredPiece(text, form, r.Value);
        }
        KeepFileRecordLine();
    }
    if (!twice) noteTexts[key] = {std::move(text), {}, std::move(reference), {}};
}

namespace {

// Each part joined as it reads, as the lines of a note are.
void AppendLine(std::string& text, StoredForm& form, std::string_view part) {
    if (part.empty()) return;
    if (!text.empty()) text += "\r\n";
    AppendStoredPiece(text, form, part);
}

} // namespace

void GedcomImportRun::ReadSourceRecord() {
    GedcomLineReader& r = reader;
    const std::string key = UpperReference(r.Tag);
    std::string reference = r.Tag;
    // As a note record's: the first of a reference gives the pointers' text.
    const bool twice = sourceTexts.count(key) > 0;
    if (twice) ReportRecordTwice();
    activeStack = &fileStack;
    KeepFileRecordLine();
    std::string text, abbr, title, body, dataNote;
    StoredForm form = StoredForm::Ascii;
    bool read = Next();
    while (read && r.Level > 0) {
        KeepFileRecordLine();
        if (r.Level == 1 && r.Tag == "DATA") {
            read = Next();
            while (read && r.Level > 1) {
                KeepFileRecordLine();
                if (r.Tag == "NOTE") {
                    const int level = r.Level;
                    dataNote = r.Value;
                    StoredForm noteForm = StoredFormOf(dataNote);
                    while ((read = Next()) && r.Level > level) {
                        KeepFileRecordLine();
                        if (r.Tag == "CONT") dataNote += "\r\n";
                        AppendStoredPiece(dataNote, noteForm,
                                          r.Tag == "CONT" || r.Tag == "CONC"
                                              ? r.Value
                                              : UnknownTagToSourceText(r.CurrentTagPath, r.Value));
                    }
                    continue;
                }
                AppendLine(text, form, UnknownTagToSourceText(r.CurrentTagPath, r.Value));
                read = Next();
            }
            continue;
        }
        if (r.Level == 1 && r.Tag == "ABBR") {
            abbr = r.Value;
        } else if (r.Level == 1 && (r.Tag == "TITL" || r.Tag == "TEXT")) {
            std::string& field = r.Tag == "TITL" ? title : body;
            field = r.Value;
            StoredForm fieldForm = StoredFormOf(field);
            while ((read = Next()) && r.Level > 1) {
                KeepFileRecordLine();
                if (r.Tag == "CONT") {
                    field += "\r\n";
                    AppendStoredPiece(field, fieldForm, r.Value);
                } else if (r.Tag == "CONC") {
                    AppendStoredPiece(field, fieldForm, r.Value);
                } else {
                    AppendLine(field, fieldForm, UnknownTagToSourceText(r.CurrentTagPath, r.Value));
                }
            }
            continue;
        } else {
            AppendLine(text, form, UnknownTagToSourceText(r.CurrentTagPath, r.Value));
        }
        read = Next();
    }
    ComposeSourceText(text, form, abbr, title, body, dataNote);
    if (!twice) sourceTexts[key] = {std::move(text), {}, std::move(reference), {}};
}

void GedcomImportRun::ReadSubmitterRecord() {
    GedcomLineReader& r = reader;
    const std::string ref(TrimBlanksAndTabs(r.Tag));
    activeStack = nullptr;
    // The submitter the header names (without one, the first) gives its name
    // and address to the originator; its other lines (phone, mail,
    // identifiers, change dates) are kept with the file's records, and the
    // export writes them into its own submitter record.
    const bool first = submitterRecords++ == 0;
    const bool gives = !originatorGiven && (headerSubmitter.empty() ? first : EqualsNoCase(ref, headerSubmitter));
    originatorGiven = originatorGiven || gives;
    // Any other submitter is kept whole (its name too) and written back as the
    // record it was: its name line tells it from the originator's lines, so
    // one the file gave none gets an empty one. The first one's name and
    // address are remembered, for a header naming a submitter that is not there.
    struct Line {
        int level;
        std::string tag, value;
    };
    std::vector<Line> whole;
    bool named = false;
    bool originator = false, kept = false;
    std::string text; // the originator's lines, each ended by "\n"
    std::string line; // the line read last, which a CONC goes on
    StoredForm form = StoredForm::Ascii;
    bool open = false;
    while (Next() && r.Level > 0) {
        if (r.Level == 1)
            originator = r.Tag == "NAME" || r.Tag == "ADDR" || r.Tag == "CONT" || r.Tag == "CONC";
        if (!gives) {
            named = named || (r.Level == 1 && r.Tag == "NAME");
            whole.push_back({r.Level, std::string(r.TagLast()), r.Value});
        } else if (!originator) {
            if (!kept) KeepLine(fileStack, 0, ref, "SUBM");
            kept = true;
            KeepLine(fileStack, r.Level, r.TagLast(), r.Value);
        }
        if (!originator || (!gives && !first)) continue;
        // A CONC line goes on the line before it (an address line too long
        // for one GEDCOM line), joined as each reads: each line is decoded alone.
        if (r.Tag == "CONC" && open) {
            AppendStoredPiece(line, form, r.Value);
            continue;
        }
        if (open) text += line + "\n";
        line = r.Value;
        form = StoredFormOf(line);
        open = true;
    }
    if (open) text += line + "\n";
    if (gives) {
        OriginatorText += text;
        return;
    }
    TTagNode* record = KeepLine(fileStack, 0, ref, "SUBM");
    if (!named) KeepLine(fileStack, 1, "NAME", std::string_view());
    for (const Line& l : whole) KeepLine(fileStack, l.level, l.tag, l.value);
    if (first) firstSubmitter = {record, std::move(text)};
}

void GedcomImportRun::SettleOriginator() {
    if (originatorGiven || !firstSubmitter.record) return;
    // The header named no submitter of the file: the first gives the originator after all.
    originatorGiven = true;
    OriginatorText += firstSubmitter.text;
    for (TagTreePtr* slot = &firstSubmitter.record->FirstChild; *slot;) {
        const std::string_view tag = (*slot)->Tag.view();
        if (tag == "NAME" || tag == "ADDR" || tag == "CONT" || tag == "CONC") {
            TagTreePtr gone = std::move(*slot);
            *slot = std::move(gone->NextSibling);
        } else {
            slot = &(*slot)->NextSibling;
        }
    }
    if (firstSubmitter.record->FirstChild) return;
    for (TagTreePtr* slot = &FileTagTree; *slot; slot = &(*slot)->NextSibling)
        if (slot->get() == firstSubmitter.record) {
            TagTreePtr gone = std::move(*slot);
            *slot = std::move(gone->NextSibling);
            break;
        }
}

void GedcomImportRun::ReadMediaRecord() {
    GedcomLineReader& r = reader;
    MediaRecord record;
    const std::string key = UpperReference(r.Tag);
    // A record with lines no media entry takes stays whole with the file's
    // records (its FILE too), so that one OBJE record stands for the picture
    // and the persons' entries of that file point to it when exported.
    struct Line {
        int level;
        std::string tag, value;
    };
    std::vector<Line> lines{{0, r.Tag, r.Value}};
    // A further record of the reference is kept as one of its own: the first
    // gives the pointers' picture.
    const bool twice = mediaRecords.count(key) > 0;
    if (twice) ReportRecordTwice();
    bool other = false;
    activeStack = nullptr;
    while (Next() && r.Level > 0) {
        if (r.Level == 1 && r.Tag == "FILE") record.file = r.Value;
        else if (r.Level == 1 && r.Tag == "TITL") record.title = r.Value;
        else other = true;
        lines.push_back({r.Level, std::string(TagPathLast(r.CurrentTagPath)), r.RecordText.empty() ? r.Value : r.Value + " " + r.RecordText});
    }
    if (twice && !other && !record.file.empty()) {
        // Kept as a record nothing links is, so that it reads back the same.
        furtherMediaRecords.emplace_back(key, std::move(record));
        return;
    }
    if (other || twice) {
        fileStack.SetDepth(0);
        fileStack.SetPointerDepth(0);
        for (const Line& l : lines) KeepLine(fileStack, l.level, l.tag, l.value);
        record.kept = true;
    }
    if (!twice) mediaRecords[key] = std::move(record);
}

namespace {

// Folder (with its last separator) and file name of another program's stored path.
// A path naming a folder (or a link ending in a slash) has no name of its
// own: the whole path is the entry's name, so that the link stays.
void SplitMediaFile(const std::string& file, std::string& folder, std::string& name) {
    folder = ExtractMediaFolder(file);
    name = ExtractMediaFileName(file);
    if (name.empty()) {
        name = file;
        folder.clear();
    }
}

// Whether a line below the top level of the tree is an OBJE with this pointer.
bool EventLinksPicture(const TTagNode* tree, std::string_view pointer) {
    std::vector<const TTagNode*> todo;
    for (const TTagNode* n = tree; n; n = n->NextSibling.get())
        if (n->FirstChild) todo.push_back(n->FirstChild.get());
    while (!todo.empty()) {
        const TTagNode* n = todo.back();
        todo.pop_back();
        if (n->NextSibling) todo.push_back(n->NextSibling.get());
        if (n->Tag.view() == "OBJE" && EqualsNoCase(n->Value.view(), pointer)) return true;
        if (n->FirstChild) todo.push_back(n->FirstChild.get());
    }
    return false;
}

// A line at the end of a kept OBJE, unless it has one of the tag or the value is empty.
void KeepMediaLine(TTagNode* obje, std::string_view tag, std::string_view value) {
    if (!obje || value.empty()) return;
    TagTreePtr* place = &obje->FirstChild;
    for (; *place; place = &(*place)->NextSibling)
        if ((*place)->Tag.view() == tag) return;
    // A title of its own stands where the file had the title.
    if (tag == "TITL")
        for (TTagNode* c = obje->FirstChild.get(); c; c = c->NextSibling.get())
            if (c->Tag.view() == kMediaTitlePlaceTag) {
                c->Tag.assign(tag);
                c->Value.assign(value);
                return;
            }
    *place = std::make_unique<TTagNode>();
    (*place)->Tag.assign(tag);
    (*place)->Value.assign(value);
}

void KeepMediaTitle(TTagNode* obje, std::string_view title) { KeepMediaLine(obje, "TITL", title); }

// Every kept OBJE of the tree but one whose FILE names the file gets the title.
void KeepMediaTitles(TTagNode* tree, std::string_view file, const TTagNode* except, std::string_view title) {
    std::vector<TTagNode*> todo;
    if (tree) todo.push_back(tree);
    while (!todo.empty()) {
        TTagNode* n = todo.back();
        todo.pop_back();
        if (n->NextSibling) todo.push_back(n->NextSibling.get());
        if (n->FirstChild) todo.push_back(n->FirstChild.get());
        if (n == except || n->Tag.view() != "OBJE" || !n->Value.empty()) continue;
        for (const TTagNode* c = n->FirstChild.get(); c; c = c->NextSibling.get())
            if (c->Tag.view() == "FILE" && c->Value.view() == file) KeepMediaTitle(n, title);
    }
}

// Whether the line is an OBJE whose FILE names the file.
bool NamesFile(const TTagNode* n, std::string_view file) {
    if (n->Tag.view() != "OBJE" || !n->Value.empty()) return false;
    for (const TTagNode* c = n->FirstChild.get(); c; c = c->NextSibling.get())
        if (c->Tag.view() == "FILE" && c->Value.view() == file) return true;
    return false;
}

// Whether the top level of the tree has an OBJE whose FILE names the file.
bool TopLinksFile(const TTagNode* tree, std::string_view file) {
    for (const TTagNode* n = tree; n; n = n->NextSibling.get())
        if (NamesFile(n, file)) return true;
    return false;
}

// Whether the tree keeps an OBJE whose FILE names the file: the person's
// own, or one right below a line of his (an event's).
bool KeepsInlineFile(const TTagNode* tree, std::string_view file) {
    for (const TTagNode* top = tree; top; top = top->NextSibling.get())
        if (NamesFile(top, file) || TopLinksFile(top->FirstChild.get(), file)) return true;
    return false;
}

} // namespace

namespace {

// The number of lines right below a kept OBJE (none without one).
std::size_t KeptMediaLineCount(const TTagNode* obje) {
    std::size_t count = 0;
    for (const TTagNode* c = obje ? obje->FirstChild.get() : nullptr; c; c = c->NextSibling.get()) ++count;
    return count;
}

// A new line right below a kept OBJE, at the place given (at the end past it).
TTagNode* InsertMediaLine(TTagNode* obje, std::size_t at, std::string_view tag) {
    TagTreePtr* place = &obje->FirstChild;
    for (; *place && at > 0; --at) place = &(*place)->NextSibling;
    auto line = std::make_unique<TTagNode>();
    line->Tag.assign(tag);
    line->NextSibling = std::move(*place);
    *place = std::move(line);
    return place->get();
}

// The FORM an export gives a file by itself: its extension in lower case, or "unknown".
std::string FormOfFile(std::string_view file) {
    const std::size_t slash = file.find_last_of("/\\:");
    const std::string_view name = slash == std::string_view::npos ? file : file.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == name.size()) return "unknown";
    std::string form(name.substr(dot + 1));
    for (char& c : form)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return form;
}

} // namespace

void GedcomImportRun::ReadGedcomMedia(const std::string& title, TPerson* a, TPerson* b) {
    GedcomLineReader& r = reader;
    // A family's picture stays in the family's lines, an event's under its
    // event: the persons' entries show them, the export writes them there.
    const bool inFamily = activeStack == &family.stack;
    const bool inEvent = !inFamily && a && a == keptPerson && r.Level > 1;
    // The person's own link, not an event's or a family's.
    const bool ownLink = !inFamily && !inEvent && a && a == keptPerson && r.Level == 1;
    if (!r.Value.empty()) {
        for (TPerson* p : {a, b})
            if (p) pendingMedia.push_back({UpperReference(r.Value), p, title, ownLink ? r.Value : std::string()});
        if (ownLink) directMediaPointers.push_back(r.Value);
        if (inFamily) KeepFamilyRecordLine();
        else if (inEvent) KeepCurrentPersonLine();
        Next();
        r.LineHeldBack = r.Level >= 0;
        return;
    }
    const int level = r.Level;
    std::string mediaTitle = title, form; // form: the FORM taken last
    StoredForm titleForm = StoredFormOf(mediaTitle);
    // Every FILE of the structure (5.5.1 lets one OBJE name several): each
    // gives an entry and keeps its line.
    struct MediaFile {
        std::string file, form; // form: the FORM below the FILE
        std::size_t at = 0;       // kept lines before it as read
        TTagNode* line = nullptr; // its kept line, made for lines below it
    };
    std::vector<MediaFile> files;
    std::string objeForm; // 5.5's FORM beside FILE: every file's without one of its own
    bool primary = false, titled = false;
    // How many kept lines and files stood before the title as read.
    std::size_t titleAt = std::string::npos, titleFiles = 0;
    // The last line right below the OBJE, which deeper lines go under.
    enum class Below { Other, Title, File } below = Below::Other;
    // The level of a FORM taken, while lines below it are kept.
    int formLevel = -1;
    // The OBJE line kept in the person's tree for lines no entry takes.
    TTagNode* kept = nullptr;
    if (inFamily) KeepFamilyRecordLine();
    if (inEvent) {
        KeepCurrentPersonLine();
        kept = personStack.nodes[static_cast<std::size_t>(level)];
    }
    while (Next() && r.Level > level) {
        const bool direct = r.Level == level + 1;
        if (inFamily) KeepFamilyRecordLine();
        if (r.Level <= formLevel) formLevel = -1;
        if (direct) below = r.Tag == "TITL" ? Below::Title : r.Tag == "FILE" ? Below::File : Below::Other;
        if (direct && r.Tag == "TITL" && !titled) {
            titleAt = KeptMediaLineCount(kept);
            titleFiles = static_cast<std::size_t>(
                std::count_if(files.begin(), files.end(), [](const MediaFile& f) { return !f.file.empty(); }));
        }
        titled = titled || (direct && r.Tag == "TITL");
        // The mark puts the entry first, and is kept as read (as below a pointer to a media record).
        if (direct && r.Tag == "_PRIM") primary = UpperReference(r.Value) == "Y";
        if (direct && r.Tag == "TITL") {
            mediaTitle = r.Value;
            titleForm = StoredFormOf(mediaTitle);
        } else if (direct && r.Tag == "FILE") {
            files.push_back({r.Value, {}, KeptMediaLineCount(kept), nullptr});
        } else if (below == Below::Title && r.Level == level + 2 && (r.Tag == "CONC" || r.Tag == "CONT")) {
            // The title goes on: its whole text is the entry's.
            if (r.Tag == "CONT") mediaTitle += "\r\n";
            AppendStoredPiece(mediaTitle, titleForm, r.Value);
        } else if (inFamily) {
            continue;
        } else if (r.Tag == "FORM" && title.empty() &&
                   (direct || (r.Level == level + 2 && below == Below::File))) {
            // 5.5 has FORM under OBJE, 5.5.1 under FILE
            form = r.Value;
            (direct ? objeForm : files.back().form) = r.Value;
            formLevel = r.Level;
        } else {
            for (TPerson* p : {a, b}) StoreExtraGedcomLine(p, r.CurrentTagPath, r.Value);
            if (a && a == keptPerson && personStack.depth > static_cast<std::size_t>(level)) {
                kept = personStack.nodes[static_cast<std::size_t>(level)];
                // The FILE and the FORM taken above the line kept stand in the tree now: the FORM with its value.
                const auto at = [&](int l) { return personStack.nodes[static_cast<std::size_t>(l)]; };
                if (below == Below::File && r.Level > level + 1 && at(level + 1)->Tag.view() == "FILE")
                    files.back().line = at(level + 1);
                if (formLevel > 0 && r.Level > formLevel && at(formLevel)->Tag.view() == "FORM" &&
                    at(formLevel)->Value.empty())
                    at(formLevel)->Value.assign(form);
            }
        }
    }
    // The files named (an empty FILE names none).
    std::erase_if(files, [](const MediaFile& f) { return f.file.empty(); });
    const auto formOf = [&](const MediaFile& f) -> const std::string& { return f.form.empty() ? objeForm : f.form; };
    // A FORM the file's extension does not tell (URL for a web address) is
    // kept, and so is every FILE of a structure with several.
    const bool keepsFiles =
        files.size() > 1 || std::any_of(files.begin(), files.end(), [&](const MediaFile& f) {
            return !formOf(f).empty() && formOf(f) != FormOfFile(f.file);
        });
    if (keepsFiles && a == keptPerson && a && !kept && level == 1) {
        KeepBareLine(personStack, "OBJE");
        kept = personStack.topLast;
    }
    // Without a file no entry takes the link: it stays in the kept lines.
    if (files.empty() && (ownLink || inEvent)) {
        if (!kept) {
            KeepBareLine(personStack, "OBJE");
            kept = personStack.topLast;
        }
        if (titled) KeepMediaTitle(kept, mediaTitle);
        KeepMediaLine(kept, "FORM", form);
    }
    // The kept lines name their pictures, so that the export writes them with
    // the entries as one OBJE (and without them, leaves them out).
    // Each FILE and the title stand where they were read, so that lines of
    // another program come back before or after them as they came.
    if (kept && !files.empty()) {
        // The title's place is kept only where such lines follow it.
        const bool titlePlace = titleAt < KeptMediaLineCount(kept);
        bool formKept = false;
        for (const TTagNode* c = kept->FirstChild.get(); c; c = c->NextSibling.get())
            formKept = formKept || (c->Tag.view() == "FORM" && !c->Value.empty());
        // Each place counts the lines read before it: every earlier insertion moves it on.
        std::size_t inserted = 0;
        for (std::size_t k = 0; k <= files.size(); ++k) {
            if (titlePlace && titleFiles == k) InsertMediaLine(kept, titleAt + inserted++, kMediaTitlePlaceTag);
            if (k == files.size()) break;
            MediaFile& f = files[k];
            if (!f.line) f.line = InsertMediaLine(kept, f.at + inserted++, "FILE");
            f.line->Value.assign(f.file);
            const std::string& fileForm = formOf(f);
            if (!fileForm.empty() && fileForm != FormOfFile(f.file) && !f.line->FirstChild && !formKept) {
                f.line->FirstChild = std::make_unique<TTagNode>();
                f.line->FirstChild->Tag.assign("FORM");
                f.line->FirstChild->Value.assign(fileForm);
            }
        }
    }
    for (const MediaFile& f : files) {
        if (ownLink) directMediaFiles.push_back(f.file);
        if (inEvent) eventMediaFiles.push_back(f.file);
    }
    std::vector<std::pair<std::string, std::string>> names; // folder and name of each file
    for (const MediaFile& f : files) {
        auto& [folder, name] = names.emplace_back();
        SplitMediaFile(f.file, folder, name);
    }
    // A further kept link of the person to a file he shows already: one entry
    // stands for all, so each kept link keeps its own title.
    if (kept && a && a == keptPerson)
        for (std::size_t k = 0; k < files.size(); ++k)
            for (const TMediaEntry* e = a->Media.get(); e; e = e->Next.get())
                if (EqualsNoCase(e->FileName.view(), names[k].second) && EqualsNoCase(e->Folder.view(), names[k].first)) {
                    KeepMediaTitles(a->TagTree.get(), files[k].file, kept, e->Title.view());
                    KeepMediaTitle(kept, mediaTitle);
                    break;
                }
    for (TPerson* p : {a, b}) {
        if (!p) continue;
        // The first file first, as the structure names them.
        if (primary)
            for (auto n = names.rbegin(); n != names.rend(); ++n) PrependMediaEntry(p, n->first, {}, n->second, mediaTitle);
        else
            for (const auto& [folder, name] : names) AddMediaEntryIfNew(p, folder, {}, name, mediaTitle);
    }
    r.LineHeldBack = r.Level >= 0;
}

namespace {

bool HoldsTopLine(const TTagNode* tree, std::string_view tag, std::string_view value) {
    for (const TTagNode* n = tree; n; n = n->NextSibling.get())
        if (n->Tag.view() == tag && EqualsNoCase(n->Value.view(), value)) return true;
    return false;
}

TTagNode* AppendTopLine(TagTreePtr& tree, std::string_view tag, std::string_view value) {
    TagTreePtr* place = &tree;
    while (*place) place = &(*place)->NextSibling;
    *place = std::make_unique<TTagNode>();
    (*place)->Tag.assign(tag);
    (*place)->Value.assign(value);
    return place->get();
}

} // namespace

void GedcomImportRun::KeepRecordNotes(TPerson* p) {
    if (p && recordNotes > 1) {
        const std::string_view text = p->Notes.view();
        TagTreePtr* place = &p->TagTree;
        while (*place) place = &(*place)->NextSibling;
        TagTreePtr* below = nullptr;
        // Each note's share: from its NOTE line's value to its last line's end.
        TTagNode* note = nullptr;
        std::size_t start = 0, end = 0;
        for (const RecordNoteLine& line : recordNoteLines) {
            if (line.at + line.size > text.size()) break;
            const std::string_view value = text.substr(line.at, line.size);
            if (line.kind == 'N') {
                PlaceReadShare(note, start, end);
                start = line.at;
                *place = std::make_unique<TTagNode>();
                note = place->get();
                note->Tag.assign("NOTE");
                note->Value.assign(value);
                place = &note->NextSibling;
                below = &note->FirstChild;
            } else if (below) {
                *below = std::make_unique<TTagNode>();
                (*below)->Tag.assign(line.kind == 'T' ? "CONT" : "CONC");
                (*below)->Value.assign(value);
                below = &(*below)->NextSibling;
            }
            end = line.at + line.size;
        }
        PlaceReadShare(note, start, end);
    }
    recordNoteLines.clear();
    recordNotes = 0;
}

void GedcomImportRun::KeepDirectPictureLinks(TPerson* p) {
    // One entry stands for a picture that the person and one of his events
    // (or, for a record, any kept line) both link; the export writes it where
    // kept lines say, so the person's own link is kept too.
    if (p && p->TagTree) {
        TagTreePtr* end = &p->TagTree;
        while (*end) end = &(*end)->NextSibling;
        for (const std::string& pointer : directMediaPointers) {
            if (!EventLinksPicture(p->TagTree.get(), pointer)) continue;
            *end = std::make_unique<TTagNode>();
            (*end)->Tag.assign("OBJE");
            (*end)->Value.assign(pointer);
            keptMediaPointers.push_back(UpperReference(pointer));
            end = &(*end)->NextSibling;
        }
        for (const std::string& file : directMediaFiles) {
            if (std::find(eventMediaFiles.begin(), eventMediaFiles.end(), file) == eventMediaFiles.end() ||
                TopLinksFile(p->TagTree.get(), file))
                continue;
            *end = std::make_unique<TTagNode>();
            (*end)->Tag.assign("OBJE");
            (*end)->FirstChild = std::make_unique<TTagNode>();
            (*end)->FirstChild->Tag.assign("FILE");
            (*end)->FirstChild->Value.assign(file);
            end = &(*end)->NextSibling;
        }
    }
    directMediaPointers.clear();
    directMediaFiles.clear();
    eventMediaFiles.clear();
}

namespace {

// Longest record text put in again for a further reference: a title or a short note.
constexpr std::size_t kRepeatedRecordText = 256;

// Where a mark's span that holds the place ends; npos when none holds it.
// The spans stand in the order of the text, none over another: a look costs
// the logarithm of their number, so a text with many escaped lines is
// looked through in proportion.
// The mark's span that holds the place; null when none holds it.
const std::pair<std::size_t, std::size_t>* SpanHolding(const GedcomImportRun::TextSpans* spans, std::size_t at) {
    if (!spans) return nullptr;
    auto it = std::upper_bound(spans->begin(), spans->end(), at,
                               [](std::size_t place, const auto& span) { return place < span.first; });
    if (it == spans->begin()) return nullptr;
    --it;
    return at < it->first + it->second ? &*it : nullptr;
}

std::size_t SpanEnd(const GedcomImportRun::TextSpans* spans, std::size_t at) {
    const auto* span = SpanHolding(spans, at);
    return span ? span->first + span->second : std::string_view::npos;
}

// What became of the pieces of a text as its references were replaced:
// each piece of the old text and where it stands in the new one, in order,
// together the whole text. A piece is the text's own (its bytes kept, or
// taken over to UTF-8) or a reference, replaced whole.
struct ReplacedPieces {
    struct Piece {
        std::size_t oldAt, oldEnd, newAt, newEnd;
        bool reference;
    };
    // Reused from text to text: a person's texts cost no allocation of their own.
    static std::vector<Piece>& Scratch() {
        thread_local std::vector<Piece> scratch;
        scratch.clear();
        return scratch;
    }
    std::vector<Piece>& pieces = Scratch();
    void Add(std::size_t oldAt, std::size_t oldEnd, std::size_t newAt, std::size_t newEnd, bool reference) {
        if (oldEnd > oldAt || newEnd > newAt) pieces.push_back({oldAt, oldEnd, newAt, newEnd, reference});
    }
    // The new text went over to UTF-8 at once (from before).
    void Recoded(std::string_view before) {
        std::vector<std::size_t*> offsets;
        for (Piece& p : pieces) {
            offsets.push_back(&p.newAt);
            offsets.push_back(&p.newEnd);
        }
        MoveOffsetsToUtf8(before, offsets);
    }
    // Drops the last bytes of the new text, which the own pieces at its end hold.
    void DropLast(std::size_t size) {
        while (size > 0 && !pieces.empty()) {
            Piece& p = pieces.back();
            const std::size_t cut = std::min(size, p.newEnd - p.newAt);
            p.newEnd -= cut;
            p.oldEnd -= std::min(cut, p.oldEnd - p.oldAt);
            size -= cut;
            if (p.newEnd == p.newAt && p.oldEnd == p.oldAt) pieces.pop_back();
        }
    }
    // A place within an own piece taken over to UTF-8, as it stands there.
    // Out of line: the places Move looks up nearly never need it, and their
    // look-up stays small without it.
    [[gnu::noinline]] static std::size_t WithinRecoded(std::string_view piece, std::size_t within) {
        MoveOffsetsToUtf8(piece, {&within});
        return within;
    }
    // Places in the old text (s) as they stand in the new one: a start or an
    // end within a reference goes to its text's start or end.
    void Move(std::string_view s, std::size_t newSize, std::vector<std::size_t*>& starts,
              std::vector<std::size_t*>& ends) const {
        const auto moved = [&](std::size_t at, bool end) {
            if (at == 0 && !end) return std::size_t{0};
            if (at >= s.size() && !end) return newSize;
            const std::size_t probe = end ? at - 1 : at;
            auto it = std::upper_bound(pieces.begin(), pieces.end(), probe,
                                       [](std::size_t place, const Piece& p) { return place < p.oldAt; });
            if (it == pieces.begin()) return at;
            const Piece& p = *--it;
            if (probe >= p.oldEnd) return p.newEnd + (at - p.oldEnd);
            if (p.reference) return end ? p.newEnd : p.newAt;
            if (p.newEnd - p.newAt == p.oldEnd - p.oldAt) return p.newAt + (at - p.oldAt);
            return p.newAt + WithinRecoded(s.substr(p.oldAt, p.oldEnd - p.oldAt), at - p.oldAt);
        };
        for (std::size_t* at : starts) *at = moved(*at, false);
        for (std::size_t* at : ends) *at = *at == 0 ? 0 : moved(*at, true);
    }
};

// Every reference in the text that the map knows is replaced by its text. A
// long text is put in once: a further reference to it stays as it stands
// (the export writes it as the pointer), so that the text grows in
// proportion to what was read; a kept line's text (marks->shown, or the
// whole text with everyTime) gets it every time, as the line's own text
// does. A reference in an escaped span is text. One to a record without text
// that stands as a line of its own goes with its line break, as its line would.
// out: scratch, reused from person to person so that each text costs no allocation.
// starts and ends, when given, are places in the text (the shares placed in
// it) moved to where they stand in the changed text.
bool ReplaceReferences(OwnedText& field, GedcomImportRun::RecordTexts& texts, std::string& out,
                       const GedcomImportRun::TextMarks* marks = nullptr, bool everyTime = false,
                       std::vector<std::size_t*>* starts = nullptr, std::vector<std::size_t*>* ends = nullptr) {
    const std::string_view s = field.view();
    const std::size_t first = s.find('@');
    if (first == std::string_view::npos) return false;
    const GedcomImportRun::TextSpans* escaped = marks ? &marks->escaped : nullptr;
    const GedcomImportRun::TextSpans* shown = marks ? &marks->shown : nullptr;
    const bool moves = starts && ends && !(starts->empty() && ends->empty());
    ReplacedPieces pieces;
    // Nothing but one reference, as a person's NOTE or SOUR line mostly
    // holds: the field becomes a copy of the record's placed text.
    if (first == 0 && s.size() > 1 && s.find('@', 1) == s.size() - 1 &&
        SpanEnd(escaped, 0) == std::string_view::npos) {
        const auto it = texts.find(s);
        if (it == texts.end()) return false;
        GedcomImportRun::RecordText& record = it->second;
        if (!record.place && !record.text.empty()) record.place.assign(record.text);
        if (moves) {
            const std::size_t placed = record.place.size();
            pieces.Add(0, s.size(), 0, placed, true);
            pieces.Move(s, placed, *starts, *ends);
        }
        field = record.place;
        return true;
    }
    out.clear();
    std::size_t i = 0;
    bool changed = false;
    std::vector<const GedcomImportRun::RecordText*> done;
    // Record texts join the text as texts: where one takes the whole over to
    // UTF-8, the text's own code-page pieces after it go over as well.
    StoredForm form = StoredFormOf(s);
    const bool codePage = form == StoredForm::CodePage;
    const auto appendOwn = [&](std::size_t from, std::size_t to) {
        const std::size_t at = out.size();
        const std::string_view piece = s.substr(from, to - from);
        if (codePage && form == StoredForm::Utf8) out += WideToUtf8(AnsiToWide(piece));
        else out.append(piece);
        if (moves) pieces.Add(from, to, at, out.size(), false);
    };
    std::string before;
    while (i < s.size()) {
        const std::size_t at = s.find('@', i);
        if (at == std::string_view::npos) break;
        if (const auto* span = SpanHolding(escaped, at)) {
            const std::size_t from = std::max(i, span->first), past = span->first + span->second;
            appendOwn(i, from);
            appendOwn(from, past);
            i = past;
            continue;
        }
        const std::size_t end = s.find('@', at + 1);
        if (end == std::string_view::npos) break;
        const auto it = texts.find(s.substr(at, end - at + 1));
        const bool once = !everyTime && it != texts.end() && it->second.text.size() > kRepeatedRecordText &&
                          SpanEnd(shown, at) == std::string_view::npos;
        if (it == texts.end() || (once && std::find(done.begin(), done.end(), &it->second) != done.end())) {
            appendOwn(i, end);
            i = end; // the closing sign may open the next reference
            continue;
        }
        if (once) done.push_back(&it->second);
        appendOwn(i, at);
        i = end + 1;
        changed = true;
        const bool ownLine = (at == 0 || (at >= 2 && s.substr(at - 2, 2) == "\r\n")) &&
                             (i == s.size() || s.substr(i, 2) == "\r\n");
        std::size_t placed = out.size();
        if (!it->second.text.empty() || !ownLine) {
            if (!AppendStoredPiece(out, form, it->second.text, moves ? &before : nullptr) && moves) {
                std::vector<std::size_t*> offsets{&placed};
                MoveOffsetsToUtf8(before, offsets);
                pieces.Recoded(before);
            }
            if (moves) pieces.Add(at, i, placed, out.size(), true);
        } else if (i < s.size()) {
            i += 2;
            if (moves) pieces.Add(at, i, placed, placed, true);
        } else if (out.size() >= 2 && out.ends_with("\r\n")) {
            out.resize(out.size() - 2);
            if (moves) {
                pieces.DropLast(2);
                pieces.Add(at - 2, i, out.size(), out.size(), true);
            }
        } else if (moves) {
            pieces.Add(at, i, placed, placed, true);
        }
    }
    if (!changed) return false;
    appendOwn(i, s.size());
    if (moves) pieces.Move(s, out.size(), *starts, *ends);
    field.assign(out);
    return true;
}

} // namespace

void GedcomImportRun::ResolveSharedRecords() {
    // A kept record keeps the text the persons got for its reference: a kept
    // pointer line ("1 SOUR @S1@" with its PAGE) then takes the place of that
    // text when the person is exported.
    for (TTagNode* n = FileTagTree.get(); n; n = n->NextSibling.get()) {
        const std::string_view type = n->Value.view().substr(0, 4);
        const auto& texts = type == "SOUR" ? sourceTexts : noteTexts;
        if ((type != "SOUR" && type != "NOTE") || texts.empty()) continue;
        const auto it = texts.find(n->Tag.view());
        if (it == texts.end() || it->second.text.empty()) continue;
        TagTreePtr* place = &n->FirstChild;
        while (*place) place = &(*place)->NextSibling;
        *place = std::make_unique<TTagNode>();
        (*place)->Tag.assign(kShownTextTag);
        (*place)->Value.assign(it->second.text);
    }
    // A person's own link to a record without a file gives no entry: it is
    // kept as a line, and the record with it.
    // So is one to a record of a file that his kept lines link as well: the
    // export fills those, and writes the link as read.
    for (const PendingMedia& m : pendingMedia) {
        if (m.ownLink.empty()) continue;
        const auto it = mediaRecords.find(m.reference);
        if (it == mediaRecords.end()) continue;
        if (!it->second.file.empty() && !KeepsInlineFile(m.person->TagTree.get(), it->second.file)) continue;
        // An event's link kept it already.
        if (HoldsTopLine(m.person->TagTree.get(), "OBJE", m.ownLink)) continue;
        AppendTopLine(m.person->TagTree, "OBJE", m.ownLink);
        keptMediaPointers.push_back(m.reference);
    }
    // A record nothing links gives no entry: it is kept, or it would be lost.
    std::unordered_set<std::string_view> linked;
    for (const PendingMedia& m : pendingMedia) linked.insert(m.reference);
    const std::size_t pointedTo = keptMediaPointers.size();
    for (const auto& [ref, record] : mediaRecords)
        if (!record.kept && !record.file.empty() && !linked.count(ref)) keptMediaPointers.push_back(ref);
    std::sort(keptMediaPointers.begin() + static_cast<std::ptrdiff_t>(pointedTo), keptMediaPointers.end());
    const std::unordered_set<std::string> unlinked(keptMediaPointers.begin() + static_cast<std::ptrdiff_t>(pointedTo),
                                                   keptMediaPointers.end());
    // Records that kept lines point to and that were not kept whole.
    std::sort(keptMediaPointers.begin(), keptMediaPointers.end());
    keptMediaPointers.erase(std::unique(keptMediaPointers.begin(), keptMediaPointers.end()), keptMediaPointers.end());
    TagTreePtr* place = &FileTagTree;
    const auto keepRecord = [&place](const std::string& ref, const MediaRecord& kept, bool withForm) {
        while (*place) place = &(*place)->NextSibling;
        auto record = std::make_unique<TTagNode>();
        record->Tag.assign(ref);
        record->Value.assign("OBJE");
        TagTreePtr* line = &record->FirstChild;
        for (const auto& [tag, value] : {std::pair<const char*, const std::string&>{"FILE", kept.file},
                                          std::pair<const char*, const std::string&>{"TITL", kept.title}}) {
            if (value.empty()) continue;
            *line = std::make_unique<TTagNode>();
            (*line)->Tag.assign(tag);
            (*line)->Value.assign(value);
            // A FILE of a record kept as it stands has its FORM, as 5.5.1 wants it.
            if (std::string_view(tag) == "FILE" && withForm) {
                (*line)->FirstChild = std::make_unique<TTagNode>();
                (*line)->FirstChild->Tag.assign("FORM");
                (*line)->FirstChild->Value.assign(FormOfFile(value));
            }
            line = &(*line)->NextSibling;
        }
        *place = std::move(record);
    };
    for (const std::string& ref : keptMediaPointers) {
        const auto it = mediaRecords.find(ref);
        if (it == mediaRecords.end() || it->second.kept) continue;
        it->second.kept = true;
        keepRecord(ref, it->second, unlinked.count(ref) > 0);
    }
    for (const auto& [ref, record] : furtherMediaRecords) keepRecord(ref, record, true);
    furtherMediaRecords.clear();
    keptMediaPointers.clear();
    for (const PendingMedia& m : pendingMedia) {
        const auto it = mediaRecords.find(m.reference);
        if (it == mediaRecords.end()) continue;
        std::string folder, name;
        SplitMediaFile(it->second.file, folder, name);
        AddMediaEntryIfNew(m.person, folder, {}, name, it->second.title.empty() ? m.title : it->second.title);
    }
    pendingMedia.clear();
}

void GedcomImportRun::ResolveShownTexts() {
    std::sort(shownTextPersons.begin(), shownTextPersons.end());
    shownTextPersons.erase(std::unique(shownTextPersons.begin(), shownTextPersons.end()), shownTextPersons.end());
    for (TPerson* p : shownTextPersons) {
        std::vector<TTagNode*> parents;
        for (TTagNode* n = p->TagTree.get(); n; n = n->NextSibling.get()) parents.push_back(n);
        while (!parents.empty()) {
            TTagNode* parent = parents.back();
            parents.pop_back();
            RecordTexts& texts = parent->Tag.view() == "NOTE" ? noteTexts : sourceTexts;
            for (TTagNode* c = parent->FirstChild.get(); c; c = c->NextSibling.get()) {
                if (c->Tag.view() == kShownTextTag) {
                    const auto marks = textMarks.find(&c->Value);
                    if (!texts.empty())
                        ReplaceReferences(c->Value, texts, referenceScratch,
                                          marks == textMarks.end() ? nullptr : &marks->second, true);
                    if (marks != textMarks.end()) textMarks.erase(marks);
                } else {
                    parents.push_back(c);
                }
            }
        }
    }
    shownTextPersons.clear();
}

void AssignPersonText(OwnedText& field, std::string_view text) {
    if (text.find('@') != std::string_view::npos) field.assignShortLived(text);
    else field.assign(text);
}

void GedcomImportRun::AssignReadText(OwnedText& field, std::string_view text) {
    if (text.size() < 2 || text.front() != '@' || text.find('@', 1) != text.size() - 1) {
        AssignPersonText(field, text);
        return;
    }
    auto it = referenceTexts.find(text);
    if (it == referenceTexts.end()) {
        it = referenceTexts.emplace(std::string(text), OwnedText()).first;
        it->second.assignShortLived(text);
    }
    field = it->second;
}

namespace {

// The person's reference as the file gave it.
std::string PersonReference(const TPerson* p) {
    for (const TTagNode* n = p->TagTree.get(); n; n = n->NextSibling.get())
        if (n->Tag.view() == kKeptRefTag) return n->Value.str();
    return FormatPersonName(p);
}

} // namespace

namespace {

// The bytes cut out of a field come out of the shown text of a line whose
// share holds them as well, so that the share shows its line's text still.
void CutShownText(TPerson* person, bool notes, std::string_view field, std::size_t cutAt, std::size_t cutEnd) {
    ForEachTagLine(person->TagTree.get(), [&](TTagNode& line) {
        std::size_t start = 0, end = 0;
        if ((line.Tag.view() != "NOTE" && line.Tag.view() != "SOUR") || ShareInNotes(line) != notes ||
            ReadShare(line, start, end) != ShareMark::Placed || start > cutAt || cutEnd > end || end > field.size())
            return;
        for (TTagNode* c = line.FirstChild.get(); c; c = c->NextSibling.get())
            if (c->Tag.view() == kShownTextTag && c->Value.view() == field.substr(start, end - start)) {
                std::string shown = c->Value.str();
                shown.erase(cutAt - start, cutEnd - cutAt);
                c->Value.assign(shown);
            }
    });
}

} // namespace

// A person's NOTE or SOUR pointer to no record of the file ("1 SOUR @S9@"
// without "0 @S9@ SOUR") is no text: its line comes out of the notes or
// sources and stays a kept pointer line, which the import report names and
// the export leaves out with a finding, never writing the text "@@S9@@".
// One to a record without text stays a pointer line too, and the export
// writes it, pointing to that record.
void GedcomImportRun::TakeOutPointersWithoutRecord() {
    std::string ref;
    // The line appended last: a person's further lines go after it, not
    // after a walk through every line appended before.
    TTagNode* appended = nullptr;
    const auto appendTop = [&appended](TPerson* person, const OwnedText& tag, const OwnedText& value) {
        TagTreePtr* place = appended ? &appended->NextSibling : &person->TagTree;
        while (*place) place = &(*place)->NextSibling;
        *place = std::make_unique<TTagNode>();
        appended = place->get();
        appended->Tag = tag;
        appended->Value = value;
        return appended;
    };
    // The lines appended for records share the texts of their tags and of
    // the records' references, each placed once.
    const OwnedText noteTag("NOTE"), sourceTag("SOUR");
    for (auto t = pointerTexts.begin(); t != pointerTexts.end(); ++t) {
        if (t != pointerTexts.begin() && std::prev(t)->person != t->person) appended = nullptr;
        ref.assign(pointerRefs, t->refAt, t->refSize);
        const OwnedText& tag = t->note ? noteTag : sourceTag;
        RecordTexts& own = t->note ? noteTexts : sourceTexts;
        // A record without text gives the person none: the pointer is kept,
        // or the citation would be lost.
        const auto it = own.find(ref);
        if (it != own.end() && !it->second.text.empty()) {
            // Most: a record of its kind with text. A person's citation of a
            // source or note record keeps its line, which the export writes in
            // place of the text while the person's sources or notes still show
            // it; its share is where the reference was put.
            RecordText& record = it->second;
            if (!t->kept && !record.placedReference) record.placedReference.assign(record.reference);
            TTagNode* line = t->kept ? nullptr : appendTop(t->person, tag, record.placedReference);
            if (t->at != kNoPlace) PlaceReadShare(line, t->at, t->at + t->refSize);
            continue;
        }
        const bool textless = it != own.end();
        const RecordTexts& other = t->note ? sourceTexts : noteTexts;
        if (!textless && (other.count(ref) || mediaRecords.count(UpperReference(ref)))) continue;
        OwnedText& field = t->note ? t->person->Notes : t->person->Sources;
        const std::string_view s = field.view();
        const auto marks = textMarks.empty() ? textMarks.end() : textMarks.find(&field);
        auto escapedAt = [&](std::size_t at) {
            return marks != textMarks.end() && SpanEnd(&marks->second.escaped, at) != std::string_view::npos;
        };
        const auto lineAt = [&](std::size_t from) {
            std::size_t end = s.find("\r\n", from);
            return end == std::string_view::npos ? s.size() : end;
        };
        // The line the reference was put on; else the first line that reads it.
        std::size_t from = t->at;
        bool found = t->at != kNoPlace && from <= s.size() && (from == 0 || s.substr(from - 2, 2) == "\r\n") &&
                     s.substr(from, lineAt(from) - from) == ref && !escapedAt(from);
        for (std::size_t at = 0; !found && at <= s.size();) {
            const std::size_t end = lineAt(at);
            if (s.substr(at, end - at) == ref && !escapedAt(at)) {
                from = at;
                found = true;
            } else if (end == s.size()) {
                break;
            } else {
                at = end + 2;
            }
        }
        if (found) {
            const std::size_t end = lineAt(from);
            // With the line break after it where one follows: a share that
            // begins with the reference (an event's citation with its page)
            // keeps its start.
            const std::size_t cutAt = end == s.size() && from > 0 ? from - 2 : from;
            const std::size_t cutEnd = end == s.size() ? end : end + 2;
            CutShownText(t->person, t->note, s, cutAt, cutEnd);
            std::string rest(s.substr(0, cutAt));
            rest.append(s.substr(cutEnd));
            // Places after the cut move back with the text; those in it go to its place.
            const auto after = [&](std::size_t at) {
                return at < cutAt ? at : at < cutEnd ? cutAt : at - (cutEnd - cutAt);
            };
            field.assign(rest);
            if (marks != textMarks.end())
                for (GedcomImportRun::TextSpans* spans : {&marks->second.escaped, &marks->second.shown})
                    for (auto& span : *spans) {
                        const std::size_t spanEnd = after(span.first + span.second);
                        span.first = after(span.first);
                        span.second = spanEnd - span.first;
                    }
            MoveReadShares(t->person, t->note, [&](std::vector<std::size_t*>& starts, std::vector<std::size_t*>& ends) {
                for (auto* list : {&starts, &ends})
                    for (std::size_t* at : *list) *at = after(*at);
            });
            // The references of the person still to come stand where the text puts them now.
            for (auto next = t + 1; next != pointerTexts.end() && next->person == t->person; ++next)
                if (next->note == t->note && next->at != kNoPlace) next->at = static_cast<std::uint32_t>(after(next->at));
        }
        if (!t->kept && !HoldsTopLine(t->person->TagTree.get(), tag.view(), ref)) appendTop(t->person, tag, OwnedText(ref));
        if (textless) continue;
        reader.Report.AddRepeated(ReportSonstiges, "GedcomPointerWithoutRecord", [&] {
            return FormatLangTextSS("GedcomPointerWithoutRecord", DecodeStoredText(PersonReference(t->person)),
                                    DecodeStoredText(tag.str() + " " + ref));
        });
    }
    pointerTexts.clear();
    pointerRefs.clear();
}

void GedcomImportRun::ResolvePersonReferences(TPerson* p) {
    // The person's shares, read once for both texts: the references replaced
    // move them, and each mark is written once the texts are final.
    std::vector<ReadMark>& marks = CollectReadMarks(p);
    for (const auto& fieldTexts : {std::pair{&p->Notes, &noteTexts}, std::pair{&p->Sources, &sourceTexts}}) {
        // Named apart: a lambda below takes them, which clang does not allow of structured bindings.
        OwnedText* const field = fieldTexts.first;
        auto* const texts = fieldTexts.second;
        if (texts->empty()) {
            if (!textMarks.empty()) textMarks.erase(field);
            continue;
        }
        const auto spans = textMarks.empty() ? textMarks.end() : textMarks.find(field);
        const TextMarks* fieldSpans = spans == textMarks.end() ? nullptr : &spans->second;
        std::vector<std::size_t*>& starts = markStarts;
        std::vector<std::size_t*>& ends = markEnds;
        starts.clear();
        ends.clear();
        for (ReadMark& m : marks)
            if (m.mark == ShareMark::Placed && m.notes == (field == &p->Notes)) {
                starts.push_back(&m.start);
                ends.push_back(&m.end);
            }
        // A text without a reference it leaves at its first look, the places unmoved.
        ReplaceReferences(*field, *texts, referenceScratch, fieldSpans, false, &starts, &ends);
        if (spans != textMarks.end()) textMarks.erase(spans);
    }
    FinishReadMarks(p, marks);
}
