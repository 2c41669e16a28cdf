#include "sync/SyncPlan.h"

#include "platform/Cp1252.h"
#include "sync/CardMapping.h"
#include "sync/EntryMatching.h"
#include "sync/SyncCard.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>

namespace telkaro::sync {
namespace {

QString shownName(const EntryRecord &record)
{
    const QString name = cp1252::decode(record.bytes(Field::Name)).trimmed();
    const QString surname = cp1252::decode(record.bytes(Field::Surname)).trimmed();
    return name.isEmpty() || surname.isEmpty() ? name + surname : name + QLatin1Char(' ') + surname;
}

QString changedFields(const EntryRecord &before, const EntryRecord &after)
{
    QStringList fields;
    for (const Field field : kAllFields) {
        if (before.bytes(field) != after.bytes(field))
            fields.append(fieldKey(field).toUpper());
    }
    return fields.join(QStringLiteral(", "));
}

// A card that has no entry (yet): new in the vdir, or set free by a conflict.
struct LooseCard
{
    QString name;
    QByteArray bytes;
    CardHash hash;
    CardStamp stamp;
    MappedCard entry;
    bool fromConflict = false;
};

class Planner
{
public:
    Planner(const std::vector<EntryRecord> &records, SyncState &&before, const std::vector<CardInput> &cards,
        const std::function<QString()> &newUid, const CardReader &readCard, const PhoneRules &phones)
        : m_cards(cards)
        , m_newUid(newUid)
        , m_readCard(readCard)
        , m_phones(phones)
        , m_records(records)
    {
        m_plan.state = std::move(before);
        m_sortedCards = std::size_t(std::is_sorted_until(cards.begin(), cards.end(), byCardName) - cards.begin());
    }

    SyncPlan run()
    {
        settleLastPairs();
        const std::size_t settled = m_plan.state.pairs.size();
        for (const CardInput &card : m_cards) {
            if (!m_known[std::size_t(&card - m_cards.data())])
                takeNewCard(card);
        }
        pairLoose();
        m_plan.stateChanged = m_plan.stateChanged || m_plan.state.pairs.size() > settled;
        noteEnded(settled);
        if (!std::is_sorted(m_plan.state.pairs.begin(), m_plan.state.pairs.end(), byRecordNumber)) {
            std::stable_sort(m_plan.state.pairs.begin(), m_plan.state.pairs.end(), byRecordNumber);
            m_plan.stateChanged = true;
        }
        return std::move(m_plan);
    }

private:
    // Each pair of the last state, in turn, is taken out of its place and
    // settled; the pair it leaves (a settling keeps one at most) takes the
    // next free place, which is never after its own, so the last state and
    // the new one share one vector.
    void settleLastPairs()
    {
        std::vector<SyncPair> &pairs = m_plan.state.pairs;
        const EntryMatch match = matchLastEntries();
        std::size_t entry = 0;
        qint64 last = -1;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const SyncPair pair = std::move(pairs[i]);
            m_settling = &pair;
            const std::size_t keptBefore = m_kept;
            const CardInput *card = findCard(pair);
            qint64 number = -1; // its record now, or the one before it
            if (pair.recordNumber < 0) {
                settleCardOnly(pair, card);
            } else {
                const qint64 now = match.recordOf[entry++];
                settle(pair, now, card);
                last = std::max(last, now);
                number = now >= 0 ? now : last;
            }
            if (m_kept == keptBefore)
                leftOut(pair, number);
        }
        m_settling = nullptr;
        pairs.erase(pairs.begin() + qsizetype(m_kept), pairs.end());
        m_looseEntries.insert(m_looseEntries.end(), match.added.begin(), match.added.end());
    }

    EntryMatch matchLastEntries() const
    {
        std::vector<const SyncPair *> entries;
        entries.reserve(m_plan.state.pairs.size());
        for (const SyncPair &pair : m_plan.state.pairs) {
            if (pair.recordNumber >= 0)
                entries.push_back(&pair);
        }
        return matchEntries(entries, m_records);
    }

    // The records as the sync found them, until it changes one: a sync that
    // changes nothing of the file holds them once.
    const EntryRecord &recordAt(qint64 recordNumber) const
    {
        return m_plan.fileChanged ? m_plan.records[recordNumber] : m_records[recordNumber];
    }

    std::vector<EntryRecord> &changedRecords()
    {
        if (!m_plan.fileChanged)
            m_plan.records = m_records;
        m_plan.fileChanged = true;
        return m_plan.records;
    }

