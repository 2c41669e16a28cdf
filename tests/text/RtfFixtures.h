#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace telkaro::testing {

// RTF files written by hand after the published RTF format in the shapes other
// programs write, each with the text a reader shows for it (paragraphs
// separated by '\n', a picture as U+FFFC).
struct RtfFixture
{
    const char *name;
    QByteArray rtf;
    QString text;
};

// One per code page the reader decodes, and the destinations that are not text.
const QList<RtfFixture> &codePageFixtures();
const QList<RtfFixture> &destinationFixtures();

// A 4 x 2 picture as a PNG or JPEG file ("PNG", "JPEG").
QByteArray pictureFile(const char *format);
// A paragraph with the picture in \pict, in hex or after \binN, shown at 40 x 20 pixels.
QByteArray rtfWithPicture(const QByteArray &blipWord, const QByteArray &data, bool binary = false);

} // namespace telkaro::testing
