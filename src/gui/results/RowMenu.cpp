/*
 * Builds the context menu of a result row afresh at each request, from the row's two phone columns
 * and the file's deleted entries. Calls come first, then copies, then the offer to bring entries
 * back. Since popping up doesn't wait for a choice, the actions carry their own copies of the
 * number, address or entries they need.
 */
#include "gui/results/RowMenu.h"

#include "contacts/phone/HomeRegion.h"
#include "contacts/phone/PhoneNumbers.h"
#include "core/PhoneNumbers.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QUrl>

namespace telkaro {

RowMenu::RowMenu(QWidget *owner)
    : QObject(owner)
    , m_owner(owner)
    , m_calls(owner)
    , m_bringBack(owner)
{}

void RowMenu::popUp(const RowTexts &texts, const QString &fileName, const QPoint &globalPos)
{
    const QStringList numbers = phoneNumbersOf(texts[2], texts[3]);
    std::vector<HistoryEntry> deleted = BringBack::offered(fileName);
    if (numbers.isEmpty() && deleted.empty())
        return;
    auto *menu = new QMenu(m_owner);
    menu->setObjectName(QStringLiteral("rowMenu"));
    // The menu frees itself on closing; otherwise each request would leave one more child on the
    // owner.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The region is read at each menu, as the command-line tool reads it at
    // each start; a desktop's phone program dials what sync writes to cards.
    const contacts::PhoneNumbers rules(contacts::HomeRegion::knownFromEnvironment());
    for (const QString &number : numbers) {
        // A number that yields no address gets no Call item, yet the loop below still offers to
        // copy it.
        const QUrl uri(rules.telUri(number));
        if (!uri.isEmpty())
            menu->addAction(QStringLiteral("Call ") + number, this, [this, uri] { m_calls.call(uri); });
    }
    menu->addSeparator();
    for (const QString &number : numbers)
        menu->addAction(
            QStringLiteral("Copy ") + number, this, [number] { QApplication::clipboard()->setText(number); });
    if (!deleted.empty()) {
        menu->addSeparator();
        menu->addAction(QStringLiteral("Bring back deleted entries..."), this,
            [this, fileName, deleted = std::move(deleted)] { m_bringBack.choose(fileName, deleted); });
    }
    menu->popup(globalPos);
}

} // namespace telkaro
