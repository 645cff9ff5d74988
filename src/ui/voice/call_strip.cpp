/*
 * Shows a channel's call above its messages and rebuilds its content as a whole whenever something
 * visible changes. Signals from the store, the voice object and the preferences all lead to one
 * refresh, which condenses the visible state into a byte string and stops if it equals the last
 * one. Speaking changes take a separate path that updates the existing tiles in place. Store and
 * voice are held by reference and must outlive the strip.
 */
#include "ui/voice/call_strip.h"

#include "ui/voice/call_bar.h"
#include "ui/voice/stream_tile.h"
#include "ui/voice/stream_view.h"
#include "ui/voice/voice_metrics.h"
#include "ui/voice/voice_tile.h"
#include "ui/common/wrap_layout.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/calls.h"
#include "state/preferences/preferences.h"
#include "state/store/workspace.h"
#include "voice/voice.h"

#include <QAccessible>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvolin {

using namespace voice_metrics;

namespace {

// The call's state in a pill of its own colour.
class StatusPill : public QWidget
{
public:
    // The size is fixed from the text once, with the same font the painting uses; a change of font
    // in one place needs the same change in the other, or the text won't fit.
    StatusPill(const StripStatus &status, QWidget *parent) : QWidget(parent), m_status(status)
    {
        setAccessibleName(status.text);
        const QFontMetrics metrics(TarvolinTheme::font(pillText));
        setFixedSize(metrics.horizontalAdvance(status.text) + 2 * pillPaddingX, metrics.height() + 2 * pillPaddingY);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The status holds a pointer to a palette member, not a colour, so the actual colour is
        // looked up at each paint and follows the current palette.
        const QColor colour = TarvolinTheme::paletteOf(this).*m_status.colour;
        QPainterPath pill;
        pill.addRoundedRect(QRectF(rect()), pillRadius, pillRadius);
        painter.fillPath(pill, withAlpha(colour, pillAlpha));
        painter.setFont(TarvolinTheme::font(pillText));
        painter.setPen(colour);
        painter.drawText(rect(), Qt::AlignCenter, m_status.text);
    }

private:
    StripStatus m_status;
};

} // namespace

// The second half matters when the user's own call is here but nobody is listed in the channel
// yet, as can happen while joining.
bool CallStrip::shows(const Workspace &store, const Voice &voice, const QString &channelId)
{
    return !store.calls().voiceIn(channelId).isEmpty()
           || (voice.channelId() == channelId && voice.phase() != VoicePhase::Idle);
}

// The pill's text and colour from the viewpoint of this channel: a call the user isn't part of
// gets the "in progress" text, whatever the user's own voice is doing in another channel.
StripStatus CallStrip::statusOf(const Workspace &store, const Voice &voice, const QString &channelId)
{
    const L10n &l10n = L10n::of();
    if (voice.channelId() != channelId || voice.phase() == VoicePhase::Idle)
        return {l10n.callInProgress(), &TarvolinPalette::successText};
    switch (voice.phase()) {
    case VoicePhase::Connected: {
        const QString me = store.account().me().id;
        const QList<VoiceState> people = store.calls().voiceIn(channelId);
        // True for an empty list as well, so being connected with nobody listed counts as alone.
        // Several entries of the user's own account also count as alone; one entry of another
        // account ends it.
        const bool alone = std::all_of(people.begin(), people.end(),
                                       [&me](const VoiceState &state) { return state.accountId == me; });
        if (alone)
            return {l10n.callingOut(), &TarvolinPalette::textSecondary};
        return {l10n.voiceConnected(), &TarvolinPalette::successText};
    }
    case VoicePhase::Reconnecting:
        return {l10n.restoringVoice(), &TarvolinPalette::warning};
    default:
        return {l10n.joiningVoice(), &TarvolinPalette::textSecondary};
    }
}

CallStrip::CallStrip(Workspace &store, Voice &voice, QString channelId, std::function<void()> openSettings,
                     PersonActions *people, QWidget *parent)
    : QWidget(parent), m_store(store), m_voice(voice), m_channelId(std::move(channelId)),
      m_openSettings(std::move(openSettings)), m_people(people), m_column(new QVBoxLayout(this))
{
    // The extra line width at the bottom keeps the content clear of the border drawn there in
    // paintEvent.
    m_column->setContentsMargins(stripPadding, stripPadding, stripPadding, stripPadding + tokens::thinLine);
    connect(&store, &Workspace::changed, this, &CallStrip::refresh);
    connect(&voice, &VoiceEngine::phaseChanged, this, &CallStrip::refresh);
    connect(&voice, &VoiceEngine::selfChanged, this, &CallStrip::refresh);
    connect(&voice.prefs(), &Preferences::changed, this, &CallStrip::refresh);
    // Speaking changes often, so it is left out of the comparison in refresh; otherwise each
    // change would rebuild all the tiles.
    connect(&voice, &VoiceEngine::speakingChanged, this, [this] {
        if (!m_content || !inCall())
            return;
        const QSet<QString> speaking = m_voice.speaking();
        for (VoiceTile *tile : m_content->findChildren<VoiceTile *>())
            tile->setSpeaking(speaking.contains(tile->accountId()));
    });
    refresh();
}

// True from the first step of joining, not just once connected.
bool CallStrip::inCall() const
{
    return m_voice.channelId() == m_channelId && m_voice.phase() != VoicePhase::Idle;
}

