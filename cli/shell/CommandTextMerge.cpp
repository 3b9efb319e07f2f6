#include "cli/shell/CommandTextMerge.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::uint64_t kHashBase = 1000003;
// Order numbers of pieces appended one after another lie this far apart, so
// that pieces put between them rarely make the neighbours move.
constexpr std::uint64_t kOrderGap = std::uint64_t(1) << 32;

} // namespace

CommandTextMerge::CommandTextMerge(const std::string& text, const std::vector<std::string>& keys) {
    for (const std::string& key : keys)
        addKey(key);
    m_tail = insertPieces(text, m_pieces.end(), {});
}

void CommandTextMerge::addKey(const std::string& key) {
    if (m_keyNumbers.count(key) != 0) return;
    const auto number = static_cast<std::uint32_t>(m_keys.size());
    m_keys.push_back(key);
    m_keyNumbers.emplace(key, number);
    m_found.emplace_back();
    if (m_isKeyLength.size() <= key.size()) m_isKeyLength.resize(key.size() + 1, false);
    m_isKeyLength[key.size()] = true;
    if (m_powers.empty()) m_powers.push_back(1);
    while (m_powers.size() <= key.size())
        m_powers.push_back(m_powers.back() * kHashBase);
    m_keysByHash[suffixHash(key, key.size(), key.size())].push_back(number);
}

// The characters before `end`, read backwards: the same number for a key and
// for the end of a piece that holds it.
std::uint64_t CommandTextMerge::suffixHash(const std::string& text, std::size_t end,
                                           std::size_t length) const {
    std::uint64_t hash = 0;
    for (std::size_t i = 0; i < length; ++i)
        hash += (std::uint64_t(static_cast<unsigned char>(text[end - 1 - i])) + 1) * m_powers[i];
    return hash;
}

void CommandTextMerge::index(Pieces::iterator piece) {
    const std::string& text = piece->text;
    const std::size_t end = text.size() - 1; // the "="
    const std::size_t longest = std::min(end, m_isKeyLength.empty() ? 0 : m_isKeyLength.size() - 1);
    std::uint64_t hash = 0;
    for (std::size_t length = 0; length <= longest && !m_isKeyLength.empty(); ++length) {
        if (length > 0)
            hash +=
                (std::uint64_t(static_cast<unsigned char>(text[end - length])) + 1) * m_powers[length - 1];
        if (!m_isKeyLength[length]) continue;
        auto candidates = m_keysByHash.find(hash);
        if (candidates == m_keysByHash.end()) continue;
        for (std::uint32_t number : candidates->second) {
            const std::string& key = m_keys[number];
            if (key.size() != length || text.compare(end - length, length, key) != 0) continue;
            m_found[number].insert(piece);
            piece->keys.push_back(number);
        }
    }
}

void CommandTextMerge::unindex(Pieces::iterator piece) {
    for (std::uint32_t number : piece->keys)
        m_found[number].erase(piece);
    piece->keys.clear();
}

// An order number between the piece before `before` and `before`. Where the
// two are adjacent, the pieces from `before` on are spread out over a range
// wide enough, found by doubling the number of pieces moved.
std::uint64_t CommandTextMerge::orderBefore(Pieces::iterator before) {
    const std::uint64_t low = before == m_pieces.begin() ? 0 : std::prev(before)->order;
    if (before == m_pieces.end()) return low + kOrderGap;
    if (before->order - low >= 2) return low + (before->order - low) / 2;

    std::size_t count = 1;
    auto last = before;
    for (;;) {
        const auto beyond = std::next(last);
        const std::uint64_t high = beyond == m_pieces.end() ? low + (count + 2) * kOrderGap : beyond->order;
        const std::uint64_t slots = count + 2;
        if ((high - low) / slots >= slots) {
            const std::uint64_t gap = (high - low) / slots;
            std::uint64_t order = low + gap;
            const std::uint64_t fresh = order;
            for (auto piece = before; piece != beyond; ++piece) {
                order += gap;
                piece->order = order;
            }
            return fresh;
        }
        for (std::size_t i = 0; i < count && std::next(last) != m_pieces.end(); ++i)
            ++last;
        count *= 2;
    }
}

std::string CommandTextMerge::insertPieces(const std::string& text, Pieces::iterator before,
                                           std::vector<std::uint64_t> orders) {
    std::size_t start = 0;
    std::size_t used = 0;
    for (std::size_t equals = text.find('=', start); equals != std::string::npos;
         equals = text.find('=', start)) {
        Piece piece;
        piece.text = text.substr(start, equals + 1 - start);
        piece.order = used < orders.size() ? orders[used++] : orderBefore(before);
        index(m_pieces.insert(before, std::move(piece)));
        start = equals + 1;
    }
    return text.substr(start);
}

void CommandTextMerge::merge(const std::string& key, const std::string& word) {
    auto number = m_keyNumbers.find(key);
    if (number == m_keyNumbers.end()) {
        // A key not announced: the index is built anew with it.
        addKey(key);
        for (auto piece = m_pieces.begin(); piece != m_pieces.end(); ++piece) {
            unindex(piece);
            index(piece);
        }
        number = m_keyNumbers.find(key);
    }
    const auto& found = m_found[number->second];

    if (found.empty()) {
        if (word.find('=') == std::string::npos) {
            m_tail += word;
            return;
        }
        std::string text = std::move(m_tail);
        text += word;
        m_tail = insertPieces(text, m_pieces.end(), {});
        return;
    }

    // The first place of the key, and the first blank at or after it (or the
    // end of the text): that stretch is replaced by the word and a blank.
    const Pieces::iterator first = *found.begin();
    const std::size_t at = first->text.size() - 1 - key.size();
    auto last = first;
    std::size_t blank = first->text.find(' ', at);
    while (blank == std::string::npos && last != m_pieces.end()) {
        ++last;
        blank = last == m_pieces.end() ? m_tail.find(' ') : last->text.find(' ');
    }

    const bool intoTail = last == m_pieces.end();
    std::string text = word + " ";
    if (intoTail) {
        if (blank != std::string::npos) text.append(m_tail, blank + 1, std::string::npos);
    } else {
        text.append(last->text, blank + 1, std::string::npos);
    }
    const auto beyond = intoTail ? last : std::next(last);
    std::vector<std::uint64_t> orders;
    for (auto piece = std::next(first); piece != beyond;) {
        orders.push_back(piece->order);
        unindex(piece);
        piece = m_pieces.erase(piece);
    }

    // The piece of the key keeps what stood before the key in place: a key
    // merged again and again is not copied with all that precedes it.
    unindex(first);
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        // Nothing of the piece is left to end with an "=": all of it joins
        // the tail, which the replacement reached.
        m_tail = first->text.substr(0, at) + text;
        m_pieces.erase(first);
        return;
    }
    first->text.resize(at);
    first->text.append(text, 0, equals + 1);
    index(first);
    std::string rest = insertPieces(text.substr(equals + 1), beyond, std::move(orders));
    // A replacement inside the pieces ends with the "=" of the last piece it
    // touched, so only one that reached the tail leaves a rest.
    if (intoTail) m_tail = std::move(rest);
}

std::string CommandTextMerge::text() const {
    std::string text;
    for (const Piece& piece : m_pieces)
        text += piece.text;
    return text + m_tail;
}
