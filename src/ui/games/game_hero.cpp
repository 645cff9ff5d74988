/*
 * Builds the top band of the game page once from the state: a title block and the pin button, side
 * by side when wide and stacked when compact, or bones while there is no game. The band behind
 * them is painted as layers, with a cover or a plain colour first, then a wash over the cover,
 * then a fade into the page's background. The cover's address is chosen at construction, while the
 * paint still reads the game and its title from the state, which therefore must outlive the
 * widget. Later changes to the pin or the store do not reach the built buttons; they need a new
 * hero.
 */
#include "ui/games/game_hero.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/bone.h"
#include "ui/common/open_external.h"
#include "ui/common/picture_cache.h"
#include "ui/common/plain_tooltip.h"
#include "ui/common/tone_label.h"
#include "ui/games/game_facts.h"
#include "ui/games/game_icon.h"
#include "ui/games/game_tile.h"
#include "ui/games/game_window_state.h"
#include "ui/skeletons/skeleton.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

constexpr int kBottom = 16;
constexpr int kIcon = 48;
constexpr int kStoreSide = 48;

// The store's cover wins over the game's. An address that isWebAddress refuses counts as missing,
// so a store cover with such an address falls through to the game's.
std::optional<QString> coverOf(const GameWindowState &state)
{
    if (state.store() && state.store()->coverUrl && game_facts::isWebAddress(*state.store()->coverUrl))
        return state.store()->coverUrl;
    if (state.game() && state.game()->coverUrl && game_facts::isWebAddress(*state.game()->coverUrl))
        return state.game()->coverUrl;
    return std::nullopt;
}

} // namespace

// Without a game the constructor stops after the bones: pinButton() is then null and no cover is
// followed. Callers must check the pointer before using it.
GameHero::GameHero(const GameWindowState &state, bool compact, std::function<void()> onPin, QWidget *parent)
    : QWidget(parent), m_state(state), m_compact(compact), m_cover(coverOf(state).value_or(QString()))
{
    setObjectName(QStringLiteral("hero"));
    setFixedHeight(compact ? kCompactHeight : kHeight);
    const int side = compact ? 16 : 24;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(side, 0, side, kBottom);
    // Takes up the free height, so the contents rest on the bottom margin, where the fade is
    // densest and text reads best.
    column->addStretch(1);
    if (!state.game()) {
        auto *bones = new QWidget;
        auto *lines = new QVBoxLayout(bones);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(8);
        lines->addWidget(new Bone(220, 56));
        lines->addWidget(new Bone(160, 12));
        column->addWidget(new Skeleton(bones, this), 0, Qt::AlignLeft | Qt::AlignBottom);
        return;
    }
    if (compact) {
        column->addWidget(titleBlock(state));
        column->addSpacing(12);
        column->addWidget(actions(state, std::move(onPin)));
    } else {
        auto *row = new QHBoxLayout;
        row->setSpacing(16);
        // The title takes the spare width and the actions keep their own; both are aligned to the
        // bottom, so the button stays level with the last line of text.
        row->addWidget(titleBlock(state), 1, Qt::AlignBottom);
        row->addWidget(actions(state, std::move(onPin)), 0, Qt::AlignBottom);
        column->addLayout(row);
    }
    // The cover may arrive long after the band is built, and only its own address is worth a
    // repaint.
    if (!m_cover.isEmpty()) {
        connect(&PictureCache::of(), &PictureCache::settled, this, [this](const QString &address) {
            if (address == m_cover)
                update();
        });
    }
}

// Needs a loaded game, since it reads state.game() without a check; the constructor returns before
// this call when there is none.
QWidget *GameHero::titleBlock(const GameWindowState &state)
{
    auto *block = new QWidget(this);
    auto *row = new QHBoxLayout(block);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    if (state.game()->iconUrl)
        row->addWidget(new GameIcon(*state.game(), kIcon), 0, Qt::AlignBottom);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *title = new ToneLabel(state.title(), {m_compact ? 24 : 32, 1.15, tokens::bold}, &TarvolinPalette::text);
    title->setObjectName(QStringLiteral("gameTitle"));
    texts->addWidget(title);
    const QString meta = state.meta();
    // An empty line is left out altogether, so it adds neither height nor spacing under the title.
    if (!meta.isEmpty()) {
        auto *line = new ToneLabel(meta, {14, 1.35, tokens::regular}, &TarvolinPalette::textSecondary);
        line->setObjectName(QStringLiteral("gameMeta"));
        texts->addWidget(line);
    }
    row->addLayout(texts, 1);
    return block;
}

