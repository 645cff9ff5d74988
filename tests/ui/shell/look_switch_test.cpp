// A new theme reaches every widget of the program from one list the toolkit takes before it starts,
// and a new language each widget's children from a copy of their list: a widget that a screen
// deletes on the way is reached after it is gone. Whatever a screen makes anew for the new look,
// its old widgets go later. Checked in each kind of place, with its panes shown. The texts a
// place shows follow the new language at once, both ways.
#include "shell_rooms_fixture.h"

#include "design_system/theme.h"
#include "state/store/place.h"
#include "ui/chat/message_list_view.h"
#include "ui/common/elided_label.h"
#include "ui/common/icon_action.h"
#include "ui/common/panel_header.h"
#include "ui/composer/composer.h"
#include "ui/composer/composer_field.h"
#include "ui/groups/group_member_row.h"
#include "ui/groups/group_members.h"
#include "ui/groups/leave_button.h"
#include "ui/voice/ring_card.h"

#include <QMenu>
#include <QPushButton>

#include "support/deleted_widgets.h"
#include "support/named_cases.h"
#include "support/wait_until.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace tarvolin {

namespace {

struct PlaceCase
{
    const char *name;
    std::function<void(Place &)> open;
    QStringList panes;   // the classes of the panes it shows
};

void openChannel(Place &place, const QString &channelId, bool chat = false)
{
    place.openGuild(QStringLiteral("10"));
    place.openChannel(channelId, chat);
}

const PlaceCase kPlaces[] = {
    {"channel", [](Place &place) { openChannel(place, QStringLiteral("101")); },
     {"tarvolin::ChatView", "tarvolin::Composer", "tarvolin::MembersPanel"}},
    {"voice_room", [](Place &place) { openChannel(place, QStringLiteral("103"), true); },
     {"tarvolin::VoiceRoom", "tarvolin::Composer", "tarvolin::VoicePanel"}},
    {"direct", [](Place &place) { place.openHome(QStringLiteral("300")); },
     {"tarvolin::Composer", "tarvolin::DmProfile"}},
    {"group", [](Place &place) { place.openHome(QStringLiteral("301")); },
     {"tarvolin::Composer", "tarvolin::GroupMembers"}},
    {"friends", [](Place &place) { place.openHome(); }, {"tarvolin::FriendsPage"}},
};

class LookFixture : public ShellRoomsFixture
{
protected:
    // As in the program, a look is in force before the first window.
    LookFixture()
    {
        TarvolinTheme::apply(TarvolinTheme::build(Brightness::Light), false);
        ActiveLanguage::instance().setStoredLocale(QStringLiteral("en"));
    }
    ~LookFixture() override
    {
        // The look is the whole program's; the next tests get it as it was.
        shell.reset();
        TarvolinTheme::apply(TarvolinTheme::build(Brightness::Light), false);
        ActiveLanguage::instance().setStoredLocale(QString());
    }

