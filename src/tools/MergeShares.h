#pragma once
// The notes and sources of the two copies of a merge (tools/DuplicateMerge.h)
// and their shares. The merge reads each copy's checked shares once, before
// it changes a text (CopyShares), and carries them: every edit of a copy's
// text goes through EditSharedText with them, so they move as the join puts
// the text, and F's lines the join copies into E's tree take their shares
// along. A line whose mark failed the check is in no share: nothing here
// moves it. Only the merge uses this.

#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/TextChanges.h"
#include "model/TextShares.h"

struct TPerson;

namespace merge_detail {

// Both copies' checked shares of their notes [0] and sources [1], by start.
struct CopyShares {
    std::vector<TextShare> e[2], f[2];
};

// The line's share; null where it has none (or its mark failed the check).
const TextShare* ShareOfLine(const std::vector<TextShare>& shares, const TTagNode* line);
// Whether the line's share shows the text in the field, by the export's rule.
bool ShareShows(const std::vector<TextShare>& shares, const TTagNode& line, std::string_view field, std::string_view shown);
// Cuts the pieces out at once: separators two pieces share are cut once.
ShareEditResult CutSharedPieces(TPerson& person, bool notes, std::vector<TextShare>& shares, std::vector<TextEdit> cuts);
// Where the join put the first copy's text, and whether the joined text is
// the first's whole, which held the second's letters: the second's pieces
// then lie on the first's letters, found there, not placed by their shares.
// Where the second's text held the first's, the first's lines whose pieces
// lie on the second's letters where no piece of the second's lies.
struct CopiesJoin {
    TextLanding first;
    bool secondInFirst = false;
    std::vector<const TTagNode*> firstFound;
};
// Whether the join of the two copies' texts keeps the first's whole, which
// holds the second's: the second's pieces lie on the first's letters there,
// each on a piece of the first's that shows what it shows or moved apart
// after the join, so none is cut from the second's text before it (which
// would part what is left of it from the first's letters and join it
// beside them once more).
bool FirstHoldsSecond(const TPerson* e, const TPerson* f, bool notes, ShareSeparator separator);
// The texts of the two copies joined (separator between texts side by
// side): both copies' texts become the joined one through the edit
// function, and the second copy's first pieces stand behind the separator,
// which the join stores for them.
CopiesJoin JoinCopiesTexts(TPerson* e, TPerson* f, bool notes, ShareSeparator separator, CopyShares& shares);
// The piece joins the person's text (shares: its own) on a line of its
// own, and the line's share, given back, lies there (the line may be the
// other copy's, whose lines join later).
TextShare AppendApart(TPerson* p, bool notes, std::vector<TextShare>& shares, TTagNode& line, std::string_view piece);
// F's pieces that show what a piece of E's shows, with a line of their own
// (a second page of one source, a second record of one text): cut from F's
// text before the join, which would take them into E's, to stand on lines
// of their own behind the joined text (AppendApart); their lines leave F's shares.
std::vector<std::pair<TTagNode*, std::string>> TakeApart(const TPerson* e, TPerson* f, bool notes, CopyShares& shares);
// Two lines never show one piece, every piece stands as one of its own, and
// no line of one copy's shows letters the join found in the other's text:
// after the join, a share of E's that lies in one kept before it (the first
// copy's, ofFirst, ahead of the second's of one place), inside a text, or on
// the other copy's text (of the second's, secondInFirst; of the first's,
// firstFound) moves, with its text, to a line of its own behind the text.
void PlaceSharesApart(TPerson* e, const std::unordered_set<const TTagNode*>& ofFirst, const CopiesJoin (&joins)[2],
                      CopyShares& carried);

} // namespace merge_detail
