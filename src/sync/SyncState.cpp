#include "sync/SyncState.h"

#include "platform/IoStatus.h"
#include "platform/SafeSave.h"

#include <QFile>

namespace telkaro::sync {
namespace {

const QByteArray kHeader = "telkaro-sync 1";

QByteArray number(qint64 value) { return QByteArray::number(value); }

// card, record number, entry, card size, time, inode, card bytes
constexpr int kColumns = 7;

bool parsePair(const QByteArray &line, SyncPair &pair)
{
    const QList<QByteArray> columns = line.split('\t');
    if (columns.size() != kColumns)
        return false;
    bool ok[5] = {};
    pair.card = QString::fromUtf8(columns[0]);
    pair.recordNumber = columns[1].toLongLong(&ok[0]);
    const QByteArray entry = QByteArray::fromBase64(columns[2]);
    pair.stamp.size = columns[3].toLongLong(&ok[1]);
    pair.stamp.modifiedNs = columns[4].toLongLong(&ok[2]);
    pair.stamp.inode = columns[5].toLongLong(&ok[3]);
    pair.cardBytes = QByteArray::fromBase64(columns[6]);
    ok[4] = entry.size() == EntryRecord::kSize;
    pair.entry = EntryRecord::fromRaw(entry);
    return !pair.card.isEmpty() && ok[0] && ok[1] && ok[2] && ok[3] && ok[4];
}

} // namespace

int SyncState::load(const QString &path, SyncState &state, QString &error)
{
    state = SyncState();
    if (!QFile::exists(path))
        return 0;
    QByteArray content;
    if (const int code = files::readAll(path, content))
        return code;
    QList<QByteArray> lines = content.split('\n');
    if (lines.size() < 2 || !lines.first().startsWith(kHeader + '\t') || !lines.last().isEmpty()) {
        error = QStringLiteral("%1 is damaged").arg(path);
        return 0;
    }
    state.directoryFile = QString::fromUtf8(lines.first().sliced(kHeader.size() + 1));
    state.pairs.reserve(lines.size());
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        SyncPair pair;
        if (!parsePair(lines[i], pair)) {
            error = QStringLiteral("%1 is damaged (line %2)").arg(path).arg(i + 1);
            return 0;
        }
        state.pairs.push_back(std::move(pair));
    }
    return 0;
}

QByteArray SyncState::serialized() const
{
    QByteArray out = kHeader + '\t' + directoryFile.toUtf8() + '\n';
    for (const SyncPair &pair : pairs) {
        out += pair.card.toUtf8() + '\t' + number(pair.recordNumber) + '\t'
            + QByteArray(pair.entry.raw(), EntryRecord::kSize).toBase64() + '\t' + number(pair.stamp.size) + '\t'
            + number(pair.stamp.modifiedNs) + '\t' + number(pair.stamp.inode) + '\t' + pair.cardBytes.toBase64() + '\n';
    }
    return out;
}

int SyncState::save(const QString &path) const { return files::saveAtomically(path, serialized()); }

} // namespace telkaro::sync
