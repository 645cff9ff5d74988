/*
 * Draws the block of pinned games on a profile and runs the dialog that changes them.
 * ProfileGames::fill cuts a list of ids to five and puts one PinSlot per id into PinRow; a slot
 * paints a placeholder until the catalog has its game. PinsEditor keeps a search state, and
 * redraw() rebuilds its list from that state, the hits and the account's pins. Changes go through
 * gameStore().pinGame, and neither class edits the pins itself: the block refills on
 * Account::changed, the editor reads the account anew at each redraw. Coroutines that use their
 * widget after a co_await first check a QPointer to it.
 */
#include "ui/games/profile_games.h"

#include "api/api_error.h"
#include "api/errors.h"
#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/games/game_data.h"
#include "state/games/game_store.h"
#include "state/store/account.h"
#include "state/store/workspace.h"
#include "ui/common/empty_state.h"
#include "ui/common/icon_action.h"
#include "ui/common/modal_layer.h"
#include "ui/common/picture_cache.h"
#include "ui/common/toast.h"
#include "ui/common/tone_label.h"
#include "ui/games/game_icon.h"
#include "ui/games/game_texts.h"
#include "ui/games/game_tile.h"
#include "ui/games/game_window.h"
#include "ui/games/library_window.h"
#include "ui/skeletons/rows_skeleton.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace tarvolin {

namespace profile_games {

// Both texts are lower-cased whole; the result is a position and a length in `name`. For "Night
// Harbor" and "HAR" it is {6, 3}, which MarkedTitle draws as "Night ", "Har" and "bor".
std::optional<std::pair<qsizetype, qsizetype>> marked(const QString &name, const QString &query)
{
    // indexOf finds an empty text at 0, so without this test an empty query would give a match of
    // length 0 instead of none.
    if (query.isEmpty())
        return std::nullopt;
    const qsizetype at = name.toLower().indexOf(query.toLower());
    if (at < 0)
        return std::nullopt;
    // Lower-casing may change a text's length: the piece is kept inside the name.
    const qsizetype length = std::min(query.size(), name.size() - at);
    return std::pair{at, length};
}

}  // namespace profile_games

namespace {

// Used between the slots and also between the lines of the block; PinRow's width sums depend on
// it.
constexpr int kGap = 8;
constexpr qreal kRadius = 7;
constexpr int kTitleGap = 6;
constexpr int kPinIcon = 40;
const tokens::TextStyle kSlotTitle = tokens::bodySmall.withWeight(tokens::semiBold);
const tokens::TextStyle kHeadTitle{16, 1.5, tokens::semiBold};
const tokens::TextStyle kRowTitle = tokens::labelLarge.withWeight(tokens::semiBold);

// One slot of the block: a pinned game or the add slot.
class PinSlot : public QWidget
{
public:
    // `gameId` none: the add slot.
    PinSlot(Workspace &workspace, std::optional<QString> gameId, std::function<void()> press, QWidget *parent)
        : QWidget(parent), m_ws(workspace), m_gameId(std::move(gameId)), m_press(std::move(press))
    {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        // A game's slot has an empty name until settle() knows the title.
        setAccessibleName(m_gameId ? QString() : L10n::of().addAGameToYourProfile());
        if (m_gameId) {
            GameData &catalog = m_ws.catalog();
            // Connected before the game is asked for, so an arrival signalled early is not missed.
            // The signal carries the id of whichever game arrived, hence the comparison.
            connect(&catalog, &GameData::gameArrived, this, [this](const QString &id) {
                if (id == m_gameId)
                    settle();
            });
            CatalogGameIcon::heldOrAsk(catalog, *m_gameId, m_tasks);
            // Covers a game the catalog already holds, for which no further signal need come.
            settle();
        }
        // The signal is not matched to this slot's picture: each settled picture repaints the
        // slot, which then paints its icon again from the cache.
        connect(&PictureCache::of(), &PictureCache::settled, this, [this] { update(); });
    }

