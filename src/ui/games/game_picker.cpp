/*
 * Lets the user find a catalog game by its title and hands back the id of the one picked. Typing
 * restarts a timer, the timer starts a search, and the search's outcome chooses which single
 * content widget stands under the field. Each search carries a number, so an answer overtaken by
 * newer input is dropped. A press on a result stores its id before the dialog closes, and the
 * awaiting function at the end reads it from there.
 */
#include "ui/games/game_picker.h"

#include "design_system/icon.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/games/game_data.h"
#include "ui/common/elided_label.h"
#include "ui/common/empty_state.h"
#include "ui/common/icon_action.h"
#include "ui/common/modal_layer.h"
#include "ui/games/game_icon.h"
#include "ui/games/game_texts.h"
#include "ui/skeletons/rows_skeleton.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

constexpr int kResultIcon = 32;
constexpr tokens::TextStyle kTitle{18, 1.3, tokens::semiBold};
constexpr tokens::TextStyle kName{14, 1.35, tokens::semiBold};

// One result: the game's icon and name; a press picks it.
class ResultRow : public QAbstractButton
{
public:
    ResultRow(const GameHit &hit, QWidget *parent = nullptr) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("game-") + hit.id);
        setAccessibleName(hit.name);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // Has Qt repaint the row when the pointer enters or leaves, which the fill in paintEvent
        // depends on.
        setAttribute(Qt::WA_Hover);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 12, 8);
        row->setSpacing(12);
        auto *icon = new GameIcon(GameCore::lite(hit.id, hit.name, hit.iconUrl), kResultIcon, this);
        // The icon and the name let the mouse through, so a press anywhere on the row reaches the
        // button.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(icon);
        auto *name = new ElidedLabel(hit.name, kName, &TarvolinPalette::text, this);
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(name, 1);
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    // Paints only the background under the pointer or a press; the icon and the name are child
    // widgets and paint themselves.
    void paintEvent(QPaintEvent *) override
    {
        if (!underMouse() && !isDown())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath fill;
        fill.addRoundedRect(QRectF(rect()), 7, 7);
        p.fillPath(fill, TarvolinTheme::paletteOf(this).hover);
    }
};

// The results, as tall as they are up to the room the dialog has, then scrolling.
class ResultsScroll : public QScrollArea
{
public:
    explicit ResultsScroll(QWidget *list)
    {
        setWidget(list);
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
        // Must come after setWidget, which turns the list's background filling on; otherwise the
        // list would cover the dialog's own surface.
        list->setAutoFillBackground(false);
    }

    // Asks for the list's full height, so a short list gets no empty room and a long one is cut by
    // the dialog's limit and scrolls.
    QSize sizeHint() const override { return widget()->sizeHint(); }
};

} // namespace

GamePicker::GamePicker(GameData &catalog, QWidget *parent) : QDialog(parent), m_catalog(catalog)
{
    const L10n &l10n = L10n::of();
    setObjectName(QStringLiteral("gamePicker"));
    setWindowTitle(l10n.whichGameIsThis());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(12);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(16, 0, 16, 0);
    head->addWidget(new ElidedLabel(l10n.whichGameIsThis(), kTitle, &TarvolinPalette::text, this), 1);
    auto *close = new IconAction(QStringLiteral("close"), l10n.close(), [this] { reject(); });
    close->setObjectName(QStringLiteral("closePicker"));
    head->addWidget(close);
    column->addLayout(head);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("gameSearch"));
    m_field->setPlaceholderText(l10n.gameTitleHint());
    m_field->addAction(TarvolinIcon::icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    auto *search = new QVBoxLayout;
    search->setContentsMargins(16, 0, 16, 0);
    search->addWidget(m_field);
    column->addLayout(search);
    m_area = new QVBoxLayout;
    m_area->setContentsMargins(0, 0, 0, 12);
    column->addLayout(m_area);
    m_debounce = new QTimer(this);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(kDebounce);
    connect(m_debounce, &QTimer::timeout, this, &GamePicker::search);
    connect(m_field, &QLineEdit::textChanged, this, &GamePicker::typed);
    // Closing the dialog within the delay must not start a search afterwards.
    connect(this, &QDialog::finished, m_debounce, &QTimer::stop);
    setFocusProxy(m_field);
    setMaximumHeight(kHeight);
    // Comes last because it puts its content into m_area, which has to exist by then.
    present(Shown::Prompt);
}

// The height follows the contents up to kHeight, while the width stays fixed so the dialog does
// not jump sideways between contents.
QSize GamePicker::sizeHint() const
{
    return {kWidth, std::min(QDialog::sizeHint().height(), kHeight)};
}

