/*
 * Compiles injection selectors into small expression trees and evaluates them against a list of
 * scope names. Parse splits the text into tokens, and a recursive-descent parser turns each
 * comma-separated entry into a tree of nodes whose leaves are name paths. Matches then walks the
 * tree from the root and leaves it unchanged, so copies of a selector can share one tree.
 */
#include "Review/TextMate/ScopeSelector.h"

#include "Review/TextMate/ScopeStack.h"

#include <cctype>

namespace velmor::textmate {

struct ScopeSelector::Node
{
    enum class Kind { Path, All, Any, Not };
    Kind Type = Kind::Path;
    std::vector<std::string> Names;               // Path
    std::vector<std::shared_ptr<const Node>> Children; // All, Any, Not (one child, may be null)

    // Evaluates the node recursively. Only a Not node can hold a null child, because Conjunction
    // stops at a null operand and InnerExpression adds only conjunctions, so the other kinds call
    // their children without a check.
    bool Matches(const std::vector<std::string>& scopes) const
    {
        switch (Type) {
        case Kind::Path: {
            std::size_t next = 0;
            // Each name takes the first scope that fits, which leaves the most scopes for the
            // names after it. For names {a, c} and scopes {a.x, b, c.y}, a takes index 0, b is
            // skipped and c takes index 2.
            for (const std::string& name : Names) {
                while (next < scopes.size() && !ScopeNode::Matches(scopes[next], name))
                    ++next;
                if (next == scopes.size())
                    return false;
                ++next;
            }
            return true;
        }
        case Kind::All:
            for (const auto& child : Children)
                if (!child->Matches(scopes))
                    return false;
            return true;
        case Kind::Any:
            for (const auto& child : Children)
                if (child->Matches(scopes))
                    return true;
            return false;
        case Kind::Not:
            // A minus with no operand after it leaves a null child, and such a node matches
            // nothing.
            return Children[0] && !Children[0]->Matches(scopes);
        }
        return false;
    }
};

namespace {

using NodePtr = std::shared_ptr<const ScopeSelector::Node>;
using Node = ScopeSelector::Node;

bool IsNameChar(char ch, bool first)
{
    const auto c = static_cast<unsigned char>(ch);
    return std::isalnum(c) || ch == '_' || ch == '.' || ch == ':' || (!first && ch == '-');
}

std::vector<std::string> Tokenize(std::string_view text)
{
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        const char ch = text[i];
        // Tested before names because L, R and the colon are name characters too; otherwise
        // "L:text" would become one token.
        if ((ch == 'L' || ch == 'R') && i + 1 < text.size() && text[i + 1] == ':') {
            tokens.emplace_back(text.substr(i, 2));
            i += 2;
        } else if (IsNameChar(ch, true)) {
            std::size_t end = i + 1;
            // A hyphen inside a name belongs to it, so "a-b" is one token while "a -b" gives
            // three.
            while (end < text.size() && IsNameChar(text[end], false))
                ++end;
            tokens.emplace_back(text.substr(i, end - i));
            i = end;
        } else if (ch == ',' || ch == '|' || ch == '-' || ch == '(' || ch == ')') {
            tokens.emplace_back(1, ch);
            ++i;
        } else {
            ++i; // anything else (white space, "*") separates
        }
    }
    return tokens;
}

class Parser
{
public:
    explicit Parser(std::vector<std::string> tokens)
        : m_tokens(std::move(tokens))
    {
    }

    bool AtEnd() const { return m_next >= m_tokens.size(); }
    const std::string& Peek() const
    {
        static const std::string none;
        return AtEnd() ? none : m_tokens[m_next];
    }
    void Advance() { ++m_next; }

    static bool IsPriority(const std::string& token) { return token == "L:" || token == "R:"; }
    static bool IsName(const std::string& token) { return !token.empty() && IsNameChar(token[0], true) && !IsPriority(token); }

    NodePtr Operand()
    {
        const std::string& token = Peek();
        if (token == "-") {
            Advance();
            auto node = std::make_shared<Node>();
            node->Type = Node::Kind::Not;
            // The operand is a whole path, a group or a further negation: "a - b c" becomes All(a,
            // Not(b c)).
            node->Children.push_back(Operand());
            return node;
        }
        if (token == "(") {
            Advance();
            NodePtr inner = InnerExpression();
            if (Peek() == ")")
                Advance();
            return inner;
        }
        if (IsName(token)) {
            auto node = std::make_shared<Node>();
            node->Type = Node::Kind::Path;
            while (IsName(Peek())) {
                node->Names.push_back(Peek());
                Advance();
            }
            return node;
        }
        // A separator, a closing parenthesis, a priority mark or the end of input starts no
        // operand; null tells Conjunction to stop there without consuming it.
        return nullptr;
    }

    NodePtr Conjunction()
    {
        auto node = std::make_shared<Node>();
        node->Type = Node::Kind::All;
        while (NodePtr operand = Operand())
            node->Children.push_back(std::move(operand));
        return node;
    }

    NodePtr InnerExpression()
    {
        auto node = std::make_shared<Node>();
        node->Type = Node::Kind::Any;
        while (true) {
            node->Children.push_back(Conjunction());
            if (Peek() != "|" && Peek() != ",")
                break;
            while (Peek() == "|" || Peek() == ",")
                Advance();
        }
        return node;
    }

private:
    std::vector<std::string> m_tokens;
    std::size_t m_next = 0;
};

} // namespace

std::vector<ScopeSelector> ScopeSelector::Parse(std::string_view selector)
{
    std::vector<ScopeSelector> result;
    Parser parser(Tokenize(selector));
    while (!parser.AtEnd()) {
        ScopeSelector entry;
        if (Parser::IsPriority(parser.Peek())) {
            entry.m_priority = parser.Peek()[0] == 'L' ? -1 : 1;
            parser.Advance();
        }
        entry.m_root = parser.Conjunction();
        result.push_back(std::move(entry));
        if (parser.Peek() != ",")
            break;
        // A trailing comma leaves the parser at its end, so it adds no empty entry.
        parser.Advance();
    }
    return result;
}

bool ScopeSelector::Matches(const std::vector<std::string>& scopes) const
{
    return m_root && m_root->Matches(scopes);
}

} // namespace velmor::textmate
