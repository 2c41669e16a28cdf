#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace telkaro::testing {

// Makes a fresh temporary directory the working directory for its lifetime,
// since the program works in the process's working directory.
class TempWorkDir
{
public:
    TempWorkDir();
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir &) = delete;
    TempWorkDir &operator=(const TempWorkDir &) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const;

    void writeFile(const QString &name, const QByteArray &content) const;
    QByteArray readFile(const QString &name) const;
    bool hasFile(const QString &name) const;
    QStringList fileNames() const; // every entry, sorted

private:
    QString m_previous;
    QTemporaryDir m_dir;
};

} // namespace telkaro::testing
