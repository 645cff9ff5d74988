/*
 * Shows one game as a page built wholly from GameWindowState: each changed signal makes rebuild
 * throw the old content away and put new views in the scroll area, carrying over the scroll
 * position and the focus. Loading starts when the window is first shown, so the first page is
 * built before there is any data. The pin runs as a task that outlasts its dialogs only through
 * guarded pointers. openGame ties the state's pin call to the workspace's store and decides the
 * compact form once.
 */
#include "ui/games/game_window.h"

#include "api/api_error.h"
#include "design_system/icon.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/games/game_data.h"
#include "state/games/game_store.h"
#include "state/store/workspace.h"
#include "ui/common/confirm.h"
#include "ui/common/empty_state.h"
#include "ui/common/modal_layer.h"
#include "ui/common/snack_bars.h"
#include "ui/common/tone_label.h"
#include "ui/games/game_cross.h"
#include "ui/games/game_details_panel.h"
#include "ui/games/game_gallery.h"
#include "ui/games/game_hero.h"
#include "ui/games/game_texts.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace tarvolin {

namespace {

using namespace std::chrono_literals;

constexpr int kFramedWidth = 1000;
constexpr int kFramedHeight = 820;
constexpr int kFramedInset = 40;
constexpr qreal kFramedRadius = 16;
constexpr int kColumnGap = 24;
constexpr int kStackGap = 16;
constexpr auto kSnack = 4000ms;
constexpr tokens::TextStyle kHeading{16, 1.35, tokens::semiBold};

// The main column and the details, side by side from 640 px of its own width, else stacked.
class GameBody : public QWidget
{
public:
    // Both columns come without a parent; adding them to the layout makes them children of this
    // widget. That has to come before arrange, which sets the alignment of an item the layout must
    // already hold.
    GameBody(QWidget *main, QWidget *side, bool compact, QWidget *parent = nullptr)
        : QWidget(parent), m_side(side)
    {
        m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
        if (compact)
            m_layout->setContentsMargins(16, 12, 16, 12);
        else
            m_layout->setContentsMargins(24, 16, 24, 24);
        m_layout->addWidget(main, 1, Qt::AlignTop);
        m_layout->addWidget(side, 0, Qt::AlignTop);
        arrange(width());
    }

    bool besideEachOther() const { return m_layout->direction() == QBoxLayout::LeftToRight; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        arrange(width());
        QWidget::resizeEvent(event);
    }

private:
    // Chooses direction, gap and the side's width from the given width. It runs on every resize,
    // so each branch must undo what the other one set.
    void arrange(int width)
    {
        const QMargins margins = m_layout->contentsMargins();
        // The margins don't count: the compact form, with 16 on each side, needs a width of 672,
        // the framed one, with 24, needs 688.
        const bool beside = width - margins.left() - margins.right() >= GameWindow::kColumnsFrom;
        m_layout->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        m_layout->setSpacing(beside ? kColumnGap : kStackGap);
        if (beside) {
            m_side->setFixedWidth(GameWindow::kSide);
        } else {
            // Lifts the limits that setFixedWidth left behind; otherwise the details would stay
            // 340 px wide when stacked.
            m_side->setMinimumWidth(0);
            m_side->setMaximumWidth(QWIDGETSIZE_MAX);
        }
        // Beside the main column the details keep their own height at the top of the row; stacked,
        // they fill their cell.
        m_layout->setAlignment(m_side, beside ? Qt::AlignTop : Qt::Alignment());
    }

    QBoxLayout *m_layout;
    QWidget *m_side;
};

} // namespace

GameWindow::GameWindow(GameData &catalog, QString gameId, bool compact, GameWindowState::PinCall onPin,
                       QWidget *parent)
    : QDialog(parent), m_state(new GameWindowState(catalog, std::move(gameId), std::move(onPin), this)),
      m_compact(compact)
{
    setObjectName(QStringLiteral("gameWindow"));
    setWindowTitle(L10n::of().games());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("gamePage"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page's own background shows through.
    m_scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(m_scroll);
    // The cross must exist before the rebuild below, which places it and may give it the focus. As
    // a child of the window and not of the page, it stays put while the page scrolls and survives
    // each rebuild.
    m_close = new GameCross(L10n::of().close(), QStringLiteral("close"), this);
    m_close->setObjectName(QStringLiteral("closeGame"));
    connect(m_close, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_state, &GameWindowState::changed, this, &GameWindow::rebuild);
    rebuild();
}

ModalPlacement GameWindow::placement(bool compact)
{
    ModalPlacement placement;
    // The same 720 px as compactAt, so that the frame and the page inside it change form at one
    // width.
    placement.narrowBelow = kCompactBelow;
    placement.narrowForm = NarrowForm::FullWindow;
    placement.eases = !compact;
    placement.width = kFramedWidth;
    placement.height = kFramedHeight;
    placement.inset = kFramedInset;
    placement.radius = kFramedRadius;
    return placement;
}

QSize GameWindow::sizeHint() const
{
    return {kFramedWidth, kFramedHeight};
}

void GameWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // start loads only the first time, so showing the window again asks nothing anew.
    m_state->start();
}

void GameWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeClose();
}

void GameWindow::changeEvent(QEvent *event)
{
    // The texts are chosen as the widgets are built, so a new language needs a new page. The state
    // keeps what it has loaded.
    if (event->type() == QEvent::LanguageChange)
        rebuild();
    QDialog::changeEvent(event);
}

void GameWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), TarvolinTheme::paletteOf(this).background);
}

void GameWindow::placeClose()
{
    const int inset = m_compact ? 12 : 16;
    // A visible scroll bar moves the cross left by its width, so that the two don't overlap.
    const int bar = m_scroll->verticalScrollBar()->isVisible() ? m_scroll->verticalScrollBar()->width() : 0;
    m_close->move(width() - inset - GameCross::kSize - bar, inset);
    m_close->raise();
}

// Replaces the whole page with one built from the state as it is now. It runs from the
// constructor, on each changed signal and on a language change, so it has to cope with a state
// that holds nothing yet. With an error it shows the message in place of the page.
void GameWindow::rebuild()
{
    const L10n &l10n = L10n::of();
    const QString title = m_state->title();
    setAccessibleName(title.isEmpty() ? QString() : l10n.gameNamed(title));
    // Keep the place and the focus of the page across the rebuild.
    const QString focused = focusWidget() && isAncestorOf(focusWidget()) ? focusWidget()->objectName() : QString();
    if (const std::optional<QString> &error = m_state->error()) {
        // The message is made once and kept; a later rebuild with the error still set only hides
        // the page again.
        if (!m_error) {
            m_error = new EmptyState(QStringLiteral("gamepad"),
                                     *error == u"game_not_found" ? l10n.noSuchGame() : l10n.gameCatalogDoesNotAnswer(),
                                     {}, nullptr, this);
            m_error->setObjectName(QStringLiteral("gameError"));
            layout()->addWidget(m_error);
            m_error->show();
        }
        m_scroll->hide();
        placeClose();
        return;
    }
    // Read before the old page is taken out, since the bar's range follows the page.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("gameContent"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The hero gets the state by reference, so it must not outlive the window, which owns the
    // state.
    auto *hero = new GameHero(*m_state, m_compact, [this] { togglePin(); }, page);
    column->addWidget(hero);
    column->addWidget(body());
    column->addStretch(1);
    // Later: a button of the old page may be what asked for this. It stays the window's until
    // then, so that it never outlives the state its views read.
    if (QWidget *old = m_scroll->takeWidget()) {
        // setWidget deletes a page still in the scroll area at once, even in the middle of a click
        // on one of its buttons, so the page is taken out first.
        old->setParent(this);
        old->hide();
        old->deleteLater();
    }
    m_scroll->setWidget(page);
    // The bar limits the value to its range, so a page that has become shorter ends up at its own
    // end.
    m_scroll->verticalScrollBar()->setValue(scrolled);
    if (!focused.isEmpty()) {
        // Widgets are matched by object name, so a control that should keep the focus needs the
        // same name in every build. When the name isn't found in the new page or its widget is
        // disabled, the cross takes the focus; that also covers a focus that was on the cross
        // itself.
        if (auto *again = page->findChild<QWidget *>(focused); again && again->isEnabled())
            again->setFocus(Qt::OtherFocusReason);
        else
            m_close->setFocus(Qt::OtherFocusReason);
    }
    placeClose();
}

// Builds the part under the hero: the gallery or its placeholder, the note, the description and
// the details. The widgets start without a parent and get one as they enter a layout; the result
// gets its own in rebuild.
QWidget *GameWindow::body()
{
    auto *main = new QWidget;
    main->setObjectName(QStringLiteral("gameMain"));
    auto *column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (m_state->pending()) {
        column->addWidget(GameGallery::bones());
    } else {
        auto *gallery = new GameGallery(*m_state);
        gallery->setObjectName(QStringLiteral("gallery"));
        if (gallery->shots().isEmpty())
            gallery->hide();
        column->addWidget(gallery);
    }
    // Passed on to aboutSection too, which leaves out its top margin when the note stands above
    // it.
    const bool silent = m_state->storeSilent();
    if (silent)
        column->addWidget(silentNote());
    // Null when there is no description to show; the section is then left out with its heading.
    if (QWidget *about = aboutSection(silent))
        column->addWidget(about);
    auto *side = new GameDetailsPanel(*m_state);
    side->setObjectName(QStringLiteral("details"));
    return new GameBody(main, side, m_compact);
}

