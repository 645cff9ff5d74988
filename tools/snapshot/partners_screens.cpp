// The side panel of the partner views over a window, holding the partner words in the
// interface's language, a secondary line and a countdown; the Partners tab of the find-a-team
// page over the dev server's suggestion (at the larger text size too), with its availability
// menu, a long message, the next page of reviews, the all-games and saved sheets.
#include "snapshot_account.h"
#include "snapshot_modal.h"
#include "snapshot_scene.h"
#include "snapshot_screen.h"
#include "snapshot_shell.h"

#include "design_system/palette.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/partners/partners.h"
#include "state/store/place.h"
#include "ui/common/surface_fill.h"
#include "ui/partners/availability_button.h"
#include "ui/partners/partner_card.h"
#include "ui/partners/partner_lists.h"
#include "ui/partners/partners_view.h"
#include "ui/teams/find_teams_page.h"
#include "ui/partners/partner_panel.h"
#include "ui/partners/partner_widgets.h"
#include "ui/partners/time_left.h"
#include "ui/text/partner_words.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

// Builds the sample content of the side panel: four trait words, a line of weekly hours in the
// secondary style and a running countdown. `screen` only supplies the palette. The column is
// returned without a parent, and the caller hands it to the PartnerPanel.
QWidget *panelColumn(QWidget *screen)
{
    const L10n &l10n = L10n::of();
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(screen);
    const PartnerTextStyle meta = partnerMeta(palette);
    auto *column = new QWidget;
    auto *lines = new QVBoxLayout(column);
    lines->setContentsMargins(16, 16, 16, 16);
    lines->setSpacing(8);
    for (const char *trait : {"friendly", "reliable", "cooperation", "goal"}) {
        auto *line = new QLabel(traitWord(l10n, QString::fromLatin1(trait)));
        line->setTextFormat(Qt::PlainText);
        lines->addWidget(line);
    }
    // Two windows of different shape: the first runs forward from 1200 to 1380, while the second
    // ends at 60, below its start of 1320, so the wording of both kinds is drawn.
    auto *week = new QLabel(weekWord(l10n, l10n.localeName(),
                                     {PartnerWindow{.days = {5, 6}, .from = 1200, .to = 1380},
                                      PartnerWindow{.days = {0, 2}, .from = 1320, .to = 60}}));
    week->setTextFormat(Qt::PlainText);
    week->setWordWrap(true);
    week->setFont(meta.font);
    // HexArgb keeps the colour's alpha, which QColor::name() drops by default; a translucent
    // secondary colour would otherwise turn opaque.
    week->setStyleSheet(QStringLiteral("color: %1;").arg(meta.color.name(QColor::HexArgb)));
    lines->addWidget(week);
    // 725 seconds ahead, so the countdown starts at about 12 minutes 5 seconds.
    const QDateTime until = QDateTime::currentDateTimeUtc().addSecs(725);
    // `meta` is captured by value because the label goes on calling this after panelColumn() has
    // returned.
    lines->addWidget(new TimeLeft(until, [meta](const QString &text, bool) {
        return TimeLeft::Look{.text = text, .color = meta.color, .font = meta.font};
    }));
    return column;
}

const SnapshotScreen partnerPanel("partner-panel", [](SnapshotScene &) {
    auto screen = std::make_unique<QWidget>();
    new SurfaceFill(screen.get());
    // The column is built first and then passed to the panel, which lies over the bare surface; no
    // shell or account is needed here.
    new PartnerPanel(screen.get(), panelColumn(screen.get()));
    return std::unique_ptr<QWidget>(std::move(screen));
});

