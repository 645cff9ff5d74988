/*
 * Creates an invite to a voice channel as the dialog opens, and lets the user send its link to
 * friends or copy it. The widgets are built once; after that make(), send(), copy() and the copy
 * timer change the state members and call rebuild(), which fills texts, rows and button states
 * from them. Sending and copying need the invite, so both stay off until make() has stored it. The
 * coroutines run in m_tasks and check after a wait that the dialog still exists before using its
 * members.
 */
#include "ui/voice_panels/voice_invite_dialog.h"

#include "ui/voice_panels/friend_row.h"
#include "ui/voice_panels/voice_invite_rules.h"
#include "ui/voice_panels/voice_panels_metrics.h"

#include "ui/actions/server_actions.h"
#include "ui/common/attempt.h"
#include "ui/common/explain.h"
#include "ui/common/icon_action.h"
#include "ui/common/modal_layer.h"
#include "ui/common/themed_icon.h"
#include "ui/common/toast.h"
#include "ui/common/ui_logging.h"
#include "ui/common/width_bands.h"

#include "api/errors.h"
#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/calls.h"
#include "state/store/messages.h"
#include "state/store/people.h"
#include "state/store/server_admin.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvolin {

using namespace voice_panels_metrics;

// Decides the dialog's fixed shape: the search and list exist only if there were friends at
// opening, the close button, caption and terms line only in the wide form. The members of parts
// left out stay null, and the other methods test for that.
VoiceInviteDialog::VoiceInviteDialog(Workspace &workspace, QString guildId, Channel channel, bool narrow,
                                     ServerActions *server, QWidget *parent)
    : QDialog(parent), m_workspace(workspace), m_guildId(std::move(guildId)), m_channel(std::move(channel)),
      m_narrow(narrow), m_server(server)
{
    const L10n &l10n = L10n::of();
    // Asked once with an empty search. Were it asked again with the typed text, a query without a
    // match would count as having no friends.
    m_hasFriends = !inviteFriends(m_workspace, m_channel.id, {}).isEmpty();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    auto *heading = new QVBoxLayout;
    heading->setSpacing(2);
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    setLook(m_title, looks::dialogTitle);
    heading->addWidget(m_title);
    auto *place = new QHBoxLayout;
    place->setSpacing(4);
    place->addWidget(new ThemedIcon(QStringLiteral("volume"), tileStopIcon, &TarvolinPalette::textMuted, this));
    m_place = new QLabel(this);
    m_place->setTextFormat(Qt::PlainText);
    setLook(m_place, looks::dialogBody);
    place->addWidget(m_place, 1);
    heading->addLayout(place);
    header->addLayout(heading, 1);
    if (!m_narrow)
        header->addWidget(new IconAction(QStringLiteral("close"), l10n.close(), [this] { reject(); }, {}, false, this),
                          0, Qt::AlignTop);
    column->addLayout(header);

    if (m_hasFriends) {
        m_search = new QLineEdit(this);
        m_search->setPlaceholderText(l10n.findFriends());
        m_search->addAction(TarvolinIcon::icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
        // Each change of the text makes the rows anew. The sent and busy marks survive this
        // because they are kept by account id in the dialog, not in the rows.
        connect(m_search, &QLineEdit::textChanged, this, &VoiceInviteDialog::rebuild);
        column->addWidget(m_search);
        auto *scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setMaximumHeight(friendListMaxHeight);
        m_friendsList = new QWidget(scroll);
        m_friendsColumn = new QVBoxLayout(m_friendsList);
        m_friendsColumn->setContentsMargins(0, 0, 0, 0);
        m_friendsColumn->setSpacing(0);
        // A short list keeps its rows at their height at the top instead of stretching them.
        m_friendsColumn->setAlignment(Qt::AlignTop);
        scroll->setWidget(m_friendsList);
        column->addWidget(scroll);
    }

    if (!m_narrow) {
        m_caption = new QLabel((m_hasFriends ? l10n.orSendChannelLink() : l10n.channelLink()).toUpper(), this);
        m_caption->setTextFormat(Qt::PlainText);
        setLook(m_caption, looks::dialogBody);
        column->addWidget(m_caption);
    }
    auto *linkRow = new QHBoxLayout;
    m_link = new QLabel(this);
    m_link->setTextFormat(Qt::PlainText);
    m_link->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_link->setFixedHeight(linkBoxHeight);
    m_link->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    linkRow->addWidget(m_link, 1);
    m_copy = new QPushButton(this);
    connect(m_copy, &QPushButton::clicked, this, &VoiceInviteDialog::copy);
    setLook(m_copy, m_narrow ? looks::outlined : looks::filled);
    if (m_narrow) {
        column->addLayout(linkRow);
        column->addWidget(m_copy);
    } else {
        linkRow->addWidget(m_copy);
        column->addLayout(linkRow);
        m_termsLine = new QWidget(this);
        auto *terms = new QHBoxLayout(m_termsLine);
        terms->setContentsMargins(0, 0, 0, 0);
        terms->setSpacing(4);
        m_terms = new QLabel(m_termsLine);
        m_terms->setTextFormat(Qt::PlainText);
        terms->addWidget(m_terms);
        if (m_server && m_server->canInvite()) {
            auto *changeTerms = new QPushButton(l10n.change(), m_termsLine);
            changeTerms->setCursor(Qt::PointingHandCursor);
            changeTerms->setFlat(true);
            // Set as a link: in the accent's text colour.
            changeTerms->setStyleSheet(QStringLiteral("color: %1").arg(TarvolinTheme::paletteOf(this).accentText.name()));
            connect(changeTerms, &QPushButton::clicked, this, &VoiceInviteDialog::change);
            terms->addWidget(changeTerms);
        }
        terms->addStretch(1);
        column->addWidget(m_termsLine);
    }

    // Ends the "copied" state of the button; only this timer sets m_copied back.
    m_copyTimer.setSingleShot(true);
    m_copyTimer.setInterval(copiedFor);
    connect(&m_copyTimer, &QTimer::timeout, this, [this] {
        m_copied = false;
        rebuild();
    });
    // Filled once before the request starts, so the dialog opens with its title and rows while the
    // link is still empty and the copy button disabled.
    rebuild();
    m_tasks.start([this] { return make(); }, QStringLiteral("voice invite: create"));
}

VoiceInviteDialog::~VoiceInviteDialog() = default;

QString VoiceInviteDialog::title() const
{
    return m_title->text();
}

// Replaced rows remain children until the event loop deletes them, so the hidden ones are left
// out. isHidden() looks at the row's own flag and therefore works before the dialog is shown, when
// isVisible() would be false for every row.
QList<FriendRow *> VoiceInviteDialog::rows() const
{
    QList<FriendRow *> shown;
    if (!m_friendsList)
        return shown;
    for (FriendRow *row : m_friendsList->findChildren<FriendRow *>(Qt::FindDirectChildrenOnly)) {
        if (!row->isHidden())
            shown << row;
    }
    return shown;
}

QString VoiceInviteDialog::linkShown() const
{
    return m_link->text();
}

// isVisibleTo() asks whether the line would show along with the dialog, so the answer does not
// depend on the dialog being open. It is empty in the narrow form and until the invite exists.
QString VoiceInviteDialog::termsShown() const
{
    return m_termsLine && m_termsLine->isVisibleTo(this) ? m_terms->text() : QString();
}

QString VoiceInviteDialog::link() const
{
    return m_invite ? m_workspace.admin().inviteLink(m_invite->code) : QString();
}

// Ends in one of three ways: the invite is stored, the failure's explanation is stored, or nothing
// happens because the task was cancelled or the dialog is gone. Both stored results lead to the
// same rebuild(), which shows the link or the error in the link box.
QCoro::Task<> VoiceInviteDialog::make()
{
    // The dialog may be deleted during the wait. The pointer turns null then, and no member may be
    // used after that.
    QPointer self(this);
    try {
        const QString guildId = m_guildId;
        const QString channelId = m_channel.id;
        const Invite made = co_await m_workspace.admin().createInvite(guildId, channelId);
        if (!self)
            co_return;
        m_invite = made;
    } catch (const Cancelled &) {
        co_return;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self)
            co_return;
        qCWarning(lcUi).noquote() << "voice invite: create failed:" << failureKind(failure);
        m_error = explain(L10n::of(), failure);
    }
    rebuild();
}

