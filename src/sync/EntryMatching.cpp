/*
 * Finds which present record each old entry corresponds to, and which named records are new.
 * Matcher first fixes the unchanged entries as anchors by a shortest edit script, then pairs what
 * lies between two anchors by likeness and expected record number. Both steps keep the order of
 * the lists, so pairs never cross. Throughout, i counts old entries and j counts named records;
 * take() turns j into a record number.
 */
#include "sync/EntryMatching.h"

#include <algorithm>
#include <optional>

namespace telkaro::sync {
namespace {

// Beyond this many differences between the unchanged runs, the edit script
// costs more than it could tell: the middle is then treated as one stretch.
constexpr int kMostEdits = 2000;
// The predicted record number adds this to likeness().
constexpr int kPredictedPlace = 3;
// Stretches larger than this are paired greedily rather than optimally.
constexpr qint64 kLargestOptimalStretch = 250000;

using Pair = std::pair<int, int>; // old index, new index

// The unchanged entries of a shortest edit script (Myers), in order, or
// nothing when there are more than kMostEdits differences.
template <typename Equal> std::optional<std::vector<Pair>> editScriptMatches(int n, int m, Equal equal)
{
    // v[offset + k] is the farthest old index x reached on diagonal k = x - y, and offset keeps
    // the index positive for negative k. The spare cells let round 0 read diagonal 1 as 0, even
    // with both lists empty.
    const int max = n + m;
    const int offset = max + 1;
    std::vector<int> v(2 * max + 3, 0);
    std::vector<std::vector<int>> trace;
    int edits = -1;
    for (int d = 0; d <= std::min(max, kMostEdits) && edits < 0; ++d) {
        for (int k = -d; k <= d; k += 2) {
            // A step down passes over a new record and leaves x alone; a step right passes over an
            // old entry. The neighbouring diagonal that got farther is continued, then equal
            // entries are followed at no cost.
            int x = (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1])) ? v[offset + k + 1]
                                                                                   : v[offset + k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && equal(x, y))
                ++x, ++y;
            v[offset + k] = x;
            if (x >= n && y >= m)
                edits = d;
        }
        // Only diagonals -d to d are kept, so diagonal k of round d is found at k + d.
        trace.emplace_back(v.begin() + offset - d, v.begin() + offset + d + 1);
    }
    if (edits < 0)
        return std::nullopt;

    std::vector<Pair> matches;
    int x = n;
    int y = m;
    for (int d = edits; d > 0; --d) {
        const std::vector<int> &previous = trace[d - 1];
        auto reached = [&](int k) { return previous[k + d - 1]; };
        const int k = x - y;
        // This must be the same test as in the forward pass, or the walk back leaves the path that
        // was found. The outermost diagonals are settled first because their outer neighbour is
        // not in the saved round.
        const bool down = k == -d || (k != d && reached(k - 1) < reached(k + 1));
        const int previousK = down ? k + 1 : k - 1;
        const int previousX = reached(previousK);
        const int snakeStart = down ? previousX : previousX + 1;
        while (x > snakeStart)
            matches.emplace_back(--x, --y);
        x = previousX;
        y = previousX - previousK;
    }
    // Round 0 made no edit, so what remains is the common beginning of both lists.
    while (x > 0 && y > 0)
        matches.emplace_back(--x, --y);
    std::reverse(matches.begin(), matches.end());
    return matches;
}

// With a shift of 2, old record 10 is expected at 12: only there does it gain kPredictedPlace on
// top of its likeness.
int agreement(const SyncPair &before, qint64 recordNumber, const EntryRecord &now, qint64 shift)
{
    return (before.recordNumber + shift == recordNumber ? kPredictedPlace : 0) + likeness(before.entry, now);
}

class Matcher
{
public:
    Matcher(const std::vector<const SyncPair *> &before, const std::vector<EntryRecord> &records)
        : m_before(before)
        , m_records(records)
    {
        for (qint64 k = 0; k < qint64(records.size()); ++k) {
            // Nameless records are left out here, so they are neither paired nor reported as
            // added.
            if (!records[k].isNameless())
                m_named.push_back(k);
        }
        // An old entry with bytes beyond its values equals no record's values.
        m_valuesOnly.reserve(before.size());
        for (const SyncPair *pair : before)
            m_valuesOnly.push_back(pair->entry == valuesOnly(pair->entry));
        // An old entry that finds no partner keeps -1.
        m_match.recordOf.assign(before.size(), -1);
        m_taken.assign(m_named.size(), false);
    }

    EntryMatch run()
    {
        const int n = int(m_before.size());
        const int m = int(m_named.size());
        const auto anchors = editScriptMatches(n, m,
            [&](int i, int j) { return m_valuesOnly[i] && m_before[i]->entry.hasSameValues(m_records[m_named[j]]); });
        // The made-up anchors (-1, -1) and (n, m) let the stretches before the first real anchor
        // and after the last be treated like those between. Without any anchors the whole of both
        // lists is one stretch.
        Pair last{-1, -1};
        for (const Pair &anchor : anchors.value_or(std::vector<Pair>{})) {
            pairStretch(last, anchor);
            take(anchor.first, anchor.second);
            last = anchor;
        }
        pairStretch(last, {n, m});
        for (int j = 0; j < m; ++j) {
            if (!m_taken[j])
                m_match.added.push_back(m_named[j]);
        }
        return m_match;
    }

private:
    void take(int i, int j)
    {
        m_match.recordOf[i] = m_named[j];
        m_taken[j] = true;
    }

