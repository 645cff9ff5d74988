/*
 * Keeps a soundboard's widgets in step with the store and the call. The constructor builds the
 * frame that each form needs; rebuild then fills in the texts and replaces the one part that holds
 * the tiles or the empty note. Store and call signals go through refresh, which rebuilds only if
 * the content's signature changed, while a timer moves the progress bars without rebuilding.
 * Tapping a tile starts play as a task, and its note of the recent sound can lead back into
 * refresh.
 */
#include "ui/voice_panels/soundboard_panel.h"

#include "ui/voice_panels/sound_tile.h"
#include "ui/voice_panels/voice_panels_metrics.h"

#include "ui/actions/server_actions.h"
#include "ui/common/divider.h"
#include "ui/common/elided_label.h"
#include "ui/common/empty_state.h"
#include "ui/common/explain.h"
#include "ui/common/themed_icon.h"
#include "ui/common/toast.h"
#include "ui/common/ui_logging.h"
#include "ui/common/views_metrics.h"

#include "api/errors.h"
#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/tokens.h"
#include "l10n/l10n.h"
#include "state/preferences/preferences.h"
#include "state/store/account.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "voice/voice.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

using namespace voice_panels_metrics;

// About 60 steps a second, enough for the bar to move smoothly.
constexpr std::chrono::milliseconds kFrame{16};

// Leaves the text and the click to the caller: rebuild writes the percentage, the constructor
// connects it.
QPushButton *volumeButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    TarvolinIcon::setLeadingIcon(button, TarvolinIcon::icon(QStringLiteral("volume")));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

