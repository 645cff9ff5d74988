/*
 * Lets the user write a play invitation to one suggested person and send it. composePlayInvite
 * wraps the store's send in a callback; openInviteDraft settles on a game and then hosts the draft
 * in a side panel or a sheet, by window width. Inside the draft, handlers change the picked game,
 * the open grid or the sending and failed flags and then call refresh, which rebuilds the changing
 * parts from those fields. A send runs as a task of the workspace, so it goes on after the draft
 * is closed, and closeRequested is how the draft asks its host to end it.
 */
#include "ui/partner_events/invite_draft.h"

#include "api/errors.h"
#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "design_system/tokens.h"
#include "l10n/l10n.h"
#include "state/games/game_data.h"
#include "state/partners/partner_glue.h"
#include "state/partners/partners.h"
#include "state/store/place.h"
#include "state/store/workspace.h"
#include "ui/common/avatar.h"
#include "ui/common/elided_label.h"
#include "ui/common/fitting_scroll.h"
#include "ui/common/icon_action.h"
#include "ui/common/modal_layer.h"
#include "ui/common/panel_header.h"
#include "ui/common/themed_icon.h"
#include "ui/common/tone_label.h"
#include "ui/common/wrap_layout.h"
#include "ui/games/game_picker.h"
#include "ui/partners/partner_game_icon.h"
#include "ui/partners/partner_panel.h"
#include "ui/partners/partner_widgets.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

constexpr int kInset = 20;
constexpr int kFace = 40;
constexpr int kTile = 44;
constexpr int kGridTile = 48;
constexpr int kGap = 8;
constexpr int kButtonHeight = 48;
constexpr int kNoteIcon = 14;
constexpr int kButtonIcon = 16;
constexpr int kFewestLines = 3;
constexpr int kMostLines = 6;

const tokens::TextStyle kMeta = tokens::bodySmall;

ToneLabel *wrapped(const QString &text, const tokens::TextStyle &style, QColor TarvolinPalette::*tone, QWidget *parent)
{
    auto *label = new ToneLabel(text, style, tone, parent);
    // The texts can contain a person's name, and plain text keeps markup characters in it literal.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The box around the chosen game.
class GameBox : public QWidget
{
public:
    explicit GameBox(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintOutlinedBox(painter, rect(), tokens::controlRadius, QPen(palette.border, tokens::thinLine),
                         palette.surfaceRaised);
    }
};

// Empties a layout but keeps the layout itself, so refresh can fill it again.
void clear(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Deletion is deferred because refresh can run from a click on one of these very
            // widgets, which must survive its own handler. Hiding it first keeps the old widget
            // from showing beside its replacement until then.
            widget->hide();
            widget->deleteLater();
        }
        else if (QLayout *inner = item->layout())
            clear(inner);
        // takeAt hands the item over to the caller. Deleting a widget's item leaves the widget
        // alone, while for a nested layout the item is the layout itself.
        delete item;
    }
}

// Shows the widgets a layout holds now; those taken out wait hidden for their deletion.
void showAll(QLayout *layout)
{
    // A child created under a parent that is already on screen starts hidden, so refresh shows its
    // new widgets in the same pass.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *widget = item->widget())
            widget->show();
        else if (QLayout *inner = item->layout())
            showAll(inner);
    }
}

// One of the user's own games, or none when the picker closed without one.
QCoro::Task<std::optional<QString>> ownGame(QWidget *context, Workspace &workspace)
{
    return pickCatalogGame(context, workspace.catalog());
}

} // namespace

