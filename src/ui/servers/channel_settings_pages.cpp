/*
 * Builds the two pages of the channel settings, showing only the controls that the channel's kind
 * has. Each control writes to the shared draft through `ChannelSettings::edit` and is refreshed by
 * the dialog's signals, so data runs from control to draft and back. Since setting a control from
 * code can emit the same signal as a user's change, handlers compare with the draft first or
 * signals are blocked. The permissions page redraws everything from the draft in one function,
 * while the overview page refreshes control by control.
 */
#include "ui/servers/channel_settings_pages.h"

#include "design_system/segments.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/themed_icon.h"
#include "ui/servers/channel_dialog.h"
#include "ui/servers/channel_save_bar.h"
#include "ui/servers/channel_settings.h"
#include "ui/servers/dialog_parts.h"
#include "ui/servers/limited_text_edit.h"
#include "ui/servers/role_chips.h"
#include "ui/servers/servers_metrics.h"
#include "ui/settings/settings_body.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/toggle_switch.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace tarvolin {

using namespace servers_metrics;

namespace {

constexpr int kMaxSeats = 99;

// A page: its rows in a settings body, the dialog's bar under them.
struct PageFrame
{
    QWidget *page;
    QVBoxLayout *rows;
};

PageFrame pageFrame(ChannelSettings &settings, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto *body = new SettingsBody(page);
    auto *content = new QWidget(body);
    auto *rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    body->add(content);
    // The body takes all the spare height, which keeps the bar at the bottom edge of the page.
    column->addWidget(body, 1);
    auto *barRow = new QHBoxLayout;
    barRow->setContentsMargins(sectionGap, 0, sectionGap, sectionGap);
    // The bar is a child of the page and dies with it; the dialog only holds a guarded pointer to
    // it.
    barRow->addWidget(settings.addBar(page));
    column->addLayout(barRow);
    return {page, rows};
}

void addSection(QVBoxLayout *rows, const QString &label, QWidget *parent)
{
    rows->addSpacing(pageSectionGap);
    rows->addWidget(sectionLabel(label, parent));
    rows->addSpacing(labelGap);
}

void addHint(QVBoxLayout *rows, const QString &text, QWidget *parent)
{
    rows->addSpacing(hintGap);
    rows->addWidget(hintLine(text, parent));
}

// The server's role chips over one of the draft's sets, or the note that there are no roles.
RoleChips *roleChips(ChannelSettings &settings, QVBoxLayout *rows, QWidget *parent)
{
    // A server that is no longer held gives an empty role list, and so the note instead of chips.
    const GuildView *view = settings.workspace().servers().guildView(settings.guildId());
    auto *chips = new RoleChips(view ? view->roles : QList<Role>(), parent);
    if (chips->chips().isEmpty())
        rows->addWidget(hintLine(L10n::of().noRolesYet(), parent));
    else
        rows->addWidget(chips);
    // Returned even when only the note is laid out, so callers can connect to it and set its
    // selection without a null check.
    return chips;
}

} // namespace

const QList<qint64> &slowModeChoices()
{
    static const QList<qint64> choices{0, 5, 10, 30, 60, 300};
    return choices;
}

QString slowModeLabel(qint64 seconds)
{
    const L10n &l10n = L10n::of();
    if (seconds == 0)
        return l10n.slowOff();
    // Whole minutes from 60 up, by integer division: 30 stays 30 seconds, 60 becomes 1 minute and
    // 300 becomes 5.
    return seconds > 59 ? l10n.slowMinutes(QString::number(seconds / 60)) : l10n.slowSeconds(QString::number(seconds));
}

QString seatsLabel(qint64 seats)
{
    return seats == 0 ? L10n::of().noLimit() : QString::number(seats);
}

