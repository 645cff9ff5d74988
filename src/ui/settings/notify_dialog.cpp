/*
 * Shows a dialog that sets the notification level and the mute of one place, and saves both in one
 * request. The constructor copies the setting in force, and clicks then change only the chosen
 * level and mute, each followed by a refresh that redraws the selection. Saving works out the end
 * of the mute, sends it with the level and closes the dialog on success. openNotify creates the
 * dialog, waits while it is shown and disposes of it.
 */
#include "ui/settings/notify_dialog.h"

#include "design_system/looks.h"
#include "l10n/l10n.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/common/dialog_frame.h"
#include "ui/common/modal_layer.h"
#include "ui/settings/choice_chip.h"
#include "ui/settings/radio_row.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace settings_metrics;

namespace {

// The chips are made in this order and refresh matches them by index, so m_chips and this array
// have to stay parallel.
constexpr NotifyDialog::Mute kMutes[] = {NotifyDialog::Mute::Off, NotifyDialog::Mute::M15, NotifyDialog::Mute::H1,
                                         NotifyDialog::Mute::H8,  NotifyDialog::Mute::H24, NotifyDialog::Mute::Forever};
constexpr int kChipsPerRow = 3;

// There is no default case, so a compiler can warn when a new Mute value lacks a label; the empty
// string is only for a value outside the enum.
QString muteLabel(NotifyDialog::Mute mute)
{
    const L10n &l10n = L10n::of();
    switch (mute) {
    case NotifyDialog::Mute::Off: return l10n.notMuted();
    case NotifyDialog::Mute::M15: return l10n.n15Minutes();
    case NotifyDialog::Mute::H1: return l10n.n1Hour();
    case NotifyDialog::Mute::H8: return l10n.n8Hours();
    case NotifyDialog::Mute::H24: return l10n.n24Hours();
    case NotifyDialog::Mute::Forever: return l10n.untilITurnItBack();
    }
    return {};
}

QString levelLabel(NotificationLevel level)
{
    const L10n &l10n = L10n::of();
    switch (level) {
    case NotificationLevel::Inherit: return l10n.asOnTheServer();
    case NotificationLevel::All: return l10n.allMessages();
    case NotificationLevel::Mentions: return l10n.onlyMentions();
    case NotificationLevel::Nothing: return l10n.nothing();
    }
    return {};
}

// Gives a copy, so the dialog works with the setting as it was on opening. Nullopt means the store
// holds nothing for this target.
std::optional<NotifySetting> settingOf(const Workspace &workspace, const QString &target)
{
    const auto &settings = workspace.servers().notifySettings();
    const auto found = settings.find(target);
    return found ? std::optional(*found) : std::nullopt;
}

} // namespace

// The initialisers build on each other: m_now reads m_target, as targetId has been moved from by
// then, and m_level reads m_now. Members are initialised in the order of their declaration, so the
// class has to declare them in that order.
NotifyDialog::NotifyDialog(Workspace &workspace, QString name, QString targetId, bool inherits, QWidget *parent)
    : QDialog(parent), m_ws(workspace), m_target(std::move(targetId)), m_inherits(inherits),
      m_now(settingOf(workspace, m_target)), m_level(startLevel(m_now, inherits))
{
    const L10n &l10n = L10n::of();
    const QString title = l10n.notificationsPrefix() + name;
    setModal(true);
    const DialogFrame frame(this, title, 0, dialogPadding);
    QVBoxLayout *column = frame.column;
    QLabel *heading = frame.heading;
    heading->setFixedWidth(dialogContentWidth);
    heading->setWordWrap(true);
    column->addSpacing(mediumGap);

    for (const NotificationLevel level : levels()) {
        auto *row = new RadioRow(levelLabel(level), this);
        // The row carries its level as a number, which refresh compares with m_level; the position
        // of a row would not do, since the first one differs with m_inherits.
        row->setProperty("level", int(level));
        m_levelRows.append(row);
        column->addWidget(row);
        connect(row, &RadioRow::clicked, this, [this, level] { chooseLevel(level); });
    }
    column->addSpacing(mediumGap);
    column->addWidget(settingsLabel(l10n.mute(), rowTitle, &TarvolinPalette::text, this));
    m_status = settingsLabel(QString(), note, &TarvolinPalette::textSecondary, this);
    column->addWidget(m_status);
    column->addSpacing(smallGap);
    QHBoxLayout *chips = nullptr;
    for (int i = 0; i < int(std::size(kMutes)); ++i) {
        // Six chips in rows of three: a new row starts at 0 and 3, and the spacing is added only
        // before the second.
        if (i % kChipsPerRow == 0) {
            if (chips)
                column->addSpacing(chipsSpacing);
            chips = new QHBoxLayout;
            chips->setSpacing(chipsSpacing);
            column->addLayout(chips);
        }
        const Mute mute = kMutes[i];
        auto *chip = new ChoiceChip(muteLabel(mute), false, this);
        connect(chip, &ChoiceChip::clicked, this, [this, mute] { chooseMute(mute); });
        m_chips.append(chip);
        chips->addWidget(chip);
        // Pushes a full row to the left, after chips 2 and 5. A count of chips that does not
        // divide by three would leave the last row without this stretch.
        if (i % kChipsPerRow == kChipsPerRow - 1)
            chips->addStretch();
    }
    column->addSpacing(mediumGap);
    auto *hint = settingsLabel(l10n.aMutedPlaceDoesNot(),
                               smallNote, &TarvolinPalette::textMuted, this);
    hint->setFixedWidth(dialogContentWidth);
    column->addWidget(hint);
    column->addSpacing(largeGap);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(l10n.cancel(), this);
    m_save = new QPushButton(l10n.save(), this);
    setLook(m_save, looks::filled);
    // Push buttons in a QDialog are auto-default, so without this Enter could press Cancel, which
    // comes before Save.
    cancel->setAutoDefault(false);
    buttons->addWidget(cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, [this] {
        m_tasks.start([&] { return save(); }, QStringLiteral("ui: notification setting"));
    });
    refresh();
}