// Lays out the fixed parts once and leaves the game box, the grid and the failure line as empty
// containers, which the refresh at the end fills for the first time.
InviteDraft::InviteDraft(Workspace &workspace, Suggestion suggestion, QString game, OnSend onSend, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_suggestion(std::move(suggestion)), m_onSend(std::move(onSend)),
      m_pick(std::move(game))
{
    setObjectName(QStringLiteral("invite-draft"));
    const L10n &l10n = L10n::of();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *close = new IconAction(QStringLiteral("close"), l10n.close(), [this] { Q_EMIT closeRequested(); });
    close->setObjectName(QStringLiteral("invite-draft-close"));
    auto *title = new QWidget;
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(kGap);
    titleRow->addWidget(new ThemedIcon(QStringLiteral("invite"), 20, &TarvolinPalette::textSecondary, title));
    titleRow->addWidget(new ElidedLabel(l10n.playInviteTitle(), tokens::labelLarge.withWeight(tokens::bold),
                                        &TarvolinPalette::text, title),
                        1);
    outer->addWidget(new PanelHeader(title, nullptr, {close}, this));

    auto *scroll = new FittingScroll(this);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(kInset, kInset, kInset, kInset);
    column->setSpacing(kGap);

    column->addWidget(wrapped(l10n.inviteRecipient(), kMeta, &TarvolinPalette::textSecondary, content));
    auto *to = new QHBoxLayout;
    to->setSpacing(12);
    to->addWidget(new Avatar({.name = m_suggestion.name, .picture = m_suggestion.avatarUrl.value_or(QString()),
                              .size = qreal(kFace)},
                             content));
    auto *name = new ElidedLabel(m_suggestion.name, tokens::bodyMedium.withWeight(tokens::bold),
                                 &TarvolinPalette::text, content);
    name->setObjectName(QStringLiteral("invite-draft-to"));
    to->addWidget(name, 1);
    column->addLayout(to);

    column->addSpacing(kGap);
    column->addWidget(wrapped(l10n.inviteGame(), kMeta, &TarvolinPalette::textSecondary, content));
    m_gameBox = new GameBox(content);
    m_gameBox->setObjectName(QStringLiteral("invite-draft-game"));
    // The layout installs itself on the box. refresh casts it back to QHBoxLayout, so the type
    // here and the cast there must stay the same; the failure line follows the same rule.
    new QHBoxLayout(m_gameBox);
    column->addWidget(m_gameBox);
    m_grid = new QWidget(content);
    m_grid->setObjectName(QStringLiteral("invite-draft-grid"));
    new WrapLayout(kGap, m_grid, WrapLayout::Rows::Start);
    column->addWidget(m_grid);

    column->addSpacing(kGap);
    auto *label = wrapped(l10n.inviteMessage(), kMeta, &TarvolinPalette::textSecondary, content);
    column->addWidget(label);
    m_message = new QPlainTextEdit(content);
    m_message->setObjectName(QStringLiteral("invite-draft-message"));
    m_message->setPlaceholderText(l10n.inviteMessageHint());
    m_message->setAccessibleName(l10n.inviteMessage());
    // Tab moves on to the next control instead of typing a tab, so the keyboard can leave the
    // field.
    m_message->setTabChangesFocus(true);
    const int line = QFontMetrics(m_message->font()).lineSpacing();
    // Frame and document margin count on both sides. With a line of 16 and a total of 10 here, the
    // field may be from 3 * 16 + 10 = 58 to 6 * 16 + 10 = 106 high.
    const int frame = 2 * (m_message->frameWidth() + int(m_message->document()->documentMargin()));
    m_message->setMinimumHeight(kFewestLines * line + frame);
    m_message->setMaximumHeight(kMostLines * line + frame);
    connect(m_message, &QPlainTextEdit::textChanged, this, [this] {
        // At most 300 characters, however they came in.
        const QString text = m_message->toPlainText();
        if (text.size() <= kMaxLength)
            return;
        QTextCursor cursor = m_message->textCursor();
        // The cut falls at the end of the text, not at the cursor. Pasting 50 characters in front
        // of 290 makes 340 with the cursor at 50: the last 40 go and the cursor stays at 50. A
        // cursor at 340 would move to 300.
        const int at = std::min<int>(cursor.position(), kMaxLength);
        // Setting the text fires textChanged again; the nested call finds the length within the
        // limit and returns. It also puts the cursor at the start, which is why the position is
        // restored below.
        m_message->setPlainText(text.left(kMaxLength));
        cursor = m_message->textCursor();
        cursor.setPosition(at);
        m_message->setTextCursor(cursor);
    });
    label->setBuddy(m_message);
    column->addWidget(m_message);

    auto *note = new QHBoxLayout;
    note->setSpacing(6);
    note->addWidget(new ThemedIcon(QStringLiteral("eye"), kNoteIcon, &TarvolinPalette::textMuted, content), 0,
                    Qt::AlignTop);
    note->addWidget(wrapped(l10n.inviteOnlyTheySee(m_suggestion.name), kMeta, &TarvolinPalette::textSecondary,
                            content),
                    1);
    column->addLayout(note);
    m_failure = new QWidget(content);
    m_failure->setObjectName(QStringLiteral("invite-draft-failure"));
    auto *failure = new QHBoxLayout(m_failure);
    failure->setContentsMargins(0, 12 - kGap, 0, 0);
    failure->setSpacing(6);
    column->addWidget(m_failure);
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("invite-draft-send"));
    setLook(m_button, looks::filled);
    m_button->setFixedHeight(kButtonHeight);
    connect(m_button, &QPushButton::clicked, this, [this] {
        // The open invite is looked up again at the press instead of trusting the label. If it has
        // ended since the label was drawn, the press sends again.
        const std::shared_ptr<HeldInvite> live = m_failed ? m_ws.partners().liveWith(m_suggestion.playerId) : nullptr;
        if (!live) {
            send();
            return;
        }
        // The channel id is copied before the close request, since the host may then begin to take
        // the draft down.
        const QString channelId = live->invite().channelId;
        Q_EMIT closeRequested();
        m_ws.place().openHome(channelId);
    });
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(kInset, 0, kInset, kInset);
    bottom->addWidget(m_button);
    outer->addLayout(bottom);

    // After a failure, a change in the store can turn the retry into opening an existing
    // conversation, or back, without any press.
    connect(&m_ws.partners(), &Partners::changed, this, &InviteDraft::refresh);
    // The game's title comes with its catalog card.
    connect(&m_ws.catalog(), &GameData::cardsArrived, this, &InviteDraft::refresh);
    refresh();
}

