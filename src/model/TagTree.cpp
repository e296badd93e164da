#include "model/TagTree.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

#include "model/Person.h"
#include "model/Relatives.h"
#include "model/TextShares.h"
#include "platform/StoredText.h"
#include "platform/Prefetch.h"

TTagTreeList PartnershipTagTrees;

namespace {

// Puts the chain of children in front of rest; children ends empty.
void SpliceChildrenBefore(std::unique_ptr<TTagNode>& children, std::unique_ptr<TTagNode>& rest) {
    if (!children) return;
    TTagNode* tail = children.get();
    while (tail->NextSibling) tail = tail->NextSibling.get();
    tail->NextSibling = std::move(rest);
    rest = std::move(children);
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Tags are equal without regard to ASCII case; an empty tag equals an empty head.
bool TagMatches(const OwnedText& tag, std::string_view head) {
    std::string_view t = tag.view();
    if (t.size() != head.size()) return false;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (LowerAscii(t[i]) != LowerAscii(head[i])) return false;
    return true;
}

// The first sibling at place whose tag matches head, or a new node appended
// at the end of the level.
TTagNode* FindOrAppend(TagTreePtr& place, std::string_view head) {
    TagTreePtr* slot = &place;
    while (*slot) {
        if (TagMatches((*slot)->Tag, head)) return slot->get();
        slot = &(*slot)->NextSibling;
    }
    *slot = std::make_unique<TTagNode>();
    (*slot)->Tag = OwnedText(head);
    return slot->get();
}

void StoreValue(TTagNode* node, WideStringView value) {
    node->Value = value.empty() ? OwnedText() : OwnedText(WideToStored(value));
}

// Places of nodes freed while a ScopedHeldTagNodes lives: a chain through
// their first bytes, so that holding one back needs no memory of its own.
thread_local int heldScopes = 0;
thread_local void* heldPlaces = nullptr;

} // namespace

void TTagNode::operator delete(void* p) noexcept {
    if (!p) return;
    if (heldScopes == 0) return shared_blocks::DeleteRecord(p);
    static_assert(sizeof(TTagNode) >= sizeof(void*));
    *static_cast<void**>(p) = heldPlaces;
    heldPlaces = p;
}

ScopedHeldTagNodes::ScopedHeldTagNodes() noexcept { ++heldScopes; }

ScopedHeldTagNodes::~ScopedHeldTagNodes() {
    if (--heldScopes > 0) return;
    while (heldPlaces) {
        void* p = heldPlaces;
        heldPlaces = *static_cast<void**>(p);
        shared_blocks::DeleteRecord(p);
    }
}

// Iterative freeing: the nodes still to free form one sibling chain; a node
// with children has its child chain spliced in front of the rest first, so
// every node is freed with neither children nor siblings.
TTagNode::~TTagNode() {
    std::unique_ptr<TTagNode> rest = std::move(NextSibling);
    SpliceChildrenBefore(FirstChild, rest);
    while (rest) {
        std::unique_ptr<TTagNode> node = std::move(rest);
        rest = std::move(node->NextSibling);
        SpliceChildrenBefore(node->FirstChild, rest);
    }
}

bool IsHiddenTag(std::string_view tag) {
    // Most tags are shorter, or do not begin with "_K": one look decides.
    if (tag.size() < 5 || tag[0] != '_' || LowerAscii(tag[1]) != 'k') return false;
    for (const std::string_view hidden :
         {kKeptRefTag, kNameAsGivenTag, kKeptNameLineTag, kShownTextTag, kMediaTitlePlaceTag, kNoCoupleFamilyRefTag,
          kLiteralValueTag, kTextShareTag})
        if (tag.size() == hidden.size() && std::equal(tag.begin(), tag.end(), hidden.begin(), [](char a, char b) {
                return LowerAscii(a) == LowerAscii(b);
            }))
            return true;
    return false;
}

bool HoldsLiteralValue(const TTagNode& line) {
    for (const TTagNode* c = line.FirstChild.get(); c; c = c->NextSibling.get())
        if (c->Tag.view() == kLiteralValueTag) return true;
    return false;
}

void MarkLiteralValue(TTagNode& line) {
    if (HoldsLiteralValue(line)) return;
    auto mark = std::make_unique<TTagNode>();
    mark->Tag = OwnedText(kLiteralValueTag);
    mark->NextSibling = std::move(line.FirstChild);
    line.FirstChild = std::move(mark);
}

std::string_view KeptRefOf(const TTagNode* tree) {
    for (const TTagNode* n = tree; n; n = n->NextSibling.get())
        if (n->Tag.view() == kKeptRefTag) return n->Value.view();
    return {};
}

bool SameReference(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

namespace {
// A line of a hidden line's tag that another program wrote (it holds the
// literal mark, see KeepForeignShareLines) is that program's, written as read.
bool IsHiddenLine(const TTagNode& n) { return IsHiddenTag(n.Tag.view()) && !HoldsLiteralValue(n); }
} // namespace

std::unordered_set<const TTagNode*> HiddenNodesOf(const TTagNode* tree) {
    std::unordered_set<const TTagNode*> hidden;
    // Each node after every line below it: the reverse of an order that
    // takes each node before the lines below it. No recursion: kept trees may be deep.
    std::vector<const TTagNode*> order, todo;
    if (tree) todo.push_back(tree);
    while (!todo.empty()) {
        const TTagNode* n = todo.back();
        todo.pop_back();
        order.push_back(n);
        if (n->NextSibling) todo.push_back(n->NextSibling.get());
        if (n->FirstChild && !IsHiddenLine(*n)) todo.push_back(n->FirstChild.get());
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const TTagNode* n = *it;
        bool left = IsHiddenLine(*n);
        if (!left && n->Value.empty() && n->FirstChild) {
            left = true;
            for (const TTagNode* c = n->FirstChild.get(); c && left; c = c->NextSibling.get()) left = hidden.count(c) != 0;
        }
        if (left) hidden.insert(n);
    }
    return hidden;
}

std::string_view TagPathHead(std::string_view path) {
    std::size_t dot = path.find('.');
    return dot == std::string_view::npos ? path : path.substr(0, dot);
}

std::string_view TagPathTail(std::string_view path) {
    std::size_t dot = path.find('.');
    return dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
}

WideString GetTagValue(const TTagNode* tree, std::string_view path) {
    const TTagNode* node = tree;
    for (;;) {
        std::string_view head = TagPathHead(path);
        while (node && !TagMatches(node->Tag, head)) node = node->NextSibling.get();
        if (!node) return WideString();
        path = TagPathTail(path);
        if (path.empty()) return StoredToWide(node->Value.get());
        node = node->FirstChild.get();
    }
}

TTagNode* SetTagValue(TagTreePtr& place, std::string_view path, WideStringView value) {
    TagTreePtr* level = &place;
    for (;;) {
        TTagNode* node = FindOrAppend(*level, TagPathHead(path));
        path = TagPathTail(path);
        if (path.empty()) {
            StoreValue(node, value);
            return node;
        }
        level = &node->FirstChild;
    }
}

TTagNode* AddTagValue(TagTreePtr& place, std::string_view path, WideStringView value) {
    TagTreePtr* slot = &place;
    while (*slot) slot = &(*slot)->NextSibling;
    *slot = std::make_unique<TTagNode>();
    TTagNode* node = slot->get();
    node->Tag = OwnedText(TagPathHead(path));
    std::string_view tail = TagPathTail(path);
    if (tail.empty()) {
        StoreValue(node, value);
        return node;
    }
    return SetTagValue(node->FirstChild, tail, value);
}

TTagNode* SetTagValueIfNotEmpty(TagTreePtr& place, std::string_view path, WideStringView value) {
    if (value.empty()) return nullptr;
    return SetTagValue(place, path, value);
}

TagTreePtr CopyTagTree(const TTagNode* tree) {
    TagTreePtr copy;
    // Pending pairs of (source chain, place of its copy); no recursion, so the
    // depth of a tree from a file does not matter.
    std::vector<std::pair<const TTagNode*, TagTreePtr*>> pending;
    if (tree) pending.emplace_back(tree, &copy);
    while (!pending.empty()) {
        auto [src, place] = pending.back();
        pending.pop_back();
        TagTreePtr* slot = place;
        for (const TTagNode* s = src; s; s = s->NextSibling.get()) {
            *slot = std::make_unique<TTagNode>();
            (*slot)->Tag = s->Tag;
            (*slot)->Value = s->Value;
            (*slot)->Share = s->Share;
            if (s->FirstChild) pending.emplace_back(s->FirstChild.get(), &(*slot)->FirstChild);
            slot = &(*slot)->NextSibling;
        }
    }
    return copy;
}

TTagNode* CopyTagTree(TagTreePtr& place, const TTagNode* tree) {
    place = CopyTagTree(tree);
    return place.get();
}

void FreeTagTree(TagTreePtr& tree) { tree.reset(); }

// ---- Partnership trees -------------------------------------------------------

namespace {

constexpr std::uint64_t kEachByte = 0x0101010101010101ULL;

// Up to eight bytes as one word, the rest zero.
std::uint64_t LoadKeyWord(const char* p, std::size_t n) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, n < 8 ? n : 8);
    return w;
}

// LowerAscii on eight bytes at once; bytes outside ASCII stay as they are.
std::uint64_t LowerAsciiWord(std::uint64_t x) {
    const std::uint64_t low7 = x & (0x7F * kEachByte);
    const std::uint64_t atLeastA = low7 + (0x80 - 'A') * kEachByte;
    const std::uint64_t aboveZ = low7 + (0x7F - 'Z') * kEachByte;
    const std::uint64_t upper = atLeastA & ~aboveZ & ~x & (0x80 * kEachByte);
    return x | (upper >> 2);
}

// Compares a key with a stored (lower-case) key of the same length.
bool SameKey(std::string_view key, const char* stored) {
    for (std::size_t at = 0; at < key.size(); at += 8) {
        const std::size_t n = key.size() - at;
        if (LowerAsciiWord(LoadKeyWord(key.data() + at, n)) != LoadKeyWord(stored + at, n)) return false;
    }
    return true;
}

void StoreLowerKey(std::string_view key, char* to) {
    for (std::size_t i = 0; i < key.size(); ++i) to[i] = LowerAscii(key[i]);
}

} // namespace

