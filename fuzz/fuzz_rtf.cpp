// The RTF reader over any bytes, then the writer over what it read and the
// reader again over what the writer made: none may fault.
#include "text/Rtf.h"

#include <QGuiApplication>
#include <QTextDocument>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTextDocument document;
    telkaro::rtf::load(QByteArray(reinterpret_cast<const char *>(data), int(size)), document);
    QTextDocument again;
    telkaro::rtf::load(telkaro::rtf::save(document), again);
    return 0;
}
