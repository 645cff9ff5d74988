/*
 * Builds the user's settings as a list of page descriptions, each with an icon, a title, a
 * function that makes the widget and the words search finds it by, and hands the list to a
 * settings frame. makeAccountSettings completes the hooks first, since the page makers take copies
 * of them. openAccountSettings puts such a frame in a dialog and builds another from the same
 * inputs when the language changes, because titles and search words are plain strings fixed at
 * build time. Workspace, preferences and session are held by reference throughout, so they must
 * outlive the dialog.
 */
#include "ui/settings/account_settings.h"

#include "api/api.h"
#include "api/detach.h"
#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/active_language.h"
#include "l10n/l10n.h"
#include "state/session/session.h"
#include "state/store/account.h"
#include "state/store/profile_writes.h"
#include "state/store/workspace.h"
#include "ui/actions/person_actions.h"
#include "ui/backdrop/chat_background_settings.h"
#include "ui/common/open_external.h"
#include "ui/settings/account_header.h"
#include "ui/settings/alerts_page.h"
#include "ui/settings/appearance_page.h"
#include "ui/settings/connections_page.h"
#include "ui/settings/devices_page.h"
#include "ui/settings/games_page.h"
#include "ui/settings/privacy_page.h"
#include "ui/settings/profile_page.h"
#include "ui/settings/settings_dialog.h"
#include "ui/settings/settings_frame.h"
#include "ui/settings/startup_page.h"
#include "ui/update/about_page.h"

#include <QPointer>
#include <QPushButton>