SoundboardPanel::SoundboardPanel(Workspace &workspace, Voice &voice, SoundboardForm form,
                                 std::function<void()> onVoiceSettings, ServerActions *server,
                                 QWidget *parent)
    : QWidget(parent), m_workspace(workspace), m_voice(voice), m_form(form),
      m_onVoiceSettings(std::move(onVoiceSettings)), m_server(server)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(panelPadding, panelPadding, panelPadding, panelPadding);
    layout->setSpacing(panelSpacing);

    // Made for every form, even the sheet that never shows it, because refresh and rebuild read
    // its text.
    m_search = new QLineEdit(this);
    m_search->addAction(TarvolinIcon::icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textChanged, this, [this] { rebuild(); });

    auto *header = new QHBoxLayout;
    header->setSpacing(panelSpacing);
    // The popup has no title and no header line, the other forms no header volume button; rebuild
    // tests these pointers before it writes to them.
    if (form == SoundboardForm::Popup) {
        header->addWidget(m_search, 1);
        m_headerVolume = volumeButton(this);
        connect(m_headerVolume, &QPushButton::clicked, this, &SoundboardPanel::openVoiceSettings);
        header->addWidget(m_headerVolume);
    } else {
        m_title = new ElidedLabel({}, tokens::labelLarge.withWeight(tokens::semiBold), &TarvolinPalette::text, this);
        m_title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        header->addWidget(m_title);
        m_headerLine = new ElidedLabel({}, tokens::labelMedium, &TarvolinPalette::textMuted, this);
        header->addWidget(m_headerLine, 1, Qt::AlignRight);
    }
    layout->addLayout(header);

    m_listenOnly = new QWidget(this);
    auto *note = new QHBoxLayout(m_listenOnly);
    note->setContentsMargins(0, 0, 0, 0);
    note->addWidget(new ThemedIcon(QStringLiteral("mic-off"), views_metrics::groupLabelIcon, &TarvolinPalette::warning, m_listenOnly));
    auto *noteText = new QLabel(m_listenOnly);
    noteText->setObjectName(QStringLiteral("listenOnly"));
    noteText->setWordWrap(true);
    noteText->setTextFormat(Qt::PlainText);
    note->addWidget(noteText, 1);
    layout->addWidget(m_listenOnly);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The panel's own fill shows through: inline, popup and sheet each lie on another surface.
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *column = new QWidget(m_scroll);
    column->setAutoFillBackground(false);
    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(panelSpacing);
    // Adding the field to the column moves it out of the panel, so inline it scrolls with the
    // tiles.
    if (form == SoundboardForm::Inline)
        m_column->addWidget(m_search);
    else if (form == SoundboardForm::Sheet)
        m_search->hide();
    // Has to stay the last item: rebuild inserts the tiles just before it, and it takes up the
    // free height below them.
    m_column->addStretch(1);
    m_scroll->setWidget(column);
    layout->addWidget(m_scroll, 1);

    layout->addWidget(new Divider(Qt::Horizontal, this));
    auto *footer = new QHBoxLayout;
    footer->setSpacing(panelSpacing);
    m_footerLine = new ElidedLabel({}, tokens::labelMedium, &TarvolinPalette::textMuted, this);
    footer->addWidget(m_footerLine, 1);
    if (form == SoundboardForm::Popup) {
        m_footerCount = new QLabel(this);
        m_footerCount->setTextFormat(Qt::PlainText);
        footer->addWidget(m_footerCount);
    } else {
        m_footerVolume = form == SoundboardForm::Inline ? volumeButton(this) : new QPushButton(this);
        m_footerVolume->setCursor(Qt::PointingHandCursor);
        connect(m_footerVolume, &QPushButton::clicked, this, &SoundboardPanel::openVoiceSettings);
        footer->addWidget(m_footerVolume);
    }
    layout->addLayout(footer);

    m_ticker.setInterval(kFrame);
    // Runs only while an own sound plays; voiceChanged starts and stops it.
    connect(&m_ticker, &QTimer::timeout, this, &SoundboardPanel::tick);
    // The server, its sounds, the volume and the recent ones come from these.
    connect(&m_workspace.servers(), &Servers::guildsChanged, this, &SoundboardPanel::refresh);
    connect(&m_workspace.servers(), &Servers::expressionsChanged, this, &SoundboardPanel::refresh);
    connect(&m_workspace, &Workspace::preferencesChanged, this, &SoundboardPanel::refresh);
    connect(&m_voice, &VoiceEngine::phaseChanged, this, &SoundboardPanel::refresh);
    // Connected after refresh, so that it meets the tiles of the new content.
    connect(&m_voice, &VoiceEngine::phaseChanged, this, &SoundboardPanel::voiceChanged);
    // Fills the panel without waiting for a signal. The second call is needed as well, since an
    // own sound may already be playing when the panel opens and the timer would otherwise stand
    // still.
    rebuild();
    voiceChanged();
}

SoundboardPanel::~SoundboardPanel() = default;

QList<SoundTile *> SoundboardPanel::tiles() const
{
    QList<SoundTile *> out;
    // A tile can be deleted together with its part, so the guarded pointers are checked and the
    // empty ones left out.
    for (const QPointer<SoundTile> &tile : m_tiles) {
        if (tile)
            out << tile.data();
    }
    return out;
}

int SoundboardPanel::contentHeight() const
{
    // A scroll area's own hint is limited, so it is swapped for the full height of the column
    // inside. With a panel hint of 400, a scroll hint of 240 and a column of 600, the result is
    // 760.
    return sizeHint().height() - m_scroll->sizeHint().height() + m_scroll->widget()->sizeHint().height();
}

void SoundboardPanel::changeEvent(QEvent *event)
{
    // The signature does not cover the language, so refresh could find nothing to do; this
    // rebuilds in any case.
    if (event->type() == QEvent::LanguageChange)
        rebuild();
    QWidget::changeEvent(event);
}

void SoundboardPanel::refresh()
{
    SoundboardContent now = SoundboardContent::of(m_workspace, m_voice, m_form, m_search->text());
    // Rebuilding only on a visible difference keeps the tiles, and with them focus and hover,
    // through signals that change nothing here.
    if (now.signature() != m_content.signature())
        rebuild(std::move(now));
    else
        m_content = std::move(now);   // the same, with the server's view of now
}

