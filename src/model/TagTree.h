#pragma once
// Extra-tag trees: GEDCOM lines that map to no field of a person are kept with
// their level structure (tag, value, children, following siblings) so that an
// export can write them again. A tree is addressed by its first top-level node;
// an empty tree is null. Paths name nodes by tags joined with ".", for example
// "BIRT.DATE"; tags are compared without regard to ASCII case.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/OwnedText.h"
#include "platform/SharedBlocks.h"
#include "platform/WideString.h"

struct TPerson;

struct TTagNode {
    OwnedText Tag;                         // GEDCOM tag such as BIRT or _UID
    OwnedText Value;                       // stored encoding; null when the line had no value
    std::unique_ptr<TTagNode> FirstChild;  // first node one level deeper
    std::unique_ptr<TTagNode> NextSibling; // next node on the same level
    // The line's share of its person's notes or sources, packed as
    // model/TextShares.h reads and places it (0: none); a family file holds
    // it as a "_KGAT" line below the line. Held in the line, not as a line of
    // its own: a million persons' shares cost no node each.
    std::uint64_t Share = 0;

    TTagNode() = default;
    TTagNode(const TTagNode&) = delete;
    TTagNode& operator=(const TTagNode&) = delete;
    // The kept lines of a family read in one go share its blocks.
    static void* operator new(std::size_t size) { return shared_blocks::NewRecord(size, alignof(TTagNode)); }
    // Held back while a ScopedHeldTagNodes lives.
    static void operator delete(void* p) noexcept;
    // Frees children and following siblings without recursion, so neither a long
    // run of siblings nor a deeply nested tree can exhaust the stack.
    ~TTagNode();
};

// Owner of a tree (or the place of one: a tree's first-node pointer or a node's child pointer).
using TagTreePtr = std::unique_ptr<TTagNode>;

// While one lives (on this thread), the place of a node freed is not given to
// a new node; the places go back when the outermost one ends. Whoever decides
// by node addresses taken earlier (a set of lines to write as pointers) holds
// one, so that a line freed meanwhile never hands its address to a new line.
class ScopedHeldTagNodes {
public:
    ScopedHeldTagNodes() noexcept;
    ~ScopedHeldTagNodes();
    ScopedHeldTagNodes(const ScopedHeldTagNodes&) = delete;
    ScopedHeldTagNodes& operator=(const ScopedHeldTagNodes&) = delete;
};

