/*
 * Lists the message requests from people who are not friends, each with a preview and buttons to
 * accept or decline. Data goes one way: refresh turns the store's requests into RequestRowLook
 * values, compares them with those on screen and rebuilds the whole list only when they differ.
 * Answers go to the store, and the list follows when the store notifies, so no row is removed by
 * hand. The constructor also starts loading the history of requests that have none, since the
 * previews come from messages the store already holds. Accepting opens the conversation
 * afterwards, by the same path as a click on the row.
 */
#include "ui/friends/requests_page.h"

#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/partners/partners.h"
#include "state/store/account.h"
#include "state/store/conversations.h"
#include "state/store/messages.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/common/avatar.h"
#include "ui/common/elided_label.h"
#include "ui/common/empty_state.h"
#include "ui/common/group_label.h"
#include "ui/common/header_icon.h"
#include "ui/common/held_list.h"
#include "ui/common/icon_action.h"
#include "ui/common/panel_header.h"
#include "ui/friends/emptied.h"
#include "ui/friends/friends_metrics.h"
#include "ui/partner_events/invite_request_line.h"
#include "ui/text/plain_text.h"
#include "ui/text/time_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace friends_metrics;

namespace {

QLabel *plainLabel(const QString &text, const tokens::TextStyle &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // QLabel guesses the format by default and would render markup found in a message; this shows
    // the characters as they were typed.
    label->setTextFormat(Qt::PlainText);
    label->setFont(TarvolinTheme::font(style));
    return label;
}

// One request, opened by a click anywhere outside its buttons; a line above it.
class RequestRow : public QWidget
{
public:
    RequestRow(Workspace &workspace, const RequestRowLook &look, std::function<void()> open,
               std::function<void(bool)> answer, QWidget *parent)
        : QWidget(parent), m_open(std::move(open))
    {
        const L10n &l10n = L10n::of();
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(look.name);
        auto *row = new QHBoxLayout(this);
        // The extra height at the top is the room for the separator that paintEvent draws there.
        row->setContentsMargins(rowPaddingX, rowPaddingY + tokens::thinLine, rowPaddingX, rowPaddingY);
        row->setSpacing(rowGap);
        row->addWidget(new Avatar({.name = look.name, .picture = look.picture, .size = rowAvatar, .status = look.status},
                                  this),
                       0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *first = new QHBoxLayout;
        first->setSpacing(0);
        first->addWidget(new ElidedLabel(look.name, tokens::labelLarge.withWeight(tokens::semiBold),
                                         &TarvolinPalette::text, this));
        // The time is empty while no message is loaded; leaving the label out avoids a lone dot
        // after the name.
        if (!look.time.isEmpty()) {
            auto *time = new ElidedLabel(QStringLiteral(" · ") + look.time, tokens::bodySmall,
                                         &TarvolinPalette::textSecondary, this);
            time->setObjectName(QStringLiteral("time"));
            first->addWidget(time);
        }
        first->addStretch(1);
        texts->addLayout(first);
        // An invite takes the place of the message preview, even when both are there.
        if (look.inviteGame) {
            texts->addWidget(new InviteRequestLine(
                workspace, PlayInvite{.gameId = *look.inviteGame, .text = look.inviteText}, this));
        } else if (!look.text.isEmpty()) {
            QLabel *text = plainLabel(look.text, tokens::bodySmall, this);
            text->setObjectName(QStringLiteral("text"));
            text->setWordWrap(true);
            // Cuts the wrapped preview after two lines: with a line spacing of 16 pixels the label
            // gets at most 32.
            text->setMaximumHeight(2 * QFontMetrics(text->font()).lineSpacing());
            texts->addWidget(text);
        }
        row->addLayout(texts, 1);
        auto *accept = new QPushButton(l10n.accept(), this);
        setLook(accept, looks::filled);
        // Both buttons share one callback, true for accept and false for decline, and hold copies
        // of it because the constructor's parameter is gone by the time of a click.
        connect(accept, &QPushButton::clicked, this, [answer] { answer(true); });
        row->addWidget(accept, 0, Qt::AlignVCenter);
        // The label names the person, as the icon alone would not tell one row's button from
        // another's.
        auto *decline = new IconAction(QStringLiteral("close"), l10n.declineRequestFrom(look.name),
                                       [answer] { answer(false); }, TarvolinTheme::paletteOf(this).danger, false, this);
        row->addWidget(decline, 0, Qt::AlignVCenter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter painter(this);
        if (underMouse())
            painter.fillRect(rect(), palette.hover);
        // Drawn after the hover fill, which covers the whole row and would hide the line.
        painter.fillRect(QRect(0, 0, width(), tokens::thinLine), palette.border);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Only a left release inside the row opens the request; dragging off it first cancels the
        // click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_open();
    }

private:
    std::function<void()> m_open;
};

} // namespace

QString requestTime(const L10n &l10n, const QDateTime &time, const QDateTime &now)
{
    // Compares calendar days in local time, not the hours passed. At 00:10 a message from 23:50
    // the evening before shows its date, though it is only 20 minutes old.
    const bool today = time.toLocalTime().date() == now.toLocalTime().date();
    return timeBySkeleton(l10n, time, today ? "Hm" : "MMMd");
}

RequestRowLook RequestRowLook::of(const L10n &l10n, const Workspace &workspace, const Conversation &conversation,
                                  const QDateTime &now)
{
    const QString channelId = conversation.channel.id;
    // May be null when the conversation has no other member; the channel's name then stands in,
    // with no picture and no status.
    const Member *other = conversation.other(workspace.account().me().id);
    RequestRowLook look{.channelId = channelId,
                        .name = other ? other->displayName : conversation.channel.name,
                        .picture = other ? other->avatarUrl.value_or(QString()) : QString()};
    if (other)
        look.status = workspace.people().statusOf(other->accountId.text());
    // The partners are asked for only while they are switched on, and may still be null then; the
    // row simply has no invite in both cases.
    if (const Partners *partners = workspace.account().partnersOn() ? workspace.madePartners() : nullptr) {
        // An invite sent from this account is passed over, since the row shows what the other
        // person wants. The shared pointer keeps the invite alive while its fields are copied.
        if (const std::shared_ptr<HeldInvite> held = partners->inviteIn(channelId);
            held && held->invite().fromId != workspace.account().me().id) {
            look.inviteGame = held->invite().gameId;
            look.inviteText = held->invite().text;
        }
    }
    const MessageList &messages = workspace.messages().messagesIn(channelId);
    // With no messages loaded both time and text stay empty. Once the history arrives they fill
    // in, the look differs and the next refresh rebuilds the list.
    if (!messages.isEmpty()) {
        look.time = requestTime(l10n, messages.last().createdAt(), now);
        look.text = plainText(messages.last().content(), peopleNames(workspace), l10n);
    }
    return look;
}

RequestsPage::RequestsPage(Workspace &workspace, std::function<void()> onOpened, std::function<void()> onBack,
                           QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_onOpened(std::move(onOpened)), m_onBack(std::move(onBack))
{
    const L10n &l10n = L10n::of();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Reads the member, because the parameter was moved from above. Without a way back the page
    // shows a plain inbox icon in the button's place.
    QWidget *leading = m_onBack ? static_cast<QWidget *>(new IconAction(QStringLiteral("back"), l10n.back(), m_onBack))
                                : headerIcon(QStringLiteral("inbox"));
    auto *title = new QWidget;
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(requestTitleGap);
    titleRow->addWidget(new ElidedLabel(l10n.messageRequests(), tokens::labelLarge.withWeight(tokens::bold),
                                        &TarvolinPalette::text, title));
    titleRow->addWidget(new ElidedLabel(l10n.fromNonFriends(), tokens::bodySmall, &TarvolinPalette::textSecondary,
                                        title),
                        1);
    column->addWidget(new PanelHeader(title, leading, {}, this));

    // refresh fills this layout, so it must exist before the first call below.
    m_list = addHeldList(column, this, requestsPadding, requestsMaxWidth, 0);

    for (const Conversation &request : workspace.conversations().requests()) {
        // A list the store already has is not loaded again.
        if (!workspace.messages().hasList(request.channel.id))
            m_tasks.start([&] { return preload(request.channel.id); }, QStringLiteral("friends: preload"));
    }
    connect(&workspace, &Workspace::changed, this, &RequestsPage::refresh);
    refresh();
}

// The id is taken by value: the coroutine goes on after the caller's loop variable is gone, and
// its frame needs a copy of its own.
QCoro::Task<> RequestsPage::preload(QString channelId)
{
    // Only for the preview: the request stays unread, and a failure leaves the row without a
    // message.
    try {
        co_await m_ws.messages().loadHistory(channelId, false, Messages::ReadMark::Keep);
    } catch (...) {
    }
}

QString RequestsPage::countLine() const
{
    return L10n::of().requestsCount(QString::number(m_ws.conversations().requests().size()));
}

void RequestsPage::refresh()
{
    const L10n &l10n = L10n::of();
    // One moment for the whole pass, so that two rows cannot disagree about which day is today.
    const QDateTime now = QDateTime::currentDateTime();
    QList<RequestRowLook> looks;
    for (const Conversation &request : m_ws.conversations().requests())
        looks << RequestRowLook::of(l10n, m_ws, request, now);
    // Equal looks are not enough on the first run: with no requests, both lists are empty though
    // nothing has been built. The second half lets that run go on to make the empty state.
    // Skipping later runs spares the widgets when an unrelated part of the store changes.
    if (looks == m_shown && (m_empty || !m_rows.isEmpty()))
        return;
    m_shown = looks;
    // Cleared along with the layout, so that m_rows does not keep rows of the previous build.
    m_rows.clear();
    emptyList(m_list);
    QWidget *holder = m_list->parentWidget();
    if (looks.isEmpty()) {
        m_empty = new EmptyState(QStringLiteral("inbox"), l10n.noMessageRequests(), l10n.requestsComeHere(), nullptr,
                                 holder);
        m_list->addWidget(m_empty);
        // A child made under a parent that is already visible starts hidden, so each new widget
        // here is shown explicitly.
        m_empty->show();
        return;
    }
    // From here on the rows alone tell the check above that the list has been built.
    m_empty = nullptr;
    auto *label = new GroupLabel(countLine(), {}, nullptr, holder);
    m_list->addWidget(label);
    label->show();
    for (const RequestRowLook &look : looks) {
        // The callbacks outlive `looks`, so they carry a copy of the id.
        const QString id = look.channelId;
        auto *row = new RequestRow(m_ws, look, [this, id] { open(id); }, [this, id](bool accept) { answer(id, accept); },
                                   holder);
        m_list->addWidget(row);
        row->show();
        m_rows << row;
    }
    QLabel *note = plainLabel(l10n.requestsNote(), tokens::bodySmall, holder);
    note->setWordWrap(true);
    note->setContentsMargins(rowPaddingX, pageGap, rowPaddingX, 0);
    QPalette colours = note->palette();
    // WindowText is the role a QLabel draws its text in; a plain label does not pick up the
    // secondary colour by itself.
    colours.setColor(QPalette::WindowText, TarvolinTheme::paletteOf(this).textSecondary);
    note->setPalette(colours);
    m_list->addWidget(note);
    note->show();
}

void RequestsPage::open(const QString &channelId)
{
    // Copied first because opening the conversation may replace this page and destroy it, its
    // members included. Nothing of the page is used after openHome.
    const std::function<void()> onOpened = m_onOpened;
    // The request stays a request; opening it is what reads it.
    m_ws.place().openHome(channelId);
    if (onOpened)
        onOpened();
}

void RequestsPage::answer(const QString &channelId, bool accept)
{
    m_tasks.start([&] { return answering(channelId, accept); }, QStringLiteral("friends: answer request"));
}

QCoro::Task<> RequestsPage::answering(QString channelId, bool accept)
{
    // The page can be closed while the answer is on its way, so this pointer is checked before any
    // member is used again.
    QPointer self(this);
    const bool done = co_await attempt(this, m_ws.conversations().answerRequest(channelId, accept));
    // Only an accepted request leads into the conversation. After a decline or a failure the page
    // stays where it is.
    if (self && done && accept)
        open(channelId);
}

void RequestsPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        m_shown.clear();
        refresh();
    }
}

} // namespace tarvolin