namespace tarvolin {

namespace {

// The words the settings search finds a page by, in the language in force.
QStringList keywords(std::initializer_list<TextTable::Text> texts)
{
    QStringList words;
    for (const TextTable::Text text : texts)
        words.append(L10n::of().text(text));
    return words;
}

// The session is captured by reference and must outlive the button. The button is also the
// connection's context, so the handler goes when the button does.
QWidget *signOutButton(Session &session)
{
    auto *button = new QPushButton(L10n::of().signOut());
    TarvolinIcon::setLeadingIcon(button, TarvolinIcon::icon(QStringLiteral("logout"), TarvolinTheme::paletteOf().danger));
    setLook(button, looks::borderedDanger);
    QObject::connect(button, &QPushButton::clicked, button, [button, &session] {
        // The dialog goes first, whatever is pending, then the session ends.
        if (SettingsDialog *dialog = SettingsDialog::of(button))
            dialog->closeNow();
        // The handler is no coroutine and awaits nothing: what signOut returns goes to detach,
        // with a text that names this place.
        detach(session.signOut(), QStringLiteral("ui: sign out"));
    });
    return button;
}

} // namespace

SettingsFrame *makeAccountSettings(AccountSettingsInputs in, QWidget *parent)
{
    // Done before the hooks are copied below, or the page makers would carry the gaps with them.
    // `in` is this function's own copy, so the caller's hooks stay as they were given.
    in.hooks.fillGaps();
    Workspace &ws = in.workspace;
    Preferences &preferences = in.preferences;
    // Only an absent maker is replaced, so one put in by a test stays. After this the appearance
    // page is handed a maker in either case.
    if (!in.hooks.chatBackground) {
        in.hooks.chatBackground = [&preferences](QWidget *page) -> QWidget * {
            return new ChatBackgroundSettings(preferences, page);
        };
    }
    Session &session = in.session;
    const Startup *startup = in.startup;
    // Taken after both fills. The page makers are stored functions that can run once this function
    // has returned and `in` is gone, so they capture this copy by value.
    const AccountHooks hooks = in.hooks;
    const L10n &l10n = L10n::of();
    const QString account = l10n.account();
    const QString app = l10n.app();
    const QString privacy = l10n.dataPrivacy();

    QList<SettingsPage> pages;
    // The order of these appends is the order of the pages, and openAccountSettings finds the
    // shown page again by its place in it.
    pages.append({QStringLiteral("user"), l10n.profile(), std::nullopt,
                  [&ws, hooks](QWidget *page) { return new ProfilePage(ws, hooks, page); }, account,
                  keywords({&L10n::avatar, &L10n::displayName, &L10n::email,
                           &L10n::discord})});
    // The partner block is copied into the maker because `in` ends with this function; it may be
    // empty and is passed on as it is.
    pages.append({QStringLiteral("lock"), privacy, std::nullopt,
                  [&ws, &session, hooks, block = in.partnerPrivacy](QWidget *page) {
                      return new PrivacyPage(ws, session, hooks, block, page);
                  },
                  std::nullopt,
                  keywords({&L10n::whoCanAddYouAs,
                           &L10n::whoCanWriteToYou,
                           &L10n::downloadMyData,
                           &L10n::deleteAccount})});
    pages.append({QStringLiteral("gamepad"), l10n.games(), std::nullopt,
                  [&ws](QWidget *page) { return new GamesPage(ws, page); }, std::nullopt,
                  keywords({&L10n::showWhatIPlay, &L10n::hiddenGames, &L10n::recordTimeInGames,
                           &L10n::showFriendsCommonGames})});
    // The feature is read once, while the frame is built: switched on later, it brings the page
    // only into the next frame made here. The partner blocks of the privacy and notification pages
    // are handed on without this check.
    if (in.partnersPage && ws.account().partnersOn()) {
        pages.append({QStringLiteral("users"), l10n.partners(), std::nullopt, in.partnersPage, std::nullopt,
                      keywords({&L10n::keywordPartner, &L10n::keywordMatching,
                               &L10n::keywordRecommendations})});
    }
    // The server's base address is read at each call, not when the frame is built, so a link
    // opened later goes by the address the api has then.
    BrowserOpener browser = [&ws, open = hooks.openUrl](const QUrl &address) {
        if (open)
            open(address);
        else
            openExternal(address, ws.api().base());
    };
    // The search word is a product name, the same in every language, so it is a literal and not a
    // text looked up.
    pages.append({QStringLiteral("link"), ConnectionsPage::title(), std::nullopt,
                  [&ws, browser](QWidget *page) { return new ConnectionsPage(ws, browser, SystemGameClock::instance(), page); },
                  std::nullopt, {QStringLiteral("Steam")}});
    pages.append({QStringLiteral("monitor"), l10n.devices(), std::nullopt,
                  [&ws](QWidget *page) { return new DevicesPage(ws, page); }, std::nullopt,
                  keywords({&L10n::signOut})});
    if (in.voicePage) {
        pages.append({QStringLiteral("mic"), l10n.voice(), std::nullopt, in.voicePage, app,
                      keywords({&L10n::microphone, &L10n::speakers, &L10n::pushToTalkMode,
                               &L10n::noiseSuppression, &L10n::echoCancellation,
                               &L10n::automaticGain})});
    }
    // `app` goes with exactly one page: Voice when there is one, otherwise this page, which comes
    // next in the order. A page put in before them would have to take it over.
    pages.append({QStringLiteral("bell"), l10n.notifications(), std::nullopt,
                  [&preferences, &ws, block = in.partnerAlerts](QWidget *page) {
                      return new AlertsPage(preferences, ws, block, page);
                  },
                  in.voicePage ? std::nullopt : std::optional(app),
                  keywords({&L10n::showNotifications,
                           &L10n::offerToRateAGame,
                           &L10n::howToShowTeamsOffered})});
    pages.append({QStringLiteral("palette"), l10n.appearanceAndLanguage(), std::nullopt,
                  [&preferences, hooks](QWidget *page) { return new AppearancePage(preferences, hooks.chatBackground, page); },
                  std::nullopt,
                  keywords({&L10n::languageHeading, &L10n::theme, &L10n::messageDensity,
                           &L10n::reduceMotion, &L10n::textSize,
                           &L10n::chatBackground})});
    pages.append({QStringLiteral("sliders"), QStringLiteral("Windows"), std::nullopt,
                  [startup](QWidget *page) { return new StartupPage(startup, page); }, std::nullopt,
                  keywords({&L10n::openWithWindows,
                           &L10n::startMinimised})});
    // The push-to-talk mode is among the search words of both Voice and this page, so searching
    // for it can lead to either.
    if (in.keysPage) {
        pages.append({QStringLiteral("keyboard"), l10n.keys(), std::nullopt, in.keysPage, std::nullopt,
                      keywords({&L10n::quickSwitcher, &L10n::searchInMessages,
                               &L10n::pushToTalkAction, &L10n::pushToTalkMode})});
    }
    // The update check asks the server the api uses now.
    pages.append({QStringLiteral("info"), l10n.aboutTarvolin(), std::nullopt,
                  [&session](QWidget *page) { return new AboutPage(session.api().base(), nullptr, page); },
                  std::nullopt,
                  keywords({&L10n::whatsNew, &L10n::checkForUpdates})});

    // onTap stays empty when no profile editor is offered, and the header is then made without an
    // action. `people` is captured as a bare pointer, so the editor's owner must outlive the
    // header.
    SettingsFrame::Header header = [&ws, hooks](SettingsFrame::Go, QWidget *holder) -> QWidget * {
        std::function<void(QWidget *)> onTap;
        if (hooks.offersProfileEditor())
            onTap = [people = hooks.people](QWidget *me) { people->openProfileEditor(me); };
        return new AccountHeader(ws, std::move(onTap), holder);
    };
    return new SettingsFrame(l10n.settings(), pages, header, signOutButton(session),
                             in.page, parent);
}

SettingsDialog *openAccountSettings(QWidget *window, AccountSettingsInputs inputs)
{
    auto *dialog = new SettingsDialog(makeAccountSettings(inputs), window);
    // Pages go by their titles, which are in the language in force: a new language makes the
    // frame anew, on the page at the place of the one shown.
    inputs.page.reset();
    // The lambda copies the inputs with the page already cleared: that title was in the old
    // language and would name no page of the new frame. With the dialog as context, the connection
    // ends with it.
    QObject::connect(&ActiveLanguage::instance(), &ActiveLanguage::changed, dialog, [dialog, inputs] {
        // Read from the old frame, before it is replaced.
        const int shown = dialog->frame().selectedIndex();
        SettingsFrame *frame = makeAccountSettings(inputs);
        // There are twelve pages at most, with the last at place 11. If the partner feature went
        // off meanwhile, the new frame has eleven, 11 is not below that, and the frame stays on
        // the page it opened with.
        if (shown < frame->pages().size())
            frame->go(frame->pages().at(shown).title);
        // Comes after go, so the dialog receives a frame that is already on its page.
        dialog->replaceFrame(frame);
    });
    dialog->show();
    dialog->setFocus();
    return dialog;
}

} // namespace tarvolin
