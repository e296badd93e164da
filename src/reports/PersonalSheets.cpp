/*
 * Writes personal sheets, one per chosen person, through a ReportWriter; on the preview it also
 * aligns the labels in a column by measuring text on the page printer. CreatePersonalSheets checks
 * that a family exists, drops duplicate checked persons, reads SheetOptions and runs the list
 * frame. The frame's callback calls WritePersonalSheets, which numbers the persons and lets one
 * SheetWriter write each sheet. SheetWriter measures the label column once and then writes the
 * title, names, events, parents, siblings, marriages, children, notes and sources in that order.
 * File layout is steered by the globals IndentedParagraph and PersonalSheetMode, which the writer
 * switches per block.
 */
#include "reports/PersonalSheets.h"

#include <algorithm>
#include <cstdio>

#include "app/Language.h"
#include "app/Progress.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "controls/PagePrinter.h"
#include "controls/ReportPrinter.h"
#include "files/FileGlobals.h"
#include "model/Media.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "model/RecordTexts.h"
#include "model/Relatives.h"
#include "platform/MessageBox.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"
#include "reports/BirthdayReport.h"
#include "reports/ListReportFrame.h"
#include "reports/ReportGlobals.h"
#include "reports/ReportWriter.h"

// The keys must stay in the order of the Label enum below, because that enum indexes both this
// table and labels_.
const char* const PersonalSheetLabels[PersonalSheetLabelCount] = {
    "BirthName", "FirstNames", "gender", "Occupation", "Confession", "Born",     "Christened", "Confirmation", "Died",
    "Burried",   "Father",     "Mother", "BroSis",     "Marriages",  "Children", "Infos",      "Sources"};

namespace {

enum Label { BirthName, FirstNames, Gender, Occupation, Confession, Born, Christened, Confirmation, Died, Burried,
             Father, Mother, BroSis, Marriages, Children, Infos, Sources };

bool Has(const char* text) { return !IsEmptyText(text); }

// Text width on the preview in the list font, bold or sizeDelta points larger when asked.
int Width(TPagePrinter& printer, WideStringView text, bool bold, int sizeDelta = 0) {
    // The font is restored after measuring, so measuring never changes what the preview prints
    // next.
    const TFont kept = printer.GetFont();
    TFont font = kept;
    if (bold) font.Style = static_cast<std::uint8_t>(font.Style | fsBold);
    font.Size += sizeDelta;
    printer.SetFont(font);
    const int width = printer.WideTextWidth(text);
    printer.SetFont(kept);
    return width;
}

class SheetWriter {
public:
    SheetWriter(ReportWriter& out, const SheetOptions& options, TPagePrinter* preview)
        : out_(out), options_(options), preview_(preview) {
        // Some texts are shared with running text ("3 children"); as a label each begins in capitals.
        for (int i = 0; i < PersonalSheetLabelCount; ++i) labels_[i] = CapitalizeFirstW(GetLangText(PersonalSheetLabels[i]));
        // Files are not measured: labelWidth_ and subLabelWidth_ stay 0, and every Place call does
        // nothing.
        if (preview_ != nullptr) MeasureColumns();
    }

    void Sheet(TPerson* p);

private:
    void MeasureColumns() {
        for (int i = 0; i < PersonalSheetLabelCount; ++i)
            labelWidth_ = std::max(labelWidth_, Width(*preview_, labels_[i] + u": ", i <= FirstNames));
        const int sub = std::max(Width(*preview_, GetLangText("Religion") + u": ", false),
                                 Width(*preview_, GetLangText("GodParents") + u": ", false));
        // Sub-rows put their label right-aligned at the label column plus the wider of the
        // Religion and GodParents label widths.
        subLabelWidth_ = labelWidth_ + sub;
    }