void SoundboardPanel::rebuild()
{
    rebuild(SoundboardContent::of(m_workspace, m_voice, m_form, m_search->text()));
}

void SoundboardPanel::rebuild(SoundboardContent content)
{
    const L10n &l10n = L10n::of();
    m_content = std::move(content);
    const bool present = m_content.guild != nullptr;
    // Sets all direct children alike, so the finer choices for the note and the search field must
    // come after it. Without a server the whole panel stays blank.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setVisible(present);
    m_listenOnly->setVisible(present && !m_content.canSpeak);
    if (m_shownPart) {
        // The part may hold the tile whose tap led here.
        m_shownPart->hide();
        // Deletion waits for the event loop, so a tile still sending its click signal is not
        // destroyed under it.
        m_shownPart->deleteLater();
    }
    // Cleared before the early return too, so that the timer no longer reaches tiles of the old
    // part.
    m_tiles.clear();
    if (!present)
        return;

    const QString everyoneHears = l10n.everyoneInChannelHears(m_content.channelName);
    const QString volume = QString::number(m_content.volume);
    setAccessibleName(l10n.soundsOfServer(m_content.guild->guild.name));
    m_search->setPlaceholderText(l10n.findASound());
    m_listenOnly->findChild<QLabel *>(QStringLiteral("listenOnly"))->setText(l10n.soundsListenOnly());
    if (m_title) {
        m_title->setText(l10n.sounds());
        m_headerLine->setText(m_form == SoundboardForm::Sheet ? everyoneHears : m_content.guild->guild.name);
    }
    if (m_headerVolume)
        m_headerVolume->setText(l10n.volumePercent(volume));
    // Each case writes only to the footer widgets its form was built with: the count exists in the
    // popup alone, the footer's volume button only in the other two.
    switch (m_form) {
    case SoundboardForm::Popup:
        m_footerLine->setText(everyoneHears);
        m_footerCount->setText(l10n.serverSoundsOf(QString::number(m_content.sounds.size()),
                                                   QString::number(maxServerSounds)));
        break;
    case SoundboardForm::Sheet:
        m_footerLine->setText(l10n.yourSoundVolume(volume));
        m_footerVolume->setText(l10n.adjust());
        break;
    case SoundboardForm::Inline:
        m_footerLine->setText(everyoneHears);
        m_footerVolume->setText(l10n.yoursVolume(volume));
        break;
    }

    const bool empty = m_content.sounds.isEmpty();
    // With no sounds there is nothing to search, but in the popup the field stays, as it fills the
    // header beside the volume button.
    m_search->setVisible(m_content.searchShown && (!empty || m_form == SoundboardForm::Popup));
    m_shownPart = empty ? makeEmpty() : makeSounds();
    // The index just before the stretch: inline, with the field and the stretch, count() is 2 and
    // the part goes to 1. An old part awaiting deletion may still be counted; being hidden, it
    // takes no room.
    m_column->insertWidget(m_column->count() - 1, m_shownPart);
    // New tiles start without progress; this marks the playing one at once instead of at the next
    // timer step.
    tick();
}

QWidget *SoundboardPanel::makeEmpty()
{
    const L10n &l10n = L10n::of();
    QPushButton *add = nullptr;
    // The server actions are optional and may be null. addSound uses them unchecked, which holds
    // because its only connection is made under this test.
    if (m_content.mayAddSounds && m_server && m_server->canOpenServerSettings()) {
        add = new QPushButton(l10n.addSound());
        TarvolinIcon::setLeadingIcon(add, TarvolinIcon::icon(QStringLiteral("plus")));
        setLook(add, looks::filled);
        connect(add, &QPushButton::clicked, this, &SoundboardPanel::addSound);
    }
    return new EmptyState(QStringLiteral("audio-lines"), l10n.serverHasNoSounds(), l10n.soundsHeardInVoice(), add);
}

