#include "files/FamilyFileTrees.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "files/FamilyFile.h"
#include "model/Person.h"
#include "model/TextShares.h"

namespace {

// The escape letter of each byte ("\\" + it is written in its place), 0
// for a byte written as it is; a blank is escaped in tags only.
constexpr std::array<char, 256> kEscapeLetters = [] {
    std::array<char, 256> letters{};
    letters['\\'] = '\\';
    letters['\n'] = 'n';
    letters['\r'] = 'r';
    letters[' '] = 's';
    return letters;
}();

// Writes the text with its escapes at out (room for twice its bytes); returns the end.
char* PutEscaped(char* out, std::string_view text, bool isTag) {
    for (const char c : text) {
        const char letter = kEscapeLetters[static_cast<unsigned char>(c)];
        if (letter == 0 || (letter == 's' && !isTag)) {
            *out++ = c;
        } else {
            *out++ = '\\';
            *out++ = letter;
        }
    }
    return out;
}

std::string Unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 's': out += ' '; break;
        default: out += text[i]; break;
        }
    }
    return out;
}

} // namespace

namespace {

// TagTreeToText appending to out.

// Room for a depth and the blank after it.
constexpr std::size_t kDepthRoom = 16;

// Writes the depth and the blank after it at out; returns the end.
char* PutDepth(char* out, int depth) {
    char* end = std::to_chars(out, out + kDepthRoom - 1, depth).ptr;
    *end++ = ' ';
    return end;
}

// A line is written in place, with room for every byte of it escaped: out
// grows once a line, not once for each of its pieces.
void AppendTreeLine(std::string& out, int depth, std::string_view tag, const char* value) {
    const std::string_view text = value ? std::string_view(value) : std::string_view();
    const std::size_t at = out.size();
    out.resize(at + kDepthRoom + 2 * tag.size() + 1 + 2 * text.size() + 1);
    char* p = PutDepth(out.data() + at, depth);
    p = PutEscaped(p, tag, true);
    if (value) {
        *p++ = ' ';
        p = PutEscaped(p, text, false);
    }
    *p++ = '\n';
    out.resize(static_cast<std::size_t>(p - out.data()));
}

void AppendTagTreeText(std::string& out, const TTagNode* tree) {
    // The chains still to write below the current node, with their depth; no
    // recursion, so a deep tree from a file cannot exhaust the stack. A
    // line's share is written as the last line below it.
    struct Pending {
        const TTagNode* node;
        int depth;
        bool share; // the node's share, not the node
    };
    // Reused from tree to tree: a family's trees cost no allocation each.
    thread_local std::vector<Pending> pending;
    pending.clear();
    if (tree) pending.push_back({tree, 0, false});
    while (!pending.empty()) {
        const Pending p = pending.back();
        pending.pop_back();
        const TTagNode* n = p.node;
        if (p.share) {
            // The tag, digits and blanks: nothing to escape.
            const std::size_t at = out.size();
            char head[kDepthRoom + kTextShareTag.size()];
            char* end = PutDepth(head, p.depth);
            end = std::copy(kTextShareTag.begin(), kTextShareTag.end(), end);
            out.append(head, static_cast<std::size_t>(end - head));
            if (AppendShareMarkLineValue(*n, out)) out += '\n';
            else out.resize(at);
            continue;
        }
        AppendTreeLine(out, p.depth, n->Tag.view(), n->Value.get());
        if (n->NextSibling) pending.push_back({n->NextSibling.get(), p.depth, false});
        if (n->Share) pending.push_back({n, p.depth + 1, true});
        if (n->FirstChild) pending.push_back({n->FirstChild.get(), p.depth + 1, false});
    }
}

} // namespace

std::string TagTreeToText(const TTagNode* tree) {
    std::string out;
    AppendTagTreeText(out, tree);
    return out;
}

