#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The help file of HELP TOPICS and where it is found. It ships beside the
// program and may be replaced by the user's own copy in the working directory.
namespace telkaro::help {

inline const QString kHelpFileName = QStringLiteral("TELKARO.HLP");

// The folders looked in, in order: the working directory, the program's own
// folder, and share/telkaro beside it for an installed program.
QStringList helpFileFolders();

// The path of the first file called kHelpFileName, in any letter case, in
// the first folder that holds one; empty when no folder does.
QString findHelpFile(const QStringList &folders);

// The file's text, or nothing when it cannot be read. Of a file too long to
// show (kMaxPageBytes), only enough to tell so is read.
std::optional<QString> readHelpFile(const QString &path);

// The anchor at which topic `topic` of the help file starts.
inline QString topicAnchor(int topic) { return QStringLiteral("topic%1").arg(topic); }

} // namespace telkaro::help
