/*
 * Shows a watched stream in two settings: StreamView stacks a bar of controls over a VideoBox, and
 * FullStream lays a black page over the window and holds one StreamView. StreamView leaves the
 * change of screen to its owner by emitting fullScreenToggled and closing, and FullStream answers
 * both by closing itself. FullStream::refresh finds its feed by key at construction and on the
 * engine's signals, then keeps the view, replaces it or schedules the page's close.
 */
#include "ui/voice/stream_view.h"

#include "ui/voice/live_badge.h"
#include "ui/voice/panel_button.h"
#include "ui/voice/stream_tile.h"
#include "ui/voice/video_box.h"
#include "ui/voice/voice_metrics.h"
#include "ui/voice/voice_palette.h"
#include "ui/voice/volume_slider.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/workspace.h"
#include "ui/common/elided_label.h"
#include "ui/title_bar/full_screen.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvolin {

using namespace voice_metrics;

StreamView::StreamView(Workspace &store, Voice &voice, const VideoFeed &feed, bool fill, bool fullScreen,
                       QWidget *parent)
    : QFrame(parent), m_feed(feed), m_fill(fill), m_fullScreen(fullScreen), m_bar(new QWidget(this)),
      m_video(new VideoBox(voice.video(feed), VideoFit::Whole, false, this))
{
    const L10n &l10n = L10n::of();
    const bool own = feed.identity == store.account().me().id;
    m_bar->setAutoFillBackground(false);
    auto *bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(streamBarPadding, streamBarPadding, streamBarPadding, streamBarPadding);
    bar->setSpacing(streamBarGap);
    bar->addWidget(new LiveBadge(m_bar));
    auto *name = new ElidedLabel(StreamTile::nameOf(store, feed.identity), tokens::labelLarge.withWeight(tokens::semiBold),
                                 &TarvolinPalette::text, m_bar);
    bar->addWidget(name, 1);
    // The stop and close handlers hold this guarded copy, since the engine may go before the view.
    QPointer<Voice> engine(&voice);
    if (own) {
        auto *stop = new QPushButton(l10n.stopSharing(), m_bar);
        connect(stop, &QPushButton::clicked, this, [engine] {
            if (engine)
                engine->run([engine] { return engine->stopScreen(); }, QStringLiteral("voice: stop sharing"));
        });
        bar->addWidget(stop);
    } else if (voice.streamHasSound(feed.identity)) {
        bar->addWidget(makeSound(voice, feed.identity));
    }
    auto *full = new PanelButton(fullScreen ? QStringLiteral("minimize") : QStringLiteral("maximize"),
                                 fullScreen ? l10n.exitFullScreen() : l10n.fullScreen(),
                                 [this] { Q_EMIT fullScreenToggled(); }, nullptr, nullptr, streamButton, m_bar);
    bar->addWidget(full);
    auto *close = new PanelButton(QStringLiteral("close"), l10n.closeTheStream(), [this, engine] {
        // FullStream closes on this signal but its delete is deferred, so the captures are still
        // alive for the watch call that follows.
        Q_EMIT closing();
        if (engine)
            engine->watch(std::nullopt);
    }, nullptr, nullptr, streamButton, m_bar);
    bar->addWidget(close);
    connect(m_video, &VideoBox::doubleClicked, this, &StreamView::fullScreenToggled);
    auto *layout = new QVBoxLayout(this);
    // The thin margin keeps the children off the outline that paintEvent draws; the full-screen
    // view has no outline.
    const int frame = fullScreen ? 0 : tokens::thinLine;
    layout->setContentsMargins(frame, frame, frame, frame);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_video, 1);
    // The same condition as in hasHeightForWidth; the two must change together.
    if (!fill && !fullScreen) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
}

