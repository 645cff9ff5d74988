/*
 * Lays out a play invite in at most two elided rows, a small game icon with the lead that names
 * the game and, below it, the opening line of the message, and rewrites the lead when catalog
 * cards arrive.
 */
#include "ui/partner_events/invite_request_line.h"

#include "design_system/tokens.h"
#include "l10n/l10n.h"
#include "state/games/game_data.h"
#include "state/store/workspace.h"
#include "ui/common/elided_label.h"
#include "ui/partners/partner_game_icon.h"
#include "ui/partners/partner_widgets.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

constexpr int kTile = 20;

} // namespace

QString InviteRequestLine::firstLine(const QString &text)
{
    // indexOf() gives -1 when there is no break, and the text is then returned whole. "Hi\nthere"
    // becomes "Hi"; a text that begins with a break becomes empty, and the constructor then adds
    // no second row.
    const qsizetype end = text.indexOf(u'\n');
    return end < 0 ? text : text.left(end);
}

InviteRequestLine::InviteRequestLine(Workspace &workspace, const PlayInvite &invite, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("invite-request-line"));
    const L10n &l10n = L10n::of();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    auto *tile = new PartnerGameIcon(workspace, invite.gameId, kTile, false, {}, {}, this);
    tile->setFocusPolicy(Qt::NoFocus);
    row->addWidget(tile);
    auto *lead = new ElidedLabel(l10n.invitesYouToPlayGame(partnerGameTitle(workspace, invite.gameId, l10n)),
                                 tokens::bodySmall.withWeight(tokens::semiBold), &TarvolinPalette::text, this);
    lead->setObjectName(QStringLiteral("invite-lead"));
    // The game's title comes with its catalog card.
    const QString gameId = invite.gameId;
    // The lambda keeps its own copy of the game id, because `invite` is only a reference. With
    // `lead` as the context object, the connection ends together with the label it writes to.
    connect(&workspace.catalog(), &GameData::cardsArrived, lead, [&workspace, lead, gameId] {
        const L10n &words = L10n::of();
        lead->setText(words.invitesYouToPlayGame(partnerGameTitle(workspace, gameId, words)));
    });
    row->addWidget(lead, 1);
    column->addLayout(row);
    if (const QString first = firstLine(invite.text); !first.isEmpty()) {
        auto *text = new ElidedLabel(first, tokens::bodySmall, &TarvolinPalette::textSecondary, this);
        text->setObjectName(QStringLiteral("invite-text"));
        column->addWidget(text);
    }
}

} // namespace tarvolin
