#pragma once

#include "contacts/vcard/VCardParser.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

namespace telkaro::sync {

// A vCard file as the vCard parser reads it, with the bytes each property
// was read from, so that whatever an entry does not take (EMAIL, PHOTO,
// groups, parameters, extensions) goes back byte for byte. Only one vCard
// 3.0 or 4.0 a file, the versions of CardDAV, whose lines fold in one way,
// and nothing the parser would skip: a sync that wrote such a card back
// would lose the skipped lines.
class SyncCard
{
public:
    // One vCard 3.0 or 4.0 in UTF-8; nothing and `error` set otherwise.
    static std::optional<SyncCard> parse(const QByteArray &content, QString &error);

    const contacts::VCard &card() const { return m_card; }
    const QByteArray &text() const { return m_text; } // the file without a byte-order mark
    // Where the END:VCARD line starts in text(): new properties go before its first physical line.
    qsizetype endAt() const { return m_card.endAt; }
    int indexOf(QLatin1String name) const; // the first property of that name, or -1
    // A property's name and parameters, unfolded, up to the colon.
    QByteArray head(int index) const;

private:
    QByteArray m_text;
    contacts::VCard m_card;
};

// A card with some of its properties replaced, removed or added; every other
// byte of the file stays as it was.
class CardEdit
{
public:
    explicit CardEdit(const SyncCard &card)
        : m_card(card)
    {}

    // The property made anew from its head and escaped value, folded.
    void replace(int index, const QByteArray &head, const QByteArray &value);
    void remove(int index);
    void add(const QByteArray &head, const QByteArray &value); // before END:VCARD

    QByteArray bytes() const;

private:
    const SyncCard &m_card;
    QMap<int, QByteArray> m_replaced; // property index: its new lines, empty when removed
    QByteArray m_added;
};

} // namespace telkaro::sync
