/*
 * Looks for doubtful phone numbers in raw records and tells what it finds as lines of text. add()
 * gathers records into a batch, and checkBatch() splits a full one among processes, whose lines
 * come back serialised and go to m_tell. finish() must follow the last add(), or the records of a
 * batch not yet full stay unchecked.
 */
#include "contacts/phone/PhoneCheck.h"

#include "platform/Cp1252.h"
#include "platform/ProcessShares.h"

#include <QDataStream>
#include <QIODevice>
#include <QThread>

namespace telkaro::contacts {
namespace {

// Fewer records than this are not worth a process of their own.
constexpr qint64 kLeastPerShare = 256;
// Records checked together, a few megabytes.
constexpr qint64 kBatchRecords = 1 << 16;

QString shownName(const char *raw)
{
    const QString name = cp1252::decode(EntryRecord::bytesIn(raw, Field::Name)).trimmed();
    const QString surname = cp1252::decode(EntryRecord::bytesIn(raw, Field::Surname)).trimmed();
    return name.isEmpty() || surname.isEmpty() ? name + surname : name + QLatin1Char(' ') + surname;
}

} // namespace

PhoneCheck::PhoneCheck(const QString &region, bool strict, std::function<void(const QStringList &)> tell)
    : m_numbers(region)
    , m_strict(strict)
    , m_tell(std::move(tell))
{}

// Only the first call of a batch sets its record number, so each call must continue where the one
// before it ended; otherwise the findings would carry wrong numbers.
void PhoneCheck::add(qint64 first, const char *records, qint64 count)
{
    if (m_batch.isEmpty())
        m_batchFirst = first;
    m_batch.append(records, count * EntryRecord::kSize);
    // Tested after the whole run is appended, so a batch can be larger than kBatchRecords.
    if (m_batch.size() >= kBatchRecords * EntryRecord::kSize)
        checkBatch();
}

void PhoneCheck::finish()
{
    // An empty file, or one whose last batch is checked, needs no rules built.
    if (!m_batch.isEmpty())
        checkBatch();
}

void PhoneCheck::checkBatch()
{
    const qint64 count = m_batch.size() / EntryRecord::kSize;
    // For 1000 records and 8 threads, 1000 / 256 allows 3 shares of at most 334 records, starting
    // at 0, 334 and 668, the last with 332. Below 256 records the division gives 0, which is
    // raised to one share.
    const qint64 shares = std::max<qint64>(1, std::min<qint64>(QThread::idealThreadCount(), count / kLeastPerShare));
    const qint64 share = (count + shares - 1) / shares;
    // Built here once, so that each share's process starts with the rules.
    m_numbers.place(QString());
    // A share's lines come back whole, whatever characters a number holds.
    const std::vector<QByteArray> found = host::runSharesInProcesses(int(shares), [this, count, share](int s) {
        const qint64 start = s * share;
        QByteArray lines;
        QDataStream out(&lines, QIODevice::WriteOnly);
        out << checkPart(m_batchFirst + start, m_batch.constData() + start * EntryRecord::kSize,
            std::max<qint64>(0, std::min(share, count - start)));
        return lines;
    });
    // The shares read from m_batch, so it is emptied only once they are done; being empty, it lets
    // the next add() set a new first number.
    m_batch.clear();
    for (const QByteArray &lines : found) {
        QStringList part;
        QDataStream in(lines);
        in >> part;
        m_tell(part);
    }
}

QStringList PhoneCheck::checkPart(qint64 first, const char *records, qint64 count) const
{
    QStringList found;
    for (qint64 i = 0; i < count; ++i) {
        const char *raw = records + i * EntryRecord::kSize;
        // A skipped record still uses up its number, as the label counts from `first`.
        if (EntryRecord::fromRaw(QByteArrayView(raw, EntryRecord::kSize)).isNameless())
            continue;
        for (const Field field : {Field::Phone1, Field::Phone2}) {
            const QString finding = findingOf(raw, field);
            // The name and the finding go in with one arg() call, so a "%3" within the name is not
            // replaced.
            if (!finding.isEmpty())
                found.append(QStringLiteral("entry %1 (%2): %3").arg(first + i).arg(shownName(raw), finding));
        }
    }
    return found;
}

QString PhoneCheck::findingOf(const char *raw, Field field) const
{
    const QByteArrayView bytes = EntryRecord::bytesIn(raw, field);
    // An empty or blank field is no finding, and neither is a text that place() gives no number
    // for.
    if (bytes.trimmed().isEmpty())
        return {};
    const QString text = cp1252::decode(bytes);
    const std::optional<PlacedNumber> placed = m_numbers.place(text);
    if (!placed)
        return {};
    // The looser test comes first, so "not valid" is told only of a possible number, and only when
    // m_strict is set.
    const char *problem = !m_numbers.isPossible(*placed) ? "not a possible number"
        : m_strict && !m_numbers.isValid(*placed)        ? "not valid"
                                                         : nullptr;
    if (!problem)
        return {};
    return QStringLiteral("%1 \"%2\" is %3")
        .arg(QLatin1String(field == Field::Phone1 ? "PHONE1" : "PHONE2"), text, QLatin1String(problem));
}

} // namespace telkaro::contacts
