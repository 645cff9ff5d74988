/*
 * Picks a sound file, has the server probe it and creates a sound from the chosen part. The
 * constructor and replaceFile() start measure(), which stores the upload id, the probe and the
 * first part; create() then sends that id with the title, the emoji and the part, not the bytes
 * again. The widgets' state is worked out in refresh() from m_probe, m_error, m_busy and
 * m_stopWhole, so a step that changes one of these must be followed by it. The awaiting steps
 * check that the dialog still exists before they touch it.
 */
#include "ui/server_expressions/sound_dialog.h"

#include "api/api_error.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/preferences/preferences.h"
#include "state/store/server_admin.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/common/dialog_frame.h"
#include "ui/common/pick_image.h"
#include "ui/common/explain.h"
#include "ui/common/toast.h"
#include "ui/server_expressions/emoji_box.h"
#include "ui/server_expressions/expression_blocks.h"
#include "ui/server_expressions/play_button.h"
#include "ui/server_expressions/server_expressions_metrics.h"
#include "ui/server_expressions/sound_trim.h"
#include "ui/server_expressions/sound_trim_rules.h"
#include "ui/settings/settings_text.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace server_expressions_metrics;

namespace {

// Rethrows to get at the error's type. Two codes have their own text; other refusals and other
// exceptions fall through to explain(). `failure` must not be null, as a null pointer cannot be
// rethrown.
QString probeError(const L10n &l10n, std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError &refusal) {
        if (refusal.error() == QStringLiteral("sound_too_long"))
            return l10n.theFileIsOver30();
        if (refusal.error() == QStringLiteral("bad_sound"))
            return l10n.couldNotReadTheSound();
    } catch (...) {
    }
    return explain(l10n, failure);
}

// Stacks label, control and hint in one box. Adding the control to the box's layout makes the box
// its parent, whatever parent it was made with. An empty hint adds no label, so no gap is left for
// it.
QWidget *field(const QString &label, QWidget *control, const QString &hint, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(fieldGap);
    column->addWidget(new ThemedLabel(label, meta, &TarvolinPalette::text, box));
    column->addWidget(control);
    if (!hint.isEmpty())
        column->addWidget(settingsLabel(hint, meta, &TarvolinPalette::textMuted, box));
    return box;
}

} // namespace

QCoro::Task<std::optional<PickedSound>> pickSound(QWidget *context)
{
    QPointer<QWidget> self(context);
    const std::optional<QString> path =
        co_await pickFilePath(context, L10n::of().addSound(), QStringLiteral("MP3, OGG, WAV (*.mp3 *.ogg *.wav)"));
    if (!self || !path)
        co_return std::nullopt;
    ReadFile read = readAtMost(*path, expression_limits::soundBytes);
    if (read.outcome == ReadFile::Outcome::TooLarge)
        toast(self, L10n::of().theFileIsOver1MB());
    // Covers the file that was too large as well, after its toast. A cancelled pick ends in
    // nullopt too, so callers need only one check.
    if (read.outcome != ReadFile::Outcome::Read)
        co_return std::nullopt;
    co_return PickedSound{std::move(read.bytes), QFileInfo(*path).fileName()};
}

