#include "sync/JournalResolution.h"

#include "sync/EntryMatching.h"

#include <QHash>
#include <QSet>

namespace telkaro::sync {
namespace {

QByteArray key(const EntryRecord &values) { return QByteArray(values.raw(), EntryRecord::kSize); }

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
        for (const EntryRecord &record : records) {
            if (!record.isNameless())
                m_entries.insert(key(valuesOnly(record)));
        }
        const QByteArray file = fileHashOf(records);
        m_fileReplaced = file == journal.fileAfter || (file != journal.fileBefore && moreOfTheJournal());
    }

    SyncState run()
    {
        SyncState reached;
        reached.directoryFile = m_journal.after.directoryFile;
        QSet<QString> inJournal;
        for (const SyncPair &pair : m_journal.after.pairs) {
            inJournal.insert(pair.card);
            if (const std::optional<SyncPair> kept = resolved(pair))
                reached.pairs.push_back(*kept);
        }
        // Pairs the stopped sync was to end: kept while their end is not on the disk.
        for (auto it = m_before.cbegin(); it != m_before.cend(); ++it) {
            if (!inJournal.contains(it.key()) && (m_currentHash(it.key()) || !m_fileReplaced))
                reached.pairs.push_back(**it);
        }
        std::stable_sort(reached.pairs.begin(), reached.pairs.end(),
            [](const SyncPair &a, const SyncPair &b) { return a.recordNumber < b.recordNumber; });
        return reached;
    }

private:
    const SyncPair *old(const QString &card) const { return m_before.value(card, nullptr); }

    // Of the entries the stopped sync wrote, whether more hold its values than the old ones.
    bool moreOfTheJournal() const
    {
        int ours = 0;
        int theirs = 0;
        for (const SyncPair &pair : m_journal.after.pairs) {
            if (pair.written != Written::Entry)
                continue;
            const SyncPair *was = old(pair.card);
            const bool oldValuesDiffer = !was || !(was->entry == pair.entry);
            if (oldValuesDiffer && !pair.entry.isNameless() && m_entries.contains(key(pair.entry)))
                ++ours;
            else if (was && oldValuesDiffer && !was->entry.isNameless() && m_entries.contains(key(was->entry)))
                ++theirs;
        }
        return ours > theirs;
    }

    std::optional<SyncPair> resolved(SyncPair pair) const
    {
        const SyncPair *was = old(pair.card);
        const Written written = pair.written;
        pair.written = Written::Nothing;
        if (written == Written::Card) {
            const std::optional<QByteArray> now = m_currentHash(pair.card);
            // A card that is neither the old one nor the one written may hold
            // the write and a change made since, or a change made over the
            // old one; taking it for the old one risks a conflict, never a loss.
            const bool done = now && (!was || *now == pair.cardHash);
            if (done)
                pair.stamp = {}; // read at the next sync, which finds it as written
            return done ? std::optional<SyncPair>(pair) : oldSide(was, pair.recordNumber);
        }
        if (written == Written::Entry && !m_fileReplaced)
            return oldSide(was, pair.recordNumber);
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
    QSet<QByteArray> m_entries; // the values of the named records now
    bool m_fileReplaced = false;
};

} // namespace

SyncState resolveJournal(const SyncJournal &journal, const SyncState &before, const std::vector<EntryRecord> &records,
    const CardHasher &currentHash)
{
    return Resolution(journal, before, records, currentHash).run();
}

} // namespace telkaro::sync
