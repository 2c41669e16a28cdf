/*
 * Supplies sample import files as byte strings held in memory, each paired with a format word and
 * the telephone numbers it contains, so that a test can feed the bytes to a reader and compare
 * what comes back. The samples sit in one list that is built afresh on each call and returned by
 * value, so callers share no state and may change their copy. They concentrate on what differs
 * between exporters: character sets, separators, folded lines, missing names and unfinished cards.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringEncoder>
#include <QStringList>

namespace telkaro::testing {

// Small files as address books and phones export them, written after the
// published formats (vCard 2.1, RFC 2426, RFC 6350) and the exporters'
// documented header rows, with the numbers each one holds.
struct ImportFixture
{
    // Points at a string literal, which lasts as long as the program, so copying a fixture copies
    // only the pointer and nobody frees it.
    const char *name;
    const char *format;
    // Raw bytes rather than QString because the encodings differ: \xfc is a whole letter in
    // ISO-8859-1 but no valid UTF-8 on its own. A literal converts only up to its first zero byte,
    // so text with zero bytes has to come from an encoder, as the UTF-16 sample does.
    QByteArray content;
    // Spelled and ordered as in the file, fax and pager included. A cell that joins two numbers
    // with " ::: " counts as two, and the list is empty where the file has no number column.
    QStringList numbers; // every phone number in the file
};

inline QList<ImportFixture> importFixtures()
{
    // The samples need their exact bytes. In "M\xc3\r\n \xbcller" the fold splits the two bytes of
    // one letter: taking out the line break and one blank leaves \xc3\xbc, so lines must be
    // unfolded before they are decoded. When adding a literal, end the string piece after a \x
    // escape if a hex digit or a letter from a to f follows, or the escape swallows it.
    return {
        {"vCard 2.1, quoted-printable and CHARSET", "vcard",
            "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1:M\xfcller;J\xfcrgen\r\n"
            "TEL;CELL;PREF:+49 170 1\r\nTEL;WORK:+49 30 2\r\nTEL;HOME;FAX:+49 30 3\r\n"
            "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Gr=C3=BC=C3=9Fe =\r\naus Bonn\r\n"
            "PHOTO;ENCODING=BASE64;TYPE=JPEG:/9j/4AAQ\r\nSkZJRgABAQ\r\n\r\nEND:VCARD\r\n",
            {"+49 170 1", "+49 30 2", "+49 30 3"}},
        {"vCards without VERSION", "vcard",
            "BEGIN:VCARD\nN:Alm;Bo\nTEL;TYPE=cell:070-1\nEND:VCARD\nBEGIN:VCARD\nFN:Cleo Dahl\nEND:VCARD\n", {"070-1"}},
        {"a fold inside a UTF-8 character", "vcard",
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\xc3\r\n \xbcller;Anna\r\nTEL:1\r\nEND:VCARD\r\n", {"1"}},
        {"an empty N with FN", "vcard",
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:The Company\r\nTEL;TYPE=work:22\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:test;;;;\r\nFN:test\r\nEND:VCARD\r\n",
            {"22"}},
        {"a card with five numbers", "vcard",
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Berg;Anna\r\nTEL;TYPE=home:+45 1\r\nTEL;TYPE=work:+45 2\r\n"
            "TEL;TYPE=cell:+45 3\r\nTEL;TYPE=fax:+45 4\r\nTEL;TYPE=pager:+45 5\r\nEND:VCARD\r\n",
            {"+45 1", "+45 2", "+45 3", "+45 4", "+45 5"}},
        {"grouped TEL", "vcard",
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Holm;Gry\r\nitem1.TEL;type=pref:+47 1\r\n"
            "item1.X-ABLabel:_$!<Mobile>!$_\r\nitem2.TEL:+47 2\r\nitem2.X-ABLabel:cabin\r\nitem3.TEL:+47 3\r\n"
            "END:VCARD\r\n",
            {"+47 1", "+47 2", "+47 3"}},
        {"a card without a name and a bad line", "vcard",
            "BEGIN:VCARD\r\nVERSION:4.0\r\nTEL:+1 555\r\nnonsense\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ida\r\n",
            {"+1 555"}},
        {"Google Contacts", "csv",
            "First Name,Middle Name,Last Name,Notes,Labels,E-mail 1 - Label,E-mail 1 - Value,Phone 1 - Label,"
            "Phone 1 - Value,Phone 2 - Label,Phone 2 - Value\r\n"
            "Anna,,Berg,,* myContacts,Home,anna@example.org,Mobile,+45 31 ::: +45 32,Work,+45 33\r\n"
            ",,,,,,,Home,+45 34,,\r\n",
            {"+45 31", "+45 32", "+45 33", "+45 34"}},
        {"Outlook in Windows-1252", "csv",
            "\"First Name\",\"Middle Name\",\"Last Name\",\"Business Fax\",\"Business Phone\",\"Home Phone\","
            "\"Mobile Phone\",\"Notes\"\r\n"
            "\"Ren\xe9\",\"\",\"Kr\xf8ger\",\"01\",\"02\",\"03\",\"04\",\"12 \x80\"\r\n",
            {"01", "02", "03", "04"}},
        {"Thunderbird with semicolons", "csv",
            "First Name;Last Name;Display Name;Nickname;Primary Email;Work Phone;Home Phone;Fax Number;Pager Number;"
            "Mobile Number;Notes\r\n"
            "Cleo;Dahl;Cleo Dahl;;;1;2;3;4;5;\r\n;;Dora Eng;;;;6;;;;\r\n",
            {"1", "2", "3", "4", "5", "6"}},
        {"LinkedIn", "csv",
            "Notes:\r\n\"When exporting your connection data, you may notice that some of the email addresses are "
            "missing.\"\r\n\r\nFirst Name,Last Name,URL,Email Address,Company,Position,Connected On\r\n"
            "Emil,Falk,https://example.org/emil,,Acme,Engineer,01 Jan 2024\r\n",
            {}},
        {"UTF-16 with a byte-order mark", "csv",
            QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)
                .encode(QStringLiteral("First Name,Last Name,Home Phone\r\n\u00c5sa,Ny,9\r\n")),
            {"9"}},
        {"Korean and Greek names", "csv",
            "First Name,Last Name,Mobile Phone\r\n\xeb\xaf\xbc\xec\xa4\x80,\xea\xb9\x80,010-1\r\n"
            "\xce\x91\xce\xbb\xce\xad\xce\xbe\xce\xb1\xce\xbd\xce\xb4\xcf\x81\xce\xbf\xcf\x82,"
            "\xce\xa0\xce\xb1\xcf\x80\xce\xb1\xce\xb4\xcf\x8c\xcf\x80\xce\xbf\xcf\x85\xce\xbb\xce\xbf\xcf\x82,"
            "+30 1\r\n",
            {"010-1", "+30 1"}},
    };
}

} // namespace telkaro::testing
