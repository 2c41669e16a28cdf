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

QByteArray key(const EntryRecord &values) { return QByteArray(values.raw(), EntryRecord::kSize); }

// A card that has no entry (yet): new in the vdir, or set free by a conflict.
struct LooseCard
{
    QString name;
    QByteArray bytes;
    CardStamp stamp;
    MappedCard entry;
};

class Planner
{
public:
    Planner(const std::vector<EntryRecord> &records, const SyncState &before, const std::vector<CardInput> &cards,
        const std::function<QString()> &newUid, const PhoneRules &phones)
        : m_before(before)
        , m_cards(cards)
        , m_newUid(newUid)
        , m_phones(phones)
    {
        m_plan.records = records;
        for (std::size_t i = 0; i < cards.size(); ++i)
            m_cardIndex.insert(cards[i].file.name, i);
    }

    SyncPlan run()
    {
        std::vector<NumberedEntry> entries;
        for (const SyncPair &pair : m_before.pairs) {
            if (pair.recordNumber >= 0)
                entries.push_back({pair.recordNumber, pair.entry});
        }
        const EntryMatch match = matchEntries(entries, m_plan.records);
        std::size_t entry = 0;
        for (const SyncPair &pair : m_before.pairs) {
            m_known.insert(pair.card);
            const CardInput *card = findCard(pair.card);
            if (pair.recordNumber < 0)
                settleCardOnly(pair, card);
            else
                settle(pair, match.recordOf[entry++], card);
        }
        m_looseEntries.insert(m_looseEntries.end(), match.added.begin(), match.added.end());
        for (const CardInput &card : m_cards) {
            if (!m_known.contains(card.file.name))
                takeNewCard(card);
        }
        pairLoose();
        return std::move(m_plan);
    }

private:
    const CardInput *findCard(const QString &name) const
    {
        const auto found = m_cardIndex.constFind(name);
        return found == m_cardIndex.constEnd() ? nullptr : &m_cards[*found];
    }

