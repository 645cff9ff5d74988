// The message list following the store: rows that arrive, change and go, older pages as the user
// nears the oldest end, and jumps to a message.
#include "ui/chat/message_list_view.h"

#include "design_system/motion.h"
#include "l10n/l10n.h"
#include "state/preferences/preferences.h"
#include "state/store/messages.h"
#include "state/store/place.h"
#include "state/store/workspace.h"
#include "ui/chat/chat_metrics.h"
#include "ui/chat/message_list_pointer.h"
#include "ui/chat/message_list_selection.h"
#include "ui/common/explain.h"

#include <QCoroTimer>
#include <QTimer>
#include <QVariantAnimation>

#include <memory>

namespace tarvolin {

using namespace chat_metrics;

void MessageListView::maybeLoadOlder()
{
    if (m_loadingOlder || !m_store.messages().hasMore(m_channelId) || m_store.place().channelId() != m_channelId
        || messages().isEmpty())
        return;
    if (distanceFromOldest() > olderWithin)
        return;
    m_loadingOlder = true;
    auto load = [](QPointer<MessageListView> self, Messages &list, QString channel) -> QCoro::Task<> {
        try {
            co_await list.loadHistory(channel, true);
        } catch (...) {
            // A failed page is dropped; the next scroll may ask again.
        }
        if (self)
            self->m_loadingOlder = false;
    };
    m_tasks.start([&] { return load(QPointer(this), m_store.messages(), m_channelId); },
                  QStringLiteral("chat: older page"));
}

QCoro::Task<> MessageListView::scrollInto(qsizetype item, int bottomFromTop)
{
    place();
    const int before = m_layout.offsetOf(item);
    const int distance = before + m_layout.measure(item) - bottomFromTop - distanceFromOldest();
    const bool still = motion::isReduced() || m_store.preferences().reduceMotion();
    if (still || distance == 0 || std::abs(distance) > glideWithin * viewport()->height()) {
        placeAt(item, bottomFromTop);
        co_return;
    }
    QPointer self(this);
    auto *glide = new QVariantAnimation(this);
    glide->setDuration(int(jumpScroll.count()));
    glide->setStartValue(0);
    glide->setEndValue(distance);
    glide->setEasingCurve(QEasingCurve::OutCubic);
    auto applied = std::make_shared<int>(0);
    connect(glide, &QVariantAnimation::valueChanged, this, [this, applied](const QVariant &value) {
        scrollByPixels(value.toInt() - *applied);
        *applied = value.toInt();
    });
    const QPointer<QVariantAnimation> running(glide);
    glide->start(QAbstractAnimation::DeleteWhenStopped);
    // The glide deletes itself when it ends, and with the list if that goes first.
    while (running)
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    // Rows laid out on the way may differ from their estimates: the end is exact.
    if (self)
        placeAt(item, bottomFromTop);
}

QCoro::Task<MessageListView::JumpResult> MessageListView::jumpTo(QString messageId)
{
    QPointer self(this);
    const QString channel = m_channelId;
    Messages &list = m_store.messages();
    Workspace &store = m_store;
    for (int step = 0; step < jumpSteps; ++step) {
        if (!self || store.place().channelId() != channel)
            co_return JumpResult{Jump::Left, {}};
        const qsizetype row = list.rowOf(channel, messageId);
        if (row >= 0) {
            co_await scrollInto(row + 1, int(viewport()->height() * (1.0 - jumpAlignment)));
            if (!self || store.place().channelId() != channel)
                co_return JumpResult{Jump::Left, {}};
            const quint64 jump = ++m_jumps;
            m_highlight = messageId;
            dropTile(row);
            settle();
            QTimer::singleShot(highlightFor, this, [this, jump, messageId] {
                // A later jump's highlight is left alone.
                if (jump != m_jumps || m_highlight != messageId)
                    return;
                m_highlight.reset();
                const qsizetype at = m_store.messages().rowOf(m_channelId, messageId);
                dropTile(at);
                settle();
            });
            co_return JumpResult{Jump::Shown, {}};
        }
        if (!list.hasMore(channel))
            co_return JumpResult{Jump::Missing, {}};
        if (m_loadingOlder) {
            // Another page is on its way; wait for it rather than ask for the same one twice.
            co_await QCoro::sleepFor(std::chrono::milliseconds(20));
            continue;
        }
        m_loadingOlder = true;
        std::exception_ptr failure;
        try {
            co_await list.loadHistory(channel, true);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return JumpResult{Jump::Left, {}};
        m_loadingOlder = false;
        if (failure)
            co_return JumpResult{Jump::Failed, explain(L10n::of(), failure)};
    }
    co_return JumpResult{Jump::Missing, {}};
}

void MessageListView::onInserted(const QString &channelId, qsizetype first, qsizetype count)
{
    if (channelId != m_channelId || count <= 0)
        return;
    const bool atFront = first == 0;
    // Rows before the place in view keep it, measured against the top block as it was shown.
    const bool beforeView = m_layout.insertRows(first, count);
    m_tiles.insert(first, count);
    // The row after the new ones has another predecessor now; older pages may also bring the
    // messages that later rows reply to.
    if (atFront)
        dropTiles();
    else
        dropTile(first + count);
    if (beforeView)
        m_layout.normalise();
    settle();
}

void MessageListView::onChanged(const QString &channelId, qsizetype row)
{
    if (channelId != m_channelId || row < 0 || row >= rowCount())
        return;
    dropTile(row);
    dropTile(row + 1);
    // Replies to it show its new text.
    const QString id = messages()[row].id().text();
    m_tiles.dropWhere([&](qsizetype other, const MessageTile &) {
        if (other <= row || messages()[other].extras().replyTo != id)
            return false;
        m_layout.forget(other + 1);
        return true;
    });
    settle();
}

void MessageListView::onRemoved(const QString &channelId, qsizetype row)
{
    if (channelId != m_channelId || row < 0 || row >= rowCount())
        return;
    m_layout.removeRow(row);
    m_tiles.remove(row);
    dropTile(row);
    m_selection->clearIfGone();
    settle();
}

void MessageListView::onReset(const QString &channelId)
{
    if (channelId != m_channelId)
        return;
    m_layout.reset(messages().size());
    m_tiles.reset(messages().size());
    m_pointer->forgetActive();
    m_selection->clearIfGone();
    settle();
}

} // namespace tarvolin
