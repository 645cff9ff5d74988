// FriendsNow: the "Now" column beside the friends page: friends streaming, voice channels with
// friends in them and games friends play, each with its quick actions. It rebuilds when a
// presence, friendship, voice state or server changes, and once a minute, so that play times
// move on.
#pragma once

#include "api/task_scope.h"
#include "ui/friends/now_lists.h"

#include <QTimer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace tarvolin {

class PersonActions;
class VoiceEngine;
class Workspace;

class FriendsNow : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        VoiceEngine *voice = nullptr;      // none: rooms offer no joining
        PersonActions *people = nullptr;   // the profile card
        std::function<void()> onOpened;    // a conversation or a channel was opened
    };
    // The clock the lists and play times read; the wall clock unless a test feeds one.
    using Clock = std::function<QDateTime()>;

    FriendsNow(Workspace &workspace, Inputs inputs, QWidget *parent = nullptr, Clock clock = {});

    // The section titles shown, in order; empty with the quiet state.
    QStringList sections() const { return m_sections; }
    bool isQuiet() const { return m_sections.isEmpty(); }
    const QTimer &tick() const { return m_tick; }
    // Joins the room's channel without waiting, opens it and tells the page.
    void join(const QString &channelId);
    void message(const QString &accountId);
    void openProfile(QWidget *anchor, const QString &accountId);
    QString playTime(const NowPlayer &player) const;

public Q_SLOTS:
    void rebuild();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QCoro::Task<> messaging(QString accountId);
    QWidget *liveCard(const NowLive &live, QWidget *parent);
    QWidget *roomCard(const NowRoom &room, QWidget *parent);
    QWidget *gameCard(const NowGame &game, QWidget *parent);

    Workspace &m_ws;
    Inputs m_inputs;
    Clock m_clock;
    QTimer m_tick;
    QTimer m_soon;
    QWidget *m_body;
    QVBoxLayout *m_list;
    QStringList m_sections;
    TaskScope m_tasks;
};

} // namespace tarvolin