    // The tile is 2:3 and the title line sits below it. A slot 57 wide has a tile of qRound(85.5)
    // = 86, then 6 of gap and the title's height. paintEvent divides the slot by the same sums, so
    // the two must change together.
    static int heightAt(int width) { return qRound(width * 1.5) + kTitleGap + titleHeight(); }
    static int titleHeight() { return QFontMetrics(TarvolinTheme::font(kSlotTitle)).height(); }

protected:
    // Acts on release, and only inside the slot, so a press dragged off it can be taken back.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && pressable())
            m_press();
    }
    // Return, Enter and Space act like a click. While the slot is not pressable these keys go on
    // to QWidget like the others.
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
            && pressable())
            m_press();
        else
            QWidget::keyPressEvent(event);
    }
    // Four looks: the add slot, a held game, a placeholder while the game is awaited, and nothing
    // at all for a game that failed.
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF tile(0, 0, width(), qRound(width() * 1.5));
        const QRect title(0, int(tile.height()) + kTitleGap, width(), titleHeight());
        p.setFont(TarvolinTheme::font(kSlotTitle));
        if (!m_gameId) {
            p.setPen(Qt::NoPen);
            p.setBrush(palette.surfaceRaised);
            p.drawRoundedRect(tile, kRadius, kRadius);
            // Drawn after the fill, which would otherwise cover the inner part of the dashes.
            paintDashed(p, tile, palette.border);
            const QRect plus(int(tile.center().x()) - 12, int(tile.center().y()) - 12, 24, 24);
            p.drawPixmap(plus, TarvolinIcon::pixmap(QStringLiteral("plus"), 24, palette.textMuted, devicePixelRatioF()));
            p.setFont(TarvolinTheme::font(tokens::bodySmall));
            p.setPen(palette.textMuted);
            p.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, L10n::of().add());
        } else if (m_game) {
            const QString name = m_game->title(localeOf());
            QPainterPath shape;
            shape.addRoundedRect(tile, kRadius, kRadius);
            p.fillPath(shape, GameTile::colour(name));
            // With an icon address GameIcon paints a 40 px square in the middle of the coloured
            // tile; without one the initials stand there.
            if (m_game->iconUrl) {
                GameIcon::paint(&p, QRectF(tile.center().x() - kPinIcon / 2.0, tile.center().y() - kPinIcon / 2.0,
                                           kPinIcon, kPinIcon),
                                m_game->iconUrl, name, palette, PictureCache::of());
            } else {
                p.setPen(Qt::white);
                p.setFont(TarvolinTheme::font({22, 1.2, tokens::bold}));
                p.drawText(tile, Qt::AlignCenter, GameTile::initials(name));
            }
            // The initials may have left a larger font and a white pen, so both are set again
            // before the title.
            p.setFont(TarvolinTheme::font(kSlotTitle));
            p.setPen(palette.text);
            p.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, p.fontMetrics().elidedText(name, Qt::ElideRight, width()));
        } else if (!m_failed) {
            p.setPen(Qt::NoPen);
            p.setBrush(palette.border);
            p.drawRoundedRect(tile, kRadius, kRadius);
            p.drawRoundedRect(QRectF(0, title.top(), width(), 12), 5, 5);
        }
        // The ring is 2 wide and its path is 1 inside the tile, so its outer edge meets the tile's
        // edge and is not clipped by the widget.
        if (hasFocus() && pressable()) {
            p.setPen(QPen(palette.focus, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(tile.adjusted(1, 1, -1, -1), kRadius, kRadius);
        }
    }

private:
    // The add slot can be pressed at once; a game's slot waits for its record. Mouse, keys and
    // focus ring share this test.
    bool pressable() const { return !m_gameId || m_game; }

    // Copies the catalog's present answer for this game into the slot. Only for slots with a game:
    // it dereferences m_gameId.
    void settle()
    {
        const GameData &catalog = m_ws.catalog();
        m_game = catalog.heldGame(*m_gameId);
        m_failed = catalog.gameFailed(*m_gameId);
        if (m_game)
            setAccessibleName(m_game->title(localeOf()));
        update();
    }

    // A 4 px dash every 8 px along the rounded outline, one device pixel wide.
    void paintDashed(QPainter &p, const QRectF &box, const QColor &colour) const
    {
        // Qt measures dash patterns in pen widths, so lengths in pixels are divided by the width.
        // At a device ratio of 2 the pen is 0.5 wide and 4 / 0.5 = 8 units make a 4 px dash.
        const qreal pixel = 1.0 / devicePixelRatioF();
        QPen pen(colour, pixel);
        pen.setDashPattern({4.0 / pixel, 4.0 / pixel});
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    }

    Workspace &m_ws;
    // None marks the add slot for the slot's whole life; painting, pressing and the accessible
    // name all branch on it.
    std::optional<QString> m_gameId;
    std::function<void()> m_press;
    // Filled by settle() and read by paintEvent, so painting never asks the catalog.
    std::optional<GameCore> m_game;
    bool m_failed = false;
    TaskScope m_tasks;
};

}  // namespace

