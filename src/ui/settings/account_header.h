// AccountHeader: the top of the settings navigation: the account's avatar with its status, its
// name and "Edit profile", which opens the profile editor. Without an editor to open it shows the
// avatar and the name only, and takes no tap.
#pragma once

#include "api/models/wire_enums.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace tarvolin {

class Workspace;

class AccountHeader : public QWidget
{
    Q_OBJECT

public:
    // `onTap` opens the profile editor; none leaves the header a plain picture and name.
    AccountHeader(Workspace &workspace, std::function<void(QWidget *header)> onTap, QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void fill();

    Workspace &m_ws;
    std::function<void(QWidget *)> m_onTap;
    bool m_hovered = false;
    // What the header shows, to tell a change that concerns it.
    QString m_name;
    QString m_picture;
    PresenceStatus m_status = PresenceStatus::Online;
    QWidget *m_content = nullptr;
};

} // namespace tarvolin