    std::size_t keep(const QString &card, qint64 recordNumber, const EntryRecord &values, const QByteArray &bytes,
        const CardStamp &stamp)
    {
        m_plan.state.pairs.push_back({card, recordNumber, values, bytes, stamp});
        return m_plan.state.pairs.size() - 1;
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

    void writeCard(const QString &name, const QByteArray &bytes, std::size_t pair)
    {
        m_plan.cardWrites.push_back({name, bytes, pair});
    }

    void setRecord(qint64 recordNumber, const EntryRecord &values)
    {
        EntryRecord &record = m_plan.records[recordNumber];
        for (const Field field : kAllFields)
            record.setBytes(field, values.bytes(field));
        m_plan.fileChanged = true;
    }

    void blankRecord(qint64 recordNumber)
    {
        m_plan.records[recordNumber].clearLengths();
        m_plan.fileChanged = true;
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
        const QByteArray bytes = input->unchanged ? pair.cardBytes : input->bytes;
        if (bytes == pair.cardBytes) {
            keep(pair.card, -1, pair.entry, bytes, input->file.stamp);
            return;
        }
        takeNewCard(*input);
    }

    // The card was deleted in the vdir.
    void settleWithoutCard(const SyncPair &pair, qint64 now, bool entryChanged)
    {
        if (now < 0)
            return;
        const EntryRecord entry = valuesOnly(m_plan.records[now]);
        if (entryChanged) {
            conflict(QStringLiteral("%1: changed in the file, its card deleted; the entry stays and gets a new card")
                         .arg(shownName(entry)));
            m_looseEntries.push_back(now);
            return;
        }
        m_plan.trashCopies.emplace_back(pair.card, pair.cardBytes);
        blankRecord(now);
        say(u'-', QStringLiteral("entry ") + shownName(entry), afterFileReplace());
    }

    void settle(const SyncPair &pair, qint64 now, const CardInput *input)
    {
        const bool entryGone = now < 0;
        const EntryRecord entry = entryGone ? EntryRecord() : valuesOnly(m_plan.records[now]);
        const bool entryChanged = !entryGone && !(entry == pair.entry);
        if (!input) {
            settleWithoutCard(pair, now, entryChanged);
            return;
        }
        const QByteArray bytes = input->unchanged ? pair.cardBytes : input->bytes;
        const bool cardTouched = bytes != pair.cardBytes;
        if (entryGone && !cardTouched) {
            trashCard(pair);
            return;
        }
        if (!entryChanged && !cardTouched) {
            keep(pair.card, now, entry, bytes, input->file.stamp);
            return;
        }
        const std::optional<SyncCard> card = parsed(pair.card, bytes);
        if (!card) {
            // Tried again at the next sync, once the card can be read.
            keep(pair.card, now, pair.entry, pair.cardBytes, pair.stamp);
            return;
        }
        const MappedCard mapped = mapCard(*card, m_phones);
        const EntryRecord values = valuesOnly(mapped.record);
        LooseCard loose{pair.card, bytes, input->file.stamp, mapped};
        if (entryGone && values == pair.entry)
            trashCard(pair);
        else if (entryGone)
            entryDeletedCardChanged(pair, std::move(loose));
        else if (values == pair.entry)
            carryEntryToCard(pair, now, entry, *card, loose, entryChanged);
        else if (!entryChanged || entry == values)
            carryCardToEntry(pair.card, now, entry, loose);
        else
            bothChanged(now, entry, std::move(loose));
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
            keep(pair.card, now, entry, found.bytes, found.stamp);
            return;
        }
        const QByteArray bytes = cardWithEntry(card, entry, m_phones).bytes();
        writeCard(pair.card, bytes, keep(pair.card, now, entry, bytes, found.stamp));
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
            keep(name, -1, values, card.bytes, card.stamp);
            return;
        }
        if (!(entry == values)) {
            setRecord(now, values);
            ++m_plan.counts.entriesChanged;
            say(u'~', QStringLiteral("entry %1: %2").arg(shownName(values), changedFields(entry, values)),
                afterFileReplace());
            addNotes(name, card.entry.notes);
        }
        keep(name, now, values, card.bytes, card.stamp);
    }

    void entryDeletedCardChanged(const SyncPair &pair, LooseCard card)
    {
        conflict(QStringLiteral("%1: deleted in the file, its card changed; the card stays and is an entry again")
                     .arg(shownName(pair.entry)));
        m_looseCards.push_back(std::move(card));
    }

    void bothChanged(qint64 now, const EntryRecord &entry, LooseCard card)
    {
        conflict(QStringLiteral("%1 / %2: changed in the file and in its card; the entry keeps its values, "
                                "the card's are a second entry")
                     .arg(shownName(entry), shownName(card.entry.record)));
        m_looseEntries.push_back(now);
        m_looseCards.push_back(std::move(card));
    }

    void takeNewCard(const CardInput &input)
    {
        const std::optional<SyncCard> card = parsed(input.file.name, input.bytes);
        if (!card)
            return;
        MappedCard mapped = mapCard(*card, m_phones);
        if (mapped.record.isNameless()) {
            say(u'!', QStringLiteral("card %1: no name, so no entry").arg(input.file.name));
            keep(input.file.name, -1, valuesOnly(mapped.record), input.bytes, input.file.stamp);
            return;
        }
        m_looseCards.push_back({input.file.name, input.bytes, input.file.stamp, std::move(mapped)});
    }

    // An entry and a card that hold the same values are one contact: after a
    // first sync of two sides that already shared contacts, or after a sync
    // that stopped before it could save its state.
    void pairLoose()
    {
        QHash<QByteArray, QList<std::size_t>> cardsByValues;
        for (std::size_t i = 0; i < m_looseCards.size(); ++i)
            cardsByValues[key(valuesOnly(m_looseCards[i].entry.record))].append(i);
        std::vector<bool> cardTaken(m_looseCards.size(), false);
        std::sort(m_looseEntries.begin(), m_looseEntries.end());
        for (const qint64 recordNumber : m_looseEntries) {
            const EntryRecord values = valuesOnly(m_plan.records[recordNumber]);
            QList<std::size_t> &same = cardsByValues[key(values)];
            if (same.isEmpty()) {
                addCard(recordNumber, values);
                continue;
            }
            const std::size_t index = same.takeFirst();
            cardTaken[index] = true;
            const LooseCard &card = m_looseCards[index];
            keep(card.name, recordNumber, values, card.bytes, card.stamp);
        }
        for (std::size_t i = 0; i < m_looseCards.size(); ++i) {
            if (!cardTaken[i])
                addEntry(m_looseCards[i]);
        }
    }

    void addCard(qint64 recordNumber, const EntryRecord &values)
    {
        const QString uid = m_newUid();
        const QString name = uid + QStringLiteral(".vcf");
        const QByteArray bytes = newCardBytes(m_plan.records[recordNumber], uid);
        writeCard(name, bytes, keep(name, recordNumber, values, bytes, {}));
        ++m_plan.counts.cardsAdded;
        say(u'+', QStringLiteral("card ") + shownName(values), afterCardWrite());
    }

    void addEntry(const LooseCard &card)
    {
        const EntryRecord values = valuesOnly(card.entry.record);
        const qint64 recordNumber = qint64(m_plan.records.size());
        m_plan.records.push_back(card.entry.record);
        m_plan.fileChanged = true;
        keep(card.name, recordNumber, values, card.bytes, card.stamp);
        ++m_plan.counts.entriesAdded;
        say(u'+', QStringLiteral("entry ") + shownName(values), afterFileReplace());
        addNotes(card.name, card.entry.notes);
    }

    const SyncState &m_before;
    const std::vector<CardInput> &m_cards;
    const std::function<QString()> &m_newUid;
    const PhoneRules &m_phones;
    QHash<QString, std::size_t> m_cardIndex;
    QSet<QString> m_known; // cards the last sync knew
    std::vector<qint64> m_looseEntries;
    std::vector<LooseCard> m_looseCards;
    SyncPlan m_plan;
};

} // namespace

SyncPlan planSync(const std::vector<EntryRecord> &records, const SyncState &before, const std::vector<CardInput> &cards,
    const std::function<QString()> &newUid, const PhoneRules &phones)
{
    return Planner(records, before, cards, newUid, phones).run();
}

} // namespace telkaro::sync
