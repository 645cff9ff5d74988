// The drawer that slides in from the window's trailing edge below 1024 logical pixels: the
// server's member list or the partner's profile, over a scrim that closes it.
#pragma once

#include "ui/shell/pane_rules.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tarvolin {

class ShellDrawer : public QWidget
{
    Q_OBJECT

public:
    explicit ShellDrawer(QWidget *parent = nullptr);

    // Opens with `drawer`'s content; a drawer of kind none opens nothing.
    void open(const Drawer &drawer);
    void close();
    bool isOpen() const { return !isHidden(); }
    Drawer shown() const { return m_drawer; }
    QWidget *panel() const { return m_panel; }
    // Makes the member list when the drawer opens on it.
    void setMembersMaker(std::function<QWidget *(QWidget *parent)> maker) { m_membersMaker = std::move(maker); }
    void setProfileMaker(std::function<QWidget *(QWidget *parent)> maker) { m_profileMaker = std::move(maker); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    Drawer m_drawer;
    QPointer<QWidget> m_panel;
    std::function<QWidget *(QWidget *parent)> m_membersMaker;
    std::function<QWidget *(QWidget *parent)> m_profileMaker;
};

} // namespace tarvolin