QWidget *channelOverviewPage(ChannelSettings &settings, QWidget *parent)
{
    const L10n &l10n = L10n::of();
    const PageFrame frame = pageFrame(settings, parent);
    QWidget *page = frame.page;
    QVBoxLayout *rows = frame.rows;
    // If the channel has gone by the time the page is built, it is laid out as for a text channel.
    const ChannelKind kind = settings.channel() ? settings.channel()->kind : ChannelKind::Text;

    rows->addWidget(sectionLabel(kind == ChannelKind::Category ? l10n.categoryName() : l10n.channelName(), page));
    rows->addSpacing(labelGap);
    auto *name = new QLineEdit(settings.draft().name, page);
    name->setObjectName(QStringLiteral("channelName"));
    name->setMaxLength(nameLimit);
    rows->addWidget(name);
    // `textEdited` fires only for the user's typing and not for `setText`, so `follow` below
    // cannot start another edit.
    QObject::connect(name, &QLineEdit::textEdited, page, [&settings](const QString &text) {
        settings.edit([&](ChannelDraft &draft) { draft.name = text; });
    });
    // The field shows the draft however it changed; what is typed is the draft already.
    const auto follow = [&settings, name] {
        // While the user types, the texts are equal and the field is left alone; an unconditional
        // `setText` would move the cursor to the end after each key.
        if (name->text() != settings.draft().name)
            name->setText(settings.draft().name);
    };
    QObject::connect(&settings, &ChannelSettings::draftReset, name, follow);
    QObject::connect(&settings, &ChannelSettings::draftChanged, name, follow);

    if (kind == ChannelKind::Text) {
        addSection(rows, l10n.channelTopic(), page);
        auto *topic = new LimitedTextEdit(topicLimit, topicMaxLines, page);
        topic->edit()->setPlainText(settings.draft().topic);
        rows->addWidget(topic);
        QObject::connect(topic->edit(), &QPlainTextEdit::textChanged, topic, [&settings, topic] {
            // `textChanged` also fires for `setPlainText`. After a reset the text already equals
            // the draft, so the comparison stops the refresh from counting as a new edit.
            if (topic->text() != settings.draft().topic)
                settings.edit([&](ChannelDraft &draft) { draft.topic = topic->text(); });
        });
        // Only a reset refills this field. Refilling it on `draftChanged` too would replace the
        // text, and with it the cursor position, at each key typed.
        QObject::connect(&settings, &ChannelSettings::draftReset, topic, [&settings, topic] {
            topic->edit()->setPlainText(settings.draft().topic);
        });
        addHint(rows, l10n.channelTopicHint(), page);
    }

    const QList<Channel> categories = categoriesOf(settings.workspace(), settings.guildId());
    if (kind != ChannelKind::Category && !categories.isEmpty()) {
        addSection(rows, l10n.channelKindCategory(), page);
        auto *box = new QComboBox(page);
        // The first entry carries no data, and that is how the handler below recognises "no
        // category".
        box->addItem(l10n.noCategory());
        for (const Channel &category : categories)
            box->addItem(category.name, category.id);
        const auto show = [&settings, box] {
            const int at = settings.draft().parentId ? box->findData(*settings.draft().parentId) : 0;
            // `findData` gives -1 for a category that is not in the list; the box then shows the
            // first entry, while the draft keeps its id until the user picks something.
            box->setCurrentIndex(std::max(at, 0));
        };
        show();
        rows->addWidget(box);
        // `activated` comes only from a choice by the user, so `show` can set the index without
        // changing the draft.
        QObject::connect(box, &QComboBox::activated, box, [&settings, box](int index) {
            const QVariant id = box->itemData(index);
            settings.edit([&](ChannelDraft &draft) {
                // The first entry yields an invalid variant, which clears the parent; any other
                // entry yields the category's id.
                draft.parentId = id.isValid() ? std::optional(id.toString()) : std::nullopt;
            });
        });
        QObject::connect(&settings, &ChannelSettings::draftReset, box, show);
    }

    if (kind == ChannelKind::Text) {
        addSection(rows, l10n.slowMode(), page);
        QList<SegmentItem<qint64>> items;
        for (const qint64 seconds : slowModeChoices())
            items.append({seconds, slowModeLabel(seconds), {}});
        auto *slow = new Segments<qint64>(items, {settings.draft().slowSeconds}, {}, false, page);
        slow->setObjectName(QStringLiteral("slowMode"));
        // The handler keeps its own copy of `items`, as the local list is gone when a segment is
        // picked. The index counts in the order of `slowModeChoices`, so index 2 stores 10
        // seconds.
        QObject::connect(slow, &SegmentsFrame::picked, slow, [&settings, slow, items](int index) {
            settings.edit([&](ChannelDraft &draft) { draft.slowSeconds = items.at(index).value; });
            // This control listens to `draftReset` but not to `draftChanged`, so the pick is shown
            // here from the draft.
            slow->setSelected({settings.draft().slowSeconds});
        });
        QObject::connect(&settings, &ChannelSettings::draftReset, slow, [&settings, slow] {
            slow->setSelected({settings.draft().slowSeconds});
        });
        rows->addWidget(slow);
        addHint(rows, l10n.slowModeHint(), page);
    }

    if (kind == ChannelKind::Voice) {
        addSection(rows, l10n.channelSeats(), page);
        auto *line = new QHBoxLayout;
        auto *slider = new QSlider(Qt::Horizontal, page);
        slider->setObjectName(QStringLiteral("seats"));
        slider->setRange(0, kMaxSeats);
        // Set before `valueChanged` is connected, so building the page makes no edit.
        slider->setValue(int(std::clamp<qint64>(settings.draft().voiceLimit, 0, kMaxSeats)));
        auto *readout = new QLabel(seatsLabel(settings.draft().voiceLimit), page);
        readout->setFixedWidth(seatsReadout);
        readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        slider->setAccessibleName(l10n.channelSeats());
        line->addWidget(slider, 1);
        line->addWidget(readout);
        rows->addLayout(line);
        QObject::connect(slider, &QSlider::valueChanged, readout, [&settings, readout](int value) {
            readout->setText(seatsLabel(value));
            // The readout has no reset handler of its own and follows the slider. If a reset takes
            // the draft from 25 back to 10, the slider moves to 10 and the readout changes with
            // it, but the value equals the draft and no edit is made.
            if (value != settings.draft().voiceLimit)
                settings.edit([&](ChannelDraft &draft) { draft.voiceLimit = value; });
        });
        QObject::connect(&settings, &ChannelSettings::draftReset, slider, [&settings, slider] {
            slider->setValue(int(std::clamp<qint64>(settings.draft().voiceLimit, 0, kMaxSeats)));
        });
        addHint(rows, l10n.channelSeatsHint(), page);
    }
    rows->addStretch();
    return page;
}