// Picks the level selected on opening. A stored level is kept unless it is Inherit in a place that
// has nothing to inherit from, where no such row exists: stored Mentions stays Mentions, while
// stored Inherit with inherits false becomes All.
NotificationLevel NotifyDialog::startLevel(const std::optional<NotifySetting> &now, bool inherits)
{
    if (now && (now->level != NotificationLevel::Inherit || inherits))
        return now->level;
    return inherits ? NotificationLevel::Inherit : NotificationLevel::All;
}

// Stands for a mute without an end. statusText recognises it by the year 9999, so the two have to
// change together.
QDateTime NotifyDialog::forever()
{
    return QDateTime(QDate(9999, 12, 31), QTime(0, 0), Qt::UTC);
}

// Turns the choice into the end to store, where nullopt means not muted. With localNow at 14:00,
// H8 gives 22:00 the same day.
std::optional<QDateTime> NotifyDialog::until(std::optional<Mute> chosen, const std::optional<NotifySetting> &now,
                                             const QDateTime &localNow)
{
    // No chip was touched. Because the level and the mute are sent together, a running mute has to
    // be sent again or changing just the level would end it; one that has run out is dropped.
    if (!chosen)
        return now && now->muted() ? now->mutedUntil : std::nullopt;
    switch (*chosen) {
    case Mute::Off: return std::nullopt;
    case Mute::M15: return localNow.addSecs(15 * 60);
    case Mute::H1: return localNow.addSecs(3600);
    case Mute::H8: return localNow.addSecs(8 * 3600);
    case Mute::H24: return localNow.addSecs(24 * 3600);
    case Mute::Forever: return forever();
    }
    return std::nullopt;
}

QList<NotificationLevel> NotifyDialog::levels() const
{
    QList<NotificationLevel> shown;
    if (m_inherits)
        shown.append(NotificationLevel::Inherit);
    shown << NotificationLevel::All << NotificationLevel::Mentions << NotificationLevel::Nothing;
    return shown;
}

void NotifyDialog::chooseLevel(NotificationLevel level)
{
    m_level = level;
    refresh();
}

void NotifyDialog::chooseMute(Mute mute)
{
    m_mute = mute;
    refresh();
}

// Describes the stored mute, not the chip chosen in the dialog, so it does not follow the clicks.
// It relies on muted() being true only when there is an end date.
QString NotifyDialog::statusText() const
{
    if (!m_now || !m_now->muted())
        return {};
    const L10n &l10n = L10n::of();
    const QDateTime end = *m_now->mutedUntil;
    // Checked before the conversion to local time, on the date as stored, so the far end is never
    // printed as a day.
    if (end.date().year() >= 9999)
        return l10n.mutedUntilYouTurnIt();
    const QLocale locale(l10n.localeName());
    const QString format = l10n.isRussian() ? QStringLiteral("d MMM, HH:mm") : QStringLiteral("MMM d, HH:mm");
    return l10n.mutedUntil() + locale.toString(end.toLocalTime(), format);
}

void NotifyDialog::refresh()
{
    for (RadioRow *row : m_levelRows)
        row->setChecked(row->property("level").toInt() == int(m_level));
    const QString status = statusText();
    m_status->setText(status);
    m_status->setVisible(!status.isEmpty());
    // Untouched, "Not muted" stands selected only for a place that is not muted now.
    const bool mutedNow = m_now && m_now->muted();
    for (int i = 0; i < m_chips.size(); ++i) {
        const Mute mute = kMutes[i];
        // Once a chip is chosen, only that one is selected. Before that, a muted place shows none
        // selected, which tells the user that its mute stays as it is.
        m_chips[i]->setSelected(m_mute ? *m_mute == mute : (mute == Mute::Off && !mutedNow));
    }
    m_save->setEnabled(!m_saving);
}

// Sends the choice and closes on success; after a failure the dialog stays open with the choice
// intact and Save enabled again.
QCoro::Task<> NotifyDialog::save()
{
    if (m_saving)
        co_return;
    QPointer self(this);
    // Set before the wait, so a second click returns at once, and the refresh greys out the button
    // meanwhile.
    m_saving = true;
    refresh();
    // The time is taken here, so a mute of 15 minutes runs from pressing Save, not from choosing
    // the chip.
    const bool saved = co_await attempt(this, m_ws.servers().setNotify(m_target, m_level,
                                                                       until(m_mute, m_now, QDateTime::currentDateTime())));
    // The dialog may have been destroyed during the wait; its members must not be touched before
    // this check.
    if (!self)
        co_return;
    m_saving = false;
    refresh();
    if (saved)
        accept();
}

// The strings are taken by value because the coroutine goes on after its caller has returned.
QCoro::Task<> openNotify(QWidget *context, Workspace &workspace, QString name, QString targetId, bool inherits)
{
    if (!context)
        co_return;
    // The window owns the dialog and can delete it while it is shown, hence the guarded pointer
    // and the second check after the wait.
    QPointer<NotifyDialog> dialog = new NotifyDialog(workspace, std::move(name), std::move(targetId), inherits,
                                                     context->window());
    co_await showModal(dialog);
    if (dialog)
        dialog->deleteLater();
}

} // namespace tarvolin
