/*
 * Builds the lists of partner matching from the partner store and gives them one way to open and
 * close. An opener makes its content widget without a parent and hands it to openPartnerSheet as a
 * task of the workspace; closePartnerSheet later finds the panel or dialog around it by walking up
 * the parents. The three list widgets listen to the store's changed signal and answer by building
 * their rows anew. AllGames also keeps a loaded list of its own, and its coroutines check after a
 * wait that the widget still exists before they touch it.
 */
#include "ui/partners/partner_lists.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/games/game_data.h"
#include "state/partners/partners.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/common/avatar.h"
#include "ui/common/bone.h"
#include "ui/common/elided_label.h"
#include "ui/common/empty_state.h"
#include "ui/common/icon_action.h"
#include "ui/common/modal_layer.h"
#include "ui/common/themed_icon.h"
#include "ui/common/width_bands.h"
#include "ui/partners/partner_card_parts.h"
#include "ui/partners/partner_game_icon.h"
#include "ui/partners/partner_panel.h"
#include "ui/partners/partner_widgets.h"
#include "ui/partners/partner_rules.h"
#include "ui/settings/settings_body.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvolin {

using namespace partner_rules;

namespace {

QLabel *centredNote(const QString &text, QWidget *parent)
{
    QLabel *note = partnerMetaText(text, parent);
    note->setAlignment(Qt::AlignCenter);
    return note;
}

// The name has the stretch of 1, so it takes the spare width and is elided while the actions keep
// theirs. The actions come without a parent, in the order they are to stand.
QWidget *personRow(const PartnerPerson &person, const QList<QWidget *> &actions, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("person-") + person.id);
    row->setMinimumHeight(48);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    line->setSpacing(12);
    line->addWidget(new Avatar({.name = person.name, .picture = person.avatarUrl.value_or(QString()), .size = 40}, row));
    line->addWidget(new ElidedLabel(person.name, tokens::labelLarge.withWeight(tokens::semiBold), &TarvolinPalette::text, row), 1);
    for (QWidget *action : actions) {
        // From here the row owns the action, so deleting the row deletes its buttons too.
        action->setParent(row);
        line->addWidget(action);
    }
    return row;
}

// A game of the all-games sheet: one button, selected when it is the card's game.
class GameRow : public PartnerHoverButton
{
public:
    // The game's facts are read once, here; a change shows when AllGames::rebuild makes a new row.
    GameRow(Workspace &ws, const PartnerGame &game, bool selected, QWidget *parent)
        : PartnerHoverButton(parent), m_selected(selected)
    {
        const L10n &l10n = L10n::of();
        setObjectName(QStringLiteral("game-row-") + game.gameId);
        // The checked state carries the selection for accessibility. The painting goes by
        // m_selected, so the toggle of a press does not change the plate.
        setCheckable(true);
        setChecked(selected);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(48);
        const QString name = partnerGameTitle(ws, game.gameId, l10n);
        // An empty title is shown and read out as an ellipsis. When cardsArrived fires, AllGames
        // builds the rows again and the title is asked for anew.
        setAccessibleName(name.isEmpty() ? QStringLiteral("…") : name);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(8, 4, 12, 4);
        row->setSpacing(12);
        auto *icon = new PartnerGameIcon(ws, game.gameId, 40, selected, {}, {}, this);
        // The icon must neither stop the Tab key a second time within one row nor take the presses
        // meant for the row.
        icon->setFocusPolicy(Qt::NoFocus);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(new ElidedLabel(name.isEmpty() ? QStringLiteral("…") : name,
                                         tokens::labelLarge.withWeight(tokens::semiBold), &TarvolinPalette::text, this));
        // A game in common with minutes gives three facts, joined as common · hours · source.
        // Without minutes both the hours and their source stay out, and with no facts at all there
        // is no second line.
        QStringList facts;
        if (game.common)
            facts << l10n.partnerGameInCommon();
        if (game.minutes) {
            facts << l10n.hoursShort(QString::number(roundedHours(*game.minutes)))
                  << (game.source == QLatin1String("steam") ? l10n.inSteam() : l10n.inTarvolin());
        }
        if (!facts.isEmpty()) {
            QLabel *line = partnerMetaText(facts.join(QStringLiteral(" · ")), this);
            line->setObjectName(QStringLiteral("game-facts"));
            texts->addWidget(line);
        }
        row->addLayout(texts, 1);
        if (selected)
            row->addWidget(new ThemedIcon(QStringLiteral("check"), 16, &TarvolinPalette::accent, this));
    }

