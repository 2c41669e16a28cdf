#pragma once

#include "core/HistoryEntry.h"

#include <QString>
#include <vector>

class QWidget;

namespace telkaro {

// "Bring back deleted entries...": the latest deleted entries of a directory
// file's history, in a list to pick one from; the one picked is appended to
// the file as telkaro-tool restore appends it, and a box says so. What the
// results window shows stays as it was until the next search.
class BringBack
{
public:
    static constexpr int kListed = 20;

    explicit BringBack(QWidget *parent)
        : m_parent(parent)
    {}

    // The entries to offer, newest first; none when the history holds none
    // or cannot be read.
    static std::vector<HistoryEntry> offered(const QString &fileName);
    // Lists the entries and brings back the one the user picks, if any.
    void choose(const QString &fileName, const std::vector<HistoryEntry> &entries) const;

private:
    void bringBack(const QString &fileName, const HistoryEntry &entry) const;

    QWidget *m_parent;
};

} // namespace telkaro