// The find-a-team page on its Partners tab with the dev server's suggestion shown.
std::unique_ptr<ShellScreen> partnersTab(double textScale = 1.0, bool partners = true)
{
    // The scale has to be in the theme before the shell is constructed, so that its widgets are
    // built with the larger text. The default of 1.0 leaves the theme untouched.
    if (textScale != 1.0)
        TarvolinTheme::apply(TarvolinTheme::build(TarvolinTheme::brightnessOf(), {}, textScale), false);
    auto screen = std::make_unique<ShellScreen>();
    Workspace &ws = screen->shell().workspace();
    ws.place().openFindTeams();
    screen->shell().opened();
    screen->resize(pictureSize());
    screen->show();
    // madePartners() is asked first, so this wait doesn't touch partners() until it holds.
    SnapshotAccount::waitFor([&] { return ws.madePartners() && ws.partners().suggestion().has_value(); },
                             "the suggestion");
    // The tab is a plain field and assigning it tells nobody, so notify() must follow for the page
    // to switch.
    ws.partners().partnersTab = partners;
    ws.partners().notify();
    SnapshotAccount::waitFor(
        [&] {
            // No partner card is expected on the other side of the page, so its availability
            // button is the sign that it is built.
            if (!partners)
                return screen->shell().findChild<AvailabilityButton *>() != nullptr;
            // Looked up afresh on each try, so no pointer is kept to a card that may be replaced
            // meanwhile. It counts as ready once it is visible and has its games block.
            auto *card = screen->shell().findChild<PartnerCard *>();
            return card && card->isVisible() && card->findChild<QWidget *>(QStringLiteral("partner-games"));
        },
        "the partner card");
    SnapshotScene::settle([] { return false; }, 300);
    return screen;
}

// Finds the first visible widget of the given type and object name at any depth, passing over
// hidden ones of the same name. Returns null when there is none, which callers also use as a "not
// there yet" test.
template<typename W = QWidget>
W *shown(QWidget &screen, const char *name)
{
    for (W *widget : screen.findChildren<W *>(QString::fromLatin1(name))) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Clicks the visible button of that name, then waits for what it opens. If there is no such button
// the click is skipped and the wait still runs, so the scene draws the page as it stands.
void press(QWidget &screen, const char *name)
{
    if (auto *button = shown<QAbstractButton>(screen, name))
        button->click();
    SnapshotScene::settle([] { return false; }, 400);
}

const SnapshotScreen tab("partners-tab", [](SnapshotScene &) { return partnersTab(); });

const SnapshotScreen large("partners-tab-large-text", [](SnapshotScene &) { return partnersTab(1.5); });

// Passing false leaves the page off its Partners tab; partnersTab() has then already waited for
// the button pressed here.
const SnapshotScreen teamsSide("partners-availability", [](SnapshotScene &) {
    auto screen = partnersTab(1.0, false);
    press(*screen, "availability-button");
    return screen;
});

const SnapshotScreen reviews("partners-more-reviews", [](SnapshotScene &) {
    auto screen = partnersTab();
    press(*screen, "reviews-more");
    // Ends as soon as the button for further reviews is visible, or at the limit of 3000. The
    // scrolling comes after it, because new reviews change the height of the block.
    SnapshotScene::settle([&] { return shown(*screen, "reviews-show-more") != nullptr; }, 3000);
    if (auto *scroll = shown<QScrollArea>(*screen, "partners-scroll")) {
        // Zero margins scroll no further than needed to bring the reviews into view.
        if (QWidget *block = shown(*screen, "partner-reviews"))
            scroll->ensureWidgetVisible(block, 0, 0);
    }
    SnapshotScene::settle([] { return false; }, 300);
    return screen;
});

const SnapshotScreen decisions("partners-decisions", [](SnapshotScene &) {
    auto screen = partnersTab();
    press(*screen, "partner-more");
    return screen;
});

const SnapshotScreen saved("partners-saved", [](SnapshotScene &) {
    auto screen = partnersTab();
    press(*screen, "lists-saved");
    return screen;
});

const SnapshotScreen allGames("partners-all-games", [](SnapshotScene &) {
    auto screen = partnersTab();
    Workspace &ws = screen->shell().workspace();
    auto *card = screen->shell().findChild<PartnerCard *>();
    // Opened by a direct call, not a press. The card and the suggestion are both there, since
    // partnersTab() returns only after waiting for them.
    openAllGames(card, *ws.partners().suggestion(), ws);
    // A row of one known game shows that the list has loaded; the second wait leaves time for the
    // rest to draw.
    SnapshotScene::settle([&] { return shown(*screen, "game-row-730001") != nullptr; }, 3000);
    SnapshotScene::settle([] { return false; }, 300);
    return screen;
});

// The card's placeholder needs no data, so it stands on a plain surface without a shell and
// nothing is waited for.
const SnapshotScreen bone("partner-card-bone", [](SnapshotScene &) {
    auto screen = std::make_unique<QWidget>();
    new SurfaceFill(screen.get());
    auto *column = new QVBoxLayout(screen.get());
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(new PartnerCardBone(screen.get()));
    return std::unique_ptr<QWidget>(std::move(screen));
});

}  // namespace

} // namespace tarvolin
