/*
 * Sends single lines to a device in UTF-8; tell puts the tool's name before them.
 */
#include "tool/Streams.h"

#include <QIODevice>

namespace telkaro::tool {

void Streams::say(QIODevice &device, const QString &line) { device.write((line + QLatin1Char('\n')).toUtf8()); }

void Streams::tell(const QString &text) { say(err, kToolName + QStringLiteral(": ") + text); }

} // namespace telkaro::tool
