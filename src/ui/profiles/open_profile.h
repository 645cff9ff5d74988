// Opens a person's profile card: floating beside the element clicked on windows from 600 wide,
// as a bottom sheet on narrower ones. Nothing opens for an account the store does not know.
#pragma once

#include "ui/profiles/profile_card.h"

#include <QRect>
#include <QWidget>

class QScrollArea;

namespace tarvolin {

// `anchor` is the clicked element's box in global coordinates; an empty one stands at the
// window's origin. Gives the widget that holds the card (closing it closes the card), or null.
QWidget *openProfileCard(QWidget *context, QRect anchor, Workspace &workspace, const QString &accountId,
                         CardInputs inputs, bool above = false);

// ProfileCardLayer: the transparent layer over the window that holds the floating card beside its
// anchor; a press beside the card or Escape closes it.
class ProfileCardLayer : public QWidget
{
    Q_OBJECT

public:
    ProfileCardLayer(QWidget *window, QRect anchor, bool above);

    // Takes the card and shows it.
    void hold(ProfileCard *card);
    ProfileCard *card() const { return m_card; }
    // The card's box in the layer.
    QRect cardRect() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void place();
    void dismiss();

    QRect m_anchor;   // in the window
    bool m_above;
    QScrollArea *m_scroll;
    ProfileCard *m_card = nullptr;
};

} // namespace tarvolin