    // A pair of the last state that its settling did not keep: ended, unless
    // a pair made later takes its card again.
    void leftOut(const SyncPair &pair, qint64 recordNumber)
    {
        m_plan.stateChanged = true;
        SyncPair ended = pair;
        ended.recordNumber = recordNumber;
        ended.written = Written::Ended;
        m_leftOut.push_back(std::move(ended));
    }

    // The pairs left out whose cards no pair made after the settling takes:
    // the journal tells them, so that a stopped sync's next one ends them too.
    void noteEnded(std::size_t settled)
    {
        QSet<QString> later;
        for (auto pair = m_plan.state.pairs.cbegin() + qsizetype(settled); pair != m_plan.state.pairs.cend(); ++pair)
            later.insert(pair->card);
        for (SyncPair &pair : m_leftOut) {
            if (!later.contains(pair.card))
                m_plan.ended.push_back(std::move(pair));
        }
    }

    // The vdir's card of the pair, which the last sync knew, or none. The
    // listing is in the order of names; a card back from the trash follows it.
    const CardInput *findCard(const SyncPair &pair)
    {
        if (pair.cardUnchanged) {
            m_unchangedCard = {{pair.card, pair.stamp}, true, {}, {}};
            return &m_unchangedCard;
        }
        const QString &name = pair.card;
        const auto sortedEnd = m_cards.begin() + qsizetype(m_sortedCards);
        auto found = std::lower_bound(m_cards.begin(), sortedEnd, name,
            [](const CardInput &card, const QString &wanted) { return card.file.name < wanted; });
        if (found == sortedEnd || found->file.name != name)
            found
                = std::find_if(sortedEnd, m_cards.end(), [&](const CardInput &card) { return card.file.name == name; });
        if (found == m_cards.end())
            return nullptr;
        m_known[std::size_t(found - m_cards.begin())] = true;
        return &*found;
    }

    QByteArray bytesOf(const CardInput &input) const
    {
        return input.unchanged ? m_readCard(input.file.name) : input.bytes;
    }

    static CardHash hashOf(const CardInput &input, const QByteArray &bytes)
    {
        return input.hash ? *input.hash : cardHashOf(bytes);
    }

    // A pair of the new state: while a pair of the last state is settled, in
    // the place before it, else after the others.
    void keep(const QString &card, qint64 recordNumber, const EntryRecord &values, const CardHash &hash,
        const CardStamp &stamp, Written written = Written::Nothing)
    {
        SyncPair pair{card, recordNumber, stamp, values, written, false, false, hash};
        pair.changed = !m_settling || !(pair == *m_settling);
        m_plan.stateChanged = m_plan.stateChanged || pair.changed;
        if (m_settling)
            m_plan.state.pairs[m_kept++] = std::move(pair);
        else
            m_plan.state.pairs.push_back(std::move(pair));
    }

    void say(QChar mark, const QString &what, LineStep step = {})
    {
        m_plan.lines.push_back({QString(mark) + QLatin1Char(' ') + what, step});
    }
    LineStep afterCardWrite() const { return {LineStep::CardWrite, m_plan.cardWrites.size() - 1}; }
    LineStep afterTrashMove() const { return {LineStep::TrashMove, std::size_t(m_plan.trashMoves.size() - 1)}; }
    static LineStep afterFileReplace() { return {LineStep::FileReplace, 0}; }

    void conflict(const QString &what)
    {
        say(u'!', QStringLiteral("conflict ") + what);
        ++m_plan.counts.conflicts;
    }

    std::optional<SyncCard> parsed(const QString &name, const QByteArray &bytes)
    {
        QString error;
        std::optional<SyncCard> card = SyncCard::parse(bytes, error);
        if (!card)
            say(u'!', QStringLiteral("card %1: %2; left as it is").arg(name, error));
        return card;
    }

    // The card written, and its pair, whose stamp the write tells.
    void writeCard(const QString &name, const QByteArray &bytes, qint64 recordNumber, const EntryRecord &values)
    {
        m_plan.cardWrites.push_back({name, bytes});
        keep(name, recordNumber, values, cardHashOf(bytes), {}, Written::Card);
    }

    void setRecord(qint64 recordNumber, const EntryRecord &values)
    {
        EntryRecord &record = changedRecords()[recordNumber];
        for (const Field field : kAllFields)
            record.setBytes(field, values.bytes(field));
    }

    void blankRecord(qint64 recordNumber)
    {
        changedRecords()[recordNumber].clearLengths();
        ++m_plan.counts.entriesBlanked;
    }

