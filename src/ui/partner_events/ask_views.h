// The join requests around a team room. AskList: the leader's list for one room, the requests
// waiting for an answer with their countdowns and what the leader should know of each asker, then
// the seats held for those accepted. MyAsk: the user's own request to one team, by its state. Both
// hold no state; their hosts make them again when the partner store or the team search changes.
#pragma once

#include "api/models/partner_records.h"
#include "ui/partners/time_left.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace tarvolin {

class GameSearch;
class PersonActions;
class Workspace;

class AskList : public QWidget
{
    Q_OBJECT

public:
    // `people` opens an asker's profile; none leaves the faces without a tap. `now` none: the
    // partner store's clock.
    AskList(Workspace &workspace, std::shared_ptr<GameSearch> search, PersonActions *people = nullptr,
            TimeLeft::Clock now = {}, QWidget *parent = nullptr);

    // Whether any request shows; an empty list shows nothing at all.
    bool isEmpty() const { return m_empty; }

private:
    QWidget *pending(const QString &accountId, const Ask &ask);
    QWidget *held(const QString &accountId, const Ask &ask);
    QWidget *face(const QString &accountId, int size, QWidget *parent);

    Workspace &m_ws;
    std::shared_ptr<GameSearch> m_search;
    PersonActions *m_people;
    TimeLeft::Clock m_now;
    bool m_empty = true;
};

class MyAsk : public QWidget
{
    Q_OBJECT

public:
    MyAsk(Workspace &workspace, std::shared_ptr<GameSearch> search, const Ask &ask, std::function<void()> onJoin,
          TimeLeft::Clock now = {}, QWidget *parent = nullptr);

private:
    QWidget *note(const QString &icon, const QString &text, QWidget *end);
};

} // namespace tarvolin
