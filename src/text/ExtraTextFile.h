#pragma once

#include "text/RtfLosses.h"

#include <QString>

class QTextDocument;

namespace telkaro {

// The extra-text file of one entry, named by extraTextFileName, an RTF
// document. Letter case follows the program's file-name rule (files::resolve),
// as the read and the safe save do, so the file found is the file replaced.
// Failures throw io::IoError with the code whose text the error box shows.
class ExtraTextFile
{
public:
    ExtraTextFile(const QString &name, const QString &surname);

    const QString &fileName() const { return m_fileName; }

    // A file of that name; a directory of that name does not count.
    bool exists() const;
    // Replaces the document with the file's text and tells what of the file
    // it could not take in. A failed read leaves the document untouched.
    rtf::Losses loadInto(QTextDocument &document) const;
    // Creates or replaces the file whole; a failure leaves the earlier file as
    // it was. The empty name is refused.
    void save(const QTextDocument &document) const;

private:
    QString m_fileName;
};

} // namespace telkaro