    // The button is given no text or icon of its own, so its size has to come from the layout
    // inside it.
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    // Selection wins over hover: a selected row keeps its accent tint under the pointer.
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QColor fill;
        if (m_selected)
            fill = withAlpha(palette.accent, 0.12);
        else if (underMouse())
            fill = palette.hover;
        paintPartnerPlate(this, fill);
    }

private:
    // Fixed at construction; a new pick shows through new rows, not through a change here.
    bool m_selected;
};

// The grip at the top of a bottom sheet.
class DragHandle : public QWidget
{
public:
    explicit DragHandle(QWidget *parent) : QWidget(parent) { setFixedHeight(16); }

protected:
    // Draws a bar 36 wide and 4 high in the middle: at a width of 400 it starts at x = 182. With 6
    // above it and a fixed height of 16, 6 remain below.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(TarvolinTheme::paletteOf(this).borderStrong);
        p.drawRoundedRect(QRectF((width() - 36) / 2.0, 6, 36, 4), 2, 2);
    }
};

QStringList idsOf(const QList<PartnerGame> &games)
{
    QStringList ids;
    for (const PartnerGame &game : games)
        ids.append(game.gameId);
    return ids;
}

} // namespace

// The width of the window, not of `context`, decides between the two forms. It is read once, so a
// later resize does not move the content from the panel to a dialog or back. Either way the
// content becomes a child of what shows it.
QCoro::Task<> openPartnerSheet(QWidget *context, QWidget *content)
{
    if (!width_bands::isNarrow(context->window()->width())) {
        co_await openPartnerPanel(context, content);
        co_return;
    }
    auto *dialog = new QDialog(context->window());
    dialog->setObjectName(QStringLiteral("partner-sheet"));
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new DragHandle(dialog));
    // The stretch gives the content all the height below the grip.
    column->addWidget(content, 1);
    ModalPlacement placement{.narrowForm = NarrowForm::Sheet};
    co_await showModalOnce(dialog, placement);
}

QWidget *partnerSheetTitle(const QString &text, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    QLabel *title = partnerText(text, tokens::dialogTitle, &TarvolinPalette::text, box);
    title->setObjectName(QStringLiteral("sheet-title"));
    // Room for two lines and 2 px to spare: with a line spacing of 28 that is 58. A longer title
    // is clipped instead of pushing the list down.
    title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 2);
    row->addWidget(title, 1);
    // The holder is looked for when the action is pressed, since the title is built before its
    // sheet stands in any panel or dialog.
    QPointer<QWidget> inside(box);
    auto *close = new IconAction(QStringLiteral("close"), L10n::of().close(), [inside] {
        if (inside)
            closePartnerSheet(inside);
    }, {}, false, box);
    close->setObjectName(QStringLiteral("sheet-close"));
    row->addWidget(close, 0, Qt::AlignTop);
    return box;
}

// Climbs from `inside`, closes the nearest panel or dialog and stops there. So a panel laid over a
// dialog closes alone and the dialog behind it stays. A null `inside`, or one with neither above
// it, changes nothing.
void closePartnerSheet(QWidget *inside)
{
    for (QWidget *at = inside; at; at = at->parentWidget()) {
        if (auto *panel = qobject_cast<PartnerPanel *>(at)) {
            panel->close();
            return;
        }
        if (auto *dialog = qobject_cast<QDialog *>(at)) {
            dialog->reject();
            return;
        }
    }
}

