/*
 * Covers a window with a picture of its old look and fades it away to reveal the new one beneath.
 * start() drops running fades and creates the overlay, whose constructor shows it and runs the
 * animation. Each step stores an opacity and asks for a repaint, and the end of the run deletes
 * the overlay.
 */
#include "design_system/theme_fade.h"

#include "design_system/tokens.h"

#include <QPainter>
#include <QVariantAnimation>

namespace tarvolin {

void ThemeFade::start(QWidget *window, const QPixmap &oldLook)
{
    for (ThemeFade *running : window->findChildren<ThemeFade *>(Qt::FindDirectChildrenOnly)) {
        // deleteLater() acts only once control is back in the event loop, so the old cover is
        // hidden first.
        running->hide();
        running->deleteLater();
    }
    new ThemeFade(window, oldLook);
}

ThemeFade::ThemeFade(QWidget *window, const QPixmap &oldLook) : QWidget(window), m_oldLook(oldLook)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(window->rect());
    raise();
    show();
    auto *fade = new QVariantAnimation(this);
    fade->setDuration(tokens::themeChangeMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        update();
    });
    connect(fade, &QVariantAnimation::finished, this, &QObject::deleteLater);
    fade->start();
}

void ThemeFade::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(rect(), m_oldLook);
}

} // namespace tarvolin
