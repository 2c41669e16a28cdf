/*
 * Construction pushes Qt's override wait cursor and destruction pops it, so objects nest.
 */
#include "gui/BusyCursor.h"

#include <QApplication>

namespace telkaro {

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

} // namespace telkaro