void openAllGames(QWidget *context, const Suggestion &suggestion, Workspace &workspace)
{
    auto *sheet = new AllGames(workspace, suggestion);
    // The task runs in the workspace's scope, so it does not hang on the life of the widget that
    // asked for the sheet.
    workspace.tasks().start([&] { return openPartnerSheet(context, sheet); }, QStringLiteral("partners: all games"));
}

void openSaved(QWidget *context, Workspace &workspace)
{
    auto *sheet = new SavedPeople(workspace);
    workspace.tasks().start([&] { return openPartnerSheet(context, sheet); }, QStringLiteral("partners: saved"));
}

AllGames::AllGames(Workspace &workspace, Suggestion suggestion, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_suggestion(std::move(suggestion))
{
    setObjectName(QStringLiteral("all-games-sheet"));
    // PartnerPanel looks at this policy: an expanding child gets the full height, which the
    // scrolling list needs. Without it the sheet would keep to the top at its own height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    const L10n &l10n = L10n::of();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(partnerSheetTitle(l10n.allGamesOf(m_suggestion.name), this));

    // Everything below the title sits in m_body, so that rebuild can hide it as one when loading
    // has failed.
    m_body = new QWidget(this);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inside = new QWidget(scroll);
    auto *list = new QVBoxLayout(inside);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(8);
    m_searchField = new QLineEdit(inside);
    m_searchField->setObjectName(QStringLiteral("game-search"));
    m_searchField->setPlaceholderText(l10n.findAGame());
    m_searchField->addAction(TarvolinIcon::icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    m_searchField->setEnabled(false);
    // Each change of the text starts a search of its own and does not stop earlier ones. A late
    // one still shows the right rows, because rebuild filters by what the field holds at that
    // moment.
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_tasks.start([&] { return search(text.trimmed()); }, QStringLiteral("partners: game search"));
    });
    list->addWidget(m_searchField);
    m_count = partnerMetaText({}, inside);
    m_count->setObjectName(QStringLiteral("games-count"));
    list->addWidget(m_count);
    m_rows = new QWidget(inside);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(2);
    list->addWidget(m_rows);
    list->addStretch(1);
    scroll->setWidget(inside);
    auto *bodyColumn = new QVBoxLayout(m_body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->addWidget(scroll);
    column->addWidget(m_body, 1);
    connect(&m_ws.partners(), &Partners::changed, this, &AllGames::rebuild);
    // Names can arrive after the rows were made, and they also decide what a search finds, so the
    // rows are built again.
    connect(&m_ws.catalog(), &GameData::cardsArrived, this, &AllGames::rebuild);
    // Last, because load runs rebuild at once and that uses the widgets made above.
    load();
}

// Goes back to the state before any answer, with no games and no failure, which rebuild shows as
// placeholder rows. The constructor and the retry button both come here.
void AllGames::load()
{
    m_games.reset();
    m_failed = false;
    rebuild();
    m_tasks.start([this] { return loading(); }, QStringLiteral("partners: all games"));
}

// Fills `games` only when both the list and the cards of its first 24 games have come, so a
// failure of either counts as a failed load. The cards are waited for first, so that the names can
// stand in the rows from the start.
QCoro::Task<> AllGames::loading()
{
    QPointer self(this);
    std::optional<QList<PartnerGame>> games;
    try {
        QList<PartnerGame> list = co_await m_ws.partners().loadAllGames();
        // The sheet may have been closed during the wait, and m_ws below is a member of it.
        if (!self)
            co_return;
        QStringList first = idsOf(list.mid(0, kPage));
        co_await m_ws.catalog().cards(std::move(first));
        games = std::move(list);
    } catch (const Cancelled &) {
        // A cancelled task has to end as cancelled; swallowed by the handler below, it would show
        // as a failed load.
        throw;
    } catch (...) {
    }
    if (!self)
        co_return;
    // No value here means that one of the two waits threw. A person without games gives an empty
    // list, which is a value and so no failure.
    m_failed = !games;
    m_games = std::move(games);
    rebuild();
}

// Asks for the cards of the next page first and lengthens the list after. With 60 games and 24
// listed it asks for games 25 to 48, then lists 48. The next press asks for the last 12 and sets
// 72, which mid() cuts to the 60 there are.
QCoro::Task<> AllGames::more()
{
    if (!m_games)
        co_return;
    QPointer self(this);
    // Taken before the wait, so a second press during it aims at the same 48 instead of adding
    // another page.
    const qsizetype next = m_listed + kPage;
    QStringList ids = idsOf(m_games->mid(m_listed, kPage));
    try {
        co_await m_ws.catalog().cards(std::move(ids));
    } catch (const Cancelled &) {
        throw;
    } catch (...) {
        co_return;   // the list stays as it was
    }
    if (!self)
        co_return;
    m_listed = next;
    rebuild();
}

// A game is matched by its name, so a search first asks for the cards of the whole list, not just
// of the games listed. If that fails, it filters by the names already known. `text` merely tells
// whether there is something to look for; the filter reads the field itself.
QCoro::Task<> AllGames::search(QString text)
{
    QPointer self(this);
    if (!text.isEmpty() && m_games) {
        QStringList ids = idsOf(*m_games);
        try {
            co_await m_ws.catalog().cards(std::move(ids));
        } catch (const Cancelled &) {
            throw;
        } catch (...) {
        }
    }
    if (self)
        rebuild();
}

// Without a search text these are the first m_listed games. With one, the whole list is looked
// through regardless of case and paging, so a game beyond the listed ones is found as well. A game
// whose name is not known yet is left out of the result.
QList<PartnerGame> AllGames::selection() const
{
    if (!m_games)
        return {};
    const QString text = m_searchField->text().trimmed().toLower();
    if (text.isEmpty())
        return m_games->mid(0, m_listed);
    QList<PartnerGame> found;
    const L10n &l10n = L10n::of();
    for (const PartnerGame &game : *m_games) {
        const QString name = partnerGameTitle(m_ws, game.gameId, l10n).toLower();
        if (!name.isEmpty() && name.contains(text))
            found.append(game);
    }
    return found;
}

// Shows one of three states: the error with its retry button, placeholder rows while m_games is
// unset, or the rows of selection().
void AllGames::rebuild()
{
    const L10n &l10n = L10n::of();
    delete m_error;
    m_body->setVisible(!m_failed);
    if (m_failed) {
        QPointer self(this);
        auto *retry = new QPushButton(l10n.retry());
        retry->setObjectName(QStringLiteral("games-retry"));
        setLook(retry, looks::outlined);
        // load leads to a rebuild that deletes the error view with this button in it, so it waits
        // until the click has been dealt with. The timer is tied to this widget and does not fire
        // for a sheet that is gone.
        connect(retry, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, &AllGames::load); });
        m_error = new EmptyState(QStringLiteral("warning"), l10n.couldntLoadAPartner(), l10n.findingTeamsByHand(), retry, this);
        layout()->addWidget(m_error);
        return;
    }
    m_searchField->setEnabled(m_games.has_value());
    m_count->setVisible(m_games.has_value());
    if (m_games) {
        const auto common = std::count_if(m_games->cbegin(), m_games->cend(), [](const PartnerGame &g) { return g.common; });
        // m_count is declared as a plain widget, but the constructor makes it with
        // partnerMetaText, which returns a QLabel; the cast relies on that. The figures cover the
        // whole list, also during a search.
        static_cast<QLabel *>(m_count)->setText(l10n.allGamesCount(int(m_games->size()), int(common)));
    }
    // The direct children are the rows themselves; what is inside them goes with them. Hidden
    // widgets take no room in a layout, so the new rows do not stand below the old ones until
    // those are deleted.
    for (QWidget *row : m_rows->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // A row may be the one whose press led here.
        row->hide();
        row->deleteLater();
    }
    if (!m_games) {
        // The placeholders use the measures of a GameRow, 40 for the icon and 12 beside it, so the
        // content does not jump sideways when it comes.
        for (int i = 0; i < 6; ++i) {
            auto *bone = new QWidget(m_rows);
            auto *line = new QHBoxLayout(bone);
            line->setContentsMargins(8, 4, 8, 4);
            line->setSpacing(12);
            line->addWidget(new Bone(40, 40, 5, false, bone));
            line->addWidget(new Bone(std::nullopt, 14, 5, false, bone), 1);
            m_rowsLayout->addWidget(bone);
        }
        return;
    }
    const QList<PartnerGame> shown = selection();
    // With no game picked, the comparison below is false for every row.
    const std::optional<QString> picked = m_ws.partners().pickedGame();
    for (const PartnerGame &game : shown) {
        auto *row = new GameRow(m_ws, game, picked == game.gameId, m_rows);
        Partners *store = &m_ws.partners();
        const QString id = game.gameId;
        // The id is copied, since `game` belongs to a list that ends with this call.
        connect(row, &QAbstractButton::clicked, this, [this, store, id] {
            store->pick(id);
            closePartnerSheet(this);
        });
        m_rowsLayout->addWidget(row);
    }
    const bool searching = !m_searchField->text().trimmed().isEmpty();
    // An empty result has two texts: the search found nothing, or there are no games to show at
    // all.
    if (shown.isEmpty())
        m_rowsLayout->addWidget(centredNote(searching ? l10n.noSuchGameInTheList() : l10n.noGamesYouMaySee(), m_rows));
    // A search already shows its full result, so the button is for the plain list. Its number is
    // all that is left: with 60 games and 24 listed it says 36, though one press adds 24.
    if (!searching && m_listed < m_games->size()) {
        auto *more = new QPushButton(l10n.showMoreCount(QString::number(m_games->size() - m_listed)), m_rows);
        more->setObjectName(QStringLiteral("games-show-more"));
        connect(more, &QPushButton::clicked, this, [this] {
            // In this function `more` is the button, so the method has to be named through this.
            m_tasks.start([this] { return this->more(); }, QStringLiteral("partners: more games"));
        });
        m_rowsLayout->addWidget(more, 0, Qt::AlignHCenter);
    }
}