    // The label ends at the column: the preview's x position before it.
    void Place(const WideString& text, bool bold, int column) {
        // Right-aligns the label to the column: for column 120 and a label 80 wide, the label
        // starts at x 40; a label wider than the column starts at 0.
        if (preview_ != nullptr) preview_->CurrentX = std::max(0, column - Width(*preview_, text + u": ", bold));
    }
    void BoldLabel(Label label) {
        Place(labels_[label], true, labelWidth_);
        out_.AppendBoldText(labels_[label] + u":");
        out_.AppendText(" ");
    }
    // ownBlank: the value starts with a blank of its own.
    void PlainLabel(const WideString& text, bool ownBlank, int column) {
        Place(text, false, column);
        // Event and marriage values begin with the blank from DateAndPlace, so their labels end in
        // ":" alone to avoid a double blank.
        out_.AppendWrappedText(text + (ownBlank ? u":" : u": "));
    }
    void PlainLabel(Label label, bool ownBlank) { PlainLabel(labels_[label], ownBlank, labelWidth_); }
    void DateAndPlace(const char* date, const char* place) {
        if (Has(date)) {
            out_.AppendText(" ");
            out_.AppendText(date);
        }
        if (Has(place)) {
            out_.AppendWrappedText(JoinedW({u" ", GetLangText("In"), u" "}));
            out_.AppendText(place);
        }
    }
    void RelativeName(const TPerson* linked, const char* nameText) {
        if (linked != nullptr) {
            // A linked relative is written from its own record, with its life dates in brackets
            // when there are any; an unlinked one falls back to the stored name text, or an empty
            // string for null.
            WideString text = FormatGivenNamesSurnameW(linked, options_.callNamesOnly);
            const WideString life = LifeDatesText(linked);
            if (!life.empty()) text += u" [" + life + u"]";
            out_.AppendWrappedText(text);
        } else {
            out_.AppendNameText({}, nameText != nullptr ? nameText : "");
        }
    }
    void End(int count) { out_.FlushParagraph(count, 1); }
    void SubRow(const char* key, const char* value) {
        // On the preview a sub-row is moved by the indent; in a file the paragraph is marked as
        // indented through the globals instead.
        if (preview_ != nullptr) {
            preview_->SetIndent(subLabelWidth_);
        } else {
            IndentedParagraph = 1;
            PersonalSheetMode = 0;
        }
        PlainLabel(GetLangText(key), false, subLabelWidth_);
        out_.AppendText(value);
        End(1);
        if (preview_ != nullptr) preview_->SetIndent(labelWidth_);
        // Afterwards both globals are reset to the values of the events block, where SubRow is
        // called, whatever they were before.
        IndentedParagraph = 0;
        PersonalSheetMode = 1;
    }
    // Rows after the first of a block start at the label column.
    void BlockRowStart(bool first, bool marriages) {
        if (preview_ == nullptr || first) return;
        // Marriage rows start one blank left of the column because their text begins with a blank,
        // so their dates line up with those of the first row.
        preview_->CurrentX = labelWidth_ - (marriages ? preview_->WideTextWidth(u" ") : 0);
    }