// Rebuilds the game box, grid, failure line and button from the current fields and can run at any
// time. The message field is left alone, so typed text and cursor survive each store change.
void InviteDraft::refresh()
{
    const L10n &l10n = L10n::of();
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    // Stays null when the picked game is not among the suggested ones, as after the user's own
    // choice from the picker; the line about a game in common is then left out.
    const PartnerGame *chosen = nullptr;
    for (const PartnerGame &game : m_suggestion.games) {
        if (game.gameId == m_pick)
            chosen = &game;
    }
    // An open invite with this person matters only after a failed send. Before that the draft
    // offers to send, whatever the store holds.
    const std::shared_ptr<HeldInvite> live = m_failed ? m_ws.partners().liveWith(m_suggestion.playerId) : nullptr;

    auto *box = static_cast<QHBoxLayout *>(m_gameBox->layout());
    clear(box);
    box->setContentsMargins(kGap, kGap, kGap, kGap);
    box->setSpacing(12);
    auto *tile = new PartnerGameIcon(m_ws, m_pick, kTile, false, {}, {}, m_gameBox);
    // This tile only displays the choice, so it is no stop for the keyboard; the button beside it
    // changes the game.
    tile->setFocusPolicy(Qt::NoFocus);
    box->addWidget(tile);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = new ElidedLabel(partnerGameTitle(m_ws, m_pick, l10n), tokens::labelLarge.withWeight(tokens::bold),
                                  &TarvolinPalette::text, m_gameBox);
    title->setObjectName(QStringLiteral("invite-draft-game-title"));
    titles->addWidget(title);
    if (chosen && chosen->common) {
        auto *common = new ElidedLabel(l10n.gameInCommon(), kMeta, &TarvolinPalette::textSecondary, m_gameBox);
        common->setObjectName(QStringLiteral("invite-draft-common"));
        titles->addWidget(common);
    }
    box->addLayout(titles, 1);
    auto *change = new QPushButton(l10n.switchTheGame(), m_gameBox);
    change->setObjectName(QStringLiteral("invite-draft-change"));
    connect(change, &QPushButton::clicked, this, &InviteDraft::changeGame);
    box->addWidget(change);
    showAll(box);

    // The grid is emptied even when it is about to hide, so a closed grid keeps no tiles and an
    // open one marks the current pick.
    clear(m_grid->layout());
    m_grid->setVisible(m_gridOpen);
    if (m_gridOpen) {
        for (const PartnerGame &game : m_suggestion.games) {
            const QString id = game.gameId;
            // Choosing a game closes the grid and redraws. The id is captured by value because the
            // loop variable is gone by the time of the click.
            auto *choice = new PartnerGameIcon(m_ws, id, kGridTile, id == m_pick, [this, id] {
                m_pick = id;
                m_gridOpen = false;
                refresh();
            }, {}, m_grid);
            m_grid->layout()->addWidget(choice);
            choice->show();
        }
    }

    auto *failure = static_cast<QHBoxLayout *>(m_failure->layout());
    clear(failure);
    m_failure->setVisible(m_failed);
    if (m_failed) {
        // An invite that is already open is not shown as a warning: it takes the invite icon and
        // accent tone, and the button then leads to the conversation.
        failure->addWidget(new ThemedIcon(live ? QStringLiteral("invite") : QStringLiteral("warning"), kNoteIcon,
                                          live ? &TarvolinPalette::accentText : &TarvolinPalette::warning,
                                          m_failure),
                           0, Qt::AlignTop);
        auto *text = wrapped(live ? l10n.inviteAlreadyOpen(m_suggestion.name) : l10n.inviteNotSent(), kMeta,
                             &TarvolinPalette::text, m_failure);
        text->setObjectName(QStringLiteral("invite-draft-failure-text"));
        failure->addWidget(text, 1);
        showAll(failure);
    }

    // An open invite wins over the plain failure. During a send the failed flag is cleared, so the
    // button reads as it did at first.
    const QString label = live ? l10n.openTheConversation() : m_failed ? l10n.retry() : l10n.sendInvite();
    m_button->setText(label);
    m_button->setAccessibleName(label);
    // While a send is on its way the button shows no icon and takes no press.
    m_button->setIcon(m_sending ? QIcon()
                                : TarvolinIcon::icon(live ? QStringLiteral("chat") : QStringLiteral("send"),
                                                     palette.onAccent));
    m_button->setIconSize(QSize(kButtonIcon, kButtonIcon));
    m_button->setEnabled(!m_sending);
}

