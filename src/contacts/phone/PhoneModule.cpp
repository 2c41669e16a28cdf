#include "contacts/phone/PhoneModule.h"

#include "contacts/phone/PhoneModulePlaces.h"

#include "platform/HostCalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno> // program_invocation_short_name
#include <cstdio>

namespace telkaro::contacts {
namespace {

// The running program's folder, its links resolved; empty when the system
// does not tell.
QString programFolder()
{
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return program.isEmpty() ? QString() : QFileInfo(program).absolutePath();
}

bool isInFolder(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

QString PhoneModule::path()
{
    // A program of the build loads the build's module, wherever in the build
    // it is (the tests have folders of their own); an installed one its own.
    // Never a folder relative to the working one.
    const QString folder = programFolder();
    if (folder.isEmpty())
        return {};
    if (isInFolder(folder, QStringLiteral(TELKARO_BUILD_FOLDER)))
        return QStringLiteral(TELKARO_PHONE_MODULE_BUILT);
    return QDir::cleanPath(folder + QLatin1Char('/') + QStringLiteral(TELKARO_PHONE_MODULE_INSTALLED));
}

const phonelibrary::Library *PhoneModule::load(const QString &path)
{
    void *module = path.isEmpty() ? nullptr : host::loadModule(QFile::encodeName(path));
    if (!module)
        return nullptr;
    auto *entry = reinterpret_cast<phonelibrary::Entry *>(host::moduleSymbol(module, phonelibrary::kEntryName));
    return entry ? entry() : nullptr;
}

QString PhoneModule::failureText(const QString &path)
{
    return QStringLiteral(
        "the dialling rules cannot be loaded from %1: telephone numbers are read by their digits alone")
        .arg(path.isEmpty() ? QStringLiteral("the program's folder") : path);
}

const phonelibrary::Library *PhoneModule::library()
{
    static const phonelibrary::Library *const loaded = [] {
        const QString modulePath = path();
        const phonelibrary::Library *library = load(modulePath);
        if (!library)
            std::fprintf(
                stderr, "%s: %s\n", program_invocation_short_name, failureText(modulePath).toUtf8().constData());
        return library;
    }();
    return loaded;
}

} // namespace telkaro::contacts