SoundDialog::SoundDialog(Workspace &workspace, ClipPlayer &clips, QString guildId, QString fileName, QByteArray bytes,
                         QWidget *parent)
    : QDialog(parent), m_ws(workspace), m_clips(clips), m_guildId(std::move(guildId)), m_file(std::move(fileName)),
      m_bytes(std::move(bytes))
{
    const L10n &l10n = L10n::of();
    setModal(true);
    setFixedWidth(dialogWidth);
    QVBoxLayout *column = DialogFrame(this, l10n.newSound(), partsGap, dialogPadding).column;

    auto *fileBox = new QFrame(this);
    setLook(fileBox, looks::card);
    auto *fileLine = new QHBoxLayout(fileBox);
    fileLine->setContentsMargins(fileBoxPadding, fileBoxPadding, fileBoxPadding, fileBoxPadding);
    fileLine->setSpacing(cellGap);
    m_playWhole = new PlayButton(false, l10n.listenToTheWholeFile(), [this] { playWhole(); }, fileBox);
    fileLine->addWidget(m_playWhole);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_name = new ThemedLabel(m_file, tokens::labelLarge, &TarvolinPalette::text, fileBox);
    m_status = new ThemedLabel(QString(), meta, &TarvolinPalette::textMuted, fileBox);
    texts->addWidget(m_name);
    texts->addWidget(m_status);
    fileLine->addLayout(texts, 1);
    m_another = new QPushButton(l10n.anotherFile(), fileBox);
    m_another->setAutoDefault(false);
    connect(m_another, &QPushButton::clicked, this, [this] {
        m_ws.tasks().start([this] { return another(); }, QStringLiteral("new sound: another file"));
    });
    fileLine->addWidget(m_another);
    column->addWidget(fileBox);

    m_trimSlot = new QVBoxLayout;
    m_trimSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_trimSlot);

    m_title = new QLineEdit(soundTitleOf(m_file), this);
    m_title->setMaxLength(expression_limits::titleMax);
    m_title->setAccessibleName(l10n.titleField());
    // Connected after the first title is set, so refresh() does not run before the widgets it
    // writes to exist.
    connect(m_title, &QLineEdit::textChanged, this, &SoundDialog::refresh);
    column->addWidget(field(l10n.titleField(), m_title, {}, this));
    m_emojiBox = new EmojiBox(m_ws, m_guildId, m_emoji, true, [this](const QString &text) { m_emoji = text; }, this);
    column->addWidget(field(l10n.emojiOnTheTile(), m_emojiBox, l10n.theServersOwnEmojiWillDo(), this));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(l10n.cancel(), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_add = new QPushButton(l10n.add(), this);
    setLook(m_add, looks::filled);
    m_add->setAutoDefault(false);
    connect(m_add, &QPushButton::clicked, this, [this] {
        m_ws.tasks().start([this] { return create(); }, QStringLiteral("new sound: create"));
    });
    buttons->addWidget(cancel);
    buttons->addWidget(m_add);
    column->addLayout(buttons);

    // Fires once, when the whole file has played to its end. The clip is over by then, so the
    // handler drops m_stopWhole without calling it and refresh() turns the button back to "play".
    m_wholeEnd.setSingleShot(true);
    connect(&m_wholeEnd, &QTimer::timeout, this, [this] {
        m_stopWhole = {};
        refresh();
    });
    // Comes last because measure() calls refresh(), which needs the widgets and the layout slot
    // made above.
    m_ws.tasks().start([this] { return measure(); }, QStringLiteral("new sound: probe"));
}

// The player belongs to someone else and outlives the dialog's interest in it, so a clip still
// playing is stopped here.
SoundDialog::~SoundDialog()
{
    stopWhole();
}

QString SoundDialog::statusText() const
{
    return m_status->text();
}

void SoundDialog::replaceFile(QString fileName, QByteArray bytes)
{
    // Stopped first, as the clip that plays is the old file's. The button is redrawn by the
    // refresh() in measure().
    stopWhole();
    m_file = std::move(fileName);
    m_bytes = std::move(bytes);
    m_name->setText(m_file);
    // A title the user typed stays; an emptied one is filled from the new file.
    if (m_title->text().trimmed().isEmpty())
        m_title->setText(soundTitleOf(m_file));
    m_ws.tasks().start([this] { return measure(); }, QStringLiteral("new sound: probe"));
}

QCoro::Task<> SoundDialog::measure()
{
    QPointer self(this);
    // Each run takes the next number. If file 2 is chosen while file 1 is being probed, m_reading
    // is 2 when the first answer arrives with 1, and that answer is dropped.
    const quint64 reading = ++m_reading;
    // Cleared before the wait, so the refresh() below disables adding and listening and removes
    // the old file's trimmer. The old m_uploadId may stay, since m_add also needs m_probe.
    m_probe.reset();
    m_error.clear();
    refresh();
    std::optional<std::pair<QString, SoundProbe>> answer;
    std::exception_ptr failure;
    try {
        answer = co_await m_ws.admin().probeSound(m_guildId, m_bytes);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || reading != m_reading)
        co_return;   // closed, or another file is being read
    // On failure m_probe stays empty, which keeps m_add disabled until another file is read.
    if (failure) {
        m_error = probeError(L10n::of(), failure);
    } else {
        m_uploadId = answer->first;
        m_probe = answer->second;
        m_part = initialPart(*m_probe);
    }
    refresh();
}

