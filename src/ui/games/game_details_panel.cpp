/*
 * Turns the game window's state, as it is at construction, into a column of widgets: bones while
 * it is pending, else the facts followed by the store button. Facts are first collected as
 * parentless rows and go into a table only if there is at least one, so an empty result leaves the
 * column bare and sets the flag behind isEmpty(). Addresses pass one filter before they reach a
 * link cell, the source link or the store button, and those widgets hand them to openExternal when
 * clicked.
 */
#include "ui/games/game_details_panel.h"

#include "design_system/icon.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/bone.h"
#include "ui/common/open_external.h"
#include "ui/common/plain_tooltip.h"
#include "ui/common/tone_label.h"
#include "ui/common/wrap_layout.h"
#include "ui/games/facts_table.h"
#include "ui/games/game_facts.h"
#include "ui/games/game_texts.h"
#include "ui/games/game_window_state.h"
#include "ui/skeletons/skeleton.h"

#include <QAbstractButton>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

constexpr int kHeadingGap = 12;
constexpr int kCell = 30;
constexpr int kCellIcon = 18;
constexpr int kCellGap = 2;
constexpr int kStackedShift = 6;
constexpr int kStoreHeight = 44;
constexpr int kStoreGap = 12;
constexpr tokens::TextStyle kHeading{16, 1.35, tokens::semiBold};
constexpr tokens::TextStyle kValue{14, 1.35, tokens::regular};
constexpr tokens::TextStyle kLink{14, 1.35, tokens::semiBold};

// Only web addresses with a host that the browser may be handed leave the app.
std::optional<QUrl> openable(const std::optional<QString> &address)
{
    // A missing address and a refused one both give nullopt, so callers have a single case to
    // test.
    if (!address || !game_facts::isWebAddress(*address))
        return std::nullopt;
    const QUrl url(*address);
    return isOpenable(url) ? std::optional(url) : std::nullopt;
}

// One platform or link: an icon with its name as the tooltip; a link while it has an address.
class IconCell : public QAbstractButton
{
public:
    IconCell(const QString &icon, const QString &label, std::optional<QUrl> url, QWidget *parent = nullptr)
        : QAbstractButton(parent), m_icon(icon), m_url(std::move(url))
    {
        setFixedSize(kCell, kCell);
        setToolTip(plainToolTip(label));
        setAccessibleName(label);
        setAttribute(Qt::WA_Hover);
        // Tests the member, because the parameter has been moved from. The click handler
        // dereferences m_url and is therefore connected only in this branch.
        if (m_url) {
            setCursor(Qt::PointingHandCursor);
            setFocusPolicy(Qt::StrongFocus);
            connect(this, &QAbstractButton::clicked, this, [this] { openExternal(*m_url); });
        } else {
            // A cell without an address does nothing when clicked, so it stays out of the tab
            // order.
            setFocusPolicy(Qt::NoFocus);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Only a cell with an address reacts to the pointer; platform icons keep the secondary
        // colour.
        const bool inked = m_url && underMouse();
        if (inked) {
            QPainterPath fill;
            fill.addRoundedRect(QRectF(rect()), 5, 5);
            p.fillPath(fill, palette.hover);
        }
        const QRect icon((kCell - kCellIcon) / 2, (kCell - kCellIcon) / 2, kCellIcon, kCellIcon);
        p.drawPixmap(icon, TarvolinIcon::pixmap(m_icon, kCellIcon, inked ? palette.text : palette.textSecondary,
                                                devicePixelRatioF()));
    }

private:
    QString m_icon;
    std::optional<QUrl> m_url;
};

// A row of cells that wraps: from the leading edge when stacked, else gathered at the end.
QWidget *iconRow(const QList<QWidget *> &cells, bool stacked)
{
    auto *row = new QWidget;
    auto *wrap = new WrapLayout(kCellGap, row, WrapLayout::Rows::Start);
    // A cell is 30 px wide around an 18 px icon, which leaves (30 - 18) / 2 = 6 px of blank on
    // each side. Shifting the row left by those 6 px lines the first icon up with the label above
    // it.
    wrap->setContentsMargins(stacked ? -kStackedShift : 0, 0, 0, 0);
    for (QWidget *cell : cells)
        wrap->addWidget(cell);
    if (!stacked) {
        // The width of all cells on one line: seven cells need 7 * 30 + 6 * 2 = 222 px. The max
        // keeps the number of gaps at zero for an empty list.
        const int width = int(cells.size()) * kCell + int(std::max<qsizetype>(cells.size() - 1, 0)) * kCellGap;
        row->setMaximumWidth(width);
    }
    return row;
}

// The data source's name as a link.
class TextLink : public QAbstractButton
{
public:
    TextLink(const QString &text, QUrl url, QWidget *parent = nullptr) : QAbstractButton(parent), m_url(std::move(url))
    {
        setText(text);
        setFont(TarvolinTheme::font(kLink));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(text);
        connect(this, &QAbstractButton::clicked, this, [this] { openExternal(m_url); });
    }