// Five equal slots, 8 apart, as high as a slot at their width.
class PinRow : public QWidget
{
public:
    // The row has no layout: resizeEvent sets each slot's geometry. Its height follows from its
    // width, so the column above it must ask heightForWidth.
    explicit PinRow(QWidget *parent) : QWidget(parent)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // `view` must already be a child of this row, as its geometry is set in the row's coordinates.
    // `slot` counts from 0 and need not follow on from the views placed before.
    void place(int slot, QWidget *view)
    {
        m_views.append({slot, view});
        view->show();
        // Adding a child does not resize the row, so the geometry is set here by hand. A null
        // event will do because the handler does not read it.
        resizeEvent(nullptr);
    }
    const QList<std::pair<int, QWidget *>> &slots() const { return m_views; }
    void clear()
    {
        for (const auto &[index, view] : std::as_const(m_views)) {
            // Hidden at once because deleteLater() waits for the event loop; until then the old
            // slot would show beside its successor. The late deletion also lets a slot finish a
            // handler it is still in.
            view->hide();
            view->deleteLater();
        }
        m_views.clear();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return PinSlot::heightAt(slotWidth(width)); }
    QSize sizeHint() const override { return {320, heightForWidth(320)}; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const int slot = slotWidth(width());
        for (const auto &[index, view] : std::as_const(m_views))
            view->setGeometry(index * (slot + kGap), 0, slot, height());
    }

private:
    // Width left after the four gaps, shared by five and rounded down: 320 gives (320 - 32) / 5 =
    // 57, and the 3 px over stay empty on the right. At least 1, so a row narrower than its gaps
    // yields no zero or negative width.
    static int slotWidth(int width) { return std::max(1, (width - (profile_games::kSlots - 1) * kGap) / profile_games::kSlots); }

    // The slot's index beside its view; the index alone decides the horizontal place.
    QList<std::pair<int, QWidget *>> m_views;
};

namespace {

// A line of the pins editor, at least 52 high; a tap on it runs its action.
class EditorRow : public QWidget
{
public:
    EditorRow(std::function<void()> tap, QWidget *parent) : QWidget(parent), m_tap(std::move(tap))
    {
        setMinimumHeight(52);
        // Makes Qt repaint the row when the pointer enters or leaves; the highlight in paintEvent
        // depends on that.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_tap();
    }
    void paintEvent(QPaintEvent *) override
    {
        if (!underMouse())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(TarvolinTheme::paletteOf(this).hover);
        p.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
    }

private:
    std::function<void()> m_tap;
};

// A title with the piece that matches the search in the accent colour.
class MarkedTitle : public QWidget
{
public:
    MarkedTitle(QString title, QString query, QWidget *parent)
        : QWidget(parent), m_title(std::move(title)), m_mark(profile_games::marked(m_title, query))
    {
        setMinimumWidth(0);
        setFixedHeight(QFontMetrics(TarvolinTheme::font(kRowTitle)).height());
        // The width comes from the layout and not from the text, so a long title is elided instead
        // of widening the row.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setFont(TarvolinTheme::font(kRowTitle));
        const QFontMetrics metrics = p.fontMetrics();
        // A title that does not fit is drawn elided in one colour, since the match could lie in
        // the part cut off. The same path serves titles without a match.
        if (!m_mark || metrics.horizontalAdvance(m_title) > width()) {
            p.setPen(palette.text);
            p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(m_title, Qt::ElideRight, width()));
            return;
        }
        const auto [at, length] = *m_mark;
        int x = 0;
        // The pieces are drawn one after another, each starting where the advances of those before
        // it end. The first or last may be empty when the match touches an end of the title; it
        // then adds no width.
        for (const auto &[piece, colour] : {std::pair{m_title.first(at), palette.text},
                                            std::pair{m_title.mid(at, length), palette.accentText},
                                            std::pair{m_title.mid(at + length), palette.text}}) {
            p.setPen(colour);
            p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, piece);
            x += metrics.horizontalAdvance(piece);
        }
    }

