#pragma once

#include "core/EntryRecord.h"
#include "platform/Faults.h"
#include "platform/HostCalls.h"

#include <QByteArray>
#include <QString>

namespace telkaro {

// A handle on a directory file: a headerless run of 135-byte records. Every
// operation that fails stores its code as the pending I/O error (io::fail)
// and otherwise leaves it alone; callers check it in their own style.
//
// While open, the file carries an advisory write lock, so that a second copy
// of the program cannot interleave its writes with ours: its open fails with
// "File access denied". An open that gets the lock checks that the name still
// refers to the file it locked, and opens again if another process renamed a
// new file over it meanwhile.
class DirectoryFile
{
public:
    static constexpr int kRecordSize = 135;
    // Another process's rewrite takes well under a second; this is how long an
    // open waits for it before giving up.
    static constexpr int kLockPatienceMs = 10000;

    DirectoryFile() = default;
    explicit DirectoryFile(const QString &name) { bind(name); }
    ~DirectoryFile();
    DirectoryFile(const DirectoryFile &) = delete;
    DirectoryFile &operator=(const DirectoryFile &) = delete;

    void bind(const QString &name) { m_name = name; }
    const QString &name() const { return m_name; }
    bool isOpen() const { return m_fd >= 0; }

    // Read and write, at record 0. A lock another process holds is waited
    // for (kLockPatienceMs); when it is still held, the open fails with
    // io::code::HeldElsewhere. A name that leads to anything but a regular
    // file (a folder, a FIFO, a device) is refused.
    void openExisting();
    // New, at record 0: whatever had the name before (a file no live process
    // holds, a link: never its target) is removed first, and the file is
    // made anew, exclusively.
    void create();
    // Takes over `fd`, a new file the caller made, at record 0.
    void adoptNew(host::Descriptor fd);
    void seek(qint64 record);
    void read(EntryRecord &record);
    // Reads the next `count` records in one go and returns their bytes in
    // place, valid until the next operation; nullptr after a failure (fewer
    // than `count` whole records left: "Read beyond end of file").
    const char *readRecords(qint64 count);
    // The same for `count` records from record `first`, read into `into`,
    // the position and the read window left alone, so that threads may read
    // shares of one open file at once; false after a failure, which is
    // pending on the calling thread. For a file with no writes pending.
    bool readRecordsAt(qint64 first, qint64 count, char *into) const;
    void write(const EntryRecord &record);
    qint64 recordCount(); // -1 when not open
    bool atEnd(); // true when not open
    void close();
    void erase(); // the bound file, which must be closed
    void rename(const QString &newName); // never replaces an existing file
    void flush(); // to the disk
    void replace(const QString &target); // rename over target in one step

    // Keeps the file's lock after close() until the descriptor returned goes:
    // a rewrite holds the old file and its new version locked until the new
    // one has taken the name.
    host::Descriptor holdLock() const;

private:
    void seekChecked(qint64 record);
    void readChecked(EntryRecord &record);
    static bool failIfInjected(FileOp op);
    bool ensureOpen(int codeWhenClosed);
    bool openLocked();
    bool lockOpened(int fd);
    void adopt(int fd);
    bool writeOut();
    // Bytes read, fewer after a failure (pending), -1 after a failed call.
    qint64 readFully(char *into, qint64 wanted, qint64 offset) const;
    int writeAt(const QByteArray &bytes, qint64 offset) const; // 0 or the errno
    void closeQuietly();

    QString m_name;
    int m_fd = -1;
    qint64 m_position = 0; // in records
    qint64 m_size = 0; // in bytes, including bytes still in m_writeBuffer
    qint64 m_sizeOnDisk = 0; // in bytes, without them

    // Reads are served from a window of the file and writes that follow each
    // other are gathered, so a scan costs a few large reads, not one per record.
    QByteArray m_readBuffer;
    qint64 m_readStart = 0;
    QByteArray m_writeBuffer;
    qint64 m_writeStart = 0;
};

// A scan seeks and reads once per record, so the common case, a record inside
// the read window with no fault armed, costs no call; every other case takes
// the full path.
inline void DirectoryFile::seek(qint64 record)
{
    if (!faults::anyArmed() && isOpen() && record >= 0)
        m_position = record;
    else
        seekChecked(record);
}

inline void DirectoryFile::read(EntryRecord &record)
{
    const qint64 offset = m_position * kRecordSize;
    if (!faults::anyArmed() && isOpen() && m_writeBuffer.isEmpty() && offset >= m_readStart
        && offset + kRecordSize <= m_readStart + m_readBuffer.size()) {
        record.setRaw(m_readBuffer.constData() + (offset - m_readStart));
        ++m_position;
    } else {
        readChecked(record);
    }
}

} // namespace telkaro
