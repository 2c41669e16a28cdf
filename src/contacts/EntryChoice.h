#pragma once

#include "contacts/EntryTexts.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace telkaro::contacts {

// Where each of the five texts came from: the index of a vCard property or a
// CSV column, -1 for none. A sync uses it to write a changed entry back into
// the same properties.
using FieldSources = std::array<int, 5>;
constexpr FieldSources kNoSources = {-1, -1, -1, -1, -1};

// The kinds of number in the order they are chosen for PHONE1 and PHONE2,
// after the numbers marked as preferred.
enum class PhoneKind { Cell, Voice, Fax };

struct PhoneNumber
{
    QString number;
    QString label; // the address book's words for it: "work fax", "Mobile Phone"
    PhoneKind kind = PhoneKind::Voice;
    int preference = 0; // 1 is the most preferred; 0 when not marked
    int source = -1;
};

// What an entry leaves out, counted whole but named only up to a limit, so
// that the report on a hostile file stays a line that a person can read and
// that memory can hold.
class Leftovers
{
public:
    static constexpr qsizetype kNamed = 100;

    void add(const QString &described);
    qsizetype count() const { return m_count; }
    // "3 more phone numbers not stored: a, b, c", with "and N more" after the
    // named ones; `one` and `many` are what is counted.
    QString note(QLatin1String one, QLatin1String many, QLatin1String separator) const;

private:
    QStringList m_named;
    qsizetype m_count = 0;
};

// The numbers of one entry, held in one text and a small record each, so
// that a card of half a million numbers costs little more than their digits.
class PhoneList
{
public:
    // Returns the number's place in the list.
    qsizetype add(const PhoneNumber &phone);
    // For a label that the file gives after the number.
    void relabel(qsizetype at, const QString &label, PhoneKind kind);
    bool isEmpty() const { return m_phones.empty(); }

    // Fills PHONE1 and then PHONE2, where still empty, with the most useful
    // numbers: preferred ones first (by their preference), then cell, then
    // other voice numbers (home, work, main, untyped, pager), then fax;
    // numbers of the same rank keep their order. A number given twice counts
    // once, and a fax that is the only number goes into PHONE2, the field for
    // a fax. Every number that does not fit is counted in one note.
    void chooseInto(EntryTexts &entry, FieldSources &sources, QStringList &notes) const;

private:
    struct Held
    {
        qsizetype numberAt;
        int numberSize;
        int label;
        int preference;
        int source;
        PhoneKind kind;
    };

    QStringView numberOf(const Held &phone) const
    {
        return QStringView(m_numbers).sliced(phone.numberAt, phone.numberSize);
    }
    int labelId(const QString &label);
    int rank(const Held &phone) const;
    // The places of the numbers to choose from: each number once, in the list's order.
    std::vector<qsizetype> distinct(const EntryTexts &entry) const;

    QString m_numbers;
    QStringList m_labels;
    QHash<QString, int> m_labelIds;
    std::vector<Held> m_phones;
};

// The parts of a person's name that an address book gives.
struct NameParts
{
    QString given;
    QString family;
    QString full; // a display name, used when there is no given name
    QString fullWhat; // what the full name is called in the file: "FN", "Display Name"
    int givenSource = -1;
    int familySource = -1;
    int fullSource = -1;
};

// NAME and SURNAME: the given and the family name; without a given name, the
// full name split at its last blank (all of it the name when it has none);
// with neither, a lone family name becomes the name, so that the entry is not
// taken for a deleted one. A note tells when the full name was used.
void chooseName(const NameParts &parts, EntryTexts &entry, FieldSources &sources, QStringList &notes);

} // namespace telkaro::contacts
