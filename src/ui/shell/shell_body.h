// The shell's main area: the skeleton until READY, then the rail, the sidebar, the content pane
// and the side panel, arranged for the width band. Panes are made again only when what they show
// changes, not at every notification of the store.
#pragma once

#include "ui/shell/pane_rules.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace tarvolin {

class MeCard;
class Rail;
class Shell;

class ShellBody : public QWidget
{
    Q_OBJECT

public:
    explicit ShellBody(Shell &shell, QWidget *parent = nullptr);

    // Lays the panes out again from the store and the shell's flags.
    void refresh(bool narrow, bool wide);

    Rail *rail() const { return m_rail; }
    QWidget *sidebar() const { return m_sidebar; }
    QWidget *content() const { return m_content; }
    QWidget *sidePanel() const { return m_side; }
    // The skeleton while the store waits for READY.
    QWidget *skeleton() const { return m_skeleton; }
    MeCard *meCard() const { return m_meCard; }
    SidePanel sidePanelShown() const { return m_shape.side; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Everything a change of which makes the panes again.
    struct Shape
    {
        bool loaded = false;
        bool narrow = false;
        bool wide = false;
        bool alone = false;   // narrow: the content pane alone
        bool home = false;
        QString guildId;
        QString channelId;
        ContentPane content = ContentPane::Chat;
        SidePanel side;
        bool offersMembers = false;

        bool operator==(const Shape &) const = default;
    };

    Shape shapeNow(bool narrow, bool wide) const;
    void rebuild();
    QWidget *makeSidebar();
    QWidget *makeContent();
    QWidget *makeSide();
    // The chat pane of the open channel or conversation.
    QWidget *makeTalk(std::function<void()> back, std::function<void()> close);
    // The voice room of the open voice channel or of the team.
    QWidget *makeRoom(std::function<void()> back);
    void arrange();
    // The frame around sidebar, content and side panel on windows 600 wide and more.
    QRect frameRect() const;

    Shell &m_shell;
    Shape m_shape;
    bool m_built = false;
    Rail *m_rail = nullptr;
    MeCard *m_meCard = nullptr;   // the own card over the bottom of the rail and the sidebar
    QPointer<QWidget> m_skeleton;
    QPointer<QWidget> m_sidebar;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_side;
};

} // namespace tarvolin
