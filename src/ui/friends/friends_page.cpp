/*
 * Lists the user's relationships under tab chips, below a field for sending friend requests, and
 * puts the FriendsNow panel at the side in a wide window. The workspace's change signal and
 * chooseTab() both lead to refresh(), which updates the chips and lets showRows() rebuild the rows
 * if what they show differs. Row buttons end in act(), which starts coroutines on the store; these
 * leave the rows alone, which follow with a later refresh(). Sending a request runs through add()
 * and adding(), which share m_busy and the message line under the field.
 */
#include "ui/friends/friends_page.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/actions/person_actions.h"
#include "ui/common/attempt.h"
#include "ui/common/confirm.h"
#include "ui/common/divider.h"
#include "ui/common/elided_label.h"
#include "ui/common/empty_state.h"
#include "ui/common/explain.h"
#include "ui/common/header_icon.h"
#include "ui/common/icon_action.h"
#include "ui/common/panel_header.h"
#include "ui/common/theme_change.h"
#include "ui/friends/emptied.h"
#include "ui/friends/friends_metrics.h"
#include "ui/friends/friends_now.h"
#include "ui/settings/choice_chip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvolin {

using namespace friends_metrics;

namespace {

// The switch has no default, so a compiler can warn when a tab is added without a text. The return
// after it serves values outside the enumeration. chipLabel() is built the same way.
QString emptyText(const L10n &l10n, FriendsTab tab)
{
    switch (tab) {
    case FriendsTab::Online:
        return l10n.noFriendsOnline();
    case FriendsTab::All:
        return l10n.noFriendsYet();
    case FriendsTab::Pending:
        return l10n.noFriendRequests();
    case FriendsTab::Blocked:
        return l10n.noOneBlocked();
    }
    return {};
}

// The count joins the label from one request on: three waiting give the label followed by "· 3",
// none gives it bare. The other tabs ignore `incoming`.
QString chipLabel(const L10n &l10n, FriendsTab tab, qsizetype incoming)
{
    switch (tab) {
    case FriendsTab::Online:
        return l10n.online();
    case FriendsTab::All:
        return l10n.all();
    case FriendsTab::Pending:
        // Only the requests waiting for the user's answer are counted.
        return incoming >= 1 ? l10n.requests() + QStringLiteral(" · ") + QString::number(incoming) : l10n.requests();
    case FriendsTab::Blocked:
        return l10n.blockedTab();
    }
    return {};
}

// No server and no friend: the page offers a server besides a friend.
bool lonely(const Workspace &workspace)
{
    if (!workspace.servers().guildOrder().isEmpty())
        return false;
    // Relationships of another kind are passed over, so a user with nothing but blocked people or
    // open requests still counts as lonely.
    for (const auto &[accountId, relationship] : workspace.people().relationships()) {
        if (relationship.kind == RelationshipKind::Friend)
            return false;
    }
    return true;
}

} // namespace