    void addNotes(const QString &card, const QStringList &notes)
    {
        for (const QString &note : notes)
            m_plan.notes.append(QStringLiteral("%1: %2").arg(card, note));
    }

    void settleCardOnly(const SyncPair &pair, const CardInput *input)
    {
        if (!input)
            return;
        if (input->unchanged || hashOf(*input, input->bytes) == pair.cardHash) {
            keep(pair.card, -1, pair.entry, pair.cardHash, input->file.stamp);
            return;
        }
        takeNewCard(*input);
    }

    // The card was deleted in the vdir.
    void settleWithoutCard(const SyncPair &pair, qint64 now, bool entryChanged)
    {
        if (now < 0)
            return;
        const EntryRecord entry = valuesOnly(recordAt(now));
        if (entryChanged) {
            conflict(QStringLiteral("%1: changed in the file, its card deleted; the entry stays and gets a new card")
                         .arg(shownName(entry)));
            m_looseEntries.push_back(now);
            m_conflictEntries.insert(now);
            return;
        }
        m_plan.trashCopies.push_back({pair.card, newCardBytes(pair.entry, pair.card.chopped(4)), true, pair});
        blankRecord(now);
        say(u'-', QStringLiteral("entry ") + shownName(entry), afterFileReplace());
    }

    void settle(const SyncPair &pair, qint64 now, const CardInput *input)
    {
        const bool entryGone = now < 0;
        const EntryRecord entry = entryGone ? EntryRecord() : valuesOnly(recordAt(now));
        const bool entryChanged = !entryGone && !(entry == pair.entry);
        if (!input) {
            settleWithoutCard(pair, now, entryChanged);
            return;
        }
        const CardHash hash = input->unchanged ? pair.cardHash : hashOf(*input, input->bytes);
        const bool cardTouched = hash != pair.cardHash;
        if (entryGone && !cardTouched) {
            trashCard(pair);
            return;
        }
        if (!entryChanged && !cardTouched) {
            keep(pair.card, now, entry, hash, input->file.stamp);
            return;
        }
        const QByteArray bytes = bytesOf(*input);
        const std::optional<SyncCard> card = parsed(pair.card, bytes);
        if (!card) {
            // Tried again at the next sync, once the card can be read.
            keep(pair.card, now, pair.entry, pair.cardHash, pair.stamp);
            return;
        }
        const MappedCard mapped = mapCard(*card, m_phones);
        const EntryRecord values = valuesOnly(mapped.record);
        const bool cardValuesKept = holdsValues(*card, values, pair.entry);
        LooseCard loose{pair.card, bytes, hashOf(*input, bytes), input->file.stamp, mapped};
        if (entryGone && cardValuesKept)
            trashCard(pair);
        else if (entryGone)
            entryDeletedCardChanged(pair, std::move(loose));
        else if (cardValuesKept)
            carryEntryToCard(pair, now, entry, *card, loose, entryChanged);
        else if (!entryChanged || entry == values)
            carryCardToEntry(pair.card, now, entry, loose);
        else
            bothChanged(now, entry, std::move(loose));
    }

    // Whether a card that reads as `values` still holds the entry's `last`
    // values: a card written from an entry need not read back as it (a tel:
    // URI holds +491707654321 for "+49 170 7654321", the reading drops blanks
    // around a value), so it holds them when writing them again reads the same.
    bool holdsValues(const SyncCard &card, const EntryRecord &values, const EntryRecord &last) const
    {
        if (values == last)
            return true;
        QString error;
        const std::optional<SyncCard> rewritten = SyncCard::parse(cardWithEntry(card, last, m_phones), error);
        return rewritten && valuesOnly(mapCard(*rewritten, m_phones).record) == values;
    }

    void trashCard(const SyncPair &pair)
    {
        m_plan.trashMoves.append(pair.card);
        ++m_plan.counts.cardsTrashed;
        say(u'-', QStringLiteral("card ") + shownName(pair.entry), afterTrashMove());
    }

    // The card's values are those of the last sync (its other properties may
    // have changed): the entry's values, changed or not, go to the card.
    void carryEntryToCard(const SyncPair &pair, qint64 now, const EntryRecord &entry, const SyncCard &card,
        const LooseCard &found, bool entryChanged)
    {
        if (!entryChanged) {
            keep(pair.card, now, entry, found.hash, found.stamp);
            return;
        }
        writeCard(pair.card, cardWithEntry(card, entry, m_phones), now, entry);
        ++m_plan.counts.cardsChanged;
        say(u'~', QStringLiteral("card %1: %2").arg(shownName(entry), changedFields(pair.entry, entry)),
            afterCardWrite());
    }

