/*
 * Asks the user to accept or decline a conversation and sends the choice through the store. A
 * click on either button goes to answer(), which disables both, starts a coroutine in m_tasks and
 * enables them again once the call has finished. A failure is shown as a toast. m_busy is the
 * shared guard: while it is set, a further answer is dropped.
 */
#include "ui/chat/request_bar.h"

#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/conversations.h"
#include "state/store/workspace.h"
#include "ui/common/explain.h"
#include "ui/common/toast.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>

namespace tarvolin {

namespace {
constexpr int kInner = 12;
constexpr int kBelow = 8;
constexpr int kRadius = 10;
}  // namespace

RequestBar::RequestBar(Workspace &store, QString channelId, const QString &name, QWidget *parent)
    : QWidget(parent), m_store(store), m_channelId(std::move(channelId))
{
    const L10n &l10n = L10n::of();
    m_text = new QLabel(name + l10n.isNotYourFriendAnd(),
                        this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_accept = new QPushButton(l10n.accept(), this);
    setLook(m_accept, looks::filled);
    m_decline = new QPushButton(l10n.decline(), this);
    setLook(m_decline, looks::outlined);
    auto *row = new QHBoxLayout(this);
    // The box drawn in paintEvent stops kBelow short of the widget's bottom, so the bottom margin
    // grows by as much: 12 + 8 = 20 leaves 12 inside the box.
    row->setContentsMargins(kInner, kInner, kInner, kInner + kBelow);
    row->setSpacing(12);
    row->addWidget(m_text, 1);
    row->addWidget(m_accept);
    row->addWidget(m_decline);
    connect(m_accept, &QPushButton::clicked, this, [this] { answer(true); });
    connect(m_decline, &QPushButton::clicked, this, [this] { answer(false); });
}

QString RequestBar::text() const
{
    return m_text->text();
}

void RequestBar::setBusy(bool busy)
{
    m_busy = busy;
    m_accept->setEnabled(!busy);
    m_decline->setEnabled(!busy);
}

void RequestBar::answer(bool accept)
{
    if (m_busy)
        return;
    setBusy(true);
    // Nothing is captured: the coroutine can outlive this lambda object, and its parameters live
    // on in the coroutine's frame where captures would not.
    auto send = [](QPointer<RequestBar> self, Conversations &conversations, QString channel,
                   bool yes) -> QCoro::Task<> {
        std::exception_ptr failure;
        try {
            co_await conversations.answerRequest(channel, yes);
        } catch (...) {
            failure = std::current_exception();
        }
        // The bar may have been destroyed while the request was on its way, so this comes before
        // the toast and the buttons.
        if (!self)
            co_return;
        if (failure)
            toast(self, explain(L10n::of(), failure));
        self->setBusy(false);
    };
    // The answer changes nothing here: the bar goes when the store stops seeing a request.
    m_tasks.start(
        [&] { return send(QPointer(this), m_store.conversations(), m_channelId, accept); },
        QStringLiteral("chat: message request"));
}

void RequestBar::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5 - kBelow), kRadius, kRadius);
    p.fillPath(box, palette.surfaceRaised);
    p.strokePath(box, QPen(palette.border, 1));
}

} // namespace tarvolin
