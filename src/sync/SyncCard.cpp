/*
 * Reads a file into one strictly checked vCard and splices edits back into the same bytes. parse()
 * drops leading byte-order marks, lets the parser fill a sink with cards and notes, then refuses
 * the file at the first failed check. The places the parser gives each property refer to the
 * stored text, so a CardEdit only gathers new lines by property index, and bytes() copies the
 * stretches between them untouched. A CardEdit refers to its SyncCard, which must outlive it.
 */
#include "sync/SyncCard.h"

#include "contacts/TextEncoding.h"
#include "contacts/vcard/VCardWriter.h"

namespace telkaro::sync {

using contacts::VCard;
using contacts::VCardProperty;

namespace {

// Every card of the file and the first thing the parser skipped or assumed.
struct StrictParse : contacts::VCardSink
{
    QList<VCard> cards;
    QString firstNote;
    bool unended = false; // a card had no END:VCARD

    void note(const QString &text) override
    {
        if (firstNote.isEmpty())
            firstNote = text;
        // Kept apart from firstNote, since this note may follow another one and checkShape() must
        // still know of it.
        unended = unended || text.contains(QLatin1String("has no END:VCARD"));
    }
    void card(VCard &&card) override { cards.append(std::move(card)); }
};

// Runs before checkContent(), which needs a first card to look at.
QString checkShape(const StrictParse &parse)
{
    if (parse.cards.isEmpty())
        return QStringLiteral("the file does not start with BEGIN:VCARD");
    if (parse.cards.size() > 1)
        return parse.unended ? QStringLiteral("BEGIN:VCARD inside a vCard that has not ended")
                             : QStringLiteral("the file holds more than one vCard");
    if (parse.unended)
        return QStringLiteral("the vCard has no END:VCARD");
    if (!parse.firstNote.isEmpty()) {
        QString note = parse.firstNote;
        // The ending ", skipped" is 9 characters; it goes because here the whole file is refused,
        // not one line.
        return note.endsWith(QLatin1String(", skipped")) ? note.chopped(9) : note;
    }
    return {};
}

QString checkContent(const VCard &card)
{
    const QString number = card.version.trimmed();
    if (number.isEmpty())
        return QStringLiteral("the vCard has no VERSION");
    if (number != QLatin1String("3.0") && number != QLatin1String("4.0"))
        return QStringLiteral("vCard version %1 is not supported (3.0 and 4.0 are)").arg(number);
    if (card.indexesOf(QLatin1String("N")).isEmpty() && card.indexesOf(QLatin1String("FN")).isEmpty())
        return QStringLiteral("the vCard has neither N nor FN");
    return {};
}

QByteArray foldedLine(const QByteArray &head, const QByteArray &value)
{
    QByteArray lines;
    contacts::appendFoldedLine(lines, head + ':' + value);
    return lines;
}

} // namespace

std::optional<SyncCard> SyncCard::parse(const QByteArray &content, QString &error)
{
    if (!content.isValidUtf8()) {
        error = QStringLiteral("the file is not valid UTF-8 text");
        return std::nullopt;
    }
    SyncCard card;
    // The parser skips a leading byte-order mark and counts the properties'
    // places after it; with every mark gone (a careless converter writes
    // two), it sees no mark at all and its places are places in m_text.
    qsizetype marks = 0;
    while (QByteArrayView(content).sliced(marks).startsWith("\xEF\xBB\xBF"))
        marks += 3;
    card.m_text = marks ? content.sliced(marks) : content;
    StrictParse parse;
    contacts::parseVCards(card.m_text, contacts::TextEncoding::utf8(), parse);
    error = checkShape(parse);
    if (error.isEmpty())
        error = checkContent(parse.cards.first());
    if (!error.isEmpty())
        return std::nullopt;
    card.m_card = std::move(parse.cards.first());
    return card;
}

int SyncCard::indexOf(QLatin1String name) const
{
    const QList<int> found = m_card.indexesOf(name);
    return found.isEmpty() ? -1 : found.first();
}

// The index must be a real one: the -1 of indexOf() has to be ruled out first.
QByteArray SyncCard::head(int index) const
{
    const QByteArray &line = m_card.properties[index].raw;
    return line.first(contacts::vCardHeadEnd(line));
}

void CardEdit::replace(int index, const QByteArray &head, const QByteArray &value)
{
    // A later replace() or remove() of the same index overrides the earlier one.
    m_replaced.insert(index, foldedLine(head, value));
}

void CardEdit::remove(int index) { m_replaced.insert(index, {}); }

void CardEdit::add(const QByteArray &head, const QByteArray &value) { m_added += foldedLine(head, value); }

QByteArray CardEdit::bytes() const
{
    const QByteArray &text = m_card.text();
    const QList<VCardProperty> &properties = m_card.card().properties;
    QByteArray out;
    qsizetype at = 0;
    // The map runs in ascending index order, so the copy only moves forward through the text. With
    // a property at 20 to 35 replaced and END:VCARD at 90, bytes 0 to 20 are copied, then the new
    // line, 35 to 90, the added lines and the rest.
    for (auto it = m_replaced.cbegin(); it != m_replaced.cend(); ++it) {
        const VCardProperty &property = properties[it.key()];
        out.append(text.sliced(at, property.from - at)).append(it.value());
        at = property.to;
    }
    const qsizetype end = m_card.endAt();
    out.append(text.sliced(at, end - at)).append(m_added).append(text.sliced(end));
    // A file whose last line had no line break gains one, even without edits.
    if (!out.endsWith('\n'))
        out.append("\r\n");
    return out;
}

} // namespace telkaro::sync
