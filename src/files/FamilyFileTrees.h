#pragma once
// Extra-tag trees in the family file. A tree is stored as its text form (one
// line per node), split over consecutive fields when it is longer than one
// field can hold; the fields are written only for a tree that has nodes, so
// a family without trees gives the same bytes as a file without these fields.
//
// Text form: the nodes in document order (a node, then its children, then
// its following siblings), each as one line ended by LF:
//   depth " " tag [" " value]
// depth is the node's depth in decimal (0 for the top level). A node without
// value ends after its tag; an empty tag gives nothing between the two
// blanks. In tag and value a backslash is written "\\", LF "\n" and CR "\r";
// in the tag a blank is written "\s". Reading the text form gives back the
// same tree: tags, values, order and shape.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/OwnedText.h"
#include "platform/PointerMap.h"
#include "model/TagTree.h"

class FamilyFileOut;
struct TPerson;
struct TPartnerEntry;

std::string TagTreeToText(const TTagNode* tree);
// Lines that do not start with a depth are skipped; a depth more than one
// below the line before counts as one below it. With shares (a family file
// that carries them), a "_KGAT" line with no line below it is the share of
// the line above it (TakeShareMarkLine), which TagTreeToText writes as the
// last line below it.
TagTreePtr TagTreeFromText(std::string_view text, bool shares = false);

// The most bytes of a text one field holds: the 16-bit length also counts
// the prefix and the terminating NUL.
inline constexpr std::size_t FamilyFileFieldMax = 65535;

// Writes text as consecutive fields of tag, each holding prefix, a part of
// the text and a NUL; parts end on a character boundary of UTF-8 text.
// Nothing for an empty text.
void WriteFamilyFileParts(FamilyFileOut& f, int tag, std::string_view prefix, std::string_view text);

// Writing a chain: a partnership's tree is written once, in the block of the
// first person (in list order) whose partner entry holds its key; every other
// entry holding the key names that person and entry. Persons come in the
// order of the chain, so the first entry met holding a tree is its holder.
class PartTreeWriter;

class PartnershipTreeHolders {
public:
    struct Holder {
        std::int32_t person;
        std::int32_t entry;
    };

    // The person's tree and partnership fields; the chain numbered
    // (ListIndex), persons in its order.
    void WriteTrees(FamilyFileOut& f, const TPerson* p);
    // Takes a claim of a part written apart (PartTreeWriter); the claims of
    // the parts come in chain order, among the persons written here. A claim
    // on a tree that an earlier person holds is overturned (true), the
    // holder noted in the claim.
    bool Settle(PartTreeWriter& part, std::size_t claim);
    // Room for the trees of the family, so that the table never grows.
    void Reserve(std::size_t trees) { holders_.Reserve(trees); }
    // Asks the memory for the place of the claim's tree ahead of its Settle.
    void FetchAhead(const PartTreeWriter& part, std::size_t claim) const;
    // The field of an entry sharing the tree that holder holds.
    static void PutShared(FamilyFileOut& f, std::int32_t entry, Holder holder);

private:
    // The first entry met holding each tree (keys differing in case name one tree).
    PointerMap<Holder> holders_;
    std::string text_; // a tree's text form, kept for its capacity
};

// The trees of a part of the chain written on its own (beside other parts,
// on another thread), into a stream of its own that starts at byte 0: a
// tree first met in the part is written whole and noted as a claim, as if no
// person before the part held it; its later entries in the part name the
// claim's holder. PartnershipTreeHolders::Settle then decides in chain order
// which claims stand; an overturned claim's fields give way to a shared
// field, and the entries naming it are patched (PatchShared).
class PartTreeWriter {
public:
    struct Claim {
        const TTagNode* tree;
        std::int32_t entry;                    // the claimant's entry
        PartnershipTreeHolders::Holder holder; // the claimant, or the earlier holder once overturned
        std::size_t begin;                     // the claim's fields: bytes begin..end of the part
        std::size_t end;
        bool overturned = false;
    };
    struct Shared {
        std::size_t at;     // the 8 bytes naming the holder
        std::uint32_t claim;
    };

    void Restart();
    void WriteTrees(FamilyFileOut& f, const TPerson* p);
    // Rewrites the shared fields among the bytes before upTo (the part's
    // bytes, from the first not yet patched) whose claim was overturned.
    void PatchShared(char* bytes, std::size_t upTo);
    const std::vector<Claim>& Claims() const { return claims_; }

private:
    friend class PartnershipTreeHolders;
    std::vector<Claim> claims_;
    std::vector<Shared> shared_;
    std::size_t patched_ = 0; // shared fields patched so far
    PointerMap<std::uint32_t> claimOf_; // tree -> its claim in this part
    std::string text_;
};

// The key a partnership tree read from a family file is filed under: the
// holder's identity and entry (a form partnership keys made otherwise never take).
std::string FilePartnershipKey(const TPerson* holder, std::int32_t entry);

// Reading a chain: the tree fields of the person block being read, then the
// partnerships' trees of the whole file; an entry that shares a tree names
// its holder, which may come later, so those are resolved at the end.
class FamilyFileTreeReader {
public:
    // Stored bytes of the block's tree fields (up to their NUL).
    void AddPersonTreePart(std::string_view bytes) { personText_.append(bytes); }
    void AddPartnershipTreePart(TPartnerEntry* entry, std::int32_t index, std::string_view bytes);
    void AddSharedTree(TPartnerEntry* entry, std::int32_t holder, std::int32_t holderEntry);
    // At the end of the block of the person at position: builds its trees
    // from the texts, decode turning stored bytes into the text form, and
    // files the partnerships' trees under their keys.
    void BuildPersonTrees(TPerson* p, std::int64_t position, const std::function<OwnedText(std::string_view)>& decode,
                          bool shares);
    // Gives every entry that shares a tree the key of its holder's tree.
    void ResolveSharedTrees();
    std::vector<std::pair<std::string, TagTreePtr>> TakePartnershipTrees() { return std::move(trees_); }

private:
    struct PartnerText {
        TPartnerEntry* entry;
        std::int32_t index;
        std::string text;
    };
    struct Shared {
        TPartnerEntry* entry;
        std::int32_t holder;      // the position of the person holding the tree
        std::int32_t holderEntry; // and its entry
    };
    std::string personText_;
    std::vector<PartnerText> partnerTexts_;
    std::vector<Shared> shared_;
    std::unordered_map<std::int64_t, std::string> keys_; // position << 32 | entry -> key
    std::vector<std::pair<std::string, TagTreePtr>> trees_;
};
