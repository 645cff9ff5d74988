// The message popups in the column of floating cards: one card per popup, newest on top, each
// with the author's avatar, name, place and two lines of text and a close action. A tap removes
// the popup and opens its channel; the pointer resting on a card keeps it. The column keeps room
// for the cards' shadows at its sides and below.
#pragma once

#include "ui/alerts/message_popups.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QVBoxLayout;

namespace tarvolin {

class FloatingCard;

// The content of one popup's card.
class PopupCard : public QWidget
{
    Q_OBJECT

public:
    PopupCard(PopupRef popup, MessagePopups &popups, QWidget *parent = nullptr);

    const PopupRef &popup() const { return m_popup; }
    // What a screen reader says: the name, the place and the text joined by ". ".
    QString spokenLabel() const;
    // The text as drawn in a column of `width`: at most two lines, the last cut with an ellipsis.
    QStringList textLines(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void tap();
    // The column of name, place and text.
    QRect textRect() const;

    PopupRef m_popup;
    QPointer<MessagePopups> m_popups;
    QWidget *m_close;
};

class MessagePopupStack : public QWidget
{
    Q_OBJECT

public:
    explicit MessagePopupStack(MessagePopups &popups, QWidget *parent = nullptr);

    // The cards in list order, newest first.
    QList<FloatingCard *> cards() const;

private:
    void refresh();

    MessagePopups &m_popups;
    QVBoxLayout *m_column;
    // Keyed by the popup, so a card keeps its entrance while newer ones come above it.
    QHash<const MessagePopup *, QPointer<FloatingCard>> m_cards;
};

} // namespace tarvolin
