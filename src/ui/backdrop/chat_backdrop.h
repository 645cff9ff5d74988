// The chat backdrop behind a pane's messages and composer, following the settings: the painter
// that a pane can draw itself, and ChatBackdrop, the view that stacks it under the pane's content.
// The layer is drawn once per size, look and setting and kept, so that scrolling and new
// messages only copy it.
#pragma once

#include "ui/backdrop/backdrop_layer.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace tarvolin {

class Preferences;

class BackdropPainter : public QObject
{
    Q_OBJECT

public:
    explicit BackdropPainter(Preferences &preferences, QObject *parent = nullptr);

    bool isShown() const { return m_layer.has_value(); }
    const std::optional<BackdropLayer> &layer() const { return m_layer; }
    // Draws the backdrop into `box`; nothing without one. `context` gives the palette in force.
    void paint(QPainter *painter, const QRect &box, const QWidget *context);

Q_SIGNALS:
    // The settings changed what is drawn.
    void changed();

private:
    void follow();

    Preferences &m_preferences;
    std::optional<BackdropLayer> m_layer;
    QPixmap m_drawn;
    QString m_drawnFor;   // size, look and settings of m_drawn
};

class ChatBackdrop : public QWidget
{
    Q_OBJECT

public:
    // Takes `child` over; it fills the backdrop and is drawn above it.
    ChatBackdrop(Preferences &preferences, QWidget *child, QWidget *parent = nullptr);

    BackdropPainter &backdrop() { return *m_painter; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    BackdropPainter *m_painter;
};

} // namespace tarvolin
