#include "importer/texts.h"

#include <functional>
#include <set>
#include <unordered_set>

namespace importer {

namespace {

// Node-based, so that a copy never moves while the run uses it. The pools
// live as long as the program: a run makes them once.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view t) const { return std::hash<std::string_view>{}(t); }
};

std::unordered_set<std::string, TextHash, std::equal_to<>>& textPool() {
    static std::unordered_set<std::string, TextHash, std::equal_to<>> pool;
    return pool;
}

std::set<std::vector<std::string>>& codesPool() {
    static std::set<std::vector<std::string>> pool;
    return pool;
}

} // namespace

const std::string* sharedCopyOf(std::string_view text) {
    auto& pool = textPool();
    auto found = pool.find(text);
    if (found == pool.end()) found = pool.emplace(text).first;
    return &*found;
}

const std::vector<std::string>* sharedCopyOf(const std::vector<std::string>& codes) {
    return &*codesPool().insert(codes).first;
}

} // namespace importer