QWidget *SoundboardPanel::makeSounds()
{
    const L10n &l10n = L10n::of();
    auto *part = new QWidget;
    auto *column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(panelSpacing);
    // The recent row is empty during a search, so the results then stand alone without headings. A
    // recent sound also appears in the full grid, and both of its tiles show the progress.
    if (!m_content.recent.isEmpty() && m_form != SoundboardForm::Sheet) {
        column->addWidget(new ElidedLabel(l10n.recent().toUpper(), views_metrics::groupLabel, &TarvolinPalette::textMuted, part));
        column->addWidget(makeGrid(m_content.recent, part));
        column->addWidget(new ElidedLabel(l10n.all().toUpper(), views_metrics::groupLabel, &TarvolinPalette::textMuted, part));
    }
    column->addWidget(makeGrid(m_content.shown, part));
    return part;
}

QWidget *SoundboardPanel::makeGrid(const QList<ServerSound> &sounds, QWidget *parent)
{
    auto *grid = new QWidget(parent);
    auto *cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(tileGap);
    const int columns = soundboardColumns(m_form);
    // Equal stretches share the width evenly, which matters because the tiles ask for none.
    // Columns without a tile keep their share, so a single sound does not fill the row.
    for (int column = 0; column < columns; ++column)
        cells->setColumnStretch(column, 1);
    for (qsizetype i = 0; i < sounds.size(); ++i) {
        auto *tile = new SoundTile(sounds[i], m_form, m_content.canSpeak, grid);
        if (m_content.canSpeak) {
            // The sound is copied into the handler, and again into the task, as a rebuild may
            // replace the list and the tile while the task runs.
            connect(tile, &SoundTile::clicked, this, [this, sound = sounds[i]] {
                m_tasks.start([this, sound] { return play(sound); }, QStringLiteral("soundboard: play"));
            });
        }
        // Fills row by row: with 4 columns, index 6 lands in row 1, column 2.
        cells->addWidget(tile, int(i / columns), int(i % columns));
        m_tiles << tile;
    }
    return grid;
}

void SoundboardPanel::voiceChanged()
{
    // A running timer is left alone, so repeated phase signals do not restart its interval.
    if (m_voice.mySound() && !m_ticker.isActive())
        m_ticker.start();
    else if (!m_voice.mySound())
        m_ticker.stop();
    // Needed after a stop as well: it takes the progress off the tile that was playing, which the
    // halted timer no longer does.
    tick();
}

void SoundboardPanel::tick()
{
    for (const QPointer<SoundTile> &tile : std::as_const(m_tiles)) {
        if (tile)
            tile->setProgress(soundProgress(m_voice, tile->sound().id));
    }
}

void SoundboardPanel::openVoiceSettings()
{
    // Sent first, so the popup or sheet can close before the settings open. The callback is read
    // from the panel afterwards, so a receiver must not delete the panel directly.
    Q_EMIT closeRequested();
    if (m_onVoiceSettings)
        m_onVoiceSettings();
}

void SoundboardPanel::addSound()
{
    if (!m_content.guild)
        return;
    // Copied before the signal, whose receivers may cause the content to be replaced.
    const QString guildId = m_content.guild->guild.id;
    Q_EMIT closeRequested();
    m_server->openServerSettings(window(), guildId);
}

QCoro::Task<> SoundboardPanel::play(ServerSound sound)
{
    // Noted before playing starts, so a sound counts as recent even when playing it then fails.
    m_workspace.preferences().playedSound(m_workspace.account().me().id, sound.id);
    // The panel may be gone by the time the wait ends; nothing after it may touch members until
    // this pointer has been checked.
    QPointer self(this);
    std::exception_ptr failure;
    try {
        co_await m_voice.playSound(sound.id);
    } catch (const Cancelled &) {
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // Success and a closed panel both end quietly, as a cancelled wait does above; only a failure
    // with the panel still there is logged and shown.
    if (!self || !failure)
        co_return;
    qCWarning(lcUi).noquote() << "soundboard: play failed:" << failureKind(failure);
    toast(this, explain(L10n::of(), failure));
}

} // namespace tarvolin