std::uint64_t TTagTreeList::Hash(std::string_view key) {
    std::uint64_t h = key.size() * 0x9E3779B97F4A7C15ULL;
    for (std::size_t at = 0; at < key.size(); at += 8) {
        h = (h ^ LowerAsciiWord(LoadKeyWord(key.data() + at, key.size() - at))) * 0xBF58476D1CE4E5B9ULL;
        h ^= h >> 29;
    }
    h *= 0x94D049BB133111EBULL;
    return h ^ (h >> 32);
}

std::string_view TTagTreeList::KeyOf(const Slot& slot) {
    if (slot.state != kLongKey) return std::string_view(slot.key, slot.state - 1u);
    const char* text = nullptr;
    std::size_t size = 0;
    std::memcpy(&text, slot.key, sizeof text);
    std::memcpy(&size, slot.key + sizeof text, sizeof size);
    return std::string_view(text, size);
}

void TTagTreeList::FreeKey(Slot& slot) {
    if (slot.state == kLongKey) delete[] KeyOf(slot).data();
    slot.state = kFree;
}

TTagTreeList::Slot* TTagTreeList::Probe(std::string_view key, std::uint64_t hash) const {
    const std::uint8_t shortState = key.size() <= kShortKey ? static_cast<std::uint8_t>(key.size() + 1) : kLongKey;
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
        Slot& slot = slots_[i];
        if (slot.state == kFree) return &slot;
        if (slot.state != shortState) continue;
        if (shortState != kLongKey) {
            if (SameKey(key, slot.key)) return &slot;
        } else {
            const std::string_view stored = KeyOf(slot);
            if (stored.size() == key.size() && SameKey(key, stored.data())) return &slot;
        }
    }
}

