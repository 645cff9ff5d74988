// SignalBars: three bars of rising height in the phase's colour; the last two are dimmed unless
// the call is connected. It measures nothing.
#pragma once

#include "design_system/palette.h"

#include <QWidget>

namespace tarvolin {

class SignalBars : public QWidget
{
    Q_OBJECT

public:
    SignalBars(QColor TarvolinPalette::*colour, bool connected, QWidget *parent = nullptr);

    bool isConnected() const { return m_connected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor TarvolinPalette::*m_colour;
    bool m_connected;
};

} // namespace tarvolin
