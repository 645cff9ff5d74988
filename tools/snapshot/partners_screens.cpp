// The side panel of the partner views over a window, holding the partner words in the
// interface's language, a secondary line and a countdown.
#include "snapshot_scene.h"
#include "snapshot_screen.h"

#include "design_system/palette.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/surface_fill.h"
#include "ui/partners/partner_panel.h"
#include "ui/partners/partner_widgets.h"
#include "ui/partners/time_left.h"
#include "ui/text/partner_words.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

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
    auto *week = new QLabel(weekWord(l10n, l10n.localeName(),
                                     {PartnerWindow{.days = {5, 6}, .from = 1200, .to = 1380},
                                      PartnerWindow{.days = {0, 2}, .from = 1320, .to = 60}}));
    week->setTextFormat(Qt::PlainText);
    week->setWordWrap(true);
    week->setFont(meta.font);
    week->setStyleSheet(QStringLiteral("color: %1;").arg(meta.color.name(QColor::HexArgb)));
    lines->addWidget(week);
    const QDateTime until = QDateTime::currentDateTimeUtc().addSecs(725);
    lines->addWidget(new TimeLeft(until, [meta](const QString &text, bool) {
        return TimeLeft::Look{.text = text, .color = meta.color, .font = meta.font};
    }));
    return column;
}

const SnapshotScreen partnerPanel("partner-panel", [](SnapshotScene &) {
    auto screen = std::make_unique<QWidget>();
    new SurfaceFill(screen.get());
    new PartnerPanel(screen.get(), panelColumn(screen.get()));
    return std::unique_ptr<QWidget>(std::move(screen));
});

}  // namespace

} // namespace tarvolin
