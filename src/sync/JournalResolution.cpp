#include "sync/JournalResolution.h"

#include "sync/EntryMatching.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace telkaro::sync {
namespace {

class Resolution
{
public:
    Resolution(const SyncJournal &journal, const SyncState &before, const std::vector<EntryRecord> &records,
        const CardHasher &currentHash)
        : m_journal(journal)
        , m_currentHash(currentHash)
    {
        for (const SyncPair &pair : before.pairs)
            m_before.insert(pair.card, &pair);
        for (const SyncPair &pair : journal.changes.pairs)
            m_named.insert(pair.card);
        for (const EntryRecord &record : records) {
            if (!record.isNameless())
                m_entries.insert(recordKey(valuesOnly(record)));
        }
        const QByteArray file = fileHashOf(records);
        m_fileReplaced = file == journal.fileAfter || (file != journal.fileBefore && moreOfTheJournal());
        findRenamedCards();
    }

    SyncState run(const SyncState &before)
    {
        SyncState reached;
        reached.directoryFile = m_journal.changes.directoryFile;
        reached.generation = before.generation;
        reached.pairs.reserve(before.pairs.size() + std::size_t(m_journal.changes.pairs.size()));
        if (!m_journal.whole) {
            for (const SyncPair &pair : before.pairs) {
                if (!m_named.contains(pair.card))
                    reached.pairs.push_back(pair);
            }
        }
        for (const SyncPair &pair : m_journal.changes.pairs) {
            if (const std::optional<SyncPair> kept = resolved(pair))
                reached.pairs.push_back(*kept);
        }
        std::stable_sort(reached.pairs.begin(), reached.pairs.end(), byRecordNumber);
        return reached;
    }

private:
    const SyncPair *old(const QString &card) const { return m_before.value(card, nullptr); }

    // Of the entries the stopped sync wrote, whether more hold its values than the old ones.
    bool moreOfTheJournal() const
    {
        int ours = 0;
        int theirs = 0;
        for (const SyncPair &pair : m_journal.changes.pairs) {
            if (pair.written != Written::Entry)
                continue;
            const SyncPair *was = old(pair.card);
            const bool oldValuesDiffer = !was || !(was->entry == pair.entry);
            if (oldValuesDiffer && !pair.entry.isNameless() && m_entries.contains(recordKey(pair.entry)))
                ++ours;
            else if (was && oldValuesDiffer && !was->entry.isNameless() && m_entries.contains(recordKey(was->entry)))
                ++theirs;
        }
        return ours > theirs;
    }

    // The cards were renamed into place in the journal's order: one is the
    // stopped sync's when it is there as written (or, new, is there at all),
    // and so is every card before such a one, even when changed or deleted
    // since. A card that is neither the old one nor the one written, with no
    // such one after it, counts as not written: that risks a conflict, never
    // a loss.
    void findRenamedCards()
    {
        bool later = false;
        const std::vector<SyncPair> &pairs = m_journal.changes.pairs;
        for (auto it = pairs.crbegin(); it != pairs.crend(); ++it) {
            if (it->written != Written::Card)
                continue;
            const SyncPair *was = old(it->card);
            const std::optional<CardHash> now = m_currentHash(it->card);
            later = later || (now && (!was || *now == it->cardHash));
            if (later)
                m_renamed.insert(it->card);
        }
    }

    std::optional<SyncPair> resolved(SyncPair pair) const
    {
        const SyncPair *was = old(pair.card);
        const Written written = pair.written;
        pair.written = Written::Nothing;
        if (written == Written::Card) {
            if (!m_renamed.contains(pair.card))
                return oldSide(was, pair.recordNumber);
            pair.stamp = {}; // read at the next sync, which compares it with the card written
            return pair;
        }
        if (written == Written::Entry && !m_fileReplaced)
            return oldSide(was, pair.recordNumber);
        // A pair the stopped sync was to end, kept while its end is not on the disk.
        if (written == Written::Ended && !m_currentHash(pair.card) && m_fileReplaced)
            return std::nullopt;
        return pair;
    }

    static std::optional<SyncPair> oldSide(const SyncPair *was, qint64 recordNumber)
    {
        if (!was)
            return std::nullopt;
        SyncPair pair = *was;
        pair.written = Written::Nothing;
        if (recordNumber >= 0)
            pair.recordNumber = recordNumber;
        return pair;
    }

    const SyncJournal &m_journal;
    const CardHasher &m_currentHash;
    QHash<QString, const SyncPair *> m_before;
    QSet<QString> m_named; // the cards of the pairs the journal tells
    QSet<QByteArray> m_entries; // the values of the named records now
    QSet<QString> m_renamed; // the cards the stopped sync wrote
    bool m_fileReplaced = false;
};

} // namespace

SyncState resolveJournal(const SyncJournal &journal, const SyncState &before, const std::vector<EntryRecord> &records,
    const CardHasher &currentHash)
{
    return Resolution(journal, before, records, currentHash).run(before);
}

} // namespace telkaro::sync