void InviteDraft::changeGame()
{
    // With suggested games the button opens and closes the grid in the draft; without them there
    // is nothing to fill a grid, and the catalog picker opens instead.
    if (!m_suggestion.games.isEmpty()) {
        m_gridOpen = !m_gridOpen;
        refresh();
        return;
    }
    // The coroutine captures nothing and gets its pointers as parameters: parameters are kept in
    // the coroutine's frame, while captures would end with the lambda when changeGame returns.
    auto pickOwn = [](QPointer<InviteDraft> self, QPointer<Workspace> store) -> QCoro::Task<> {
        const std::optional<QString> game = co_await ownGame(self, *store);
        // The draft or the workspace may have gone while the picker was open, and a picker closed
        // without a choice keeps the earlier pick.
        if (!self || !store || !game)
            co_return;
        self->m_pick = *game;
        self->refresh();
    };
    m_ws.tasks().start([&] { return pickOwn(QPointer(this), QPointer(&m_ws)); }, QStringLiteral("partners: own game"));
}

void InviteDraft::send()
{
    // Backs up the disabled button, so that a second call during a send cannot send twice.
    if (m_sending)
        return;
    m_sending = true;
    m_failed = false;
    // Runs after both flags are set, so the old failure line goes and the button is disabled
    // before the task starts.
    refresh();
    // The store's work: a composer closed meanwhile changes nothing when the answer comes.
    m_ws.tasks().start([&] { return sending(QPointer(this), m_onSend, m_pick, m_message->toPlainText().trimmed()); },
                       QStringLiteral("partners: send invite"));
}

