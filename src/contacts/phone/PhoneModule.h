#pragma once

#include "contacts/phone/PhoneLibrary.h"

#include <QString>

namespace telkaro::contacts {

// The module that holds the phone-number library (telkaro-phone.so): in the
// private folder of the installed programs, or where the build made it for
// a program of the build.
class PhoneModule
{
public:
    // The module's library, loaded by the first call from any thread; null
    // when it cannot be loaded, which the first call says on standard error
    // ("telkaro-tool: the dialling rules cannot be loaded from ...").
    static const phonelibrary::Library *library();

    // The module the running program loads; empty when the program's own
    // folder is not known.
    static QString path();
    // The library of the module at `path`; null when it cannot be loaded.
    static const phonelibrary::Library *load(const QString &path);
    // What the programs say when it cannot be loaded, after their name.
    static QString failureText(const QString &path);
};

} // namespace telkaro::contacts