QWidget *GameWindow::silentNote()
{
    const L10n &l10n = L10n::of();
    auto *wrap = new QWidget;
    auto *outer = new QVBoxLayout(wrap);
    outer->setContentsMargins(0, 0, 0, 12);
    auto *note = new QFrame;
    note->setObjectName(QStringLiteral("storesSilent"));
    note->setAutoFillBackground(false);
    const QColor fill = TarvolinTheme::paletteOf(this).hover;
    // The id selector keeps the fill and the corners to this frame; a bare rule would pass to the
    // labels and the button inside. HexArgb keeps the alpha of the hover colour.
    note->setStyleSheet(QStringLiteral("#storesSilent { background: %1; border-radius: 7px; }").arg(fill.name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(note);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(8);
    row->addWidget(new TarvolinIcon(QStringLiteral("info"), 16, TarvolinTheme::paletteOf(this).textSecondary), 0,
                   Qt::AlignVCenter);
    row->addWidget(new ToneLabel(l10n.storesSilent(), {13, 1.35, tokens::regular}, &TarvolinPalette::textSecondary), 1);
    auto *again = new QPushButton(l10n.askStoresAgain());
    again->setObjectName(QStringLiteral("askStoresAgain"));
    // The click emits changed and so rebuilds the page that holds this very button, one reason why
    // rebuild deletes the old page later.
    connect(again, &QPushButton::clicked, m_state, &GameWindowState::askStoreAgain);
    row->addWidget(again, 0, Qt::AlignVCenter);
    outer->addWidget(note);
    // Below the gallery when there is one.
    outer->setContentsMargins(0, m_state->shots().isEmpty() ? 0 : 12, 0, 12);
    return wrap;
}

QWidget *GameWindow::aboutSection(bool afterNote)
{
    const std::optional<GameWindowState::About> about = m_state->about();
    if (!about)
        return nullptr;
    const L10n &l10n = L10n::of();
    auto *section = new QWidget;
    section->setObjectName(QStringLiteral("about"));
    auto *column = new QVBoxLayout(section);
    // The note already ends with a margin of 12, so only a section without it needs its own 20.
    column->setContentsMargins(0, afterNote ? 0 : 20, 0, 0);
    column->setSpacing(8);
    column->addWidget(new ToneLabel(l10n.aboutTheGame(), kHeading, &TarvolinPalette::text));
    auto *text = new ToneLabel(about->text, {16, 1.5, tokens::regular}, &TarvolinPalette::textSecondary);
    text->setObjectName(QStringLiteral("aboutText"));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(text);
    if (about->otherLanguage) {
        column->addSpacing(-4);
        auto *mark = new ToneLabel(l10n.inEnglish(), {12, 1.35, tokens::regular}, &TarvolinPalette::textMuted);
        mark->setObjectName(QStringLiteral("inEnglish"));
        column->addWidget(mark);
    }
    return section;
}

// The check comes before the task, because runToggle reads the current pin without testing that it
// is known.
void GameWindow::togglePin()
{
    if (!m_state->canTogglePin())
        return;
    m_tasks.start([&] { return runToggle(QPointer(this)); }, QStringLiteral("game page: the pin"));
}

// Static, with a guarded pointer by value, because the window can go during either wait. Each wait
// is followed only by a check of that pointer or by locals.
QCoro::Task<> GameWindow::runToggle(QPointer<GameWindow> self)
{
    const L10n &l10n = L10n::of();
    // The messenger of the window under the page, taken now: the page may be gone by the answer.
    QPointer<SnackBars> snacks = self->parentWidget() ? &SnackBars::of(self->parentWidget()->window()) : nullptr;
    // Fixed before the question, so the user gets what was asked for even if the pin changes
    // meanwhile.
    const bool wanted = !*self->m_state->pinned();
    if (wanted) {
        // Only adding to the profile asks first; removing goes ahead at once.
        const bool confirmed = co_await confirm(self, l10n.toProfile(), l10n.toProfileQuestion(), l10n.toProfile());
        if (!confirmed || !self)
            co_return;
    }
    QPointer<GameWindowState> state = self->m_state;
    // setPinned asks canTogglePin again, which matters after the time the question may have taken.
    const GameWindowState::PinFailure failure = co_await state->setPinned(wanted);
    // Without a parent window, or once its messenger is gone, a failure passes without a message.
    if (failure == GameWindowState::PinFailure::None || !snacks)
        co_return;
    snacks->show(failure == GameWindowState::PinFailure::Full ? l10n.profileGamesFull() : l10n.gameCatalogDoesNotAnswer(),
                 kSnack);
}

QCoro::Task<> openGame(QWidget *context, Workspace &workspace, QString gameId)
{
    QWidget *window = context->window();
    // Taken once, at opening: a window 719 px wide gives the compact page, 720 the framed one.
    // Resizing later doesn't change it.
    const bool compact = GameWindow::compactAt(window->width());
    GameStore &games = workspace.gameStore();
    // The callback has its own copy of the id but only a reference to the store, so the workspace
    // must outlive the page.
    auto *page = new GameWindow(workspace.catalog(), gameId, compact,
                                [&games, gameId](bool pin) { return games.pinGame(gameId, pin); }, window);
    co_await showModalOnce(page, GameWindow::placement(compact));
}

} // namespace tarvolin