private:
    QString m_title;
    std::optional<std::pair<qsizetype, qsizetype>> m_mark;
};

// A change in flight: a 16 px circle, stroke 2.
class BusyMark : public QWidget
{
public:
    explicit BusyMark(QWidget *parent) : QWidget(parent) { setFixedSize(16, 16); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(TarvolinTheme::paletteOf(this).accent, 2, Qt::SolidLine, Qt::RoundCap));
        // Angles are in sixteenths of a degree: the arc starts at twelve o'clock and runs 270
        // degrees clockwise, leaving the upper left quarter open. The 1 px inset keeps the 2 px
        // stroke inside the 16 px box.
        p.drawArc(QRectF(1, 1, 14, 14), 90 * 16, -270 * 16);
    }
};

QPushButton *textButton(const QString &label, QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

// `games` is the first content for both kinds of profile. On the own one, later content comes from
// the account; another person's list stays as given. m_row must exist before fill() runs.
ProfileGames::ProfileGames(Workspace &workspace, QStringList games, bool mine, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_mine(mine)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kGap);
    const L10n &l10n = L10n::of();
    auto *head = new QHBoxLayout;
    head->setSpacing(kGap);
    head->addWidget(new ToneLabel(mine ? l10n.myGames() : l10n.games(), kHeadTitle, &TarvolinPalette::text, this), 1);
    if (mine) {
        QPushButton *libraryButton = textButton(l10n.gameLibrary(), this);
        libraryButton->setObjectName(QStringLiteral("profile-games-library"));
        connect(libraryButton, &QPushButton::clicked, this, [this] {
            m_tasks.start([&] { return showLibrary(); }, QStringLiteral("games: library"));
        });
        head->addWidget(libraryButton);
        QPushButton *editButton = textButton(l10n.edit(), this);
        editButton->setObjectName(QStringLiteral("profile-games-edit"));
        TarvolinIcon::setLeadingIcon(editButton, TarvolinIcon::icon(QStringLiteral("edit")));
        connect(editButton, &QPushButton::clicked, this, &ProfileGames::edit);
        head->addWidget(editButton);
    }
    column->addLayout(head);
    m_row = new PinRow(this);
    column->addWidget(m_row);
    if (mine) {
        column->addWidget(new ToneLabel(l10n.pinnedGamesHint(), tokens::bodySmall, &TarvolinPalette::textMuted, this));
        // The own pins follow the account.
        connect(&workspace.account(), &Account::changed, this, [this] { fill(m_ws.account().me().games); });
    }
    fill(games);
}

