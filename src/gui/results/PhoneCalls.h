#pragma once

class QUrl;
class QWidget;

namespace telkaro {

// Hands a tel: URI to the desktop's program for phone calls (GNOME Calls,
// KDE Connect, a SIP phone...). Opening a URI succeeds as soon as xdg-open
// has started, whatever it then finds, so the desktop is asked first whether
// a program for tel: is registered at all; without one a box says so.
class PhoneCalls
{
public:
    explicit PhoneCalls(QWidget *parent)
        : m_parent(parent)
    {}

    void call(const QUrl &uri) const;

private:
    static bool hasCallProgram();
    static bool open(const QUrl &uri);

    QWidget *m_parent;
};

} // namespace telkaro
