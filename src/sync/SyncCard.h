#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace telkaro::sync {

// One property of a card: the bytes it was read from, and what changing it
// needs. What it means is the vCard reader's business (contacts/vcard/VCardParser.h).
struct SyncCardProperty
{
    QByteArray raw; // its physical lines, folds and line ends included
    QByteArray head; // unfolded, up to the colon: group, name and parameters
    QString name; // upper case, without its group
    QString valueKind; // the VALUE parameter, lower case
    QString value; // unfolded and still escaped
};

// A vCard as its file holds it: its properties in order, each kept as the
// bytes it was read from, so that whatever an entry does not take (EMAIL,
// PHOTO, groups, parameters, extensions) goes back byte for byte. Only
// vCard 3.0 and 4.0, the versions of CardDAV, whose lines fold in one way.
class SyncCard
{
public:
    // One vCard 3.0 or 4.0 in UTF-8; nothing and `error` set otherwise.
    static std::optional<SyncCard> parse(const QByteArray &content, QString &error);

    QByteArray bytes() const;
    const QList<SyncCardProperty> &properties() const { return m_properties; }
    int indexOf(const QString &name) const; // the first property of that name, or -1
    QString uid() const;

    // A property made anew from its head and escaped value, folded.
    static SyncCardProperty property(const QByteArray &head, const QByteArray &value);
    void replace(int index, const SyncCardProperty &property);
    void remove(int index);
    void insertBeforeEnd(const SyncCardProperty &property);

private:
    QList<SyncCardProperty> m_properties; // BEGIN and END included
};

} // namespace telkaro::sync
