#pragma once

#include "contacts/EntryChoice.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace telkaro::contacts {

enum class ColumnRole { Ignored, Name, Surname, FullName, Company, Phone1, Phone2, Phone, PhoneType, Comments };

struct CsvColumn
{
    ColumnRole role = ColumnRole::Ignored;
    QString label; // the header's text
    PhoneKind kind = PhoneKind::Voice; // of a Phone column
    int typeColumn = -1; // of a Phone column: the column that holds each row's type ("Phone 1 - Type")
};

// What each column of a CSV file holds.
struct CsvColumns
{
    QList<CsvColumn> columns;

    // True when some column gives a name: a given, family, full or company name.
    bool hasName() const;
    int recognised() const;
    // The header texts of the columns that are not imported.
    QStringList ignoredLabels() const;
};

// Recognises the header rows of the tool's own export and those of the
// common address books, by their names in any letter case: Google Contacts
// (Given Name / First Name, Family Name / Last Name, "Phone 1 - Type" with
// "Phone 1 - Value"), Outlook, Thunderbird, Apple exporters and LinkedIn.
// "Name" is the given name beside a surname column, else a full name.
CsvColumns columnsFromHeader(const QStringList &header);

// The columns as --columns names them, in order: name, surname, fullname,
// phone1, phone2, comments, or "-" (or nothing) for a column to leave out.
// Nothing, with `error` set, for a word that is none of these.
std::optional<CsvColumns> columnsFromList(const QStringList &roles, const QStringList &header, QString &error);

} // namespace telkaro::contacts