QWidget *channelPermissionsPage(ChannelSettings &settings, QWidget *parent)
{
    const L10n &l10n = L10n::of();
    const PageFrame frame = pageFrame(settings, parent);
    QWidget *page = frame.page;
    QVBoxLayout *rows = frame.rows;
    const ChannelKind kind = settings.channel() ? settings.channel()->kind : ChannelKind::Text;

    ToggleSwitch *isPrivate = addSwitchRow(rows, l10n.channelPrivate(), l10n.channelPrivateNote(), page);
    QObject::connect(isPrivate, &ToggleSwitch::toggled, page, [&settings](bool on) {
        settings.edit([&](ChannelDraft &draft) { draft.isPrivate = on; });
    });
    // The block is hidden rather than emptied when the switch is off. The ticked roles stay in the
    // draft, so switching back on brings them back, though `ChannelDraft::input` sends none while
    // the channel is not private.
    auto *seeBlock = new QWidget(page);
    auto *seeRows = new QVBoxLayout(seeBlock);
    seeRows->setContentsMargins(0, 0, 0, 0);
    seeRows->setSpacing(0);
    addSection(seeRows, l10n.channelWhoSees(), seeBlock);
    RoleChips *seeChips = roleChips(settings, seeRows, seeBlock);
    QObject::connect(seeChips, &RoleChips::toggled, page, [&settings](const QString &id) {
        settings.edit([&](ChannelDraft &draft) { draft.see = toggledIn(draft.see, id); });
    });
    ThemedLabel *nobodySees = hintLine(l10n.seenByOwnerOnly(), seeBlock);
    seeRows->addSpacing(hintGap);
    seeRows->addWidget(nobodySees);
    auto *warning = new QWidget(seeBlock);
    auto *warningRow = new QHBoxLayout(warning);
    warningRow->setContentsMargins(0, labelGap, 0, 0);
    warningRow->setSpacing(labelGap);
    warningRow->addWidget(new ThemedIcon(QStringLiteral("warning"), warningIcon, &TarvolinPalette::warning, warning),
                          0, Qt::AlignTop);
    warningRow->addWidget(hintLine(l10n.loseAccessWarning(), warning, &TarvolinPalette::text), 1);
    warning->setObjectName(QStringLiteral("loseAccess"));
    seeRows->addWidget(warning);
    rows->addWidget(seeBlock);

    // These stay null for voice channels and categories, which have no write setting; `show` tests
    // `restricted` before it uses the others.
    ToggleSwitch *restricted = nullptr;
    QWidget *writeBlock = nullptr;
    RoleChips *writeChips = nullptr;
    ThemedLabel *writeHint = nullptr;
    if (kind == ChannelKind::Text) {
        rows->addSpacing(sectionGap);
        restricted = addSwitchRow(rows, l10n.someRolesWrite(), l10n.someRolesWriteNote(), page);
        QObject::connect(restricted, &ToggleSwitch::toggled, page, [&settings](bool on) {
            settings.edit([&](ChannelDraft &draft) { draft.restricted = on; });
        });
        writeBlock = new QWidget(page);
        auto *writeRows = new QVBoxLayout(writeBlock);
        writeRows->setContentsMargins(0, 0, 0, 0);
        writeRows->setSpacing(0);
        addSection(writeRows, l10n.whoWrites(), writeBlock);
        writeChips = roleChips(settings, writeRows, writeBlock);
        QObject::connect(writeChips, &RoleChips::toggled, page, [&settings](const QString &id) {
            settings.edit([&](ChannelDraft &draft) { draft.write = toggledIn(draft.write, id); });
        });
        writeHint = hintLine(QString(), writeBlock);
        writeRows->addSpacing(hintGap);
        writeRows->addWidget(writeHint);
        rows->addWidget(writeBlock);
    }
    rows->addStretch();

    // Brings all controls of the page in line with the draft. It runs once while building and then
    // after each edit or reset, so the toggle handlers only change the draft and leave visibility
    // and hints to this function.
    const auto show = [&settings, isPrivate, seeBlock, seeChips, nobodySees, warning, restricted, writeBlock, writeChips,
                       writeHint] {
        const ChannelDraft &draft = settings.draft();
        // Without the blocker, a reset that flips the switch would emit `toggled`, which calls
        // `edit` and runs this function again from within itself.
        const QSignalBlocker quiet(isPrivate);
        isPrivate->setChecked(draft.isPrivate);
        seeBlock->setVisible(draft.isPrivate);
        seeChips->setSelected(draft.see);
        nobodySees->setVisible(draft.see.isEmpty());
        const Workspace &ws = settings.workspace();
        const GuildView *view = ws.servers().guildView(settings.guildId());
        const QString me = ws.account().me().id;
        const QStringList mine = ws.servers().myRoles(settings.guildId());
        // The owner keeps access whatever is ticked; anyone else needs at least one of their own
        // roles among the ticked ones.
        const bool keepsAccess = (view && view->isOwner(me))
                                 || std::any_of(draft.see.cbegin(), draft.see.cend(),
                                                [&](const QString &id) { return mine.contains(id); });
        // With roles A and B ticked and the user holding only C, the warning shows; ticking C
        // hides it. With nothing ticked the owner-only line is shown instead, so the two never
        // appear together.
        warning->setVisible(!draft.see.isEmpty() && !keepsAccess);
        if (!restricted)
            return;
        const QSignalBlocker quietWrite(restricted);
        restricted->setChecked(draft.restricted);
        writeBlock->setVisible(draft.restricted);
        writeChips->setSelected(draft.write);
        // An empty list under an active switch leaves writing to the owner, so the hint says that
        // instead of the general note about roles.
        writeHint->setText(draft.write.isEmpty() ? L10n::of().writtenByOwnerOnly() : L10n::of().writeNeedsRole());
    };
    show();
    // The page is the context object, so both connections end when it is destroyed and `show`
    // cannot reach deleted controls.
    QObject::connect(&settings, &ChannelSettings::draftChanged, page, show);
    QObject::connect(&settings, &ChannelSettings::draftReset, page, show);
    return page;
}

} // namespace tarvolin