    void carryCardToEntry(const QString &name, qint64 now, const EntryRecord &entry, const LooseCard &card)
    {
        const EntryRecord values = valuesOnly(card.entry.record);
        if (values.isNameless()) {
            // A card that lost its name can be no entry: the entry goes, the card stays.
            blankRecord(now);
            say(u'-', QStringLiteral("entry %1 (its card %2 has no name now)").arg(shownName(entry), name),
                afterFileReplace());
            keep(name, -1, values, card.hash, card.stamp, Written::Entry);
            return;
        }
        const bool changes = !(entry == values);
        if (changes) {
            setRecord(now, values);
            ++m_plan.counts.entriesChanged;
            say(u'~', QStringLiteral("entry %1: %2").arg(shownName(values), changedFields(entry, values)),
                afterFileReplace());
            addNotes(name, card.entry.notes);
        }
        keep(name, now, values, card.hash, card.stamp, changes ? Written::Entry : Written::Nothing);
    }

    void entryDeletedCardChanged(const SyncPair &pair, LooseCard card)
    {
        conflict(QStringLiteral("%1: deleted in the file, its card changed; the card stays and is an entry again")
                     .arg(shownName(pair.entry)));
        card.fromConflict = true;
        m_looseCards.push_back(std::move(card));
    }

    void bothChanged(qint64 now, const EntryRecord &entry, LooseCard card)
    {
        conflict(QStringLiteral("%1 / %2: changed in the file and in its card; the entry keeps its values, "
                                "the card's are a second entry")
                     .arg(shownName(entry), shownName(card.entry.record)));
        m_looseEntries.push_back(now);
        m_conflictEntries.insert(now);
        card.fromConflict = true;
        m_looseCards.push_back(std::move(card));
    }

    void takeNewCard(const CardInput &input)
    {
        const QByteArray bytes = bytesOf(input);
        const std::optional<SyncCard> card = parsed(input.file.name, bytes);
        if (!card)
            return;
        MappedCard mapped = mapCard(*card, m_phones);
        if (mapped.record.isNameless()) {
            say(u'!', QStringLiteral("card %1: no name, so no entry").arg(input.file.name));
            keep(input.file.name, -1, valuesOnly(mapped.record), hashOf(input, bytes), input.file.stamp);
            return;
        }
        m_looseCards.push_back({input.file.name, bytes, hashOf(input, bytes), input.file.stamp, std::move(mapped)});
    }

    // An entry and a card that hold the same values are one contact: after a
    // first sync of two sides that already shared contacts, or after a fresh
    // start. So are an entry and a card that agree enough (likeness()): the
    // card takes the entry's values and its old version goes to the trash.
    // What a conflict set apart stays apart.
    void pairLoose()
    {
        std::sort(m_looseEntries.begin(), m_looseEntries.end());
        std::vector<bool> cardTaken(m_looseCards.size(), false);
        std::vector<qint64> unpaired = pairSame(cardTaken);
        LooseIndex index(m_looseCards, cardTaken);
        for (const qint64 recordNumber : unpaired) {
            const EntryRecord values = valuesOnly(recordAt(recordNumber));
            const std::optional<std::size_t> like
                = m_conflictEntries.contains(recordNumber) ? std::nullopt : index.likest(values);
            if (!like) {
                addCard(recordNumber, values);
                continue;
            }
            cardTaken[*like] = true;
            takeEntryValues(m_looseCards[*like], recordNumber, values);
        }
        for (std::size_t i = 0; i < m_looseCards.size(); ++i) {
            if (!cardTaken[i])
                addEntry(m_looseCards[i]);
        }
    }

    // Pairs the entries and cards of equal values; the entries left.
    std::vector<qint64> pairSame(std::vector<bool> &cardTaken)
    {
        QHash<QByteArray, QList<std::size_t>> cardsByValues;
        for (std::size_t i = 0; i < m_looseCards.size(); ++i)
            cardsByValues[recordKey(valuesOnly(m_looseCards[i].entry.record))].append(i);
        std::vector<qint64> left;
        for (const qint64 recordNumber : m_looseEntries) {
            const EntryRecord values = valuesOnly(recordAt(recordNumber));
            const auto same = cardsByValues.find(recordKey(values));
            if (same == cardsByValues.end() || same->isEmpty()) {
                left.push_back(recordNumber);
                continue;
            }
            const std::size_t index = same->takeFirst();
            cardTaken[index] = true;
            const LooseCard &card = m_looseCards[index];
            keep(card.name, recordNumber, values, card.hash, card.stamp);
        }
        return left;
    }

