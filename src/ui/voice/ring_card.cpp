/*
 * Builds the card of an incoming call once, in the constructor, from the conversation and the
 * first person in its voice list. If either is missing, the constructor returns before making any
 * child, and the null answer button is what isEmpty() and the event handlers test. The texts that
 * depend on the language are set by retranslate(), at the end of the build and again on a language
 * change. Decline goes to the store's calls, Answer to the callback given by the owner.
 */
#include "ui/voice/ring_card.h"

#include "ui/voice/voice_metrics.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/soft_shadow.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/calls.h"
#include "state/store/conversations.h"
#include "state/store/people.h"
#include "state/store/workspace.h"
#include "ui/common/avatar.h"
#include "ui/common/elided_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace voice_metrics;

namespace {

// A filled button of the card: a 16-pixel icon and its text in the colour for content on
// filled buttons, on `fill`.
QPushButton *cardButton(const QString &icon, QColor TarvolinPalette::*fill, QWidget *parent)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(parent);
    auto *button = new QPushButton(parent);
    setLook(button, looks::filled);
    TarvolinIcon::setLeadingIcon(button, TarvolinIcon::icon(icon, palette.onAccent), ringButtonIcon);
    button->setMinimumHeight(ringButtonHeight);
    // The two colours are filled in by one arg() call, the two numbers by the calls after it.
    // HexArgb keeps a palette colour's alpha, which the plain name would drop.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px;"
                                         " padding: 0 %4px; }")
                              .arg((palette.*fill).name(QColor::HexArgb), palette.onAccent.name(QColor::HexArgb))
                              .arg(tokens::controlRadius)
                              .arg(tokens::buttonPaddingX));
    return button;
}

} // namespace

RingCard::RingCard(Workspace &store, const QString &channelId, std::function<void()> answer, QWidget *parent)
    : QWidget(parent)
{
    const Conversation *conversation = store.conversations().find(channelId);
    const QList<VoiceState> people = store.calls().voiceIn(channelId);
    if (!conversation || people.isEmpty()) {
        // No children and no size: the card can sit in a layout without leaving a gap.
        setFixedSize(0, 0);
        return;
    }
    // The first voice state in the channel counts as the caller, even if more people have joined
    // since.
    const QString caller = people.first().accountId;
    m_caller = store.people().nameOf(caller);
    m_group = conversation->group;
    // In a group the title is the channel's name, and the caller is named in the subtitle instead.
    m_title = m_group ? conversation->channel.name : m_caller;
    // The widget is wider than the visible card, as the shadow is painted inside it: a card of 300
    // with a spread of 20 makes 340.
    setFixedWidth(ringCardWidth + 2 * ringShadowSpread);

    const std::optional<Member> person = store.people().person(caller);
    auto *column = new QVBoxLayout(this);
    // The spread reaches the card's edge, and the padding then goes from that edge to the content.
    column->setContentsMargins(ringShadowSpread + ringPadding, ringShadowSpread + ringPadding,
                               ringShadowSpread + ringPadding, ringShadowSpread + ringPadding);
    column->setSpacing(ringGap);
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    column->addWidget(new Avatar(AvatarLook{.name = m_caller, .picture = person && person->avatarUrl ? *person->avatarUrl : QString(),
                                            .size = qreal(ringAvatar), .ring = palette.success},
                                 this),
                      0, Qt::AlignHCenter);
    auto *title = new ElidedLabel(m_title, ringTitle, &TarvolinPalette::text, this);
    column->addWidget(title, 0, Qt::AlignHCenter);
    // Starts empty, because retranslate() fills it.
    m_subtitleLabel = new ElidedLabel(QString(), ringSubtitle, &TarvolinPalette::textSecondary, this);
    column->addWidget(m_subtitleLabel, 0, Qt::AlignHCenter);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(ringGap);
    m_decline = cardButton(QStringLiteral("hang-up"), &TarvolinPalette::dangerStrong, this);
    m_answer = cardButton(QStringLiteral("phone"), &TarvolinPalette::success, this);
    buttons->addWidget(m_decline, 1);
    buttons->addWidget(m_answer, 1);
    column->addLayout(buttons);
    // Must follow the creation of the subtitle and both buttons, which it writes to without a
    // check.
    retranslate();
    // Guards the click against a store destroyed before the card.
    QPointer<Workspace> ws(&store);
    connect(m_decline, &QPushButton::clicked, this, [ws] {
        if (ws)
            ws->calls().stopRinging();
    });
    connect(m_answer, &QPushButton::clicked, this, [answer = std::move(answer)] {
        if (answer)
            answer();
    });
}

void RingCard::retranslate()
{
    const L10n &l10n = L10n::of();
    m_subtitle = m_group ? l10n.isCallingTheGroup(m_caller) : l10n.callingYou();
    m_subtitleLabel->setText(m_subtitle);
    // A group's subtitle already contains the caller's name; for a single caller the name is put
    // in front, so a screen reader tells who is calling in both cases.
    setAccessibleName(m_group ? m_subtitle : m_caller + QStringLiteral(". ") + m_subtitle);
    m_decline->setText(l10n.declineCall());
    m_answer->setText(l10n.answer());
}

void RingCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // An empty card has no labels or buttons to write to.
    if (event->type() == QEvent::LanguageChange && !isEmpty())
        retranslate();
}

void RingCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The button is null on an empty card.
    if (m_answer)
        m_answer->setFocus(Qt::OtherFocusReason);
}

void RingCard::paintEvent(QPaintEvent *)
{
    if (isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    // Takes the shadow's margin off again, which leaves the visible card.
    const QRectF card = QRectF(rect()).adjusted(ringShadowSpread, ringShadowSpread, -ringShadowSpread, -ringShadowSpread);
    // Painted first, so the card's fill covers the part of the shadow beneath it.
    paintSoftShadow(painter, card, plateRadius, QColor(0, 0, 0, qRound(255 * ringShadowAlpha)), ringShadowSpread,
                    ringShadowOffset);
    QPainterPath box;
    // Half a pixel in, the one-pixel outline covers whole pixels: an edge at 20 moves to 20.5 and
    // the line fills 20 to 21 instead of blurring over two.
    box.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), plateRadius, plateRadius);
    // Raised over the page in either theme, as a dialog is.
    painter.fillPath(box, palette.surfaceRaised);
    painter.setPen(palette.borderStrong);
    painter.drawPath(box);
}

} // namespace tarvolin