    int score(int i, int j, qint64 shift) const
    {
        return agreement(*m_before[i], m_named[j], m_records[m_named[j]], shift);
    }

    // Pairs the old and new entries strictly between two anchors.
    void pairStretch(Pair from, Pair to)
    {
        const int oldBegin = from.first + 1;
        const int newBegin = from.second + 1;
        const int oldCount = to.first - oldBegin;
        const int newCount = to.second - newBegin;
        if (oldCount <= 0 || newCount <= 0)
            return;
        // How far the anchor before the stretch has moved: old record 10 now at 12 gives 2. With
        // no anchor before it, no move is assumed.
        const qint64 shift = from.first < 0 ? 0 : m_named[from.second] - m_before[from.first]->recordNumber;
        // 500 by 500 is still paired optimally, 501 by 500 is not. The product is taken in 64 bits
        // so that it cannot overflow an int.
        if (qint64(oldCount) * newCount <= kLargestOptimalStretch)
            pairBest(oldBegin, oldCount, newBegin, newCount, shift);
        else
            pairGreedily(oldBegin, oldCount, newBegin, newCount, shift);
    }

    // The order-keeping pairing with the most agreement.
    void pairBest(int oldBegin, int oldCount, int newBegin, int newCount, qint64 shift)
    {
        // at(i, j) is the highest total score for the first i old and first j new entries of the
        // stretch; row and column 0 stand for none and stay 0.
        const int columns = newCount + 1;
        std::vector<int> best(std::size_t(oldCount + 1) * columns, 0);
        auto at = [&](int i, int j) -> int & { return best[std::size_t(i) * columns + j]; };
        for (int i = 1; i <= oldCount; ++i) {
            for (int j = 1; j <= newCount; ++j) {
                const int s = score(oldBegin + i - 1, newBegin + j - 1, shift);
                // A pair scoring below kSameEntry adds nothing, so unlike entries stay unpaired
                // even when both are left over.
                at(i, j) = std::max({at(i - 1, j), at(i, j - 1), s >= kSameEntry ? at(i - 1, j - 1) + s : 0});
            }
        }
        // Walks back from the full total. A cell equal to a neighbour reaches its total without
        // this pair, so the entry is skipped; otherwise the pair is part of the best total.
        for (int i = oldCount, j = newCount; i > 0 && j > 0;) {
            if (at(i, j) == at(i - 1, j)) {
                --i;
            } else if (at(i, j) == at(i, j - 1)) {
                --j;
            } else {
                take(oldBegin + i - 1, newBegin + j - 1);
                --i, --j;
            }
        }
    }

    void pairGreedily(int oldBegin, int oldCount, int newBegin, int newCount, qint64 shift)
    {
        // Takes the first record that is like enough, not the best one. Moving next past it keeps
        // the order; an old entry without a match leaves next where it was.
        int next = newBegin;
        for (int i = oldBegin; i < oldBegin + oldCount && next < newBegin + newCount; ++i) {
            for (int j = next; j < newBegin + newCount; ++j) {
                if (score(i, j, shift) >= kSameEntry) {
                    take(i, j);
                    next = j + 1;
                    break;
                }
            }
        }
    }

    // Both lists stay the caller's and must outlive the Matcher.
    const std::vector<const SyncPair *> &m_before;
    const std::vector<EntryRecord> &m_records;
    std::vector<qint64> m_named; // record numbers of the named records
    std::vector<bool> m_valuesOnly; // per old entry: it holds its five values and nothing else
    std::vector<bool> m_taken; // per named record
    EntryMatch m_match;
};

} // namespace

int likeness(const EntryRecord &a, const EntryRecord &b)
{
    int score = 0;
    for (const Field field : kAllFields) {
        const QByteArrayView value = a.bytes(field);
        // Two empty fields say nothing about being the same entry, so they do not count.
        if (value.isEmpty() || value != b.bytes(field))
            continue;
        // Equal surname and first phone give 3; all five fields equal and filled give 7.
        score += field == Field::Name || field == Field::Surname ? 2 : 1;
    }
    return score;
}

EntryRecord valuesOnly(const EntryRecord &record)
{
    // Starting from a fresh record leaves behind whatever bytes the original holds beyond its
    // values.
    EntryRecord values;
    for (const Field field : kAllFields)
        values.setBytes(field, record.bytes(field));
    return values;
}

// Covers all the bytes, so records with equal values but different bytes after them get different
// keys.
QByteArray recordKey(const EntryRecord &record) { return QByteArray(record.raw(), EntryRecord::kSize); }

EntryMatch matchEntries(const std::vector<const SyncPair *> &before, const std::vector<EntryRecord> &records)
{
    return Matcher(before, records).run();
}

} // namespace telkaro::sync