// Makes the pin button for both forms and sets m_pin; the store button belongs to the compact form
// only. onPin is moved into the click connection, so it lives as long as that connection does.
QWidget *GameHero::actions(const GameWindowState &state, std::function<void()> onPin)
{
    const L10n &l10n = L10n::of();
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // A pin state not known yet reads as not pinned, so the button shows the plus; whether it can
    // be pressed is decided separately by canTogglePin.
    const bool pinned = state.pinned().value_or(false);
    m_pin = new QPushButton(pinned ? l10n.inProfile() : l10n.toProfile(), box);
    m_pin->setObjectName(QStringLiteral("pinButton"));
    setLook(m_pin, looks::filled);
    TarvolinIcon::setLeadingIcon(m_pin, TarvolinIcon::icon(pinned ? QStringLiteral("check") : QStringLiteral("plus")));
    m_pin->setEnabled(state.canTogglePin());
    connect(m_pin, &QPushButton::clicked, this, std::move(onPin));
    if (!m_compact) {
        row->addWidget(m_pin);
        return box;
    }
    // As high as the square store button beside it, so the two line up in the row.
    m_pin->setMinimumHeight(kStoreSide);
    row->addWidget(m_pin, 1);
    const std::optional<StoreView> &store = state.store();
    // The order matters: each address is checked for presence before it is read. It must be a web
    // address and also pass isOpenable, or no button is made at all.
    if (store && store->hasStore() && store->storeUrl && game_facts::isWebAddress(*store->storeUrl)
        && isOpenable(QUrl(*store->storeUrl))) {
        auto *open = new QToolButton(box);
        open->setObjectName(QStringLiteral("heroStore"));
        setLook(open, looks::icon);
        open->setFixedSize(kStoreSide, kStoreSide);
        open->setIcon(TarvolinIcon::icon(QStringLiteral("external")));
        open->setIconSize(QSize(24, 24));
        const QString label = l10n.openInStore(game_facts::storeName(store->selectedProvider));
        open->setToolTip(plainToolTip(label));
        open->setAccessibleName(label);
        // The address is copied into the handler, so the click does not depend on the state's
        // store still being there.
        connect(open, &QToolButton::clicked, this, [url = QUrl(*store->storeUrl)] { openExternal(url); });
        row->addWidget(open);
    }
    return box;
}

// The layers go from back to front, and the order is what makes the text readable: base, cover,
// wash, fade. The children draw themselves on top afterwards.
void GameHero::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    const QRect band = rect();
    if (!m_state.game()) {
        p.fillRect(band, palette.surfaceRaised);
        return;
    }
    const bool hasCover = !m_cover.isEmpty();
    // With a cover the neutral surface shows until the picture is there; without one the title's
    // tile colour is the band itself.
    p.fillRect(band, hasCover ? palette.surfaceRaised : GameTile::colour(m_state.title()));
    if (hasCover) {
        const QPixmap cover = PictureCache::of().picture(m_cover, (QSizeF(band.size()) * devicePixelRatioF()).toSize());
        if (!cover.isNull())
            p.drawPixmap(band, cover, cover.rect());
        QColor wash = palette.background;
        // A thin veil of the page's background, 28% in the dark theme and 18% in the light one,
        // calms the cover over its whole height.
        wash.setAlphaF(TarvolinTheme::brightnessOf(this) == Brightness::Dark ? 0.28f : 0.18f);
        p.fillRect(band, wash);
    }
    QLinearGradient fade(band.topLeft(), band.bottomLeft());
    // Pairs of place and opacity, from clear at the top to the solid page colour at the bottom, so
    // the band ends without an edge. In the 260 px band the stop at 0.58 lies about 151 px down
    // with 45% cover. Between stops Qt interpolates: at 0.49, halfway from 0.24 to 0.45, it is
    // about 0.345.
    static constexpr std::array<std::pair<qreal, qreal>, 7> stops{
        {{0, 0}, {0.2, 0.08}, {0.4, 0.24}, {0.58, 0.45}, {0.74, 0.68}, {0.88, 0.87}, {1.0, 1.0}}};
    for (const auto &[at, alpha] : stops) {
        QColor colour = palette.background;
        colour.setAlphaF(float(alpha));
        fade.setColorAt(at, colour);
    }
    p.fillRect(band, fade);
}

} // namespace tarvolin