void SoundDialog::refresh()
{
    const L10n &l10n = L10n::of();
    // 5000 ms exactly is not trimmed, 5001 ms is.
    const bool trims = m_probe && m_probe->durationMs > 5000;
    if (!m_error.isEmpty()) {
        m_status->setText(m_error);
    } else if (!m_probe) {
        m_status->setText(l10n.readingTheFile());
    } else {
        QString status = soundClock(l10n, m_probe->durationMs, true) + QStringLiteral(" · ")
                         + l10n.kilobytesShort(kilobytes(m_bytes.size()));
        if (!trims)
            status += QStringLiteral(" · ") + l10n.underFiveSecondsNoTrimming();
        m_status->setText(status);
    }
    m_status->setColourSlot(m_error.isEmpty() ? &TarvolinPalette::textMuted : &TarvolinPalette::danger);
    // Built once per file: further calls, such as one for each letter of the title, keep the
    // existing trimmer and the part chosen on it.
    if (trims && !m_trim) {
        m_trim = new SoundTrim(m_probe->peaks, m_probe->durationMs, m_part, m_bytes, m_ws.preferences().soundsVolume(),
                               m_clips, this);
        // The dialog holds the part that create() sends; the trimmer reports a move and is then
        // given the accepted part back.
        connect(m_trim, &SoundTrim::moved, this, [this](SoundPart part) {
            m_part = part;
            m_trim->setPart(part);
        });
        m_trimSlot->addWidget(m_trim);
    } else if (!trims && m_trim) {
        m_trim->deleteLater();
        // Cleared at once though the widget is deleted later, so the next long file gets a new
        // trimmer with its own peaks and bytes.
        m_trim = nullptr;
    }
    setFixedWidth(trims ? soundDialogWide : dialogWidth);
    m_playWhole->setEnabled(m_probe.has_value());
    m_playWhole->setPlaying(bool(m_stopWhole));
    // Disabled while create() waits, so that the file cannot be swapped under a sound being
    // created.
    m_another->setEnabled(!m_busy);
    m_add->setEnabled(m_probe && !m_uploadId.isEmpty() && !m_title->text().trimmed().isEmpty() && !m_busy);
}

QCoro::Task<> SoundDialog::create()
{
    // The task checks the same conditions as the button, whose state refresh() keeps up to date.
    if (!m_add->isEnabled())
        co_return;
    co_await runInDialog(this, m_ws.admin().createSound(m_guildId, m_uploadId, m_title->text().trimmed(), m_emoji,
                                                       m_part.start, m_part.end),
                         [this](bool busy) {
                             m_busy = busy;
                             refresh();
                         });
}

QCoro::Task<> SoundDialog::another()
{
    // The dialog may be closed while the file picker is open.
    QPointer self(this);
    std::optional<PickedSound> picked = co_await pickSound(this);
    if (!self || !picked)
        co_return;
    replaceFile(std::move(picked->fileName), std::move(picked->bytes));
}

void SoundDialog::playWhole()
{
    // A non-empty m_stopWhole means the whole file is playing, so a second press stops it.
    if (m_stopWhole) {
        stopWhole();
        refresh();
        return;
    }
    if (!m_probe)
        return;
    m_stopWhole = m_clips.playPart(0, m_probe->durationMs, m_ws.preferences().soundsVolume(), m_bytes);
    // The timer stands in for an end signal: a file of 12000 ms turns the button back after 12 s.
    m_wholeEnd.start(std::chrono::milliseconds(m_probe->durationMs));
    refresh();
}

void SoundDialog::stopWhole()
{
    // Emptied before the call, so the stop function runs at most once and a second stopWhole()
    // finds nothing to do. Callers refresh the button themselves, because the destructor uses this
    // too.
    if (ClipPlayer::Stop stop = std::exchange(m_stopWhole, {}))
        stop();
    m_wholeEnd.stop();
}

} // namespace tarvolin
