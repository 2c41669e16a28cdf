#include "sync/SyncState.h"

#include "platform/IoStatus.h"
#include "platform/SafeSave.h"

#include <QCryptographicHash>
#include <QFile>
#include <algorithm>

namespace telkaro::sync {
namespace {

const QByteArray kStateHeader = "telkaro-sync 2";
const QByteArray kFormerStateHeader = "telkaro-sync 1";
const QByteArray kJournalHeader = "telkaro-journal 1";

QByteArray number(qint64 value) { return QByteArray::number(value); }

// A value in one column: tabs, line ends and backslashes escaped.
QByteArray escapedColumn(QByteArrayView value)
{
    QByteArray out;
    out.reserve(value.size());
    for (const char c : value) {
        if (c == '\\')
            out.append("\\\\");
        else if (c == '\t')
            out.append("\\t");
        else if (c == '\n')
            out.append("\\n");
        else if (c == '\r')
            out.append("\\r");
        else
            out.append(c);
    }
    return out;
}

QByteArray unescapedColumn(QByteArrayView column)
{
    QByteArray out;
    out.reserve(column.size());
    for (qsizetype i = 0; i < column.size(); ++i) {
        if (column[i] != '\\' || i + 1 == column.size()) {
            out.append(column[i]);
            continue;
        }
        const char next = column[++i];
        out.append(next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next);
    }
    return out;
}

// written, card, record number, five values, card size, time, inode, hash
constexpr int kColumns = 12;

QByteArray serializedPair(const SyncPair &pair)
{
    QByteArray out = QByteArray(1, char(pair.written)) + '\t' + escapedColumn(pair.card.toUtf8()) + '\t'
        + number(pair.recordNumber);
    for (const Field field : kAllFields)
        out += '\t' + escapedColumn(pair.entry.bytes(field));
    return out + '\t' + number(pair.stamp.size) + '\t' + number(pair.stamp.modifiedNs) + '\t' + number(pair.stamp.inode)
        + '\t' + pair.cardHash.toBase64(QByteArray::OmitTrailingEquals) + '\n';
}

bool parsePair(QByteArrayView line, SyncPair &pair)
{
    QList<QByteArrayView> columns;
    for (qsizetype start = 0;;) {
        const qsizetype tab = line.indexOf('\t', start);
        columns.append(line.sliced(start, (tab < 0 ? line.size() : tab) - start));
        if (tab < 0)
            break;
        start = tab + 1;
    }
    if (columns.size() != kColumns || columns[0].size() != 1)
        return false;
    const char written = columns[0][0];
    if (written != char(Written::Nothing) && written != char(Written::Card) && written != char(Written::Entry)
        && written != char(Written::Ended))
        return false;
    pair.written = Written(written);
    pair.card = QString::fromUtf8(unescapedColumn(columns[1]));
    bool ok[4] = {};
    pair.recordNumber = columns[2].toLongLong(&ok[0]);
    int column = 3;
    for (const Field field : kAllFields) {
        const QByteArray value = unescapedColumn(columns[column++]);
        if (value.size() > EntryRecord::capacity(field))
            return false;
        pair.entry.setBytes(field, value);
    }
    pair.stamp.size = columns[8].toLongLong(&ok[1]);
    pair.stamp.modifiedNs = columns[9].toLongLong(&ok[2]);
    pair.stamp.inode = columns[10].toLongLong(&ok[3]);
    pair.cardHash = QByteArray::fromBase64(columns[11].toByteArray());
    return !pair.card.isEmpty() && ok[0] && ok[1] && ok[2] && ok[3];
}

QByteArray serializedPairs(const SyncState &state)
{
    QByteArray out = escapedColumn(state.directoryFile.toUtf8()) + '\n';
    for (const SyncPair &pair : state.pairs)
        out += serializedPair(pair);
    return out;
}

// The text after the header line: the directory file's name, then a pair a line.
QString parsePairs(const QByteArray &content, qsizetype from, SyncState &state)
{
    const qsizetype nameEnd = content.indexOf('\n', from);
    if (nameEnd < 0 || !content.endsWith('\n'))
        return QStringLiteral("damaged");
    state.directoryFile = QString::fromUtf8(unescapedColumn(QByteArrayView(content).sliced(from, nameEnd - from)));
    state.pairs.reserve(std::size_t(std::count(content.cbegin() + nameEnd, content.cend(), '\n')));
    int line = 3;
    for (qsizetype start = nameEnd + 1; start < content.size(); ++line) {
        const qsizetype end = content.indexOf('\n', start);
        SyncPair pair;
        if (!parsePair(QByteArrayView(content).sliced(start, end - start), pair))
            return QStringLiteral("damaged (line %1)").arg(line);
        state.pairs.push_back(std::move(pair));
        start = end + 1;
    }
    return {};
}

// A pair of the first format: card, record number, the entry's record,
// card size, time, inode and the card's bytes, the binary ones in base64.
bool parseFormerPair(QByteArrayView line, SyncPair &pair, QByteArray &copy)
{
    const QList<QByteArray> columns = line.toByteArray().split('\t');
    if (columns.size() != 7)
        return false;
    bool ok[4] = {};
    pair.card = QString::fromUtf8(columns[0]);
    pair.recordNumber = columns[1].toLongLong(&ok[0]);
    const QByteArray entry = QByteArray::fromBase64(columns[2]);
    pair.entry = EntryRecord::fromRaw(entry);
    pair.stamp.size = columns[3].toLongLong(&ok[1]);
    pair.stamp.modifiedNs = columns[4].toLongLong(&ok[2]);
    pair.stamp.inode = columns[5].toLongLong(&ok[3]);
    copy = QByteArray::fromBase64(columns[6]);
    pair.cardHash = cardHashOf(copy);
    return !pair.card.isEmpty() && entry.size() == EntryRecord::kSize && ok[0] && ok[1] && ok[2] && ok[3];
}

// The first format: a header line with the directory file's name after a
// tab, then a pair a line, in no set order.
QString parseFormerState(const QByteArray &content, SyncState &state, const FormerCopy &formerCopy)
{
    const qsizetype headerEnd = content.indexOf('\n');
    if (headerEnd < 0 || !content.endsWith('\n'))
        return QStringLiteral("damaged");
    state.directoryFile
        = QString::fromUtf8(content.sliced(kFormerStateHeader.size() + 1, headerEnd - kFormerStateHeader.size() - 1));
    int line = 2;
    for (qsizetype start = headerEnd + 1; start < content.size(); ++line) {
        const qsizetype end = content.indexOf('\n', start);
        SyncPair pair;
        QByteArray copy;
        if (!parseFormerPair(QByteArrayView(content).sliced(start, end - start), pair, copy))
            return QStringLiteral("damaged (line %1)").arg(line);
        if (formerCopy)
            formerCopy(pair.card, copy);
        state.pairs.push_back(std::move(pair));
        start = end + 1;
    }
    // In the order of their records, as the matching of entries expects them.
    std::stable_sort(state.pairs.begin(), state.pairs.end(),
        [](const SyncPair &a, const SyncPair &b) { return a.recordNumber < b.recordNumber; });
    state.formerFormat = true;
    return {};
}

// Reads a file of ours; `rest` reads its content (from the header line on)
// and tells what is wrong with it.
template <typename Rest> int loadFile(const QString &path, QString &error, Rest rest)
{
    if (!QFile::exists(path))
        return 0;
    QByteArray content;
    if (const int code = files::readAll(path, content))
        return code;
    if (const QString problem = rest(content); !problem.isEmpty())
        error = QStringLiteral("%1 is %2").arg(path, problem);
    return 0;
}

// Where the text after the header line starts; -1 when `content` does not
// begin with `header` or has no line end.
qsizetype afterHeader(const QByteArray &content, const QByteArray &header)
{
    const qsizetype headerEnd = content.indexOf('\n');
    return headerEnd < 0 || !content.startsWith(header) ? -1 : headerEnd + 1;
}

} // namespace

QByteArray cardHashOf(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1); }

