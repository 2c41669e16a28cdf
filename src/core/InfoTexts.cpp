/*
 * Holds the fixed texts of the notes and the about box as lists of lines, and joins such a list
 * into one text. The lists are constants built on first use and handed out by reference, so
 * callers share one copy and cannot change it. Layout lives in the strings themselves: an empty
 * string is a blank line, a row of equals signs underlines a heading, and tabs separate columns.
 */
#include "core/InfoTexts.h"

namespace telkaro::info {

// The steps given here describe behaviour found elsewhere in the program, so the two must change
// together. Deleting by emptying the name, for example, is the edit that changeByDone() notes as
// Blanked, and the record itself goes only later, when a compaction drops it. Each string is one
// line and should hold no line break of its own, or a reader that goes line by line would see two
// lines as one.
const QStringList &readMeLines()
{
    // Two lines end in a blank on purpose; the notes have always read that way.
    static const QStringList lines = {
        QStringLiteral("Latest Changes:"),
        QStringLiteral("============="),
        QString(),
        QStringLiteral("The help file was not updated with the latest changes. "),
        QStringLiteral("These changes are as follows:"),
        QString(),
        QStringLiteral("Add a record:"),
        QStringLiteral("==========="),
        QStringLiteral("On the menu bar, click SEARCH/EDIT. Search on any record -"),
        QStringLiteral("It does not matter if no records are returned."),
        QStringLiteral("Highlight the first empty record (click once) and then click EDIT."),
        QStringLiteral("Insert details and click DONE."),
        QStringLiteral("The newly inserted record will be correctly sorted on next search."),
        QString(),
        QStringLiteral("Edit a record:"),
        QStringLiteral("==========="),
        QStringLiteral("Search for the record, highlight it and click EDIT."),
        QStringLiteral("Edit the details and click DONE."),
        QStringLiteral("If name/surname was changed, the record will be correctly"),
        QStringLiteral("sorted on next search."),
        QString(),
        QStringLiteral("Delete a record:"),
        QStringLiteral("============="),
        QStringLiteral("Search for the record, highlight it and click EDIT. "),
        QStringLiteral("Edit out the name so that the name field is left blank, then click DONE."),
        QStringLiteral("Next time TELKARO is started, the record will be removed."),
        QString(),
    };
    // Returning a reference is sound because the list is static: it is built once, at the first
    // call, even when several threads make that call together, and it outlives the function. A
    // caller that wants to alter the lines has to copy the list first.
    return lines;
}

// The table of machines has three columns, so each of its four rows holds exactly two tabs. The
// heading row begins with a tab because its first column is empty. A new row needs the same two
// tabs to line up, and a third machine would need one more tab in all the rows as well as another
// stop in the about box.
const QStringList &aboutLines()
{
    // The tabs line the two test machines up in columns; the about box sets the stops.
    static const QStringList lines = {
        QStringLiteral("TELKARO 1.0, written in C++ with Qt 6 by Zidu Software."),
        QString(),
        QStringLiteral("Zidu Software"),
        QStringLiteral("P.O. Box 4417"),
        QStringLiteral("Velmora"),
        QStringLiteral("Republic of Vesmaria"),
        QStringLiteral("Postal code 7781"),
        QString(),
        QStringLiteral("Telephone: +99 21 555 0143"),
        QStringLiteral("Fax: +99 21 555 0142"),
        QString(),
        QStringLiteral("E-mail: telkaro@example.com"),
        QString(),
        QStringLiteral("TELKARO is free for personal use. You may pass it on to"),
        QStringLiteral("others for their personal use, but you may not combine"),
        QStringLiteral("it with another application or change it in any way."),
        QStringLiteral("For business use, please agree the terms with"),
        QStringLiteral("Zidu Software by e-mail first."),
        QString(),
        QStringLiteral("TELKARO was tried on these computers:"),
        QStringLiteral("\tMachine 1\tMachine 2"),
        QStringLiteral("Processor:\tIntel Core i5-8250U\tAMD Ryzen 5 3600"),
        QStringLiteral("Memory:\t8 GB\t16 GB"),
        QStringLiteral("System:\tDebian 12 (Linux 6.1)\tUbuntu 22.04 (Linux 5.15)"),
        QString(),
        QStringLiteral("It should work on smaller machines running Linux as well."),
        QStringLiteral("It was not tried on Debian 13 or Ubuntu 24.04."),
        QString(),
        QStringLiteral("If you find a fault, please report it by e-mail to"),
        QStringLiteral("telkaro@example.com."),
        QString(),
        QStringLiteral("TELKARO is supplied as is, without warranty of any kind."),
        QStringLiteral("Zidu Software is not liable for any loss, damage or"),
        QStringLiteral("injury arising from its use."),
        QString(),
        QStringLiteral("When you write to us, please put the words"),
        QStringLiteral("TELKARO FEEDBACK in the subject of your e-mail."),
        QString(),
        QStringLiteral("Thank you for using TELKARO."),
        QString(),
        QStringLiteral("Kind regards,"),
        QStringLiteral("Mirel Odvan"),
        QStringLiteral("Zidu Software"),
        QStringLiteral("Makers of small utilities"),
        QString(),
    };
    // Shared and built once, in the same way as the notes.
    return lines;
}

// The line break goes between the lines, not after the last one. Both lists above end in an empty
// string, which is what ends their text with a line break: "a", "b" and an empty string give
// "a\nb\n", while "a", "b" give "a\nb". Tabs and blanks at the end of a line pass through
// unchanged, and an empty list gives an empty text.
QString asPlainText(const QStringList &lines) { return lines.join(QLatin1Char('\n')); }

} // namespace telkaro::info
