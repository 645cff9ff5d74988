// Small pieces the partner views share: the secondary text style, the game title lookup and the
// plate of their boxes and tappable rows.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace tarvolin {

class L10n;
class Workspace;
struct TarvolinPalette;

// A text style: its font, colour and line height in pixels.
struct PartnerTextStyle
{
    QFont font;
    QColor color;
    int lineHeight = 0;
};

// Secondary texts of the partner views: 13 px on 18 px lines in the secondary text colour.
PartnerTextStyle partnerMeta(const TarvolinPalette &palette);

// The catalog title of the game in the interface's catalog language; empty while the catalog
// holds no card of it. Never loads anything.
QString partnerGameTitle(Workspace &store, const QString &gameId, const L10n &l10n);

// A button that paints itself by hover and focus: it repaints as the pointer comes and goes.
class PartnerHoverButton : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
};

// The rounded plate of a box or a tappable row: filled with `fill` (nothing when it is invalid),
// with the focus ring while `row` holds the keyboard focus.
void paintPartnerPlate(QWidget *row, const QColor &fill);

// A box on the highlight surface.
class PartnerPlate : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tarvolin
