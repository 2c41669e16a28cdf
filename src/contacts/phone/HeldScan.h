#pragma once

#include "core/Search.h"

#include <vector>

namespace telkaro::contacts {

// Records held back in file order, each a copy of its bytes.
class HeldRecords
{
public:
    void add(qint64 recordNumber, const char *raw)
    {
        m_numbers.push_back(recordNumber);
        m_bytes.append(raw, EntryRecord::kSize);
    }
    qsizetype size() const { return qsizetype(m_numbers.size()); }
    template <typename Rule, typename Found> void handOn(const Rule &rule, Found &found)
    {
        for (qsizetype i = 0; i < size(); ++i) {
            const char *raw = m_bytes.constData() + i * EntryRecord::kSize;
            if (rule.matches(raw))
                found(m_numbers[i], raw);
        }
        m_numbers.clear();
        m_bytes.clear();
    }

private:
    std::vector<qint64> m_numbers;
    QByteArray m_bytes;
};

// At most about this many records (550 KB) are held before the scan waits for
// the number's reading.
constexpr qsizetype kMostHeld = 4096;

// One scan in the manner of scanHeld(); false, before anything was handed
// on, when the rule's guess may have passed over a match.
template <typename Rule, typename Found> bool scanHeldOnce(const QString &fileName, const Rule &rule, Found &found)
{
    RecordScan scan(fileName);
    HeldRecords held;
    bool deciding = false;
    bool guessed = false; // some records were told by the guess
    const auto decideHeld = [&] {
        deciding = true;
        if (guessed && !rule.guessHolds())
            return false;
        held.handOn(rule, found);
        return true;
    };
    try {
        for (RecordRun run = scan.next(); run.count > 0; run = scan.next()) {
            if (!deciding && (rule.isReady() || held.size() >= kMostHeld) && !decideHeld())
                return false;
            for (qint64 i = 0; i < run.count; ++i) {
                const char *raw = run.record(i);
                if (!deciding) {
                    guessed = true;
                    if (rule.mayMatch(raw))
                        held.add(run.first + i, raw);
                } else if (rule.matches(raw)) {
                    found(run.first + i, raw);
                }
            }
        }
        if (!deciding && !decideHeld())
            return false;
    } catch (...) {
        // What was read before the failure is told before it.
        if (!deciding && (!guessed || rule.guessHolds()))
            held.handOn(rule, found);
        throw;
    }
    scan.finish();
    return true;
}

// scanMatches() for a rule whose asked number is read with the dialling rules
// on a thread of its own (RulesReading): until the reading is done, each
// record the rule's guess keeps (mayMatch) is held back; then the held records
// are decided (matches) and handed on in file order, and the scan goes on
// deciding at once. Nothing is handed on before the reading is done, so when
// it shows that the guess may have passed over a match (guessHolds), the scan
// starts again from the first record, deciding each.
template <typename Rule, typename Found> void scanHeld(const QString &fileName, const Rule &rule, Found &&found)
{
    if (!scanHeldOnce(fileName, rule, found))
        scanMatches(fileName, rule, found);
}

} // namespace telkaro::contacts
