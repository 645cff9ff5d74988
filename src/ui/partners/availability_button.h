// AvailabilityButton: whether team offers may come (not looking, open to play, looking now), as
// the partner store holds it, and the menu that sends another choice through the store. Wide: an
// outlined button with the tone's dot, the label and a chevron; compact: a round gamepad button
// with the dot at its corner and the label as its tooltip. The screen changes only once the store
// applied the server's reply.
#pragma once

#include "api/models/partner_records.h"

#include <QAbstractButton>
#include <QFrame>
#include <QPointer>

namespace tarvolin {

class Workspace;
struct TarvolinPalette;

// The dot colour of a value.
QColor availabilityTone(const TarvolinPalette &palette, Availability value);

// The open menu: one entry per value, the current one checked.
class AvailabilityMenu : public QFrame
{
    Q_OBJECT

public:
    AvailabilityMenu(Workspace &workspace, QWidget *anchor);
    // Closes the menu and sends the value.
    void choose(Availability value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Workspace &m_ws;
};

class AvailabilityButton : public QAbstractButton
{
    Q_OBJECT

public:
    AvailabilityButton(Workspace &workspace, bool compact, QWidget *parent = nullptr);

    QString label() const;
    AvailabilityMenu *menu() const { return m_menu; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void toggle();

    Workspace &m_ws;
    bool m_compact;
    QPointer<AvailabilityMenu> m_menu;
};

} // namespace tarvolin