void TTagTreeList::Reserve(std::size_t count) {
    if (count == 0) return;
    std::size_t capacity = slots_ ? mask_ + 1 : 16;
    while (count * 4 > capacity * 3) capacity *= 2;
    if (!slots_ || capacity > mask_ + 1) Rehash(capacity);
}

void TTagTreeList::Rehash(std::size_t capacity) {
    std::unique_ptr<Slot[]> old = std::move(slots_);
    const std::size_t oldCapacity = old ? mask_ + 1 : 0;
    slots_ = std::make_unique<Slot[]>(capacity);
    mask_ = capacity - 1;
    for (std::size_t k = 0; k < oldCapacity; ++k) {
        Slot& from = old[k];
        if (from.state == kFree) continue;
        std::size_t i = Hash(KeyOf(from)) & mask_;
        while (slots_[i].state != kFree) i = (i + 1) & mask_;
        Slot& to = slots_[i];
        to.tree = std::move(from.tree);
        std::memcpy(to.key, from.key, sizeof to.key); // a long key's block changes hands
        to.state = from.state;
    }
}

TTagTreeList::Slot& TTagTreeList::Insert(std::string_view key, bool& added) {
    const std::uint64_t hash = Hash(key);
    // At most three quarters full, so that runs of taken slots stay short.
    if (!slots_ || (count_ + 1) * 4 > (mask_ + 1) * 3) Grow();
    Slot& slot = *Probe(key, hash);
    added = slot.state == kFree;
    if (!added) return slot;
    if (key.size() <= kShortKey) {
        StoreLowerKey(key, slot.key);
        slot.state = static_cast<std::uint8_t>(key.size() + 1);
    } else {
        auto text = std::make_unique<char[]>(key.size());
        StoreLowerKey(key, text.get());
        const char* raw = text.release();
        const std::size_t size = key.size();
        std::memcpy(slot.key, &raw, sizeof raw);
        std::memcpy(slot.key + sizeof raw, &size, sizeof size);
        slot.state = kLongKey;
    }
    ++count_;
    return slot;
}

