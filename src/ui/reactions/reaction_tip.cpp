/*
 * Opens a card over a reaction chip after a delay and fills in who reacted once the store answers.
 * The event filter starts and stops the timer, and the timer calls showAbove(), which builds the
 * card with a placeholder and starts fill(). m_card names the card in use: hide() clears it, and
 * fill() compares against it after waiting, so a late answer cannot write into a newer card.
 */
#include "ui/reactions/reaction_tip.h"

#include "design_system/compositing.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/messages.h"
#include "state/store/workspace.h"
#include "ui/common/bone.h"
#include "ui/reactions/reaction_face.h"
#include "ui/reactions/reaction_people.h"
#include "ui/reactions/reactions_metrics.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace tarvolin {

using namespace reactions_metrics;

namespace {

// The card of the tip: surface, border and rounded corners.
class TipCard : public QWidget
{
public:
    explicit TipCard(QWidget *parent)
        : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint), m_seeThrough(Compositing::seeThrough(this))
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        // The text, face and gap share 260 pixels and the padding adds 10 on each side, 280 in
        // all.
        setMaximumWidth(tipMaxWidth + 2 * tipPadding);
        if (m_seeThrough) {
            auto *shadow = new QGraphicsDropShadowEffect(this);
            shadow->setOffset(0, tipShadowY);
            shadow->setBlurRadius(tipShadowBlur);
            shadow->setColor(QColor(0, 0, 0, int(255 * tipShadowAlpha)));
            setGraphicsEffect(shadow);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette.border, tokens::thinLine));
        painter.setBrush(palette.surface);
        // Without a see-through window the corners outside a rounded border could not show what
        // lies behind, so the card is square there.
        const qreal radius = m_seeThrough ? tipRadius : 0;
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }

private:
    const bool m_seeThrough;
};

} // namespace

ReactionTip::ReactionTip(QWidget *chip, Workspace &workspace, Message message, Reaction reaction,
                         Expressions expressions)
    : QObject(chip), m_chip(chip), m_workspace(workspace), m_message(std::move(message)),
      m_reaction(std::move(reaction)), m_expressions(std::move(expressions))
{
    m_delay.setSingleShot(true);
    // Not before the delay: the pointer only rested that long once it has.
    m_delay.setTimerType(Qt::PreciseTimer);
    m_delay.setInterval(tipDelayMs);
    connect(&m_delay, &QTimer::timeout, this, [this] {
        // Runs after the wait, by which time the chip may be gone. A chip with its own widget has
        // no area and uses its whole rectangle.
        if (m_chip)
            showAbove(m_chip, m_area.value_or(m_chip->rect()));
    });
    if (chip)
        chip->installEventFilter(this);
}

// The other constructor installs the filter on the host, so leaving, pressing or hiding the host
// also ends this tip. The delay starts here because the pointer is already inside and no further
// Enter need come.
ReactionTip::ReactionTip(QWidget *host, QRect area, Workspace &workspace, Message message, Reaction reaction,
                         Expressions expressions)
    : ReactionTip(host, workspace, std::move(message), std::move(reaction), std::move(expressions))
{
    m_area = area;
    m_delay.start();
}

ReactionTip::~ReactionTip()
{
    // The card is the host's child, not the tip's, so it would stay on screen if the tip went
    // first.
    hide();
}

bool ReactionTip::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        // A painted chip's host is entered anywhere; its tip started when the chip was.
        if (!m_area)
            m_delay.start();
        break;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Hide:
        m_delay.stop();
        hide();
        break;
    default:
        break;
    }
    // The event is only observed; the chip still gets its presses and hover changes.
    return QObject::eventFilter(watched, event);
}

void ReactionTip::showAbove(QWidget *host, QRect area)
{
    // A repeated call replaces the card instead of stacking a second one.
    hide();
    auto *card = new TipCard(host);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(tipPadding, tipPadding, tipPadding, tipPadding);
    row->setSpacing(8);
    // The face must be item 0 and the bar item 1, since fill() takes the bar out by that index.
    row->addWidget(new ReactionFace(m_reaction.emoji, m_expressions, tipFace, card));
    row->addWidget(new Bone(boneWidth, boneHeight, 5, false, card));
    m_card = card;
    card->adjustSize();
    const QPoint top = host->mapToGlobal(QPoint(area.center().x(), area.top()));
    // Centred on the area and 4 pixels above it. The size has to be settled by adjustSize() first,
    // as both offsets use it.
    card->move(top.x() - card->width() / 2, top.y() - card->height() - 4);
    card->show();
    m_tasks.start([&] { return fill(); }, QStringLiteral("reactions: tip"));
}

void ReactionTip::hide()
{
    if (m_card)
        m_card->deleteLater();
    m_card = nullptr;
}

QString ReactionTip::line() const
{
    // The label is created by fill(), so none is found while the placeholder is up.
    const QLabel *label = m_card ? m_card->findChild<QLabel *>() : nullptr;
    return label ? label->text() : QString();
}

QCoro::Task<> ReactionTip::fill()
{
    // Both the tip and its card can be destroyed during the wait; these pointers turn null then
    // and are tested before any member is touched.
    QPointer self(this);
    QPointer<QWidget> card = m_card;
    QList<Member> people;
    try {
        people = co_await m_workspace.messages().reactionPeople(m_message, m_reaction.emoji);
    } catch (...) {
        co_return;   // the placeholder stays
    }
    if (!self || !card || card != m_card)
        co_return;
    auto *label = new QLabel(reactedLine(L10n::of(), m_workspace, people, m_reaction.count), card);
    label->setTextFormat(Qt::PlainText);
    label->setFont(TarvolinTheme::font(tipText));
    label->setWordWrap(true);
    // 260 less the face of 28 and the gap of 8 leaves 224 for the text before it wraps.
    label->setMaximumWidth(tipMaxWidth - tipFace - 8);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(TarvolinTheme::paletteOf(card).text.name()));
    auto *row = static_cast<QHBoxLayout *>(card->layout());
    // Taking the item out of the layout leaves its widget a child of the card, so the bar and the
    // item are deleted separately.
    QLayoutItem *bone = row->takeAt(1);
    delete bone->widget();
    delete bone;
    row->addWidget(label);
    card->adjustSize();
}

} // namespace tarvolin