// Rebuilds the row from the first five ids. Three own pins take slots 0 to 2, the add slot takes
// 3, and 4 stays empty; with five pins there is no add slot.
void ProfileGames::fill(const QStringList &games)
{
    // first() must not be asked for more than the list holds, hence the smaller of the two counts.
    const QStringList shown = games.first(std::min<qsizetype>(profile_games::kSlots, games.size()));
    const bool add = m_mine && shown.size() < profile_games::kSlots;
    // Account::changed also comes for changes that leave the pins alone; the slots then stay, with
    // their focus. The check for an empty row lets the first call through when another person's
    // list is empty, so that setVisible below still hides the block.
    if (shown == m_shown && add == m_add && !m_row->slots().isEmpty())
        return;
    m_shown = shown;
    m_add = add;
    // Another person's empty list shows nothing.
    setVisible(m_mine || !m_shown.isEmpty());
    m_row->clear();
    for (int i = 0; i < m_shown.size(); ++i) {
        // The id is captured by value, since m_shown is replaced on the next fill.
        auto *pin = new PinSlot(m_ws, m_shown[i], [this, id = m_shown[i]] {
            m_tasks.start([&] { return openGame(this, m_ws, id); }, QStringLiteral("games: pinned game"));
        }, m_row);
        pin->setObjectName(QStringLiteral("profile-game-pin"));
        m_row->place(i, pin);
    }
    if (m_add) {
        auto *slot = new PinSlot(m_ws, std::nullopt, [this] {
            m_tasks.start([&] { return pickAndPin(); }, QStringLiteral("games: pin from the library"));
        }, m_row);
        slot->setObjectName(QStringLiteral("profile-game-add"));
        m_row->place(int(m_shown.size()), slot);
    }
}

// Opens the library without pick mode and drops its result, so nothing is pinned from here.
QCoro::Task<> ProfileGames::showLibrary()
{
    co_await openLibrary(this, m_ws);
}

// Two waits: for the pick, then for the pin. The row is not touched afterwards; a new pin appears
// through Account::changed.
QCoro::Task<> ProfileGames::pickAndPin()
{
    QPointer self(this);
    const std::optional<QString> picked = co_await openLibrary(this, m_ws, LibraryMode{.pick = true});
    // Stops if the block was destroyed while the library was open, or if the library closed
    // without a pick.
    if (!self || !picked)
        co_return;
    // The window of the block, taken now: the block may be rebuilt by the answer.
    QPointer<QWidget> window = this->window();
    try {
        co_await m_ws.gameStore().pinGame(*picked, true);
    } catch (const Cancelled &) {
        // Passed on so that the last handler does not take a cancelled task for a failure and show
        // a toast.
        throw;
    } catch (const ApiError &error) {
        // The refusal for a full profile has its own text; other failures are put down to the
        // catalog. The toast is skipped if the window has gone.
        if (window)
            toast(window, error.error() == u"profile_games_full" ? L10n::of().profileGamesFull()
                                                                   : L10n::of().gameCatalogDoesNotAnswer());
    } catch (...) {
        if (window)
            toast(window, L10n::of().gameCatalogDoesNotAnswer());
    }
}

void ProfileGames::edit()
{
    m_tasks.start([&] { return editProfileGames(this, m_ws); }, QStringLiteral("games: pins editor"));
}

