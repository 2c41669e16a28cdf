#pragma once

#include "contacts/phone/PhoneNumbers.h"
#include "core/EntryRecord.h"

#include <QStringList>
#include <functional>

namespace telkaro::contacts {

// The telephone numbers of a directory file that the home region's rules
// find impossible (too long or too short for their country), and when
// strict also those of no range a country has given out. A local number
// without its area code is possible, so an old phone book is not flagged
// unless asked to be strict. Nameless records (deleted entries) are left out.
class PhoneCheck
{
public:
    // `tell` is handed each batch's lines, in file order, as soon as they are found:
    // entry 12 (Anna Berg): PHONE2 "+49 30 123456789012345" is not a possible number
    PhoneCheck(const QString &region, bool strict, std::function<void(const QStringList &)> tell);

    // Takes a run of `count` records as the file holds them, record `first`
    // and the ones after it; the runs follow each other in file order. They
    // are checked in batches on all cores, a share of each batch in a process
    // of its own: each number costs the library some microseconds, and its
    // rules are one object behind one lock, which threads would wait for.
    void add(qint64 first, const char *records, qint64 count);
    // Checks what is left.
    void finish();

private:
    void checkBatch();
    QStringList checkPart(qint64 first, const char *records, qint64 count) const;
    QString findingOf(const char *raw, Field field) const;

    PhoneNumbers m_numbers;
    bool m_strict;
    QByteArray m_batch;
    qint64 m_batchFirst = 0;
    std::function<void(const QStringList &)> m_tell;
};

} // namespace telkaro::contacts
