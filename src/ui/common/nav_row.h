// NavRow: one row of a sidebar or a picker list: an icon or a leading view, the label with an
// optional tag after it, and a trailing view; filled and marked at its left edge when selected.
// Painted lists draw it with NavRow::paint and put their own parts in the places layOut gives.
#pragma once

#include "ui/common/views_metrics.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

class QPainter;

namespace tarvolin {

struct TarvolinPalette;

struct NavRowLook {
    QString label;
    QString icon;   // empty for none
    bool selected = false;
    bool unread = false;
    bool muted = false;
    bool wraps = false;   // a label too long for one line takes two, and the row grows to hold them
};

// Where the parts of one row go.
struct NavRowPlaces {
    QRect leading;    // the icon or the leading view; empty without either
    QRect label;      // as wide as the label drawn, cut to the room left
    QRect tag;        // right after the label
    QRect trailing;   // at the end
};

class NavRow : public QWidget
{
    Q_OBJECT

public:
    NavRow(NavRowLook look, std::function<void()> onTap = {}, int height = views_metrics::navRowHeight,
           QWidget *parent = nullptr);

    // Take the views over; null for none.
    void setLeading(QWidget *leading);
    void setTag(QWidget *tag);
    void setTrailing(QWidget *trailing);

    const NavRowLook &look() const { return m_look; }

    static QColor textColour(const NavRowLook &look, const TarvolinPalette &palette);
    static QFont labelFont(const NavRowLook &look);
    // `leading` is the width of a leading view (0: the icon's, when there is one).
    static NavRowPlaces layOut(const QRect &row, const NavRowLook &look, int leading, QSize tag,
                               QSize trailing);
    // The box, the selection mark, the icon and the label.
    static void paint(QPainter *painter, const QRect &row, const NavRowLook &look, const NavRowPlaces &places,
                      bool hovered, const TarvolinPalette &palette);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    NavRowPlaces places() const;
    NavRowPlaces layOutIn(const QRect &row, const NavRowLook &look) const;
    void place();
    void replace(QWidget *&slot, QWidget *view);

    NavRowLook m_look;
    std::function<void()> m_onTap;
    int m_height;
    QWidget *m_leading = nullptr;
    QWidget *m_tag = nullptr;
    QWidget *m_trailing = nullptr;
    bool m_hovered = false;
};

} // namespace tarvolin
