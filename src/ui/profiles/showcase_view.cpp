/*
 * Builds a read-only column once, in the constructor, from the showcase it is given; nothing here
 * refreshes it later. The blocks follow a fixed order: favourite, played now, wanted, online
 * hours. Where the block classes take editing widgets or a remove callback, this view passes null
 * or an empty function.
 */
#include "ui/profiles/showcase_view.h"

#include "l10n/l10n.h"
#include "ui/profiles/online_chart.h"
#include "ui/profiles/profiles_metrics.h"
#include "ui/profiles/showcase_block.h"
#include "ui/profiles/showcase_games.h"

#include <QVBoxLayout>

namespace tarvolin {

using namespace profiles_metrics;

ShowcaseView::ShowcaseView(Workspace &workspace, const Showcase &showcase, QWidget *parent) : QWidget(parent)
{
    const L10n &l10n = L10n::of();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(showcaseGap);
    if (showcase.favorite)
        column->addWidget(new FavoriteBlock(workspace, *showcase.favorite, showcase.favoriteNote.trimmed(), nullptr, this));
    if (!showcase.playing.isEmpty()) {
        auto *rows = new QWidget;
        auto *list = new QVBoxLayout(rows);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(showcaseGap);
        for (const PlayingGame &game : showcase.playing)
            list->addWidget(new PlayingRow(workspace, game.game, game.role.trimmed(), nullptr, rows));
        column->addWidget(new ShowcaseBlock(l10n.playingNow(), rows, nullptr, this));
    }
    if (!showcase.wanted.isEmpty())
        column->addWidget(new ShowcaseBlock(l10n.wantToTry(), new WantedGrid(workspace, showcase.wanted, {}), nullptr, this));
    // Both must hold: hours may be present while the person has chosen not to show them.
    if (showcase.online && showcase.showOnline)
        column->addWidget(new OnlineChart(*showcase.online, nullptr, QDateTime::currentDateTime(), this));
    // Takes the spare height, so the blocks stay at the top.
    column->addStretch();
}

} // namespace tarvolin
