// Texts that thousands of rows of a list share (station names, countries,
// target areas, frequency fields, lists of language codes), kept once for
// the whole run: a broadcast holds a pointer to its text, so that a list of
// millions of rows takes a few words a row instead of a few strings. A
// shared text reads as the std::string it stands for.
#pragma once

#include <compare>
#include <string>
#include <string_view>
#include <vector>

namespace importer {

// The one copy of text, made at its first use.
const std::string* sharedCopyOf(std::string_view text);

struct SharedText {
    const std::string* text;

    SharedText() : text(sharedCopyOf("")) {}
    explicit SharedText(std::string_view t) : text(sharedCopyOf(t)) {}
    SharedText& operator=(std::string_view t) {
        text = sharedCopyOf(t);
        return *this;
    }
    operator const std::string&() const { return *text; }
    operator std::string_view() const { return *text; }
    const std::string& str() const { return *text; }
    std::size_t size() const { return text->size(); }
    bool empty() const { return text->empty(); }
    const char* c_str() const { return text->c_str(); }
    char operator[](std::size_t k) const { return (*text)[k]; }
    auto begin() const { return text->begin(); }
    auto end() const { return text->end(); }
};

// Shared texts are equal when they are the same copy.
inline bool operator==(const SharedText& a, const SharedText& b) {
    return a.text == b.text;
}
inline bool operator==(const SharedText& a, std::string_view b) {
    return *a.text == b;
}
inline std::strong_ordering operator<=>(const SharedText& a, const SharedText& b) {
    return *a.text <=> *b.text;
}
inline std::strong_ordering operator<=>(const SharedText& a, std::string_view b) {
    return std::string_view(*a.text) <=> b;
}
inline std::string operator+(const std::string& a, const SharedText& b) {
    return a + *b.text;
}
inline std::string operator+(const char* a, const SharedText& b) {
    return a + *b.text;
}
inline std::string operator+(const SharedText& a, const std::string& b) {
    return *a.text + b;
}
inline std::string operator+(const SharedText& a, const char* b) {
    return *a.text + b;
}

// The one copy of a list of codes, made at its first use.
const std::vector<std::string>* sharedCopyOf(const std::vector<std::string>& codes);

struct SharedCodes {
    const std::vector<std::string>* codes;

    SharedCodes() : codes(sharedCopyOf(std::vector<std::string>{})) {}
    explicit SharedCodes(const std::vector<std::string>& c) : codes(sharedCopyOf(c)) {}
    SharedCodes& operator=(const std::vector<std::string>& c) {
        codes = sharedCopyOf(c);
        return *this;
    }
    operator const std::vector<std::string>&() const { return *codes; }
    auto begin() const { return codes->begin(); }
    auto end() const { return codes->end(); }
    std::size_t size() const { return codes->size(); }
    bool empty() const { return codes->empty(); }
    const std::string& operator[](std::size_t k) const { return (*codes)[k]; }
};

inline bool operator==(const SharedCodes& a, const SharedCodes& b) {
    return a.codes == b.codes;
}
inline bool operator==(const SharedCodes& a, const std::vector<std::string>& b) {
    return *a.codes == b;
}

} // namespace importer
