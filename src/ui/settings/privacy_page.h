// PrivacyPage: "Data & privacy": who may send friend requests and who may write first (pending
// changes until Save), the data download and the way to delete the account.
#pragma once

#include "api/task_scope.h"
#include "ui/settings/account_hooks.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace tarvolin {

class DataDownload;
class Session;
class Workspace;

class PrivacyPage : public QWidget
{
    Q_OBJECT

public:
    // `partnerBlock`, when given, makes the partner part of the page under its parent.
    PrivacyPage(Workspace &workspace, Session &session, AccountHooks hooks,
                std::function<QWidget *(QWidget *parent)> partnerBlock = {}, QWidget *parent = nullptr);

    static QString friendTitle();
    static QString messageTitle();
    // Records a choice of the friend-request ("everyone", "servers") or message-request
    // ("servers", "friends") setting.
    void chooseFriendRequests(const QString &value);
    void chooseMessageRequests(const QString &value);

    QLabel *friendHint() const { return m_friendHint; }
    QLabel *messageHint() const { return m_messageHint; }
    DataDownload *download() const { return m_download; }
    QPushButton *deleteButton() const { return m_delete; }

private:
    void refresh();

    Workspace &m_ws;
    Session &m_session;
    QWidget *m_friends;
    QWidget *m_messages;
    QLabel *m_friendHint;
    QLabel *m_messageHint;
    DataDownload *m_download;
    QPushButton *m_delete;
    TaskScope m_tasks;
};

} // namespace tarvolin
