#pragma once

#include "core/PieceScan.h"
#include "platform/IoStatus.h"
#include "platform/OrderedShares.h"

#include <algorithm>
#include <vector>

namespace telkaro::contacts {

// Records kept from a piece of a file, in file order, each a copy of its
// bytes; `failure` the code of the read that stopped the piece, or 0.
class HeldRecords
{
public:
    void add(qint64 recordNumber, const char *raw)
    {
        m_numbers.push_back(recordNumber);
        m_bytes.append(raw, EntryRecord::kSize);
    }
    qsizetype size() const { return qsizetype(m_numbers.size()); }
    // Drops the records the rule does not match.
    template <typename Rule> void keepMatches(const Rule &rule)
    {
        qsizetype kept = 0;
        for (qsizetype i = 0; i < size(); ++i) {
            const char *raw = record(i);
            if (!rule.matches(raw))
                continue;
            m_numbers[kept] = m_numbers[i];
            std::copy(raw, raw + EntryRecord::kSize, m_bytes.data() + kept * EntryRecord::kSize);
            ++kept;
        }
        m_numbers.resize(kept);
        m_bytes.resize(kept * EntryRecord::kSize);
    }
    template <typename Found> void handOn(Found &found) const
    {
        for (qsizetype i = 0; i < size(); ++i)
            found(m_numbers[i], record(i));
    }

    int failure = 0;

private:
    const char *record(qsizetype i) const { return m_bytes.constData() + i * EntryRecord::kSize; }

    std::vector<qint64> m_numbers;
    QByteArray m_bytes;
};

// At most about this many records (8.8 MB) are kept from the pieces read
// and not yet handed on: before the number's reading is done, and while
// the matches are handed on slower than they are found.
constexpr qsizetype kMostHeld = 65536;

// One scan in the manner of scanHeld(); false, before anything was handed
// on, when the rule's guess may have passed over a match.
template <typename Rule, typename Found> bool scanHeldOnce(const QString &fileName, const Rule &rule, Found &found)
{
    PieceScan scan(fileName);
    std::vector<HeldRecords> pieces(scan.pieces());
    host::OrderedWork steps;
    steps.work = [&](qsizetype piece, bool deciding) {
        HeldRecords &kept = pieces[piece];
        kept.failure = scan.read(piece, [&](const RecordRun &run) {
            for (qint64 i = 0; i < run.count; ++i) {
                const char *raw = run.record(i);
                if (deciding ? rule.matches(raw) : rule.mayMatch(raw))
                    kept.add(run.first + i, raw);
            }
        });
        return kept.size();
    };
    steps.finish = [&](qsizetype piece) {
        pieces[piece].keepMatches(rule);
        return pieces[piece].size();
    };
    // Waits for the number's reading, which the threads then read.
    steps.settle = [&rule] { return rule.guessHolds(); };
    steps.readyToSettle = [&rule] { return rule.isReady(); };
    steps.take = [&](qsizetype piece) {
        HeldRecords taken = std::move(pieces[piece]);
        taken.handOn(found);
        // What was read before a failure is told before it.
        if (taken.failure != 0) {
            io::fail(taken.failure);
            io::testGroup();
        }
    };
    steps.mostKept = kMostHeld;
    if (!host::runInOrder(qsizetype(pieces.size()), steps))
        return false;
    scan.finish();
    return true;
}

// scanMatches() for a rule whose asked number is read with the dialling rules
// on a thread of its own (RulesReading), over pieces of the file that threads
// read at once and hand on in file order (host::runInOrder): until the
// reading is done, each record the rule's guess keeps (mayMatch) is held
// back; then the held records are decided (matches) and the pieces read
// later are decided at once. Nothing is handed on before the reading is
// done, so when it shows that the guess may have passed over a match
// (guessHolds), the scan starts again from the first record, deciding each.
template <typename Rule, typename Found> void scanHeld(const QString &fileName, const Rule &rule, Found &&found)
{
    if (!scanHeldOnce(fileName, rule, found))
        scanMatches(fileName, rule, found);
}

} // namespace telkaro::contacts
