/*
 * A modal form that edits the custom status and the playing text and sends both in one request.
 * The constructor lays out the fields and then fills them from the account; the chips only record
 * a choice in `m_clear`, which becomes a point in time when the form is saved. Both the save and
 * the clear button go through save(), which lets one write run at a time, and write() closes the
 * dialog only on success. On failure the dialog stays open with what was typed.
 */
#include "ui/profiles/status_line_dialog.h"

#include "design_system/looks.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/profile_writes.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/common/dialog_frame.h"
#include "ui/profiles/profiles_metrics.h"
#include "ui/common/wrap_layout.h"
#include "ui/settings/choice_chip.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvolin {

using namespace profiles_metrics;
using settings_metrics::chipsSpacing;
using settings_metrics::dialogPadding;
using settings_metrics::mediumGap;
using settings_metrics::smallGap;

namespace {

// The chips are created in this order, and chooseClear() pairs chip i with entry i, so the two
// lists must keep the same order and length.
constexpr StatusClear kClears[] = {StatusClear::Never, StatusClear::Minutes30, StatusClear::Hour1,
                                   StatusClear::Hours4, StatusClear::Today};

// A one-line field with the number of characters typed out of its limit under it.
QLineEdit *countedField(const QString &label, const QString &hint, int limit, QVBoxLayout *column, QWidget *parent)
{
    column->addWidget(settingsLabel(label, settings_metrics::rowTitle, &TarvolinPalette::text, parent));
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(hint);
    field->setMaxLength(limit);
    field->setAccessibleName(label);
    column->addWidget(field);
    auto *counter = settingsLabel(QString(), settings_metrics::smallNote, &TarvolinPalette::textMuted, parent);
    counter->setAlignment(Qt::AlignRight);
    // Both the limit and this count are in UTF-16 units, so an emoji outside the basic plane takes
    // two. With a limit of 40, "abc" shows 3/40.
    auto count = [field, counter, limit] {
        counter->setText(QString::number(field->text().size()) + u'/' + QString::number(limit));
    };
    QObject::connect(field, &QLineEdit::textChanged, counter, count);
    // A new field has sent no textChanged yet; this first call makes the counter show zero instead
    // of nothing.
    count();
    column->addWidget(counter);
    return field;
}

std::optional<QString> trimmedOrNone(const QLineEdit *field)
{
    // Blank input counts as no value: "  hi " gives "hi", while three spaces give nullopt.
    const QString text = field->text().trimmed();
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

}  // namespace

StatusLineDialog::StatusLineDialog(Workspace &workspace, QWidget *parent, Clock now)
    : QDialog(parent), m_ws(workspace), m_now(std::move(now))
{
    const L10n &l10n = L10n::of();
    const Me &me = m_ws.account().me();
    setModal(true);
    setFixedWidth(statusDialogWidth);
    QVBoxLayout *column = DialogFrame(this, l10n.statusLine(), smallGap, dialogPadding).column;
    column->addSpacing(mediumGap);

    auto *line = new QHBoxLayout;
    line->setSpacing(cardGap);
    m_emoji = new QLineEdit(this);
    m_emoji->setFixedWidth(emojiFieldWidth);
    m_emoji->setAlignment(Qt::AlignCenter);
    m_emoji->setPlaceholderText(QStringLiteral("🎮"));
    m_emoji->setAccessibleName(l10n.emoji());
    line->addWidget(m_emoji, 0, Qt::AlignTop);
    auto *textColumn = new QVBoxLayout;
    textColumn->setSpacing(smallGap);
    m_text = countedField(l10n.statusLine(), l10n.whatAreYouUpTo(), statusTextLimit, textColumn, this);
    line->addLayout(textColumn, 1);
    column->addLayout(line);

    column->addWidget(settingsLabel(l10n.clearAfter(), settings_metrics::note, &TarvolinPalette::textSecondary, this));
    // The chips wrap onto a second row in a narrow window rather than squeezing their labels.
    auto *chipRows = new QWidget(this);
    auto *chips = new WrapLayout(chipsSpacing, chipRows, WrapLayout::Rows::Start);
    chips->setContentsMargins(0, 0, 0, 0);
    for (const StatusClear clear : kClears) {
        // The chip matching `m_clear`, initially Never, starts selected.
        auto *chip = new ChoiceChip(statusClearName(l10n, clear), clear == m_clear, chipRows);
        connect(chip, &ChoiceChip::clicked, this, [this, clear] { chooseClear(clear); });
        m_chips.append(chip);
        chips->addWidget(chip);
    }
    column->addWidget(chipRows);
    column->addSpacing(mediumGap);
    m_game = countedField(l10n.playingField(), l10n.playingHint(), playingLimit, column, this);

    // Filled only after the counters are connected, so that setText() brings them up to date as
    // well.
    if (me.customStatus) {
        m_emoji->setText(me.customStatus->emoji.value_or(QString()));
        m_text->setText(me.customStatus->text.value_or(QString()));
    }
    m_game->setText(me.activity.value_or(QString()));

    auto *buttons = new QHBoxLayout;
    m_clearButton = new QPushButton(l10n.clearStatusLine(), this);
    auto *cancel = new QPushButton(l10n.cancel(), this);
    m_save = new QPushButton(l10n.save(), this);
    setLook(m_save, looks::filled);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a field
    // presses such a button. Without this, Enter could clear the status or cancel instead of
    // saving.
    for (QPushButton *button : {m_clearButton, cancel})
        button->setAutoDefault(false);
    buttons->addWidget(m_clearButton);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_save);
    column->addSpacing(mediumGap);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_clearButton, &QPushButton::clicked, this, [this] { save(true); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(false); });
    // Focused once the dialog stands in the window.
    QTimer::singleShot(0, m_text, qOverload<>(&QWidget::setFocus));
}