FriendsPage::FriendsPage(Workspace &workspace, Inputs inputs, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_inputs(std::move(inputs)), m_tab(firstTab(workspace.people()))
{
    const L10n &l10n = L10n::of();
    m_across = new QHBoxLayout(this);
    m_across->setContentsMargins(0, 0, 0, 0);
    m_across->setSpacing(0);
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QWidget *leading = nullptr;
    // onBack decides more than this button: placeNow() reads it too, and a page with a way back
    // gets no side panel.
    if (m_inputs.onBack)
        leading = new IconAction(QStringLiteral("back"), l10n.back(), m_inputs.onBack, {}, false);
    else
        leading = headerIcon(QStringLiteral("users"));
    column->addWidget(new PanelHeader(l10n.friends(), leading, {}, page));

    auto *body = new QWidget;
    body->setAutoFillBackground(false);
    auto *content = new QVBoxLayout(body);
    content->setContentsMargins(pagePaddingX, pageGap, pagePaddingX, pagePaddingX);
    content->setSpacing(pageGap);

    auto *chipRow = new QHBoxLayout;
    chipRow->setSpacing(chipGap);
    // The chips must be added in the order of kFriendsTabs, because refresh() pairs m_chips[i]
    // with kFriendsTabs[i] by index alone.
    for (const FriendsTab tab : kFriendsTabs) {
        auto *chip = new ChoiceChip(chipLabel(l10n, tab, m_ws.people().incoming()), tab == m_tab, body);
        connect(chip, &ChoiceChip::clicked, this, [this, tab] { chooseTab(tab); });
        chipRow->addWidget(chip);
        m_chips << chip;
    }
    chipRow->addStretch(1);
    auto *chips = new QWidget(body);
    chips->setLayout(chipRow);
    chipRow->setContentsMargins(0, 0, 0, 0);
    // The chips sit in a scroll area of their own, so a narrow page scrolls them sideways instead
    // of being held as wide as the whole row.
    auto *chipScroll = new QScrollArea(body);
    chipScroll->setWidget(chips);
    chipScroll->setWidgetResizable(true);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chipScroll->viewport()->setAutoFillBackground(false);
    // Measured after all chips are in the layout. The fixed height keeps the scroll area to one
    // row of chips, where its own size hint could claim more.
    chipScroll->setFixedHeight(chips->sizeHint().height());
    content->addWidget(chipScroll);

    auto *fieldBlock = new QVBoxLayout;
    fieldBlock->setSpacing(4);
    fieldBlock->addWidget(new ElidedLabel(l10n.addAFriend(), tokens::bodySmall.withWeight(tokens::semiBold),
                                          &TarvolinPalette::textSecondary, body));
    auto *fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(4);
    m_field = new QLineEdit(body);
    m_field->setPlaceholderText(l10n.theirUsername());
    m_field->setAccessibleName(l10n.addAFriend());
    m_field->setMaximumWidth(fieldMaxWidth);
    m_field->addAction(TarvolinIcon::icon(QStringLiteral("mention")), QLineEdit::LeadingPosition);
    fieldRow->addWidget(m_field, 1);
    m_send = new IconAction(QStringLiteral("send"), l10n.sendRequest(), [this] { add(); },
                            TarvolinTheme::paletteOf(this).accent, false, body);
    fieldRow->addWidget(m_send);
    fieldRow->addStretch(0);
    fieldBlock->addLayout(fieldRow);
    m_line = new QLabel(body);
    m_line->setTextFormat(Qt::PlainText);
    m_line->setWordWrap(true);
    m_line->setFont(TarvolinTheme::font(tokens::bodySmall));
    fieldBlock->addWidget(m_line);
    content->addLayout(fieldBlock);
    connect(m_field, &QLineEdit::textChanged, this, &FriendsPage::enableSend);
    // Return calls add() directly, whatever the state of the send button, which is why add() tests
    // the text and m_busy itself.
    connect(m_field, &QLineEdit::returnPressed, this, &FriendsPage::add);

    auto *listHolder = new QWidget(body);
    m_list = new QVBoxLayout(listHolder);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    content->addWidget(listHolder);
    content->addStretch(1);

    auto *scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);
    scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    m_across->addWidget(page, 1);

    // The signal is a broad one and may bring nothing new for this page; showRows() compares
    // before it replaces any row.
    connect(&workspace, &Workspace::changed, this, &FriendsPage::refresh);
    // These calls set the starting state: message line hidden, send button off, chips and rows
    // filled. The side panel is not placed here but in resizeEvent(), as it depends on the width
    // of the window.
    showLines();
    enableSend();
    refresh();
}

// Calls refresh() and not just showRows(), because the selected chip has to move along with the
// rows.
void FriendsPage::chooseTab(FriendsTab tab)
{
    m_tab = tab;
    refresh();
}

void FriendsPage::startAdding()
{
    chooseTab(FriendsTab::All);
    m_field->setFocus(Qt::OtherFocusReason);
}

void FriendsPage::refresh()
{
    const L10n &l10n = L10n::of();
    const qsizetype incoming = m_ws.people().incoming();
    for (int i = 0; i < m_chips.size(); ++i) {
        m_chips[i]->setText(chipLabel(l10n, kFriendsTabs[i], incoming));
        m_chips[i]->setSelected(kFriendsTabs[i] == m_tab);
    }
    showRows();
}

