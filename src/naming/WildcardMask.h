#pragma once
#include <QString>

#include <vector>

namespace sw {

// A compiled wildcard mask matched case-insensitively against a whole text:
// "*" any run, "?" one character, and with sets enabled "[abc]", "[a-z]",
// "[!...]". Throws std::invalid_argument for an unclosed or empty set.
class WildcardMask {
public:
    enum class Syntax { StarQuestion, WithSets };

    WildcardMask(const QString& mask, Syntax syntax);
    bool Matches(const QString& text) const;

private:
    struct Range {
        char32_t first;
        char32_t last;
    };
    struct Token {
        enum Kind { Literal, AnyOne, AnyRun, Set };
        explicit Token(Kind k, char32_t c = 0) : kind(k), ch(c) {}
        Kind kind;
        char32_t ch;
        bool negate = false;
        std::vector<Range> ranges;
    };

    bool TokenMatches(const Token& token, char32_t c) const;
    qsizetype ParseSet(const QString& mask, qsizetype open);

    std::vector<Token> tokens_;
};

}  // namespace sw
