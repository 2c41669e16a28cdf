#pragma once

#include "core/RecordRounds.h"
#include "platform/IoStatus.h"
#include "platform/ThreadShares.h"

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

// At most about this many records (8.8 MB) are held before the scan waits for
// the number's reading.
constexpr qsizetype kMostHeld = 65536;

// One scan in the manner of scanHeld(); false, before anything was handed
// on, when the rule's guess may have passed over a match.
template <typename Rule, typename Found> bool scanHeldOnce(const QString &fileName, const Rule &rule, Found &found)
{
    RecordRounds scan(fileName);
    std::vector<HeldRecords> held; // the pieces read and not yet handed on
    qsizetype heldRecords = 0;
    bool deciding = false;
    for (qsizetype pieces = scan.nextPieces(); pieces > 0; pieces = scan.nextPieces()) {
        const qsizetype first = qsizetype(held.size());
        held.resize(first + pieces);
        // `deciding` changes between rounds only, on this thread.
        scan.readRound([&](qsizetype piece, const RecordRun &run) {
            HeldRecords &kept = held[first + piece];
            for (qint64 i = 0; i < run.count; ++i) {
                const char *raw = run.record(i);
                if (deciding ? rule.matches(raw) : rule.mayMatch(raw))
                    kept.add(run.first + i, raw);
            }
        });
        bool failed = false;
        for (qsizetype piece = 0; piece < pieces; ++piece) {
            held[first + piece].failure = scan.failure(piece);
            failed = failed || held[first + piece].failure != 0;
            heldRecords += held[first + piece].size();
        }
        const bool last = failed || scan.nextPieces() == 0;
        if (!deciding && (last || rule.isReady() || heldRecords >= kMostHeld)) {
            // Waits for the reading; its value is then read by the threads.
            if (!rule.guessHolds()) {
                const auto failure = std::find_if(
                    held.begin(), held.end(), [](const HeldRecords &records) { return records.failure != 0; });
                if (failure != held.end()) {
                    io::fail(failure->failure);
                    io::testGroup();
                }
                return false;
            }
            host::runSharesOnThreads(qsizetype(held.size()), [&](qsizetype piece) { held[piece].keepMatches(rule); });
            deciding = true;
        }
        if (!deciding)
            continue;
        // What was read before a failure is told before it.
        for (const HeldRecords &records : held) {
            records.handOn(found);
            if (records.failure != 0) {
                io::fail(records.failure);
                io::testGroup();
            }
        }
        held.clear();
    }
    scan.finish();
    return true;
}

// scanMatches() for a rule whose asked number is read with the dialling rules
// on a thread of its own (RulesReading), over rounds of pieces read on
// threads at once (RecordRounds): until the reading is done, each record the
// rule's guess keeps (mayMatch) is held back; then the held records are
// decided (matches), threads deciding pieces at once, and handed on in file
// order, and the scan goes on deciding at once. Nothing is handed on before
// the reading is done, so when it shows that the guess may have passed over
// a match (guessHolds), the scan starts again from the first record,
// deciding each.
template <typename Rule, typename Found> void scanHeld(const QString &fileName, const Rule &rule, Found &&found)
{
    if (!scanHeldOnce(fileName, rule, found))
        scanMatches(fileName, rule, found);
}

} // namespace telkaro::contacts
