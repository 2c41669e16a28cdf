/*
 * Brings numbered history entries back into a directory file and says where each one went.
 * runRestore() turns the words after the file name into numbers, hands them to
 * restoreFromHistory() in one call and prints a line for each restoration it returns. The lines
 * come after that call, so a refusal or an I/O error leaves no line of success behind.
 */
#include "tool/commands/Commands.h"

#include "core/HistoryRestore.h"
#include "platform/IoStatus.h"

namespace telkaro::tool {
namespace {

QList<qint64> entryNumbers(const QStringList &words)
{
    QList<qint64> numbers;
    for (const QString &word : words) {
        bool ok = false;
        const qint64 number = word.toLongLong(&ok);
        // The conversion clears `ok` for words that are no number and for numbers beyond 64 bits.
        // Zero and negative numbers convert, so they need the second test.
        if (!ok || number <= 0)
            throw Failure::wrongUsage(
                QStringLiteral("'%1' is no entry number of 'history'").arg(word), QStringLiteral("restore"));
        // The order given is kept, and so is a number given twice.
        numbers.append(number);
    }
    return numbers;
}

int runRestore(const Invocation &invocation, Streams &streams)
{
    const QString &fileName = invocation.arguments.at(0);
    // Argument 0 is FILE. The words are all converted before the file is touched, so '12 x 14'
    // brings nothing back.
    const QList<qint64> numbers = entryNumbers(invocation.arguments.mid(1));
    std::vector<Restoration> done;
    try {
        done = restoreFromHistory(fileName, numbers, invocation.options.contains(QStringLiteral("again")));
    } catch (const RestoreRefused &refused) {
        throw Failure(fileName, refused.why + QStringLiteral("; nothing was brought back"));
    } catch (const io::IoError &error) {
        throw ioFailure(fileName, error, QStringLiteral("; the file is unchanged"));
    }
    // Name and surname are filled in by one arg() call, so a '%5' inside a name is not taken for
    // the place of the surname. Trimming drops the blank that an empty surname leaves at the end.
    for (const Restoration &restoration : done)
        streams.say(QStringLiteral("%1: entry %2 brought back as record %3: %4 %5")
                        .arg(fileName)
                        .arg(restoration.serial)
                        .arg(restoration.recordNumber)
                        .arg(restoration.record.text(Field::Name), restoration.record.text(Field::Surname))
                        .trimmed());
    return Done;
}

} // namespace

ToolCommand restoreCommand()
{
    const QString file = QStringLiteral("FILE");
    return {QStringLiteral("restore"), QStringLiteral("FILE [--again] N..."), {file, QStringLiteral("N...")},
        QStringLiteral("Brings entries of FILE's history back, appending them to FILE."),
        QStringLiteral("N is an entry's number in 'history'. Each entry is appended as it was before its change,\n"
                       "in the order given, and the history notes it: an entry brought back once is refused\n"
                       "the next time, unless --again. A dropped entry was nameless, and comes back nameless:\n"
                       "find it by its surname and give it a name. When one N cannot be brought back, none is;\n"
                       "FILE is appended to in place, and a failure leaves it as it was."),
        {{QStringLiteral("again"), {}, {}, {}, QStringLiteral("bring back entries that were brought back before")}},
        runRestore,
        {{QStringLiteral("restore anna.tkr 12"), QStringLiteral("entry 12 of the history back in anna.tkr")},
            {QStringLiteral("restore anna.tkr 12 14 15"), QStringLiteral("three entries back, in that order")}}};
}

} // namespace telkaro::tool
