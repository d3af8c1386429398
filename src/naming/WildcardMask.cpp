/*
 * Compiles a mask once into tokens, case-folding literals and set bounds. Whole texts are then
 * matched by folding them the same way and walking tokens against characters, backtracking only to
 * the most recent star. The constructor throws through ParseSet for an unclosed or empty set, and
 * the message gives the failing position counted from one.
 */
#include "naming/WildcardMask.h"

#include "base/Language.h"

#include <stdexcept>

namespace sw {

namespace {

char32_t Fold(char32_t c)
{
    return QChar::toCaseFolded(c);
}

std::vector<char32_t> Fold(const QString& text)
{
    std::vector<char32_t> out;
    // Texts are compared as UCS-4 code points, so a surrogate pair counts as one character for "?"
    // and for sets.
    for (char32_t c : text.toUcs4())
        out.push_back(Fold(c));
    return out;
}

[[noreturn]] void ThrowInvalid(const QString& mask, qsizetype position)
{
    // For the mask "*a[]b*", the set opens at index 2, fails at index 3 and is reported as (4).
    const QString message =
        TrFormat("'%s' is an invalid mask at (%d)", {mask, QString::number(position + 1)});
    throw std::invalid_argument(message.toStdString());
}

}  // namespace

WildcardMask::WildcardMask(const QString& mask, Syntax syntax)
{
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == u'*') {
            // Runs of stars behave as one.
            if (tokens_.empty() || tokens_.back().kind != Token::AnyRun)
                tokens_.emplace_back(Token::AnyRun);
        } else if (c == u'?') {
            tokens_.emplace_back(Token::AnyOne);
        } else if (c == u'[' && syntax == Syntax::WithSets) {
            // ParseSet returns the index of the "]", and the loop's ++i steps past it. Without
            // WithSets, "[" falls through to the literal branch.
            i = ParseSet(mask, i);
        } else {
            char32_t code = c.unicode();
            // A surrogate pair is joined into one code point. A lone surrogate stays a literal of
            // its own.
            if (c.isHighSurrogate() && i + 1 < mask.size() && mask.at(i + 1).isLowSurrogate())
                code = QChar::surrogateToUcs4(c, mask.at(++i));
            tokens_.emplace_back(Token::Literal, Fold(code));
        }
    }
}

// Reads the set opened at `open`; returns the index of its closing "]".
qsizetype WildcardMask::ParseSet(const QString& mask, qsizetype open)
{
    Token token(Token::Set);
    qsizetype i = open + 1;
    if (i < mask.size() && mask.at(i) == u'!') {
        token.negate = true;
        ++i;
    }
    while (i < mask.size() && mask.at(i) != u']') {
        const char32_t first = Fold(mask.at(i).unicode());
        // A "-" followed by "]" is a member rather than a range, so "[a-]" holds "a" and "-".
        // Reversed bounds are swapped below, so "[z-a]" equals "[a-z]".
        const bool isRange = i + 2 < mask.size() && mask.at(i + 1) == u'-' && mask.at(i + 2) != u']';
        if (isRange) {
            const char32_t last = Fold(mask.at(i + 2).unicode());
            token.ranges.push_back({std::min(first, last), std::max(first, last)});
            i += 3;
        } else {
            token.ranges.push_back({first, first});
            ++i;
        }
    }
    // Reaching the end without "]", or closing a set with no member as in "[]" or "[!]", throws.
    if (i >= mask.size() || token.ranges.empty())
        ThrowInvalid(mask, i);
    tokens_.push_back(std::move(token));
    return i;
}

bool WildcardMask::TokenMatches(const Token& token, char32_t c) const
{
    switch (token.kind) {
    case Token::Literal:
        return token.ch == c;
    case Token::AnyOne:
        return true;
    case Token::Set: {
        bool inSet = false;
        for (const Range& r : token.ranges)
            inSet = inSet || (c >= r.first && c <= r.last);
        // The membership result is flipped for a negated set: "[!0-9]" on "b" gives false != true,
        // which is a match.
        return inSet != token.negate;
    }
    case Token::AnyRun:
        break;
    }
    return false;
}

bool WildcardMask::Matches(const QString& text) const
{
    // Greedy match with backtracking to the last star: linear in practice.
    const std::vector<char32_t> chars = Fold(text);
    size_t t = 0;
    size_t m = 0;
    size_t starToken = SIZE_MAX;
    size_t starText = 0;
    while (t < chars.size()) {
        // A star only records where it began; it consumes no text here.
        if (m < tokens_.size() && tokens_[m].kind == Token::AnyRun) {
            starToken = m++;
            starText = t;
        } else if (m < tokens_.size() && TokenMatches(tokens_[m], chars[t])) {
            ++m;
            ++t;
        } else if (starToken != SIZE_MAX) {
            // On a mismatch after a star, the star absorbs one more character and matching
            // restarts just past it. For "*b" against "aab", retries start at offsets 1 and then
            // 2, where "b" matches.
            m = starToken + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest, so "ab*" accepts "ab".
    while (m < tokens_.size() && tokens_[m].kind == Token::AnyRun)
        ++m;
    return m == tokens_.size();
}

}  // namespace sw
