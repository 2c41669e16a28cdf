#pragma once

#include "contacts/FileEncoding.h"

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

    // TYPE values and bare parameters, in lower case, at most kMostParameters.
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
    QString version; // as the card says, or empty
    QList<VCardProperty> properties; // in the file's order, BEGIN, END and VERSION left out
    qsizetype endAt = 0; // where the line that ends it starts (see VCardStream::endCard)

    // The indexes of the properties of that name (upper case), any group.
    QList<int> indexesOf(QLatin1String name) const;
};

// Where the parser hands on what it reads as soon as it has read it: each
// card's beginning, its properties one by one and its end, and what it
// skipped or assumed, with line numbers: "line 7: ... skipped". A reader
// that keeps only what it needs of each property never holds a whole card.
class VCardStream
{
public:
    virtual ~VCardStream() = default;
    virtual void note(const QString &text) = 0;
    virtual void beginCard(int line) = 0;
    // The card's properties in the file's order, BEGIN, END and VERSION left out.
    virtual void property(VCardProperty &&property) = 0;
    // `version` as the card says, or empty. `endAt`: where the line that
    // ends the card starts in the text read, as a property's `from` counts:
    // the first physical line of its END:VCARD, or of the BEGIN:VCARD of the
    // next card, or the end of the text for a card left unended.
    virtual void endCard(const QString &version, qsizetype endAt) = 0;
    // Asked before each line: a stream that has seen enough ends the reading.
    virtual bool wantsMore() const { return true; }
};

// Where the parser hands on each card whole as soon as it has ended.
class VCardSink : public VCardStream
{
public:
    virtual void card(VCard &&card) = 0;

    void beginCard(int line) final;
    void property(VCardProperty &&property) final;
    void endCard(const QString &version, qsizetype endAt) final;

private:
    VCard m_card;
};

// Every card of a file, collected.
struct VCardParse : VCardSink
{
    QList<VCard> cards;
    QStringList notes;

    void note(const QString &text) override { notes.append(text); }
    void card(VCard &&card) override { cards.append(std::move(card)); }
};

// The parameters that a property keeps, and TYPE values that types() gives:
// no card needs more, and a hostile one of a million costs no memory.
constexpr qsizetype kMostParameters = 100;

// Reads every card of a vCard 2.1, 3.0 or 4.0 text, leniently: lines that
// are not properties are skipped, a card without END:VCARD ends where the
// next begins or the file ends, a card without VERSION is read as 3.0, and
// each of these is named in a note. Lines are unfolded as bytes before they
// are decoded, so a fold inside a UTF-8 sequence does no harm. A value
// without CHARSET is read in `encoding`; a text in UTF-16 or UTF-32 is
// converted to UTF-8 first. Parameters after the first kMostParameters are
// skipped and counted in a note.
void parseVCards(QByteArrayView content, const TextEncoding &encoding, VCardStream &stream);

// The encoding of a vCard file: byteOrderEncoding(), else the one that the
// values without CHARSET show once unfolded (guessedEncoding() of them).
FileEncoding judgedVCardEncoding(QByteArrayView content);

// The same as parseVCards(content, encoding, stream), in judgedVCardEncoding().
void parseVCards(QByteArrayView content, VCardStream &stream);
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