TagTreePtr TagTreeFromText(std::string_view text, bool shares) {
    TagTreePtr tree;
    // Per depth, the place where the next node of that depth goes, and the
    // node read last at that depth.
    std::vector<TagTreePtr*> places{&tree};
    std::vector<TTagNode*> latest;
    const auto depthOf = [](std::string_view line, std::size_t& i) {
        std::size_t depth = 0;
        i = 0;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9' && i < 9) depth = depth * 10 + static_cast<std::size_t>(line[i++] - '0');
        return depth;
    };
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));

        std::size_t i = 0;
        std::size_t depth = depthOf(line, i);
        if (i == 0 || i >= line.size() || line[i] != ' ') continue;
        const std::string_view rest = line.substr(i + 1);
        const std::size_t blank = rest.find(' ');
        const std::string_view tag = rest.substr(0, blank);

        depth = std::min(depth, places.size() - 1);
        places.resize(depth + 1);
        latest.resize(depth + 1);
        // A line's share, with no line below it, goes into the line.
        if (shares && depth > 0 && tag == kTextShareTag) {
            std::size_t j = 0;
            const std::size_t next = text.empty() ? 0 : depthOf(text.substr(0, text.find('\n')), j);
            if (j == 0 || next <= depth) {
                TakeShareMarkLine(*latest[depth - 1],
                                  blank == std::string_view::npos ? std::string() : Unescaped(rest.substr(blank + 1)));
                continue;
            }
        }
        TagTreePtr& slot = *places[depth];
        slot = std::make_unique<TTagNode>();
        slot->Tag.assign(Unescaped(tag));
        if (blank != std::string_view::npos) slot->Value.assign(Unescaped(rest.substr(blank + 1)));
        latest[depth] = slot.get();
        places[depth] = &slot->NextSibling;
        places.push_back(&slot->FirstChild);
    }
    return tree;
}

void WriteFamilyFileParts(FamilyFileOut& f, int tag, std::string_view prefix, std::string_view text) {
    const std::size_t room = FamilyFileFieldMax - prefix.size() - 1;
    while (!text.empty()) {
        std::size_t n = std::min(room, text.size());
        // A part ends before a UTF-8 continuation byte, so each part is whole
        // characters (at most three bytes are given back).
        if (n < text.size())
            for (int back = 0; back < 3 && n > 1 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80; ++back) --n;
        f.PutByte(static_cast<std::uint8_t>(tag));
        f.PutWord(static_cast<std::uint16_t>(prefix.size() + n + 1));
        f.Put(prefix.data(), prefix.size());
        f.Put(text.data(), n);
        f.PutByte(0);
        text.remove_prefix(n);
    }
}

// ---- Writing a chain's trees -----------------------------------------------------

namespace {

// A 4-byte little-endian number.
std::string EntryPrefix(std::int32_t entry) {
    std::string b(4, '\0');
    const auto u = static_cast<std::uint32_t>(entry);
    for (std::size_t i = 0; i < 4; ++i) b[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return b;
}

void PutPersonTree(FamilyFileOut& f, const TPerson* p, std::string& text) {
    if (!p->TagTree) return;
    text.clear();
    AppendTagTreeText(text, p->TagTree.get());
    WriteFamilyFileParts(f, TagPersonTree, {}, text);
}

void PutPartnershipTree(FamilyFileOut& f, std::int32_t entry, const TTagNode* tree, std::string& text) {
    text.clear();
    AppendTagTreeText(text, tree);
    WriteFamilyFileParts(f, TagPartnershipTree, EntryPrefix(entry), text);
}

// The tree of the entry's key; null when it has none.
const TTagNode* TreeOf(const TPartnerEntry* e) {
    return e->PartnershipKey.empty() ? nullptr : PartnershipTagTrees.Find(e->PartnershipKey.view());
}

} // namespace

void PartnershipTreeHolders::PutShared(FamilyFileOut& f, std::int32_t entry, Holder holder) {
    const std::string data = EntryPrefix(entry) + EntryPrefix(holder.person) + EntryPrefix(holder.entry);
    f.PutByte(static_cast<std::uint8_t>(TagSharedPartnershipTree));
    f.PutWord(static_cast<std::uint16_t>(data.size()));
    f.Put(data.data(), data.size());
}

void PartnershipTreeHolders::WriteTrees(FamilyFileOut& f, const TPerson* p) {
    PutPersonTree(f, p, text_);
    if (PartnershipTagTrees.Count() == 0) return;
    std::int32_t i = 0;
    for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get(), ++i) {
        const TTagNode* tree = TreeOf(e);
        if (!tree) continue;
        const auto [holder, added] = holders_.TryEmplace(tree, Holder{p->ListIndex, i});
        if (added)
            PutPartnershipTree(f, i, tree, text_);
        else
            PutShared(f, i, *holder);
    }
}

