/*
 * Shows a voice call as a column of rows and keeps it in step with the voice engine and the
 * stores. Most change signals lead to refresh(), which compares a fingerprint of the rows with the
 * one kept from the last build: if they differ, rebuild() replaces the whole content widget,
 * otherwise only texts are set. Countdown ticks take a shorter way through showAway(). The inline
 * soundboard sits beside the content rather than in it, so it outlasts rebuilds while it stays
 * open.
 */
#include "ui/voice_panels/voice_panel.h"

#include "ui/voice_panels/mic_silent_note.h"
#include "ui/voice_panels/open_soundboard.h"
#include "ui/voice_panels/sharing_strip.h"
#include "ui/voice_panels/signal_bars.h"
#include "ui/voice_panels/soundboard_guild.h"
#include "ui/voice_panels/soundboard_panel.h"
#include "ui/voice_panels/tap_area.h"
#include "ui/voice_panels/voice_panels_metrics.h"

#include "ui/voice/share_buttons.h"

#include "ui/common/elided_label.h"
#include "ui/common/themed_icon.h"
#include "ui/common/width_bands.h"
#include "ui/common/plain_tooltip.h"

#include "design_system/theme.h"
#include "design_system/tokens.h"
#include "l10n/l10n.h"
#include "state/store/conversations.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "voice/voice.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tarvolin {

using namespace voice_panels_metrics;

namespace {

// How far the status lines stand in from the panel's content; the notes below them line up.
constexpr int kLineInset = 4;

QLabel *plainLabel(const QString &text, QColor TarvolinPalette::*colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setContentsMargins(kLineInset, 0, kLineInset, 0);
    QPalette coloured = label->palette();
    coloured.setColor(QPalette::WindowText, TarvolinTheme::paletteOf(parent).*colour);
    label->setPalette(coloured);
    return label;
}

// Climbs the QObject parents, so `area` itself and whatever hangs below it count as inside,
// including popups or dialogs parented there. A null `area` matches nothing: the loop ends at the
// root and gives false.
bool inside(const QObject *object, const QWidget *area)
{
    for (const QObject *each = object; each; each = each->parent()) {
        if (each == area)
            return true;
    }
    return false;
}

} // namespace

VoicePanel::VoicePanel(Workspace &workspace, Voice &voice, std::function<void()> onOpenVoice,
                       std::function<void()> onVoiceSettings, MicAdvice micAdvice, ServerActions *server,
                       QWidget *parent)
    : QWidget(parent), m_workspace(workspace), m_voice(voice), m_onOpenVoice(std::move(onOpenVoice)),
      m_onVoiceSettings(std::move(onVoiceSettings)), m_micAdvice(std::move(micAdvice)), m_server(server)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 1);   // the closing divider
    m_column->setSpacing(0);
    connect(&m_voice, &VoiceEngine::phaseChanged, this, &VoicePanel::refresh);
    connect(&m_voice, &VoiceEngine::selfChanged, this, &VoicePanel::refresh);
    connect(&m_voice, &Voice::awayChanged, this, &VoicePanel::showAway);
    // The place's names and the soundboard's server come from these.
    connect(&m_workspace.servers(), &Servers::guildsChanged, this, &VoicePanel::refresh);
    connect(&m_workspace.servers(), &Servers::expressionsChanged, this, &VoicePanel::refresh);
    connect(&m_workspace.conversations(), &Conversations::changed, this, &VoicePanel::refresh);
    // Presses elsewhere in the window do not reach this widget, so the filter sits on the
    // application. Qt drops it by itself when the panel is destroyed.
    qApp->installEventFilter(this);
    rebuild();
}

VoicePanel::~VoicePanel() = default;

QStringList VoicePanel::shownTexts() const
{
    QStringList out;
    if (!m_content)
        return out;
    for (const QLabel *label : m_content->findChildren<QLabel *>()) {
        if (label->isVisibleTo(this) && !label->text().isEmpty())
            out << label->text();
    }
    for (const ElidedLabel *label : m_content->findChildren<ElidedLabel *>()) {
        if (label->isVisibleTo(this))
            out << label->text();
    }
    return out;
}

void VoicePanel::changeEvent(QEvent *event)
{
    // The shape holds no language, so refresh() would find nothing changed and leave the phase and
    // the buttons in the old one.
    if (event->type() == QEvent::LanguageChange)
        rebuild();
    QWidget::changeEvent(event);
}

// Sees the events of the whole application, so the cheap open flag is tested first. Qt delivers a
// press to the window object before the widget under it; isWidgetType() skips that one, which lies
// in neither area and would close the soundboard even for a press within it. The base class
// returns false, so the press still goes on to its target.
bool VoicePanel::eventFilter(QObject *watched, QEvent *event)
{
    // A press outside the soundboard and its button closes the inline soundboard.
    if (m_soundboardOpen && event->type() == QEvent::MouseButtonPress && watched->isWidgetType()
        && !inside(watched, m_soundboard) && !inside(watched, m_soundboardButton))
        setSoundboardOpen(false);
    return QWidget::eventFilter(watched, event);
}

void VoicePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), TarvolinTheme::paletteOf(this).border);
}

// Builds the fingerprint that refresh() compares. Whatever rebuild() branches on has to be in
// here, or a change of it would leave stale rows. Example: connected, allowed to speak, a
// soundboard at hand, the rest off and a wide window give "1000100" followed by the phase number.
QByteArray VoicePanel::shapeNow()
{
    // What decides the rows and their buttons; the texts in them are set in place.
    const VoicePhase phase = m_voice.phase();
    const bool connected = phase == VoicePhase::Connected;
    QByteArray shape;
    // The silent microphone and screen sharing count only when connected, as in rebuild(), so a
    // change of them in another phase causes no rebuild.
    for (const bool on :
         {soundboardGuild(m_workspace, m_voice) != nullptr, m_soundboardOpen, m_voice.micSilent() && connected,
          m_voice.sharingScreen() && connected, m_voice.canSpeak(), m_voice.awayIn().has_value(),
          width_bands::isNarrow(window()->width())})
        shape += on ? '1' : '0';
    shape += QByteArray::number(int(phase));
    // The '!' keeps the issue's number apart from the phase's digits. The consent answer joins it
    // because the microphone advice is worded from it, so a new answer must replace the label.
    if (const std::optional<VoiceIssue> &issue = m_voice.issue())
        shape += '!' + QByteArray::number(int(*issue)) + m_voice.consent().value_or(QString()).toUtf8();
    return shape;
}

void VoicePanel::refresh()
{
    if (shapeNow() != m_shape) {
        rebuild();
        return;
    }
    // Names can change without changing the shape. m_place is null when idle, where no status row
    // is built.
    if (m_place)
        m_place->setText(voice_panel_text::place(m_workspace, m_voice.channelId().value_or(QString())));
    if (const std::optional<std::chrono::seconds> &left = m_voice.awayIn(); left && m_away)
        m_away->setText(voice_panel_text::away(*left, L10n::of()));
}

// With a label and a time left, only the text is replaced. When the countdown starts or ends one
// of the two is absent, and refresh() then sees the changed away flag and rebuilds.
void VoicePanel::showAway()
{
    const std::optional<std::chrono::seconds> &left = m_voice.awayIn();
    if (left && m_away)
        m_away->setText(voice_panel_text::away(*left, L10n::of()));
    else
        refresh();
}

// The new flag is only a wish: rebuild() sets it back to false in a narrow window or without a
// soundboard server.
void VoicePanel::setSoundboardOpen(bool open)
{
    if (open == m_soundboardOpen)
        return;
    m_soundboardOpen = open;
    rebuild();
}

// In a narrow window the soundboard opens as a sheet, run as a task, and m_soundboardOpen is left
// alone; otherwise the press toggles the inline form.
void VoicePanel::pressSoundboard()
{
    if (width_bands::isNarrow(window()->width())) {
        m_tasks.start([this] { return openSoundboard(m_soundboardButton, m_onVoiceSettings, m_voice, m_workspace, m_server); },
                      QStringLiteral("voice panel: soundboard sheet"));
        return;
    }
    setSoundboardOpen(!m_soundboardOpen);
}

