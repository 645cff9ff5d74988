// The shared views side by side, and the message actions as a menu at the pointer and as a sheet.
#include "snapshot_scene.h"
#include "snapshot_screen.h"

#include "design_system/looks.h"
#include "design_system/motion.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "support/in_language.h"
#include "ui/common/avatar.h"
#include "ui/common/beta_tag.h"
#include "ui/common/bone.h"
#include "ui/common/count_badge.h"
#include "ui/common/empty_state.h"
#include "ui/common/group_label.h"
#include "ui/common/icon_action.h"
#include "ui/common/keycap.h"
#include "ui/common/nav_row.h"
#include "ui/common/new_mark.h"
#include "ui/common/panel_header.h"
#include "ui/common/picture_field.h"
#include "ui/common/status_dot.h"
#include "ui/common/themed_icon.h"
#include "ui/common/voice_line.h"
#include "ui/menus/action_menu.h"
#include "ui/menus/action_sheet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

// Builds three pictures out of the shared views: a gallery of them, the message actions as a menu,
// and the same actions as a sheet. Each SnapshotScreen pairs a name with a function that builds a
// widget tree and returns its root. The helpers return widgets without a parent, and the gallery's
// layouts adopt them. The menu and the sheet both draw on messageActions() and quickFaces(), so
// the two forms can be compared entry by entry. Callbacks are empty, so a click changes nothing.
QWidget *rowOf(const QList<QWidget *> &views, int gap = 12)
{
    // The row starts without a parent; whoever adds it to a layout takes it over. Its own layout
    // makes the views children of the row, so they go when it goes.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(gap);
    for (QWidget *view : views)
        layout->addWidget(view, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, which keeps the views packed at the left instead of
    // spread across the row.
    layout->addStretch(1);
    return row;
}

QWidget *avatars()
{
    // The names cover awkward cases as well as plain ones: the third begins with an e and a
    // combining accent, two code units for one visible letter, and the fourth is empty.
    const QString names[] = {inLanguage(u"Anna Berg", u"Анна Берг"), inLanguage(u"mike", u"миша"),
                             QString::fromUtf16(u"e\u0301lise"), QString(), inLanguage(u"Night Owls", u"Ночные совы")};
    // Paired with the names by index, so both arrays need an entry for each of the loop's five
    // steps; index 3, for one, draws the empty name as Mobile.
    const PresenceStatus statuses[] = {PresenceStatus::Online, PresenceStatus::Idle, PresenceStatus::Busy,
                                       PresenceStatus::Mobile, PresenceStatus::Offline};
    QList<QWidget *> views;
    for (int i = 0; i < 5; ++i)
        views << new Avatar(AvatarLook{.name = names[i], .size = 40, .status = statuses[i]});
    // The variants after the loop reuse names from the array and change size, shape or ring; this
    // one and the next set no status.
    views << new Avatar(AvatarLook{.name = names[4], .size = 48, .roundedSquare = true});
    views << new Avatar(AvatarLook{.name = names[0], .size = 32, .ring = TarvolinTheme::paletteOf().accent});
    views << new Avatar(AvatarLook{.name = names[1], .size = 24, .status = PresenceStatus::Online});
    return rowOf(views);
}

QWidget *dots()
{
    QList<QWidget *> views;
    for (const PresenceStatus status : {PresenceStatus::Online, PresenceStatus::Mobile, PresenceStatus::Idle,
                                        PresenceStatus::Busy, PresenceStatus::Offline})
        views << new StatusDot(status, 12);
    return rowOf(views);
}

QWidget *badges()
{
    QList<QWidget *> views;
    // 99 and 100 sit on either side of the step from two digits to three, and 2500 goes on to
    // four.
    for (const int count : {1, 7, 42, 99, 100, 2500})
        views << new CountBadge(count);
    views << new Keycap(QStringLiteral("Ctrl")) << new Keycap(QStringLiteral("K"), true)
          << new Keycap(QStringLiteral("Enter")) << new BetaTag;
    return rowOf(views, 8);
}

QWidget *navRows()
{
    auto *column = new QWidget;
    // Only the width is fixed; the height follows the rows. The limit is what puts the long
    // channel name below under pressure.
    column->setFixedWidth(280);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(new GroupLabel(inLanguage(u"Text channels", u"Текстовые каналы"), QStringLiteral("chevron")));
    auto *general = new NavRow({.label = inLanguage(u"general", u"общий"), .icon = QStringLiteral("hash"), .selected = true}, [] {});
    layout->addWidget(general);
    auto *news = new NavRow({.label = inLanguage(u"announcements", u"объявления"), .icon = QStringLiteral("hash"), .unread = true}, [] {});
    news->setTrailing(new CountBadge(3));
    layout->addWidget(news);
    layout->addWidget(new NavRow({.label = inLanguage(u"off-topic-and-a-very-long-channel-name", u"флуд-и-очень-длинное-имя-канала"),
                                  .icon = QStringLiteral("hash"), .muted = true}, [] {}));
    auto *teams = new NavRow({.label = inLanguage(u"Find a team", u"Найти команду"), .icon = QStringLiteral("gamepad")}, [] {});
    teams->setTag(new BetaTag);
    layout->addWidget(teams);
    // No icon is named here, because the avatar set as the leading view takes that place.
    auto *person = new NavRow({.label = inLanguage(u"Anna Berg", u"Анна Берг")}, [] {});
    person->setLeading(new Avatar(AvatarLook{.name = inLanguage(u"Anna Berg", u"Анна Берг"), .size = 24,
                                             .status = PresenceStatus::Online}));
    person->setTrailing(new CountBadge(120));
    layout->addWidget(person);
    layout->addWidget(new VoiceLine(inLanguage(u"Lounge", u"Гостиная")));
    return column;
}

QWidget *bones()
{
    auto *column = new QWidget;
    column->setFixedWidth(280);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The inner gap of 8 equals the column's spacing, so the bones stand equally far apart across
    // and down.
    layout->addWidget(rowOf({new Bone(std::nullopt, 32, 5, true), new Bone(160, 12)}, 8));
    layout->addWidget(new Bone(std::nullopt, 12));
    layout->addWidget(new Bone(200, 12, 7));
    return column;
}

QWidget *pictureField()
{
    // Finishes at once with no picture, so no file dialog is needed. The return type must be
    // written out, since a coroutine cannot have a deduced one. The lambda captures nothing, so
    // its coroutine does not depend on the lambda object staying alive.
    const PictureField::Pick none = [](QWidget *, FitKind) -> QCoro::Task<std::optional<Fitted>> {
        co_return std::nullopt;
    };
    return new PictureField(inLanguage(u"Avatar", u"Аватар"), AvatarLook{.name = inLanguage(u"Anna Berg", u"Анна Берг"), .size = 80},
                            true, true, FitKind::Avatar, [](std::optional<Fitted>) {}, none);
}

// The constant is set up before main runs, while widgets need a running QApplication, so they have
// to be created inside this function and not beside it.
const SnapshotScreen gallery("views-gallery", [](SnapshotScene &) {
    auto screen = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(screen.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *members = new IconAction(QStringLiteral("users"), inLanguage(u"Members", u"Участники"), [] {}, {}, true);
    auto *pins = new IconAction(QStringLiteral("pin"), inLanguage(u"Pinned", u"Закреплённые"), [] {});
    // Gets no callback, while its two neighbours get an empty one, so the header shows both ways
    // of building the button.
    auto *off = new IconAction(QStringLiteral("search"), inLanguage(u"Search", u"Поиск"));
    // The icon is told which palette member to use, not given a finished colour.
    column->addWidget(new PanelHeader(inLanguage(u"general", u"общий"),
                                      new ThemedIcon(QStringLiteral("hash"), 20, &TarvolinPalette::textMuted),
                                      {members, pins, off}));
    // Two columns: the avatars and the empty state span both, while rows 1 and 2 are split.
    auto *body = new QGridLayout;
    body->setContentsMargins(24, 20, 24, 20);
    body->setHorizontalSpacing(32);
    body->setVerticalSpacing(20);
    body->addWidget(avatars(), 0, 0, 1, 2);
    body->addWidget(dots(), 1, 0);
    body->addWidget(badges(), 1, 1);
    // Top alignment keeps the list at its own height when the right column makes the row taller.
    body->addWidget(navRows(), 2, 0, Qt::AlignTop);
    auto *right = new QVBoxLayout;
    right->setSpacing(20);
    right->addWidget(pictureField());
    right->addWidget(bones());
    right->addStretch(1);
    body->addLayout(right, 2, 1);
    auto *retry = new QPushButton(inLanguage(u"Retry", u"Повторить"));
    setLook(retry, looks::outlined);
    body->addWidget(new EmptyState(QStringLiteral("warning"), inLanguage(u"Could not load the members", u"Не удалось загрузить участников"),
                                   inLanguage(u"Cannot reach the server. Check your connection.", u"Нет связи с сервером. Проверьте интернет."),
                                   retry),
                    3, 0, 1, 2);
    // With a stretch of 1 against the header's 0, the body takes the height left over.
    column->addLayout(body, 1);
    return screen;
});

// The message menu's entries: a detail, key caps and a danger entry.
QList<ActionGroup> messageActions()
{
    // Fills in what the entries share; those needing keys, a detail or the danger mark are kept in
    // variables and changed afterwards.
    const auto act = [](const char *icon, QString label) {
        return MessageAction{.icon = QLatin1String(icon), .label = std::move(label), .action = [] {}};
    };
    MessageAction copy = act("copy", inLanguage(u"Copy text", u"Копировать текст"));
    copy.keys = QStringLiteral("Ctrl+C");
    MessageAction edit = act("edit", inLanguage(u"Edit", u"Изменить"));
    edit.keys = QStringLiteral("E");
    MessageAction reactions = act("react", inLanguage(u"Reactions", u"Реакции"));
    reactions.detail = QStringLiteral("12");
    MessageAction remove = act("trash", inLanguage(u"Delete", u"Удалить"));
    remove.danger = true;
    // The list copies the variables, so changes to them must come before this point. The groups
    // hold four, three and one entries.
    return {
        {act("reply", inLanguage(u"Reply", u"Ответить")), edit, act("forward", inLanguage(u"Forward", u"Переслать")), copy},
        {act("pin", inLanguage(u"Pin", u"Закрепить")), act("bookmark", inLanguage(u"Save for myself", u"Сохранить себе")), reactions},
        {remove},
    };
}

QuickReactions quickFaces()
{
    QuickReactions quick;
    // Captures the pointer by value: the literal outlives the loop, but the loop variable does
    // not. Each call makes a new icon, so no widget is shared.
    for (const char *icon : {"helpful", "star", "check", "spark"})
        quick.faces.append([icon] { return new ThemedIcon(QLatin1String(icon), 20, &TarvolinPalette::amber); });
    quick.onPick = [](int) {};
    return quick;
}

// The popup's own window is not part of a screen's picture: its panel stands in the screen here.
const SnapshotScreen menu("views-menu", [](SnapshotScene &) {
    auto screen = std::make_unique<QWidget>();
    const MessageAction link{.icon = QStringLiteral("link"), .label = inLanguage(u"Copy link", u"Копировать ссылку"),
                             .action = [] {}};
    auto *panel = new ActionMenuPanel(menuEntries({link}, true, messageActions()), quickFaces(), screen.get());
    // No layout holds the panel, so its position and size have to be set by hand.
    panel->move(120, 60);
    panel->adjustSize();
    // The keyboard's highlight on the second entry of the first group.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down})
        QTest::keyClick(panel->list(), key);
    return screen;
});

const SnapshotScreen sheet("views-sheet", [](SnapshotScene &) {
    // The picture shows the sheet in its place, not on its way up.
    motion::setReduced(true);
    auto screen = std::make_unique<QWidget>();
    // Motion must already be reduced when the sheet is built. Unlike the menu, it gets no link
    // entry.
    new ActionSheet(screen.get(), sheetEntries(true, messageActions()), quickFaces());
    return screen;
});

}  // namespace

} // namespace tarvolin