void TTagTreeList::Add(std::string_view key, TagTreePtr tree) {
    bool added = false;
    Insert(key, added).tree = std::move(tree);
}

bool TTagTreeList::AddNew(std::string_view key, TagTreePtr& tree) {
    bool added = false;
    Slot& slot = Insert(key, added);
    if (added) slot.tree = std::move(tree);
    return added;
}

bool TTagTreeList::Contains(std::string_view key) const {
    return slots_ && Probe(key, Hash(key))->state != kFree;
}

TTagNode* TTagTreeList::Find(std::string_view key) const {
    if (!slots_) return nullptr;
    return Probe(key, Hash(key))->tree.get();
}

void TTagTreeList::FetchAhead(std::string_view key) const {
    if (slots_) Prefetch(&slots_[Hash(key) & mask_]);
}

bool TTagTreeList::Remove(std::string_view key) {
    if (!slots_) return false;
    Slot* found = Probe(key, Hash(key));
    if (found->state == kFree) return false;
    // Freed once the table is whole again.
    const TagTreePtr tree = std::move(found->tree);
    FreeKey(*found);
    --count_;
    // Backward shift: each later slot of the run that may stand in the hole
    // (its home is not between the hole and itself) moves up, so that no
    // search stops early at the freed slot.
    std::size_t hole = static_cast<std::size_t>(found - slots_.get());
    for (std::size_t i = (hole + 1) & mask_; slots_[i].state != kFree; i = (i + 1) & mask_) {
        Slot& next = slots_[i];
        const std::size_t home = Hash(KeyOf(next)) & mask_;
        if (((i - home) & mask_) < ((i - hole) & mask_)) continue;
        Slot& to = slots_[hole];
        to.tree = std::move(next.tree);
        std::memcpy(to.key, next.key, sizeof to.key);
        to.state = next.state;
        next.state = kFree;
        hole = i;
    }
    return true;
}

void TTagTreeList::Clear() {
    if (!slots_) return;
    for (std::size_t i = 0; i <= mask_; ++i) FreeKey(slots_[i]);
    // Trees go with the array.
    slots_.reset();
    mask_ = 0;
    count_ = 0;
}

