/*
 * Shows a profile card in one of two holders, chosen by the window's width: a layer spread over
 * the window with the card beside its anchor, or a modal sheet that the card fills. Either way the
 * card's `close` input is set to reach its holder through a QPointer, and the card goes when the
 * holder is destroyed. The layer filters the events of the window and of the card, so that a
 * change of size in either places the card again.
 */
#include "ui/profiles/open_profile.h"

#include "design_system/motion.h"
#include "l10n/l10n.h"
#include "state/store/people.h"
#include "state/store/workspace.h"
#include "ui/common/keep_on_top.h"
#include "ui/common/modal_layer.h"
#include "ui/profiles/beside.h"
#include "ui/profiles/profiles_metrics.h"

#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvolin {

using namespace profiles_metrics;

QWidget *openProfileCard(QWidget *context, QRect anchor, Workspace &workspace, const QString &accountId,
                         CardInputs inputs, bool above)
{
    if (!context || !workspace.people().person(accountId))
        return nullptr;
    QWidget *window = context->window();
    // The layer has its origin at the window's, so the anchor is moved into window coordinates:
    // with the window's contents at global (100, 50), an anchor at (140, 90) becomes (40, 40).
    const QRect inWindow = anchor.isNull() ? QRect() : QRect(window->mapFromGlobal(anchor.topLeft()), anchor.size());
    if (window->width() >= floatingFrom) {
        auto *layer = new ProfileCardLayer(window, inWindow, above);
        // Replaces any `close` the caller gave. The QPointer empties when the layer is destroyed,
        // so a late call does nothing.
        inputs.close = [layer = QPointer(layer)] {
            if (layer)
                layer->deleteLater();
        };
        // Made without a parent; the scroll area takes ownership of it in hold().
        layer->hold(new ProfileCard(workspace, accountId, std::move(inputs)));
        return layer;
    }
    auto *sheet = new QDialog(window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(0, 0, 0, 0);
    inputs.close = [sheet = QPointer(sheet)] {
        if (sheet)
            sheet->close();
    };
    auto *card = new ProfileCard(workspace, accountId, std::move(inputs), sheet);
    // The card's constructor fixes its width, so both limits are lifted afterwards to let the
    // column stretch it across the sheet.
    card->setMinimumWidth(0);
    card->setMaximumWidth(QWIDGETSIZE_MAX);
    column->addWidget(card);
    ModalLayer::open(sheet, {.narrowForm = NarrowForm::Sheet});
    return sheet;
}

ProfileCardLayer::ProfileCardLayer(QWidget *window, QRect anchor, bool above)
    : QWidget(window), m_anchor(anchor), m_above(above)
{
    setAccessibleName(L10n::of().close());
    setGeometry(window->rect());
    setFocusPolicy(Qt::StrongFocus);
    window->installEventFilter(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setAttribute(Qt::WA_TranslucentBackground);
    m_scroll->viewport()->setAutoFillBackground(false);
    new KeepOnTop(this);
}

void ProfileCardLayer::hold(ProfileCard *card)
{
    m_card = card;
    m_scroll->setWidget(card);
    card->installEventFilter(this);
    // Placed before it is shown, so that the card does not first appear at the scroll area's
    // default position. The layer then takes the focus, which brings it the Escape key.
    place();
    show();
    raise();
    setFocus();
    if (!motion::isReduced()) {
        auto *fade = new QGraphicsOpacityEffect(m_scroll);
        m_scroll->setGraphicsEffect(fade);
        auto *rise = new QPropertyAnimation(fade, "opacity", fade);
        rise->setDuration(fadeMs);
        rise->setStartValue(0.0);
        rise->setEndValue(1.0);
        // The effect goes once shown, so that the card paints directly again.
        connect(rise, &QPropertyAnimation::finished, m_scroll, [scroll = m_scroll] { scroll->setGraphicsEffect(nullptr); });
        rise->start();
    }
}

QRect ProfileCardLayer::cardRect() const
{
    return m_scroll->geometry();
}

void ProfileCardLayer::place()
{
    // The window can be resized before hold() has given the layer a card.
    if (!m_card)
        return;
    const QSize room = beside::roomIn(size());
    const int width = std::min(cardWidth, room.width());
    // Wrapped text makes the height depend on the width, so the width is settled first. The height
    // is then cut to the room: a card that wants 700 where 500 is free gets a 500 tall scroll area
    // and scrolls inside it.
    const int tall = m_card->hasHeightForWidth() ? m_card->heightForWidth(width) : m_card->sizeHint().height();
    const QSize card(width, std::min(tall, room.height()));
    m_scroll->setGeometry(QRect(beside::place(m_anchor, m_above, size(), card), card));
}

bool ProfileCardLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        place();
    } else if (watched == m_card && event->type() == QEvent::LayoutRequest) {
        place();
    }
    // The events are only observed: the base gives false, so the window and the card still handle
    // them.
    return QWidget::eventFilter(watched, event);
}

void ProfileCardLayer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        dismiss();
    else
        QWidget::keyPressEvent(event);
}

void ProfileCardLayer::mousePressEvent(QMouseEvent *event)
{
    if (!cardRect().contains(event->position().toPoint()))
        dismiss();
}

void ProfileCardLayer::dismiss()
{
    // Off the window at once: until it is deleted, a layer over the whole window that is still
    // shown takes the next click, and what lies under the pointer learns it is there only once
    // the layer hides.
    hide();
    // Deletion waits for the event loop, because this runs inside the layer's own key or mouse
    // handler.
    deleteLater();
}

} // namespace tarvolin