// m_results gets its layout further down, and redraw() uses it, so loadTerms(), which ends in
// redraw(), and the first redraw() come after that.
PinsEditor::PinsEditor(Workspace &workspace, QWidget *parent)
    : QDialog(parent), m_ws(workspace), m_field(new QLineEdit(this)), m_debounce(new QTimer(this)),
      m_results(nullptr), m_resultsBox(new QWidget(this)),
      m_status(new ToneLabel({}, tokens::bodySmall, &TarvolinPalette::textMuted, this))
{
    const L10n &l10n = L10n::of();
    setWindowTitle(l10n.addAGameToYourProfile());
    setAccessibleName(windowTitle());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto *head = new QHBoxLayout;
    head->addWidget(new ToneLabel(l10n.addAGameToYourProfile(), tokens::dialogTitle.withWeight(tokens::semiBold),
                                  &TarvolinPalette::text, this), 1);
    head->addWidget(new IconAction(QStringLiteral("close"), l10n.close(), [this] { reject(); }, {}, false, this));
    column->addLayout(head);
    m_field->setPlaceholderText(l10n.gameTitleHint());
    m_field->setObjectName(QStringLiteral("pins-search"));
    m_field->addAction(TarvolinIcon::icon(QStringLiteral("search"), TarvolinTheme::paletteOf(this).textMuted),
                       QLineEdit::LeadingPosition);
    column->addWidget(m_field);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(kDebounceMs);
    connect(m_field, &QLineEdit::textChanged, this, &PinsEditor::typed);
    // Runs once typing has paused for 250 ms and reads the field as it is then. A blank query goes
    // back to the list of pins, others show the skeleton and search.
    connect(m_debounce, &QTimer::timeout, this, [this] {
        const QString query = m_field->text().trimmed();
        if (query.isEmpty()) {
            // Without this, a search still in flight could later set Search::Done and cover the
            // pins with results for a text that has been erased.
            m_searching.cancel();
            m_search = Search::None;
            redraw();
            return;
        }
        m_search = Search::Pending;
        redraw();
        m_searching.start([&] { return runSearch(query); }, QStringLiteral("games: pins search"));
    });
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(m_resultsBox);
    m_results = new QVBoxLayout(m_resultsBox);
    m_results->setContentsMargins(0, 0, 0, 8);
    m_results->setSpacing(0);
    column->addWidget(scroll, 1);
    auto *foot = new QHBoxLayout;
    m_status->setObjectName(QStringLiteral("pins-status"));
    foot->addWidget(m_status, 1);
    auto *done = new QPushButton(l10n.done(), this);
    done->setObjectName(QStringLiteral("pins-done"));
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    foot->addWidget(done);
    column->addLayout(foot);
    // It always shows the account's pins as they are now.
    connect(&m_ws, &Workspace::changed, this, &PinsEditor::redraw);
    connect(&m_ws.catalog(), &GameData::gameArrived, this, &PinsEditor::redraw);
    m_tasks.start([&] { return loadTerms(); }, QStringLiteral("games: pins labels"));
    m_field->setFocus();
    redraw();
}

// Fetches the labels for genre codes. A failure is silent: m_terms stays empty and the rows simply
// lack their genre line.
QCoro::Task<> PinsEditor::loadTerms()
{
    QPointer self(this);
    std::optional<GameTerms> terms;
    try {
        terms = co_await m_ws.catalog().terms();
    } catch (const Cancelled &) {
        throw;
    } catch (...) {
    }
    if (!self || !terms)
        co_return;
    m_terms = std::move(terms);
    redraw();
}

// Empties the list and builds it again from m_search, m_hits, m_busy, m_terms and the account.
// Each change of that state must be followed by a call to this, as the rows do not update
// themselves.
void PinsEditor::redraw()
{
    const L10n &l10n = L10n::of();
    while (QLayoutItem *item = m_results->takeAt(0)) {
        if (QWidget *view = item->widget()) {
            view->hide();
            // Not deleted directly: toggle() redraws from inside the click of a button that sits
            // in one of these rows.
            view->deleteLater();
        }
        delete item;
    }
    const bool full = fullNow();
    m_status->setText(status());
    m_status->setTone(full ? &TarvolinPalette::danger : &TarvolinPalette::textMuted);
    const QStringList pinned = pins();
    const QString query = m_field->text().trimmed();
    switch (m_search) {
    case Search::Pending:
        m_results->addWidget(new RowsSkeleton(4, true, m_resultsBox));
        break;
    case Search::Failed: {
        auto *retry = new QPushButton(l10n.tryLoadingAgain());
        retry->setObjectName(QStringLiteral("pins-retry"));
        setLook(retry, looks::outlined);
        // Retrying goes through the debounce like typing, so the skeleton appears after 250 ms and
        // the query is read from the field then.
        connect(retry, &QPushButton::clicked, this, [this] { typed(m_field->text()); });
        m_results->addWidget(new EmptyState(QStringLiteral("warning"), l10n.gameCatalogDoesNotAnswer(), {}, retry,
                                            m_resultsBox));
        break;
    }
    case Search::Done:
        if (m_hits.isEmpty())
            m_results->addWidget(new EmptyState(QStringLiteral("search"), l10n.nothingFound(), {}, nullptr, m_resultsBox));
        for (const GameHit &hit : std::as_const(m_hits))
            m_results->addWidget(row(hit.id, query, hit.name, hit.iconUrl, pinned.size() >= profile_games::kSlots));
        break;
    case Search::None:
        if (pinned.isEmpty())
            m_results->addWidget(new EmptyState(QStringLiteral("gamepad"), l10n.findAGameByItsTitle(), {}, nullptr,
                                                m_resultsBox));
        // Only ids are known for pins, so row() takes title and icon from the catalog. `full` is
        // false because a pinned row offers removal, not "Add".
        for (const QString &id : pinned)
            m_results->addWidget(row(id, {}, std::nullopt, std::nullopt, false));
        break;
    }
    m_results->addStretch();
}