QByteArray fileHashOf(const std::vector<EntryRecord> &records)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const EntryRecord &record : records)
        hash.addData(QByteArrayView(record.raw(), EntryRecord::kSize));
    return hash.result();
}

int SyncState::load(const QString &path, SyncState &state, QString &error, const FormerCopy &formerCopy)
{
    state = SyncState();
    return loadFile(path, error, [&](const QByteArray &content) {
        if (content.startsWith(kFormerStateHeader + '\t'))
            return parseFormerState(content, state, formerCopy);
        const qsizetype from = afterHeader(content, kStateHeader + '\n');
        return from < 0 ? QStringLiteral("damaged") : parsePairs(content, from, state);
    });
}

int SyncState::save(const QString &path) const
{
    return files::saveAtomically(path, kStateHeader + '\n' + serializedPairs(*this));
}

int SyncJournal::load(const QString &path, SyncJournal &journal, QString &error)
{
    journal = SyncJournal();
    return loadFile(path, error, [&](const QByteArray &content) {
        const qsizetype from = afterHeader(content, kJournalHeader + '\t');
        const QList<QByteArray> hashes = from < 0 ? QList<QByteArray>() : content.first(from - 1).split('\t');
        if (hashes.size() != 3)
            return QStringLiteral("damaged");
        journal.fileBefore = QByteArray::fromBase64(hashes[1]);
        journal.fileAfter = QByteArray::fromBase64(hashes[2]);
        return parsePairs(content, from, journal.after);
    });
}

int SyncJournal::save(const QString &path) const
{
    return files::saveAtomically(path,
        kJournalHeader + '\t' + fileBefore.toBase64() + '\t' + fileAfter.toBase64() + '\n' + serializedPairs(after));
}

} // namespace telkaro::sync
