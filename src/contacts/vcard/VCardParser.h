#pragma once

#include "contacts/TextEncoding.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace telkaro::contacts {

struct VCardParameter
{
    QString name; // upper case; empty for a bare vCard 2.1 parameter (TEL;CELL)
    QString value; // without quotes
};

// One property of a card, with everything the file said about it.
struct VCardProperty
{
    int line = 0; // the file's line where it starts
    // Its bytes in the text read (a UTF-16 file's UTF-8 form, after any
    // byte-order mark): from its first physical line up to the next line.
    qsizetype from = 0;
    qsizetype to = 0;
    QByteArray raw; // the whole line as the file held it, folds and soft line breaks joined
    QString group; // "item1" of item1.TEL, or empty
    QString name; // upper case
    QList<VCardParameter> parameters;
    QString value; // decoded (quoted-printable, CHARSET), escapes still in; empty when binary
    bool binary = false; // ENCODING=BASE64 or B: a photo or a key, not decoded

    // TYPE values and bare parameters, in lower case.
    QStringList types() const;
    // The value of the named parameter (upper case), or an empty text.
    QString parameter(QLatin1String name) const;
    // The value with its escapes undone (\n, \\, \;, \,).
    QString text() const;
    // A structured value (N, ADR, ORG) split at each unescaped ';', each part unescaped.
    QStringList components() const;
};

struct VCard
{
    int beginLine = 0;
    qsizetype endAt = -1; // where its END:VCARD line starts in the text read; -1 without one
    QString version; // as the card says, or empty
    QList<VCardProperty> properties; // in the file's order, BEGIN, END and VERSION left out

    // The indexes of the properties of that name (upper case), any group.
    QList<int> indexesOf(QLatin1String name) const;
};

// Where the parser hands on each card as soon as it has ended, and what it
// skipped or assumed, with line numbers: "line 7: ... skipped".
class VCardSink
{
public:
    virtual ~VCardSink() = default;
    virtual void note(const QString &text) = 0;
    virtual void card(VCard &&card) = 0;
    // Asked before each line: a sink that has seen enough ends the reading.
    virtual bool wantsMore() const { return true; }
};

// Every card of a file, collected.
struct VCardParse : VCardSink
{
    QList<VCard> cards;
    QStringList notes;

    void note(const QString &text) override { notes.append(text); }
    void card(VCard &&card) override { cards.append(std::move(card)); }
};

// Reads every card of a vCard 2.1, 3.0 or 4.0 text, leniently: lines that
// are not properties are skipped, a card without END:VCARD ends where the
// next begins or the file ends, a card without VERSION is read as 3.0, and
// each of these is named in a note. Lines are unfolded as bytes before they
// are decoded, so a fold inside a UTF-8 sequence does no harm. A value
// without CHARSET is read in `encoding`.
void parseVCards(QByteArrayView content, const TextEncoding &encoding, VCardSink &sink);

// The encoding that the values without CHARSET show once unfolded: the one
// of a byte-order mark, else UTF-8 when they are valid UTF-8, else
// Windows-1252 (said in its note).
FileEncoding judgedVCardEncoding(QByteArrayView content);

// The same as parseVCards(content, encoding, sink), in judgedVCardEncoding().
void parseVCards(QByteArrayView content, VCardSink &sink);
VCardParse parseVCards(QByteArrayView content);

// The position of the colon that ends a content line's name and parameters:
// the first one outside a quoted parameter value, or -1.
qsizetype vCardHeadEnd(QByteArrayView line);

// A structured value split at each ';' that no backslash escapes; the parts
// keep their escapes.
QStringList escapedComponents(QStringView value);

// Whether the text holds a card: it is read up to the first one.
bool holdsVCard(QByteArrayView content, const TextEncoding &encoding);

} // namespace telkaro::contacts