// Takes the member by value: the rebuild() below discards the row whose button started this, and
// the coroutine's own copy outlives it.
QCoro::Task<> VoiceInviteDialog::send(Member member)
{
    if (!m_invite)
        co_return;
    QPointer self(this);
    const QString accountId = member.accountId.text();
    // Marked before the wait, so the new row is already busy while the message is on its way.
    m_sending.insert(accountId);
    rebuild();
    const bool sent = co_await attempt(this, m_workspace.messages().sendTo(accountId, link()));
    if (!self)
        co_return;
    // Taken out on success and failure alike. After a failure the id is in neither set, so the row
    // is offered again.
    m_sending.remove(accountId);
    if (sent)
        m_sent.insert(accountId);
    rebuild();
}

void VoiceInviteDialog::copy()
{
    if (!m_invite)
        return;
    QGuiApplication::clipboard()->setText(link());
    m_copied = true;
    // Starting a running timer restarts it, so a second press shows the "copied" state for its
    // full time again.
    m_copyTimer.start();
    rebuild();
}

// m_server needs no test here: the button that leads here is made only if the server actions are
// given and allow inviting.
void VoiceInviteDialog::change()
{
    // The server's invite dialog makes its own codes; this one keeps the one it made.
    m_server->openInvite(this, m_guildId);
}