    // QAbstractButton derives no size from its text, and FactsRow aligns the value instead of
    // filling the space with it, so the link has to report its own size.
    QSize sizeHint() const override { return QFontMetrics(font()).size(Qt::TextSingleLine, text()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(TarvolinTheme::paletteOf(this).accentText);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, text());
    }

private:
    QUrl m_url;
};

// "Open in …" with the external mark, on the button surface.
class StoreButton : public QAbstractButton
{
public:
    StoreButton(const QString &text, QUrl url, QWidget *parent = nullptr) : QAbstractButton(parent), m_url(std::move(url))
    {
        setText(text);
        setAccessibleName(text);
        setFont(TarvolinTheme::font({14, 1.35, tokens::semiBold}));
        setFixedHeight(kStoreHeight);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(this, &QAbstractButton::clicked, this, [this] { openExternal(m_url); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath fill;
        fill.addRoundedRect(QRectF(rect()), 7, 7);
        p.fillPath(fill, underMouse() ? mix(palette.control, palette.hover, 0.5) : palette.control);
        const QFontMetrics metrics(font());
        constexpr int icon = 14;
        constexpr int gap = 6;
        // The 32 px keep at least 16 px free at either side. In a 300 px button the text gets 300
        // - 32 - 14 - 6 = 248 px before it is elided; the max guards against a negative width in a
        // very narrow button.
        const int room = std::max(0, width() - 32 - icon - gap);
        const QString shown = metrics.elidedText(text(), Qt::ElideRight, room);
        const int total = metrics.horizontalAdvance(shown) + gap + icon;
        // Text, gap and icon are centred as one block. With 300 px of width and a text of 100,
        // total is 120 and x is 90: the text spans 90 to 190 and the icon starts at 196.
        const int x = (width() - total) / 2;
        p.setPen(palette.text);
        p.setFont(font());
        p.drawText(QRect(x, 0, total - gap - icon, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
        p.drawPixmap(QRect(x + total - icon, (height() - icon) / 2, icon, icon),
                     TarvolinIcon::pixmap(QStringLiteral("external"), icon, palette.text, devicePixelRatioF()));
    }

private:
    QUrl m_url;
};

// The label has no parent yet; it gets one when FactsRow adds it to its layout.
QWidget *valueText(const QString &text)
{
    auto *label = new ToneLabel(text, kValue, &TarvolinPalette::text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

GameDetailsPanel::GameDetailsPanel(const GameWindowState &state, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Decided once: the panel keeps no reference to the state, so a later state needs a new panel.
    // While bones show, isEmpty() stays false.
    if (state.pending())
        addBones();
    else
        addFacts(state);
}

void GameDetailsPanel::addBones()
{
    // The cast relies on the constructor having installed a QVBoxLayout before it calls this
    // method; addFacts depends on the same order.
    auto *column = static_cast<QVBoxLayout *>(layout());
    auto *heading = new ToneLabel(L10n::of().gameDetails(), kHeading, &TarvolinPalette::text, this);
    column->addWidget(heading);
    column->addSpacing(kHeadingGap);
    // Widths of the label bone and the value bone for each row, varied so that the rows look like
    // text of different lengths.
    static constexpr std::array<std::pair<int, int>, 5> widths{{{64, 120}, {72, 80}, {88, 96}, {80, 110}, {76, 70}}};
    QList<QWidget *> rows;
    for (qsizetype i = 0; i < qsizetype(widths.size()); ++i) {
        // Only the fifth and last value is 18 px high, the size of an icon in a cell; the four
        // before it are 12.
        const int valueHeight = i + 1 == qsizetype(widths.size()) ? 18 : 12;
        rows.append(new FactsRow(new Bone(widths[i].first, 12), new Bone(widths[i].second, valueHeight)));
    }
    auto *bones = new Skeleton(new FactsTable(rows), this);
    bones->setObjectName(QStringLiteral("detailsBones"));
    column->addWidget(bones);
}

void GameDetailsPanel::addFacts(const GameWindowState &state)
{
    const L10n &l10n = L10n::of();
    const QString locale = localeOf(l10n);
    const std::optional<StoreView> &store = state.store();
    QList<QWidget *> rows;
    // Each row is created without a parent and belongs to nobody until the FactsTable below takes
    // it. The only early return happens with no rows, so none is left behind.
    auto add = [&](const char *name, const QString &label, QWidget *value, bool stacked = false) {
        auto *row = new FactsRow(label, value, stacked);
        row->setObjectName(QString::fromLatin1(name));
        rows.append(row);
    };
    // Genres arrive as codes and need the terms for their labels, so the row waits for both.
    if (state.game() && state.terms()) {
        QStringList genres;
        for (const QString &code : state.game()->genres)
            genres.append(state.terms()->label(u"genre", code, locale).value_or(QString()));
        // Codes without a label became empty strings above; removing them avoids stray commas in
        // the joined text.
        genres.removeAll(QString());
        if (!genres.isEmpty())
            add("factGenres", l10n.factGenres(), valueText(genres.join(QStringLiteral(", "))));
    }
    if (store) {
        const auto &details = store->details;
        // Once details are there, their lists win even when empty: an empty publisher list in the
        // details hides the row although the storefront names one.
        const QStringList publishers = details ? details->publishers : store->publishers;
        const QStringList developers = details ? details->developers : store->developers;
        if (!publishers.isEmpty())
            add("factPublisher", l10n.factPublisher(), valueText(publishers.join(QStringLiteral(", "))));
        if (!developers.isEmpty())
            add("factDeveloper", l10n.factDeveloper(), valueText(developers.join(QStringLiteral(", "))));
        // Unlike the lists above, the date falls back to the storefront's when the details have
        // none.
        const std::optional<QDateTime> released = details && details->releaseDate ? details->releaseDate
                                                                                  : store->releaseDate;
        if (released)
            add("factReleaseDate", l10n.factReleaseDate(),
                valueText(QLocale(locale).toString(released->date(), QStringLiteral("d MMMM yyyy"))));
        if (details) {
            // Platforms, links and the data source exist only in the details, with no storefront
            // fallback.
            QList<QWidget *> platforms;
            for (const game_facts::PlatformGroup &group : game_facts::platformGroups(l10n, details->platforms))
                platforms.append(new IconCell(group.icon, group.label, std::nullopt));
            if (!platforms.isEmpty())
                add("factPlatforms", l10n.factPlatforms(), iconRow(platforms, false));
            QList<QWidget *> links;
            for (const GameLink &link : details->links) {
                // A link that could not be opened is not offered.
                if (const std::optional<QUrl> url = openable(link.url))
                    links.append(new IconCell(game_facts::linkIcon(link.kind), game_facts::linkName(l10n, link.kind), url));
            }
            if (!links.isEmpty()) {
                // Counts only the links that passed openable: nine links of which two were refused
                // leave seven, which still fit in the row, while eight are stacked. The icon row
                // and the FactsRow must get the same flag, as the left shift is meant for the
                // stacked form.
                const bool stacked = links.size() > kLinksInRow;
                add("factLinks", l10n.factLinks(), iconRow(links, stacked), stacked);
            }
            if (const std::optional<QUrl> source = openable(details->sourceUrl))
                add("factGameData", l10n.factGameData(), new TextLink(game_facts::sourceName(details->source), *source));
        }
    }
    // The button needs both a store and an address that may be opened; without either it is left
    // out.
    const std::optional<QUrl> storeUrl = store && store->hasStore() ? openable(store->storeUrl) : std::nullopt;
    auto *column = static_cast<QVBoxLayout *>(layout());
    // A store address alone is enough to keep the panel from counting as empty; the button then
    // stands without heading or table.
    if (rows.isEmpty() && !storeUrl) {
        m_empty = true;
        return;
    }
    if (!rows.isEmpty()) {
        auto *heading = new ToneLabel(l10n.gameDetails(), kHeading, &TarvolinPalette::text, this);
        heading->setObjectName(QStringLiteral("detailsHeading"));
        column->addWidget(heading);
        column->addSpacing(kHeadingGap);
        auto *table = new FactsTable(rows, this);
        table->setObjectName(QStringLiteral("facts"));
        column->addWidget(table);
    }
    if (storeUrl) {
        // The gap separates the button from the table, so it is skipped when the button is alone.
        if (!rows.isEmpty())
            column->addSpacing(kStoreGap);
        auto *button = new StoreButton(l10n.openInStore(game_facts::storeName(store->selectedProvider)), *storeUrl, this);
        button->setObjectName(QStringLiteral("storeButton"));
        column->addWidget(button);
    }
}

} // namespace tarvolin