void FreeTagTreeByKey(OwnedText key) {
    // An empty list (a family being freed whole) spares reading the key.
    if (PartnershipTagTrees.Count() == 0 || key.empty()) return;
    PartnershipTagTrees.Remove(key.view());
}

void ClearTagTreeList(TTagTreeList& list) { list.Clear(); }

namespace {

// Eight upper-case hexadecimal digits, leading zeros included.
char* PutHex8(char* to, std::uint32_t v) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    for (int i = 7; i >= 0; --i, v >>= 4) to[i] = kDigits[v & 15];
    return to + 8;
}

} // namespace

std::string MakePartnershipTagKey(const TPerson* first, const TPerson* partner, TagTreePtr tree) {
    if (!first && !partner) return std::string();
    // "%08X-%d-%08X", written here: a family's import makes one per partnership.
    char key[40];
    char* end = PutHex8(key, first ? first->Identity : 0u);
    *end++ = '-';
    end = std::to_chars(end, key + sizeof key, GetPartnerCount(first)).ptr;
    *end++ = '-';
    end = PutHex8(end, partner ? partner->Identity : 0u);
    const std::string_view made(key, static_cast<std::size_t>(end - key));
    // Entries without content (no partner, name, date or place) count for
    // nothing, so two of one person would share the key: a further one is numbered.
    std::string unique(made);
    for (int n = 2; !PartnershipTagTrees.AddNew(unique, tree); ++n) unique = std::string(made) + "." + std::to_string(n);
    return unique;
}

namespace {

// The length of the separator of a shown piece that ends at at, or begins there (after).
// The export parts pieces so (SeparatorPartsPiece); the search finds them as it would cut them.
std::size_t ShownSeparator(std::string_view text, std::size_t at, bool after, const ShownPieceSearch& search) {
    const ShareSeparator s = after ? SeparatorAfter(text, at) : SeparatorBefore(text, at);
    return SeparatorPartsPiece(s, !search.sources, search.commas) ? SeparatorText(s).size() : 0;
}

// Whether text[at, end) stands as a piece of its own: a separator or an end
// of the text on either side.
bool StandsAsShownPiece(std::string_view text, std::size_t at, std::size_t end, const ShownPieceSearch& search) {
    return (at == 0 || ShownSeparator(text, at, false, search)) &&
           (end == text.size() || ShownSeparator(text, end, true, search));
}

ShownPiece FindShownBytes(std::string_view text, std::string_view piece, const ShownPieceSearch& search) {
    for (std::size_t at = text.find(piece, search.from); at != std::string_view::npos; at = text.find(piece, at + 1)) {
        const std::size_t end = at + piece.size();
        if (!StandsAsShownPiece(text, at, end, search)) continue;
        const std::size_t lead = ShownSeparator(text, at, false, search);
        const std::size_t trail = ShownSeparator(text, end, true, search);
        // Its separators too lie outside the pieces taken: a line break that
        // ends a piece (a note ending in an empty line) parts no other.
        bool free = true;
        if (search.taken)
            for (const auto& [from, to] : *search.taken) free = free && (end + trail <= from || at - lead >= to);
        if (free) return {at, end, lead, trail};
    }
    return {};
}

} // namespace

ShownPiece FindShownPiece(std::string_view text, std::string_view piece, const ShownPieceSearch& search) {
    if (piece.empty() || search.from >= text.size()) return {};
    if (const ShownPiece found = FindShownBytes(text, piece, search)) return found;
    // A piece of plain ASCII reads alike in either form; else only a copy
    // with every letter, as a near one could match another piece.
    if (StoredFormOf(piece) == StoredForm::Ascii) return {};
    bool lossless = false;
    const std::string same = StoredPieceInForm(piece, StoredFormOf(text), &lossless);
    return lossless && same != piece ? FindShownBytes(text, same, search) : ShownPiece{};
}

void RemoveShownPieceAt(std::string& text, const ShownPiece& shown) {
    if (shown.lead) text.erase(shown.at - shown.lead, shown.end - shown.at + shown.lead);
    else text.erase(shown.at, shown.end - shown.at + shown.trail);
}
