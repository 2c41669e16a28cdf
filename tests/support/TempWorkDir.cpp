#include "support/TempWorkDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace telkaro::testing {

TempWorkDir::TempWorkDir()
    : m_previous(QDir::currentPath())
{
    // Resolved, so paths the program builds from the working directory match ours.
    QDir::setCurrent(QFileInfo(m_dir.path()).canonicalFilePath());
}

TempWorkDir::~TempWorkDir() { QDir::setCurrent(m_previous); }

QString TempWorkDir::filePath(const QString &name) const { return QDir::current().filePath(name); }

void TempWorkDir::writeFile(const QString &name, const QByteArray &content) const
{
    QFile file(filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write fixture %s", qPrintable(name));
    file.write(content);
}

QByteArray TempWorkDir::readFile(const QString &name) const
{
    QFile file(filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool TempWorkDir::hasFile(const QString &name) const { return QFileInfo(filePath(name)).isFile(); }

QStringList TempWorkDir::fileNames() const
{
    return QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace telkaro::testing