// Starting a running timer begins its interval anew, so a burst of keystrokes leads to one search,
// kDebounce after the last of them.
void GamePicker::typed()
{
    m_debounce->start();
}

// Runs when typing has paused. The number is raised before the empty check, so clearing the field
// also outdates a search on its way: one started as 1 comes back to find 2 and is dropped, and the
// prompt stays.
void GamePicker::search()
{
    const QString query = m_field->text().trimmed();
    const int generation = ++m_searches;
    if (query.isEmpty()) {
        m_results.clear();
        present(Shown::Prompt);
        return;
    }
    present(Shown::Pending);
    // Everything the coroutine needs comes in as parameters, which live in its frame; captures
    // would be lost with the lambda. The picker is a QPointer because it may be gone when the
    // answer comes.
    auto run = [](QPointer<GamePicker> self, GameData &from, QString asked, QString locale,
                  int ticket) -> QCoro::Task<> {
        std::optional<QList<GameHit>> hits;
        try {
            hits = co_await from.search(asked, locale);
        } catch (const std::exception &) {
            // No value means the search failed, which is kept apart from an empty list, a search
            // that found nothing.
            hits.reset();
        }
        // The pointer is tested first, since reading m_searches needs a living picker.
        if (!self || ticket != self->m_searches)
            co_return;
        // Stored before present, which builds the rows from m_results.
        self->m_results = hits.value_or(QList<GameHit>());
        self->present(!hits ? Shown::Failed : hits->isEmpty() ? Shown::Empty : Shown::Results);
    };
    // Cancelling has to come before the start, or it would end the new search too.
    m_tasks.cancelAll();
    m_tasks.start([&] { return run(QPointer(this), m_catalog, query, localeOf(), generation); },
                  QStringLiteral("game picker: the search"));
}

// Replaces the content under the field. The old widget is hidden at once, so it takes no room in
// the layout, and deleted later from the event loop, so a handler of its own that is still running
// stays valid.
void GamePicker::present(Shown shown)
{
    m_shown = shown;
    // Null only on the first call, from the constructor.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    const L10n &l10n = L10n::of();
    switch (shown) {
    case Shown::Prompt:
        m_content = new EmptyState(QStringLiteral("gamepad"), l10n.findAGameByItsTitle());
        break;
    case Shown::Pending: {
        m_content = new QWidget;
        auto *inset = new QVBoxLayout(m_content);
        inset->setContentsMargins(16, 0, 16, 0);
        inset->addWidget(new RowsSkeleton(4, false));
        break;
    }
    case Shown::Failed:
        m_content = new EmptyState(QStringLiteral("warning"), l10n.gameCatalogDoesNotAnswer());
        break;
    case Shown::Empty:
        m_content = new EmptyState(QStringLiteral("search"), l10n.nothingFound());
        break;
    case Shown::Results: {
        auto *rows = new QWidget;
        auto *list = new QVBoxLayout(rows);
        list->setContentsMargins(8, 0, 8, 0);
        list->setSpacing(0);
        for (const GameHit &hit : std::as_const(m_results)) {
            auto *row = new ResultRow(hit, rows);
            // The id is copied into the handler, because a later search replaces m_results while
            // the old rows still wait for deletion.
            connect(row, &QAbstractButton::clicked, this, [this, id = hit.id] { pick(id); });
            list->addWidget(row);
        }
        m_content = new ResultsScroll(rows);
        break;
    }
    }
    m_content->setObjectName(QStringLiteral("pickerResults"));
    m_area->addWidget(m_content);
}

// The id must be set before accept, which ends the modal wait and lets the waiting code read it.
void GamePicker::pick(const QString &gameId)
{
    m_picked = gameId;
    accept();
}

// Gives the picked id, or none when the dialog is dismissed or destroyed. The catalog is used by
// reference throughout, so it must outlive the wait.
QCoro::Task<std::optional<QString>> pickCatalogGame(QWidget *context, GameData &catalog)
{
    // The dialog is a child of the context's window and can be deleted with it during the wait;
    // the QPointer then turns null and the checks below skip it.
    QPointer<GamePicker> picker = new GamePicker(catalog, context->window());
    ModalPlacement placement;
    placement.width = GamePicker::kWidth;
    placement.eases = true;
    const int result = co_await showModal(picker, placement);
    // Read before the dialog is handed to deleteLater; a result other than Accepted counts as no
    // choice.
    std::optional<QString> picked = picker && result == QDialog::Accepted ? picker->picked() : std::nullopt;
    if (picker)
        picker->deleteLater();
    co_return picked;
}

} // namespace tarvolin