// Works on its own copies of callback, game and text, since the draft can be destroyed during the
// wait; later edits in the draft do not reach an invite already on its way.
QCoro::Task<> InviteDraft::sending(QPointer<InviteDraft> self, OnSend onSend, QString game, QString text)
{
    bool sent = false;
    try {
        sent = co_await onSend(std::move(game), std::move(text));
    } catch (const Cancelled &) {
        // A cancelled task is not a failed send: the exception passes on to the task's owner, and
        // the draft is not marked. Other exceptions leave `sent` false, the same as a plain
        // refusal.
        throw;
    } catch (...) {
        // Not sent; the draft says so.
    }
    if (!self)
        co_return;
    if (sent) {
        // m_sending stays set after a success, so the button takes no further press while the host
        // closes the draft.
        Q_EMIT self->closeRequested();
        co_return;
    }
    self->m_sending = false;
    self->m_failed = true;
    self->refresh();
}

QCoro::Task<> openInviteDraft(QWidget *context, Workspace &workspace, Suggestion suggestion,
                              std::optional<QString> game, InviteDraft::OnSend onSend)
{
    // Both pointers are guarded because the picker below can stay open longer than the calling
    // widget or the workspace lives.
    QPointer<QWidget> caller(context);
    QPointer<Workspace> store(&workspace);
    // A suggestion without games needs the user's own choice first; cancelling the picker opens no
    // draft at all.
    if (suggestion.games.isEmpty()) {
        game = co_await ownGame(context, workspace);
        if (!game || !caller || !store)
            co_return;
    } else if (!game) {
        // With games suggested but none asked for, the first one is preselected, and the draft can
        // still change it.
        game = suggestion.games.first().gameId;
    }
    // The draft starts without a parent; the panel or the sheet below takes it in.
    auto *draft = new InviteDraft(workspace, std::move(suggestion), *game, std::move(onSend));
    // The width is read after the picker has closed, so a window resized meanwhile gets the form
    // that fits it now.
    if (caller->window()->width() >= InviteDraft::kPanelFrom) {
        QObject::connect(draft, &InviteDraft::closeRequested, draft, [draft] {
            // The panel is searched for when the signal comes, because the draft has no parent yet
            // when this connection is made.
            for (QObject *up = draft->parent(); up; up = up->parent()) {
                if (auto *panel = qobject_cast<PartnerPanel *>(up))
                    return panel->close();
            }
        });
        co_await openPartnerPanel(caller, draft);
        co_return;
    }
    auto *sheet = new QDialog(caller->window());
    sheet->setObjectName(QStringLiteral("invite-draft-sheet"));
    sheet->setAccessibleName(L10n::of().playInviteTitle());
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(0, 0, 0, 0);
    // The sheet owns the draft from here on, so both are destroyed together.
    draft->setParent(sheet);
    column->addWidget(draft);
    QObject::connect(draft, &InviteDraft::closeRequested, sheet, &QDialog::accept);
    // The same threshold as the branch above, so a window too narrow for the panel also counts as
    // narrow for the dialog.
    co_await showModalOnce(sheet, {.narrowForm = NarrowForm::Sheet, .narrowBelow = InviteDraft::kPanelFrom});
}

namespace {

QCoro::Task<bool> sendThroughStore(QPointer<Workspace> store, Suggestion suggestion, QString gameId, QString text)
{
    // A workspace that is gone counts as not sent, which the draft shows like any other failure.
    if (!store)
        co_return false;
    // The awaited result goes straight back to the draft: true closes it, false brings up the
    // failure line and the retry.
    co_return co_await invitePlayer(*store, std::move(suggestion), std::move(gameId), std::move(text));
}

} // namespace

QCoro::Task<> composePlayInvite(QWidget *context, Workspace &workspace, Suggestion suggestion,
                                std::optional<QString> game)
{
    QPointer<Workspace> store(&workspace);
    // The callback keeps its own copy of the suggestion, because the original is moved into the
    // draft below. It passes on a fresh copy each time, so a retry sends to the same person.
    InviteDraft::OnSend onSend = [store, suggestion](QString gameId, QString text) {
        return sendThroughStore(store, suggestion, std::move(gameId), std::move(text));
    };
    co_await openInviteDraft(context, workspace, std::move(suggestion), std::move(game), std::move(onSend));
}

} // namespace tarvolin