// Builds one line for a hit or a pin. `name` and `iconUrl` come with a hit, so it can show before
// its full record is held; `full` disables adding.
QWidget *PinsEditor::row(const QString &gameId, const QString &query, const std::optional<QString> &name,
                         const std::optional<QString> &iconUrl, bool full)
{
    const L10n &l10n = L10n::of();
    const QString locale = localeOf();
    GameData &catalog = m_ws.catalog();
    const std::optional<GameCore> game = CatalogGameIcon::heldOrAsk(catalog, gameId, m_tasks);
    // The hit's own name wins, then the held record's title. With neither, the row is a skeleton
    // until a redraw finds the game. A game that failed still gets a row with an empty title, so
    // its pin can be removed.
    const QString title = name ? *name : game ? game->title(locale) : QString();
    if (title.isEmpty() && !catalog.gameFailed(gameId))
        return new RowsSkeleton(1, false, m_resultsBox);
    const bool pinned = pins().contains(gameId);
    const bool busy = m_busy == gameId;
    // A tap on the row only ever adds; removal needs the close button, so a stray tap cannot
    // unpin. The captured values are those of this redraw, and toggle() checks the account again.
    auto *line = new EditorRow([this, gameId, pinned, full, busy] {
        if (!pinned && !full && !busy)
            toggle(gameId);
    }, m_resultsBox);
    line->setObjectName(QStringLiteral("pins-row"));
    line->setAccessibleName(title);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(12, 4, 12, 4);
    layout->setSpacing(12);
    layout->addWidget(new GameIcon(game ? *game : GameCore::lite(gameId, title, iconUrl), kPinIcon, line));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(new MarkedTitle(title, query, line));
    QStringList genres;
    if (game && m_terms) {
        // At most two genres, and codes without a label are left out. With no label at all the
        // line is not added.
        for (const QString &code : game->genres.first(std::min<qsizetype>(2, game->genres.size()))) {
            const std::optional<QString> label = m_terms->label(u"genre", code, locale);
            if (label && !label->isEmpty())
                genres.append(*label);
        }
    }
    if (!genres.isEmpty())
        texts->addWidget(new ToneLabel(genres.join(QStringLiteral(" · ")), tokens::bodySmall, &TarvolinPalette::textMuted, line));
    layout->addLayout(texts, 1);
    if (busy) {
        layout->addWidget(new BusyMark(line));
    } else if (pinned) {
        auto *mark = new QLabel(line);
        mark->setPixmap(TarvolinIcon::pixmap(QStringLiteral("check"), 16, TarvolinTheme::paletteOf(this).successText,
                                             devicePixelRatioF()));
        layout->addWidget(mark);
        layout->addWidget(new ToneLabel(l10n.inProfile(), tokens::bodySmall, &TarvolinPalette::successText, line));
        auto *remove = new IconAction(QStringLiteral("close"), l10n.removeFromProfile(), [this, gameId] { toggle(gameId); },
                                      {}, false, line);
        remove->setObjectName(QStringLiteral("pins-remove"));
        layout->addWidget(remove);
    } else {
        auto *add = new QPushButton(l10n.add(), line);
        add->setObjectName(QStringLiteral("pins-add"));
        setLook(add, looks::filled);
        add->setEnabled(!full);
        connect(add, &QPushButton::clicked, this, [this, gameId] { toggle(gameId); });
        layout->addWidget(add);
    }
    return line;
}