    // The loose cards no conflict set free, found by each of their values.
    class LooseIndex
    {
    public:
        LooseIndex(const std::vector<LooseCard> &cards, const std::vector<bool> &taken)
            : m_cards(cards)
            , m_taken(taken)
        {
            for (std::size_t i = 0; i < cards.size(); ++i) {
                if (taken[i] || cards[i].fromConflict)
                    continue;
                for (const Field field : kAllFields) {
                    const QByteArrayView value = cards[i].entry.record.bytes(field);
                    if (!value.isEmpty())
                        m_byValue[valueKey(field, value)].append(i);
                }
            }
        }

        std::optional<std::size_t> likest(const EntryRecord &values) const
        {
            std::optional<std::size_t> best;
            int bestScore = kSameEntry - 1;
            for (const Field field : kAllFields) {
                for (const std::size_t i : m_byValue.value(valueKey(field, values.bytes(field)))) {
                    const int score = m_taken[i] ? 0 : likeness(values, valuesOnly(m_cards[i].entry.record));
                    if (score > bestScore || (score == bestScore && best && i < *best)) {
                        best = i;
                        bestScore = score;
                    }
                }
            }
            return best;
        }

    private:
        static QByteArray valueKey(Field field, QByteArrayView value)
        {
            return QByteArray(1, char('0' + static_cast<int>(field))) + value.toByteArray();
        }

        const std::vector<LooseCard> &m_cards;
        const std::vector<bool> &m_taken;
        QHash<QByteArray, QList<std::size_t>> m_byValue;
    };

    void takeEntryValues(const LooseCard &card, qint64 recordNumber, const EntryRecord &values)
    {
        QString error;
        const std::optional<SyncCard> parsedCard = SyncCard::parse(card.bytes, error);
        const EntryRecord before = valuesOnly(card.entry.record);
        m_plan.trashCopies.push_back({card.name, card.bytes, false, {}});
        writeCard(card.name, cardWithEntry(*parsedCard, values, m_phones), recordNumber, values);
        ++m_plan.counts.cardsChanged;
        say(u'~',
            QStringLiteral("card %1: %2 (an entry and a card that differ, taken for one contact; the card's "
                           "old version is in the trash)")
                .arg(shownName(values), changedFields(before, values)),
            afterCardWrite());
    }

    void addCard(qint64 recordNumber, const EntryRecord &values)
    {
        const QString uid = m_newUid();
        const QString name = uid + QStringLiteral(".vcf");
        writeCard(name, newCardBytes(recordAt(recordNumber), uid), recordNumber, values);
        ++m_plan.counts.cardsAdded;
        say(u'+', QStringLiteral("card ") + shownName(values), afterCardWrite());
    }

    void addEntry(const LooseCard &card)
    {
        const EntryRecord values = valuesOnly(card.entry.record);
        std::vector<EntryRecord> &records = changedRecords();
        const qint64 recordNumber = qint64(records.size());
        records.push_back(card.entry.record);
        keep(card.name, recordNumber, values, card.hash, card.stamp, Written::Entry);
        ++m_plan.counts.entriesAdded;
        say(u'+', QStringLiteral("entry ") + shownName(values), afterFileReplace());
        addNotes(card.name, card.entry.notes);
    }

    const std::vector<CardInput> &m_cards;
    const std::function<QString()> &m_newUid;
    const CardReader &m_readCard;
    const PhoneRules &m_phones;
    const std::vector<EntryRecord> &m_records;
    std::size_t m_sortedCards = 0; // the cards up to here are in the order of their names
    std::vector<bool> m_known = std::vector<bool>(m_cards.size()); // per card: the last sync knew it
    CardInput m_unchangedCard; // the card of the pair being settled, when the pair tells it
    std::vector<qint64> m_looseEntries;
    QSet<qint64> m_conflictEntries; // loose entries a conflict set apart
    std::vector<LooseCard> m_looseCards;
    const SyncPair *m_settling = nullptr; // the pair of the last state being settled
    std::size_t m_kept = 0; // the pairs of the new state made while settling
    std::vector<SyncPair> m_leftOut; // the pairs of the last state whose settling kept none
    SyncPlan m_plan;
};

} // namespace

SyncPlan planSync(const std::vector<EntryRecord> &records, SyncState before, const std::vector<CardInput> &cards,
    const std::function<QString()> &newUid, const CardReader &readCard, const PhoneRules &phones)
{
    return Planner(records, std::move(before), cards, newUid, readCard, phones).run();
}

} // namespace telkaro::sync