void StatusLineDialog::chooseClear(StatusClear clear)
{
    // Nothing is sent here; the choice takes effect with the next save.
    m_clear = clear;
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setSelected(kClears[i] == clear);
}

void StatusLineDialog::save(bool clear)
{
    // save() is public, so disabled buttons alone would not stop a second write while one is
    // running.
    if (m_busy)
        return;
    m_tasks.start([&] { return write(clear); }, QStringLiteral("profiles: status line"));
}

void StatusLineDialog::setBusy(bool busy)
{
    // Cancel stays enabled, so the dialog can be closed while the request is still on its way.
    m_busy = busy;
    m_clearButton->setEnabled(!busy);
    m_save->setEnabled(!busy);
}

QCoro::Task<> StatusLineDialog::write(bool clear)
{
    // The dialog may be destroyed during the wait below, so no member may be touched after it
    // until `self` has been checked.
    QPointer self(this);
    setBusy(true);
    CustomStatus status;
    std::optional<QString> playing;
    // When clearing, both values stay empty and whatever stands in the fields is ignored.
    if (!clear) {
        // The expiry is counted from the moment of saving, not from when the chip was picked.
        status = {.text = trimmedOrNone(m_text), .emoji = trimmedOrNone(m_emoji),
                  .expiresAt = statusClearsAt(m_clear, m_now())};
        playing = trimmedOrNone(m_game);
    }
    // Neither text nor emoji is no custom status: the request carries the status alone.
    std::optional<CustomStatus> custom;
    // An expiry alone does not make a status. With "Chess" as the game and the other fields blank,
    // `custom` stays empty, the chosen expiry is dropped and only the playing text is sent.
    if (status.text || status.emoji)
        custom = status;
    const bool saved = co_await attempt(this, m_ws.profile().setCustomStatus(custom, playing));
    if (!self)
        co_return;
    // The buttons come back before the result is looked at, so a failed save can be tried again.
    setBusy(false);
    if (saved)
        accept();
}

} // namespace tarvolin