// Read from the account at each call and kept nowhere in the editor, so the list, the count and
// the checks in toggle() agree.
QStringList PinsEditor::pins() const
{
    return m_ws.account().me().games;
}

// Full once an add was refused, or when five are pinned during a search. With five pins and no
// search the foot shows the plain count instead, as there is nothing to add in that view.
bool PinsEditor::fullNow() const
{
    return m_full || (m_search != Search::None && pins().size() >= profile_games::kSlots);
}

QString PinsEditor::status() const
{
    const L10n &l10n = L10n::of();
    return fullNow() ? l10n.profileGamesFull() : l10n.pinsOfFive(QString::number(pins().size()));
}

// Restarts the running timer, so five quick keystrokes lead to one search, 250 ms after the last.
// The text passed in is not used.
void PinsEditor::typed(const QString &)
{
    m_debounce->start();
}

// `query` is taken by value: the coroutine keeps its own copy after the timer's handler, where it
// was a local, has returned.
QCoro::Task<> PinsEditor::runSearch(QString query)
{
    QPointer self(this);
    std::optional<QList<GameHit>> hits;
    try {
        hits = co_await m_ws.catalog().search(query, localeOf());
    } catch (const Cancelled &) {
        throw;
    } catch (...) {
    }
    if (!self)
        co_return;
    // An empty optional means the search failed and offers a retry; an empty list means it
    // succeeded and found nothing.
    m_search = hits ? Search::Done : Search::Failed;
    m_hits = hits.value_or(QList<GameHit>());
    redraw();
}

// Whether to add or remove is decided from the account now, not from the row clicked. One change
// runs at a time: while m_busy is set, clicks on any row are ignored.
void PinsEditor::toggle(const QString &gameId)
{
    if (m_busy)
        return;
    const bool add = !pins().contains(gameId);
    if (add && pins().size() >= profile_games::kSlots) {
        // Refused here without a request. The flag stays until a change succeeds, such as removing
        // a pin.
        m_full = true;
        redraw();
        return;
    }
    // Set before the task starts, so a second click finds it, and redrawn so that the row shows
    // its busy mark.
    m_busy = gameId;
    redraw();
    m_tasks.start([&] { return change(gameId, add); }, QStringLiteral("games: pin"));
}

QCoro::Task<> PinsEditor::change(QString gameId, bool add)
{
    QPointer self(this);
    // Kept rather than handled in the catch, so one check of `self` covers success and failure
    // before the editor is touched. It is thrown again below to sort it by type.
    std::exception_ptr failure;
    try {
        co_await m_ws.gameStore().pinGame(gameId, add);
    } catch (const Cancelled &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        m_full = false;
    } else {
        try {
            std::rethrow_exception(failure);
        } catch (const ApiError &error) {
            // The refusal shows in the foot through m_full; other failures have no place in the
            // dialog and get a toast.
            if (error.error() == u"profile_games_full")
                m_full = true;
            else
                toast(this, L10n::of().gameCatalogDoesNotAnswer());
        } catch (...) {
            toast(this, L10n::of().gameCatalogDoesNotAnswer());
        }
    }
    // Reached after success and failure alike, so the next change can start; the redraw swaps the
    // busy mark for the row's present state.
    m_busy.reset();
    redraw();
}

// The editor is a child of the top window, not of `context`. Its size is capped at 480 by 560 and
// otherwise 32 less than the window: one 400 wide gives a dialog of 368.
QCoro::Task<> editProfileGames(QWidget *context, Workspace &workspace)
{
    auto *editor = new PinsEditor(workspace, context->window());
    co_await showModalOnce(editor, {.width = std::min(480, context->window()->width() - 32),
                                    .height = std::min(560, context->window()->height() - 32),
                                    .eases = true});
}

}  // namespace tarvolin