// Gathers all that the list would show into one value and compares it with the last one shown.
// When they are equal the widgets stay, so a change elsewhere in the workspace does not cost a row
// its focus or hover.
void FriendsPage::showRows()
{
    const L10n &l10n = L10n::of();
    QList<RelationRowLook> looks;
    for (const Relationship &relationship : tabRows(m_ws.people(), m_tab))
        looks << RelationRowLook::of(l10n, m_ws, relationship);
    const bool offer = lonely(m_ws) && (m_tab == FriendsTab::Online || m_tab == FriendsTab::All);
    // An empty tab's state says which tab it is and follows the servers and friends too.
    const Shown shown{looks, m_tab, offer};
    if (m_shown && *m_shown == shown)
        return;
    // The members are reset before the list is emptied, so that neither m_rows nor m_empty is left
    // pointing at a removed widget.
    m_shown = shown;
    m_rows.clear();
    m_empty = nullptr;
    emptyList(m_list);
    QWidget *holder = m_list->parentWidget();
    if (looks.isEmpty()) {
        if (offer) {
            auto *button = new QPushButton(l10n.addAServer());
            setLook(button, looks::filled);
            connect(button, &QPushButton::clicked, this, [this] {
                if (m_inputs.onAddServer)
                    m_inputs.onAddServer();
            });
            m_empty = new EmptyState(QStringLiteral("users"), emptyText(l10n, m_tab), l10n.addFriendOrServer(), button,
                                     holder);
        } else {
            m_empty = new EmptyState(m_tab == FriendsTab::Blocked ? QStringLiteral("block") : QStringLiteral("users"),
                                     emptyText(l10n, m_tab), {}, nullptr, holder);
        }
        m_list->addWidget(m_empty);
        m_empty->show();
        return;
    }
    for (const RelationRowLook &look : looks) {
        // Each row but the first is preceded by a divider, so three rows get two and none trails
        // at the end.
        if (!m_rows.isEmpty()) {
            auto *divider = new Divider(Qt::Horizontal, holder);
            m_list->addWidget(divider);
            divider->show();
        }
        // The account id is copied into the callback, because `look` refers into a local list that
        // ends with this call.
        auto *row = new RelationRow(look, [this, id = look.accountId](RelationRow::Action action) { act(id, action); },
                                  holder);
        m_list->addWidget(row);
        row->show();
        m_rows << row;
    }
}

// An error takes precedence over a success, and with neither the line is hidden so that it takes
// no space. The colour is written into the label's own palette and does not follow the theme by
// itself, which is why changeEvent() calls this again.
void FriendsPage::showLines()
{
    const bool failed = !m_error.isEmpty();
    m_line->setText(failed ? m_error : m_success);
    m_line->setVisible(failed || !m_success.isEmpty());
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPalette colours = m_line->palette();
    colours.setColor(QPalette::WindowText, failed ? palette.danger : palette.successText);
    m_line->setPalette(colours);
    setFieldError(m_field, failed);
}

// Called whenever one of its two conditions may have changed: on each edit of the field, and at
// the start and end of adding(). Text of spaces alone counts as empty, as it does in add().
void FriendsPage::enableSend()
{
    m_send->setEnabled(!m_busy && !m_field->text().trimmed().isEmpty());
}

void FriendsPage::add()
{
    const QString text = m_field->text().trimmed();
    if (text.isEmpty() || m_busy)
        return;
    m_tasks.start([&] { return adding(text); }, QStringLiteral("friends: add"));
}

