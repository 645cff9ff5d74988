// EmojiSuggest: the emoji suggested above the composer for the ":name" being typed, one painted
// row per choice with the highlighted one tinted; a click picks a row.
#pragma once

#include "ui/text/emoji_forms.h"

#include <QFrame>
#include <QList>

#include <functional>

namespace tarvolin {

class EmojiSuggest : public QFrame
{
    Q_OBJECT

public:
    using Pick = std::function<void(const EmojiChoice &choice)>;

    EmojiSuggest(QString query, QList<EmojiChoice> choices, int highlighted, Pick pick,
                 QString serverName, QWidget *parent = nullptr);

    QString caption() const;
    // The row's box in this widget's coordinates.
    QRect rowRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int captionHeight() const;
    int rowAt(QPoint point) const;
    void paintRow(QPainter &painter, int index) const;

    QString m_query;
    QList<EmojiChoice> m_choices;
    int m_highlighted;
    Pick m_pick;
    QString m_serverName;
    int m_hovered = -1;
};

} // namespace tarvolin
