/*
 * Lays out the invite row as a button made of child widgets: a ring with a plus, a title and the
 * line about the limit. Whether the group is full is fixed at construction and decides colours,
 * cursor, focus and hover, so a change in room calls for a new row. The button paints just its
 * hover fill, and the children draw the rest.
 */
#include "ui/groups/invite_row.h"

#include "ui/groups/dashed_ring.h"
#include "ui/groups/group_parts.h"
#include "ui/groups/groups_metrics.h"

#include "l10n/l10n.h"
#include "ui/common/elided_label.h"
#include "ui/common/theme_change.h"
#include "ui/common/themed_icon.h"
#include "ui/settings/settings_text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tarvolin {

using namespace groups_metrics;

InviteRow::InviteRow(bool full, QWidget *parent) : QAbstractButton(parent), m_full(full)
{
    const L10n &l10n = L10n::of();
    // The button's own text is not painted, since paintEvent() is replaced; the title label below
    // shows the same words.
    setText(l10n.inviteFriends());
    setMinimumHeight(memberRowHeight);
    setCursor(full ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setFocusPolicy(full ? Qt::NoFocus : Qt::StrongFocus);
    // Makes Qt repaint the row when the pointer enters or leaves; paintEvent() relies on that, as
    // it reads underMouse().
    setAttribute(Qt::WA_Hover);
    QColor TarvolinPalette::*colour = full ? &TarvolinPalette::textMuted : &TarvolinPalette::accent;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(memberRowPaddingX, memberGap, memberRowPaddingX, memberGap);
    row->setSpacing(memberTextGap);
    auto *ring = new DashedRing(memberAvatar, this);
    ring->setColour(full ? &TarvolinPalette::borderStrong : &TarvolinPalette::accent, full ? 1 : ringAlpha);
    auto *inRing = new QHBoxLayout(ring);
    inRing->setContentsMargins(0, 0, 0, 0);
    inRing->addWidget(new ThemedIcon(QStringLiteral("plus"), plusIcon, colour, ring), 0, Qt::AlignCenter);
    row->addWidget(ring);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *title = new ElidedLabel(l10n.inviteFriends(), inviteTitle, colour, this);
    // Lets the pointer through to the button, which has to receive the press itself.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(title);
    m_limit = settingsLabel(l10n.aGroupHoldsAtMost10(), memberNote, &TarvolinPalette::textMuted, this);
    m_limit->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_limit->setVisible(full);
    texts->addWidget(m_limit);
    row->addLayout(texts, 1);
}

void InviteRow::paintEvent(QPaintEvent *)
{
    // A full row gives no sign of being clickable, and keyboard focus counts the same as the
    // pointer.
    if (m_full || !(underMouse() || hasFocus() || isDown()))
        return;
    fillRowHover(this);
}

void InviteRow::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (isThemeChange(event))
        update();
}

} // namespace tarvolin
