// || chains: the operands of each chain are found by the precedence of arithmetic over ||, and
// the chain is written as the engine's concatenation that skips NULLs, as the host's || does.

#include "platform/db/dialect/Translator.h"

namespace db {

// Tells a binary sign from a unary one for primaryStart: a + or - right after a token accepted
// here joins two operands. END counts because it closes a CASE expression.
bool Translator::endsOperand(int i) const {
    switch (kind(i)) {
    case Kind::String:
    case Kind::Number:
    case Kind::Param:
    case Kind::Quoted:
    case Kind::RParen:
        return true;
    case Kind::Word:
        return isWord(i, "END") || !tk_[i].notOperand;
    default:
        return false;
    }
}

// Scans forward over one operand starting at i and returns the index just past its last token, or
// -1 when no complete operand fits before hi.
int Translator::primaryEnd(int i, int hi) const {
    while (i < hi && (isOp(i, "-") || isOp(i, "+")))
        ++i;
    if (i >= hi)
        return -1;
    switch (kind(i)) {
    case Kind::String:
    case Kind::Number:
    case Kind::Param:
        return i + 1;
    case Kind::LParen:
        // match_ jumps to the partner parenthesis, so a group counts as one operand whatever it
        // holds.
        return match_[i] + 1;
    case Kind::Word:
        if (isWord(i, "CASE")) {
            // Depth pairs each END with its CASE: with one CASE nested in another, the first END
            // lowers it from 2 to 1 and only the second ends the operand.
            int depth = 0;
            for (int k = i; k < hi; ++k) {
                if (kind(k) == Kind::LParen) {
                    k = match_[k];
                } else if (isWord(k, "CASE")) {
                    ++depth;
                } else if (isWord(k, "END") && --depth == 0) {
                    return k + 1;
                }
            }
            return -1;
        }
        if (tk_[i].notOperand)
            return -1;
        [[fallthrough]];
    case Kind::Quoted: {
        int end = nameChainEnd(i, nullptr, nullptr);
        // A parenthesis right after the name makes it a call, whose arguments belong to the
        // operand.
        if (end < hi && kind(end) == Kind::LParen)
            end = match_[end] + 1;
        return end <= hi ? end : -1;
    }
    default:
        return -1;
    }
}

// Extends an operand over arithmetic, which binds tighter than ||: after the pipe in "a || b + 1"
// the operand is "b + 1", not "b".
int Translator::additiveEnd(int i, int hi) const {
    int p = primaryEnd(i, hi);
    if (p < 0)
        return -1;
    while (p < hi && isArithOp(p)) {
        const int q = primaryEnd(p + 1, hi);
        if (q < 0)
            break;
        p = q;
    }
    return p;
}

// The mirror of primaryEnd: j is the operand's last token, and the result is the index of its
// first, never below lo.
int Translator::primaryStart(int j, int lo) const {
    if (j < lo)
        return -1;
    int s = j;
    switch (kind(j)) {
    case Kind::String:
    case Kind::Number:
    case Kind::Param:
        break;
    case Kind::RParen:
        s = match_[j];
        // A name before the group makes it a call, but a word flagged notOperand does not, and the
        // group then stands alone.
        if (s - 1 >= lo && isName(s - 1) && !(kind(s - 1) == Kind::Word && tk_[s - 1].notOperand)) {
            --s; // a call: take its name
            while (s - 2 >= lo && kind(s - 1) == Kind::Dot && isName(s - 2))
                s -= 2;
        }
        break;
    case Kind::Word:
        if (isWord(j, "END")) {
            int depth = 0;
            int k = j;
            // Read backwards, END opens a level and CASE closes it.
            for (; k >= lo; --k) {
                if (kind(k) == Kind::RParen) {
                    k = match_[k];
                } else if (isWord(k, "END")) {
                    ++depth;
                } else if (isWord(k, "CASE") && --depth == 0) {
                    break;
                }
            }
            if (k < lo)
                return -1;
            s = k;
            break;
        }
        if (tk_[j].notOperand)
            return -1;
        [[fallthrough]];
    case Kind::Quoted:
        while (s - 2 >= lo && kind(s - 1) == Kind::Dot && isName(s - 2))
            s -= 2;
        break;
    default:
        return -1;
    }
    // A sign belongs to the operand only when no operand ends before it. In "a - b" the minus is
    // left for additiveStart to treat as an operator.
    while (s - 1 >= lo && (isOp(s - 1, "-") || isOp(s - 1, "+")) &&
           !(s - 2 >= lo && endsOperand(s - 2)))
        --s; // unary sign
    return s;
}

int Translator::additiveStart(int j, int lo) const {
    int s = primaryStart(j, lo);
    if (s < 0)
        return -1;
    while (s - 1 >= lo && isArithOp(s - 1)) {
        const int p = primaryStart(s - 2, lo);
        if (p < 0)
            break;
        s = p;
    }
    return s;
}

// Finds the chains at the top level of [b, e), left to right. Parenthesised groups are skipped, so
// a || inside one is not reported here.
std::vector<ConcatChain> Translator::findConcatChains(int b, int e) const {
    std::vector<ConcatChain> chains;
    for (int k = b; k < e; ++k) {
        if (kind(k) == Kind::LParen) {
            k = match_[k];
            continue;
        }
        if (!isOp(k, "||"))
            continue;
        if (chains.empty() || chains.back().end != k) {
            // The left operand may not reach back into the previous chain.
            const int lo = chains.empty() ? b : chains.back().end;
            const int s = additiveStart(k - 1, lo);
            if (s < 0)
                fail(QStringLiteral("No left operand for '||' (at offset %1)").arg(tk_[k].begin));
            chains.push_back(ConcatChain{s, k, {Range{s, k}}, {}});
        }
        ConcatChain& c = chains.back();
        const int r = additiveEnd(k + 1, e);
        if (r < 0)
            fail(QStringLiteral("No right operand for '||' (at offset %1)").arg(tk_[k].begin));
        c.pipes.push_back(k);
        c.operands.push_back(Range{k + 1, r});
        c.end = r;
        // The loop's ++k then lands on r. In "a || b || c" the second pipe stands exactly at the
        // chain's end, so c joins the same chain instead of starting another.
        k = r - 1;
    }
    return chains;
}

// Oracle's || skips NULLs (NULL is the empty text) and writes numbers as text; the engines'
// The host's || skips NULLs (NULL is the empty text) and writes numbers as text; the engines'
// || would give NULL, and some refuse two numbers.
void Translator::emitConcat(const ConcatChain& c) {
    emitLead(c.start);
    out_ += rules_.concatOpen();
    for (size_t k = 0; k < c.operands.size(); ++k) {
        if (k) {
            out_ += u',';
            emitDroppedLead(c.pipes[k - 1]);
        }
        const Range& r = c.operands[k];
        // A lone parameter has nothing beside it to give it a type, so "text" is stated for
        // engines that fix types at prepare.
        if (r.single() && kind(r.b) == Kind::Param)
            emitParam(r.b, "text");
        else
            emitRange(r.b, r.e, Level{});
    }
    out_ += rules_.concatClose();
}

} // namespace db
