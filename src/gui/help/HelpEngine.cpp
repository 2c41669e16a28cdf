#include "gui/help/HelpEngine.h"

#include "core/HelpFile.h"
#include "core/HelpPageLimits.h"
#include "gui/help/HelpViewer.h"

namespace telkaro::help {
namespace {

// One viewer per owner, kept between calls, so a second HELP TOPICS brings
// the same window forward instead of opening another.
HelpViewer *viewerFor(QWidget *owner)
{
    if (owner) {
        if (auto *viewer = owner->findChild<HelpViewer *>(QString(), Qt::FindDirectChildrenOnly))
            return viewer;
    }
    auto *viewer = new HelpViewer(owner);
    if (!owner)
        viewer->setAttribute(Qt::WA_DeleteOnClose);
    return viewer;
}

} // namespace

void showTopic(QWidget *owner, int topic) { showTopicFrom(owner, topic, helpFileFolders()); }

void showTopicFrom(QWidget *owner, int topic, const QStringList &folders)
{
    HelpViewer *viewer = viewerFor(owner);
    const QString path = findHelpFile(folders);
    if (path.isEmpty()) {
        viewer->showMissing(folders);
    } else if (const std::optional<QString> page = readHelpFile(path)) {
        if (fitsTheViewer(*page))
            viewer->showTopic(*page, topic);
        else
            viewer->showUnshowable(path);
    } else {
        viewer->showUnreadable(path);
    }
    viewer->bringUp();
}

} // namespace telkaro::help
