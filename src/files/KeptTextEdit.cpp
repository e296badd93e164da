/*
 * Commits one person's new notes or sources through their shares, then passes each pointer line
 * the edit changed, with its share's range, to the settling, all under a check of the written
 * shares.
 */
#include "files/KeptTextEdit.h"

#include <utility>
#include <vector>

#include "files/KeptRecordText.h" // SettleChangedPointers
#include "model/Person.h"
#include "model/TagTree.h"
#include "model/TextShares.h"

bool SetKeptText(TPerson* person, bool notes, OwnedText text) {
    // Without a person or tag tree there are no shares or pointer lines, so the text is set
    // plainly.
    if (!person || !person->TagTree) return notes ? SetNotes(person, std::move(text)) : SetSources(person, std::move(text));
    // A record the edit changes may be another person's too: the family is checked.
    const WrittenSharesCheck check(SharesWriter::User);
    std::vector<TextShare> shares = ReadFieldShares(*person, notes, ShareRecordTexts(FileTagTree.get())).shares;
    const ShareEditResult result = SetSharedText(*person, notes, shares, text.view());
    std::vector<ChangedPointer> changed;
    // Each changed line takes the range of its own share.
    for (TTagNode* line : result.changed)
        for (const TextShare& s : shares)
            if (s.line == line) changed.push_back({person, line, s.start, s.end});
    SettleChangedPointers(notes, changed);
    check.Verify();
    return result.textChanged;
}
