#pragma once
// The merge of configuration lines into the command text. A line's key is
// looked for in the text as a plain substring followed by "="; where it is
// found, the text from there to the next blank (inclusive) is replaced by
// the line's word and a blank, otherwise the word is appended.
//
// Every merge costs time in proportion to the line, not to the text: the
// text is kept in pieces that each end with an "=", and every piece is
// indexed under the keys that end it. A key holds no "=", so where it is
// found it always ends a piece just before the piece's own "=".

#include <cstddef>
#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class CommandTextMerge {
public:
    // keys: every key that merge will be called with.
    CommandTextMerge(const std::string& text, const std::vector<std::string>& keys);
    CommandTextMerge(const CommandTextMerge&) = delete;
    CommandTextMerge& operator=(const CommandTextMerge&) = delete;

    // Merges one line: its key and its word (which begins with a blank).
    void merge(const std::string& key, const std::string& word);
    std::string text() const;

private:
    struct Piece {
        std::string text;                // ends with "="
        std::uint64_t order = 0;         // ascending along the text
        std::vector<std::uint32_t> keys; // the keys found ending it
    };
    using Pieces = std::list<Piece>;
    struct ByOrder {
        bool operator()(Pieces::iterator a, Pieces::iterator b) const { return a->order < b->order; }
    };

    void addKey(const std::string& key);
    std::uint64_t suffixHash(const std::string& text, std::size_t end, std::size_t length) const;
    void index(Pieces::iterator piece);
    void unindex(Pieces::iterator piece);
    // Cuts the text into pieces before `before`; what follows the last "="
    // is returned. The pieces take the given order numbers first.
    std::string insertPieces(const std::string& text, Pieces::iterator before,
                             std::vector<std::uint64_t> orders);
    std::uint64_t orderBefore(Pieces::iterator before);

    Pieces m_pieces;
    std::string m_tail; // the text after the last "="

    std::vector<std::string> m_keys;
    std::vector<bool> m_isKeyLength; // by length: some key is that long
    std::vector<std::uint64_t> m_powers;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> m_keysByHash;
    std::unordered_map<std::string, std::uint32_t> m_keyNumbers;
    std::vector<std::set<Pieces::iterator, ByOrder>> m_found; // by key: the pieces it ends
};