bool PartnershipTreeHolders::Settle(PartTreeWriter& part, std::size_t claim) {
    PartTreeWriter::Claim& c = part.claims_[claim];
    const auto [holder, added] = holders_.TryEmplace(c.tree, c.holder);
    if (added) return false;
    c.holder = *holder;
    c.overturned = true;
    return true;
}

void PartnershipTreeHolders::FetchAhead(const PartTreeWriter& part, std::size_t claim) const {
    if (claim < part.claims_.size()) holders_.FetchAhead(part.claims_[claim].tree);
}

void PartTreeWriter::Restart() {
    claims_.clear();
    shared_.clear();
    patched_ = 0;
    claimOf_.Clear();
}

void PartTreeWriter::WriteTrees(FamilyFileOut& f, const TPerson* p) {
    PutPersonTree(f, p, text_);
    if (PartnershipTagTrees.Count() == 0) return;
    std::int32_t i = 0;
    for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get(), ++i) {
        const TTagNode* tree = TreeOf(e);
        if (!tree) continue;
        const auto [claim, added] = claimOf_.TryEmplace(tree, static_cast<std::uint32_t>(claims_.size()));
        if (added) {
            const std::size_t begin = f.Size();
            PutPartnershipTree(f, i, tree, text_);
            claims_.push_back(Claim{tree, i, {p->ListIndex, i}, begin, f.Size()});
        } else {
            shared_.push_back(Shared{f.Size() + 3 + 4, *claim});
            PartnershipTreeHolders::PutShared(f, i, claims_[*claim].holder);
        }
    }
}

void PartTreeWriter::PatchShared(char* bytes, std::size_t upTo) {
    for (; patched_ < shared_.size() && shared_[patched_].at < upTo; ++patched_) {
        const Claim& c = claims_[shared_[patched_].claim];
        if (!c.overturned) continue;
        const std::string holder = EntryPrefix(c.holder.person) + EntryPrefix(c.holder.entry);
        std::memcpy(bytes + shared_[patched_].at, holder.data(), holder.size());
    }
}

std::string FilePartnershipKey(const TPerson* holder, std::int32_t entry) {
    char key[32];
    std::snprintf(key, sizeof key, "F%08X.%d", static_cast<unsigned>(holder->Identity), entry);
    return key;
}

void FamilyFileTreeReader::AddPartnershipTreePart(TPartnerEntry* entry, std::int32_t index, std::string_view bytes) {
    auto it = std::find_if(partnerTexts_.begin(), partnerTexts_.end(), [&](const PartnerText& t) { return t.entry == entry; });
    if (it == partnerTexts_.end()) it = partnerTexts_.insert(partnerTexts_.end(), PartnerText{entry, index, {}});
    it->text.append(bytes);
}

void FamilyFileTreeReader::AddSharedTree(TPartnerEntry* entry, std::int32_t holder, std::int32_t holderEntry) {
    shared_.push_back(Shared{entry, holder, holderEntry});
}

void FamilyFileTreeReader::BuildPersonTrees(TPerson* p, std::int64_t position,
                                            const std::function<OwnedText(std::string_view)>& decode, bool shares) {
    if (!personText_.empty()) {
        p->TagTree = TagTreeFromText(decode(personText_).view(), shares);
        personText_.clear();
    }
    for (PartnerText& t : partnerTexts_) {
        std::string key = FilePartnershipKey(p, t.index);
        TagTreePtr tree = TagTreeFromText(decode(t.text).view(), shares);
        if (!tree) continue;
        t.entry->PartnershipKey.assign(key);
        keys_.emplace(position << 32 | static_cast<std::uint32_t>(t.index), key);
        trees_.emplace_back(std::move(key), std::move(tree));
    }
    partnerTexts_.clear();
}

void FamilyFileTreeReader::ResolveSharedTrees() {
    for (const Shared& s : shared_) {
        if (s.holder < 0 || s.holderEntry < 0) continue;
        const auto it = keys_.find(static_cast<std::int64_t>(s.holder) << 32 | static_cast<std::uint32_t>(s.holderEntry));
        if (it != keys_.end()) s.entry->PartnershipKey.assign(it->second);
    }
    shared_.clear();
    keys_.clear();
}