    ReportWriter& out_;
    const SheetOptions& options_;
    TPagePrinter* preview_;
    WideString labels_[PersonalSheetLabelCount];
    int labelWidth_ = 0;
    int subLabelWidth_ = 0;
};

void SheetWriter::Sheet(TPerson* p) {
    IndentedParagraph = 0;
    PersonalSheetMode = 1;
    if (preview_ != nullptr) preview_->SetIndent(0);
    // WorkNumber is the sheet index set by WritePersonalSheets, so every sheet but the first
    // starts a new section.
    if (p->WorkNumber > 0) out_.WriteSectionBreak();
    const WideString title = GetLangText("PersonalSheet");
    int titleWidth = 0;
    // The title is measured bold and 10 points larger, as it is printed, so the pictures and the
    // date line can be placed against its right edge.
    if (preview_ != nullptr) titleWidth = Width(*preview_, title, true, 10);
    // Pictures top right, never over the title: eight lines high.
    bool drewPictures = false;
    if (options_.pictures && CountPictures(p) > 0) {
        std::vector<std::string> paths;
        for (int n = 0; n < CountPictures(p); ++n) paths.push_back(GetMediaFullPath(p, IndexOfNthPicture(p, n)));
        // PicturesTopRight reports whether pictures were drawn; the paths follow the person's
        // picture order.
        drewPictures = out_.Sink().PicturesTopRight(paths, titleWidth, 8);
    }
    if (preview_ != nullptr) {
        preview_->CurrentX = 0;
        TFont font = preview_->GetFont();
        font.Size += 10;
        preview_->SetFont(font);
    }
    out_.AppendBoldText(title);
    End(1);
    if (preview_ != nullptr) {
        TFont font = preview_->GetFont();
        font.Size -= 10;
        preview_->SetFont(font);
    }
    const WideString dateLine = GetLangText("Stand") + u": " + options_.today;
    // A date line wider than the title starts at the margin, never left of it.
    if (preview_ != nullptr) preview_->CurrentX = std::max(0, titleWidth - preview_->WideTextWidth(dateLine));
    out_.AppendWrappedText(dateLine);
    End(3);
    // With pictures, six more line ends on top of the three below the date line keep the rows
    // below the picture area.
    if (drewPictures) End(6);
    if (preview_ != nullptr) preview_->SetIndent(labelWidth_);

    const int flags = options_.flags;
    // Flag 4 controls confession, baptism, confirmation, burial and their sub-rows; birth and
    // death are always written.
    const bool church = (flags & 4) != 0;
    BoldLabel(BirthName);
    out_.AppendBoldTextA(p->BirthName.c_str() ? p->BirthName.c_str() : "");
    End(1);
    BoldLabel(FirstNames);
    const bool given = Has(p->GivenNames.c_str());
    WideString second;
    // The second given names get a leading blank only when first given names come before them.
    if (Has(p->SecondGivenNames.c_str())) second = JoinedW({given ? u" " : u"", StoredToWide(p->SecondGivenNames.c_str())});
    out_.AppendGivenNames({}, given ? StoredToWide(p->GivenNames.c_str()) : WideString(), second, true);
    End(2);
    PlainLabel(Gender, false);
    // Sex 1 and 2 pick the male and female texts; any other value writes the unknown text.
    out_.AppendWrappedText(GetLangText(p->Sex == 1 ? "male" : p->Sex == 2 ? "female" : "unknown"));
    End(1);
    if (Has(p->Occupation.c_str())) {
        PlainLabel(Occupation, false);
        out_.AppendText(p->Occupation.c_str());
        End(1);
    }
    if (church && Has(GetExtraText(p, 0))) {
        PlainLabel(Confession, false);
        out_.AppendText(GetExtraText(p, 0));
        End(1);
    }
    End(1);

    bool events = false;
    auto event = [&](Label label, const char* date, const char* place) {
        PlainLabel(label, true);
        DateAndPlace(date, place);
        End(1);
        events = true;
    };
    // Each event gets its own row when it has a date or a place; unlike the summary, both death
    // and burial may appear.
    if (Has(p->BirthDate.c_str()) || Has(p->BirthPlace.c_str())) event(Born, p->BirthDate.c_str(), p->BirthPlace.c_str());
    if (church && (Has(GetExtraText(p, 1)) || Has(GetExtraText(p, 3)))) {
        event(Christened, GetExtraText(p, 1), GetExtraText(p, 3));
    }
    // Extra text 2 under the baptism and extra text 6 under the confirmation appear as Religion
    // sub-rows, even when the event row itself was left out.
    if (church && Has(GetExtraText(p, 2))) SubRow("Religion", GetExtraText(p, 2));
    if (church && Has(GetExtraText(p, 4))) SubRow("GodParents", GetExtraText(p, 4));
    if (church && (Has(GetExtraText(p, 5)) || Has(GetExtraText(p, 7)))) {
        event(Confirmation, GetExtraText(p, 5), GetExtraText(p, 7));
    }
    if (church && Has(GetExtraText(p, 6))) SubRow("Religion", GetExtraText(p, 6));
    if (Has(p->DeathDate.c_str()) || Has(p->DeathPlace.c_str())) event(Died, p->DeathDate.c_str(), p->DeathPlace.c_str());
    if (church && (Has(GetExtraText(p, 8)) || Has(GetExtraText(p, 9)))) event(Burried, GetExtraText(p, 8), GetExtraText(p, 9));
    // The blank line after the events is written only when at least one event row was written.
    if (events) End(1);

    // Parent rows depend on the stored name texts, so a linked parent without a name text gets no
    // row.
    const bool father = Has(p->FatherName.c_str());
    const bool mother = Has(p->MotherName.c_str());
    if (father) {
        PlainLabel(Father, false);
        RelativeName(p->Father, p->FatherName.c_str());
        End(1);
    }
    if (mother) {
        PlainLabel(Mother, false);
        RelativeName(p->Mother, p->MotherName.c_str());
        End(1);
    }
    if (father || mother) End(1);

    // Siblings and children: entries without a name text write nothing; the
    // label of the first entry then waits in the paragraph for the next one.
    auto relatives = [&](Label label, int count, auto linkOf, auto nameOf) {
        if (count <= 0) return;
        // The sibling, marriage and children blocks run with both globals at 0; PersonalSheetMode
        // goes back to 1 after them for notes and sources.
        IndentedParagraph = 0;
        PersonalSheetMode = 0;
        for (int i = 0; i < count; ++i) {
            if (i == 0) PlainLabel(label, false);
            const char* name = nameOf(p, i);
            if (!Has(name)) continue;
            BlockRowStart(i == 0, false);
            RelativeName(linkOf(p, i), name);
            End(1);
        }
        End(1);
    };
    relatives(BroSis, GetSiblingCount(p), GetSibling, GetSiblingName);
    const int partners = GetPartnerCount(p);
    if (partners > 0) {
        IndentedParagraph = 0;
        PersonalSheetMode = 0;
        for (int i = 0; i < partners; ++i) {
            // Every partner slot writes a row, even one with no date, place or name.
            if (i == 0) PlainLabel(Marriages, true);
            BlockRowStart(i == 0, true);
            DateAndPlace(GetMarriageDate(p, i), GetMarriagePlace(p, i));
            if (Has(GetPartnerNameText(p, i))) {
                out_.AppendWrappedText(JoinedW({u" ", GetLangText("With"), u" "}));
                RelativeName(GetPartner(p, i), GetPartnerNameText(p, i));
            }
            End(1);
        }
        End(1);
    }
    relatives(Children, GetChildCount(p), GetChild, GetChildName);
    IndentedParagraph = 0;
    PersonalSheetMode = 1;

    // Flag 1 adds the notes and flag 2 the sources, each followed by two line ends.
    if ((flags & 1) != 0) {
        const WideString notes = GetNotesText(p);
        if (!notes.empty()) {
            PlainLabel(Infos, false);
            out_.AppendWrappedText(notes);
            End(2);
        }
    }
    if ((flags & 2) != 0) {
        const WideString sources = GetSourcesText(p);
        if (!sources.empty()) {
            PlainLabel(Sources, false);
            out_.AppendWrappedText(sources);
            End(2);
        }
    }
}

// The footer of the preview: the originator lines with today's date, centred over the printable width.
void SetOriginatorFooter(TPagePrinter& printer, const WideString& today) {
    char width[32];
    // The footer format is "^" followed by the printable width with two decimals, so 180.5 gives
    // "^180.50"; the footer text is OriginatorText with its date placeholders filled in with
    // today's date.
    std::snprintf(width, sizeof width, "^%.2f", printer.GetPrintableWidth());
    printer.SetFooterFormat(width);
    printer.SetFooter(ReplaceDatePlaceholders(StoredToWide(OriginatorText.c_str()), today));
}

} // namespace

