/*
 * Builds a column of two segmented choices with a hint under each, an optional block from the
 * caller, and rows for the data download and account deletion. A pick goes to Drafts under a key
 * made from the choice's title, along with a function that writes it to the profile and the
 * account's present value. refresh() reads the same keys back and sets segments and hints from the
 * result, so it runs after each pick and whenever the workspace or the drafts change.
 */
#include "ui/settings/privacy_page.h"

#include "design_system/looks.h"
#include "design_system/segments.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/profile_writes.h"
#include "state/store/workspace.h"
#include "ui/common/modal_layer.h"
#include "ui/settings/data_download.h"
#include "ui/settings/delete_account_dialog.h"
#include "ui/settings/drafts.h"
#include "ui/settings/setting_row.h"
#include "ui/settings/settings_body.h"
#include "ui/settings/settings_dialog.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace settings_metrics;

namespace {

// Recording and reading a draft both build the key here; a key made any other way would leave the
// pick recorded but not shown.
QString keyOf(const QString &title)
{
    return QStringLiteral("privacy-") + title;
}

// Opens the deletion dialog; once the account is deleted the settings close at once.
QCoro::Task<> openDeletion(QPointer<QWidget> page, Workspace &workspace, Session &session)
{
    // Looked up before the wait and held weakly, because the callback runs later, when the
    // settings may already be gone.
    QPointer<SettingsDialog> settings = SettingsDialog::of(page);
    // The dialog's parent is the page's window, which can delete it while the coroutine waits,
    // hence the weak pointer and the check before deleteLater().
    QPointer<DeleteAccountDialog> dialog = new DeleteAccountDialog(workspace, session, [settings] {
        if (settings)
            settings->closeNow();
    }, page->window());
    co_await showModal(dialog);
    if (dialog)
        dialog->deleteLater();
}

} // namespace

PrivacyPage::PrivacyPage(Workspace &workspace, Session &session, AccountHooks hooks,
                         std::function<QWidget *(QWidget *parent)> partnerBlock, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_session(session)
{
    const L10n &l10n = L10n::of();
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    auto *body = new SettingsBody(this);
    fill->addWidget(body);
    // Takes the hint by reference to the pointer, so the call fills the member itself. The label
    // starts empty and gets its text from refresh().
    auto choice = [&](const QString &title, QWidget *selector, QLabel *&hint) {
        body->add(settingsLabel(title, heading, &TarvolinPalette::text, this));
        body->addSpace(gap);
        body->add(selector);
        body->addSpace(smallGap);
        hint = settingsLabel(QString(), note, &TarvolinPalette::textSecondary, this);
        body->add(hint);
        body->addSpace(largeGap);
    };
    // Starts with nothing selected; the refresh() at the end of the constructor sets the current
    // value, so these initial braces are never the final state.
    m_friends = new Segments<QString>({{QStringLiteral("everyone"), l10n.everyone()},
                                       {QStringLiteral("servers"), l10n.sharedServers()}},
                                      {}, [this](const QSet<QString> &picked) { chooseFriendRequests(*picked.begin()); });
    choice(friendTitle(), m_friends, m_friendHint);
    m_messages = new Segments<QString>({{QStringLiteral("servers"), l10n.sharedServers()},
                                        {QStringLiteral("friends"), l10n.friendsOnly()}},
                                       {}, [this](const QSet<QString> &picked) { chooseMessageRequests(*picked.begin()); });
    choice(messageTitle(), m_messages, m_messageHint);
    body->add(settingsLabel(l10n.peopleYouBlockCannotWrite(),
                            note, &TarvolinPalette::textSecondary, this));
    body->addSpace(sectionGap);
    // An empty std::function means no such block, and its divider and spacing are left out with
    // it.
    if (partnerBlock) {
        body->addDivider();
        body->addSpace(sectionGap);
        body->add(partnerBlock(this));
    }
    body->addDivider();

    m_download = new DataDownload(m_ws, std::move(hooks));
    body->add(new SettingRow(l10n.downloadMyData(),
                             l10n.yourProfileServersFriendsDevices(),
                             m_download));
    m_delete = new QPushButton(l10n.deleteAction());
    setLook(m_delete, looks::borderedDanger);
    connect(m_delete, &QPushButton::clicked, this, [this] {
        m_tasks.start([&] { return openDeletion(QPointer<QWidget>(this), m_ws, m_session); },
                      QStringLiteral("ui: deletion"));
    });
    body->add(new SettingRow(l10n.deleteAccount(),
                             l10n.in30DaysTheAccount(),
                             m_delete));

    // Needed because the account values shown here can change without a pick on this page.
    connect(&m_ws, &Workspace::changed, this, &PrivacyPage::refresh);
    // Drafts may be absent. The choose methods call refresh() themselves, so a pick does not
    // depend on this connection to be shown.
    if (Drafts *drafts = Drafts::maybeOf(parent))
        connect(drafts, &Drafts::changed, this, &PrivacyPage::refresh);
    refresh();
}

// Serves as both the visible heading and the source of the draft key, so changing the text changes
// the key too.
QString PrivacyPage::friendTitle()
{
    return L10n::of().whoCanAddYouAs();
}

QString PrivacyPage::messageTitle()
{
    return L10n::of().whoCanWriteToYou();
}

void PrivacyPage::chooseFriendRequests(const QString &value)
{
    Workspace &workspace = m_ws;
    // The writer receives the chosen value and names only friendRequests, leaving the other fields
    // of the argument at their defaults. It captures the workspace, not the page, so running it
    // does not need the page to be alive.
    Drafts::change<QString>(this, keyOf(friendTitle()), value,
                            [&workspace](QString chosen) {
                                return workspace.profile().setPrivacy({.friendRequests = chosen});
                            },
                            m_ws.account().me().friendRequests);
    refresh();
}

void PrivacyPage::chooseMessageRequests(const QString &value)
{
    Workspace &workspace = m_ws;
    // Same path as the friend choice but with its own key, so the two picks are separate drafts
    // and neither replaces the other.
    Drafts::change<QString>(this, keyOf(messageTitle()), value,
                            [&workspace](QString chosen) {
                                return workspace.profile().setPrivacy({.messageRequests = chosen});
                            },
                            m_ws.account().me().messageRequests);
    refresh();
}

void PrivacyPage::refresh()
{
    const L10n &l10n = L10n::of();
    const Me &me = m_ws.account().me();
    // The account value is passed along with the key, so what is displayed is the draft's answer
    // and not simply what the account holds.
    const QString friends = Drafts::shown(this, keyOf(friendTitle()), me.friendRequests);
    const QString messages = Drafts::shown(this, keyOf(messageTitle()), me.messageRequests);
    // The header keeps these members as plain QWidget pointers, so the cast must match the type
    // built in the constructor, Segments<QString>.
    static_cast<Segments<QString> *>(m_friends)->setSelected({friends});
    static_cast<Segments<QString> *>(m_messages)->setSelected({messages});
    // Only "servers" gets the narrower hint; "everyone" and any unknown value fall to the wide
    // one.
    m_friendHint->setText(friends == u"servers"
                              ? l10n.onlyPeopleYouShareA()
                              : l10n.anyoneWhoKnowsYourUsername());
    // Here "friends" is the narrow case, and "servers" or any unknown value gets the
    // shared-servers text.
    m_messageHint->setText(messages == u"friends"
                               ? l10n.onlyFriendsCanStartA()
                               : l10n.peopleFromSharedServersWrite());
}

} // namespace tarvolin
