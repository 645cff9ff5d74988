// SoundboardPopup: the soundboard floating above the control that opened it, over a transparent
// barrier across the window that closes it when pressed, with an arrow pointing at the control.
#pragma once

#include "ui/voice_panels/soundboard_popup_geometry.h"

#include <QPointer>
#include <QWidget>

namespace tarvolin {

class SoundboardPanel;

class SoundboardPopup : public QWidget
{
    Q_OBJECT

public:
    // Covers `window` and takes `panel` over.
    SoundboardPopup(QWidget *window, QRect anchor, std::optional<int> roomTop, SoundboardPanel *panel);
    ~SoundboardPopup() override;

    SoundboardPanel *panel() const { return m_panel; }
    QRect panelRect() const;

Q_SIGNALS:
    // The popup is going: closed, or taken down with its window.
    void gone();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void arrange();

    QRect m_anchor;
    std::optional<int> m_roomTop;
    QPointer<QWidget> m_focusBefore;
    SoundboardPanel *m_panel;
    bool m_gone = false;
};

} // namespace tarvolin
