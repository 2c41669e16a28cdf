/*
 * Decides what each column of a CSV file holds, either from the header's own words or from a list
 * the user gives. Both ways yield one CsvColumn for each header field, in the same order, so that
 * a column's index is also the index of its cell in a row; a column that is not imported stays in
 * the list as Ignored. columnsFromHeader() works in three steps: it looks up each label, then
 * settles the columns called just Name, then links phone values to their types.
 */
#include "contacts/csv/CsvColumns.h"

#include <QRegularExpression>
#include <algorithm>
#include <initializer_list>

namespace telkaro::contacts {
namespace {

struct KnownName
{
    const char *name;
    ColumnRole role;
    // Counts only with ColumnRole::Phone; the other rows carry Voice as a filler.
    PhoneKind kind;
};

// Lower-case header names, as the exporters write them.
constexpr std::initializer_list<KnownName> kKnownNames = {
    {"first name", ColumnRole::Name, PhoneKind::Voice},
    {"given name", ColumnRole::Name, PhoneKind::Voice},
    {"firstname", ColumnRole::Name, PhoneKind::Voice},
    {"surname", ColumnRole::Surname, PhoneKind::Voice},
    {"last name", ColumnRole::Surname, PhoneKind::Voice},
    {"family name", ColumnRole::Surname, PhoneKind::Voice},
    {"lastname", ColumnRole::Surname, PhoneKind::Voice},
    {"display name", ColumnRole::FullName, PhoneKind::Voice},
    {"full name", ColumnRole::FullName, PhoneKind::Voice},
    {"company", ColumnRole::Company, PhoneKind::Voice},
    {"organization", ColumnRole::Company, PhoneKind::Voice},
    {"organization name", ColumnRole::Company, PhoneKind::Voice},
    {"organization 1 - name", ColumnRole::Company, PhoneKind::Voice},
    {"phone1", ColumnRole::Phone1, PhoneKind::Voice},
    {"phone2", ColumnRole::Phone2, PhoneKind::Voice},
    {"comments", ColumnRole::Comments, PhoneKind::Voice},
    {"notes", ColumnRole::Comments, PhoneKind::Voice},
    {"note", ColumnRole::Comments, PhoneKind::Voice},
    {"mobile phone", ColumnRole::Phone, PhoneKind::Cell},
    {"mobile number", ColumnRole::Phone, PhoneKind::Cell},
    {"mobile", ColumnRole::Phone, PhoneKind::Cell},
    {"cell phone", ColumnRole::Phone, PhoneKind::Cell},
    {"cell", ColumnRole::Phone, PhoneKind::Cell},
    {"iphone", ColumnRole::Phone, PhoneKind::Cell},
    {"primary phone", ColumnRole::Phone, PhoneKind::Voice},
    {"home phone", ColumnRole::Phone, PhoneKind::Voice},
    {"home phone 2", ColumnRole::Phone, PhoneKind::Voice},
    {"business phone", ColumnRole::Phone, PhoneKind::Voice},
    {"business phone 2", ColumnRole::Phone, PhoneKind::Voice},
    {"work phone", ColumnRole::Phone, PhoneKind::Voice},
    {"company main phone", ColumnRole::Phone, PhoneKind::Voice},
    {"other phone", ColumnRole::Phone, PhoneKind::Voice},
    {"car phone", ColumnRole::Phone, PhoneKind::Voice},
    {"assistant's phone", ColumnRole::Phone, PhoneKind::Voice},
    {"callback", ColumnRole::Phone, PhoneKind::Voice},
    {"isdn", ColumnRole::Phone, PhoneKind::Voice},
    {"radio phone", ColumnRole::Phone, PhoneKind::Voice},
    {"tty/tdd phone", ColumnRole::Phone, PhoneKind::Voice},
    {"telex", ColumnRole::Phone, PhoneKind::Voice},
    {"pager", ColumnRole::Phone, PhoneKind::Voice},
    {"pager number", ColumnRole::Phone, PhoneKind::Voice},
    {"phone", ColumnRole::Phone, PhoneKind::Voice},
    {"telephone", ColumnRole::Phone, PhoneKind::Voice},
    {"home", ColumnRole::Phone, PhoneKind::Voice},
    {"work", ColumnRole::Phone, PhoneKind::Voice},
    {"main", ColumnRole::Phone, PhoneKind::Voice},
    {"other", ColumnRole::Phone, PhoneKind::Voice},
    {"business fax", ColumnRole::Phone, PhoneKind::Fax},
    {"home fax", ColumnRole::Phone, PhoneKind::Fax},
    {"other fax", ColumnRole::Phone, PhoneKind::Fax},
    {"work fax", ColumnRole::Phone, PhoneKind::Fax},
    {"fax", ColumnRole::Phone, PhoneKind::Fax},
    {"fax number", ColumnRole::Phone, PhoneKind::Fax},
};

// Google's numbered phone columns: "Phone 1 - Value" with "Phone 1 - Type"
// (older exports) or "Phone 1 - Label" (newer ones).
const QRegularExpression &googlePhone()
{
    // Group 1 is the number that pairs two columns, group 2 what the column holds. The pattern is
    // in lower case, so labels are trimmed and lowered before they are matched.
    static const QRegularExpression pattern(QStringLiteral("^phone (\\d+) - (value|type|label)$"));
    return pattern;
}

bool hasRole(const QList<CsvColumn> &columns, ColumnRole role)
{
    return std::any_of(columns.begin(), columns.end(), [&](const CsvColumn &column) { return column.role == role; });
}

// Pairs columns by the number in their labels, wherever they stand: with Phone 2 - Type at index 4
// and Phone 2 - Value at index 5, column 5 gets typeColumn 4. A value without a partner keeps -1,
// and of several partners the last one wins.
void linkGoogleTypes(QList<CsvColumn> &columns)
{
    for (CsvColumn &column : columns) {
        const QRegularExpressionMatch value = googlePhone().match(column.label.trimmed().toLower());
        if (!value.hasMatch() || value.captured(2) != QLatin1String("value"))
            continue;
        for (int i = 0; i < columns.size(); ++i) {
            const QRegularExpressionMatch type = googlePhone().match(columns[i].label.trimmed().toLower());
            if (type.hasMatch() && type.captured(1) == value.captured(1) && type.captured(2) != QLatin1String("value"))
                column.typeColumn = i;
        }
    }
}

} // namespace

// When no columns are given by hand, CsvReader takes a row as the header only if this holds. A
// company is enough, because it becomes the full name of a row that has none.
bool CsvColumns::hasName() const
{
    return hasRole(columns, ColumnRole::Name) || hasRole(columns, ColumnRole::Surname)
        || hasRole(columns, ColumnRole::FullName) || hasRole(columns, ColumnRole::Company);
}

// Phone type columns count too. CsvReader compares separators by this number, and a tie stays with
// the one tried first.
int CsvColumns::recognised() const
{
    return int(std::count_if(
        columns.begin(), columns.end(), [](const CsvColumn &column) { return column.role != ColumnRole::Ignored; }));
}

QStringList CsvColumns::ignoredLabels() const
{
    QStringList labels;
    for (const CsvColumn &column : columns) {
        // A column without a label is left out, as the note to the user would have nothing to show
        // for it.
        if (column.role == ColumnRole::Ignored && !column.label.trimmed().isEmpty())
            labels.append(column.label.trimmed());
    }
    return labels;
}

CsvColumns columnsFromHeader(const QStringList &header)
{
    CsvColumns found;
    QList<int> plainNames;
    for (const QString &label : header) {
        CsvColumn column;
        column.label = label;
        const QString key = label.trimmed().toLower();
        // The whole label has to match, so Home Phone 2 is known and Home Phone 3 is not.
        const auto known = std::find_if(kKnownNames.begin(), kKnownNames.end(),
            [&](const KnownName &name) { return key == QLatin1String(name.name); });
        if (known != kKnownNames.end()) {
            column.role = known->role;
            column.kind = known->kind;
        } else if (const QRegularExpressionMatch google = googlePhone().match(key); google.hasMatch()) {
            column.role = google.captured(2) == QLatin1String("value") ? ColumnRole::Phone : ColumnRole::PhoneType;
        } else if (key == QLatin1String("name")) {
            // Its role depends on columns that may still follow, so only its index is kept; the
            // column is appended just below.
            plainNames.append(int(found.columns.size()));
        }
        found.columns.append(column);
    }
    // Worked out before the loop changes any role, since the first column made a Name would turn
    // the answer round. Name, Surname makes Name the given name; Name, Phone1 makes it a full
    // name, and so does Name, First Name, Surname, where the given name is already there.
    const bool givenAndFamily
        = !hasRole(found.columns, ColumnRole::Name) && hasRole(found.columns, ColumnRole::Surname);
    for (const int i : plainNames)
        found.columns[i].role = givenAndFamily ? ColumnRole::Name : ColumnRole::FullName;
    linkGoogleTypes(found.columns);
    return found;
}

std::optional<CsvColumns> columnsFromList(const QStringList &roles, const QStringList &header, QString &error)
{
    static const QList<std::pair<QLatin1String, ColumnRole>> kRoles = {
        {QLatin1String("name"), ColumnRole::Name},
        {QLatin1String("surname"), ColumnRole::Surname},
        {QLatin1String("fullname"), ColumnRole::FullName},
        {QLatin1String("phone1"), ColumnRole::Phone1},
        {QLatin1String("phone2"), ColumnRole::Phone2},
        {QLatin1String("comments"), ColumnRole::Comments},
        {QLatin1String("-"), ColumnRole::Ignored},
        {QLatin1String(""), ColumnRole::Ignored},
    };
    CsvColumns found;
    for (int i = 0; i < header.size(); ++i) {
        CsvColumn column;
        column.label = header[i];
        // QList::value() gives an empty word past the end of a short list, where operator[] would
        // be out of range.
        const QString word = roles.value(i).trimmed().toLower();
        const auto role
            = std::find_if(kRoles.begin(), kRoles.end(), [&](const auto &known) { return word == known.first; });
        if (role == kRoles.end()) {
            error = QStringLiteral("--columns: '%1' is none of name, surname, fullname, phone1, phone2, comments, -")
                        .arg(roles.value(i));
            return std::nullopt;
        }
        column.role = role->second;
        found.columns.append(column);
    }
    // The loop runs over the header, so words past its end are not looked at until here.
    if (roles.size() > header.size()) {
        error = QStringLiteral("--columns names %1 columns, but the header row has %2")
                    .arg(roles.size())
                    .arg(header.size());
        return std::nullopt;
    }
    return found;
}

} // namespace telkaro::contacts