// Hidden lines: lines an import keeps in the trees for itself, never taken
// from a file, never written by an export and never shown. Their tags:
// - "_KGREF @X@" at the top of a person's or partnership's tree: the record's
//   reference in the imported file (see files/GedcomExport.h);
// - "_KGNAM <fields>" below a kept NAME: the name as the file gave it, with
//   "_KGKEPT" marks among its lines;
// - "_KGTXT <text>" below a kept NOTE or SOUR line (and a kept record): the
//   text the person shows for it;
// - "_KGTITL" below a kept OBJE line of a picture: where the export writes the
//   picture's title, when the file had lines of another program after it;
// - "_KGFAMC @X@" after the "_KGREF" of a child whose parents are no couple:
//   the reference of their family, which no partnership keeps, where a kept
//   line points to it;
// - "_KGLIT" below a kept line whose value looks like a reference and is a
//   text (a file gave it as "@@X@@", a replace made it): no pass reads it as
//   a pointer, and the export writes it as a text again;
// - "_KGAT <start> <end>" below a kept NOTE or SOUR line in a family file:
//   where the text it stands for lies in the person's notes or sources
//   (model/TextShares.h), held in memory as the line's Share.
inline constexpr std::string_view kKeptRefTag = "_KGREF";
inline constexpr std::string_view kNameAsGivenTag = "_KGNAM";
inline constexpr std::string_view kKeptNameLineTag = "_KGKEPT";
inline constexpr std::string_view kShownTextTag = "_KGTXT";
inline constexpr std::string_view kMediaTitlePlaceTag = "_KGTITL";
inline constexpr std::string_view kNoCoupleFamilyRefTag = "_KGFAMC";
inline constexpr std::string_view kLiteralValueTag = "_KGLIT";
inline constexpr std::string_view kTextShareTag = "_KGAT";
// Whether a person's notes or sources text still shows piece, the text a
// kept line stands for, and where: as a piece of its own, with a line break
// or an end of the text on either side; in the sources (sources) also the
// " ; " that joins two persons' sources, and with commas the ", " that joins
// an event's note. The text is read as stored, end blanks included, and as
// letters: a piece stored in the other form than the text (a code-page
// title among sources in UTF-8) is found in the text's form. The search
// begins at from and passes over places that reach into the ranges taken
// with the piece or its separators. at is npos when the text
// does not show it; lead and trail are the separators' lengths before and
// after it (0 at an end). Only the one derivation of shares where none are
// stored looks for pieces (model/TextShares.h); every other pass reads them.
struct ShownPiece {
    std::size_t at = std::string_view::npos, end = std::string_view::npos, lead = 0, trail = 0;
    explicit operator bool() const { return at != std::string_view::npos; }
};
struct ShownPieceSearch {
    bool sources = false, commas = false;
    std::size_t from = 0;
    const std::vector<std::pair<std::size_t, std::size_t>>* taken = nullptr;
};
ShownPiece FindShownPiece(std::string_view text, std::string_view piece, const ShownPieceSearch& search = {});
// Takes the piece found at shown out of text, with one separator.
void RemoveShownPieceAt(std::string& text, const ShownPiece& shown);
// True when the value has the form of a pointer ("@X@", X not starting with "#").
// Inline, and no search but a loop: the count of children ahead of the import
// asks it of nearly every member line, and pointers are short.
inline bool LooksLikeGedcomPointer(std::string_view value) {
    if (value.size() < 3 || value.front() != '@' || value.back() != '@' || value[1] == '#' || value[1] == '@') return false;
    std::size_t inside = 0;
    for (std::size_t i = 2; i + 1 < value.size(); ++i) inside += value[i] == '@';
    return inside == 0;
}
// Whether the tag is one of the hidden lines' (without regard to ASCII case).
bool IsHiddenTag(std::string_view tag);
// Whether the line's value is a text that only looks like a reference
// (kLiteralValueTag); MarkLiteralValue says so once.
bool HoldsLiteralValue(const TTagNode& line);
void MarkLiteralValue(TTagNode& line);
// Whether two references name one record: equal without regard to ASCII
// case, as the export folds a pointer to find its record. Every pass that
// matches a pointer to a record asks this.
bool SameReference(std::string_view a, std::string_view b);
// The reference the import kept for a person's or a family's lines ("" for none).
std::string_view KeptRefOf(const TTagNode* tree);
// The nodes of the chain from tree (siblings and their lines) that writers
// and views leave out with the lines below them: hidden lines, and lines
// without value that hold nothing else (empty for the trees of most persons).
std::unordered_set<const TTagNode*> HiddenNodesOf(const TTagNode* tree);

// The part of a path before the first "." (the whole path when it has none).
std::string_view TagPathHead(std::string_view path);
// The part after the first "."; empty when there is none.
std::string_view TagPathTail(std::string_view path);

// The decoded value of the node the path names, following at each level the
// first sibling whose tag matches; empty when a level is missing.
WideString GetTagValue(const TTagNode* tree, std::string_view path);
// Finds or appends the nodes of the path (first matching sibling at each level,
// else a new node at the end of the level) and stores the value encoded at the
// last one (null for an empty value). Returns the deepest node.
TTagNode* SetTagValue(TagTreePtr& place, std::string_view path, WideStringView value);
// Always appends a new node for the path's head at the end of the top level,
// then sets the tail below it (or the value in the new node for a one-tag path).
TTagNode* AddTagValue(TagTreePtr& place, std::string_view path, WideStringView value);
// Null and no change for an empty value; otherwise SetTagValue.
TTagNode* SetTagValueIfNotEmpty(TagTreePtr& place, std::string_view path, WideStringView value);