QWidget *StreamView::makeSound(Voice &voice, const QString &identity)
{
    // Reads the volume anew at each call, through a plain reference: call it only where the engine
    // is known to be alive. Only exactly 0 gives the "volume-off" icon.
    const auto iconOf = [&voice, identity] {
        return voice.streamVolumeOf(identity) == 0.0 ? QStringLiteral("volume-off") : QStringLiteral("volume");
    };
    // Made without a press handler, as the handler needs the button itself to place the popup and
    // to change its icon.
    auto *sound = new PanelButton(iconOf(), L10n::of().streamSound(), {}, &TarvolinPalette::textSecondary, nullptr,
                                  streamButton, m_bar);
    QPointer<Voice> engine(&voice);
    QPointer<PanelButton> button(sound);
    sound->setOnPressed([engine, button, identity, iconOf] {
        if (!engine || !button)
            return;
        VolumePopup::open(button, button->mapToGlobal(QPoint(0, button->height())), engine->streamVolumeOf(identity),
                          [engine, button, identity, iconOf](double value) {
                              // The engine and the button are checked apart: with the button gone
                              // the volume is still set. It is set before the icon, which iconOf
                              // derives from the engine's new value.
                              if (!engine)
                                  return;
                              engine->setStreamVolume(identity, value);
                              if (button)
                                  button->setIconName(iconOf());
                          });
    });
    return sound;
}

bool StreamView::hasHeightForWidth() const
{
    return !m_fill && !m_fullScreen;
}

int StreamView::heightForWidth(int width) const
{
    // A width of 640 gives 360 for the video, plus the bar's own height.
    return m_bar->sizeHint().height() + width * 9 / 16;
}

void StreamView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_fullScreen) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const TarvolinPalette &palette = voicePaletteOf(this);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), tileRadius, tileRadius);
    painter.fillPath(box, Qt::black);
    painter.save();
    // The clip keeps the bar's square corners inside the rounded box. It is dropped before the
    // outline is drawn, whose stroke it would otherwise cut along the edge.
    painter.setClipPath(box);
    painter.fillRect(m_bar->geometry(), palette.surfaceRaised);
    painter.restore();
    painter.setPen(palette.border);
    painter.drawPath(box);
}

FullStream *FullStream::open(QWidget *context, const VideoFeed &feed, Voice &voice, Workspace &store)
{
    QWidget *window = context->window();
    // A child of the top-level window, not of `context`, so it covers the whole window and stays
    // when `context` is rebuilt.
    auto *page = new FullStream(window, feed.key(), voice, store);
    enterFullScreen();
    page->setGeometry(window->rect());
    page->show();
    page->raise();
    page->setFocus();
    return page;
}

FullStream::FullStream(QWidget *window, const QString &key, Voice &voice, Workspace &store)
    : QWidget(window), m_key(key), m_voice(voice), m_store(store)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    // The black page is a room area: its bar draws in the dark theme as the room's does.
    markRoomArea(this);
    // The page is in no layout of the window, so this filter is what tells it of a new window
    // size.
    window->installEventFilter(this);
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    connect(&voice, &VoiceEngine::phaseChanged, this, &FullStream::refresh);
    connect(&voice, &VoiceEngine::selfChanged, this, &FullStream::refresh);
    refresh();
}

FullStream::~FullStream()
{
    // Also when the window goes first.
    leaveFullScreen();
}

void FullStream::closeEvent(QCloseEvent *event)
{
    // The delete on close is deferred, so full screen is left here at once; the destructor's call
    // then comes second.
    leaveFullScreen();
    QWidget::closeEvent(event);
}

void FullStream::refresh()
{
    const QList<VideoFeed> feeds = m_voice.feeds();
    const auto found = std::find_if(feeds.begin(), feeds.end(), [this](const VideoFeed &feed) { return feed.key() == m_key; });
    // Signals that leave the feed equal keep the view as it is. A feed with the same key that
    // compares different gets a new view.
    if (found != feeds.end() && m_view && m_view->feed() == *found)
        return;
    if (m_view) {
        // Possibly from inside the view's own close button.
        m_view->hide();
        m_view->deleteLater();
        m_view = nullptr;
    }
    if (found == feeds.end()) {
        // The zero delay lets the current call finish first: if the feed is already gone at
        // construction, `open` still shows and returns a live page. The flag keeps further signals
        // before the timer from scheduling a second close.
        if (!m_closeScheduled) {
            m_closeScheduled = true;
            QTimer::singleShot(0, this, &QWidget::close);
        }
        return;
    }
    m_view = new StreamView(m_store, m_voice, *found, true, true, this);
    layout()->addWidget(m_view);
    connect(m_view, &StreamView::fullScreenToggled, this, &QWidget::close);
    connect(m_view, &StreamView::closing, this, &QWidget::close);
}

void FullStream::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool FullStream::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The base's answer is false, so the window still handles the event itself.
    return QWidget::eventFilter(watched, event);
}

void FullStream::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

} // namespace tarvolin
