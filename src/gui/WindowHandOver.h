#pragma once

#include "core/FoundRecords.h"

#include <QString>

class QWidget;

namespace telkaro {

// What the three windows hand over to each other: showing and hiding, the
// captions, the current file, the search results. Each window knows only
// this; the application object, which owns all three, carries every call to
// the window it is meant for, so that no window includes another's header.
class WindowHandOver
{
public:
    virtual ~WindowHandOver() = default;

    // The main window "Form1".
    virtual void showMainWindow() = 0;
    virtual void hideMainWindow() = 0;
    virtual QString currentFile() const = 0;
    virtual void setChangedFlag(const QString &flag) = 0;

    // The results window "Form2".
    virtual QWidget *resultsWindow() = 0;
    virtual void setResultsCaption(const QString &caption) = 0;
    virtual void beginSearch() = 0;
    virtual void showMatches(FoundRecords found) = 0;

    // The information window "Form3".
    virtual QWidget *infoWindow() = 0;
    virtual void showReadMe() = 0;
    virtual void showAbout() = 0;

protected:
    WindowHandOver() = default;
    WindowHandOver(const WindowHandOver &) = default;
    WindowHandOver &operator=(const WindowHandOver &) = default;
};

} // namespace telkaro
