/*
 * Shows the games two accounts share as a row of posters with a details line for one of them. The
 * widget starts hidden, loads the library once and calls rebuild(), which makes the whole content
 * from m_load or keeps the widget hidden when there is nothing to show. Entering a poster calls
 * focus(), which swaps only the details line; a press opens the game, and the "+n" slot and the
 * header button open the full list. m_content, m_details and m_inner are set and cleared together,
 * so a non-null m_details means m_inner can be used.
 */
#include "ui/games/common_games.h"

#include "api/errors.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/people.h"
#include "state/store/workspace.h"
#include "ui/common/elided_label.h"
#include "ui/common/plain_tooltip.h"
#include "ui/common/tone_label.h"
#include "ui/games/game_poster.h"
#include "ui/games/game_texts.h"
#include "ui/games/game_window.h"
#include "ui/games/library_window.h"

#include <QBoxLayout>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>

namespace tarvolin {

namespace {

constexpr qreal kPosterRadius = 5;
constexpr tokens::TextStyle kHeading{14, 1.4, tokens::semiBold};
constexpr tokens::TextStyle kSmall{12, 1.35, tokens::regular};

// One poster of the row: the title as its tooltip; entering it focuses the game.
class CommonPoster : public GamePoster
{
public:
    CommonPoster(GameCard card, std::function<void()> entered, std::function<void()> pressed, QWidget *parent)
        : GamePoster(std::move(card), kPosterRadius, parent), m_entered(std::move(entered)), m_pressed(std::move(pressed))
    {
        // The parameter card has been moved into the base class by now, so the name and id are
        // read through this->card().
        setObjectName(QStringLiteral("commonGame-") + this->card().id);
        setToolTip(plainToolTip(this->card().name(localeOf())));
        setAccessibleName(this->card().name(localeOf()));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void enterEvent(QEnterEvent *event) override
    {
        // The callback replaces the details line and leaves the posters alone, so this widget
        // still exists for the base call.
        m_entered();
        GamePoster::enterEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_pressed();
    }

private:
    std::function<void()> m_entered;
    std::function<void()> m_pressed;
};

// The "+n" slot after five posters.
class MoreSlot : public QPushButton
{
public:
    MoreSlot(qsizetype more, QWidget *parent) : QPushButton(parent), m_text(QStringLiteral("+") + QString::number(more))
    {
        setObjectName(QStringLiteral("moreCommonGames"));
        // The label is painted by hand and never set as the button's text, so assistive tools need
        // it as the accessible name.
        setAccessibleName(m_text);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintOutlinedBox(p, rect(), kPosterRadius, hasFocus() ? QPen(palette.focus, 1) : Qt::NoPen,
                         underMouse() ? palette.hover : palette.surfaceRaised);
        p.setFont(TarvolinTheme::font(tokens::TextStyle{14, 1.3, tokens::semiBold}));
        p.setPen(palette.textMuted);
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

// Six slots across the width it gets, 8 px apart, each 2:3.
class PosterRow : public QWidget
{
public:
    PosterRow()
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // The five gaps are taken off before the width is shared. At 360 px that is (360 - 40) / 6,
    // about 53 px per slot and 80 px of height; widths under 40 px give 0 instead of a negative
    // size.
    static qreal slotWidth(int width) { return std::max(0.0, (width - 5.0 * CommonGames::kGap) / CommonGames::kSlots); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return int(slotWidth(width) * 1.5); }
    QSize sizeHint() const override { return {360, heightForWidth(360)}; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // Not every column it stands in asks for the height of a width: it asks for its own.
        if (const int tall = heightForWidth(width()); minimumHeight() != tall)
            setMinimumHeight(tall);
        // Children are placed in the order they were created, and only on a resize, so the row has
        // to be filled before it is laid out. Each position is computed from the unrounded slot
        // width, which keeps rounding errors from adding up along the row.
        const qreal slot = slotWidth(width());
        int i = 0;
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            child->setGeometry(QRectF(i * (slot + CommonGames::kGap), 0, slot, slot * 1.5).toRect());
            ++i;
        }
    }
};

// "You 12 h": a name and a play time in semibold, or "—" when it is not known.
QWidget *whose(const QString &who, const std::optional<qint64> &minutes)
{
    const L10n &l10n = L10n::of();
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *name = new ToneLabel(who + u' ', kSmall, &TarvolinPalette::textMuted);
    // Names are shown as typed; without this, one that looks like markup could be rendered as rich
    // text.
    name->setTextFormat(Qt::PlainText);
    row->addWidget(name);
    // A known time of 0 still goes through hoursText(); only a missing value gives the dash.
    auto *time = new ToneLabel(minutes ? hoursText(l10n, *minutes) : l10n.noPlayTime(), kSmall.withWeight(tokens::semiBold),
                               &TarvolinPalette::textMuted);
    time->setObjectName(QStringLiteral("playTime"));
    row->addWidget(time);
    box->setAccessibleName(name->text() + time->text());
    return box;
}

} // namespace

CommonGames::CommonGames(Workspace &workspace, QString accountId, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_accountId(std::move(accountId))
{
    setObjectName(QStringLiteral("commonGames"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    hide();
    // The lambda captures nothing and takes its inputs as parameters, because it is destroyed when
    // the constructor ends while the coroutine may still be waiting. Parameters are kept in the
    // coroutine's own frame, and the QPointer tells it afterwards whether the widget still exists.
    auto run = [](QPointer<CommonGames> self, GameData &catalog, QString other) -> QCoro::Task<> {
        std::optional<LibraryLoad> load;
        try {
            load = co_await loadLibrary(catalog, other);
        } catch (const Cancelled &) {
            co_return;
        } catch (const std::exception &) {
            // Nothing at all is shown.
        }
        if (!self || !load)
            co_return;
        self->m_load = std::move(load);
        self->rebuild();
    };
    m_tasks.start([&] { return run(QPointer(this), m_ws.catalog(), m_accountId); },
                  QStringLiteral("games in common: the load"));
}

QString CommonGames::focused() const
{
    if (!m_load || m_load->games.isEmpty())
        return {};
    // Until a poster has been entered, the first game counts as focused, so the details line has
    // content from the start.
    return m_focused.isEmpty() ? m_load->games.first().gameId : m_focused;
}

void CommonGames::focus(const QString &gameId)
{
    if (gameId == m_focused)
        return;
    // Has to be set before details() is called, which reads the game through focused(). It also
    // outlives rebuild(), so a language change keeps the chosen game.
    m_focused = gameId;
    if (m_details) {
        QWidget *next = details();
        delete m_inner->replaceWidget(m_details, next);   // the old item is ours
        m_details->deleteLater();
        m_details = next;
    }
}

void CommonGames::changeEvent(QEvent *event)
{
    // Before the load has finished there are no texts to translate, and the later rebuild() uses
    // the new language anyway.
    if (event->type() == QEvent::LanguageChange && m_load)
        rebuild();
    QWidget::changeEvent(event);
}

void CommonGames::openAll()
{
    m_tasks.start([&] { return openLibrary(this, m_ws, LibraryMode{.friendId = m_accountId}); },
                  QStringLiteral("games in common: the library"));
}

void CommonGames::rebuild()
{
    // The old content is hidden at once because deleteLater() removes it only when control returns
    // to the event loop. The other two pointers lead into it and go with it.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
        m_details = nullptr;
        m_inner = nullptr;
    }
    if (!m_load || m_load->games.isEmpty()) {
        hide();
        return;
    }
    const L10n &l10n = L10n::of();
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new ToneLabel(l10n.gamesInCommon(), kHeading, &TarvolinPalette::text));
    auto *count = new ToneLabel(QString::number(m_load->games.size()), kSmall, &TarvolinPalette::textDisabled);
    count->setObjectName(QStringLiteral("commonCount"));
    header->addWidget(count);
    header->addStretch(1);
    auto *all = new QPushButton(l10n.all());
    all->setObjectName(QStringLiteral("allCommonGames"));
    connect(all, &QPushButton::clicked, this, &CommonGames::openAll);
    header->addWidget(all);
    column->addLayout(header);
    auto *posters = new PosterRow;
    posters->setObjectName(QStringLiteral("commonPosters"));
    const qsizetype total = m_load->games.size();
    // The last slot is given up only when the games do not fit: 6 games show 6 posters, while 7
    // show 5 posters and "+2".
    const qsizetype shown = total <= kSlots ? total : kSlots - 1;
    for (qsizetype i = 0; i < shown; ++i) {
        const QString id = m_load->games[i].gameId;
        new CommonPoster(
            m_load->cards.value(id), [this, id] { focus(id); },
            [this, id] {
                m_tasks.start([&] { return openGame(this, m_ws, id); }, QStringLiteral("games in common: a game page"));
            },
            posters);
    }
    if (shown < total) {
        // Created after the posters, since PosterRow places its children in creation order and
        // this one belongs at the end.
        auto *more = new MoreSlot(total - shown, posters);
        connect(more, &QPushButton::clicked, this, &CommonGames::openAll);
    }
    column->addWidget(posters);
    m_column->addWidget(m_content);
    m_details = details();
    column->addWidget(m_details);
    m_inner = column;
    show();
}

QWidget *CommonGames::details()
{
    const L10n &l10n = L10n::of();
    const QString id = focused();
    // The entries of games carry the other account's minutes; the user's own come from mine. If no
    // entry matches, the empty record has no total.
    const OwnedGame common = [&] {
        for (const OwnedGame &entry : m_load->games) {
            if (entry.gameId == id)
                return entry;
        }
        return OwnedGame{};
    }();
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("commonDetails"));
    // The id selector limits the border to the frame, so the labels inside do not inherit it.
    box->setStyleSheet(QStringLiteral("#commonDetails { border: 1px solid %1; border-radius: 7px; }")
                           .arg(TarvolinTheme::paletteOf(this).border.name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(16);
    auto *title = new ElidedLabel(m_load->cards.value(id).name(localeOf()), kSmall.withWeight(tokens::semiBold),
                                  &TarvolinPalette::text);
    title->setObjectName(QStringLiteral("commonTitle"));
    row->addWidget(title, 1);
    row->addWidget(whose(l10n.you(), m_load->mine.value(id).minutesTotal));
    // The other account's part is left out when its time is unknown, whereas the user's own part
    // stays and shows a dash.
    if (common.minutesTotal)
        row->addWidget(whose(m_ws.people().nameOf(m_accountId), common.minutesTotal));
    return box;
}

} // namespace tarvolin
