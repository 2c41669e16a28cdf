#include "sync/SyncState.h"

#include "platform/FileNames.h"
#include "platform/HostCalls.h"
#include "platform/IoStatus.h"
#include "platform/SafeSave.h"

#include <QCryptographicHash>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

namespace telkaro::sync {
namespace {

const QByteArray kStateHeader = "telkaro-sync 3";
const QByteArray kSecondStateHeader = "telkaro-sync 2";
const QByteArray kFormerStateHeader = "telkaro-sync 1";
const QByteArray kJournalHeader = "telkaro-journal 2";
const QByteArray kWholeJournalHeader = "telkaro-journal 1";

// What the files are read and written in: a state of 100,000 cards is 18 MB,
// which then never needs to be held whole.
constexpr qsizetype kPiece = 1 << 20;

// written, card, record number, five values, card size, time, inode, hash
constexpr int kColumns = 12;
// No pair's line is shorter: the tabs, the mark, a card and a record number.
constexpr qint64 kShortestPairLine = kColumns + 2;

// A file of ours read a line at a time, a piece of it in memory at once.
class LineFile
{
public:
    explicit LineFile(const QString &path)
        : m_fd(host::open(QFile::encodeName(files::resolve(path)), O_RDONLY | O_CLOEXEC))
        , m_buffer(kPiece, Qt::Uninitialized)
    {
        struct stat st
        {
        };
        if (m_fd.get() < 0)
            m_code = io::codeForErrno(errno);
        else if (::fstat(m_fd.get(), &st) == 0)
            m_size = st.st_size;
    }

    int code() const { return m_code; } // 0 or the I/O code of a failed read
    qint64 size() const { return m_size; }
    int lineNumber() const { return m_lineNumber; } // of the line last read, from 1
    // True when the file ended in the middle of a line.
    bool cut() const { return m_cut; }

    // The next line, without its end; false at the end of the file or when a
    // read failed (code()).
    bool next(QByteArrayView &line)
    {
        while (m_code == 0) {
            const char *from = m_buffer.constData() + m_start;
            if (const void *end = std::memchr(from, '\n', std::size_t(m_filled - m_start))) {
                const qsizetype length = static_cast<const char *>(end) - from;
                line = QByteArrayView(from, length);
                m_start += length + 1;
                ++m_lineNumber;
                return true;
            }
            if (!fill()) {
                m_cut = m_code == 0 && m_filled > m_start;
                return false;
            }
        }
        return false;
    }

private:
    // Reads on after the unfinished line, which moves to the front; a line
    // longer than the buffer makes it grow. False at the end or on a failure.
    bool fill()
    {
        const qsizetype held = m_filled - m_start;
        std::memmove(m_buffer.data(), m_buffer.constData() + m_start, std::size_t(held));
        m_start = 0;
        m_filled = held;
        if (m_filled == m_buffer.size())
            m_buffer.resize(m_buffer.size() * 2);
        const ssize_t n = host::read(m_fd.get(), m_buffer.data() + m_filled, std::size_t(m_buffer.size() - m_filled));
        if (n < 0)
            m_code = io::codeForErrno(errno);
        if (n <= 0)
            return false;
        m_filled += n;
        return true;
    }

    host::Descriptor m_fd;
    QByteArray m_buffer;
    qsizetype m_start = 0; // of the first byte not yet handed on
    qsizetype m_filled = 0;
    qint64 m_size = 0;
    int m_code = 0;
    int m_lineNumber = 0;
    bool m_cut = false;
};

// A file of ours written a piece at a time in place of the old one, which
// stays whole until the new one is complete on the disk.
class PieceWriter
{
public:
    explicit PieceWriter(const QString &path)
        : m_file(path)
        , m_code(m_file.openCode())
    {
        m_out.reserve(kPiece + kPiece / 4);
    }

    QByteArray &out() { return m_out; }
    // Writes what has gathered once it is a piece.
    void flushWhenFull()
    {
        if (m_out.size() >= kPiece)
            flush();
    }
    int commit()
    {
        flush();
        return m_code ? m_code : m_file.commit();
    }

private:
    void flush()
    {
        if (m_code == 0)
            m_code = m_file.write(m_out.constData(), m_out.size());
        m_out.clear();
    }