// The store already holds the saved people, so the rows are built at once without a load. The
// vertical size policy is left alone, which makes the side panel keep this sheet at the top.
SavedPeople::SavedPeople(Workspace &workspace, QWidget *parent) : QWidget(parent), m_ws(workspace)
{
    setObjectName(QStringLiteral("saved-sheet"));
    const L10n &l10n = L10n::of();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(partnerSheetTitle(l10n.savedPeople(), this));
    column->addWidget(partnerMetaText(l10n.peopleYouWantedBack(), this));
    m_rows = new QWidget(this);
    auto *rows = new QVBoxLayout(m_rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    column->addWidget(m_rows);
    column->addStretch(1);
    connect(&m_ws.partners(), &Partners::changed, this, &SavedPeople::rebuild);
    rebuild();
}

void SavedPeople::rebuild()
{
    const L10n &l10n = L10n::of();
    for (QWidget *row : m_rows->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // A row may be the one whose press led here.
        row->hide();
        row->deleteLater();
    }
    const Partners &store = m_ws.partners();
    if (store.saved().isEmpty()) {
        QLabel *none = centredNote(l10n.youSavedNoOne(), m_rows);
        none->setObjectName(QStringLiteral("saved-none"));
        m_rows->layout()->addWidget(none);
        return;
    }
    for (const PartnerPerson &person : store.saved()) {
        // Made without a parent; personRow takes both buttons over.
        auto *back = new QPushButton(l10n.bringBack());
        back->setObjectName(QStringLiteral("bring-back"));
        setLook(back, looks::filled);
        // Read while the row is built, so it is the next changed signal that brings it up to date.
        back->setEnabled(!store.busy());
        // The person is copied, as the store's list may have changed by the time of the press.
        connect(back, &QPushButton::clicked, this, [this, person] {
            m_tasks.start([this, person] { return bringBack(person); }, QStringLiteral("partners: bring back"));
        });
        Partners *partners = &m_ws.partners();
        QPointer self(this);
        // Removing leaves the sheet open, unlike bringing back; the row goes with the rebuild once
        // the store's list has changed.
        auto *remove = new IconAction(QStringLiteral("close"), l10n.removePersonFromSaved(person.name), [self, partners, person] {
            if (self)
                self->m_tasks.start([&] { return attempt(self, partners->person(QStringLiteral("unsave"), person)); },
                                    QStringLiteral("partners: unsave"));
        });
        remove->setObjectName(QStringLiteral("unsave"));
        remove->setEnabled(!store.busy());
        m_rows->layout()->addWidget(personRow(person, {back, remove}, m_rows));
    }
}

// Closes the sheet only when the store reports success, so after a failure the list is still there
// to try again. The person is taken by value because a reference might not last through the wait.
QCoro::Task<> SavedPeople::bringBack(PartnerPerson person)
{
    QPointer self(this);
    const bool ok = co_await m_ws.partners().person(QStringLiteral("restore"), std::move(person));
    if (ok && self)
        closePartnerSheet(this);
}

// A page laid out in a SettingsBody, not a sheet: its way out is `onBack`, handed to the back
// action, and closePartnerSheet has no part in it.
ExcludedPage::ExcludedPage(Workspace &workspace, std::function<void()> onBack, QWidget *parent)
    : QWidget(parent), m_ws(workspace)
{
    setObjectName(QStringLiteral("excluded-page"));
    const L10n &l10n = L10n::of();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *body = new SettingsBody(this);
    outer->addWidget(body);
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *back = new IconAction(QStringLiteral("back"), l10n.back(), std::move(onBack), {}, false, header);
    back->setObjectName(QStringLiteral("excluded-back"));
    row->addWidget(back);
    QLabel *title = partnerText(l10n.exclusions(), tokens::dialogTitle, &TarvolinPalette::text, header);
    row->addWidget(title, 1);
    body->add(header);
    body->add(partnerMetaText(l10n.exclusionsExplained()));
    m_rows = new QWidget;
    auto *rows = new QVBoxLayout(m_rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    body->add(m_rows);
    connect(&m_ws.partners(), &Partners::changed, this, &ExcludedPage::rebuild);
    rebuild();
}

// Follows the scheme of SavedPeople::rebuild with a single action per person. Buttons built while
// the store is busy come out disabled.
void ExcludedPage::rebuild()
{
    const L10n &l10n = L10n::of();
    for (QWidget *row : m_rows->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // A row may be the one whose press led here.
        row->hide();
        row->deleteLater();
    }
    const Partners &store = m_ws.partners();
    if (store.excluded().isEmpty()) {
        QLabel *none = centredNote(l10n.nobodyExcluded(), m_rows);
        none->setObjectName(QStringLiteral("excluded-none"));
        m_rows->layout()->addWidget(none);
        return;
    }
    for (const PartnerPerson &person : store.excluded()) {
        auto *give = new QPushButton(l10n.giveBack());
        give->setObjectName(QStringLiteral("give-back"));
        setLook(give, looks::outlined);
        give->setEnabled(!store.busy());
        Partners *partners = &m_ws.partners();
        QPointer self(this);
        // The handler holds the page, the store and a copy of the person, but not the row, which
        // the resulting change will delete.
        connect(give, &QPushButton::clicked, this, [self, partners, person] {
            if (self)
                self->m_tasks.start([&] { return attempt(self, partners->person(QStringLiteral("unexclude"), person)); },
                                    QStringLiteral("partners: unexclude"));
        });
        m_rows->layout()->addWidget(personRow(person, {give}, m_rows));
    }
}

} // namespace tarvolin