SheetOptions SheetOptions::FromSettings(int flags) {
    SheetOptions o;
    o.flags = flags;
    // Pictures and call-names-only follow the global settings; today's date is taken once, so
    // every sheet and the footer show the same date.
    o.pictures = PbPrintPics != 0;
    o.callNamesOnly = NurRufnamenImNavigator != 0;
    o.today = TodayShortDate();
    return o;
}

void WritePersonalSheets(ReportWriter& out, const std::vector<TPerson*>& persons, const SheetOptions& options,
                         TPagePrinter* preview) {
    SheetWriter writer(out, options, preview);
    std::int64_t index = 0;
    for (TPerson* p : persons) {
        // Null entries are skipped without using up an index, so the indices stay consecutive over
        // the sheets that are written.
        if (p == nullptr) continue;
        p->WorkNumber = index++;
        ShowProgress(static_cast<int>(p->WorkNumber), 1, 1);
        writer.Sheet(p);
    }
    // The last sheet ends in mode 1, so the mode is set back to 0 here.
    PersonalSheetMode = 0;
}

int CreatePersonalSheets(ListDestination destination, int flags, const std::vector<TPerson*>& checked) {
    if (FamilyList == nullptr) {
        ShowNoFamilyAvailable();
        return 0;
    }
    // Every person in the family is set to -1 first, so afterwards only the sheet persons carry
    // indices.
    for (TPerson* p = GetFirstPerson(FamilyList); p != nullptr; p = p->Next) p->WorkNumber = -1;
    std::vector<TPerson*> persons;
    for (TPerson* p : checked)
        if (p != nullptr && std::find(persons.begin(), persons.end(), p) == persons.end()) persons.push_back(p);
    if (persons.empty()) {
        ShowMessageBox(GetLangText("NoPersonChoosenForPrinting"), 0);
        return 0;
    }
    const SheetOptions options = SheetOptions::FromSettings(flags);
    ListFrameRequest request;
    request.destination = destination;
    request.htmlTitle = [] { return GetLangText("PersonalSheets"); };
    request.previewSetUp = [&](TPagePrinter& printer) {
        if (flags & 8) SetOriginatorFooter(printer, options.today);
    };
    ProgressSetCaption(GetLangText("CreatePersonalSheets"));
    SetProgressCount(static_cast<int>(persons.size()));
    int result = 0;
    {
        bool shown = false;
        // Progress opens inside the callback, so it appears only when RunListFrame actually
        // writes, and it is closed only in that case.
        result = RunListFrame(request, [&](ReportWriter& out) {
            ProgressShow();
            shown = true;
            TPagePrinter* preview = destination == ReportToPreview ? ReportPrinter().PagePrinter() : nullptr;
            WritePersonalSheets(out, persons, options, preview);
        });
        if (shown) ProgressClose();
    }
    // Reset here as well, since the callback may never have run.
    PersonalSheetMode = 0;
    return result;
}