// Runs one request from start to message. The page may be deleted during the wait, so after it no
// member is touched until self has been tested. The text is a copy, as the one in add() ends when
// that function returns.
QCoro::Task<> FriendsPage::adding(QString text)
{
    const L10n &l10n = L10n::of();   // the lines keep the language the adding started in
    QPointer self(this);
    // Set before the first wait, so that a second add() returns early while this one is under way.
    // The old message is cleared here too and does not stand beside a new attempt.
    m_busy = true;
    m_success.clear();
    m_error.clear();
    showLines();
    enableSend();
    // The exception is kept and turned into text further down, after the test of self, since
    // showing it needs the page. `added` stays empty on failure, so one of the two is set by then.
    std::exception_ptr failure;
    std::optional<Relationship> added;
    try {
        added = co_await m_ws.people().addFriend(text);
    } catch (const Cancelled &) {
        co_return;   // the page went away
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (added) {
        // Only a success clears the field; after a failure the name stays there to be corrected.
        m_field->clear();
        const QString name = added->member.displayName;
        // The store's answer picks the message: a relationship that is already a friendship says
        // so, and any other kind reads as a request sent.
        m_success = added->kind == RelationshipKind::Friend ? l10n.youAndFriendsNow(name) : l10n.requestSentTo(name);
    } else {
        m_error = explain(l10n, failure);
    }
    // Has to come before enableSend(), which would otherwise keep the button off.
    m_busy = false;
    showLines();
    enableSend();
}

// Routes a row's button to the store. Declining, cancelling and unblocking are the same call, as
// each removes the relationship, whatever its kind. Removing a friend and blocking go through
// confirmed() instead, which asks first.
void FriendsPage::act(const QString &accountId, RelationRow::Action action)
{
    People &people = m_ws.people();
    switch (action) {
    case RelationRow::Action::Accept:
        m_tasks.start([&] { return attempt(this, people.setRelationship(accountId, RelationshipKind::Friend)); },
                      QStringLiteral("friends: accept"));
        return;
    case RelationRow::Action::Decline:
    case RelationRow::Action::Cancel:
    case RelationRow::Action::Unblock:
        m_tasks.start([&] { return attempt(this, people.removeRelationship(accountId)); },
                      QStringLiteral("friends: remove"));
        return;
    case RelationRow::Action::Message:
        m_tasks.start([&] { return opening(accountId); }, QStringLiteral("friends: open"));
        return;
    case RelationRow::Action::Remove:
    case RelationRow::Action::Block:
        m_tasks.start([&] { return confirmed(accountId, action); }, QStringLiteral("friends: confirm"));
        return;
    case RelationRow::Action::Profile:
        if (m_inputs.people && m_inputs.people->canOpenProfile()) {
            // The row passes no position along, so the anchor is a single pixel at the page's top
            // left corner on the screen.
            const QRect anchor(mapToGlobal(QPoint(0, 0)), QSize(1, 1));
            m_inputs.people->openProfile(this, anchor, accountId);
        }
        return;
    }
}

// The callback runs only when attempt() reports success and the page still exists, so a failed
// opening leaves the user on this page.
QCoro::Task<> FriendsPage::opening(QString accountId)
{
    QPointer self(this);
    const std::function<void()> onOpened = m_inputs.onOpened;
    const bool opened = co_await attempt(this, m_ws.place().openDm(accountId));
    if (self && opened && onOpened)
        onOpened();
}

QCoro::Task<> FriendsPage::confirmed(QString accountId, RelationRow::Action action)
{
    const L10n &l10n = L10n::of();
    QPointer self(this);
    const QString name = m_ws.people().nameOf(accountId);
    const bool block = action == RelationRow::Action::Block;
    const QString title = block ? l10n.block() : l10n.memberUnfriend();
    const QString text = block ? l10n.blockWarning(name) : l10n.leavesYourFriends(name);
    const bool sure = co_await confirm(this, title, text, title);
    // The dialog can stay open for long, and the page may be gone when it is answered. The test of
    // self comes before m_ws is read again through this object.
    if (!self || !sure)
        co_return;
    People &people = m_ws.people();
    if (block)
        co_await attempt(this, people.setRelationship(accountId, RelationshipKind::Blocked));
    else
        co_await attempt(this, people.removeRelationship(accountId));
}

// Measures the window, not the page: at 1099 pixels there is no panel, at 1100 one of 320 is
// added. Between crossings of that width neither branch is taken, so calling this on each resize
// is cheap.
void FriendsPage::placeNow()
{
    const bool wide = !m_inputs.onBack && window()->width() >= nowFromWindowWidth;
    if (wide && !m_now) {
        m_now = new FriendsNow(m_ws, {.voice = m_inputs.voice, .people = m_inputs.people, .onOpened = m_inputs.onOpened},
                               this);
        m_now->setFixedWidth(nowWidth);
        m_across->addWidget(m_now);
        m_now->show();
    } else if (!wide && m_now) {
        // Hiding takes the panel out of the layout's reckoning at once, so the page gets the room
        // back now, while the deletion waits for the event loop.
        m_now->hide();
        m_now->deleteLater();
        m_now = nullptr;   // a window widened again before it goes gets a panel of its own
    }
}

void FriendsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeNow();
}

void FriendsPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (isThemeChange(event))
        showLines();
    if (event->type() == QEvent::LanguageChange) {
        // The stored value holds the looks, the tab and the offer, but not the text of an empty
        // tab. Without the reset an empty tab would compare as equal and keep its old language.
        m_shown.reset();
        refresh();
    }
}

} // namespace tarvolin
