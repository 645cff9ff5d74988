#include "ui/settings/account_settings.h"

#include "api/api.h"
#include "api/detach.h"
#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/active_language.h"
#include "l10n/l10n.h"
#include "state/session.h"
#include "state/workspace.h"
#include "ui/actions/person_actions.h"
#include "ui/backdrop/chat_background_settings.h"
#include "ui/settings/account_header.h"
#include "ui/settings/alerts_page.h"
#include "ui/settings/appearance_page.h"
#include "ui/settings/devices_page.h"
#include "ui/settings/privacy_page.h"
#include "ui/settings/profile_page.h"
#include "ui/settings/settings_dialog.h"
#include "ui/settings/settings_frame.h"
#include "ui/settings/startup_page.h"
#include "ui/update/about_page.h"

#include <QPointer>
#include <QPushButton>

namespace {

struct Texts
{
    const char16_t *english;
    const char16_t *russian;
};

QString pick(const Texts &texts)
{
    return L10n::of().pick(texts.english, texts.russian);
}

QStringList pickAll(std::initializer_list<Texts> all)
{
    QStringList picked;
    for (const Texts &texts : all)
        picked.append(pick(texts));
    return picked;
}

QWidget *signOutButton(Session &session)
{
    auto *button = new QPushButton(TarvolinIcon::icon(QStringLiteral("logout"), TarvolinTheme::paletteOf().danger),
                                   L10n::of().pick(u"Sign out", u"Выйти"));
    setLook(button, looks::borderedDanger);
    QObject::connect(button, &QPushButton::clicked, button, [button, &session] {
        // The dialog goes first, whatever is pending, then the session ends.
        if (SettingsDialog *dialog = SettingsDialog::of(button))
            dialog->closeNow();
        detach(session.signOut(), QStringLiteral("ui: sign out"));
    });
    return button;
}

} // namespace

SettingsFrame *makeAccountSettings(AccountSettingsInputs in, QWidget *parent)
{
    in.hooks.fillGaps();
    Workspace &ws = in.workspace;
    Preferences &preferences = in.preferences;
    if (!in.hooks.chatBackground) {
        in.hooks.chatBackground = [&preferences](QWidget *page) -> QWidget * {
            return new ChatBackgroundSettings(preferences, page);
        };
    }
    Session &session = in.session;
    const Startup *startup = in.startup;
    const AccountHooks hooks = in.hooks;
    const QString account = pick({u"Account", u"Аккаунт"});
    const QString app = pick({u"App", u"Приложение"});
    const QString privacy = pick({u"Data & privacy", u"Приватность"});

    // The games, partners, connections, voice and keys pages join the list once their screens
    // are built; until then no entry or search word leads to them.
    QList<SettingsPage> pages;
    pages.append({QStringLiteral("user"), pick({u"Profile", u"Профиль"}), std::nullopt,
                  [&ws, hooks](QWidget *page) { return new ProfilePage(ws, hooks, page); }, account,
                  pickAll({{u"Avatar", u"Аватар"}, {u"Display name", u"Отображаемое имя"}, {u"Email", u"Почта"},
                           {u"Discord", u"Discord"}})});
    pages.append({QStringLiteral("lock"), privacy, std::nullopt,
                  [&ws, &session, hooks](QWidget *page) { return new PrivacyPage(ws, session, hooks, page); },
                  std::nullopt,
                  pickAll({{u"Who can add you as a friend", u"Кто может добавить в друзья"},
                           {u"Who can write to you first", u"Кто может написать первым"},
                           {u"Download my data", u"Скачать мои данные"},
                           {u"Delete account", u"Удалить аккаунт"}})});
    pages.append({QStringLiteral("monitor"), pick({u"Devices", u"Устройства"}), std::nullopt,
                  [&ws](QWidget *page) { return new DevicesPage(ws, page); }, std::nullopt,
                  pickAll({{u"Sign out", u"Выйти"}})});
    pages.append({QStringLiteral("bell"), pick({u"Notifications", u"Уведомления"}), std::nullopt,
                  [&preferences, &ws](QWidget *page) { return new AlertsPage(preferences, ws, page); }, app,
                  pickAll({{u"Show notifications", u"Показывать уведомления"},
                           {u"Offer to rate a game", u"Предлагать оценить игру"},
                           {u"How to show teams offered", u"Как показывать предложенные команды"}})});
    pages.append({QStringLiteral("palette"), pick({u"Appearance and language", u"Вид и язык"}), std::nullopt,
                  [&preferences, hooks](QWidget *page) { return new AppearancePage(preferences, hooks.chatBackground, page); },
                  std::nullopt,
                  pickAll({{u"Language", u"Язык"}, {u"Theme", u"Тема"}, {u"Message density", u"Плотность сообщений"},
                           {u"Reduce motion", u"Меньше анимации"}, {u"Text size", u"Размер текста"},
                           {u"Chat background", u"Фон чата"}})});
    pages.append({QStringLiteral("sliders"), QStringLiteral("Windows"), std::nullopt,
                  [startup](QWidget *page) { return new StartupPage(startup, page); }, std::nullopt,
                  pickAll({{u"Open with Windows", u"Запускать вместе с Windows"},
                           {u"Start minimised", u"Запускать свёрнутым"}})});
    // The update check asks the server the api uses now.
    pages.append({QStringLiteral("info"), pick({u"About Tarvolin", u"О Tarvolin"}), std::nullopt,
                  [&session](QWidget *page) { return new AboutPage(session.api().base(), nullptr, page); },
                  std::nullopt,
                  pickAll({{u"What's new", u"Что нового"}, {u"Check for updates", u"Проверить обновления"}})});

    SettingsFrame::Header header = [&ws, hooks](SettingsFrame::Go, QWidget *holder) -> QWidget * {
        std::function<void(QWidget *)> onTap;
        if (hooks.offersProfileEditor())
            onTap = [people = hooks.people](QWidget *me) { people->openProfileEditor(me); };
        return new AccountHeader(ws, std::move(onTap), holder);
    };
    return new SettingsFrame(pick({u"Settings", u"Настройки"}), pages, header, signOutButton(session),
                             in.page, parent);
}

SettingsDialog *openAccountSettings(QWidget *window, AccountSettingsInputs inputs)
{
    auto *dialog = new SettingsDialog(makeAccountSettings(inputs), window);
    // Pages go by their titles, which are in the language in force: a new language makes the
    // frame anew, on its first page.
    inputs.page.reset();
    QObject::connect(&ActiveLanguage::instance(), &ActiveLanguage::changed, dialog,
                     [dialog, inputs] { dialog->replaceFrame(makeAccountSettings(inputs)); });
    dialog->show();
    dialog->setFocus();
    return dialog;
}