    files::ReplacingFile m_file;
    int m_code;
    QByteArray m_out;
};

template <typename Number> void appendNumber(QByteArray &out, Number value)
{
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end.ptr - digits);
}

bool needsEscape(char c) { return c == '\\' || c == '\t' || c == '\n' || c == '\r'; }

// A value in one column: tabs, line ends and backslashes escaped.
void appendEscaped(QByteArray &out, QByteArrayView value)
{
    if (std::none_of(value.begin(), value.end(), needsEscape)) {
        out.append(value);
        return;
    }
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
}

// The column's value; in `scratch` when it holds an escape, else in place.
QByteArrayView unescaped(QByteArrayView column, QByteArray &scratch)
{
    if (!column.contains('\\'))
        return column;
    scratch.clear();
    for (qsizetype i = 0; i < column.size(); ++i) {
        if (column[i] != '\\' || i + 1 == column.size()) {
            scratch.append(column[i]);
            continue;
        }
        const char next = column[++i];
        scratch.append(next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next);
    }
    return scratch;
}

QString unescapedText(QByteArrayView column)
{
    QByteArray scratch;
    return QString::fromUtf8(unescaped(column, scratch));
}

void appendPair(QByteArray &out, const SyncPair &pair)
{
    out.append(char(pair.written));
    out.append('\t');
    appendEscaped(out, pair.card.toUtf8());
    out.append('\t');
    appendNumber(out, pair.recordNumber);
    for (const Field field : kAllFields) {
        out.append('\t');
        appendEscaped(out, pair.entry.bytes(field));
    }
    for (const qint64 value : {pair.stamp.size, pair.stamp.modifiedNs, pair.stamp.inode}) {
        out.append('\t');
        appendNumber(out, value);
    }
    out.append('\t');
    out.append(QByteArray::fromRawData(pair.cardHash.bytes.data(), qsizetype(pair.cardHash.bytes.size()))
                   .toBase64(QByteArray::OmitTrailingEquals));
    out.append('\n');
}

// Splits `line` at its tabs into exactly `count` columns.
template <std::size_t count> bool splitColumns(QByteArrayView line, std::array<QByteArrayView, count> &columns)
{
    qsizetype start = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const qsizetype tab = line.indexOf('\t', start);
        if ((tab < 0) != (i + 1 == count))
            return false;
        columns[i] = line.sliced(start, (tab < 0 ? line.size() : tab) - start);
        start = tab + 1;
    }
    return true;
}

bool parseHash(QByteArrayView column, CardHash &hash)
{
    const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromRawData(column.data(), column.size()));
    if (bytes.size() != qsizetype(hash.bytes.size()))
        return false;
    std::memcpy(hash.bytes.data(), bytes.constData(), hash.bytes.size());
    return true;
}

bool parsePair(QByteArrayView line, SyncPair &pair)
{
    std::array<QByteArrayView, kColumns> columns;
    if (!splitColumns(line, columns) || columns[0].size() != 1)
        return false;
    const char written = columns[0][0];
    if (written != char(Written::Nothing) && written != char(Written::Card) && written != char(Written::Entry)
        && written != char(Written::Ended))
        return false;
    pair.written = Written(written);
    pair.card = unescapedText(columns[1]);
    bool ok[4] = {};
    pair.recordNumber = columns[2].toLongLong(&ok[0]);
    QByteArray scratch;
    for (const Field field : kAllFields) {
        const QByteArrayView value = unescaped(columns[3 + static_cast<int>(field)], scratch);
        if (value.size() > EntryRecord::capacity(field))
            return false;
        pair.entry.setBytes(field, value);
    }
    pair.stamp.size = columns[8].toLongLong(&ok[1]);
    pair.stamp.modifiedNs = columns[9].toLongLong(&ok[2]);
    pair.stamp.inode = columns[10].toLongLong(&ok[3]);
    return !pair.card.isEmpty() && ok[0] && ok[1] && ok[2] && ok[3] && parseHash(columns[11], pair.cardHash);
}

QString damagedAt(const LineFile &file) { return QStringLiteral("damaged (line %1)").arg(file.lineNumber()); }

// The lines after the header: the directory file's name, then a pair a line.
QString parsePairs(LineFile &file, SyncState &state)
{
    QByteArrayView line;
    if (!file.next(line))
        return QStringLiteral("damaged");
    state.directoryFile = unescapedText(line);
    while (file.next(line)) {
        SyncPair pair;
        if (!parsePair(line, pair))
            return damagedAt(file);
        state.pairs.push_back(std::move(pair));
    }
    return {};
}

// A pair of the first format: card, record number, the entry's record,
// card size, time, inode and the card's bytes, the binary ones in base64.
bool parseFormerPair(QByteArrayView line, SyncPair &pair, QByteArray &copy)
{
    std::array<QByteArrayView, 7> columns;
    if (!splitColumns(line, columns))
        return false;
    bool ok[4] = {};
    pair.card = QString::fromUtf8(columns[0]);
    pair.recordNumber = columns[1].toLongLong(&ok[0]);
    const QByteArray entry = QByteArray::fromBase64(columns[2].toByteArray());
    pair.entry = EntryRecord::fromRaw(entry);
    pair.stamp.size = columns[3].toLongLong(&ok[1]);
    pair.stamp.modifiedNs = columns[4].toLongLong(&ok[2]);
    pair.stamp.inode = columns[5].toLongLong(&ok[3]);
    copy = QByteArray::fromBase64(columns[6].toByteArray());
    pair.cardHash = cardHashOf(copy);
    return !pair.card.isEmpty() && entry.size() == EntryRecord::kSize && ok[0] && ok[1] && ok[2] && ok[3];
}