    // Joins voice room 103, so that the voice panel shows too, then opens the place and waits
    // for its panes.
    void open(const PlaceCase &place)
    {
        backend.on("POST", "/api/v1/channels/103/voice",
                   FakeReply::json(200, R"({"url":"ws://127.0.0.1:9","token":"voice:103","can_speak":true})"));
        startOverRooms();
        runTask(qobject_cast<Voice *>(shell->voice())->join(QStringLiteral("103")));
        place.open(shell->workspace().place());
        for (const QString &pane : place.panes) {
            const auto shown = [&] {
                const QList<QWidget *> widgets = shell->findChildren<QWidget *>();
                return std::any_of(widgets.begin(), widgets.end(), [&](const QWidget *widget) {
                    return widget->inherits(pane.toLatin1().constData()) && widget->isVisible();
                });
            };
            ASSERT_TRUE(waitUntil(shown)) << pane.toStdString();
        }
    }

    // The toolkit posts the change to the windows; delivering it walks their children.
    static void switchLanguage(const char *locale)
    {
        ActiveLanguage::instance().setStoredLocale(QString::fromLatin1(locale));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }

    // What the screens let go of goes before the next change, as on the next turn of the loop.
    static void nextTurn() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

class LookSwitch : public LookFixture, public testing::WithParamInterface<PlaceCase>
{
protected:
    void open() { LookFixture::open(GetParam()); }
};

TEST_P(LookSwitch, ANewThemeDeletesNoWidgetOnItsWay)
{
    open();
    for (const Brightness brightness : {Brightness::Dark, Brightness::Light, Brightness::Dark}) {
        const int deleted = widgetsDeletedDuring(
            [&] { TarvolinTheme::apply(TarvolinTheme::build(brightness), false); });
        EXPECT_EQ(deleted, 0) << (brightness == Brightness::Dark ? "dark" : "light");
        nextTurn();
    }
}

TEST_P(LookSwitch, ANewLanguageDeletesNoWidgetOnItsWay)
{
    open();
    for (const char *locale : {"ru", "en", "ru"}) {
        const int deleted = widgetsDeletedDuring([&] { switchLanguage(locale); });
        EXPECT_EQ(deleted, 0) << locale;
        nextTurn();
    }
}

INSTANTIATE_TEST_SUITE_P(Shell, LookSwitch, testing::ValuesIn(kPlaces), CaseName());

template<typename View>
View *shown(const Shell &shell)
{
    const QList<View *> views = shell.findChildren<View *>();
    const auto found = std::find_if(views.begin(), views.end(), [](const View *view) { return view->isVisible(); });
    return found == views.end() ? nullptr : *found;
}

// Each with the texts it shows, empty while it is not there.
QStringList composerHint(const Shell &shell)
{
    const Composer *composer = shown<Composer>(shell);
    return composer ? QStringList{composer->field()->hint()} : QStringList();
}

// The composer's buttons as screen readers name them, and its add menu.
QStringList composerLabels(const Shell &shell)
{
    const Composer *composer = shown<Composer>(shell);
    if (!composer)
        return {};
    QStringList labels;
    for (const IconAction *button : composer->findChildren<IconAction *>())
        labels.append(button->accessibleName());
    for (const QMenu *menu : composer->findChildren<QMenu *>()) {
        for (const QAction *action : menu->actions())
            labels.append(action->text());
    }
    labels.sort();
    return labels;
}

QStringList chatStart(const Shell &shell)
{
    const MessageListView *list = shown<MessageListView>(shell);
    if (!list)
        return {};
    return QStringList{list->startBlock().title} + list->startBlock().lines;
}

QStringList ringCard(const Shell &shell)
{
    const RingCard *ring = shown<RingCard>(shell);
    if (!ring)
        return {};
    return {ring->subtitle(), ring->declineButton()->text(), ring->answerButton()->text()};
}

QStringList groupMembers(const Shell &shell)
{
    const GroupMembers *members = shown<GroupMembers>(shell);
    if (!members)
        return {};
    const auto *header = members->findChild<PanelHeader *>();
    QStringList texts{header->findChild<ElidedLabel *>(QString(), Qt::FindDirectChildrenOnly)->text(),
                      members->countText(), members->leaveButton()->text()};
    // The mark beside the user's own name.
    for (const GroupMemberRow *row : members->rows()) {
        if (row->member().accountId != u"1")
            continue;
        for (const ElidedLabel *label : row->findChildren<ElidedLabel *>()) {
            if (label->text() != row->member().displayName)
                texts.append(label->text());
        }
    }
    return texts;
}

struct TextsCase
{
    const char *name;
    const PlaceCase &place;
    std::function<QStringList(const Shell &)> texts;
    QStringList english;
    QStringList russian;
};

const TextsCase kTexts[] = {
    {"channel_composer", kPlaces[0], composerHint, {"Message #c101"}, {"Написать в #c101"}},
    {"voice_room_composer", kPlaces[1], composerHint, {"Message c103"}, {"Написать в «c103»"}},
    {"voice_room_chat", kPlaces[1], chatStart,
     {"c103 chat", "Share what you’re talking about: everyone who can see the channel sees these messages."},
     {"Чат канала «c103»", "Пишите, о чём говорите: сообщения увидят все, кто видит канал."}},
    {"composer_labels", kPlaces[0], composerLabels,
     {"Add", "Attach a file", "Cancel the reply", "Emoji and stickers", "Save", "Send", "Set a game time"},
     {"Добавить", "Отменить ответ", "Отправить", "Прикрепить файл", "Сохранить", "Указать время игры", "Эмодзи и стикеры"}},
    {"group_composer", kPlaces[3], composerHint, {"Message Trio"}, {"Написать: Trio"}},
    {"group_members", kPlaces[3], groupMembers, {"Members", "3 of 10", "Leave the group", "you"},
     {"Участники", "3 из 10", "Покинуть группу", "вы"}},
    {"ring_card", kPlaces[4], ringCard, {"Calling you", "Decline", "Answer"}, {"Звонит вам", "Отклонить", "Ответить"}},
};

class TextsSwitch : public LookFixture, public testing::WithParamInterface<TextsCase>
{
};

TEST_P(TextsSwitch, ShownTextsFollowTheNewLanguage)
{
    open(GetParam().place);
    // A call in the conversation with Two rings over any place.
    backend.gateway().dispatch("VOICE_STATE_UPDATE", R"({"guild_id":"0","account_id":"2","channel_id":"300"})");
    ASSERT_TRUE(waitUntil([&] { return shown<RingCard>(*shell) != nullptr; }));
    // One line for a readable failure.
    const auto shownNow = [&] { return GetParam().texts(*shell).join(u'|').toStdString(); };
    const std::string english = GetParam().english.join(u'|').toStdString();
    ASSERT_TRUE(waitUntil([&] { return shownNow() == english; })) << shownNow();
    for (const char *locale : {"ru", "en"}) {
        switchLanguage(locale);
        const QStringList &expected = locale == std::string_view("ru") ? GetParam().russian : GetParam().english;
        EXPECT_EQ(shownNow(), expected.join(u'|').toStdString()) << locale;
        nextTurn();
    }
}

INSTANTIATE_TEST_SUITE_P(Shell, TextsSwitch, testing::ValuesIn(kTexts), CaseName());

} // namespace

} // namespace tarvolin
