// Writes a generated vdir for the sync's process-level measurements: CARDS
// vCard 3.0 files of about 4 KB each, a quarter of them with a 3 KB photo.
//   telkaro-generate-vdir CARDS FOLDER
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>

namespace {

// Folds a line as vCard asks: pieces of 74 bytes, each after the first behind one space, so that
// no line exceeds 75 bytes before its CRLF.
QByteArray folded(const QByteArray &line)
{
    QByteArray out;
    for (qsizetype at = 0; at < line.size(); at += 74)
        out += (at ? " " : "") + line.mid(at, 74) + "\r\n";
    return out;
}

QByteArray card(qint64 n)
{
    const QByteArray number = QByteArray::number(n);
    QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Generator//EN\r\nUID:card-" + number + "\r\nN:Family"
        + number + ";Given" + number + ";;;\r\nFN:Given" + number + " Family" + number + "\r\nTEL;TYPE=CELL:+49 170 "
        + number + "\r\nTEL;TYPE=WORK:+49 30 " + number + "\r\nEMAIL;TYPE=INTERNET:given" + number
        + "@example.org\r\nADR;TYPE=HOME:;;Street " + number + ";Town;;12345;DE\r\nBDAY:1980-01-01\r\n";
    const bool photo = n % 4 == 0;
    // 3000 bytes encode to 4000 base64 characters; the cut to 3000 falls on a multiple of four, so
    // the text still decodes, to 2250 bytes.
    if (photo)
        card += folded("PHOTO;ENCODING=b;TYPE=JPEG:" + QByteArray(3000, char('A' + n % 26)).toBase64().left(3000));
    // The note fills what the photo leaves, so that cards with and without one end near 4 KB; the
    // bytes added by folding the note are not counted.
    const qsizetype note = 4096 - card.size() - 64;
    if (note > 0)
        card += folded("NOTE:" + QByteArray(note, char('a' + n % 26)));
    return card + "END:VCARD\r\n";
}

} // namespace

int main(int argc, char **argv)
{
    bool countOk = false;
    const qint64 cards = argc == 3 ? QString::fromLocal8Bit(argv[1]).toLongLong(&countOk) : -1;
    if (!countOk || cards < 0) {
        std::fprintf(stderr, "usage: telkaro-generate-vdir CARDS FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(folder);
    // Opening for writing truncates, so a second run replaces cards of the same number, while
    // cards beyond a smaller new count stay.
    for (qint64 n = 0; n < cards; ++n) {
        QFile file(QStringLiteral("%1/card-%2.vcf").arg(folder).arg(n));
        if (!file.open(QIODevice::WriteOnly) || file.write(card(n)) < 0) {
            std::fprintf(stderr, "telkaro-generate-vdir: %s: cannot write\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
