// Every place of the signed-in account that the quick switcher can go to, in list order: the
// conversations (never the requests), the text channels of the servers in rail order, then the
// friends who have no one-to-one conversation yet.
#pragma once

#include "ui/quick_switcher/switcher_rows.h"

#include <QHash>
#include <QObject>
#include <QPointer>

namespace tarvolin {

class Workspace;

// Each place's open action goes through the store; it does nothing once the store is gone.
QList<SwitcherPlace> switcherPlaces(Workspace &workspace);

// The places of switcherPlaces(), read whole once and then kept up to date from the store's
// signals: a channel's counts change its place alone, a conversation that moved moves its place,
// and a change of the conversations, servers or friends reads them whole again when next asked.
class SwitcherPlaceList : public QObject
{
    Q_OBJECT

public:
    explicit SwitcherPlaceList(Workspace &workspace, QObject *parent = nullptr);

    const QList<SwitcherPlace> &places();

Q_SIGNALS:
    // The places changed; read them again.
    void changed();

private:
    void readAgain();
    void recount(const QString &channelId);
    void recountAll();
    void move(const QString &channelId);
    // Takes the channel's counts into its place; false for a channel without a place.
    bool takeCounts(qsizetype row);

    QPointer<Workspace> m_workspace;
    QList<SwitcherPlace> m_places;
    QHash<QString, qsizetype> m_rows;   // channel id to its place
    bool m_stale = true;
};

} // namespace tarvolin