// Brings everything shown in line with the members and the store. It may run at any time after the
// constructor has built the widgets, also before there is an invite.
void VoiceInviteDialog::rebuild()
{
    const L10n &l10n = L10n::of();
    const QList<InviteFriend> friends = inviteFriends(m_workspace, m_channel.id, m_search ? m_search->text() : QString());
    const qsizetype inChannel = m_workspace.calls().voiceIn(m_channel.id).size();
    const bool wideWithFriends = !m_narrow && m_hasFriends;
    m_title->setText(wideWithFriends ? l10n.inviteFriendsTo(m_channel.name) : l10n.inviteTo(m_channel.name));
    // The guild may be missing from the store; its name is then left empty.
    const GuildView *guild = m_workspace.servers().guildView(m_guildId);
    QString place = guild ? guild->guild.name : QString();
    if (wideWithFriends && inChannel > 0)
        place += QStringLiteral(" · ") + l10n.inTheChannelNow(QString::number(inChannel));
    m_place->setText(place);

    if (m_friendsColumn) {
        // rows() returns a list of its own and skips rows hidden earlier, so each old row is
        // scheduled for deletion once. Hiding it takes it out of the layout at once, before the
        // new rows are added.
        for (FriendRow *row : rows()) {
            row->hide();
            row->deleteLater();   // the row's own button may have led here
        }
        for (const InviteFriend &entry : friends) {
            const QString id = entry.member.accountId.text();
            // Without an invite there is no link to send, so every row is busy until make()
            // succeeds.
            const FriendRow::Flags flags{.sent = m_sent.contains(id), .busy = m_sending.contains(id) || !m_invite,
                                         .narrow = m_narrow};
            // The callback holds its own copy of the member, because `friends` ends with this call
            // and the button is pressed later.
            auto *row = new FriendRow(m_workspace, entry, flags, [this, member = entry.member] {
                m_tasks.start([this, member] { return send(member); }, QStringLiteral("voice invite: send"));
            }, m_friendsList);
            m_friendsColumn->addWidget(row);
        }
    }

    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    // Starts from the label's own palette, so only the text colour changes between link and error.
    QPalette linkPalette = m_link->palette();
    linkPalette.setColor(QPalette::WindowText, m_error ? palette.danger : palette.text);
    m_link->setPalette(linkPalette);
    m_link->setText(m_error ? *m_error : bareLink(link()));
    m_copy->setEnabled(m_invite.has_value());
    m_copy->setText(m_copied ? l10n.copied() : l10n.copy());
    TarvolinIcon::setLeadingIcon(m_copy, TarvolinIcon::icon(m_copied ? QStringLiteral("check") : QStringLiteral("copy")));
    if (m_termsLine) {
        m_termsLine->setVisible(m_invite.has_value());
        if (m_invite)
            m_terms->setText(inviteTerms(*m_invite, QDateTime::currentDateTimeUtc(), l10n));
    }
}

// The ids and the channel come by value, so the coroutine owns them and can move them into the
// dialog.
QCoro::Task<> openVoiceInvite(QWidget *context, Workspace &workspace, QString guildId, Channel channel,
                              ServerActions *server)
{
    if (!context)
        co_return;
    // Measured once: the form is chosen at opening and stays if the window is resized later.
    const bool narrow = width_bands::isNarrow(context->window()->width());
    co_await showModalOnce(new VoiceInviteDialog(workspace, std::move(guildId), std::move(channel), narrow, server,
                                                 context->window()),
                           {.width = inviteDialogWidth, .narrowForm = NarrowForm::Sheet});
}

// Works without a dialog, so it guards both objects it uses after the wait. If the workspace is
// gone it stops; if only `context` is gone the link is still copied and just the toast is dropped.
// A cancelled request ends without a message, other failures are logged and explained in a toast.
QCoro::Task<> copyChannelLink(QWidget *context, Workspace &workspace, QString guildId, QString channelId)
{
    QPointer<QWidget> self(context);
    QPointer<Workspace> store(&workspace);
    try {
        const Invite made = co_await workspace.admin().createInvite(guildId, channelId);
        if (!store)
            co_return;
        QGuiApplication::clipboard()->setText(workspace.admin().inviteLink(made.code));
        if (self)
            toast(self, L10n::of().linkCopied());
    } catch (const Cancelled &) {
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        qCWarning(lcUi).noquote() << "channel link: failed:" << failureKind(failure);
        if (self)
            toast(self, explain(L10n::of(), failure));
    }
}

} // namespace tarvolin