void VoicePanel::rebuild()
{
    const L10n &l10n = L10n::of();
    const VoicePhase phase = m_voice.phase();
    const bool soundboard = soundboardGuild(m_workspace, m_voice) != nullptr;
    const bool narrow = width_bands::isNarrow(window()->width());
    // Must come before shapeNow() below: the flag is part of the shape, and recording it before
    // this correction would make the next refresh() rebuild for nothing.
    if (!soundboard || narrow)
        m_soundboardOpen = false;
    setVisible(phase != VoicePhase::Idle || m_voice.issue().has_value());
    m_shape = shapeNow();

    // An open soundboard is kept across rebuilds, so only the rows below it are renewed. Index 0
    // puts it above the content, which is appended at the end.
    if (m_soundboardOpen && !m_soundboard) {
        m_soundboard = new SoundboardPanel(m_workspace, m_voice, SoundboardForm::Inline, m_onVoiceSettings, m_server, this);
        m_soundboard->setMaximumHeight(window()->height() / 2);
        m_column->insertWidget(0, m_soundboard);
    } else if (!m_soundboardOpen && m_soundboard) {
        m_soundboard->hide();
        m_soundboard->deleteLater();
    }
    if (m_content) {
        // deleteLater() acts only once control is back in the event loop, so the old rows are
        // hidden now to keep them from showing beside the new ones.
        m_content->hide();
        m_content->deleteLater();   // its buttons may have led here
    }
    // Reset here because the rows that set them are built only in some states; refresh() and
    // showAway() read a null pointer as a row that is not there.
    m_listenOnly = false;
    m_place = nullptr;
    m_away = nullptr;
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(panelSpacing, panelSpacing, panelSpacing, panelSpacing);
    column->setSpacing(panelSpacing);
    m_column->addWidget(m_content);

    const bool connected = phase == VoicePhase::Connected;
    if (m_voice.micSilent() && connected)
        column->addWidget(new MicSilentNote(m_voice, m_micAdvice, m_onVoiceSettings, m_content));
    if (m_voice.sharingScreen() && connected) {
        column->addWidget(new SharingStrip(m_voice, [this] {
            m_tasks.start([this] { return m_voice.stopScreen(); }, QStringLiteral("voice panel: stop screen"));
        }, m_content));
    }
    // When idle with an issue, the panel is visible but has no status row.
    if (phase != VoicePhase::Idle)
        addStatusRow(column, soundboard);
    if (connected && m_voice.canSpeak()) {
        auto *share = new QHBoxLayout;
        share->setSpacing(4);
        share->addWidget(new CameraButton(m_voice, panelButton, m_content));
        share->addWidget(new ScreenButton(m_voice, panelButton, m_content));
        share->addStretch(1);
        column->addLayout(share);
    }
    if (const std::optional<std::chrono::seconds> &left = m_voice.awayIn()) {
        m_away = plainLabel(voice_panel_text::away(*left, l10n), &TarvolinPalette::warning, m_content);
        column->addWidget(m_away);
    }
    if (const std::optional<VoiceIssue> &issue = m_voice.issue()) {
        QLabel *text = plainLabel(voice_panel_text::issue(*issue, l10n, m_voice.consent(), m_micAdvice),
                                  &TarvolinPalette::danger, m_content);
        text->setAccessibleName(text->text());
        column->addWidget(text);
        // Signals that leave the shape unchanged do not get here, so they do not repeat the alert.
        QAccessibleEvent announce(text, QAccessible::Alert);
        QAccessible::updateAccessibility(&announce);
    }
}

void VoicePanel::addStatusRow(QVBoxLayout *column, bool soundboard)
{
    const L10n &l10n = L10n::of();
    const VoicePhase phase = m_voice.phase();
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    auto *status = new TapArea(m_content);
    status->setCursor(Qt::PointingHandCursor);
    connect(status, &QAbstractButton::clicked, this, [this] {
        if (m_onOpenVoice)
            m_onOpenVoice();
    });
    auto *lines = new QVBoxLayout(status);
    lines->setContentsMargins(kLineInset, 2, kLineInset, 2);
    lines->setSpacing(0);
    auto *first = new QHBoxLayout;
    first->setSpacing(6);
    QColor TarvolinPalette::*colour = voice_panel_text::phaseColour(phase);
    first->addWidget(new SignalBars(colour, phase == VoicePhase::Connected, status), 0, Qt::AlignVCenter);
    first->addWidget(new ElidedLabel(voice_panel_text::phase(phase, l10n), tokens::labelLarge.withWeight(tokens::semiBold),
                                     colour, status), 1);
    lines->addLayout(first);
    m_place = new ElidedLabel(voice_panel_text::place(m_workspace, m_voice.channelId().value_or(QString())),
                              tokens::labelMedium, &TarvolinPalette::textMuted, status);
    lines->addWidget(m_place);
    status->setAccessibleName(voice_panel_text::phase(phase, l10n));
    row->addWidget(status, 1);

    if (!m_voice.canSpeak()) {
        m_listenOnly = true;
        auto *mark = new ThemedIcon(QStringLiteral("headphones"), 18, &TarvolinPalette::textMuted, m_content);
        mark->setToolTip(plainToolTip(l10n.listenOnly()));
        mark->setAccessibleName(l10n.listenOnly());
        row->addWidget(mark, 0, Qt::AlignVCenter);
    }
    if (soundboard) {
        m_soundboardButton = new SoundboardButton(m_soundboardOpen, false, [this] { pressSoundboard(); }, panelButton,
                                                  m_content);
        row->addWidget(m_soundboardButton);
    }
    // While leaving, the handler stays empty, so the button has no second leave() to run.
    std::function<void()> leave;
    if (phase != VoicePhase::Leaving)
        leave = [this] { m_voice.leave(); };
    m_disconnect = new PanelButton(QStringLiteral("hang-up"), l10n.disconnect(), std::move(leave),
                                   &TarvolinPalette::danger, nullptr, panelButton, m_content);
    row->addWidget(m_disconnect);
    column->addLayout(row);
}

} // namespace tarvolin
