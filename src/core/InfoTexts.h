#pragma once

#include <QStringList>

// The two fixed texts of the information window, line by line. They belong to
// the window's design: nothing loads or changes them at run time.
namespace telkaro::info {

// The latest-changes notes, 27 lines; the last one is empty.
const QStringList &readMeLines();

// The maker, the terms of use, the machines it was tried on and the
// disclaimer, 45 lines.
const QStringList &aboutLines();

// The lines as one plain text, one line per paragraph of the text box.
QString asPlainText(const QStringList &lines);

} // namespace telkaro::info
