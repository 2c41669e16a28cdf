/*
 * Finds files by names whose letter case may differ from the one on disk. A path is split at its
 * last slash and only the part after it is compared without case, against the directory's listing;
 * the folders before it must be spelled exactly. Existence tests combine that lookup, or the '*'
 * matcher, with a stat that accepts regular files only.
 */
#include "platform/FileNames.h"

#include "platform/TextRules.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

namespace telkaro::files {
namespace {

struct Split
{
    QString dir; // "." for a bare name
    QString prefix; // what stands before the name in the path, slash included
    QString name;
};

Split split(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {QStringLiteral("."), QString(), path};
    // "/a" needs the special case, as the text before its slash is empty; "x/a" gives "x", "x/"
    // and "a".
    return {slash == 0 ? QStringLiteral("/") : path.left(slash), path.left(slash + 1), path.mid(slash + 1)};
}

bool isFile(const QString &path)
{
    struct stat st
    {
    };
    // stat() follows links, so a link to a regular file counts and one that leads nowhere does
    // not.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QStringList filesIn(const QString &dir, QDir::Filters extra)
{
    return QDir(dir).entryList(QDir::Files | extra, QDir::Name);
}

} // namespace

QString resolve(const QString &path)
{
    // The exact spelling wins even when another entry differs only in case.
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const Split parts = split(path);
    // Entries come sorted by name, so the first of several case variants is taken.
    for (const QString &entry : filesIn(parts.dir, QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (text::equalsFolded(entry, parts.name))
            return parts.prefix + entry;
    }
    return path;
}

QString followLinks(const QString &path)
{
    QString resolved = resolve(path);
    const QFileInfo info(resolved);
    if (!info.isSymLink())
        return resolved;
    const QString end = info.canonicalFilePath();
    return end.isEmpty() ? resolved : end;
}

bool matchesPattern(QStringView name, QStringView pattern)
{
    // Iterative '*' matching with one backtrack point: linear in practice.
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        // Tested before equality, so that a '*' in the name itself cannot use up the wildcard. It
        // first stands for nothing.
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && text::equalsFolded(name.mid(n, 1), pattern.mid(p, 1))) {
            ++n;
            ++p;
        } else if (starP >= 0) {
            // The last '*' takes one more character and matching resumes after it: for "aab" and
            // "*ab" it first takes nothing, fails at the second character, then takes "a" and
            // succeeds.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

bool exists(const QString &pattern)
{
    if (pattern.isEmpty())
        return false;
    const Split parts = split(pattern);
    if (!parts.name.contains(QLatin1Char('*')))
        return isFile(resolve(pattern));
    for (const QString &entry : filesIn(parts.dir, QDir::Hidden)) {
        if (matchesPattern(entry, parts.name) && isFile(QDir(parts.dir).filePath(entry)))
            return true;
    }
    return false;
}

QStringList list(const QString &dir, const QString &pattern)
{
    QStringList matching;
    for (const QString &entry : filesIn(dir, {})) {
        if (matchesPattern(entry, pattern))
            matching.append(entry);
    }
    return matching;
}

bool isReadOnly(const QString &path)
{
    struct stat st
    {
    };
    // A file that cannot be examined counts as writable here.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

QString workingDirectory() { return QDir::currentPath(); }

QString inWorkingDirectory(const QString &name) { return workingDirectory() + QLatin1Char('/') + name; }

} // namespace telkaro::files