// Visibility is set on each call, but the content is replaced only when the byte string differs
// from the stored one. Whatever makeContent draws from and can't update by itself has to be part
// of that string, or a change of it won't appear.
void CallStrip::refresh()
{
    const bool showing = shows(m_store, m_voice, m_channelId);
    setVisible(showing);
    // The string starts with "1" or "0", so it never equals the initial empty value and the first
    // call always goes through. A muted user u1 in the channel adds "u1:m"; when they unmute it
    // becomes "u1:" and the content is rebuilt.
    QByteArray shown = QByteArray(showing ? "1" : "0") + statusOf(m_store, m_voice, m_channelId).text.toUtf8()
                       + (m_voice.microphoneOn() ? "m" : "") + (m_voice.prefs().deafened() ? "d" : "");
    for (const VoiceState &state : m_store.calls().voiceIn(m_channelId))
        shown += (state.accountId + u':').toUtf8() + (state.selfMute ? "m" : "") + (state.selfDeaf ? "d" : "");
    if (inCall()) {
        // The track id is included so that a feed which keeps its key but gets a new track is
        // rebuilt too.
        for (const VideoFeed &feed : m_voice.feeds())
            shown += (u'|' + feed.key() + u'=' + feed.trackSid).toUtf8();
        shown += "*" + m_voice.watched().value_or(QString()).toUtf8();
    }
    if (shown == m_shown)
        return;
    m_shown = shown;
    // Deletion waits for the event loop, so the old content is hidden first and doesn't show
    // beside the new one.
    if (m_content) {
        // Possibly from inside a button of the old content.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = showing ? makeContent() : nullptr;
    if (m_content)
        m_column->addWidget(m_content);
}

// Puts together the pill, the watched stream if there is one, the tiles, and then either the call
// bar or the join button. It reads the state afresh and keeps nothing, so refresh can call it at
// any time.
QWidget *CallStrip::makeContent()
{
    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(stripGap);
    const StripStatus status = statusOf(m_store, m_voice, m_channelId);
    auto *pill = new StatusPill(status, content);
    column->addWidget(pill, 0, Qt::AlignHCenter);
    // The pill is a new widget after each rebuild, so assistive technology is told of its name
    // explicitly.
    QAccessibleEvent told(pill, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&told);

    const bool in = inCall();
    QList<VideoFeed> screens;
    std::optional<VideoFeed> focused;
    // Outside the call no feeds are read, so the tiles then show people alone.
    if (in) {
        for (const VideoFeed &feed : m_voice.feeds()) {
            if (!feed.isScreen)
                continue;
            screens << feed;
            // Focus needs the watched key to match a screen feed; a watched key that is no longer
            // among the feeds leaves nothing focused.
            if (!focused && m_voice.watched() == feed.key())
                focused = feed;
        }
    }
    if (focused) {
        auto *view = new StreamView(m_store, m_voice, *focused, false, false, content);
        view->setMaximumWidth(stripStreamMost);
        // The feed is copied into the handler because the local one ends with this method.
        connect(view, &StreamView::fullScreenToggled, this, [this, feed = *focused] {
            FullStream::open(this, feed, m_voice, m_store);
        });
        column->addWidget(view, 0, Qt::AlignHCenter);
    }
    auto *tiles = new QWidget(content);
    auto *wrap = new WrapLayout(stripGap, tiles);
    for (const VideoFeed &feed : std::as_const(screens)) {
        // With nothing focused the comparison holds for each feed, so all screens get a tile;
        // otherwise the focused one is left out, as it is already shown large above.
        if (feed != focused) {
            auto *tile = new StreamTile(m_store, m_voice, feed, stripCallTile, tiles);
            tile->setFixedSize(stripCallTile);
            wrap->addWidget(tile);
        }
    }
    // The starting value for new tiles; later changes reach them through the speaking handler in
    // the constructor.
    const QSet<QString> speaking = in ? m_voice.speaking() : QSet<QString>();
    for (const VoiceState &state : m_store.calls().voiceIn(m_channelId)) {
        auto *tile = new VoiceTile(m_store, m_voice, state, speaking.contains(state.accountId), stripCallTile,
                                   m_people, tiles);
        tile->setFixedSize(stripCallTile);
        wrap->addWidget(tile);
    }
    column->addWidget(tiles);
    if (in) {
        column->addWidget(new CallBar(m_voice, m_openSettings, L10n::of().endCall(),
                                      window()->width() < narrowWindow, content),
                          0, Qt::AlignHCenter);
    } else {
        auto *join = new QPushButton(L10n::of().joinCall(), content);
        setLook(join, looks::filled);
        TarvolinIcon::setLeadingIcon(join, TarvolinIcon::icon(QStringLiteral("phone"), TarvolinTheme::paletteOf(this).accentText));
        Voice *voice = &m_voice;
        const QString channelId = m_channelId;
        // Joining changes the phase, which can replace this very button through refresh, so the
        // handler works on its own copies.
        connect(join, &QPushButton::clicked, this, [voice, channelId] { voice->startJoin(channelId); });
        column->addWidget(join, 0, Qt::AlignHCenter);
    }
    return content;
}

// Fills the background, then draws the border along the bottom edge, in the space the layout
// margin leaves free.
void CallStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    painter.fillRect(rect(), palette.frame);
    painter.fillRect(QRect(0, height() - tokens::thinLine, width(), tokens::thinLine), palette.border);
}

} // namespace tarvolin