// A deep copy: same shape and order, texts copied. Null for a null tree.
TagTreePtr CopyTagTree(const TTagNode* tree);
// Puts a deep copy of tree into place (freeing what was there); returns the copy.
TTagNode* CopyTagTree(TagTreePtr& place, const TTagNode* tree);
// Frees the whole tree, following siblings included; the place ends null.
void FreeTagTree(TagTreePtr& tree);

// Hashed list of the partnerships' trees: a text key (compared without regard
// to ASCII case) with its tree. Owned by the model; trees are freed with their
// entry. An open-addressing table whose slots hold short keys themselves, so
// that a lookup costs one cache line where the table is large.
class TTagTreeList {
public:
    TTagTreeList() = default;
    TTagTreeList(const TTagTreeList&) = delete;
    TTagTreeList& operator=(const TTagTreeList&) = delete;
    ~TTagTreeList() { Clear(); }

    // Files the tree under the key; a tree already filed under the same key is freed.
    void Add(std::string_view key, TagTreePtr tree);
    // Files the tree under the key when no tree is filed under it (true);
    // otherwise leaves both alone (false).
    bool AddNew(std::string_view key, TagTreePtr& tree);
    // Room for count entries in all without growing (a list about to be
    // filled in one go grows in one step).
    void Reserve(std::size_t count);
    bool Contains(std::string_view key) const;
    // The tree filed under the key; null when there is none (or it is empty).
    TTagNode* Find(std::string_view key) const;
    // Asks the memory for the place where the key's search starts, ahead of a Find.
    void FetchAhead(std::string_view key) const;
    // Frees the key's tree and deletes the entry; false when the key is not there.
    bool Remove(std::string_view key);
    void Clear();
    std::size_t Count() const { return count_; }

private:
    // One half cache line. A key of up to kShortKey bytes lies in the slot
    // (lower case); a longer one in a block of its own whose address and
    // length take the slot's first bytes.
    static constexpr std::size_t kShortKey = 23;
    static constexpr std::uint8_t kFree = 0;
    static constexpr std::uint8_t kLongKey = 0xFF;
    struct alignas(32) Slot {
        TagTreePtr tree;
        char key[kShortKey] = {};
        std::uint8_t state = kFree; // kFree, 1 + length of a short key, or kLongKey
    };
    static_assert(sizeof(Slot) == 32);

    static std::uint64_t Hash(std::string_view key);
    static std::string_view KeyOf(const Slot& slot);
    static void FreeKey(Slot& slot);
    // The slot holding the key, or the free slot where it would go.
    Slot* Probe(std::string_view key, std::uint64_t hash) const;
    Slot& Insert(std::string_view key, bool& added);
    void Grow() { Rehash(slots_ ? (mask_ + 1) * 2 : 16); }
    void Rehash(std::size_t capacity);

    std::unique_ptr<Slot[]> slots_;
    std::size_t mask_ = 0; // capacity - 1; capacity a power of two
    std::size_t count_ = 0;
};

// The partnerships' trees of the open family.
extern TTagTreeList PartnershipTagTrees;

// Frees the key text and, when PartnershipTagTrees holds the key, the tree and
// the entry. Nothing for an empty key.
void FreeTagTreeByKey(OwnedText key);
// Frees every tree of the list and empties it.
void ClearTagTreeList(TTagTreeList& list);
// The key of a new partnership, "%08X-%d-%08X" of the first person's identity,
// the first person's partner count and the partner's identity; files the tree
// in PartnershipTagTrees under it. Both persons null: "" and nothing is filed.
// Keys are never written to files.
std::string MakePartnershipTagKey(const TPerson* first, const TPerson* partner, TagTreePtr tree);