// The first format: the directory file's name after the header and a tab,
// then a pair a line, in no set order.
QString parseFormerState(LineFile &file, QByteArrayView header, SyncState &state, const FormerCopy &formerCopy)
{
    state.directoryFile = QString::fromUtf8(header.sliced(kFormerStateHeader.size() + 1));
    QByteArrayView line;
    while (file.next(line)) {
        SyncPair pair;
        QByteArray copy;
        if (!parseFormerPair(line, pair, copy))
            return damagedAt(file);
        if (formerCopy)
            formerCopy(pair.card, copy);
        state.pairs.push_back(std::move(pair));
    }
    std::stable_sort(state.pairs.begin(), state.pairs.end(), byRecordNumber);
    return {};
}

quint64 parseGeneration(QByteArrayView column, bool &ok) { return column.toULongLong(&ok); }

// The current format's header: the generation, and how many pairs follow,
// which is trusted no further than the file's size allows.
bool parseStateHeader(QByteArrayView header, const LineFile &file, SyncState &state, qint64 &pairs)
{
    std::array<QByteArrayView, 3> columns;
    bool ok[2] = {};
    if (!splitColumns(header, columns) || columns[0] != kStateHeader)
        return false;
    state.generation = parseGeneration(columns[1], ok[0]);
    pairs = columns[2].toLongLong(&ok[1]);
    if (!ok[0] || !ok[1] || pairs < 0)
        return false;
    state.pairs.reserve(std::size_t(std::min(pairs, file.size() / kShortestPairLine)));
    return true;
}

// Reads a file of ours; `rest` reads it from its header line on and tells
// what is wrong with it.
template <typename Rest> int loadFile(const QString &path, QString &error, Rest rest)
{
    if (!QFile::exists(path))
        return 0;
    LineFile file(path);
    if (file.code())
        return file.code();
    QByteArrayView header;
    QString problem = file.next(header) ? rest(file, header) : QStringLiteral("damaged");
    if (file.code())
        return file.code();
    if (problem.isEmpty() && file.cut())
        problem = QStringLiteral("damaged");
    if (!problem.isEmpty())
        error = QStringLiteral("the file is %1").arg(problem);
    return 0;
}

// The directory file's line and the pairs', written a piece at a time after `header`.
int savePairs(const QString &path, const QByteArray &header, const SyncState &state)
{
    PieceWriter writer(path);
    QByteArray &out = writer.out();
    out.append(header);
    out.append('\n');
    appendEscaped(out, state.directoryFile.toUtf8());
    out.append('\n');
    for (const SyncPair &pair : state.pairs) {
        appendPair(out, pair);
        writer.flushWhenFull();
    }
    return writer.commit();
}

} // namespace

CardHash cardHashOf(const QByteArray &bytes)
{
    CardHash hash;
    const QByteArray sha1 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    std::memcpy(hash.bytes.data(), sha1.constData(), hash.bytes.size());
    return hash;
}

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
    return loadFile(path, error, [&](LineFile &file, QByteArrayView header) {
        if (header.startsWith(kFormerStateHeader + '\t')) {
            state.olderFormat = true;
            return parseFormerState(file, header, state, formerCopy);
        }
        // The second format told no count; a state cut at a line's end would
        // otherwise read as one with fewer pairs, and those pairs' edits be undone.
        std::optional<qint64> count;
        if (header == kSecondStateHeader)
            state.olderFormat = true;
        else if (!parseStateHeader(header, file, state, count.emplace()))
            return QStringLiteral("damaged");
        const QString problem = parsePairs(file, state);
        if (problem.isEmpty() && count && *count != qint64(state.pairs.size()))
            return QStringLiteral("damaged");
        return problem;
    });
}

int SyncState::save(const QString &path) const
{
    QByteArray header = kStateHeader + '\t';
    appendNumber(header, generation);
    header.append('\t');
    appendNumber(header, pairs.size());
    return savePairs(path, header, *this);
}

int SyncJournal::load(const QString &path, SyncJournal &journal, QString &error)
{
    journal = SyncJournal();
    return loadFile(path, error, [&](LineFile &file, QByteArrayView header) {
        std::array<QByteArrayView, 4> columns;
        std::array<QByteArrayView, 3> wholeColumns;
        bool ok = true;
        if (splitColumns(header, columns) && columns[0] == kJournalHeader) {
            journal.baseGeneration = parseGeneration(columns[3], ok);
        } else if (splitColumns(header, wholeColumns) && wholeColumns[0] == kWholeJournalHeader) {
            journal.whole = true;
            std::copy(wholeColumns.begin(), wholeColumns.end(), columns.begin());
        } else {
            return QStringLiteral("damaged");
        }
        journal.fileBefore = QByteArray::fromBase64(columns[1].toByteArray());
        journal.fileAfter = QByteArray::fromBase64(columns[2].toByteArray());
        return ok ? parsePairs(file, journal.changes) : QStringLiteral("damaged");
    });
}

int SyncJournal::save(const QString &path) const
{
    QByteArray header = kJournalHeader + '\t' + fileBefore.toBase64() + '\t' + fileAfter.toBase64() + '\t';
    appendNumber(header, baseGeneration);
    return savePairs(path, header, changes);
}

} // namespace telkaro::sync
