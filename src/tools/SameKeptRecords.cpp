// Kept records that say the same (tools/SameKeptRecords.h).
#include "tools/SameKeptRecords.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "model/TagTree.h"

std::size_t KeptReferenceHash::operator()(std::string_view reference) const {
    std::size_t h = 1469598103934665603ull;
    for (const char c : reference) h = (h ^ static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c)) * 1099511628211ull;
    return h;
}

bool KeptReferenceEqual::operator()(std::string_view a, std::string_view b) const { return SameReference(a, b); }

namespace {

using RecordIndex = std::unordered_map<std::string_view, std::size_t, KeptReferenceHash, KeptReferenceEqual>;

// The record's lines as text, each pointer to a kept record by the class of
// that record (another value as it stands).
std::string RecordKey(const TTagNode& record, const RecordIndex& index, const std::vector<std::size_t>& classes) {
    std::string key = record.Value.str();
    key += '\n';
    std::vector<std::pair<const TTagNode*, int>> todo;
    if (record.FirstChild) todo.emplace_back(record.FirstChild.get(), 1);
    while (!todo.empty()) {
        const auto [n, level] = todo.back();
        todo.pop_back();
        if (n->NextSibling) todo.emplace_back(n->NextSibling.get(), level);
        if (n->FirstChild) todo.emplace_back(n->FirstChild.get(), level + 1);
        key += std::to_string(level) + ' ' + n->Tag.str() + ' ';
        const auto target = LooksLikeGedcomPointer(n->Value.view()) && !HoldsLiteralValue(*n)
                                ? index.find(n->Value.view())
                                : index.end();
        if (target != index.end()) key += '#' + std::to_string(classes[target->second]);
        else key += n->Value.view();
        key += '\n';
    }
    return key;
}

} // namespace

SameKeptRecords::SameKeptRecords(const TTagNode* records) {
    std::vector<const TTagNode*> all;
    RecordIndex index;
    for (const TTagNode* n = records; n; n = n->NextSibling.get())
        // The first record of a reference is the one the pointers name.
        if (LooksLikeGedcomPointer(n->Tag.view()) && index.emplace(n->Tag.view(), all.size()).second) all.push_back(n);
    // Records apart at first only by their lines without the records their
    // pointers name, then ever finer by the classes of those, until no class
    // parts: what is left one cannot be told apart however far one follows.
    std::vector<std::size_t> classes(all.size(), 0);
    for (std::size_t count = all.empty() ? 0 : 1;;) {
        std::unordered_map<std::string, std::size_t> byKey;
        std::vector<std::size_t> next(all.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            std::string key = std::to_string(classes[i]) + ' ' + RecordKey(*all[i], index, classes);
            next[i] = byKey.emplace(std::move(key), byKey.size()).first->second;
        }
        classes = std::move(next);
        if (byKey.size() == count) break;
        count = byKey.size();
    }
    std::vector<const TTagNode*> firstOfClass(all.size(), nullptr);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const TTagNode*& first = firstOfClass[classes[i]];
        if (!first) first = all[i];
        first_.emplace(all[i]->Tag.str(), first->Tag.str());
    }
}

std::string_view SameKeptRecords::Canonical(std::string_view value) const {
    if (first_.empty() || !LooksLikeGedcomPointer(value)) return value;
    const auto it = first_.find(value);
    return it == first_.end() ? value : std::string_view(it->second);
}
